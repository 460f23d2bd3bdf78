/*
 * Puts the match together in one pass: cameras, map parents, managers, object pools and interface
 * are created and wired to each other through plain pointers. Two boards share one world, the
 * opponent's shifted by (100, 100), and each camera starts over its own board. What depends on the
 * room or on a particular map is left as callbacks on the managers, which look the room up when
 * they run. UIManager ties the interface builders together: they fill its fields, and later ones
 * hang their objects on the canvas that an earlier one stored there.
 */
#include "scenes/MatchScene.h"

#include "core/FloatingText.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "core/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "battle/BulletBehavior.h"
#include "battle/Launcher.h"
#include "battle/CharAnimationControl.h"
#include "battle/MoveCreep.h"
#include "battle/TowerAura.h"
#include "match/DragPlaceTower.h"
#include "match/InputManager.h"
#include "match/CameraManager.h"
#include "match/MenuGenerator.h"
#include "match/MatchManager.h"
#include "match_ui/ButtonsLayout.h"
#include "match_ui/UIManager.h"
#include "match_ui/UIManagerLayout.h"
#include "scenes/Curtain.h"
#include "scenes/MatchInterface.h"
#include "scenes/MapBoard.h"
#include "scenes/SceneSounds.h"
#include "tutorial/TutorialLayout.h"

namespace td::scenes {
namespace {

using engine::GameObject;

}  // namespace

void BuildMatchScene(engine::Scene& s) {
  InstallSortingLayers();
  BuildCurtain(s, true);

  GameObject* camGo = s.CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  // The centre of a 26 x 15 board that extends right and down from its origin: 26 / 2 = 13 across
  // and 15 / 2 = 7.5 down, with y growing upwards.
  camGo->transform().localPosition = {13, -7.5f, -10};
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 8;
  cam->backgroundColor = engine::Color::From8(26, 22, 36);
  // The mini view: drawn over the main view, off until the camera shows it.
  GameObject* miniGo = s.CreateObject("Mini Camera");
  // The same centre moved by the opponent's offset: 100 + 13 and 100 - 7.5. It has to follow any
  // change to the position of EnemyMap below.
  miniGo->transform().localPosition = {113, 92.5f, -10};
  auto* mini = miniGo->AddComponent<engine::Camera>();
  mini->depth = 1;
  mini->backgroundColor = engine::Color::From8(18, 15, 26);
  mini->SetEnabled(false);

  GameObject* playerParent = s.CreateObject("PlayerMap");
  GameObject* enemyParent = s.CreateObject("EnemyMap");
  enemyParent->transform().localPosition = {100, 100, 0};

  GameObject* ui = s.CreateObject("UIManager");
  auto* uim = ui->AddComponent<UIManager>();
  uim->musicSource = BuildMusicSource(s, "Sounds/music_match");
  uim->effectsSource = BuildEffectsSource(s);
  GameObject* camMan = s.CreateObject("CameraManager");
  auto* cm = camMan->AddComponent<CameraManager>();
  cm->mainCamera = cam;
  cm->miniCamera = mini;
  // Without a room manager or a map, the camera manager gets no boards from here. A map without a
  // room counts as a Path map.
  if (RoomManager* rm = RoomManager::Instance()) {
    if (MapData* map = rm->GetMapData()) {
      MatchView view;
      view.mapRect = {static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)};
      view.tdType = rm->room ? rm->room->tdType : TDType::Path;
      cm->SetBoards(view);
    }
  }
  // Sets uim->canvas0, so it runs before the menu generator and the match buttons, which
  // dereference it, and before the item panels, which build nothing when it is null.
  BuildMatchInterface(s, uim, cm);
  uim->tutorialPrefab = engine::Prefab{"Tutorial", BuildTutorial};
  BuildMenuGenerator(&uim->canvas0->transform());
  BuildMatchItemPanels(s, uim);

