#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  if (g_current) LogWarning("A second engine replaces the first");
  g_current = this;
  ++detail::g_attachGeneration;  // a new world: earlier failed searches do not hold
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
  routines_.clear();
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
  ForEachStarted(updates_.items, [](Behaviour* b) { b->Update(); });
  ResumeRoutines(WaitKind::NextFrame);
  if (hooks_.animate) hooks_.animate(static_cast<float>(clock_.deltaTime));

  // 5. LateUpdate, deferred destroys.
  ForEachStarted(lateUpdates_.items, [](Behaviour* b) { b->LateUpdate(); });
  FlushDestroys();

  // 6. Drawing.
  if (hooks_.draw) hooks_.draw();
  if (hooks_.gui) hooks_.gui();

  // 7. End of frame.
  ResumeRoutines(WaitKind::EndOfFrame);
  FlushDestroys();
  CompactRoutines();
}

void Engine::RunFrames(int n, double fps) {
  for (int i = 0; i < n; ++i) Frame(1.0 / fps);
}

void Engine::RunFor(double seconds, double fps) {
  double end = clock_.realTime + seconds - kTimeEpsilon;
  while (clock_.realTime < end) Frame(1.0 / fps);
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

template <class F>
void Engine::ForEachStarted(std::vector<Behaviour*>& list, F&& call) {
  // Behaviours added during the pass wait for the next one. By index: the
  // list may grow (and move) while the pass runs.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->started_ && b->enabled_ && b->enableCalled_ && !b->destroyPending() &&
        !b->gameObject()->destroyPending() && b->gameObject()->activeInHierarchy())
      call(b);
  }
}

void Engine::StartPending() {
  // Behaviours added during the pass wait for the next one; a started one
  // leaves the list before its Start() runs.
  auto& list = unstarted_.items;
  const size_t n = list.size();
  bool startedAny = false;
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->enabled_ || !b->enableCalled_ || b->destroyPending()) continue;
    if (!b->gameObject()->activeInHierarchy()) continue;
    list[i] = nullptr;
    ++unstarted_.gone;
    startedAny = true;
    b->started_ = true;
    b->Start();
  }
  if (startedAny) Compact(unstarted_);
}

void Engine::RunFixedSteps() {
  // Fixed steps catch up with the scaled clock; the frame's delta is already
  // capped, which caps the steps per frame.
  while (clock_.fixedTime + Clock::kFixedDelta <= clock_.time + kTimeEpsilon) {
    clock_.fixedTime += Clock::kFixedDelta;
    clock_.fixedStepCount++;
    clock_.inFixedStep = true;
    ForEachStarted(fixedUpdates_.items, [](Behaviour* b) { b->FixedUpdate(); });
    if (hooks_.physicsStep) hooks_.physicsStep();
    ResumeRoutines(WaitKind::Fixed);
    clock_.inFixedStep = false;
  }
}

void Engine::CallOnGUI() {
  ForEachStarted(guis_.items, [](Behaviour* b) { b->OnGUI(); });
}

