// The range display's unit circle: 361 points from 20 degrees round to 20
// degrees again, on a line renderer of the object or one of its children.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/scene.h"
#include "match/CircleLine.h"

namespace {

TEST(PlacementCircleLine, FillsAClosedUnitCircleStartingAtTwentyDegrees) {
  engine::Engine engine;
  engine.scenes().Register(0, "S", [](engine::Scene&) {});
  engine.scenes().LoadScene(0);
  engine.Frame(0);
  engine::GameObject* root = engine::CreateObject("Range");
  auto* line = engine::CreateObject("Line", &root->transform())->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(10);  // too few: the circle needs its 361 points
  root->AddComponent<td::CircleLine>();
  engine.Frame(1.0 / 60);
  ASSERT_EQ(line->positionCount(), 361);
  const float s20 = std::sin(20 * 3.14159265f / 180), c20 = std::cos(20 * 3.14159265f / 180);
  EXPECT_NEAR(line->points.front().x, s20, 1e-5f);
  EXPECT_NEAR(line->points.front().y, c20, 1e-5f);
  EXPECT_NEAR(line->points.back().x, s20, 1e-5f);
  EXPECT_NEAR(line->points.back().y, c20, 1e-5f);
  EXPECT_NEAR(line->points[70].x, 1, 1e-5f) << "90 degrees";
  for (const engine::Vector3& p : line->points) EXPECT_NEAR(p.x * p.x + p.y * p.y, 1, 1e-5f);
}

}  // namespace
