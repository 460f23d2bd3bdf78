/*
 * Builds the templates and animations of the objects that AudioManager plays. A prefab is a name
 * and a function that fills a new root, and the animations are sample functions that set the look
 * from a progress t. Floating texts share one controller, while each call of ExplosionController
 * makes a new one.
 */
#include "core/FloatingText.h"

#include "engine/audio/audio.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"

namespace td {
namespace {

constexpr float kRise = 0.6f;    // world units the text climbs while shown
constexpr float kShowTime = 1.f;  // seconds of the rise

std::shared_ptr<const engine::AnimatorController> FloatingTextController() {
  // Built on the first call and shared by all floating texts, so anything that differs per text
  // must stay on the object passed to the sample function.
  static auto ctl = [] {
    auto c = std::make_shared<engine::AnimatorController>("FloatingText");
    c->AddState("Idle", 0, true);
    auto& show = c->AddState("Show", kShowTime);
    show.clip().sample = [](engine::GameObject& go, float t) {
      if (auto* text = go.GetComponentInChildren<engine::TextMesh>(true)) {
        text->transform().localPosition = {0, kRise * t, 0};
        // Fades over the last third.
        float a = t < 0.66f ? 1.f : 1.f - (t - 0.66f) / 0.34f;
        // At t 0.83 the alpha is 0.5. It replaces the alpha the caller chose, and the max keeps it
        // from going below 0 if t passes 1.
        text->color.a = std::max(0.f, a);
      }
    };
    // The trigger names must match those FloatingTextRoutine sets.
    c->AddTransition("", "Show").OnTrigger("Start");
    c->AddTransition("", "Idle").OnTrigger("End");
    return c;
  }();
  return ctl;
}

}  // namespace

engine::Prefab FloatingTextPrefab() {
  return {"FloatingText", [](engine::GameObject& root) {
            root.AddComponent<engine::Animator>()->SetController(FloatingTextController());
            root.AddComponent<engine::AudioSource>();
            // The text sits on a child so that the clip can move it locally while the root stays
            // where AudioManager put it.
            engine::GameObject* label = root.scene()->CreateObject("Text", &root.transform());
            auto* t = label->AddComponent<engine::TextMesh>();
            t->SetSortingLayer("UI");
            t->fontSize = 28;
            t->characterSize = 0.012f;
            t->bold = true;
          }};
}

engine::Prefab ExplosionPrefab() {
  return {"Explosion", [](engine::GameObject& root) {
            auto* sr = root.AddComponent<engine::SpriteRenderer>();
            sr->sprite = engine::WhiteSprite();
            sr->useDrawSize = true;
            sr->drawSize = {2, 2};  // a radius of 1 before the aoe scale
            sr->color = {1, 0.6f, 0.2f, 0.8f};
            sr->SetSortingLayer("Effects");
            // No controller is set here; ExplosionRoutine installs the caller's on each use.
            root.AddComponent<engine::Animator>();
            root.AddComponent<engine::AudioSource>();
          }};
}

std::shared_ptr<const engine::AnimatorController> ExplosionController(float seconds) {
  auto c = std::make_shared<engine::AnimatorController>("Explosion");
  auto& idle = c->AddState("Idle", seconds);
  idle.clip().sample = [](engine::GameObject& go, float t) {
    if (auto* sr = go.GetComponent<engine::SpriteRenderer>()) {
      // Width goes from 1 through 1.5 to 2 as t runs from 0 to 1, and alpha from 0.8 through 0.4
      // to 0. Both come from t alone, so a reused disc starts small again.
      sr->drawSize = {2 * (0.5f + 0.5f * t), 2 * (0.5f + 0.5f * t)};
      sr->color.a = 0.8f * (1 - t);
    }
  };
  return c;
}

}  // namespace td
