/*
 * Keeps the route across a platform current and tells listeners when a search replaces it. Init
 * ties the sub-path to its platform and starts the first search; SearchNewPath hands SetPath to
 * the path finder as callback. A count of open searches decides whether an arriving route is used.
 */
#include "battle/path/sub_path.h"

#include <algorithm>

#include "battle/path/path_finder_core.h"
#include "battle/path/platform_graph.h"

namespace td {

void PathChangedEvent::Subscribe(void* target, Fn fn) { listeners_.push_back({target, fn}); }

void PathChangedEvent::Unsubscribe(void* target) {
  for (Listener& l : listeners_) {
    if (l.target == target) {
      // Only blanked here, since erasing during a Raise would shift the entries its index loop has
      // yet to visit.
      l.fn = nullptr;
      removed_ = true;
    }
  }
  if (raising_ == 0 && removed_) {
    std::erase_if(listeners_, [](const Listener& l) { return l.fn == nullptr; });
    removed_ = false;
  }
}

void PathChangedEvent::Raise(SubPath& subPath) {
  ++raising_;
  // Listeners added meanwhile are not called for this change.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, because the callback may subscribe and make the vector reallocate.
    const Listener l = listeners_[i];
    if (l.fn) l.fn(l.target, subPath);
  }
  if (--raising_ == 0 && removed_) {
    std::erase_if(listeners_, [](const Listener& l) { return l.fn == nullptr; });
    removed_ = false;
  }
}

std::size_t PathChangedEvent::listenerCount() const {
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.fn != nullptr; }));
}

void SubPath::Init(PlatformGraph& platform) {
  parentPlatform = &platform;
  const NodeGraph& graph = platform.nodeGraph;
  startN = graph.GetNearestNode(connectStart, NearestNodeMode::Walkable);
  endN = graph.GetNearestNode(connectEnd, NearestNodeMode::Walkable);
  // The midpoint stands in until a route arrives; set after the search, it could overwrite a route
  // delivered at once.
  path.assign(1, (connectStart + connectEnd) * 0.5f);
  SearchNewPath(graph);
}

void SubPath::SearchNewPath(const NodeGraph& nodeGraph) {
  ++pendingSearches_;
  parentPlatform->pathFinder().GetPath(startN, endN, nodeGraph, SetPathCallbackTD::Bind<&SubPath::SetPath>(this));
}

void SubPath::SetPath(const Route& wpList) {
  // With two searches open, the first result lowers the count to 1 and is dropped; the second
  // reaches 0 and is used.
  if (pendingSearches_ > 0) --pendingSearches_;
  // A newer search of this sub-path is on its way: this route may predate a
  // tower built while it was being searched, so it is not used.
  if (pendingSearches_ > 0) return;
  path.assign(wpList.begin(), wpList.end());
  onPathChangedE.Raise(*this);
}

bool SubPath::IsNodeInPath(const NodeTD& node) const {
  // Below one step, so a node a full step from a route point does not count: at grid size 2 the
  // limit is 1.7.
  const float limit = 0.85f * (parentPlatform ? parentPlatform->gridSize() : 1.0f);
  for (const Vec3& p : path) {
    if (Vec3::Distance(p, node.pos) < limit) return true;
  }
  return false;
}

void SubPath::SwitchToSubPath() {
  path.assign(altPath.begin(), altPath.end());
  if (parentPlatform) parentPlatform->pathFinder().SmoothPath(path);
  altPath.clear();
}

}  // namespace td
