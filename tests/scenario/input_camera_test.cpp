// The match camera under the pointer on the Maze training map (which scrolls
// vertically): a slow drag moves the view within its borders, a drag far past
// the border stops at it, a quick drag flings on after the release, a tap
// does not move it, and a zoomed view drags sideways within its own borders.
#include <gtest/gtest.h>

#include "tests/scenario/input_fixture.h"

using td::testing::InputMatch;

namespace {

engine::Vector3 CamPos() { return td::CameraManager::Instance()->mainCamera->transform().position(); }

void ExpectWithinBorders(const char* what) {
  td::CameraManager* cam = td::CameraManager::Instance();
  const engine::Vector3 p = CamPos();
  EXPECT_GE(p.x, cam->leftBotBorder.x - 1e-4f) << what;
  EXPECT_LE(p.x, cam->rightTopBorder.x + 1e-4f) << what;
  EXPECT_GE(p.y, cam->leftBotBorder.y - 1e-4f) << what;
  EXPECT_LE(p.y, cam->rightTopBorder.y + 1e-4f) << what;
  EXPECT_FLOAT_EQ(p.z, -10) << what;
}

TEST(InputCamera, DragMovesTheViewWithinItsBordersAndAQuickOneFlings) {
  InputMatch m(6);
  ASSERT_TRUE(m.started);
  td::CameraManager* cam = td::CameraManager::Instance();
  ASSERT_LT(cam->leftBotBorder.y, cam->rightTopBorder.y) << "map 51 scrolls vertically";
  const engine::Vector3 top = CamPos();
  // Dragging the map upwards shows more of its bottom.
  m.Run("drag 640 500 640 380 1\nwait 0.5");
  const engine::Vector3 after = CamPos();
  EXPECT_LT(after.y, top.y);
  EXPECT_FLOAT_EQ(after.x, top.x);
  ExpectWithinBorders("slow drag");
  for (int i = 0; i < 3; ++i) m.Run("drag 640 700 640 40 0.5\nwait 0.5");
  EXPECT_FLOAT_EQ(CamPos().y, cam->leftBotBorder.y) << "clamped at the bottom border";
  // Back to the top, then a short quick drag that flings on after the release.
  for (int i = 0; i < 3; ++i) m.Run("drag 640 100 640 700 0.5\nwait 0.5");
  EXPECT_FLOAT_EQ(CamPos().y, cam->rightTopBorder.y);
  m.Run("drag 640 500 640 300 0.15");
  const float released = CamPos().y;
  m.Run("wait 0.5");
  EXPECT_LT(CamPos().y, released) << "the fling carries the view on";
  ExpectWithinBorders("fling");
  // A tap moves nothing.
  const engine::Vector3 before = CamPos();
  m.Run("tap 640 400\nwait 0.5");
  EXPECT_EQ(CamPos(), before);
}

TEST(InputCamera, ZoomedViewDragsSidewaysWithinItsBorders) {
  InputMatch m(6);
  ASSERT_TRUE(m.started);
  td::CameraManager* cam = td::CameraManager::Instance();
  cam->ZoomMap();  // the zoom has no control of its own in the match
  ASSERT_TRUE(cam->zoomIn);
  ASSERT_LT(cam->leftBotBorder.x, cam->rightTopBorder.x);
  m.Run("drag 300 400 1200 400 1\nwait 0.5");
  ExpectWithinBorders("dragged right");
  EXPECT_FLOAT_EQ(CamPos().x, cam->leftBotBorder.x) << "dragging the map right shows its left edge";
  m.Run("drag 1200 400 100 400 1\nwait 0.5");
  ExpectWithinBorders("dragged left");
  EXPECT_FLOAT_EQ(CamPos().x, cam->rightTopBorder.x);
}

}  // namespace
