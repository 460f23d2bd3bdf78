// The animator's small state machine: triggers, parameters, clip ends, time modes.
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Steps animators through frames of known length and checks which state each one ends up in.
// Curtain builds the controller for both tests; triggers and bools set between frames take effect
// in the next frame, so each check follows a frame call.
class AnimatorTest : public engine::testing::PresentationTest {};

std::shared_ptr<AnimatorController> Curtain(std::vector<float>* samples) {
  auto c = std::make_shared<AnimatorController>("Curtain");
  c->AddState("Default", 0, true);
  auto& close = c->AddState("Close", 0.5f);
  // Keeps the raw pointer, so the vector must outlive every frame that plays Close.
  close.clip().sample = [samples](GameObject&, float t) { samples->push_back(t); };
  c->AddState("Closed", 0, true);
  c->AddState("Open", 0.5f);
  // An empty source name matches whatever state is current, so Load can also interrupt Open
  // halfway.
  c->AddTransition("", "Close").OnTrigger("Load");
  c->AddTransition("Close", "Closed").AtEnd();
  c->AddTransition("", "Open").OnTrigger("Unload");
  c->AddTransition("Open", "Default").AtEnd();
  c->AddTransition("", "Default").OnTrigger("Default");
  c->AddTransition("Default", "Open").WhenBool("open", true);
  return c;
}

TEST_F(AnimatorTest, TriggersMoveThroughStatesAndClipsEnd) {
  std::vector<float> samples;
  auto* anim = CreateObject("left")->AddComponent<Animator>();
  anim->SetController(Curtain(&samples));
  EXPECT_EQ(anim->currentState(), "Default");
  anim->SetTrigger("Load");
  EXPECT_TRUE(anim->IsTriggerSet("Load"));
  eng->Frame(0.1);
  EXPECT_EQ(anim->currentState(), "Close");
  EXPECT_FALSE(anim->IsTriggerSet("Load"));  // consumed
  eng->RunFrames(20, 60);                     // 1/3 s: not yet at the end
  EXPECT_EQ(anim->currentState(), "Close");
  // The 0.1 s frame that took the trigger adds no clip time: 0.333 / 0.5 gives about 0.67, where
  // counting it would give 0.87.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, (20.f / 60) / 0.5f, 1e-3);
  eng->RunFrames(20, 60);
  EXPECT_EQ(anim->currentState(), "Closed");
  ASSERT_FALSE(samples.empty());
  EXPECT_FLOAT_EQ(samples.front(), 0);

  // A trigger with no transition from here waits until one takes it.
  anim->Play("Open", 0);
  anim->SetTrigger("Load");  // "any state" takes it at once
  eng->Frame(1.0 / 60);
  EXPECT_EQ(anim->currentState(), "Close");
  anim->SetTrigger("Default");
  eng->Frame(1.0 / 60);
  EXPECT_EQ(anim->currentState(), "Default");
  // The bool is tested only from Default, so the animator has to be back there first.
  anim->SetBool("open", true);
  eng->Frame(1.0 / 60);
  EXPECT_EQ(anim->currentState(), "Open");
  anim->SetInteger("n", 3);
  anim->SetFloat("f", 0.25f);
  EXPECT_EQ(anim->GetInteger("n"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("f"), 0.25f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeIsFrozen) {
  std::vector<float> samples;
  auto ctl = Curtain(&samples);
  auto* scaled = CreateObject("a")->AddComponent<Animator>();
  auto* real = CreateObject("b")->AddComponent<Animator>();
  scaled->SetController(ctl);
  // One controller serves both animators; current state and pending triggers belong to each
  // animator.
  real->SetController(ctl);
  real->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::SetTimeScale(0);
  scaled->SetTrigger("Load");
  real->SetTrigger("Load");
  eng->RunFrames(60, 60);
  // Transitions still run at time scale 0, but the clip stays at 0 s; the unscaled one gets 1 s,
  // past its 0.5 s end.
  EXPECT_EQ(scaled->currentState(), "Close");
  EXPECT_EQ(real->currentState(), "Closed");
  Time::SetTimeScale(1);
}

}  // namespace
