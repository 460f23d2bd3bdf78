// The battle side of the match set-up: the creep pools, both boards' roads
// and platforms, the wave spawner, and the hooks through which creeps reach
// the running match.
#include <memory>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/CharAnimationControl.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/ResourceDrop.h"
#include "battle/ResourceTower.h"
#include "battle/SpawCreep.h"
#include "battle/Ultimates.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "match/CameraManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchBattleSetup.h"
#include "match/MatchManager.h"
#include "match/SelectManager.h"
#include "match/MatchBotHooks.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"

namespace td {
namespace {

// Shows the picture of the creep's kind, level and look when it comes out of its pool.
class CreepSpriteLook : public engine::Behaviour {
 public:
  // Runs at each activation, so a creep reused from its pool takes the picture of its present
  // level and look. A negative look turns into a huge index in the cast and fails the range test.
  // When the data, the level or the sprite name is missing, the renderer keeps the picture it had.
  void OnEnable() override {
    auto* data = GetComponent<CreepData>();
    auto* renderer = data ? data->spriteRenderer.get() : nullptr;
    if (!renderer || !data->HasLevel()) return;
    const auto& sprites = data->currentLevel().sprite;
    size_t look = static_cast<size_t>(data->currentAddon);
    if (look < sprites.size() && !sprites[look].empty()) renderer->SetSprite(sprites[look]);
  }
};

// Builds one table that the creeps of all pools share. The entries hold no manager pointer: each
// looks its manager up when called, and gives a fallback or does nothing when there is none.
std::shared_ptr<CreepMatchHooks> RunningCreepHooks() {
  auto h = std::make_shared<CreepMatchHooks>();
  h->getCreep = [](int32_t id) -> const ScriptableCreep* {
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    return r ? r->GetCreep(id) : nullptr;
  };
  h->creepAddon = [] {
    AppManager* a = AppManager::InstanceIfAny();
    return a ? a->creepAddon : 0;
  };
  h->mapType = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room ? m->room->tdType : TDType::Path;
  };
  h->rewardFactor = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->roomLevel.rewardFactor : 1.f;
  };
  // No match counts as a finished one, so creeps asking outside a match are told that play is
  // over.
  h->gameOver = [] {
    MatchManager* m = MatchManager::Instance();
    return !m || m->gameOver;
  };
  h->isBotRoom = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room && m->room->gameNetwork == GameNetwork::Fake;
  };
  // Goes through SetGold rather than the stored value, so the gold event is raised and the panel's
  // buttons are refreshed.
  h->addGold = [](int64_t g) {
    if (MatchManager* m = MatchManager::Instance()) m->SetGold(m->Gold() + g);
  };
  // SetLife holds the count at zero and ends a single-player match there, so this call can finish
  // the match.
  h->takeLives = [](int32_t lives) {
    if (MatchManager* m = MatchManager::Instance()) m->SetLife(m->Life() - lives);
  };
  h->takeEnemyLives = [](int32_t lives) {
    if (MatchManager* m = MatchManager::Instance()) m->SetEnemyLife(m->EnemyLife() - lives);
  };
  h->seeEnemyLives = [](int32_t lives) {
    if (MatchManager* m = MatchManager::Instance()) m->SeeEnemyLivesLost(lives);
  };
  h->deselectCreep = [](CreepData&) {
    if (SelectManager* select = SelectManager::InstanceIfAny()) select->DeselectCreep();
  };
  // The caller does not say whose road the creep walks, so both lists are searched; erasing from a
  // list that lacks it changes nothing. The spawner reads and fills these same lists through its
  // creepList hook.
  h->removeFromEnemiesInMap = [](CreepData& c) {
    MatchManager* m = MatchManager::Instance();
    auto* move = c.GetComponent<MoveCreep>();
    if (!m || !move) return;
    std::erase(m->enemiesInMap, move);
    std::erase(m->aliedInMap, move);
  };
  // Makes a sound entry from a pointer to a field of the shared assets. The field is read when the
  // sound is due, not here, so the entry follows whatever the registry holds by then.
  auto play = [](SoundRef SharedAssets::*clip) {
    return [clip] {
      ResourcesManager* r = ResourcesManager::InstanceIfAny();
      AudioManager* audio = AudioManager::InstanceIfAny();
      if (r && audio && !(r->assets.*clip).empty()) audio->PlaySound(engine::LoadAudioClip(r->assets.*clip), 1);
    };
  };
  h->playCreepDie = play(&SharedAssets::creepDie);
  h->playLifeLost = play(&SharedAssets::lifeLost);
  h->showFloatingText = [](const std::string& text, engine::Vector3 at, Color color, float seconds, bool) {
    if (AudioManager* audio = AudioManager::InstanceIfAny()) audio->PlaySoundAnimation(nullptr, text, seconds, at, color, 1);
  };
  return h;
}

