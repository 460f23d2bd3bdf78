#include "engine/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/flag_scope.h"
#include "engine/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  if (g_current) LogWarning("A second engine replaces the first");
  g_current = this;
  ++detail::g_searchWorld;  // a new world: earlier failed searches do not hold
  Application::SetHeadless(config.headless);
  Application::SetScreenSize(config.width, config.height);
  // On a phone or tablet the pointer is the first touch.
  input_.simulateTouches = Application::deviceType() == DeviceType::Handheld;
}

Engine::~Engine() {
  DestroyAll();
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::DestroyAll() {
  if (Scene* s = scenes_.active())
    for (auto& o : s->objects())
      if (!o->transform().parent()) QueueDestroy(o.get());
  for (auto& o : scenes_.persistent().objects())
    if (!o->transform().parent()) QueueDestroy(o.get());
  FlushDestroys();
  scenes_.active_.reset();
  for (auto& s : routines_) UnlinkRoutine(s.get());
  routines_.clear();
  for (auto* bits : WaitSets()) bits->clear();
  stoppedRoutines_ = 0;
}

// ------------------------------------------------------------------ frame

void Engine::Frame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  clock_.frameCount++;
  clock_.realDelta = realDelta;
  clock_.realTime += realDelta;
  clock_.deltaTime = std::min(realDelta, Clock::kMaxDelta) * clock_.timeScale;
  clock_.time += clock_.deltaTime;

  // 1. Scene change, then Start() of behaviours not yet started.
  scenes_.Advance();
  StartPending();

  // 2. Fixed steps.
  RunFixedSteps();

  // 3. Input.
  input_.BeginFrame();
  if (hooks_.pollEvents) hooks_.pollEvents();
  input_.ApplyQueue();

  // 4. Update, routines, animators.
  StartPending();
  ForEachStarted(updates_, [](Behaviour* b) { b->Update(); });
  ResumeRoutines(WaitKind::NextFrame);
  if (hooks_.animate) hooks_.animate(static_cast<float>(clock_.deltaTime));

  // 5. LateUpdate, deferred destroys.
  ForEachStarted(lateUpdates_, [](Behaviour* b) { b->LateUpdate(); });
  FlushDestroys();

  // 6. Drawing.
  if (hooks_.draw) hooks_.draw();
  if (hooks_.gui) hooks_.gui();

  // 7. End of frame.
  ResumeRoutines(WaitKind::EndOfFrame);
  FlushDestroys();
  CompactRoutines();
}

void Engine::RunFrames(int n, double fps, const std::function<bool()>& stop) {
  for (int i = 0; i < n && !(stop && stop()); ++i) Frame(1.0 / fps);
}

void Engine::RunFor(double seconds, double fps, const std::function<bool()>& stop) {
  double end = clock_.realTime + seconds - kTimeEpsilon;
  while (clock_.realTime < end && !(stop && stop())) Frame(1.0 / fps);
}

template <class F>
void Engine::ForEachBehaviour(F&& f) {
  // Behaviours added during the pass wait for the next one.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->enabled_ && b->enableCalled_ && !b->destroyPending() && !b->gameObject()->destroyPending() &&
        b->gameObject()->activeInHierarchy())
      f(b);
  }
}

namespace {
// Runs `visit(i)` for the set bits from <= i < n of `bits`, in rising order.
// Bits are read as the walk goes: one set further on by a visit is seen, one
// set behind it is not; `bits` may grow (and move) during the walk.
template <class F>
void ForEachBit(const std::vector<std::uint64_t>& bits, size_t from, size_t n, F&& visit) {
  const size_t words = (n + 63) / 64;
  for (size_t w = from / 64; w < words; ++w) {
    const std::uint64_t inRange = n - w * 64 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - w * 64)) - 1;
    // The bits of this word not yet passed.
    std::uint64_t ahead = w == from / 64 ? inRange & (~std::uint64_t{0} << (from % 64)) : inRange;
    for (;;) {
      const std::uint64_t found = bits[w] & ahead;
      if (!found) break;
      // All bits above the lowest one found (none when that is the top bit).
      ahead &= std::uint64_t{0} - ((found & (std::uint64_t{0} - found)) << 1);
      visit(w * 64 + static_cast<size_t>(std::countr_zero(found)));
    }
  }
}

