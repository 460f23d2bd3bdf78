#pragma once
// Animator: a small state machine described in code, advanced once per frame
// by the animation step (after routines).
//
//   auto ctl = std::make_shared<AnimatorController>("Curtain");
//   ctl->AddState("Default", 0.f, true);
//   ctl->AddState("Close", 0.5f).clip().sample = [](GameObject& go, float t) { ... };
//   ctl->AddState("Closed", 0.f, true);
//   ctl->AddState("Open", 0.5f);
//   ctl->AddTransition("", "Close").OnTrigger("Load");        // "" = from any state
//   ctl->AddTransition("Close", "Closed").AtEnd();            // when the clip ends
//   ctl->AddTransition("", "Open").OnTrigger("Unload");
//   ctl->AddTransition("", "Default").OnTrigger("Default");
//   animator->SetController(ctl);
//   animator->SetTrigger("Load");
//
// A clip has a length in seconds, may loop, may carry sprite frames (set on
// the object's SpriteRenderer or Image as it plays) and may carry a sample
// function called with the normalised time 0..1 of the clip (for moves,
// fades, scales). Triggers stay set until a transition consumes them.
// Transitions are taken at once (no blending); at most one per state change,
// evaluated in the order they were added, "any state" ones included.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render/sprite.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0 = a still pose
  bool loop = false;
  std::vector<const Sprite*> frames;  // spread evenly over the length
  std::function<void(GameObject& go, float t01)> sample;
};

enum class AnimatorParamType { Float, Int, Bool, Trigger };

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // "" = from any state (not into itself)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state

  AnimatorTransition& OnTrigger(std::string trigger);
  AnimatorTransition& When(std::string param, AnimatorCondition::Mode mode, float threshold = 0);
  AnimatorTransition& WhenBool(std::string param, bool value);
  AnimatorTransition& AtEnd(float normalizedExitTime = 1);
};

struct AnimatorState {
  std::string name;
  AnimationClip clip_;
  float speed = 1;
  AnimationClip& clip() { return clip_; }
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  std::string defaultState;  // first added state when empty
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::pair<std::string, AnimatorParamType>> parameters;

  AnimatorState& AddState(std::string stateName, float clipLength = 0, bool loop = false);
  AnimatorTransition& AddTransition(std::string from, std::string to);
  void AddParameter(std::string param, AnimatorParamType type);
  int FindState(std::string_view stateName) const;  // -1 when absent
  // The first state's clip (its length is "the controller's first clip").
  const AnimationClip* firstClip() const { return states.empty() ? nullptr : &states.front().clip_; }
};

struct AnimatorStateInfo {
  std::string_view name;
  float length = 0;
  float normalizedTime = 0;  // grows past 1 on looping clips
  bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
 public:
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;

  // Jumps to a state at a normalised time.
  void Play(std::string_view state, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  std::string_view currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }

  // One step of `scaledDt` / `realDt` seconds (the frame's animation step).
  void Advance(float scaledDt, float realDt);

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<Animator*>& All();

 private:
  struct Param {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Float;
    float value = 0;  // bools and triggers as 0/1
  };
  Param* FindParam(std::string_view name, AnimatorParamType type, bool create);
  const Param* FindParam(std::string_view name) const;
  void Enter(int state, float normalizedTime);
  bool TryTransition();
  void Apply();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  int state_ = -1;
  float time_ = 0;  // seconds into the state
  bool listed_ = false;
};

}  // namespace engine
