#pragma once
// Behaviour: the base of game components, with the callbacks the game uses.
// See engine/engine.h for the order in which a frame calls them.
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Collider2D;

class Behaviour : public Component {
 public:
  // The every-frame callbacks, as bits of a set.
  enum Callback : std::uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kOnGUI = 8,
    // Not an every-frame callback: OnTriggerEnter2D or OnTriggerExit2D is
    // overridden, so the physics tracks the contacts of this object's
    // colliders (see physics_runtime.h).
    kTriggerContacts = 16,
  };

  Behaviour() { isBehaviour_ = true; }
  ~Behaviour() override;

  // --- callbacks (all optional) ---
  virtual void Awake() {}           // created (once, when the object is built)
  virtual void OnEnable() {}        // enabled or its object activated
  virtual void Start() {}           // just before its first every-frame callback
  virtual void Update() {}          // every frame
  virtual void FixedUpdate() {}     // every fixed step
  virtual void LateUpdate() {}      // every frame, after Update and routines
  virtual void OnDisable() {}       // disabled, deactivated, or before destroy
  virtual void OnDestroy() {}       // destroyed
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnGUI() {}           // immediate-mode GUI, during drawing

  bool enabled() const { return enabled_; }
  // Disabling runs OnDisable but leaves the routines running.
  void SetEnabled(bool e);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // --- routines ---
  RoutineHandle StartRoutine(Routine routine, RoutineName name = {});
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);  // every routine started with that name
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  void OnAttached() override;

  // Engine book-keeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // Does this behaviour's type override a trigger-contact callback? (A
  // behaviour not added through AddComponent<T> counts as one that does.)
  bool hearsContacts() const { return (callbacks() & kTriggerContacts) != 0; }

 private:
  friend class Scene;
  friend class GameObject;
  friend class Engine;
  // Sets enableCalled_ and tells the engine, whose passes visit only the
  // behaviours that can run.
  void SetEnableCalled(bool called);

  static constexpr std::uint32_t kNoSlot = UINT32_MAX;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  // The routines started on this behaviour, in start order (stopped ones
  // stay listed until the engine drops them at the end of some frame): the
  // first one's `ownerPrev` is the last one. One pointer, so that a derived
  // behaviour's own fields start early in the first cache line.
  RoutineState* firstRoutine_ = nullptr;
  std::uint32_t slot_ = kNoSlot;  // index in the engine's behaviour list
};

namespace detail {
// A callback is inherited untouched when `&T::X` still names Behaviour's own
// member: a declaration in T, or in a class between it and Behaviour, would
// name that class instead. When the name cannot be taken (overloaded, not
// accessible) the callback counts as overridden.
using PlainCallback = void (Behaviour::*)();
template <class T>
concept InheritsFixedUpdate = requires { { &T::FixedUpdate } -> std::same_as<PlainCallback>; };
template <class T>
concept InheritsUpdate = requires { { &T::Update } -> std::same_as<PlainCallback>; };
template <class T>
concept InheritsLateUpdate = requires { { &T::LateUpdate } -> std::same_as<PlainCallback>; };
template <class T>
concept InheritsOnGUI = requires { { &T::OnGUI } -> std::same_as<PlainCallback>; };
using ContactCallback = void (Behaviour::*)(Collider2D*);
template <class T>
concept InheritsOnTriggerEnter2D = requires { { &T::OnTriggerEnter2D } -> std::same_as<ContactCallback>; };
template <class T>
concept InheritsOnTriggerExit2D = requires { { &T::OnTriggerExit2D } -> std::same_as<ContactCallback>; };

template <class T>
  requires std::is_base_of_v<Behaviour, T>
struct OverriddenCallbacks<T> {
  static constexpr std::uint8_t value =
      (InheritsFixedUpdate<T> ? 0 : Behaviour::kFixedUpdate) | (InheritsUpdate<T> ? 0 : Behaviour::kUpdate) |
      (InheritsLateUpdate<T> ? 0 : Behaviour::kLateUpdate) | (InheritsOnGUI<T> ? 0 : Behaviour::kOnGUI) |
      (InheritsOnTriggerEnter2D<T> && InheritsOnTriggerExit2D<T> ? 0 : Behaviour::kTriggerContacts);
};
}  // namespace detail

}  // namespace engine
