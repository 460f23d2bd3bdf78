/*
 * Stores node links and position copies, and finds the node nearest to a point. The quick lookup
 * converts the point to a cell and walks square rings outward from it, stopping once no farther
 * node can win. It hands over to the full scan when the layout fields do not describe the node
 * array or the point has no finite cell.
 */
#include "battle/path/node_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace td {

void NodeTD::SetNeighbour(const std::int32_t* arrNeighbour, const float* arrCost, int count) {
  // Entries past kMaxLinks are dropped and a negative count becomes 0; hasLinks is set even then.
  count = std::clamp(count, 0, kMaxLinks);
  neighbourCount = static_cast<std::uint8_t>(count);
  for (int i = 0; i < count; ++i) {
    neighbourNode[static_cast<std::size_t>(i)] = arrNeighbour[i];
    neighbourCost[static_cast<std::size_t>(i)] = arrCost[i];
  }
  hasLinks = true;
}

void NodeGraph::UpdatePositionCache() {
  posX.resize(nodes.size());
  posY.resize(nodes.size());
  posZ.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    posX[i] = nodes[i].pos.x;
    posY[i] = nodes[i].pos.y;
    posZ[i] = nodes[i].pos.z;
  }
}

int NodeGraph::GetNearestNodeByScan(Vec3 point, NearestNodeMode mode) const {
  int best = -1;
  float bestDist = std::numeric_limits<float>::infinity();
  for (const NodeTD& n : nodes) {
    if (!Admits(n, mode)) continue;
    float d = Vec3::Distance(point, n.pos);
    // The strict test keeps the first of equally near nodes, which is the lowest ID while nodes
    // are stored in ID order.
    if (d < bestDist) {
      bestDist = d;
      best = n.ID;
    }
  }
  return best;
}

int NodeGraph::GetNearestNode(Vec3 point, NearestNodeMode mode) const {
  // Row and column arithmetic finds the right node only if the array fills the whole countX by
  // countY lattice.
  if (countX <= 0 || countY <= 0 || countX * countY != size() || !(step > 0.0f)) {
    return GetNearestNodeByScan(point, mode);
  }
  // Cell coordinates of the point; node (c, r) sits at about firstCentre + (c, r) * step.
  const float u = (point.x - firstCentre.x) / step;
  const float v = (point.y - firstCentre.y) / step;
  if (!std::isfinite(u) || !std::isfinite(v)) return GetNearestNodeByScan(point, mode);
  // A point outside the platform starts from the closest edge cell.
  const int c0 = std::clamp(static_cast<int>(std::lround(u)), 0, countX - 1);
  const int r0 = std::clamp(static_cast<int>(std::lround(v)), 0, countY - 1);
  // Node positions are accumulated in float and may stray a little from the
  // ideal lattice; the margin keeps the ring bound on the safe side.
  const float margin = 1e-3f * step;

  int best = -1;
  float bestDist = std::numeric_limits<float>::infinity();
  auto consider = [&](int c, int r) {
    const NodeTD& n = nodes[static_cast<std::size_t>(r * countX + c)];
    if (!Admits(n, mode)) return;
    float d = Vec3::Distance(point, n.pos);
    // Rings do not visit nodes in ID order, so ties need the explicit ID comparison to match the
    // scan.
    if (d < bestDist || (d == bestDist && n.ID < best)) {
      bestDist = d;
      best = n.ID;
    }
  };
  // The farthest edge sets the last ring: in a 5 by 3 grid, starting at column 1, row 1 gives 3.
  const int maxRing = std::max({c0, countX - 1 - c0, r0, countY - 1 - r0});
  for (int ring = 0; ring <= maxRing; ++ring) {
    const int cLo = c0 - ring, cHi = c0 + ring, rLo = r0 - ring, rHi = r0 + ring;
    for (int r = std::max(rLo, 0); r <= std::min(rHi, countY - 1); ++r) {
      // The ring's first and last rows are walked whole and the rows between only at their two
      // ends, so no cell is visited twice.
      if (r == rLo || r == rHi) {
        for (int c = std::max(cLo, 0); c <= std::min(cHi, countX - 1); ++c) consider(c, r);
      } else {
        if (cLo >= 0) consider(cLo, r);
        if (cHi < countX) consider(cHi, r);
      }
    }
    // Without an admitted node there is no distance to beat, so the search widens.
    if (best < 0) continue;
    // Every node beyond this ring lies at least this far away in x or y.
    float bound = std::numeric_limits<float>::infinity();
    if (cHi + 1 < countX) bound = std::min(bound, (static_cast<float>(cHi + 1) - u) * step);
    if (cLo - 1 >= 0) bound = std::min(bound, (u - static_cast<float>(cLo - 1)) * step);
    if (rHi + 1 < countY) bound = std::min(bound, (static_cast<float>(rHi + 1) - v) * step);
    if (rLo - 1 >= 0) bound = std::min(bound, (v - static_cast<float>(rLo - 1)) * step);
    // With step 1 and u = 1.2, column 2 is 0.8 away after ring 0. The test is strict so that an
    // equally near node with a lower ID is still reached.
    if (bound - margin > bestDist) break;
  }
  return best;
}

}  // namespace td
