#pragma once
// Builds the node grid of a walkable build platform: one node per whole grid
// cell of the platform, blocked cells, and links between orthogonal
// neighbours. The physics questions (is a cell covered by terrain or a tower,
// is the line between two nodes clear) come from a NodeGridProbe, so the
// builder runs without a scene; the battle code answers them from its colliders.
#include <functional>

#include "battle/path/node_graph.h"

namespace td {

// The platform as the builder sees it: an unrotated quad centred on
// `position`, stretched to `scaleX` x `scaleY` world units.
struct PlatformGridShape {
  Vec3 position;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float step = 1.0f;                      // the placement grid size
  bool connectDiagonalNeighbour = false;  // link threshold 1.5 steps when set, else 1.1
};

struct NodeGridProbe {
  // True when a circle of `radius` around `centre` (x, y) touches terrain or
  // a tower. Empty: no cell is blocked.
  std::function<bool(Vec3 centre, float radius)> cellBlocked;
  // True when the straight line from `from` to `to` hits an obstacle (every
  // layer but the platform and towers). Empty: every line is clear.
  std::function<bool(Vec3 from, Vec3 to)> linkBlocked;
};

// The distance of two points in the x-z plane (y ignored): a link between
// vertically adjacent nodes therefore costs 0.
float GetHorizontalDistance(Vec3 p1, Vec3 p2);

// Builds the grid: countX = (int)(scaleX / step), countY = (int)(scaleY / step),
// node 0 at the lower-left cell centre, IDs row by row.
NodeGraph GenerateNode(const PlatformGridShape& platform, float heightOffset, const NodeGridProbe& probe = {});

}  // namespace td
