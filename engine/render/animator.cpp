/*
 * Runs a state machine that picks clips by parameters and shows them as sprite frames or through a
 * callback. The controller holds the states and transitions and is only read here; each Animator
 * has its own parameter values, current state and time. Advance moves the time, lets TryTransition
 * change state through Enter, and has Apply show the result. Parameters set between steps
 * therefore act at the next Advance, while Play switches at once.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {
std::vector<Animator*>& List() {
  static std::vector<Animator*> l;
  return l;
}
}  // namespace

// ------------------------------------------------------------- controller

AnimatorTransition& AnimatorTransition::OnTrigger(std::string trigger) {
  conditions.push_back({AnimatorCondition::Mode::If, std::move(trigger), 0});
  return *this;
}
AnimatorTransition& AnimatorTransition::When(std::string param, AnimatorCondition::Mode mode, float threshold) {
  conditions.push_back({mode, std::move(param), threshold});
  return *this;
}
AnimatorTransition& AnimatorTransition::WhenBool(std::string param, bool value) {
  // If and IfNot only test for non-zero and zero, so no threshold is needed.
  return When(std::move(param), value ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot);
}
// The time counts in clip lengths: 0.5 is halfway. A looping clip's time keeps growing, so 2 there
// means after two rounds.
AnimatorTransition& AnimatorTransition::AtEnd(float normalizedExitTime) {
  hasExitTime = true;
  exitTime = normalizedExitTime;
  return *this;
}

AnimatorState& AnimatorController::AddState(std::string stateName, float clipLength, bool loop) {
  AnimatorState s;
  s.name = stateName;
  s.clip_.name = std::move(stateName);
  s.clip_.length = clipLength;
  s.clip_.loop = loop;
  states.push_back(std::move(s));
  // The first state added becomes the default unless one was named before.
  if (defaultState.empty()) defaultState = states.front().name;
  return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions.push_back(std::move(t));
  return transitions.back();
}

void AnimatorController::AddParameter(std::string param, AnimatorParamType type) {
  parameters.emplace_back(std::move(param), type);
}

// Gives the first match if names repeat, and -1 if there is none.
int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// --------------------------------------------------------------- animator

void Animator::OnEnable() {
  // The flag keeps a repeated call from listing the animator twice.
  if (!listed_) {
    listed_ = true;
    List().push_back(this);
  }
}

void Animator::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  // This changes the very vector All() returns, so a loop over it must not enable or disable
  // animators as it goes.
  std::erase(List(), this);
}

const std::vector<Animator*>& Animator::All() { return List(); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // -1 means no state, and stays so without a controller or with one that has no states; code that
  // indexes the states checks for it first.
  state_ = -1;
  time_ = 0;
  if (!controller_) return;
  // Only missing parameters are created, at 0. One already set, even before the controller came,
  // keeps its value and type.
  for (auto& [name, type] : controller_->parameters) FindParam(name, type, true);
  int s = controller_->FindState(controller_->defaultState);
  // A default name that matches no state falls back to the first state.
  if (s < 0 && !controller_->states.empty()) s = 0;
  if (s >= 0) Enter(s, 0);
}

// Looks up by name alone; `type` matters only on creation. The first setter or controller to name
// a parameter thus fixes its type, and later setters of another type just write its value.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParamType type, bool create) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  if (!create) return nullptr;
  params_.push_back({std::string(name), type, 0});
  return &params_.back();
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetTrigger(std::string_view n) { FindParam(n, AnimatorParamType::Trigger, true)->value = 1; }
void Animator::ResetTrigger(std::string_view n) {
  if (auto* p = FindParam(n, AnimatorParamType::Trigger, false)) p->value = 0;
}
bool Animator::IsTriggerSet(std::string_view n) const {
  auto* p = FindParam(n);
  return p && p->type == AnimatorParamType::Trigger && p->value != 0;
}
void Animator::SetBool(std::string_view n, bool v) { FindParam(n, AnimatorParamType::Bool, true)->value = v ? 1.f : 0.f; }
bool Animator::GetBool(std::string_view n) const {
  auto* p = FindParam(n);
  return p && p->value != 0;
}
// All values are stored as floats, so whole numbers are exact up to 16777216.
void Animator::SetInteger(std::string_view n, int v) { FindParam(n, AnimatorParamType::Int, true)->value = static_cast<float>(v); }
int Animator::GetInteger(std::string_view n) const {
  auto* p = FindParam(n);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(std::string_view n, float v) { FindParam(n, AnimatorParamType::Float, true)->value = v; }
float Animator::GetFloat(std::string_view n) const {
  auto* p = FindParam(n);
  return p ? p->value : 0.f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s >= 0) Enter(s, normalizedTime);
}

std::string_view Animator::currentState() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->states[state_].name;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!controller_ || state_ < 0) return info;
  const AnimatorState& s = controller_->states[state_];
  info.name = s.name;
  info.length = s.clip_.length;
  // Not wrapped for loops: 2.5 s into a looping 1 s clip gives 2.5. A clip without length reads as
  // finished.
  info.normalizedTime = s.clip_.length > 0 ? time_ / s.clip_.length : 1.f;
  return info;
}

// Needs a controller and a valid index. Time 0.5 in a 2 s clip starts at 1 s, and negative times
// start at 0. Apply shows the new state at once, without waiting for Advance.
void Animator::Enter(int state, float normalizedTime) {
  state_ = state;
  const AnimatorState& s = controller_->states[state];
  time_ = std::max(0.f, normalizedTime) * s.clip_.length;
  Apply();
}

// Tries the transitions in list order and takes the first that fits, so their order is their
// priority. An empty `from` fits every state.
bool Animator::TryTransition() {
  const AnimatorState& cur = controller_->states[state_];
  float norm = cur.clip_.length > 0 ? time_ / cur.clip_.length : 1.f;
  for (const AnimatorTransition& t : controller_->transitions) {
    if (!t.from.empty() && t.from != cur.name) continue;
    if (t.from.empty() && t.to == cur.name && !t.hasExitTime) {
      // "Any state" into the state itself restarts it only through its trigger.
      bool hasTrigger = false;
      for (auto& c : t.conditions)
        if (auto* p = FindParam(c.parameter); p && p->type == AnimatorParamType::Trigger) hasTrigger = true;
      if (!hasTrigger) continue;
    }
    // The small slack keeps rounding in the summed time from delaying an exit by a step.
    if (t.hasExitTime && norm + 1e-6f < t.exitTime) continue;
    bool ok = true;
    for (const AnimatorCondition& c : t.conditions) {
      const Param* p = FindParam(c.parameter);
      // An unknown parameter reads as 0, so IfNot holds for it and If does not.
      float v = p ? p->value : 0.f;
      switch (c.mode) {
        case AnimatorCondition::Mode::If: ok = v != 0; break;
        case AnimatorCondition::Mode::IfNot: ok = v == 0; break;
        case AnimatorCondition::Mode::Greater: ok = v > c.threshold; break;
        case AnimatorCondition::Mode::Less: ok = v < c.threshold; break;
        case AnimatorCondition::Mode::Equals: ok = v == c.threshold; break;
        case AnimatorCondition::Mode::NotEqual: ok = v != c.threshold; break;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    // Triggers are cleared only once all conditions hold, so a transition that fails leaves them
    // set for the next one or a later step. Bools and numbers keep their values.
    for (const AnimatorCondition& c : t.conditions)
      if (Param* p = FindParam(c.parameter, AnimatorParamType::Trigger, false); p && p->type == AnimatorParamType::Trigger)
        p->value = 0;  // consumed
    int to = controller_->FindState(t.to);
    if (to < 0) continue;
    Enter(to, 0);
    return true;
  }
  return false;
}

void Animator::Advance(float scaledDt, float realDt) {
  if (!controller_ || state_ < 0) return;
  float dt = (updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : scaledDt) * speed;
  const AnimatorState& s = controller_->states[state_];
  time_ += dt * s.speed;
  // A clip that does not loop stops at normalized time 1, so an exit time of 1.5 is never reached
  // from it.
  if (!s.clip_.loop && s.clip_.length > 0) time_ = std::min(time_, s.clip_.length);
  // A few transitions per step at most, so a cycle of zero-length states cannot spin.
  for (int i = 0; i < 4 && TryTransition(); ++i) {
  }
  // Enter has already applied a state entered in this step, so its sample callback runs again with
  // the same time and must bear that.
  Apply();
}

void Animator::Apply() {
  const AnimatorState& s = controller_->states[state_];
  const AnimationClip& c = s.clip_;
  float t = 1;
  if (c.length > 0) {
    t = time_ / c.length;
    // Keeps the part within the current round: 2.25 gives 0.25, and -0.25, from a negative speed,
    // gives 0.75.
    if (c.loop) t -= std::floor(t);
    t = std::clamp(t, 0.f, 1.f);
  }
  if (!c.frames.empty()) {
    // With 4 frames, 0.6 gives frame 2; a time of 1 would give 4, so it is held at the last frame,
    // 3.
    size_t i = std::min(c.frames.size() - 1, static_cast<size_t>(t * c.frames.size()));
    // The Image gets the frame only when there is no SpriteRenderer.
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = c.frames[i];
    else if (auto* im = GetComponent<ui::Image>()) im->sprite = c.frames[i];
  }
  if (c.sample) c.sample(*gameObject(), t);
}

}  // namespace engine