// The bar over a creep: a dark track and a fill whose holder sits at the
// track's left end, so scaling the holder shortens the fill towards the left.
// Both are hidden while the creep is unhurt.
void AddCreepHealthBar(engine::GameObject& root, CreepData& data) {
  constexpr float kWidth = 0.8f, kHeight = 0.1f, kAbove = 0.55f;
  engine::Scene* scene = root.scene();
  auto piece = [](engine::GameObject* go, const char* sprite, engine::Vector2 size, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingLayer("Creep");
    r->sortingOrder = order;
    r->useDrawSize = true;
    r->drawSize = size;
  };
  engine::GameObject* back = scene->CreateObject("HealthBack", &root.transform());
  back->transform().localPosition = {0, kAbove, 0};
  // The track is 0.06 larger than the fill both ways, which leaves a rim of 0.03 around it; its
  // lower sorting order keeps it behind the fill.
  piece(back, "Sprites/UI/barBack", {kWidth + 0.06f, kHeight + 0.06f}, 10);
  engine::GameObject* holder = scene->CreateObject("HealthBar", &root.transform());
  holder->transform().localPosition = {-kWidth / 2, kAbove, 0};
  engine::GameObject* fill = scene->CreateObject("Fill", &holder->transform());
  // The fill's centre lies half a width right of the holder, so its left edge falls on the
  // holder's origin. With the holder scaled to 0.5 in x, the centre moves to -0.4 + 0.2 = -0.2 and
  // the width to 0.4: the fill spans -0.4 to 0, its left end unmoved.
  fill->transform().localPosition = {kWidth / 2, 0, 0};
  piece(fill, "Sprites/UI/barFillRed", {kWidth, kHeight}, 11);
  back->SetActive(false);
  holder->SetActive(false);
  data.SetHealthBar(holder, back);
  data.originalScaleBar = 1;
}

// The prefab's function builds a creep from nothing each time it is run. It captures the shared
// pointer, so the hook table lives at least as long as the prefab.
engine::Prefab CreepTemplate(std::shared_ptr<CreepMatchHooks> hooks) {
  return engine::Prefab{"Creep", [hooks](engine::GameObject& root) {
                          root.layer = ConstantsTD::layerCreep;
                          root.AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
                          root.AddComponent<engine::Rigidbody2D>();
                          engine::GameObject* look = root.scene()->CreateObject("Animation", &root.transform());
                          auto* sprite = look->AddComponent<engine::SpriteRenderer>();
                          sprite->SetSortingLayer("Creep");
                          sprite->useDrawSize = true;
                          sprite->drawSize = {0.9f, 0.9f};
                          auto* data = root.AddComponent<CreepData>();
                          data->match = hooks;
                          data->spriteRenderer = sprite;
                          AddCreepHealthBar(root, *data);
                          root.AddComponent<MoveCreep>();
                          // Must sit on the same object as CreepData, because it looks that
                          // component up on its own object.
                          root.AddComponent<CreepSpriteLook>();
                        }};
}

