#pragma once
// The path side of a build platform: its node grid, its sub-paths, tower
// building and selling on the grid, and the block test of a placement. The
// platform's scene component owns one and forwards to it.
#include <memory>
#include <vector>

#include "battle/path/node_generator.h"
#include "battle/path/sub_path.h"

namespace td {

class PathFinderCore;

// A tower footprint in grid cells.
struct FootprintSize {
  int x = 1;
  int y = 1;
};

class PlatformGraph {
 public:
  explicit PlatformGraph(PathFinderCore& finder) : finder_(&finder) {}
  PlatformGraph(const PlatformGraph&) = delete;
  PlatformGraph& operator=(const PlatformGraph&) = delete;

  bool walkable = false;  // has a node grid and blocks creeps (Maze maps)
  NodeGraph nodeGraph;
  std::vector<std::unique_ptr<SubPath>> subPathList;
  int nextBuildNode = -1;  // first footprint node of the last footprint that passed the block test

  // Builds the grid when walkable, then sets up every sub-path in order.
  void Init(const PlatformGridShape& platform, const NodeGridProbe& probe = {});
  // Adds a sub-path between the waypoints around platform waypoint wpID of a
  // road; returns its index. Makes the platform walkable.
  int AddSubPath(const PathTD* pathInstance, int wpID, Vec3 startP, Vec3 endP);
  SubPath& GetSubPath(int ID) { return *subPathList[static_cast<std::size_t>(ID)]; }
  const Route& GetSubPathPath(int ID) const { return subPathList[static_cast<std::size_t>(ID)]->path; }

  // A tower with footprint `size` whose lower-left corner is `pos` now stands
  // on the grid (the caller skips towers that block nothing, such as mines):
  // its footprint nodes become unwalkable and every sub-path whose route they
  // touch is searched again.
  void BuildTower(Vec3 pos, FootprintSize size);
  // The tower is gone: its footprint nodes are walkable again and every
  // sub-path is searched again.
  void UnbuildTower(FootprintSize size, Vec3 pos);
  // True when a tower with this footprint at pos would leave some sub-path
  // without a route. The grid is left as it was.
  bool CheckForBlock(Vec3 pos, FootprintSize size);
  // The same test for the single cell at pos.
  bool CheckForBlock(Vec3 pos);

  // Footprint node IDs of the last BuildTower / CheckForBlock.
  const std::vector<int>& lastFootprint() const { return footprint_; }

  float gridSize() const { return gridSize_; }
  PathFinderCore& pathFinder() { return *finder_; }

 private:
  void CollectFootprint(Vec3 corner, FootprintSize size, NearestNodeMode mode);
  bool BlocksSubPath(SubPath& sp, Vec3 p, float half);

  PathFinderCore* finder_;
  float gridSize_ = 1.0f;
  std::vector<int> footprint_;
};

}  // namespace td
