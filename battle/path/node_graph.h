#pragma once
// The node grid of a build platform: one node per placement cell, its
// walkable flag and its links to neighbouring nodes.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace td {

using Vec3 = engine::Vector3;

// One grid node. Its search state lives in the search that reads it
// (SearchState), so several searches can share a grid.
struct NodeTD {
  static constexpr int kMaxLinks = 4;

  int ID = 0;      // row * countX + column, from the lower-left cell
  Vec3 pos;        // centre of the cell
  bool walkable = true;
  // False for a node that was blocked when the grid was built: it has no links
  // and nothing links to it.
  bool hasLinks = false;
  std::uint8_t neighbourCount = 0;
  std::array<std::int32_t, kMaxLinks> neighbourNode{};  // node IDs, candidate order
  std::array<float, kMaxLinks> neighbourCost{};

  NodeTD() = default;
  NodeTD(Vec3 position, int id) : ID(id), pos(position) {}

  // Stores the links. At most kMaxLinks entries.
  void SetNeighbour(const std::int32_t* arrNeighbour, const float* arrCost, int count);
};

// Which nodes GetNearestNode considers.
enum class NearestNodeMode : std::uint8_t { All = 0, Walkable = 1, Unwalkable = 2 };

// The array of nodes of one platform plus the layout it was laid out with.
// The layout lets the nearest-node lookup look at the cells around a point
// instead of the whole array; the answer is the same as a full scan.
class NodeGraph {
 public:
  std::vector<NodeTD> nodes;

  int countX = 0;
  int countY = 0;
  float step = 1.0f;
  Vec3 firstCentre;  // centre of node 0
  // Node positions by coordinate, for the search's distance pass. Filled by
  // UpdatePositionCache (GenerateNode calls it); positions never change after.
  std::vector<float> posX, posY, posZ;
  void UpdatePositionCache();

  int size() const { return static_cast<int>(nodes.size()); }
  bool empty() const { return nodes.empty(); }
  NodeTD& operator[](int id) { return nodes[static_cast<std::size_t>(id)]; }
  const NodeTD& operator[](int id) const { return nodes[static_cast<std::size_t>(id)]; }

  // The node nearest to `point` by 3D distance among the nodes that `mode`
  // admits; the lowest ID among equals; -1 when none qualifies.
  int GetNearestNode(Vec3 point, NearestNodeMode mode = NearestNodeMode::Walkable) const;
  // The same answer by scanning every node in ID order.
  int GetNearestNodeByScan(Vec3 point, NearestNodeMode mode = NearestNodeMode::Walkable) const;

 private:
  bool Admits(const NodeTD& n, NearestNodeMode mode) const {
    return mode == NearestNodeMode::All || (mode == NearestNodeMode::Walkable) == n.walkable;
  }
};

}  // namespace td
