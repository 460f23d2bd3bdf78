#include "battle/path/platform_graph.h"

#include <algorithm>

#include "battle/path/path_finder_core.h"

namespace td {

void PlatformGraph::Init(const PlatformGridShape& platform, const NodeGridProbe& probe) {
  gridSize_ = platform.step;
  if (!walkable) return;
  nodeGraph = GenerateNode(platform, 0.0f, probe);
  footprint_.reserve(16);
  for (auto& sp : subPathList) sp->Init(*this);
}

int PlatformGraph::AddSubPath(const PathTD* pathInstance, int wpID, Vec3 startP, Vec3 endP) {
  walkable = true;
  subPathList.push_back(std::make_unique<SubPath>(pathInstance, wpID, startP, endP));
  return static_cast<int>(subPathList.size()) - 1;
}

void PlatformGraph::CollectFootprint(Vec3 corner, FootprintSize size, NearestNodeMode mode) {
  footprint_.clear();
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      const Vec3 cell = corner + Vec3{(static_cast<float>(i) + 0.5f) * gridSize_, (static_cast<float>(j) + 0.5f) * gridSize_, 0.0f};
      footprint_.push_back(nodeGraph.GetNearestNode(cell, mode));
    }
  }
}

void PlatformGraph::BuildTower(Vec3 pos, FootprintSize size) {
  if (!walkable || nodeGraph.empty()) return;
  // Each cell takes its node before the next looks for one, as the cells
  // are marked one by one.
  footprint_.clear();
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      const Vec3 cell = pos + Vec3{(static_cast<float>(i) + 0.5f) * gridSize_, (static_cast<float>(j) + 0.5f) * gridSize_, 0.0f};
      const int id = nodeGraph.GetNearestNode(cell, NearestNodeMode::Walkable);
      footprint_.push_back(id);
      if (id >= 0) nodeGraph[id].walkable = false;
    }
  }
  // Every sub-path that the footprint touches needs a new route, and so does
  // one whose search is under way: that search may already have passed these
  // cells while they were free.
  for (auto& sp : subPathList) {
    bool touched = finder_->IsSearchRunningFor(sp.get());
    for (int id : footprint_) {
      if (touched) break;
      touched = id >= 0 && sp->IsNodeInPath(nodeGraph[id]);
    }
    if (touched) sp->SearchNewPath(nodeGraph);
  }
}

void PlatformGraph::UnbuildTower(FootprintSize size, Vec3 pos) {
  if (nodeGraph.empty()) return;
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      const Vec3 cell = pos + Vec3{(static_cast<float>(i) + 0.5f) * gridSize_, (static_cast<float>(j) + 0.5f) * gridSize_, 0.0f};
      const int id = nodeGraph.GetNearestNode(cell, NearestNodeMode::Unwalkable);
      if (id >= 0) nodeGraph[id].walkable = true;
    }
  }
  for (auto& sp : subPathList) sp->SearchNewPath(nodeGraph);
}

bool PlatformGraph::BlocksSubPath(SubPath& sp, Vec3 p, float half) {
  if (sp.startN < 0 || sp.endN < 0) return false;
  if (Vec3::Distance(p, nodeGraph[sp.startN].pos) < half || Vec3::Distance(p, nodeGraph[sp.endN].pos) < half) return true;
  // A tower on either end node leaves no way in or out.
  for (int id : footprint_) {
    if (id == sp.startN || id == sp.endN) return true;
  }
  // A route still being searched may not be the one creeps will get: test it.
  bool touched = sp.pendingSearches() > 0;
  for (int id : footprint_) {
    if (touched) break;
    touched = id >= 0 && sp.IsNodeInPath(nodeGraph[id]);
  }
  if (!touched) return false;
  const Route& found = finder_->ForceSearch(sp.startN, sp.endN, footprint_, nodeGraph);
  sp.altPath.assign(found.begin(), found.end());
  return sp.altPath.empty();
}

bool PlatformGraph::CheckForBlock(Vec3 pos, FootprintSize size) {
  if (nodeGraph.empty()) return false;
  const float half = 0.5f * gridSize_;
  const Vec3 p = pos + Vec3{half, half, 0.0f};
  CollectFootprint(pos, size, NearestNodeMode::Walkable);
  for (auto& sp : subPathList) {
    if (BlocksSubPath(*sp, p, half)) return true;
  }
  nextBuildNode = footprint_.empty() ? -1 : footprint_.front();
  return false;
}

bool PlatformGraph::CheckForBlock(Vec3 pos) {
  if (nodeGraph.empty()) return false;
  const float half = 0.5f * gridSize_;
  CollectFootprint(pos, FootprintSize{1, 1}, NearestNodeMode::Walkable);
  for (auto& sp : subPathList) {
    if (BlocksSubPath(*sp, pos, half)) return true;
  }
  nextBuildNode = footprint_.front();
  return false;
}

}  // namespace td
