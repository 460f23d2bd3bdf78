#include "match/CircleLine.h"

#include <cmath>
#include <numbers>

#include "engine/render/line_renderer.h"

namespace td {

engine::Vector3 CircleLine::Point(int k) {
  const double a = (20.0 + k) * std::numbers::pi / 180.0;
  return {static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0};
}

void CircleLine::Start() {
  auto* line = GetComponentInChildren<engine::LineRenderer>(true);
  if (!line) return;
  // The renderer is sized for the whole circle when it holds fewer points.
  if (line->positionCount() < kPoints) line->SetPositionCount(kPoints);
  for (int k = 0; k < kPoints; ++k) line->SetPosition(k, Point(k));
  line->SetSortingLayer("Range");
}

}  // namespace td
