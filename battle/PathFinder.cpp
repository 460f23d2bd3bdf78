/*
 * Keeps a single route finder alive: a component that fails to claim the instance in Awake
 * destroys itself, and a lookup creates one only while an engine is current.
 */
#include "battle/PathFinder.h"

#include "engine/engine.h"
#include "engine/scene.h"

namespace td {

void PathFinder::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

PathFinder* PathFinder::Get() {
  if (PathFinder* p = InstanceIfAny()) return p;
  if (!engine::Engine::Current()) return nullptr;
  engine::GameObject* go = engine::CreateObject("PathFinder");
  return go ? go->AddComponent<PathFinder>() : nullptr;
}

PathFinderCore& PathFinder::Core() {
  if (PathFinder* p = Get()) return p->core;
  static PathFinderCore spare;
  return spare;
}

}  // namespace td