template <class F>
void ForEachBit(const std::vector<std::uint64_t>& bits, size_t n, F&& visit) {
  ForEachBit(bits, 0, n, std::forward<F>(visit));
}

// Sets or clears bit i; true when it was clear and is now set.
bool SetBit(std::vector<std::uint64_t>& bits, size_t i, bool on) {
  std::uint64_t& word = bits[i / 64];
  const std::uint64_t bit = std::uint64_t{1} << (i % 64);
  const bool raised = on && !(word & bit);
  if (on)
    word |= bit;
  else
    word &= ~bit;
  return raised;
}

// The resume pass that may end a wait of this kind.
WaitKind PhaseOf(WaitKind wait) {
  switch (wait) {
    case WaitKind::Fixed: return WaitKind::Fixed;
    case WaitKind::EndOfFrame: return WaitKind::EndOfFrame;
    case WaitKind::NextFrame:
    case WaitKind::Scaled:
    case WaitKind::Real:
    case WaitKind::Until: return WaitKind::NextFrame;
    default: return WaitKind::None;
  }
}
}  // namespace

template <class F>
void Engine::ForEachInSet(const RunSet& set, F&& visit) {
  // Behaviours created during the walk wait for the next one.
  ForEachBit(set.bits, behaviours_.size(), [&](size_t i) { visit(behaviours_[i]); });
}

bool Engine::RunsNow(const Behaviour& b) {
  return b.started_ && b.enabled_ && b.enableCalled_ && !b.destroyPending_;
}

template <class F>
void Engine::ForEachStarted(RunSet& set, F&& call) {
  const size_t n = behaviours_.size();
  // A set bit means the behaviour may run now: started, enabled, "enabled"
  // called (which holds only while its object is active in the hierarchy)
  // and neither it nor its object waiting to be destroyed (RefreshSets).
  auto callIfRuns = [&](size_t i) {
    Behaviour* b = behaviours_[i];
    // The behaviour's own flags share the cache line its call needs.
    if (b && RunsNow(*b)) call(b);
  };
  if (set.walking) {  // a pass of the same set run from within a call
    ForEachBit(set.bits, n, callIfRuns);
    return;
  }
  // The walk reads only the behaviours themselves, whose first look waits
  // on memory with no room to overlap it between the calls. So the set's
  // members are listed first, and each is asked for a few calls early.
  // A member whose bit a call clears is skipped when its turn comes; once a
  // call sets any bit of the set, the rest of the walk reads the bits
  // themselves, which sees a bit set further on.
  // (The list keeps room for every behaviour. It serves the next walks too
  // while no bit of the set is raised: see RunSet::listedAt.)
  std::vector<RunSet::Member>& order = set.order;
  if (set.listedAt != set.raised) {
    if (order.size() < n) order.resize(n);
    RunSet::Member* out = order.data();
    const size_t words = (n + 63) / 64;
    for (size_t w = 0; w < words; ++w) {
      std::uint64_t bits = set.bits[w];
      if (w + 1 == words && n % 64) bits &= (std::uint64_t{1} << (n % 64)) - 1;
      for (; bits; bits &= bits - 1) {
        const auto slot = static_cast<std::uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
        *out++ = {behaviours_[slot], slot};  // a set bit's slot holds a behaviour
      }
    }
    set.listed = static_cast<size_t>(out - order.data());
    set.listedAt = set.raised;
  }
  FlagScope walking(set.walking);
  const std::uint64_t raised = set.raised;
  const size_t m = set.listed;
  const RunSet::Member* members = order.data();
  for (size_t k = 0; k < m; ++k) {
    const RunSet::Member e = members[k];
    if (set.bits[e.slot / 64] >> (e.slot % 64) & 1 && RunsNow(*e.behaviour)) call(e.behaviour);
    if (set.raised != raised) {
      ForEachBit(set.bits, e.slot + 1, n, callIfRuns);
      return;
    }
  }
}

void Engine::StartPending() {
  // Behaviours added during the pass wait for the next one; a started one
  // leaves the set before its Start() runs.
  ForEachInSet(startable_, [this](Behaviour* b) {
    if (!b || b->started_ || !b->enabled_ || !b->enableCalled_ || b->destroyPending()) return;
    if (!b->gameObject()->activeInHierarchy()) return;
    b->started_ = true;
    RefreshSets(b);
    b->Start();
  });
}

