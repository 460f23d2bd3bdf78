/*
 * Builds the towers of both sides of a match: the player's from the placement preview, the
 * opponent's from network messages or a bot's orders. Two shared hook tables are made first and
 * handed to each tower created here, so that towers reach gold, sounds, maps and lists without
 * knowing the managers. Either build path then numbers the tower, sets it in play, lists it on its
 * side and marks it on that side's platform. Later messages find an opponent tower by its number,
 * so both clients must count builds in the same order. Hooks placed in longer-lived objects are
 * cleared when the owning instance goes.
 */
#include "match/DragPlaceTower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "battle/TowerEffects.h"
#include "battle/TowerAttack.h"
#include "battle/TowerAura.h"
#include "battle/Ultimates.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_renderer.h"
#include "match/MatchManager.h"
#include "match/MatchBotHooks.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"

namespace td {

namespace {

constexpr int32_t kLastNormalUpgradeFrom = 3;  // upgrades while the index is at most 3
// Level index at which a tower can use its ultimate. Indexes start at 0, so a kind needs at least
// six levels to reach it.
constexpr int32_t kUltimateLevel = 5;

// Looked up anew at each use and possibly null, so callers need an answer for the time without a
// match.
MatchManager* MM() { return MatchManager::InstanceIfAny(); }

// Without a match the factor is 1, which leaves prices at their plain cost.
float CostFactor() {
  MatchManager* mm = MM();
  return mm ? mm->roomLevel.towerCostFactor : 1.f;
}

// False also when there is no match or no room yet.
bool RoomIs(GameNetwork n) {
  MatchManager* mm = MM();
  return mm && mm->room && mm->room->gameNetwork == n;
}

// A pointer that is not in the list changes nothing, so the removal at a sale and the later one at
// destruction can both run.
void RemoveFrom(std::vector<TowerData*>& list, TowerData* t) {
  list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

// Puts a built tower on its side's list, which it leaves when its object is
// destroyed by any way (a sale takes it off before), so that no walk of the
// list meets a freed tower.
void AddToSide(TowerData& t, bool alied) {
  MatchManager* mm = MM();
  if (!mm) return;
  (alied ? mm->aliedTowers : mm->enemyTowers).push_back(&t);
  // The delegate comes from the tower template; a custom template without TowerSellDelegate gets
  // no automatic removal from the list.
  if (auto* d = t.GetComponent<TowerSellDelegate>())
    d->towerDelegate.push_back([tower = &t, alied](engine::GameObject*) {
      // The manager is looked up when the tower dies, since it may be gone by then. The captured
      // pointer is just compared with the list's entries and not followed.
      if (MatchManager* m = MM()) RemoveFrom(alied ? m->aliedTowers : m->enemyTowers, tower);
    });
}

// Paints every sprite below a status object.
void PaintStatus(engine::GameObject* status, Color c) {
  if (!status) return;
  std::vector<engine::SpriteRenderer*> cells;
  status->GetComponentsInChildren(cells, true);
  for (auto* r : cells) r->color = c;
}

}  // namespace

// --------------------------------------------------------------- lifetime

void DragPlaceTower::Awake() {
  // A second instance fails to claim the singleton and destroys itself before it has installed
  // anything.
  if (!Claim(this)) {
    engine::Destroy(gameObject());
    return;
  }
  // Marks the instance that holds the singleton. Start and OnDestroy return early without it;
  // otherwise a rejected duplicate would clear the hooks of the live instance as it goes.
  owner_ = true;
  grid = true;
  // Both sides number their towers from 1. The opponent's messages use these numbers, so the start
  // value must be the same on both clients.
  towerAliedCont = 1;
  towerEnemyCont = 1;
  if (PrefsManager* p = PrefsManager::InstanceIfAny()) inputMode = p->InputMode();
  // A cell template set in the editor is kept; the plain one fills in when none was given.
  if (!StatusChild) StatusChild = StatusCellTemplate();
  // The tables must exist before the first CreateTower, which copies their pointers into the new
  // tower.
  InstallTowerHooks();
}

void DragPlaceTower::Start() {
  if (!owner_) return;
  InstallMatchHooks();
  InstallSharedHooks();
}

// AppManager and the static Ultimates hooks can outlive this object, so the entries it set there
// are emptied before the singleton is released.
void DragPlaceTower::OnDestroy() {
  if (!owner_) return;
  if (AppManager* app = AppManager::InstanceIfAny()) {
    MatchHooks& m = app->match;
    m.ReceiveTower = nullptr;
    m.ReceiveUpgrade = nullptr;
    m.ReceiveSell = nullptr;
    m.ReceiveUpgradeUltimate = nullptr;
    m.UseUltimate = nullptr;
  }
  ClearSharedHooks();
  Release(this);
}

void DragPlaceTower::InstallMatchHooks() {
  AppManager* app = AppManager::InstanceIfAny();
  if (!app) return;
  MatchHooks& m = app->match;
  // The callbacks hold a reference they can test instead of a bare this, so a message that arrives
  // after the object is destroyed is dropped.
  engine::Ref<DragPlaceTower> self(this);
  // The bool answer of ReceiveTower ends here; a refused message shows up in the log and not at
  // the sender of the call. The entries below work the same way.
  m.ReceiveTower = [self](float x, float y, int32_t prefabID) {
    if (self) self->ReceiveTower({x, y}, prefabID);
  };
  m.ReceiveUpgrade = [self](int32_t n) {
    if (self) self->ReceiveUpgrade(n);
  };
  m.ReceiveSell = [self](int32_t n) {
    if (self) self->ReceiveSell(n);
  };
  m.ReceiveUpgradeUltimate = [self](int32_t n) {
    if (self) self->ReceiveUpgradeUltimate(n);
  };
  m.UseUltimate = [self](int32_t n) {
    if (self) self->UseUltimate(n);
  };
}

// The ultimates' build-slot counts and selection go through this object's
// hooks, read at call time so the match may set them later.
void DragPlaceTower::InstallSharedHooks() {
  engine::Ref<DragPlaceTower> self(this);
  UltimateHooks& u = Ultimates::hooks;
  u.addUltimateCount = [self](int32_t id) {
    if (self && self->hooks.addUltimateCount) self->hooks.addUltimateCount(id);
  };
  u.removeUltimateCount = [self](int32_t id, bool forced) {
    if (self && self->hooks.removeUltimateCount) self->hooks.removeUltimateCount(id, forced);
  };
  // Answers false while no selection hook is set, so a tower then counts as not selected.
  u.isSelected = [self](TowerData& t) { return self && self->hooks.isSelected && self->hooks.isSelected(t); };
  u.selectTower = [self](TowerData& t) {
    if (self && self->hooks.selectTower) self->hooks.selectTower(t);
  };
}

// Empties just the entries that InstallSharedHooks fills; an entry added there needs its
// counterpart here.
void DragPlaceTower::ClearSharedHooks() {
  UltimateHooks& u = Ultimates::hooks;
  u.addUltimateCount = nullptr;
  u.removeUltimateCount = nullptr;
  u.isSelected = nullptr;
  u.selectTower = nullptr;
}

// Fills two tables that the towers share by pointer, so an entry the match changes later also
// reaches towers already built. The callbacks fetch their managers at call time and answer a
// neutral value (factor 1, zero gold, false) when there is none.
void DragPlaceTower::InstallTowerHooks() {
  engine::Ref<DragPlaceTower> self(this);
  auto th = std::make_shared<TowerMatchHooks>();
  th->towerCostFactor = [] { return CostFactor(); };
  th->instantiate = [](const TemplateRef& ref, engine::Transform* parent) { return InstantiateTowerEffect(ref, parent); };
  th->generalSize = [] {
    MatchManager* mm = MM();
    return mm ? mm->generalSize : 1.f;
  };
  th->isMaze = [] {
    MatchManager* mm = MM();
    return mm && mm->room && mm->room->tdType == TDType::Maze;
  };
  th->isTutorial = [] {
    MatchManager* mm = MM();
    return mm && mm->room && mm->room->gameMode == GameMode::Tutorial;
  };
  th->isBotRoom = [] { return RoomIs(GameNetwork::Fake); };
  th->gold = [] {
    MatchManager* mm = MM();
    return mm ? mm->Gold() : int64_t{0};
  };
  th->setGold = [](int64_t v) {
    if (MatchManager* mm = MM()) mm->SetGold(v);
  };
  th->food = [] {
    MatchManager* mm = MM();
    return mm ? mm->Food() : 0;
  };
  th->setFood = [](int32_t v) {
    if (MatchManager* mm = MM()) mm->SetFood(v);
  };
  // The amounts are signed: BuildEnemyTower passes negative ones to charge the bot.
  th->addBotResources = [](int64_t g, int32_t f) {
    CallHook(MatchBot().addResources, g, f);
  };
  th->deselect = [self] {
    if (self && self->hooks.deselect) self->hooks.deselect();
  };
  th->selectTower = [self](TowerData& t) {
    if (self && self->hooks.selectTower) self->hooks.selectTower(t);
  };
  th->deselectTower = [self] {
    if (self && self->hooks.deselectTower) self->hooks.deselectTower();
  };
  th->sendUpgrade = [](int32_t n) { CallHook(MatchNet().sendUpgrade, n); };
  th->sendUpgradeUltimate = [](int32_t n) { CallHook(MatchNet().sendUpgradeUltimate, n); };
  th->sendSell = [](int32_t n) { CallHook(MatchNet().sendSell, n); };
  th->playUpgradeTower = [self] {
    if (self) self->PlayUpgradeTower();
  };
  th->playSellTower = [self] {
    if (self) self->PlaySellTower();
  };
  th->removeIndividualList = [self](TowerData& t) {
    if (self) self->RemoveIndividualList(t);
  };
  // Takes the tower off the list at once, without waiting for its object to be destroyed.
  th->removeTower = [](TowerData& t, bool alied) {
    if (MatchManager* mm = MM()) RemoveFrom(alied ? mm->aliedTowers : mm->enemyTowers, &t);
  };
  th->unbuildTower = [self](bool alied, Vec2f size, engine::Vector3 pos) {
    if (!self) return;
    if (PlatformTD* p = self->Platform(alied)) p->UnbuildTower(size, pos);
  };
  th->showFloatingText = [](const std::string& text, engine::Vector3 pos, Color color, float seconds, bool sound) {
    (void)sound;  // the tower rules show their texts without a sound
    if (AudioManager* a = AudioManager::InstanceIfAny()) a->PlaySoundAnimation(nullptr, text, seconds, pos, color, 1.f);
  };
  towerHooks = th;

  auto rh = std::make_shared<TowerRuntimeHooks>();
  rh->totalTime = [] {
    MatchManager* mm = MM();
    return mm ? mm->TotalTime() : 0.f;
  };
  rh->gameOver = [] {
    MatchManager* mm = MM();
    return mm && mm->gameOver;
  };
  // A zero size stands for an unknown map; ReceiveTower then leaves out the far-edge test.
  rh->mapDimension = [] {
    RoomManager* rm = RoomManager::InstanceIfAny();
    MapData* map = rm ? rm->GetMapData() : nullptr;
    return map ? Vec2f{static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)} : Vec2f{};
  };
  rh->boardCreeps = [](bool aliedTower) -> const std::vector<MoveCreep*>* {
    MatchManager* mm = MM();
    if (!mm) return nullptr;
    // The sides cross over: an allied tower gets the enemy creeps and an enemy tower the allied
    // ones. The answer points at the match's own list, so it shows creeps that come and go and
    // must not outlive the match.
    return aliedTower ? &mm->enemiesInMap : &mm->aliedInMap;
  };
  rh->addUltimateCount = [self](int32_t id) {
    if (self && self->hooks.addUltimateCount) self->hooks.addUltimateCount(id);
  };
  rh->addUltimateCountLate = [self](int32_t id) {
    if (self && self->hooks.addUltimateCountLate) self->hooks.addUltimateCountLate(id);
  };
  rh->checkSupportTowers = [self](bool alied) {
    if (self) self->CheckSupportTowers(alied);
  };
  rh->playSound = [](const SoundRef& clip, float volume) {
    AudioManager* a = AudioManager::InstanceIfAny();
    if (a && !clip.empty()) a->PlaySound(engine::LoadAudioClip(clip), volume);
  };
  // Ultimates gets the table before it is stored in runtimeHooks, so no tower receives it ahead of
  // this call.
  Ultimates::InstallRuntimeHooks(*rh);
  runtimeHooks = rh;
}

// ------------------------------------------------------------- platforms

engine::Vector3 DragPlaceTower::GetWorldScale(const engine::Transform& t) {
  // Multiplies axis by axis up the parent chain and ignores rotation: a local scale of 2 below a
  // parent scaled 3 gives 6.
  engine::Vector3 s = t.localScale;
  for (const engine::Transform* p = t.parent(); p; p = p->parent()) s = engine::Vector3::Scale(s, p->localScale);
  return s;
}

void DragPlaceTower::FormatPlatform(engine::Transform& platformT) {
  // Our platforms carry no 3D colliders, so there are no disabled ones to
  // clear. The grid picture's tiling follows the scale set here.
  const engine::Vector3 world = GetWorldScale(platformT);
  // Rounds to whole cells with halves going to the even number under the default rounding mode:
  // 2.5 gives 2, 3.5 gives 4. A size of 0.3 rounds to 0 and is raised to 1, so a platform never
  // shrinks to nothing.
  const float nx = std::max(1.f, std::nearbyint(world.x / gridSize));
  const float ny = std::max(1.f, std::nearbyint(world.y / gridSize));
  platformT.localScale = {nx * gridSize, ny * gridSize, 1};
}

void DragPlaceTower::InitPlatform() {
  // buildInfo is static and would otherwise carry the last match's values into this one.
  buildInfo = BuildInfo{};
  PlatformTD* enemy = Platform(false);
  PlatformTD* player = Platform(true);
  // Both platforms get their final scale and have their towers verified before either one runs
  // Init in the second loop. A missing platform is skipped.
  for (PlatformTD* p : {enemy, player}) {
    if (!p) continue;
    FormatPlatform(p->transform());
    p->VerifyTowers();
  }
  for (PlatformTD* p : {player, enemy}) {
    if (!p) continue;
    p->Init();
    if (auto* r = p->GetComponent<engine::Renderable>()) {
      r->SetSortingLayer("TowerStatus");
      r->sortingOrder = 2;
    }
  }
}

// ------------------------------------------------------------ the player

int32_t DragPlaceTower::BuildPrice(const TowerLevel& level, float towerCostFactor) {
  // The cast drops the fraction: cost 25 at factor 0.5 is 12.5 and is charged as 12.
  return static_cast<int32_t>(static_cast<float>(level.cost) * towerCostFactor);
}

bool DragPlaceTower::CanBuildTower(const ScriptableTower& tower) const {
  MatchManager* mm = MM();
  // A kind without levels has no price and cannot be built; this also guards the front() below.
  if (!mm || tower.levels.empty()) return false;
  const TowerLevel& first = tower.levels.front();
  // Gold is compared with the product before truncation: cost 25 at factor 0.5 asks for 12.5, so
  // 13 gold, although BuildPrice gives 12.
  return static_cast<float>(mm->Gold()) >= mm->roomLevel.towerCostFactor * static_cast<float>(first.cost) &&
         mm->Food() >= first.food;
}

bool DragPlaceTower::canUpgradeTower(engine::GameObject* towerPrefab) const {
  MatchManager* mm = MM();
  TowerData* t = towerPrefab ? towerPrefab->GetComponent<TowerData>() : nullptr;
  // Null at the last level, and also for a null object or one without TowerData, so all of these
  // answer false. The test below looks at gold and not at food.
  const TowerLevel* next = t ? t->getNextLevel() : nullptr;
  return mm && next &&
         static_cast<float>(mm->Gold()) >= mm->roomLevel.towerCostFactor * static_cast<float>(next->cost);
}

engine::Prefab DragPlaceTower::TowerTemplate() {
  return engine::Prefab{"Tower", [](engine::GameObject& root) {
                          root.layer = ConstantsTD::layerTower;
                          engine::Scene* scene = root.scene();
                          // The spell and fire points hang below the look child, so they move with
                          // the picture and not just with the root.
                          engine::GameObject* look = scene->CreateObject("Animation", &root.transform());
                          look->AddComponent<engine::SpriteRenderer>();
                          for (const char* n : {"SpellPoint", "FirePoint1", "FirePoint2", "FirePoint3"})
                            scene->CreateObject(n, &look->transform());
                          root.AddComponent<engine::BoxCollider2D>();
                          root.AddComponent<TowerData>();
                          root.AddComponent<TowerRuntime>();
                          root.AddComponent<TowerAttack>();
                          root.AddComponent<TowerSellDelegate>();
                        }};
}

engine::GameObject* DragPlaceTower::CreateTower(int32_t prefabID, engine::Vector3 position, engine::Transform* parent) {
  // A template hook replaces the default for every kind; if it answers an empty prefab, no tower
  // is made.
  const engine::Prefab prefab = hooks.towerTemplate ? hooks.towerTemplate(prefabID) : TowerTemplate();
  if (!prefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(prefab, position);
  if (!go) return nullptr;
  if (parent) go->transform().SetParent(parent, true);
  go->transform().SetRotation(0);
  // Just connects the tower to the shared tables. Numbering, Init and listing stay with the
  // caller, which must run them after this, when the hooks are in place.
  if (auto* td = go->GetComponent<TowerData>()) td->match = towerHooks;
  if (auto* rt = go->GetComponent<TowerRuntime>()) {
    rt->hooks = runtimeHooks;
    // Copied once at creation, so a map that becomes known later does not reach this tower's
    // limit.
    if (runtimeHooks && runtimeHooks->mapDimension) rt->mapLimit = runtimeHooks->mapDimension();
  }
  return go;
}

void DragPlaceTower::CancelBuild() {
  engine::GameObject* t = newTower.get();
  // After a build newTower still points at the finished tower. Its tag is then "Tower", so this
  // test keeps a late cancel from destroying a paid tower.
  if (!t || !t->CompareTag("Temporary")) return;
  engine::Destroy(t);
  if (engine::GameObject* s = newTowerStatus.get()) engine::Destroy(s);
  // The cells belonged to the preview just destroyed, so their references are dropped with it.
  previewCells_.clear();
}

bool DragPlaceTower::BuildAlliedTower(const ScriptableTower& tower) {
  engine::GameObject* go = newTower.get();
  TowerData* td = go ? go->GetComponent<TowerData>() : nullptr;
  MatchManager* mm = MM();
  // 1. the match's build test (gold and food at this moment)
  if (!td || !mm || tower.levels.empty() || !mm->CanBuildTower(tower)) {
    CancelBuild();
    return false;
  }
  // 2. pay
  const TowerLevel& first = tower.levels.front();
  // With 100 gold, cost 25 and factor 0.5 the price is 12 and 88 remain. Payment comes after the
  // last point where the build can be refused, so nothing has to be refunded.
  mm->SetGold(mm->Gold() - BuildPrice(first, mm->roomLevel.towerCostFactor));
  mm->SetFood(mm->Food() - first.food);
  // 3.-4.
  go->tag = "Tower";
  // Read once, so the opponent and the platform get the same position.
  const engine::Vector3 pos = go->transform().position();
  // A hook set here takes the place of the network call; the two do not both run.
  if (hooks.sendTower)
    hooks.sendTower(pos.x, pos.y, td->prefabID);
  else
    CallHook(MatchNet().sendTower, pos.x, pos.y, td->prefabID);
  // 5.
  td->Init(towerAliedCont, true);
  // The tower's data is initialised first with its number and side, then the runtime, then the
  // attack. BuildEnemyTower keeps the same order.
  if (auto* rt = go->GetComponent<TowerRuntime>()) rt->Init();
  if (auto* at = go->GetComponent<TowerAttack>()) at->Init();
  // 6.
  AddIndividualList(*td);
  CallHook(MatchUi().hideRangeIndicator);
  // The preview's status cells stay on the built tower and lose their green.
  PaintStatus(newTowerStatus.get(), ConstantsTD::BlackAlpha);
  // 7.-8.
  AddToSide(*td, true);
  if (hooks.updateUltimateCounter) hooks.updateUltimateCounter();
  // Moves on only after a completed build, so a refused one leaves no gap in the numbers the
  // opponent counts along with.
  ++towerAliedCont;
  // 9.-11.
  CheckSupportTowers(true);
  if (PlatformTD* p = Platform(true)) p->BuildTower(pos, *td);
  PostCreateTower(*go, *td);
  PlayPlaceTower();
  return true;
}

// ---------------------------------------------------------- the opponent

TowerData* DragPlaceTower::BuildEnemyTower(int32_t towerId, engine::Vector3 position) {
  // A refusal up to and including CopyData leaves towerEnemyCont as it was and charges nothing.
  const ScriptableTower* def = nullptr;
  if (hooks.getTower)
    def = hooks.getTower(towerId);
  else if (ResourcesManager* r = ResourcesManager::InstanceIfAny())
    def = r->GetTower(towerId);
  // An empty level list is refused here because the bot's payment reads the first level further
  // down.
  if (!def || def->levels.empty()) {
    engine::LogWarning("Ignored an opponent tower of unknown kind " + std::to_string(towerId));
    return nullptr;
  }
  // 1.-2.
  engine::GameObject* go = CreateTower(towerId, position, EnemyTowerParent);
  TowerData* td = go ? go->GetComponent<TowerData>() : nullptr;
  // If the definition cannot be copied, the object already in the scene is destroyed again.
  if (!td || !td->CopyData(def)) {
    if (go) engine::Destroy(go);
    engine::LogWarning("Could not make the opponent tower of kind " + std::to_string(towerId));
    return nullptr;
  }
  go->tag = "EnemyTower";
  // The player's tower got its size as a preview; this one had no preview, so it is sized here,
  // before the platform marks its footprint.
  td->SetSize();
  // 3.
  td->Init(towerEnemyCont, false);
  if (auto* rt = go->GetComponent<TowerRuntime>()) rt->Init();
  if (auto* at = go->GetComponent<TowerAttack>()) at->Init();
  AddToSide(*td, false);
  // Must rise once per opponent tower built: an upgrade for number 3 means the third tower this
  // counter numbered.
  ++towerEnemyCont;
  // 4.
  if (PlatformTD* p = Platform(false)) p->BuildTower(position, *td);
  // 5.
  if (engine::GameObject* status = engine::CreateObject("TowerStatus", &go->transform())) {
    status->transform().localPosition = {0, 0, 0};
    if (hooks.fillStatusCells)
      hooks.fillStatusCells(*status, *td, ConstantsTD::BlackAlpha);
    else
      CreateTowerStatusChild(*td, *status);
    // CreateTowerStatusChild takes no colour, so the cells are painted afterwards; cells from the
    // hook simply get the same colour again.
    PaintStatus(status, ConstantsTD::BlackAlpha);
  }
  // 6. the bot pays on this client; online the opponent paid on its own
  if (RoomIs(GameNetwork::Fake)) {
    const TowerLevel& first = def->levels.front();
    // Charged as negative amounts: cost 100 at factor 0.5 passes -50 gold, and the first level's
    // food goes the same way. The price is truncated as for the player.
    if (towerHooks && towerHooks->addBotResources)
      towerHooks->addBotResources(-static_cast<int64_t>(BuildPrice(first, CostFactor())), -first.food);
  }
  // 7.
  PostCreateTower(*go, *td);
  PlayPlaceTower();
  return td;
}

bool DragPlaceTower::ReceiveTower(engine::Vector2 position, int32_t prefabID) {
  // Must come before the range test: comparisons with NaN are false, so such a position would pass
  // it.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    engine::LogWarning("Ignored an opponent tower at a position that is not a number");
    return false;
  }
  // The corner must lie on the opponent's map: x rightward from 0, y
  // downward from 0, within the map's dimension (when it is known).
  Vec2f dim{};
  if (runtimeHooks && runtimeHooks->mapDimension) dim = runtimeHooks->mapDimension();
  // This object's own hook wins over the shared table when both are set.
  if (hooks.mapDimension) dim = hooks.mapDimension();
  const bool known = dim.x > 0 && dim.y > 0;
  // The near edges count as on the map and the far ones do not. On a 20 by 12 map (19.5, -11.5) is
  // accepted, while x = 20 or y = -12 is refused. With an unknown size just the signs are tested.
  if (position.x < 0 || position.y > 0 || (known && (position.x >= dim.x || position.y <= -dim.y))) {
    engine::LogWarning("Ignored an opponent tower off the map at (" + std::to_string(position.x) + ", " +
                       std::to_string(position.y) + ")");
    return false;
  }
  MatchManager* mm = MM();
  // Shifts the sender's coordinates to where the opponent's map lies in this scene: with (100,
  // 100), the value used without a match, (3, -4) becomes (103, 96).
  const engine::Vector2 desl = mm ? mm->desl_enemy : engine::Vector2{100, 100};
  return BuildEnemyTower(prefabID, {position.x + desl.x, position.y + desl.y, 0.f}) != nullptr;
}

// The common gate for messages that name a tower. A number without a tower and a tower that is not
// Active are treated alike: one log line, with what naming the action, and nullptr.
TowerData* DragPlaceTower::MessageTower(int32_t instanceID, const char* what) const {
  MatchManager* mm = MM();
  TowerData* t = mm ? mm->GetEnemyTower(instanceID) : nullptr;
  if (!t || t->towerState != TowerState::Active)
    engine::LogWarning(std::string("Ignored the opponent's ") + what + " of tower number " +
                       std::to_string(instanceID) + ": no such tower");
  return t && t->towerState == TowerState::Active ? t : nullptr;
}

bool DragPlaceTower::ReceiveUpgrade(int32_t instanceID) {
  TowerData* t = MessageTower(instanceID, "upgrade");
  if (!t) return false;
  // Index 3 may still go to 4, but 4 is refused even if the kind has a further level, because that
  // one is reached through the ultimate upgrade.
  if (t->currentLevelIndex() > kLastNormalUpgradeFrom || !t->getNextLevel()) {
    engine::LogWarning("Ignored the opponent's upgrade of tower number " + std::to_string(instanceID) +
                       ": no upgrade from level " + std::to_string(t->currentLevelIndex()));
    return false;
  }
  return t->UpgradeTower(false);
}

bool DragPlaceTower::ReceiveUpgradeUltimate(int32_t instanceID) {
  TowerData* t = MessageTower(instanceID, "ultimate upgrade");
  if (!t) return false;
  // The ultimate upgrade branches off at exactly index 3, and the kind must have an entry at index
  // 5, so five levels are too few and six are enough.
  if (t->currentLevelIndex() != kLastNormalUpgradeFrom || static_cast<int32_t>(t->levels.size()) <= kUltimateLevel) {
    engine::LogWarning("Ignored the opponent's ultimate upgrade of tower number " + std::to_string(instanceID) +
                       ": not possible from level " + std::to_string(t->currentLevelIndex()));
    return false;
  }
  return t->UpgradeUltimate(false);
}

bool DragPlaceTower::ReceiveSell(int32_t instanceID) {
  TowerData* t = MessageTower(instanceID, "sale");
  if (!t) return false;
  return t->SellTower(false);
}

bool DragPlaceTower::UseUltimate(int32_t instanceID) {
  TowerData* t = MessageTower(instanceID, "ultimate");
  if (!t) return false;
  auto* rt = t->GetComponent<TowerRuntime>();
  // Being at the ultimate level is not enough: the tower also needs a runtime and a record in
  // Ultimates, or the message is ignored.
  if (!rt || t->currentLevelIndex() != kUltimateLevel || !Ultimates::UltimateRecord(*rt)) {
    engine::LogWarning("Ignored the opponent's ultimate of tower number " + std::to_string(instanceID) +
                       ": the tower has no ultimate");
    return false;
  }
  return Ultimates::ActiveUltimate(*rt);
}

// ------------------------------------------------------------ the rest

void DragPlaceTower::AddIndividualList(TowerData& tower) {
  if (hooks.addIndividualList) hooks.addIndividualList(tower);
}

void DragPlaceTower::RemoveIndividualList(TowerData& tower) {
  if (hooks.removeIndividualList) hooks.removeIndividualList(tower);
}

void DragPlaceTower::CheckSupportTowers(bool alied) {
  MatchManager* mm = MM();
  if (!mm) return;
  // Hands over the side's whole list, so a new tower must be on it first; BuildAlliedTower calls
  // this after AddToSide.
  TowerAura::CheckSupportTowers(alied ? mm->aliedTowers : mm->enemyTowers);
}

void DragPlaceTower::PostCreateTower(engine::GameObject& tower, TowerData& towerData) {
  (void)tower;
  // Other visuals keep their sorting order.
  if (towerData.towerVisual == Visual::CharacterEditor && hooks.setCharacterLayer) hooks.setCharacterLayer(towerData, 0);
}

void DragPlaceTower::PlayClip(const SoundRef& clip) {
  AudioManager* a = AudioManager::InstanceIfAny();
  // An empty clip reference is skipped before loading, so a sound left unset is simply silent.
  if (a && !clip.empty()) a->PlaySound(engine::LoadAudioClip(clip), 1.f);
}

void DragPlaceTower::PlayPlaceTower() {
  if (ResourcesManager* r = ResourcesManager::InstanceIfAny()) PlayClip(r->assets.placeTower);
}
void DragPlaceTower::PlaySellTower() {
  if (ResourcesManager* r = ResourcesManager::InstanceIfAny()) PlayClip(r->assets.sellTower);
}
void DragPlaceTower::PlayUpgradeTower() {
  if (ResourcesManager* r = ResourcesManager::InstanceIfAny()) PlayClip(r->assets.upgradeTower);
}

PlatformTD* DragPlaceTower::Platform(bool alied) const {
  // The hook's answer is final: if it returns null, SpawCreep is not asked. Callers must expect
  // null in either case.
  if (hooks.platform) return hooks.platform(alied);
  SpawCreep* s = SpawCreep::InstanceIfAny();
  if (!s) return nullptr;
  return alied ? s->platformPlayer : s->platformEnemy;
}

}  // namespace td