// A board's road and platform from its map: waypoints and the platform
// rectangle are in the map's own coordinates; `offset` is the board's origin.
void LayOutBoard(const MapData& map, engine::GameObject* boardRoot, engine::Vector2 offset, bool maze, PathTD*& road,
                 PlatformTD*& platform) {
  const MapLayout& layout = map.layout;
  // The board's own position wins when there is a root; `offset` counts only without one.
  engine::Vector3 origin = boardRoot ? boardRoot->transform().position() : engine::Vector3{offset.x, offset.y, 0};
  engine::GameObject* p = engine::CreateObject("Platform", boardRoot ? &boardRoot->transform() : nullptr);
  const RectF& r = layout.platform;
  // The map gives the rectangle by its corner, while the object is placed by its centre: a corner
  // of (2, 1) with a size of 10 x 6 gives (7, 4).
  p->transform().SetPosition(origin + engine::Vector3{r.x + r.width / 2, r.y + r.height / 2, 0});
  p->transform().localScale = {r.width, r.height, 1};
  p->layer = ConstantsTD::layerPlataform;
  platform = p->AddComponent<PlatformTD>();
  platform->SetWalkable(maze);
  std::vector<engine::Vector3> points;
  points.reserve(layout.road1.size());
  for (const Vec2f& w : layout.road1) points.push_back(origin + engine::Vector3{w.x, w.y, 0});
  // In maze mode the road also gets the platform and its rectangle, moved to the board's origin.
  // Otherwise it gets a null platform and an empty rectangle, and the waypoints alone describe it.
  engine::Rect rect = maze ? engine::Rect{origin.x + r.x, origin.y + r.y, r.width, r.height} : engine::Rect{};
  road = PathTD::CreateRoad(boardRoot ? &boardRoot->transform() : nullptr, points, maze ? platform : nullptr, rect);
}

// Fills the spawner's hooks from the running match scene (MatchManager,
// AppManager, the creep pools, the bot, the interface, the sound player). The
// sent-creep list hooks (updateCreepList, changeQuantityCreepList) are left to
// the interface.
void UseRunningMatch(SpawCreep& spawner) {
  // A reference, so the entries land in the spawner itself. Like the creep hooks they capture
  // nothing and ask the managers at each call.
  SpawCreepMatchHooks& h = spawner.match;
  h.totalTime = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? static_cast<double>(m->TotalTime()) : 0.0;
  };
  // Asks for the state Playing itself, so the answer is false during loading and after the match
  // has finished, not just without an application manager.
  h.playing = [] {
    AppManager* a = AppManager::InstanceIfAny();
    return a && a->gameState() == GameState::Playing;
  };
  h.network = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room ? m->room->gameNetwork : GameNetwork::Singleplayer;
  };
  h.mode = [] {
    MatchManager* m = MatchManager::Instance();
    return m && m->room ? m->room->gameMode : GameMode::Training;
  };
  h.gameOver = [] {
    MatchManager* m = MatchManager::Instance();
    return !m || m->gameOver;
  };
  h.waveNumber = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->WaveNumber() : 0;
  };
  h.setWaveNumber = [](int w) {
    if (MatchManager* m = MatchManager::Instance()) m->SetWaveNumber(w);
  };
  h.rewardFactor = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->roomLevel.rewardFactor : 1.0f;
  };
  h.startWood = [] {
    MatchManager* m = MatchManager::Instance();
    return m ? m->roomLevel.startWood : 0;
  };
  h.addGold = [](int64_t g) {
    if (MatchManager* m = MatchManager::Instance()) m->SetGold(m->Gold() + g);
  };
  // Wood is set where gold is added: `w` is the new total, not a gain.
  h.setWood = [](int w) {
    if (MatchManager* m = MatchManager::Instance()) m->SetWood(w);
  };
  h.botReward = [](int64_t g, int w) {
    CallHook(MatchBot().reward, g, w);
  };
  // Hands out the address of the manager's own list, so what the spawner adds is seen by the rest
  // of the match. The pointer goes stale with the match manager and must be fetched again rather
  // than kept.
  h.creepList = [](bool alied) -> std::vector<MoveCreep*>* {
    MatchManager* m = MatchManager::Instance();
    if (!m) return nullptr;
    return alied ? &m->aliedInMap : &m->enemiesInMap;
  };
  h.playerWinSingleplayer = [] {
    if (MatchManager* m = MatchManager::Instance()) m->PlayerWinSingleplayer();
  };
  // An unknown creep counts as having no levels, the same answer as a creep whose level list is
  // empty.
  h.creepLevelCount = [](int id) {
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    const ScriptableCreep* c = r ? r->GetCreep(id) : nullptr;
    return c ? static_cast<int>(c->levels.size()) : 0;
  };
  // Searches by the id that CreatePools copies from the creep's prefabID, and takes the first pool
  // that carries it. The result is null when no pool does, so the caller has to test it.
  h.pooledCreep = [](int id) -> engine::GameObject* {
    ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny();
    if (!pools) return nullptr;
    for (const auto& p : pools->CreepPooler)
      if (p && p->id == id) return p->GetPooledObject();
    return nullptr;
  };
  h.showUpgradeText = [] { CallHook(MatchUi().showUpgradeText); };
  // The sound is optional but the audio manager and the camera are not: without a clip the text is
  // still shown, without either of those nothing is. The place is given as a share of the view,
  // right of and above its middle, so it follows the camera.
  h.showBanner = [](const std::string& text) {
    AudioManager* audio = AudioManager::InstanceIfAny();
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    engine::Camera* cam = engine::Camera::main();
    if (!audio || !cam) return;
    const engine::Vector3 at = cam->ViewportToWorldPoint({0.6f, 0.7f, 0});
    const engine::AudioClip* clip = r && !r->assets.incomeSound.empty() ? engine::LoadAudioClip(r->assets.incomeSound) : nullptr;
    audio->PlaySoundAnimation(clip, text, 2, at, ConstantsTD::RubyColor, 1);
  };
  // Falls back to the plain word when no language is loaded, so the text built from it is not left
  // with a gap.
  h.goldText = [] {
    ResourcesManager* r = ResourcesManager::InstanceIfAny();
    return r && r->currentLang ? r->currentLang->Get(TextKey::gold) : std::string("gold");
  };
}

}  // namespace

