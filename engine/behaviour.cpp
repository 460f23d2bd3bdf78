/*
 * Ties a component to the current engine: it registers when attached, hands its routines over, and
 * on destruction stops them and unregisters. Two flags are kept apart, the wanted state and
 * whether OnEnable is still awaiting its OnDisable, and the engine's sets are refreshed as they
 * change. Without a current engine, registration and routine calls do nothing.
 */
#include "engine/behaviour.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

Behaviour::~Behaviour() {
  if (Engine* e = Engine::Current()) {
    e->StopAllRoutines(this);
    e->UnregisterBehaviour(this);
  }
}

void Behaviour::OnAttached() {
  if (Engine* e = Engine::Current()) e->RegisterBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroyPending();
}

void Behaviour::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // The engine's passes read the flag through their sets.
  if (Engine* engine = Engine::Current()) engine->RefreshSets(this);
  // On an inactive or not yet awoken object just the flag changes; no callback runs here.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken_) return;
  if (e && !enableCalled_) {
    // Recorded before the callback, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    SetEnableCalled(true);
    OnEnable();
  } else if (!e && enableCalled_) {
    SetEnableCalled(false);
    OnDisable();
  }
}

void Behaviour::SetEnableCalled(bool called) {
  enableCalled_ = called;
  if (Engine* e = Engine::Current()) e->RefreshSets(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine, RoutineName name) {
  Engine* e = Engine::Current();
  if (!e) return {};
  // A refused start gives an empty handle and drops the routine.
  if (!gameObject() || !gameObject()->activeInHierarchy() || destroyPending()) {
    LogWarning("Routine " + name.str() + " couldn't be started because the object " +
               (gameObject() ? gameObject()->name.str() : std::string("?")) + " is inactive");
    return {};
  }
  return e->StartRoutine(this, std::move(routine), name);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Current()) e->StopRoutine(this, handle);
}
void Behaviour::StopRoutine(std::string_view name) {
  if (Engine* e = Engine::Current()) e->StopRoutinesNamed(this, name);
}
void Behaviour::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->StopAllRoutines(this);
}
bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  Engine* e = Engine::Current();
  return e && e->IsRoutineRunning(handle);
}

}  // namespace engine
