/*
 * Turns a platform quad into a linked grid in three passes: it lays nodes at the cell centres,
 * asks the probe which cells are covered, then links each open node to its orthogonal neighbours.
 * The passes depend on this order, because linking reads the final positions and walkable flags. A
 * platform smaller than one cell, or a step that is not positive, gives an empty graph.
 */
#include "battle/path/node_generator.h"

#include <cmath>

namespace td {

float GetHorizontalDistance(Vec3 p1, Vec3 p2) {
  p1.y = 0.0f;
  p2.y = 0.0f;
  return Vec3::Distance(p1, p2);
}

NodeGraph GenerateNode(const PlatformGridShape& platform, float heightOffset, const NodeGridProbe& probe) {
  NodeGraph graph;
  const float step = platform.step;
  // Written as a negated test so that a NaN step is turned away too.
  if (!(step > 0.0f)) return graph;
  // The cast drops any partial cell: a width of 5.7 with step 1 gives 5 columns, and the spare 0.7
  // stays at the right edge.
  const int countX = static_cast<int>(platform.scaleX / step);
  const int countY = static_cast<int>(platform.scaleY / step);
  if (countX <= 0 || countY <= 0) return graph;
  graph.countX = countX;
  graph.countY = countY;
  graph.step = step;

  // A cursor walks the cells row by row, as a transform moved by local offsets would.
  Vec3 cursor = platform.position + Vec3{-0.5f * platform.scaleX, -0.5f * platform.scaleY, 0.0f};
  cursor += Vec3{step / 2, step / 2, heightOffset};
  const int total = countX * countY;
  graph.nodes.reserve(static_cast<std::size_t>(total));
  for (int row = 0; row < countY; ++row) {
    for (int col = 0; col < countX; ++col) {
      graph.nodes.emplace_back(cursor, row * countX + col);
      cursor += Vec3{step, 0.0f, 0.0f};
    }
    cursor += Vec3{-step * static_cast<float>(countX), step, 0.0f};
  }
  graph.firstCentre = graph.nodes.front().pos;
  graph.UpdatePositionCache();

  if (probe.cellBlocked) {
    for (NodeTD& n : graph.nodes) {
      // A radius of 0.45 steps keeps the circle inside its own cell, so an obstacle that only
      // touches the cell border does not block it.
      if (probe.cellBlocked(n.pos, 0.45f * step)) n.walkable = false;
    }
  }

  const float threshold = step * (platform.connectDiagonalNeighbour ? 1.5f : 1.1f);
  for (NodeTD& n : graph.nodes) {
    if (!n.walkable) continue;
    const int id = n.ID;
    int candidates[NodeTD::kMaxLinks];
    int count = 0;
    if (id < countX) {  // bottom row
      if (id != 0) candidates[count++] = id - 1;
      if (id + 1 != countX && id + 1 < total) candidates[count++] = id + 1;
      if (id + countX < total) candidates[count++] = id + countX;
    } else if (id >= total - countX) {  // top row
      if (id != total - countX) candidates[count++] = id - 1;
      if (id != total - 1) candidates[count++] = id + 1;
      candidates[count++] = id - countX;
    } else {  // middle rows: no column test, so row ends wrap to the next row
      // With three or more columns the distance test below drops the wrapped candidates: with 5
      // columns, node 5 proposes node 4, which lies 4 steps away in x.
      candidates[count++] = id - countX;
      candidates[count++] = id - 1;
      candidates[count++] = id + 1;
      candidates[count++] = id + countX;
    }
    std::int32_t linkNode[NodeTD::kMaxLinks];
    float linkCost[NodeTD::kMaxLinks];
    int links = 0;
    for (int k = 0; k < count; ++k) {
      const NodeTD& c = graph.nodes[static_cast<std::size_t>(candidates[k])];
      if (!c.walkable) continue;
      const float d = GetHorizontalDistance(n.pos, c.pos);
      if (!(d < threshold)) continue;
      if (probe.linkBlocked && probe.linkBlocked(n.pos, c.pos)) continue;
      linkNode[links] = c.ID;
      linkCost[links] = d;
      ++links;
    }
    n.SetNeighbour(linkNode, linkCost, links);
  }
  return graph;
}

}  // namespace td