void Engine::SendApplicationFocus(bool focused) {
  ForEachBehaviour([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

// ------------------------------------------------------------- behaviours

void Engine::RegisterBehaviour(Behaviour* b) {
  behaviours_.push_back(b);
  ++liveBehaviours_;
  const std::uint8_t calls = b->callbacks_;
  if (calls & Behaviour::kFixedUpdate) fixedUpdates_.items.push_back(b);
  if (calls & Behaviour::kUpdate) updates_.items.push_back(b);
  if (calls & Behaviour::kLateUpdate) lateUpdates_.items.push_back(b);
  if (calls & Behaviour::kOnGUI) guis_.items.push_back(b);
  if (!b->started_) unstarted_.items.push_back(b);
}

void Engine::Remove(CallbackList& list, Behaviour* b) {
  // Search from the back: most removals are of recent behaviours (pools aside).
  for (size_t i = list.items.size(); i-- > 0;) {
    if (list.items[i] == b) {
      list.items[i] = nullptr;
      ++list.gone;
      return;
    }
  }
}

void Engine::Compact(CallbackList& list) {
  std::erase(list.items, nullptr);
  list.gone = 0;
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  for (size_t i = behaviours_.size(); i-- > 0;) {
    if (behaviours_[i] == b) {
      behaviours_[i] = nullptr;
      --liveBehaviours_;
      break;
    }
  }
  const std::uint8_t calls = b->callbacks_;
  if (calls & Behaviour::kFixedUpdate) Remove(fixedUpdates_, b);
  if (calls & Behaviour::kUpdate) Remove(updates_, b);
  if (calls & Behaviour::kLateUpdate) Remove(lateUpdates_, b);
  if (calls & Behaviour::kOnGUI) Remove(guis_, b);
  if (!b->started_) Remove(unstarted_, b);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->owner = owner;
  state->name = std::move(name);
  Routine::Handle h = routine.Release();
  h.promise().state = state.get();
  state->stack.push_back(h);
  RoutineState* raw = state.get();
  routines_.push_back(std::move(state));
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
    for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) it->destroy();
    s.stack.clear();
    s.predicate = nullptr;
  }
}

void Engine::ResumeRoutines(WaitKind phase) {
  const int64_t frame = clock_.frameCount;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->stopped || s->running || s->stack.empty()) continue;
    bool due = false;
    switch (phase) {
      case WaitKind::Fixed:
        due = s->wait == WaitKind::Fixed && clock_.fixedStepCount >= s->fixedTarget;
        break;
      case WaitKind::EndOfFrame:
        due = s->wait == WaitKind::EndOfFrame && s->frameStamp <= frame;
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
}

void Engine::StopRoutine(Behaviour* owner, RoutineHandle handle) {
  if (!handle) return;
  for (auto& s : routines_) {
    if (s->id != handle.id() || s->owner != owner || s->stopped) continue;
    s->stopped = true;
    if (!s->running) Resume(*s);  // releases its frames
    return;
  }
}

void Engine::StopRoutinesNamed(Behaviour* owner, const std::string& name) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->stopped || s->name != name) continue;
    s->stopped = true;
    if (!s->running) Resume(*s);
  }
}

void Engine::StopAllRoutines(Behaviour* owner) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->stopped) continue;
    s->stopped = true;
    if (!s->running) Resume(*s);
  }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  for (const auto& s : routines_)
    if (s->id == handle.id()) return !s->stopped;
  return false;
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (const auto& s : routines_)
    if (!s->stopped) ++n;
  return n;
}

void Engine::CompactRoutines() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& s) { return s->stopped && !s->running; });
  if (behaviours_.size() > 64 && liveBehaviours_ * 2 < behaviours_.size())
    std::erase(behaviours_, nullptr);
  for (CallbackList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &guis_, &unstarted_})
    if (list->items.size() > 64 && list->gone * 2 > list->items.size()) Compact(*list);
}

// ---------------------------------------------------------------- destroys

void Engine::QueueDestroy(GameObject* obj) {
  if (!obj || obj->destroyPending()) return;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = true;
    for (Transform* ch : g->transform().children()) stack.push_back(ch->gameObject());
  }
  destroyObjects_.push_back(obj);
}

void Engine::QueueDestroy(Component* c) {
  if (!c || c->destroyPending_) return;
  c->destroyPending_ = true;
  destroyComponents_.push_back(c);
}

void Engine::CallDestroyCallbacks(Behaviour* b) {
  b->StopAllRoutines();
  if (b->enableCalled_) {
    b->enableCalled_ = false;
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
      if (auto* b = dynamic_cast<Behaviour*>(c)) CallDestroyCallbacks(b);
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
          if (auto* b = dynamic_cast<Behaviour*>(c.get())) CallDestroyCallbacks(b);
      if (Transform* p = root->transform().parent()) std::erase(p->children_, &root->transform());
      root->transform_.parent_ = nullptr;
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        g->transform_.children_.clear();
        auto owned = g->scene_->Release(g);  // deleted here
      }
    }
  }
}

}  // namespace engine
