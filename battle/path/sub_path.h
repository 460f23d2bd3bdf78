#pragma once
// A route across a Maze platform between the road waypoints before and after
// the platform waypoint. Its route is searched again when towers change the
// platform, and every change is announced on the class-level onPathChangedE.
#include <cstddef>
#include <vector>

#include "battle/path/path_smoothing.h"

namespace td {

class PathTD;
class PlatformGraph;
class SubPath;
class NodeGraph;
struct NodeTD;

// Listeners of route changes, called in the order they subscribed.
// Subscribing or unsubscribing while it is being raised is safe.
class PathChangedEvent {
 public:
  using Fn = void (*)(void* target, SubPath& subPath);
  void Subscribe(void* target, Fn fn);
  void Unsubscribe(void* target);
  void Raise(SubPath& subPath);
  std::size_t listenerCount() const;

 private:
  struct Listener {
    void* target;
    Fn fn;
  };
  std::vector<Listener> listeners_;
  int raising_ = 0;
  bool removed_ = false;
};

class SubPath {
 public:
  SubPath(const PathTD* road, int wpID, Vec3 startP, Vec3 endP)
      : parentPath(road), wpIDPlatform(wpID), connectStart(startP), connectEnd(endP) {}

  const PathTD* parentPath = nullptr;
  PlatformGraph* parentPlatform = nullptr;
  int wpIDPlatform = 0;
  Vec3 connectStart, connectEnd;  // positions of the waypoints before and after
  int startN = -1, endN = -1;     // nearest walkable nodes to those waypoints
  Route path;                     // the current route; creeps on this section walk it
  Route altPath;                  // the route last found by a block test

  // Raised whenever any sub-path receives a new route.
  inline static PathChangedEvent onPathChangedE;

  void Init(PlatformGraph& platform);
  void SearchNewPath(const NodeGraph& nodeGraph);
  // The search callback: the route becomes wpList and the change is raised.
  void SetPath(const Route& wpList);
  // True when a point of the route lies closer than 0.85 grid steps to the node.
  bool IsNodeInPath(const NodeTD& node) const;
  // Makes the smoothed altPath the route and empties altPath.
  void SwitchToSubPath();

  // Searches requested for this sub-path whose routes have not arrived yet.
  int pendingSearches() const { return pendingSearches_; }

 private:
  int pendingSearches_ = 0;
};

}  // namespace td
