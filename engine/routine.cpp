/*
 * Suspends coroutines and records in their shared RoutineState what will wake them. The wait
 * awaitables go through BeginWait, which stores the kind and frame and tells the engine, then add
 * a deadline, step or predicate where the kind has one. A nested routine is pushed on the same
 * state's stack, so a whole chain has one wait at a time.
 */
#include "engine/routine.h"

#include <exception>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

Clock& ClockOf() { return Engine::Current()->clock(); }

void BeginWait(Routine::Handle h, WaitKind kind) {
  RoutineState* s = h.promise().state;
  s->wait = kind;
  s->frameStamp = ClockOf().frameCount;
  Engine::Current()->NoteWait(s);
}

// The texts of the routine names, never freed: names only point into them.
// Looked up by any text, without making a string of it; engines on other
// threads share them, under NameLock().
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
NameSet& NameTexts() {
  static auto* texts = new NameSet;
  return *texts;
}
std::mutex& NameLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace

// The empty text is looked up once and its pointer reused, so later default constructions do not
// take NameLock().
RoutineName::RoutineName() {
  static const std::string* const none = RoutineName(std::string_view()).text_;
  text_ = none;
}

RoutineName::RoutineName(std::string_view text) {
  const std::lock_guard<std::mutex> hold(NameLock());
  NameSet& texts = NameTexts();
  auto it = texts.find(text);
  if (it == texts.end()) it = texts.emplace(text).first;
  // Set nodes stay put when the table rehashes and nothing is erased, so the address outlives the
  // lock.
  text_ = &*it;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    LogError("Routine stopped by an exception");
  }
  if (state) state->stopped = true;
}

// The child's frame passes from this object to the stack, which then destroys it. The child is not
// resumed here; returning true only leaves the parent suspended.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  RoutineState* s = parent.promise().state;
  Handle child = Release();
  child.promise().state = s;
  s->stack.push_back(child);
  s->wait = WaitKind::Nested;
  return true;
}

RoutineState::~RoutineState() { stack.DestroyAll(); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  BeginWait(h, WaitKind::Scaled);
  Clock& c = ClockOf();
  // In a fixed step the fixed clock counts: with fixedTime 2.00 and time 2.01, half a second ends
  // at 2.50, not 2.51.
  h.promise().state->until = (c.inFixedStep ? c.fixedTime : c.time) + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  BeginWait(h, WaitKind::Real);
  h.promise().state->until = ClockOf().realTime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::NextFrame); }

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
  BeginWait(h, WaitKind::Fixed);
  Clock& c = ClockOf();
  // Inside a fixed step the wait ends after this step's physics; otherwise after the next step's.
  h.promise().state->fixedTarget = c.inFixedStep ? c.fixedStepCount : c.fixedStepCount + 1;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::EndOfFrame); }

void WaitUntil::await_suspend(Routine::Handle h) {
  BeginWait(h, WaitKind::Until);
  h.promise().state->predicate = std::move(predicate);
}

}  // namespace engine
