/*
 * Serves route requests one at a time from a ring buffer and runs forced searches on separate
 * state. A request goes through Start, one or more calls of RunSlice, and Finish, which builds and
 * smooths the route before handing it to the callback. GetPath starts a search only when idle and
 * otherwise queues it; Update must be called regularly to advance or start the rest.
 */
#include "battle/path/path_finder_core.h"

namespace td {

PathFinderCore::PathFinderCore() : searchQueueList_(16) {}

void PathFinderCore::Push(const SearchQueue& request) {
  if (queueCount_ == searchQueueList_.size()) {
    std::vector<SearchQueue> grown(searchQueueList_.size() * 2);
    for (std::size_t i = 0; i < queueCount_; ++i) {
      // Copying from the head onward unrolls the ring, so the oldest request lands at index 0 and
      // the head can be reset.
      grown[i] = searchQueueList_[(queueHead_ + i) % searchQueueList_.size()];
    }
    searchQueueList_.swap(grown);
    queueHead_ = 0;
  }
  searchQueueList_[(queueHead_ + queueCount_) % searchQueueList_.size()] = request;
  ++queueCount_;
}

SearchQueue PathFinderCore::Pop() {
  SearchQueue r = searchQueueList_[queueHead_];
  queueHead_ = (queueHead_ + 1) % searchQueueList_.size();
  --queueCount_;
  return r;
}

void PathFinderCore::GetPath(int startN, int endN, const NodeGraph& graph, SetPathCallbackTD callBackFunc) {
  SearchQueue request{startN, endN, &graph, callBackFunc};
  if (searching_) {
    Push(request);
    return;
  }
  Start(request);
  // If the first slice did not finish, the next Update skips its slice, so one frame does not
  // spend the node budget twice.
  slicedSinceUpdate_ = searching_;
}

void PathFinderCore::Update() {
  if (!searching_) {
    while (queueCount_ > 0) {
      SearchQueue head = Pop();
      // Cancelled entries are discarded without using up the frame; the loop goes on to the next
      // live request.
      if (!head.callBackFunc) continue;  // cancelled
      Start(head);
      break;
    }
  } else if (!slicedSinceUpdate_) {
    RunSlice();
  }
  slicedSinceUpdate_ = false;
}

void PathFinderCore::Start(const SearchQueue& request) {
  searching_ = true;
  running_ = request;
  queued_.Begin(*request.graph, request.startNode, request.endNode);
  RunSlice();
}

void PathFinderCore::RunSlice() {
  if (queued_.Run(ScanNodeLimitPerFrame) == SearchStatus::Suspended) return;
  Finish();
}

void PathFinderCore::Finish() {
  queued_.BuildRoute(queuedNodes_, queuedRoute_);
  SmoothPath(queuedRoute_);
  // Requests made by the callback are queued: `searching` is still set.
  running_.callBackFunc(queuedRoute_);
  searching_ = false;
  running_ = {};
}

const Route& PathFinderCore::ForceSearch(int startN, int endN, int blockN, const NodeGraph& graph) {
  return ForceSearch(startN, endN, std::span<const int>(&blockN, 1), graph);
}

const Route& PathFinderCore::ForceSearch(int startN, int endN, std::span<const int> blockNodes, const NodeGraph& graph) {
  forced_.Begin(graph, startN, endN, blockNodes);
  forced_.Run(-1);
  // The node IDs are taken before smoothing, so they describe the unsmoothed route.
  forced_.BuildRoute(forcedNodes_, forcedRoute_);
  return SmoothPath(forcedRoute_);
}

Route& PathFinderCore::SmoothPath(Route& p) {
  return td::SmoothPath(p, pathSmoothing, gridSize, sphereCast, smoothScratch_);
}

void PathFinderCore::CancelRequests(const void* target) {
  for (std::size_t i = 0; i < queueCount_; ++i) {
    SearchQueue& q = searchQueueList_[(queueHead_ + i) % searchQueueList_.size()];
    // The entry is emptied in place to keep the ring intact, so queuedCount still includes it
    // until Update pops it.
    if (q.callBackFunc.target() == target) q.callBackFunc = {};
  }
  // The search itself runs on to its end, and calling the emptied callback does nothing.
  if (searching_ && running_.callBackFunc.target() == target) running_.callBackFunc = {};
}

}  // namespace td
