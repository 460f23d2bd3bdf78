#include "scenes/Scenes.h"

#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/Preloader.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "scenes/Curtain.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Scene;

// Scene 1 until the menus exist: opens its curtain when the scene starts.
class MenuSceneStart : public engine::Behaviour {
 public:
  void Start() override {
    if (Loading* l = Loading::Instance()) l->UnloadScene(1, false);
  }
};

// Scene 2 until the match exists: shows the waiting curtain, then opens it.
class MatchSceneStart : public engine::Behaviour {
 public:
  void Start() override {
    if (Loading* l = Loading::Instance()) {
      l->SetInitUnloadScene(1, true);
      l->UnloadScene(2, true);
    }
  }
};

void BuildStart(Scene& s) {
  EnsureServices();
  BuildCurtain(s, false);
  GameObject* go = s.CreateObject("Preloader");
  auto* pre = go->AddComponent<Preloader>();
  GameObject* music = s.CreateObject("MusicSource", &go->transform());
  pre->musicSource = music->AddComponent<engine::AudioSource>();
  pre->musicSource->outputAudioMixerGroup = engine::audio::MusicMixer().group();
  GameObject* effects = s.CreateObject("EffectsSource", &go->transform());
  pre->effectsSource = effects->AddComponent<engine::AudioSource>();
  pre->effectsSource->outputAudioMixerGroup = engine::audio::EffectsMixer().group();
}

void BuildMenus(Scene& s) {
  EnsureServices();
  BuildCurtain(s, true);
  s.CreateObject("MenuManager")->AddComponent<MenuSceneStart>();
}

void BuildMatch(Scene& s) {
  EnsureServices();
  BuildCurtain(s, true);
  s.CreateObject("MatchManager")->AddComponent<MatchSceneStart>();
}

}  // namespace

void EnsureServices() {
  if (engine::FindObject("AppManager")) return;
  Scene& persistent = engine::Engine::Current()->scenes().persistent();
  persistent.Build([&] {
    GameObject* app = persistent.CreateObject("AppManager");
    engine::MarkPersistent(app);
    persistent.CreateObject("PrefsManager", &app->transform())->AddComponent<PrefsManager>();
  });
}

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register(0, "Start", BuildStart);
  scenes.Register(1, "Menus", BuildMenus);
  scenes.Register(2, "Match", BuildMatch);
}

}  // namespace td::scenes