  GameObject* pools = s.CreateObject("PoolManager");
  auto* poolManager = pools->AddComponent<ObjectPoolerManager>();
  poolManager->creepParent = &s.CreateObject("Creeps")->transform();
  // Each pool lives on its own object under the manager and keeps its
  // objects there.
  auto pool = [&](const char* name, engine::Prefab prefab, int length) {
    GameObject* go = s.CreateObject(name, &pools->transform());
    auto* p = go->AddComponent<ObjectPooler>();
    p->Parent = &go->transform();
    p->PooledObject = std::move(prefab);
    p->PoolLength = length;
    return engine::Ref<ObjectPooler>(p);
  };
  auto bulletPool = [&](const char* name, engine::Prefab prefab, int length) {
    // Projectile pictures are drawn at six tenths of a cell, whatever their
    // pixel size (they are square).
    auto base = prefab.build;
    // base is a copy of the old builder, taken before prefab.build is replaced. The new builder
    // runs it first, so a sprite renderer that it adds exists by the time the draw size is set.
    prefab.build = [base](GameObject& root) {
      base(root);
      if (auto* sprite = root.GetComponent<engine::SpriteRenderer>()) {
        sprite->useDrawSize = true;
        sprite->drawSize = {0.6f, 0.6f};
      }
    };
    return pool(name, std::move(prefab), length);
  };
  poolManager->BulletPooler = bulletPool("Bullets", BulletPrefab(), 40);
  poolManager->BulletLinePooler = bulletPool("BulletLines", BulletLinePrefab(), 10);
  // The sound player's pools: plain sounds (the manager gives each a sound
  // source when it starts), floating texts and explosions.
  poolManager->AudioPooler = pool("AudioPooler", {}, 10);
  poolManager->AudioTextPooler = pool("AudioTextPooler", FloatingTextPrefab(), 10);
  poolManager->BulletExplosion = pool("BulletExplosion", ExplosionPrefab(), 10);
  // Floating texts grow with the board's grid: twice the size on Maze maps.
  poolManager->generalSize = [] {
    RoomManager* rm = RoomManager::InstanceIfAny();
    return rm && rm->room ? MatchManager::GeneralSizeOf(rm->room->tdType, 1.f) : 1.f;
  };
  s.CreateObject("SpawCreep")->AddComponent<SpawCreep>();
  MoveCreep::towerHooks = TowerAura::CreepHooks();

  GameObject* placeGo = s.CreateObject("DragPlaceTower");
  auto* place = placeGo->AddComponent<DragPlaceTower>();
  place->AliedTowerParent = &s.CreateObject("AliedTowers", &playerParent->transform())->transform();
  place->EnemyTowerParent = &s.CreateObject("EnemyTowers", &enemyParent->transform())->transform();
  // The argument is ignored: each tower gets this one template. An object without an "Animation"
  // child skips the sprite set-up but still receives the aura, the launcher and the character
  // look.
  place->hooks.towerTemplate = [](int32_t) {
    engine::Prefab prefab = DragPlaceTower::TowerTemplate();
    auto base = prefab.build;
    prefab.build = [base](GameObject& root) {
      base(root);
      if (engine::Transform* look = root.transform().Find("Animation"))
        if (auto* sprite = look->gameObject()->GetComponent<engine::SpriteRenderer>()) {
          sprite->SetSortingLayer("Tower");
          sprite->useDrawSize = true;  // one cell; the footprint scales the look
          sprite->drawSize = {1, 1};
        }
      root.AddComponent<TowerAura>();
      root.AddComponent<Launcher>();
      AddCharacterLook(root);
    };
    return prefab;
  };

  GameObject* mm = s.CreateObject("MatchManager");
  auto* match = mm->AddComponent<MatchManager>();
  match->playerMapParent = playerParent;
  match->enemyMapParent = enemyParent;
  // Captures nothing and asks for the active scene when called, because s is a reference that may
  // not outlive this callback. root is filled inside the lambda given to Build and returned
  // afterwards, which relies on Build running it before it returns.
  match->mapPrefab = [](const MapData& map, engine::Transform* parent, bool player) {
    engine::Scene* scene = engine::Engine::Current()->scenes().active();
    GameObject* root = nullptr;
    // The bot's build zones go on the opponent's board of a bot match.
    RoomManager* rooms = RoomManager::InstanceIfAny();
    const bool botZones = !player && rooms && rooms->room && rooms->room->gameNetwork == GameNetwork::Fake;
    scene->Build([&] { root = BuildMapBoard(*scene, map, parent, player, botZones).root; });
    return root;
  };
  BuildInputManagers(s);
  BuildInfoBoxes(s, uim);
  BuildMatchButtons(s, uim, &uim->canvas0->transform());
}

}  // namespace td::scenes
