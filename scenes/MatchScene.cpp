#include "scenes/MatchScene.h"

#include "core/RoomManager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "battle/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "battle/BulletBehavior.h"
#include "battle/Launcher.h"
#include "battle/MoveCreep.h"
#include "battle/TowerAura.h"
#include "match/DragPlaceTower.h"
#include "match/CameraManager.h"
#include "match/MenuGenerator.h"
#include "match/MatchManager.h"
#include "match_ui/UIManager.h"
#include "scenes/Curtain.h"
#include "scenes/MapBoard.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

GameObject* Element(engine::Scene& s, const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
  GameObject* go = s.CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->SetAnchored(anchor, pos, size);
  return go;
}

ui::Text* Label(engine::Scene& s, const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                Vector2 size, int fontSize, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  GameObject* go = Element(s, name, parent, anchor, pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = align;
  t->wrap = false;
  t->raycastTarget = false;
  return t;
}

ui::Image* Picture(engine::Scene& s, const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                   Vector2 size, const char* sprite) {
  GameObject* go = Element(s, name, parent, anchor, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  if (sprite) img->SetSprite(sprite);
  img->raycastTarget = false;
  return img;
}

// One value of the information bar: its icon and its label.
ui::Text* Stat(engine::Scene& s, const char* name, engine::Transform* bar, float x, const char* icon) {
  Picture(s, (std::string(name) + "Icon").c_str(), bar, {0, 0.5f}, {x + 14, 0}, {26, 26}, icon);
  return Label(s, name, bar, {0, 0.5f}, {x + 30 + 40, 0}, {80, 30}, 15);
}

void BuildInterface(engine::Scene& s, UIManager* uim) {
  GameObject* canvasGo = s.CreateObject("Canvas0");
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = 10;
  uim->canvas0 = canvasGo;
  engine::Transform* root = &canvasGo->transform();

  // The information bar along the top.
  GameObject* info = Element(s, "GameInfo", root, {0.5f, 1}, {0, -20}, {940, 38});
  info->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
  auto* back = info->AddComponent<ui::Image>();
  back->SetSprite("Sprites/UI/panelDark");
  back->color = {1, 1, 1, 0.92f};
  back->raycastTarget = false;
  uim->gameInfoCanvas = info;
  engine::Transform* bar = &info->transform();
  uim->goldLabel = Stat(s, "GoldLabel", bar, 10, "Sprites/UI/gold");
  uim->incomeLabel = Stat(s, "IncomeLabel", bar, 110, "Sprites/UI/income");
  uim->foodLabel = Stat(s, "FoodLabel", bar, 200, "Sprites/UI/food");
  uim->woodLabel = Stat(s, "WoodLabel", bar, 285, "Sprites/UI/wood");
  uim->waveLabel = Stat(s, "WaveLabel", bar, 370, "Sprites/UI/wave");
  uim->clockLabel = Stat(s, "ClockLabel", bar, 530, "Sprites/UI/clock");

  // The player's lives, then the opponent's.
  GameObject* lives = Element(s, "PlayerInfo", bar, {0, 0.5f}, {650, 0}, {130, 30});
  Picture(s, "LifeIcon", &lives->transform(), {0, 0.5f}, {12, 0}, {24, 24}, "Sprites/UI/lives");
  Picture(s, "HealthBack", &lives->transform(), {0, 0.5f}, {72, -11}, {84, 5}, "Sprites/UI/barBack");
  GameObject* health = Element(s, "HealthBar", &lives->transform(), {0, 0.5f}, {30, -11}, {84, 5});
  health->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  health->AddComponent<ui::Image>()->SetSprite("Sprites/UI/barFill");
  uim->healthBar = health;
  uim->lifeLabel = Label(s, "LifeLabel", &lives->transform(), {0, 0.5f}, {72, 4}, {84, 18}, 13);
  uim->playerNameLabel = Label(s, "PlayerName", root, {0, 1}, {80, -52}, {150, 20}, 14);

  GameObject* enemy = Element(s, "EnemyInfo", bar, {0, 0.5f}, {800, 0}, {130, 30});
  uim->enemyInfoCanvas = enemy;
  Picture(s, "EnemyLifeIcon", &enemy->transform(), {0, 0.5f}, {12, 0}, {24, 24}, "Sprites/UI/crown");
  Picture(s, "EnemyHealthBack", &enemy->transform(), {0, 0.5f}, {72, -11}, {84, 5}, "Sprites/UI/barBack");
  GameObject* enemyHealth = Element(s, "EnemyHealthBar", &enemy->transform(), {0, 0.5f}, {30, -11}, {84, 5});
  enemyHealth->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  enemyHealth->AddComponent<ui::Image>()->SetSprite("Sprites/UI/barFillRed");
  uim->enemyHealthBar = enemyHealth;
  uim->enemyLifeLabel = Label(s, "EnemyLifeLabel", &enemy->transform(), {0, 0.5f}, {72, 4}, {84, 18}, 13);
  uim->enemyNameLabel = Label(s, "EnemyName", root, {1, 1}, {-80, -52}, {150, 20}, 14, engine::TextAnchor::MiddleRight);
  uim->levelNameLabel = Label(s, "LevelName", root, {0.5f, 1}, {0, -52}, {300, 20}, 14, engine::TextAnchor::MiddleCenter);
  uim->challengeLabel = Label(s, "ChallengeLabel", root, {0.5f, 1}, {0, -72}, {300, 20}, 14,
                              engine::TextAnchor::MiddleCenter);
  for (ui::Text* t : {uim->playerNameLabel, uim->enemyNameLabel, uim->levelNameLabel, uim->challengeLabel})
    t->color = engine::Color::From8(255, 236, 179);
}

}  // namespace

void BuildMatchScene(engine::Scene& s) {
  InstallSortingLayers();
  BuildCurtain(s, true);

  GameObject* camGo = s.CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().localPosition = {13, -7.5f, -10};
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 8;
  cam->backgroundColor = engine::Color::From8(26, 22, 36);
  GameObject* miniGo = s.CreateObject("Mini Camera");
  miniGo->transform().localPosition = {113, 92.5f, -10};
  auto* mini = miniGo->AddComponent<engine::Camera>();
  mini->depth = 1;
  mini->rect = {0.78f, 0.62f, 0.2f, 0.3f};
  miniGo->SetActive(false);

  GameObject* playerParent = s.CreateObject("PlayerMap");
  GameObject* enemyParent = s.CreateObject("EnemyMap");
  enemyParent->transform().localPosition = {100, 100, 0};

  GameObject* ui = s.CreateObject("UIManager");
  auto* uim = ui->AddComponent<UIManager>();
  BuildInterface(s, uim);
  BuildMenuGenerator(&uim->canvas0->transform());
  uim->enemyMiniCamera = miniGo;

  GameObject* camMan = s.CreateObject("CameraManager");
  auto* cm = camMan->AddComponent<CameraManager>();
  cm->mainCamera = cam;
  cm->miniCamera = mini;
  if (RoomManager* rm = RoomManager::Instance()) {
    if (MapData* map = rm->GetMapData()) {
      MatchView view;
      view.mapRect = {static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)};
      view.tdType = rm->room ? rm->room->tdType : TDType::Path;
      cm->SetBoards(view);
    }
  }

  GameObject* pools = s.CreateObject("PoolManager");
  auto* poolManager = pools->AddComponent<ObjectPoolerManager>();
  poolManager->creepParent = &s.CreateObject("Creeps")->transform();
  auto bulletPool = [&](const char* name, engine::Prefab prefab, int length) {
    GameObject* go = s.CreateObject(name, &pools->transform());
    auto* pool = go->AddComponent<ObjectPooler>();
    pool->Parent = &go->transform();
    pool->PooledObject = std::move(prefab);
    pool->PoolLength = length;
    return engine::Ref<ObjectPooler>(pool);
  };
  poolManager->BulletPooler = bulletPool("Bullets", BulletPrefab(), 40);
  poolManager->BulletLinePooler = bulletPool("BulletLines", BulletLinePrefab(), 10);
  s.CreateObject("SpawCreep")->AddComponent<SpawCreep>();
  MoveCreep::towerHooks = TowerAura::CreepHooks();

  GameObject* placeGo = s.CreateObject("DragPlaceTower");
  auto* place = placeGo->AddComponent<DragPlaceTower>();
  place->AliedTowerParent = &s.CreateObject("AliedTowers", &playerParent->transform())->transform();
  place->EnemyTowerParent = &s.CreateObject("EnemyTowers", &enemyParent->transform())->transform();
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
    };
    return prefab;
  };

  GameObject* mm = s.CreateObject("MatchManager");
  auto* match = mm->AddComponent<MatchManager>();
  match->playerMapParent = playerParent;
  match->enemyMapParent = enemyParent;
  match->mapPrefab = [](const MapData& map, engine::Transform* parent, bool player) {
    engine::Scene* scene = engine::Engine::Current()->scenes().active();
    GameObject* root = nullptr;
    scene->Build([&] { root = BuildMapBoard(*scene, map, parent, player).root; });
    return root;
  };
}

}  // namespace td::scenes