// Makes a holder object and a pool for every creep in the registry. The holder is also the parent
// handed to the pool. Start calls this before SetUpBattle, so the pools are listed by the time the
// spawner gets its pooledCreep hook.
void MatchManager::CreatePools() {
  ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (!pools || !res) {
    engine::LogError("The match has no pool manager or content registry");
    return;
  }
  // pooledCreep takes the first pool with a fitting id, so entries left in the list would be found
  // ahead of the new ones.
  pools->CreepPooler.clear();
  auto hooks = RunningCreepHooks();
  for (const auto& creep : res->creepList) {
    engine::GameObject* holder = engine::CreateObject("Creep" + std::to_string(creep->prefabID), pools->creepParent);
    auto* pool = holder->AddComponent<ObjectPooler>();
    pool->PoolLength = 4;
    pool->id = creep->prefabID;
    pool->Parent = &holder->transform();
    pool->PooledObject = CreepTemplate(hooks);
    pools->CreepPooler.emplace_back(pool);
  }
}

// Joins the map, the spawner and the tower placer. It reads `room`, which InitValues sets, and the
// two board objects, which SetMap makes, so it has to run after both. Without a map or a spawner
// it logs an error and leaves the battle unset.
void MatchManager::SetUpBattle() {
  RoomManager* rm = RoomManager::Instance();
  MapData* map = rm ? rm->GetMapData() : nullptr;
  SpawCreep* spawner = SpawCreep::InstanceIfAny();
  if (!map || !spawner) {
    engine::LogError("The match has no map or wave spawner");
    return;
  }
  bool maze = room->tdType == TDType::Maze;
  // Both boards are laid out from the same map and differ only in origin, so their roads have the
  // same shape. The offsets passed here matter only if SetMap left a board null.
  LayOutBoard(*map, enemyMap, desl_enemy, maze, spawner->Path1Enemy, spawner->platformEnemy);
  LayOutBoard(*map, playerMap, {0, 0}, maze, spawner->Path1Player, spawner->platformPlayer);
  // The hooks go in before Init, so the spawner can already ask the match while it takes in its
  // waves.
  UseRunningMatch(*spawner);
  WaveData* waves = rm->GetWaveData();
  // A room without wave data starts the spawner with an empty list rather than stopping the
  // set-up.
  spawner->Init(waves ? waves->waves : std::vector<Wave>{});
  for (PlatformTD* p : {spawner->platformPlayer, spawner->platformEnemy}) {
    if (!p) continue;
    p->VerifyTowers();
    p->Init();
  }
  if (DragPlaceTower* place = DragPlaceTower::InstanceIfAny()) {
    // Turret shots leave through the pooled projectiles.
    if (place->runtimeHooks) place->runtimeHooks->initBullet = InitTurretBullet;
    // The character hooks reach two tables: the tower hooks, and the placer's own hooks for the
    // sorting order. Both are filled before InitPlatform runs.
    if (place->runtimeHooks) InstallCharacterHooks(*place->runtimeHooks, place->hooks);
    place->InitPlatform();
  }
}

