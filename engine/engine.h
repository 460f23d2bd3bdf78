#pragma once
// The engine: clocks, scenes, input, routines, and the frame loop.
//
// One frame, in order (Engine::Frame):
//   1. Scene change: a scene whose load finished (or LoadScene) replaces the
//      current one. Behaviours not yet started get Start().
//   2. Fixed steps: one per 0.02 s that the scaled clock has advanced (none
//      at time scale 0; at most 1/3 s of real time per frame). Each step runs
//      every FixedUpdate(), then the physics step (kinematic moves requested
//      in the callbacks, trigger enter/exit contacts), then the routines
//      waiting for the fixed step.
//   3. Input for the frame (SDL events, or the headless driver's queue).
//   4. Update(); then routines whose wait ended (next frame, scaled or real
//      seconds, predicates); then animators advance.
//   5. LateUpdate(); then deferred destroys (OnDisable, OnDestroy).
//   6. Drawing: world cameras, the canvas, the immediate-mode GUI (OnGUI).
//   7. Routines waiting for the end of the frame.
// A wait of zero or less still resumes one frame later at the earliest.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

struct EngineConfig {
  bool headless = true;
  int width = 1280;
  int height = 720;
};

// Hooks through which the drawing, physics and animation layers join the
// frame without the core knowing them.
struct FrameHooks {
  std::function<void()> physicsStep;          // step 2, after FixedUpdate
  std::function<void(float dt)> animate;      // step 4, after routines
  std::function<void()> draw;                 // step 6, world and canvas
  std::function<void()> gui;                  // step 6, after draw (calls OnGUI)
  std::function<void()> pollEvents;           // step 3, windowed mode
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineConfig& config() const { return config_; }
  SceneManager& scenes() { return scenes_; }
  Clock& clock() { return clock_; }
  InputState& input() { return input_; }
  FrameHooks& hooks() { return hooks_; }

  // Runs one frame that took `realDelta` seconds.
  void Frame(double realDelta);
  // Headless: runs `n` frames of 1/fps virtual seconds each; `stop`, when
  // given, is asked after every frame and ends the run early when true.
  void RunFrames(int n, double fps = 60, const std::function<bool()>& stop = {});
  // Headless: runs frames until `seconds` of real (virtual) time passed.
  void RunFor(double seconds, double fps = 60, const std::function<bool()>& stop = {});

  // Calls OnGUI on every active behaviour (the GUI hook uses it).
  void CallOnGUI();
  // Tells every active behaviour about a focus change.
  void SendApplicationFocus(bool focused);

  // --- used by objects and behaviours ---
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  RoutineHandle StartRoutine(Behaviour* owner, Routine routine, RoutineName name);
  void StopRoutine(Behaviour* owner, RoutineHandle handle);
  void StopRoutinesNamed(Behaviour* owner, std::string_view name);
  void StopAllRoutines(Behaviour* owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  RoutineState* runningRoutine() const { return running_; }
  // A routine of ours began a wait (routine.h's awaitables call it).
  void NoteWait(RoutineState* s);
  void QueueDestroy(GameObject* obj);
  void QueueDestroy(Component* c);
  // Runs the queued destroys now (scene changes use it).
  void DestroyQueuedNow() { FlushDestroys(); }
  size_t routineCount() const;

  // Destroys every object at once (scene and persistent), for shutdown and tests.
  void DestroyAll();

 private:
  void StartPending();
  void RunFixedSteps();
  void ResumeRoutines(WaitKind phase);
  // Resumes routines_[i] when its wait (one `phase` may end) is over.
  void ResumeIfDue(size_t i, WaitKind phase, int64_t frame);
  void Resume(RoutineState& s);
  void FlushDestroys();
  friend class Behaviour;
  static void CallDestroyCallbacks(Behaviour* b);
  void CompactRoutines();
  template <class F>
  void ForEachBehaviour(F&& f);
  // One bit per entry of behaviours_: the behaviours a pass may have to call.
  struct RunSet {
    std::vector<std::uint64_t> bits;
    std::uint64_t raised = 0;  // bits turned on so far
    // A walk's members, reused: each with its slot. While a member's bit is
    // set it is the behaviour in that slot (slots are only renumbered
    // between frames, and a new behaviour takes a new one).
    struct Member {
      Behaviour* behaviour;
      std::uint32_t slot;
    };
    std::vector<Member> order;
    // The walk that listed `order` saw `raised` at this count and listed
    // `listed` members. While no bit has been raised since, the list still
    // holds every set bit: the walks that follow reuse it, skipping the
    // members whose bits were cleared in between. Renumbering the slots
    // forgets the list.
    std::uint64_t listedAt = ~std::uint64_t{0};
    size_t listed = 0;
    bool walking = false;
  };
  // Runs `visit` on the behaviours of `set` in creation order. Bits are read
  // as the walk goes: one set by a callback further on is seen, one set
  // behind it waits for the next walk; behaviours created during the walk
  // wait for the next one.
  template <class F>
  void ForEachInSet(const RunSet& set, F&& visit);
  // Runs `call` on the started, live behaviours of `set` (one of the
  // callback sets below), in creation order.
  template <class F>
  void ForEachStarted(RunSet& set, F&& call);
  // Started, enabled, "enabled" called, not waiting to be destroyed.
  static bool RunsNow(const Behaviour& b);
  // Brings b's bits in every set in line with its flags.
  void RefreshSets(Behaviour* b);
  std::array<RunSet*, 5> RunSets() { return {&fixedUpdates_, &updates_, &lateUpdates_, &guis_, &startable_}; }
  std::array<std::vector<std::uint64_t>*, 3> WaitSets() { return {&fixedWaits_, &frameWaits_, &endWaits_}; }
  // The routines whose wait the resume pass `phase` may end.
  std::vector<std::uint64_t>& WaitsOf(WaitKind phase) {
    return phase == WaitKind::Fixed ? fixedWaits_ : phase == WaitKind::EndOfFrame ? endWaits_ : frameWaits_;
  }
  void ClearSets(std::uint32_t slot);
  void CompactBehaviours();
  void UnlinkRoutine(RoutineState* s);
  // s is in routines_ at s.index (not a routine of another engine).
  bool Listed(const RoutineState& s) const;

  EngineConfig config_;
  SceneManager scenes_;
  Clock clock_;
  InputState input_;
  FrameHooks hooks_;
  std::vector<Behaviour*> behaviours_;   // creation order; null when gone
  size_t liveBehaviours_ = 0;
  // For each every-frame callback, the behaviours that override it (the
  // others' callbacks are empty) and are started and enabled; and the
  // enabled behaviours not yet started. A pass walks only these; its call
  // still checks every condition, as the flags may change during the pass.
  RunSet fixedUpdates_, updates_, lateUpdates_, guis_;
  RunSet startable_;
  std::vector<std::unique_ptr<RoutineState>> routines_;  // start order = id order
  // One bit per entry of routines_ for each resume pass: the routines whose
  // current wait that pass may end (set when the wait begins, cleared when
  // a pass finds the routine stopped or waiting for something else).
  std::vector<std::uint64_t> fixedWaits_, frameWaits_, endWaits_;
  size_t stoppedRoutines_ = 0;  // stopped entries still in routines_
  uint64_t nextRoutineId_ = 1;
  RoutineState* running_ = nullptr;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
};

}  // namespace engine
