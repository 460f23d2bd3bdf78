/*
 * Reshapes a found route in the caller's own vector and returns it. SmoothPath picks the way:
 * averaging alone, or two line-of-sight passes that drop points, then a pass that fills long
 * pieces again. InvertArray builds a new vector instead.
 */
#include "battle/path/path_smoothing.h"

#include <algorithm>

namespace td {

namespace {
bool Clear(Vec3 a, Vec3 b, float radius, bool ignoreTerrain, const SphereCastProbe& probe) {
  if (a.y != b.y) return false;
  return !probe || !probe(a, b, radius, ignoreTerrain);
}
}  // namespace

Route& MeanSmoothPath(Route& p) {
  if (p.size() < 3) return p;
  // In place, x values 0, 6, 3, 6 become 0, 3, 4, 6: the third uses the new 3, not the old 6.
  for (std::size_t i = 1; i + 1 < p.size(); ++i) p[i] = (p[i - 1] + p[i] + p[i + 1]) / 3.0f;
  return p;
}

Route& LOSPathSmoothingBackward(Route& p, float gridSize, const SphereCastProbe& probe) {
  const float r = 0.4f * gridSize;
  if (p.size() < 3) return p;
  std::size_t i = p.size() - 1;
  while (i >= 2) {
    if (Clear(p[i], p[i - 2], r, false, probe)) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i - 1));
      // The same point now sits one index lower and is tested against the next point further back.
      i -= 1;
    } else {
      i -= 2;
    }
  }
  return p;
}

Route& LOSPathSmoothingForward(Route& p, float gridSize, const SphereCastProbe& probe) {
  const float r = 0.4f * gridSize;
  std::size_t i = 0;
  while (i + 2 < p.size()) {
    if (Clear(p[i], p[i + 2], r, true, probe)) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i + 1));
    } else {
      ++i;
    }
  }
  return p;
}

Route& DensifyPath(Route& p, float gridSize, Route& scratch) {
  if (p.empty()) return p;
  scratch.clear();
  scratch.push_back(p[0]);
  for (std::size_t i = 1; i < p.size(); ++i) {
    const Vec3 dir = (p[i] - p[i - 1]).Normalized();
    // A zero direction could not advance the loop below, so the point is copied as it is.
    if (dir == Vec3{}) {
      scratch.push_back(p[i]);
      continue;
    }
    while (Vec3::Distance(scratch.back(), p[i]) > gridSize) scratch.push_back(scratch.back() + dir * gridSize);
    scratch.push_back(p[i]);
  }
  p.swap(scratch);
  return p;
}

Route& SmoothPath(Route& p, _PathSmoothing mode, float gridSize, const SphereCastProbe& probe, Route& scratch) {
  switch (mode) {
    case _PathSmoothing::None:
      return p;
    case _PathSmoothing::Mean:
      return MeanSmoothPath(p);
    case _PathSmoothing::LOS:
      LOSPathSmoothingBackward(p, gridSize, probe);
      LOSPathSmoothingForward(p, gridSize, probe);
      // Must come last: the passes above leave long pieces, and SubPath::IsNodeInPath measures
      // only to points, so it would miss nodes between them.
      return DensifyPath(p, gridSize, scratch);
  }
  return p;
}

Route InvertArray(const Route& p) { return Route(p.rbegin(), p.rend()); }

}  // namespace td
