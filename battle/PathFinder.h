#pragma once
// PathFinder: the match scene's route finder over the platforms' node grids.
// It owns the engine-free PathFinderCore (battle/path) and serves its queue
// of searches once per frame with the core's node budget. Every platform and
// creep of the match shares the one instance; `Core()` makes one in the
// active scene when there is none yet.
#include "battle/path/path_finder_core.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class PathFinder : public engine::Behaviour, public engine::Singleton<PathFinder> {
 public:
  PathFinderCore core;

  // The instance, created on first need (an object "PathFinder" in the
  // active scene).
  static PathFinder* Get();
  // Its core. Without any scene (plain unit code) a process-wide spare core
  // answers instead.
  static PathFinderCore& Core();

  void Awake() override;
  void Update() override { core.Update(); }
  void OnDestroy() override { Release(this); }
};

}  // namespace td
