#pragma once
// The engine-free part of the PathFinder scene singleton: queued searches
// served one at a time and spread over frames by a node budget, and forced
// searches that run to the end at once.
//
// Frame model: a queued search runs its first slice inside the call that
// starts it (GetPath while idle, or Update starting the queue's head); each
// later Update runs one more slice. Update starts a waiting request only when
// no search is under way, so a request made while a search runs (including
// from inside its callback) starts on the first frame after that callback.
// Forced searches have their own working state and never touch the queue,
// `searching` or a suspended search.
#include <cstddef>
#include <span>
#include <vector>

#include "battle/path/node_graph.h"
#include "battle/path/path_search.h"
#include "battle/path/path_smoothing.h"

namespace td {

// Receives a finished route (empty when there is none). The route object is
// the finder's buffer: copy what you keep.
class SetPathCallbackTD {
 public:
  using Fn = void (*)(void* target, const Route& route);
  SetPathCallbackTD() = default;
  SetPathCallbackTD(void* target, Fn fn) : target_(target), fn_(fn) {}

  // Binds a member function `void T::Method(const Route&)`.
  template <auto Method, class T>
  static SetPathCallbackTD Bind(T* obj) {
    return {obj, [](void* o, const Route& r) { (static_cast<T*>(o)->*Method)(r); }};
  }

  void operator()(const Route& r) const {
    if (fn_) fn_(target_, r);
  }
  explicit operator bool() const { return fn_ != nullptr; }
  const void* target() const { return target_; }

 private:
  void* target_ = nullptr;
  Fn fn_ = nullptr;
};

// One waiting request.
struct SearchQueue {
  int startNode = -1;
  int endNode = -1;
  const NodeGraph* graph = nullptr;
  SetPathCallbackTD callBackFunc;
};

class PathFinderCore {
 public:
  PathFinderCore();

  int ScanNodeLimitPerFrame = 1000;
  _PathSmoothing pathSmoothing = _PathSmoothing::None;
  float gridSize = 1.0f;          // grid step, for LOS smoothing
  SphereCastProbe sphereCast;     // LOS smoothing probe; empty: nothing is hit

  // Queues a search, or starts it at once (first slice inside this call)
  // when none is under way. The graph must outlive the request.
  void GetPath(int startN, int endN, const NodeGraph& graph, SetPathCallbackTD callBackFunc);

  // One frame: advances the search under way, or starts the head request.
  void Update();

  // Runs a whole search now with blockN / blockNodes counted as unwalkable.
  // The result stays valid until the next forced search.
  const Route& ForceSearch(int startN, int endN, int blockN, const NodeGraph& graph);
  const Route& ForceSearch(int startN, int endN, std::span<const int> blockNodes, const NodeGraph& graph);
  // Node IDs of the last forced route.
  const std::vector<int>& lastForcedRouteNodes() const { return forcedNodes_; }

  // Applies the configured smoothing to p in place.
  Route& SmoothPath(Route& p);
  bool IsPathSmoothingOn() const { return pathSmoothing != _PathSmoothing::None; }

  bool searching() const { return searching_; }
  std::size_t queuedCount() const { return queueCount_; }
  // True when the search under way was requested for `target`.
  bool IsSearchRunningFor(const void* target) const { return searching_ && running_.callBackFunc.target() == target; }
  // Drops the waiting requests of `target` and mutes the callback of a
  // running search for it (for an owner going away).
  void CancelRequests(const void* target);

  // Nodes expanded by the last slice of a queued search.
  int lastSliceExpanded() const { return queued_.lastSliceExpanded(); }

 private:
  void Start(const SearchQueue& request);
  void RunSlice();
  void Finish();
  void Push(const SearchQueue& request);
  SearchQueue Pop();

  bool searching_ = false;
  bool slicedSinceUpdate_ = false;
  SearchQueue running_;
  PathSearch queued_;
  PathSearch forced_;
  Route queuedRoute_, forcedRoute_, smoothScratch_;
  std::vector<int> queuedNodes_, forcedNodes_;
  // searchQueueList: a ring buffer, first in first out.
  std::vector<SearchQueue> searchQueueList_;
  std::size_t queueHead_ = 0, queueCount_ = 0;
};

}  // namespace td