// The manager registered in this scene, without searching the scene when
// there is none (projectiles ask every fixed step).
template <class T>
T* Registered() {
  return T::HasInstance() ? T::InstanceIfAny() : nullptr;
}

// Called from MatchManager's Awake. The tables are static and outlive a match, which is why the
// entries capture no manager; wiring them again for the next match just overwrites them.
void WireBattleHooks() {
  BulletResourceHooks& bullets = BulletBehavior::resources;
  bullets.mapType = [] {
    MatchManager* m = Registered<MatchManager>();
    return m && m->room ? m->room->tdType : TDType::Path;
  };
  // Without a match the answer here is "not over", the opposite of what the creep and spawner
  // hooks give.
  bullets.gameOver = [] {
    MatchManager* m = Registered<MatchManager>();
    return m && m->gameOver;
  };
  bullets.enemyCamOn = [] {
    CameraManager* cam = Registered<CameraManager>();
    return cam && cam->areEnemyCamOn;
  };

  ResourceDropHooks& drops = ResourceData::hooks;
  drops.gold = [] {
    MatchManager* m = MatchManager::InstanceIfAny();
    return m ? m->Gold() : 0;
  };
  // Takes the new total, unlike the creeps' addGold, which takes a gain; the caller reads `gold`
  // first and adds to it.
  drops.setGold = [](int64_t gold) {
    if (MatchManager* m = MatchManager::InstanceIfAny()) m->SetGold(gold);
  };
  drops.life = [] {
    MatchManager* m = MatchManager::InstanceIfAny();
    return m ? m->Life() : 0;
  };
  drops.setLife = [](int32_t life) {
    if (MatchManager* m = MatchManager::InstanceIfAny()) m->SetLife(life);
  };

  // Shared by resource towers and ultimates, so both use the same offset to the enemy board. The
  // fallback equals the value MatchManager sets in Awake.
  auto deslEnemy = [] {
    MatchManager* m = MatchManager::InstanceIfAny();
    return m ? m->desl_enemy : engine::Vector2{100, 100};
  };
  ResourceTower::hooks.deslEnemy = deslEnemy;
  UltimateHooks& ultimates = Ultimates::hooks;
  ultimates.deslEnemy = deslEnemy;
  ultimates.gold = [] {
    MatchManager* m = MatchManager::InstanceIfAny();
    return m ? m->Gold() : int64_t{0};
  };
  ultimates.sendUltimateUse = [](int32_t instanceId) { CallHook(MatchNet().sendUltimateUse, instanceId); };
}

void InstallCharacterHooks(TowerRuntimeHooks& runtime, DragPlaceHooks& place) {
  // Calls the overload with one parameter, not itself.
  InstallCharacterHooks(runtime);
  place.setCharacterLayer = SetCharacterLayer;
}

}  // namespace td
