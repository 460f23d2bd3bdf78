#pragma once
// Routines: resumable C++20 coroutines started on a behaviour.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitForSeconds(0.5f);         // scaled time; freezes at scale 0
//       co_await WaitForSecondsRealtime(1.f);  // real time
//       co_await NextFrame();                  // the next frame's resume pass
//       co_await WaitForFixedUpdate();         // after the next physics step
//       co_await WaitForEndOfFrame();          // after this frame's drawing
//       co_await WaitUntil([&] { return ready; });
//       co_await Other();                      // runs another routine to its end
//     }
//   }
//   RoutineHandle h = StartRoutine(Blink(), "Blink");
//
// A routine runs at once up to its first wait. Every wait, also of zero or
// less seconds, resumes one frame later at the earliest. A routine stops when
// its behaviour's object is deactivated or destroyed, or on a stop call.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_pool.h"

namespace engine {

class Behaviour;
struct RoutineState;

// A routine's name. Each distinct text is kept once for the whole process, so
// starting a routine under a name met before allocates nothing (many names
// are longer than a string's own inline room).
class RoutineName {
 public:
  RoutineName();
  RoutineName(std::string_view text);                                    // NOLINT: made from any text
  RoutineName(const char* text) : RoutineName(std::string_view(text)) {}  // NOLINT
  RoutineName(const std::string& text) : RoutineName(std::string_view(text)) {}  // NOLINT
  const std::string& str() const { return *text_; }

 private:
  const std::string* text_;
};

// Memory of routines (coroutine frames, their states and nested-routine
// stacks), recycled by size class (see block_pool.h): routines started over
// and over allocate nothing once warm. Their own pool keeps them apart from
// the scene objects.
namespace routine_memory {
inline BlockPool& Pool() {
  static thread_local BlockPool pool;
  return pool;
}
inline void* Allocate(std::size_t n) { return Pool().Allocate(n); }
inline void Free(void* p, std::size_t n) noexcept { Pool().Free(p, n); }
template <class T>
using Allocator = BlockAllocator<T, Pool>;
}  // namespace routine_memory

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t n) { return routine_memory::Allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { routine_memory::Free(p, n); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a Routine runs it as a nested routine of the awaiting one.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

enum class WaitKind : uint8_t { None, Nested, NextFrame, Scaled, Real, Fixed, EndOfFrame, Until };

// The nested coroutines of one routine, innermost last. Most routines nest
// at most a level or two: those handles sit in the routine's state itself,
// so a resume reads no separate block for them; deeper ones go on in `more_`.
class RoutineStack {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  Routine::Handle operator[](std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
  Routine::Handle back() const { return (*this)[size_ - 1]; }
  void push_back(Routine::Handle h) {
    if (size_ < kInline)
      inline_[size_] = h;
    else
      more_.push_back(h);
    ++size_;
  }
  void pop_back() {
    --size_;
    if (size_ >= kInline) more_.pop_back();
  }
  // Destroys the coroutines, innermost first, and empties the stack.
  void DestroyAll() {
    while (!empty()) {
      back().destroy();
      pop_back();
    }
  }

 private:
  static constexpr std::size_t kInline = 3;
  Routine::Handle inline_[kInline] = {};
  std::size_t size_ = 0;
  std::vector<Routine::Handle, routine_memory::Allocator<Routine::Handle>> more_;
};

// One started routine: its stack of nested coroutines and what it waits for.
// The fields a resume pass reads come first, to share few cache lines.
struct RoutineState {
  WaitKind wait = WaitKind::None;
  bool stopped = false;
  bool running = false;
  // Links in the owner's list of routines (Behaviour::firstRoutine_), kept
  // by the engine while `listed`. The list's first `ownerPrev` is its last.
  bool listed = false;
  std::uint32_t index = 0;  // position in the engine's list of routines
  int64_t frameStamp = 0;  // frame in which the wait began
  int64_t fixedTarget = 0; // fixed step after which a fixed wait ends
  double until = 0;        // clock value at which a timed wait ends
  RoutineStack stack;
  std::function<bool()> predicate;
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  RoutineName name;
  RoutineState* ownerPrev = nullptr;
  RoutineState* ownerNext = nullptr;
  ~RoutineState();
  static void* operator new(std::size_t n) { return routine_memory::Allocate(n); }
  static void operator delete(void* p, std::size_t n) noexcept { routine_memory::Free(p, n); }
};

// Handle to a started routine, for StopRoutine. Empty when it failed to start.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

// Awaitables. Each records its wait in the running routine's state.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct WaitForFixedUpdate : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(Routine::Handle h);
};

}  // namespace engine
