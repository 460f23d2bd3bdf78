/*
 * Registers the four scenes and creates the service objects that outlive scene changes. The start,
 * menu and match builders ask for the services before anything else, so whichever runs first
 * creates them and later calls return at once. The path test scene is registered without that
 * step.
 */
#include "scenes/Scenes.h"

#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/FPS.h"
#include "core/AudioManager.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/Preloader.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "match_ui/HelpPanelLayout.h"
#include "match_ui/Learn.h"
#include "menus/AdManager.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "scenes/LoginScreens.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "scenes/Curtain.h"
#include "scenes/MatchScene.h"
#include "scenes/MenuScene.h"
#include "scenes/PathTestScene.h"
#include "scenes/SceneSounds.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Scene;

// The two sources sit under the preloader's object and are handed to it without a clip; nothing is
// played here.
void BuildStart(Scene& s) {
  EnsureServices();
  BuildCurtain(s, false);
  GameObject* go = s.CreateObject("Preloader");
  auto* pre = go->AddComponent<Preloader>();
  pre->musicSource = BuildSource(s, "MusicSource", engine::audio::MusicMixer(), &go->transform());
  pre->effectsSource = BuildSource(s, "EffectsSource", engine::audio::EffectsMixer(), &go->transform());
}

void BuildMenus(Scene& s) {
  EnsureServices();
  BuildMenuScene(s);
  BuildLoginScreens(s);
}

void BuildMatch(Scene& s) {
  EnsureServices();
  BuildMatchScene(s);
}

}  // namespace

void EnsureServices() {
  // The application manager stands for the whole set: if it exists, none of the other services is
  // checked or created.
  if (AppManager::InstanceIfAny()) return;
  Scene& persistent = engine::Engine::Current()->scenes().persistent();
  // Four objects survive scene changes; the other services live under the
  // application object. Preferences come first: the registry reads the
  // stored language when it loads.
  persistent.Build([&] {
    GameObject* app = persistent.CreateObject("AppManager");
    engine::MarkPersistent(app);
    persistent.CreateObject("PrefsManager", &app->transform())->AddComponent<PrefsManager>();
    persistent.CreateObject("ResourcesManager", &app->transform())->AddComponent<ResourcesManager>();
    persistent.CreateObject("AudioManager", &app->transform())->AddComponent<AudioManager>();
    persistent.CreateObject("RoomManager", &app->transform())->AddComponent<RoomManager>();
    persistent.CreateObject("FakePlayer", &app->transform())->AddComponent<FakePlayer>();
    // Added after the child services, so their components already exist when this one is created.
    app->AddComponent<AppManager>();
    // The frame-time overlay: off until a match asks for it.
    app->AddComponent<FPS>()->SetEnabled(false);
    // The overlay reaches the managers through these callbacks. Each looks its manager up when
    // called, so the order of creation does not matter, and a missing manager gives a plain
    // default such as shift 0 or width 1.
    FPSLinks& fps = FPS::links();
    fps.cameraDeslX = [] {
      AppManager* a = AppManager::InstanceIfAny();
      return a ? a->cameraDeslX : 0.f;
    };
    fps.cameraRectWidth = [] {
      AppManager* a = AppManager::InstanceIfAny();
      return a ? a->cameraRectWidth : 1.f;
    };
    // Also false when the room manager exists but holds no room.
    fps.isFakeNetwork = [] {
      RoomManager* r = RoomManager::InstanceIfAny();
      return r && r->room && r->room->gameNetwork == GameNetwork::Fake;
    };
    fps.latency = [] {
      SparkManager* sm = SparkManager::InstanceIfAny();
      return sm ? sm->latency : 0;
    };
    // Without a manager the new value is dropped.
    fps.setLatency = [](int32_t v) {
      if (SparkManager* sm = SparkManager::InstanceIfAny()) sm->latency = v;
    };
    // These objects have no parent, so each needs its own persistent mark; the services under the
    // application object rely on the mark of their parent.
    auto root = [&](const char* name) {
      GameObject* go = persistent.CreateObject(name);
      engine::MarkPersistent(go);
      return go;
    };
    root("SparkManager")->AddComponent<SparkManager>();
    root("AdManager")->AddComponent<AdManager>();
    GameObject* learnRoot = root("Learn");
    // The audio source is added first, so it is already on the object when the Learn component is
    // created.
    learnRoot->AddComponent<engine::AudioSource>();
    BuildLearnPanel(learnRoot, learnRoot->AddComponent<Learn>());
  });
}

// Each number identifies a scene and must be unique; 3 is taken by the path test constant, so a
// new scene needs another.
void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register(0, "Start", BuildStart);
  scenes.Register(1, "Menus", BuildMenus);
  scenes.Register(2, "Match", BuildMatch);
  scenes.Register(kPathTestScene, "PathTest", BuildPathTestScene);
}

}  // namespace td::scenes