void Engine::RunFixedSteps() {
  // Fixed steps catch up with the scaled clock; the frame's delta is already
  // capped, which caps the steps per frame.
  while (clock_.fixedTime + Clock::kFixedDelta <= clock_.time + kTimeEpsilon) {
    clock_.fixedTime += Clock::kFixedDelta;
    clock_.fixedStepCount++;
    clock_.inFixedStep = true;
    ForEachStarted(fixedUpdates_, [](Behaviour* b) { b->FixedUpdate(); });
    if (hooks_.physicsStep) hooks_.physicsStep();
    ResumeRoutines(WaitKind::Fixed);
    clock_.inFixedStep = false;
  }
}

void Engine::CallOnGUI() {
  ForEachStarted(guis_, [](Behaviour* b) { b->OnGUI(); });
}

void Engine::SendApplicationFocus(bool focused) {
  ForEachBehaviour([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

// ------------------------------------------------------------- behaviours

void Engine::RegisterBehaviour(Behaviour* b) {
  b->slot_ = static_cast<std::uint32_t>(behaviours_.size());
  behaviours_.push_back(b);
  ++liveBehaviours_;
  const size_t words = (behaviours_.size() + 63) / 64;
  for (RunSet* set : RunSets()) set->bits.resize(words);
  RefreshSets(b);
}

void Engine::RefreshSets(Behaviour* b) {
  const std::uint32_t slot = b->slot_;
  // A behaviour made under another engine is not ours to track.
  if (slot >= behaviours_.size() || behaviours_[slot] != b) return;
  auto put = [slot](RunSet& set, bool on) {
    if (SetBit(set.bits, slot, on)) ++set.raised;
  };
  const std::uint8_t calls = b->callbacks_;
  // Exactly the state in which the passes may call it (ForEachStarted).
  const bool runs = RunsNow(*b) && !b->gameObject()->destroyPending();
  put(fixedUpdates_, runs && (calls & Behaviour::kFixedUpdate));
  put(updates_, runs && (calls & Behaviour::kUpdate));
  put(lateUpdates_, runs && (calls & Behaviour::kLateUpdate));
  put(guis_, runs && (calls & Behaviour::kOnGUI));
  put(startable_, !b->started_ && b->enableCalled_);
}

void Engine::ClearSets(std::uint32_t slot) {
  for (RunSet* set : RunSets()) SetBit(set->bits, slot, false);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  // Its routines are stopped by now; their states outlive it until the
  // engine drops them, unlinked from it.
  for (RoutineState* s = b->firstRoutine_; s;) {
    RoutineState* next = s->ownerNext;
    s->listed = false;
    s->ownerPrev = s->ownerNext = nullptr;
    s = next;
  }
  b->firstRoutine_ = nullptr;
  const std::uint32_t slot = b->slot_;
  if (slot >= behaviours_.size() || behaviours_[slot] != b) return;
  behaviours_[slot] = nullptr;
  --liveBehaviours_;
  ClearSets(slot);
  b->slot_ = Behaviour::kNoSlot;
}

void Engine::CompactBehaviours() {
  size_t out = 0;
  for (Behaviour* b : behaviours_) {
    if (!b) continue;
    b->slot_ = static_cast<std::uint32_t>(out);
    behaviours_[out++] = b;
  }
  behaviours_.resize(out);
  const size_t words = (out + 63) / 64;
  for (RunSet* set : RunSets()) {
    set->bits.assign(words, 0);
    set->listedAt = ~std::uint64_t{0};  // the listed slots are the old numbers
  }
  for (Behaviour* b : behaviours_) RefreshSets(b);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine, RoutineName name) {
  if (!routine.valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->owner = owner;
  state->name = name;
  Routine::Handle h = routine.Release();
  h.promise().state = state.get();
  state->stack.push_back(h);
  RoutineState* raw = state.get();
  // Ids rise with each start, so both lists stay in start order and id order.
  if (owner) {
    raw->listed = true;
    if (RoutineState* first = owner->firstRoutine_) {
      raw->ownerPrev = first->ownerPrev;
      first->ownerPrev->ownerNext = raw;
      first->ownerPrev = raw;
    } else {
      owner->firstRoutine_ = raw;
      raw->ownerPrev = raw;
    }
  }
  raw->index = static_cast<std::uint32_t>(routines_.size());
  routines_.push_back(std::move(state));
  const size_t words = (routines_.size() + 63) / 64;
  for (auto* bits : WaitSets()) bits->resize(words);
  Resume(*raw);
  return RoutineHandle(raw->id);
}

void Engine::Resume(RoutineState& s) {
  RoutineState* prev = running_;
  running_ = &s;
  s.running = true;
  while (!s.stopped && !s.stack.empty()) {
    s.wait = WaitKind::None;
    Routine::Handle h = s.stack.back();
    h.resume();
    if (s.stopped) break;
    if (h.done()) {
      h.destroy();
      s.stack.pop_back();
      continue;  // the awaiting routine goes on at once
    }
    if (s.wait == WaitKind::Nested) continue;
    break;
  }
  s.running = false;
  running_ = prev;
  if (s.stack.empty()) s.stopped = true;
  if (s.stopped) {
    s.stack.DestroyAll();
    s.predicate = nullptr;
    if (Listed(s)) {
      for (auto* bits : WaitSets()) SetBit(*bits, s.index, false);
      ++stoppedRoutines_;
    }
  }
}

bool Engine::Listed(const RoutineState& s) const {
  return s.index < routines_.size() && routines_[s.index].get() == &s;
}

void Engine::NoteWait(RoutineState* s) {
  if (!Listed(*s)) return;
  const WaitKind phase = PhaseOf(s->wait);
  SetBit(fixedWaits_, s->index, phase == WaitKind::Fixed);
  SetBit(frameWaits_, s->index, phase == WaitKind::NextFrame);
  SetBit(endWaits_, s->index, phase == WaitKind::EndOfFrame);
}

void Engine::ResumeRoutines(WaitKind phase) {
  // Only the routines whose wait this pass may end are visited, in start
  // order; those started during the pass wait for the next one.
  const std::vector<std::uint64_t>& waits = WaitsOf(phase);
  const int64_t frame = clock_.frameCount;
  ForEachBit(waits, routines_.size(), [&](size_t i) { ResumeIfDue(i, phase, frame); });
}

void Engine::ResumeIfDue(size_t i, WaitKind phase, int64_t frame) {
  RoutineState* s = routines_[i].get();
  if (s->stopped || PhaseOf(s->wait) != phase) {
    // No longer waiting here; its next wait lists it again.
    SetBit(WaitsOf(phase), i, false);
    return;
  }
  if (s->running || s->stack.empty()) return;
  bool due = false;
  switch (phase) {
    case WaitKind::Fixed:
      due = clock_.fixedStepCount >= s->fixedTarget;
      break;
    case WaitKind::EndOfFrame:
      due = s->frameStamp <= frame;
      break;
    default:  // the resume pass after Update
      if (s->frameStamp >= frame) break;
      switch (s->wait) {
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::Scaled: due = clock_.time + kTimeEpsilon >= s->until; break;
        case WaitKind::Real: due = clock_.realTime + kTimeEpsilon >= s->until; break;
        case WaitKind::Until: due = !s->predicate || s->predicate(); break;
        default: break;
      }
  }
  if (due) {
    s->predicate = nullptr;
    Resume(*s);
  }
}

namespace {
// routines_ is in id order: a handle is found by halving.
template <class List>
auto FindRoutine(List& routines, uint64_t id) {
  auto it = std::lower_bound(routines.begin(), routines.end(), id,
                             [](const std::unique_ptr<RoutineState>& s, uint64_t v) { return s->id < v; });
  return it != routines.end() && (*it)->id == id ? it->get() : nullptr;
}
}  // namespace

void Engine::StopRoutine(Behaviour* owner, RoutineHandle handle) {
  if (!handle) return;
  RoutineState* s = FindRoutine(routines_, handle.id());
  if (!s || s->owner != owner || s->stopped) return;
  s->stopped = true;
  if (!s->running) Resume(*s);  // releases its frames
}

void Engine::StopRoutinesNamed(Behaviour* owner, std::string_view name) {
  if (!owner) return;
  for (RoutineState* s = owner->firstRoutine_; s; s = s->ownerNext) {
    if (s->stopped || s->name.str() != name) continue;
    s->stopped = true;
    if (!s->running) Resume(*s);
  }
}

void Engine::StopAllRoutines(Behaviour* owner) {
  if (!owner) return;
  for (RoutineState* s = owner->firstRoutine_; s; s = s->ownerNext) {
    if (s->stopped) continue;
    s->stopped = true;
    if (!s->running) Resume(*s);
  }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  const RoutineState* s = FindRoutine(routines_, handle.id());
  return s && !s->stopped;
}

void Engine::UnlinkRoutine(RoutineState* s) {
  if (!s->listed) return;
  Behaviour* owner = s->owner;
  RoutineState* first = owner->firstRoutine_;
  if (s == first)
    owner->firstRoutine_ = s->ownerNext;
  else
    s->ownerPrev->ownerNext = s->ownerNext;
  // The one after takes s's predecessor; without one, the new last is that
  // predecessor, which the (new) first points back to.
  if (s->ownerNext)
    s->ownerNext->ownerPrev = s->ownerPrev;
  else if (owner->firstRoutine_)
    owner->firstRoutine_->ownerPrev = s->ownerPrev;
  s->ownerPrev = s->ownerNext = nullptr;
  s->listed = false;
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (const auto& s : routines_)
    if (!s->stopped) ++n;
  return n;
}

void Engine::CompactRoutines() {
  // Stopped routines hold no frames, only their small state, and no pass
  // visits them: they are dropped once they make up a good part of the list.
  if (stoppedRoutines_ > 0 && stoppedRoutines_ * 4 >= routines_.size()) {
    stoppedRoutines_ = 0;
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineState>& s) {
      if (!s->stopped) return false;
      if (s->running) {
        ++stoppedRoutines_;
        return false;
      }
      UnlinkRoutine(s.get());
      return true;
    });
    const size_t words = (routines_.size() + 63) / 64;
    for (auto* bits : WaitSets()) bits->assign(words, 0);
    for (size_t i = 0; i < routines_.size(); ++i) {
      RoutineState* s = routines_[i].get();
      s->index = static_cast<std::uint32_t>(i);
      if (!s->stopped) NoteWait(s);
    }
  }
  if (behaviours_.size() > 64 && liveBehaviours_ * 2 < behaviours_.size()) CompactBehaviours();
}

// ---------------------------------------------------------------- destroys

void Engine::QueueDestroy(GameObject* obj) {
  if (!obj || obj->destroyPending()) return;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = true;
    // Its behaviours leave the passes now; their callbacks run at the flush.
    for (auto& c : g->components_)
      if (c->isBehaviour_) RefreshSets(static_cast<Behaviour*>(c.get()));
    for (Transform* ch : g->transform().children()) stack.push_back(ch->gameObject());
  }
  destroyObjects_.push_back(obj);
}

void Engine::QueueDestroy(Component* c) {
  if (!c || c->destroyPending_) return;
  c->destroyPending_ = true;
  if (c->isBehaviour_) RefreshSets(static_cast<Behaviour*>(c));
  destroyComponents_.push_back(c);
}

void Engine::CallDestroyCallbacks(Behaviour* b) {
  b->StopAllRoutines();
  if (b->enableCalled_) {
    b->SetEnableCalled(false);
    b->OnDisable();
  }
  if (b->awoken_) b->OnDestroy();
}

void Engine::FlushDestroys() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : comps) {
      GameObject* go = c->gameObject();
      if (go->destroyPending()) continue;  // goes with its object
      if (c->isBehaviour_) CallDestroyCallbacks(static_cast<Behaviour*>(c));
      auto& list = go->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (GameObject* root : objs) {
      // Callbacks run children first, then the root, as the tree comes down.
      std::vector<GameObject*> order;
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (Transform* ch : g->transform().children()) stack.push_back(ch->gameObject());
      }
      for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->components_)
          if (c->isBehaviour_) CallDestroyCallbacks(static_cast<Behaviour*>(c.get()));
      if (Transform* p = root->transform().parent()) std::erase(p->children_, &root->transform());
      root->transform_.parent_ = nullptr;
      Scene* const rootScene = root->scene_;
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        g->transform_.children_.clear();
        Scene* const scene = g->scene_;
        auto owned = scene->Detach(g);  // deleted here
        // The tree's entries in its root's scene are dropped together, below.
        if (scene != rootScene) scene->DropEmpty();
      }
      rootScene->DropEmpty();
    }
  }
}

}  // namespace engine
