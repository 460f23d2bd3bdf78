/*
 * Runs one match from scene start to result. Awake claims the single instance and wires the shared
 * battle hooks; Start builds pools, values, boards and battle in a fixed order and leaves the
 * beginning of play to LoadCheck. During play the economy changes through setters that store a
 * value and raise EconomyChanged, and some of them also refresh the panel or inform the network
 * and the bot. Routines pay income and slow time for a sync. The win and lose methods set the
 * winner first and then call EndGame, which does nothing once gameOver is set.
 */
#include "match/MatchManager.h"
#include "match/MatchBattleSetup.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "battle/TowerData.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/HookCalls.h"
#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "match/CameraManager.h"
#include "match/DragPlaceTower.h"
#include "match/InputManager.h"
#include "match/MenuGenerator.h"
#include "match/MatchBotHooks.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"
#include "match/MenuItems.h"
#include "match/SelectManager.h"
#include "match/TowerBuildSlotManager.h"
#include "battle/SpawCreep.h"

namespace td {
namespace {

void PlayClip(const SoundRef& path, float volume) {
  AudioManager* audio = AudioManager::InstanceIfAny();
  if (!audio || path.empty()) return;
  audio->PlaySound(engine::LoadAudioClip(path), volume);
}

// Points into the resources manager, so callers use it at once and do not keep it.
const SharedAssets* Assets() {
  ResourcesManager* r = ResourcesManager::InstanceIfAny();
  return r ? &r->assets : nullptr;
}

// A null room matches no network, so tests for a bot room and for a multiplayer room both fail.
bool NetworkIs(const std::shared_ptr<ScriptableRoom>& room, GameNetwork n) { return room && room->gameNetwork == n; }

}  // namespace

// Warns only while the application says a match is being played. Code for which a missing match is
// normal can call InstanceIfAny and stay quiet.
MatchManager* MatchManager::Instance() {
  if (MatchManager* m = InstanceIfAny()) return m;
  AppManager* app = AppManager::InstanceIfAny();
  if (app && app->playing) engine::LogWarning("Singleton<MatchManager> instance has been not found.");
  return nullptr;
}

void MatchManager::Awake() {
  // A second manager removes itself before it touches the shared hook tables, so the first one's
  // wiring stays as it was.
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  desl_enemy = {100, 100};
  maxTimeDisconnect = 40;
  sync = true;
  WireBattleHooks();
}

void MatchManager::OnDestroy() {
  // The callbacks put in by InstallHooks capture this object. They must go before it does, or the
  // application manager could call into a destroyed match.
  if (AppManager* app = AppManager::InstanceIfAny()) app->match.Clear();
  Release(this);
}

// The order carries data: InitValues sets the room and level that the later steps read, SetMap
// makes the boards that SetUpBattle lays roads on, and InstallHooks opens the match to outside
// calls once all that stands. LoadCheck comes last because it may start play.
void MatchManager::Start() {
  if (Loading* l = Loading::Instance()) l->SetInitUnloadScene(1, true);
  CreatePools();
  InitValues();
  InitLabels();
  SetMap();
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) panel->InitGenerator();
  SetUpBattle();
  InstallHooks();
  CallHook(MatchUi().init);
  StartRoutine(LoadCheck(), "LoadCheck");
}

void MatchManager::InitValues() {
  // The zero point of TotalTime. StartGame does not move it, so match time already runs during the
  // set-up.
  startFixedTime = engine::Time::fixedTime();
  if (AppManager* app = AppManager::Instance()) {
    app->playing = true;
    app->SetGameState(GameState::WaitingLoad);
  }
  running = true;
  RoomManager* rm = RoomManager::Instance();
  if (rm && rm->room && rm->LevelValid()) {
    room = rm->room;
    // The match works on a copy of the level, not on the room's own object.
    roomLevel = rm->Level().ShallowCopy();
  } else {
    engine::LogError("The match started without a chosen room");
    room = std::make_shared<ScriptableRoom>();
    room->gameNetwork = GameNetwork::Singleplayer;
    room->gameMode = GameMode::Training;
  }
  enemiesInMap.clear();
  aliedInMap.clear();
  aliedTowers.clear();
  enemyTowers.clear();
  maxInventorySlots = 40;
  itemsCounter = 0;
  goldBarrack2 = 1500;
  goldBarrack3 = 40000;
  if (engine::GameObject* bar = ReadHook<engine::GameObject*>(MatchUi().healthBar, nullptr)) {
    // Keeps the bar's full size before anything shrinks it; SizeHealthBar works from these two
    // figures and not from the current scale.
    originalWidthBar = bar->transform().localScale.x;
    originalHeightBar = bar->transform().localScale.y;
  }
  SetIncome(roomLevel.startIncome);
  SetGold(roomLevel.startGold);
  SetFood(roomLevel.startFood);
  SetWood(roomLevel.startWood);
  CallHook(MatchBot().startEconomy, roomLevel);
  maxLifes = roomLevel.maxLifes;
  // Set ahead of SetLife, because SetLife sends this count to the network together with the
  // player's own lives.
  enemyLifeSeen_ = maxLifes;
  SetLife(maxLifes);
  SetEnemyLife(maxLifes);
  WaveData* waves = rm ? rm->GetWaveData() : nullptr;
  maxWaves = waves ? static_cast<int32_t>(waves->waves.size()) : 0;
  SetWaveNumber(0);
  SetStageName(room->roomDefaultName);
}

void MatchManager::InitLabels() {
  // A level without income also closes the sending of creeps.
  if (!roomLevel.incomeEnabled)
    if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) panel->SetSendCreepOff();
  CallHook(MatchUi().initLabels, *this);
}

void MatchManager::SetMap() {
  RoomManager* rm = RoomManager::Instance();
  MapData* map = rm ? rm->GetMapData() : nullptr;
  if (!map || !mapPrefab) {
    engine::LogError("The match has no map to lay out");
    return;
  }
  // The final argument tells the two boards apart: false builds the enemy's, true the player's.
  // Either parent may be missing, and the board then has none.
  enemyMap = mapPrefab(*map, enemyMapParent ? &enemyMapParent->transform() : nullptr, false);
  playerMap = mapPrefab(*map, playerMapParent ? &playerMapParent->transform() : nullptr, true);
  generalSize = GeneralSizeOf(room->tdType, generalSize);
}

void MatchManager::InstallHooks() {
  AppManager* app = AppManager::Instance();
  if (!app) return;
  MatchHooks& h = app->match;
  h.StartGame = [this] { StartGame(); };
  h.PlayerWinMultiplayer = [this] { PlayerWinMultiplayer(); };
  h.PlayerLoseMultiplayer = [this] { PlayerLoseMultiplayer(); };
  h.PlayerWinSingleplayer = [this] { PlayerWinSingleplayer(); };
  h.PlayerLoseSingleplayer = [this] { PlayerLoseSingleplayer(); };
  h.StartSyncRoutine = [this] { StartSyncRoutine(); };
  h.SetEnemyLife = [this](int32_t v) { SetEnemyLife(v); };
  h.TotalTime = [this] { return TotalTime(); };
  h.gameOver = [this] { return gameOver; };
  h.life = [this] { return life_; };
  h.enemyLife = [this] { return enemyLife_; };
  h.wave = [this] { return wave_; };
  // Creep batches from the opponent (onto the player's road) and the local
  // copy of the player's own sends (onto the opponent's road).
  h.ReceiveCreepEnemy = [](float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
    if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->ReceiveCreepEnemy(timeSpaw, quantity, creepID, level);
  };
  h.ReceiveCreepAlied = [](float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
    if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->ReceiveCreepAlied(timeSpaw, quantity, creepID, level);
  };
  // Counts the towers listed in the kind's build slot; without a panel or such a slot the answer
  // is 0.
  h.BuiltTowerCount = [](int32_t towerId) {
    MenuGenerator* menu = MenuGenerator::InstanceIfAny();
    TowerBuildSlotManager* slot = menu ? menu->GetTowerBuildSlot(towerId) : nullptr;
    return slot ? static_cast<int32_t>(slot->towerList.size()) : 0;
  };
}

// Decides how play begins. A multiplayer match reports that it has loaded and waits for StartGame
// to be called through the hooks, a tutorial is only prepared, and the rest start at once.
engine::Routine MatchManager::LoadCheck() {
  // 0.2 s of match time (the scene's scaled clock).
  co_await engine::WaitForSeconds(0.2f);
  if (NetworkIs(room, GameNetwork::Multiplayer)) {
    CallHook(MatchNet().confirmPlayerLoad, 1);
    // Stops scaled time, and with it waits such as WaitForSeconds, until StartGame sets the scale
    // back to 1.
    engine::Time::SetTimeScale(0);
  } else if (room->gameMode != GameMode::Tutorial) {
    StartGame();
  } else {
    // The tutorial's own object, fitted to the screen like the interface.
    engine::GameObject* tutorial = ReadHook<engine::GameObject*>(MatchUi().createTutorial, nullptr);
    CameraManager* cam = CameraManager::InstanceIfAny();
    if (tutorial && cam) cam->CheckAspectTutorial(tutorial);
    InitTutorial();
  }
}

// ------------------------------------------------------------------- play

void MatchManager::StartGame() {
  // Every trigger (the set-up, the server's both-loaded message, the
  // opponent-load time-out) may call this; play starts once per match.
  if (startGameCalled_) return;
  startGameCalled_ = true;
  if (const SharedAssets* a = Assets()) PlayClip(a->startHorn, 0.5f);
  if (Loading* l = Loading::Instance()) l->UnloadScene(2, true);
  if (AppManager* app = AppManager::Instance()) app->SetGameState(GameState::Playing);
  gameOver = false;
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->running = true;
  engine::Time::SetTimeScale(1);
  SetCreepLevel(1);
  CallHook(MatchBot().setCreepLevel, 1);
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) {
    panel->UpdateTowerButtons();
    panel->UpdateCreepButtons();
    panel->UpdateBarrackButtons();
  }
  sync = true;
  // The handle is kept so that EndGame can stop the payments.
  if (roomLevel.incomeEnabled) incomeRoutine_ = StartRoutine(IncomeRoutine(), "IncomeRoutine");
  CallHook(MatchUi().startTime);
  playerInvetory.clear();
  if (NetworkIs(room, GameNetwork::Fake))
    CallHook(MatchBot().startRoutine);
}

// Makes the scene ready without beginning play: the spawner and the income stay off and the state
// remains WaitingLoad. It leaves startGameCalled_ alone, so that StartTutorial can still run.
void MatchManager::InitTutorial() {
  MenuGenerator* panel = MenuGenerator::InstanceIfAny();
  if (panel && panel->generatorBt) panel->generatorBt->interactable = false;
  holdTowerTutorial = true;
  if (Loading* l = Loading::Instance()) l->UnloadScene(2, true);
  gameOver = false;
  SetCreepLevel(1);
  engine::Time::SetTimeScale(1);
  if (panel) {
    panel->UpdateCreepButtons();
    panel->UpdateTowerButtons();
    panel->UpdateBarrackButtons();
  }
  if (AppManager* app = AppManager::Instance()) app->SetGameState(GameState::WaitingLoad);
}

void MatchManager::StartTutorial() {
  // Shares its flag with StartGame, so whichever of the two comes first shuts the other out and
  // the income routine is started once.
  if (startGameCalled_) return;
  startGameCalled_ = true;
  if (AppManager* app = AppManager::Instance()) app->SetGameState(GameState::Playing);
  if (const SharedAssets* a = Assets()) PlayClip(a->startHorn, 0.4f);
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->running = true;
  sync = true;
  if (roomLevel.incomeEnabled) incomeRoutine_ = StartRoutine(IncomeRoutine(), "IncomeRoutine");
  CallHook(MatchUi().startTime);
  if (NetworkIs(room, GameNetwork::Fake))
    CallHook(MatchBot().startRoutine);
  StartRoutine(TutorialTowersRoutine(), "TutorialTowers");
  // Replaces the enemy's starting lives from InitValues; maxLifes stays as the level gave it.
  SetEnemyLife(500);
}

// The tutorial match's opening: four towers built for the player at fixed
// places of the tutorial map, each raised to its top level, paid for by a
// grant of gold to both sides.
engine::Routine MatchManager::TutorialTowersRoutine() {
  struct Opening {
    int32_t kind;
    engine::Vector3 position;
  };
  static constexpr Opening kTowers[] = {{1, {4, -2, 0}}, {2, {7, -4, 0}}, {3, {5, -8, 0}}, {4, {2, -4, 0}}};
  // With this wait and the one after each tower, the builds fall at about 0.5, 1.0, 1.5 and 2.0
  // seconds, and the tower information is hidden at about 2.5.
  co_await engine::WaitForSeconds(0.5f);
  for (size_t i = 0; i < std::size(kTowers); ++i) {
    // The loop index doubles as the tower's expected place in aliedTowers, which holds only if the
    // list was empty and each build adds one tower at its end.
    BuildTutorialTower(kTowers[i].kind, kTowers[i].position, true, i);
    co_await engine::WaitForSeconds(0.5f);
  }
  CallHook(MatchUi().hideTowerInfo);
}

void MatchManager::BuildTutorialTower(int32_t kind, engine::Vector3 position, bool upgrade, size_t listPosition) {
  CallHook(MatchBot().addResources, 10000, 0);
  // The grant comes before the build so that the gold is there to pay with. It is made on every
  // call, so four towers bring 40,000 in all, and it stays even if the tower kind is not found.
  SetGold(Gold() + 10000);
  AddIncomeDirect(2000);
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const ScriptableTower* tower = res ? res->GetTower(kind) : nullptr;
  DragPlaceTower* place = DragPlaceTower::InstanceIfAny();
  if (!tower || !place) return;
  place->InstantiateTower(*tower, position);
  place->BuildAlliedTower(*tower);
  // If the build added nothing at the expected place, the upgrades are skipped instead of reading
  // past the list's end.
  if (!upgrade || listPosition >= aliedTowers.size() || !aliedTowers[listPosition]) return;
  for (int i = 0; i < 5; ++i) aliedTowers[listPosition]->UpgradeTower(true);
}

// The common end of every result. Callers must set `winner` beforehand, since it goes to the
// finish canvas as it stands; the log counts an unset one as lost. Once gameOver is set, SetLife
// sends no more life messages and cannot trigger another defeat.
void MatchManager::EndGame() {
  if (gameOver) return;
  StopRoutine(incomeRoutine_);
  StopRoutine(syncRoutine_);
  if (CameraManager* cam = CameraManager::InstanceIfAny()) cam->HideEnemyMiniCamera();
  gameOver = true;
  running = false;
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) spawner->running = false;
  DisableAllTowers();
  if (SelectManager* select = SelectManager::InstanceIfAny()) select->Deselect();
  if (InputManager* input = InputManager::InstanceIfAny()) input->CancelPlaceTower();
  if (AppManager* app = AppManager::Instance()) app->SetGameState(GameState::Finish);
  engine::LogInfo(std::string("Match over: ") + (winner.value_or(false) ? "won" : "lost"));
  if (room) CallHook(MatchUi().showFinishCanvas, room->gameMode, winner);
}

void MatchManager::PlayerWinMultiplayer() {
  // Tested before the sound as well as in EndGame, so a repeated result neither plays the clip
  // again nor changes the winner.
  if (gameOver) return;
  if (const SharedAssets* a = Assets()) PlayClip(a->winSfx, 1);
  winner = true;
  EndGame();
}

void MatchManager::PlayerLoseMultiplayer() {
  if (gameOver) return;
  if (const SharedAssets* a = Assets()) PlayClip(a->lostSfx, 1);
  winner = false;
  EndGame();
}

void MatchManager::PlayerWinSingleplayer() {
  // The spawner's win hook does not look at the network kind, so a multiplayer match is turned
  // away here.
  if (NetworkIs(room, GameNetwork::Multiplayer)) return;
  // The record is taken before EndGame, from the lives left at the moment of winning.
  if (room && room->gameMode == GameMode::Challenge) PlayerWinChallenge();
  if (const SharedAssets* a = Assets()) PlayClip(a->winSfx, 1);
  winner = true;
  EndGame();
}

void MatchManager::PlayerLoseSingleplayer() {
  if (const SharedAssets* a = Assets()) PlayClip(a->lostSfx, 1);
  winner = false;
  EndGame();
}

void MatchManager::PlayerWinChallenge() {
  PrefsManager* prefs = PrefsManager::Instance();
  RoomManager* rm = RoomManager::Instance();
  if (!prefs || !rm || !room) return;
  const std::string id = std::to_string(room->prefabID);
  std::vector<int32_t> record = prefs->Get6Array("Ch", id);
  // Pads a short record with zeros and cuts a long one, so an index that passes the test below is
  // in range.
  record.resize(6, 0);
  int32_t index = rm->roomLevel;
  if (index < 0 || index >= 6) {
    engine::LogWarning("Challenge level " + std::to_string(index) + " has no record slot");
    return;
  }
  // The fraction is dropped: 5 lives of 8 make 62.5 and count as 62. Only a higher figure than the
  // stored one is saved, so a tie writes nothing.
  auto percent = static_cast<int32_t>(GetLifeRate() * 100.f);
  if (percent > record[static_cast<size_t>(index)]) {
    record[static_cast<size_t>(index)] = percent;
    prefs->Set6Array("Ch", id, record);
  }
}

// Towers are switched off by state and stay in their lists, so GetEnemyTower and Dump still find
// them afterwards. Null entries are passed over.
void MatchManager::DisableAllTowers() {
  for (auto* list : {&aliedTowers, &enemyTowers})
    for (TowerData* t : *list)
      if (t) t->towerState = TowerState::Inactive;
}

void MatchManager::EnableAllTowers() {
  for (auto* list : {&aliedTowers, &enemyTowers})
    for (TowerData* t : *list)
      if (t) t->towerState = TowerState::Active;
}

void MatchManager::AddUltimateCount(int32_t towerID) { UltimateCounters::AddUltimateCount(*this, towerID); }
void MatchManager::AddUltimateCountLate(int32_t towerID) { UltimateCounters::AddUltimateCountLate(*this, towerID); }
void MatchManager::RemoveUltimateCount(int32_t towerID, bool forced) {
  UltimateCounters::RemoveUltimateCount(*this, towerID, forced);
}
void MatchManager::UpdateUltimateCounter() { UltimateCounters::UpdateUltimateCounter(*this); }

// Compares the number of the single tower, not its kind; an unknown number gives null.
TowerData* MatchManager::GetEnemyTower(int32_t instanceId) const {
  for (TowerData* t : enemyTowers)
    if (t && t->instanceId == instanceId) return t;
  return nullptr;
}

// ---------------------------------------------------------------- economy

void MatchManager::SetIncome(int64_t v) {
  // Income is never stored below zero. Gold, in SetGold, has no such limit.
  income_ = v < 0 ? 0 : v;
  EconomyChanged.Raise(*this, Economy::Income);
}

void MatchManager::SetGold(int64_t v) {
  gold_ = v;
  EconomyChanged.Raise(*this, Economy::Gold);
  // What can be bought depends on gold, so the panel's buttons and the item information are
  // refreshed at every change, after the new value is stored.
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) {
    panel->UpdateCreepButtons();
    panel->UpdateTowerButtons();
    panel->UpdateBarrackButtons();
  }
  if (MenuItems* items = MenuItems::InstanceIfAny()) items->UpdateItemInfo();
}

void MatchManager::SetFood(int32_t v) {
  food_ = v;
  EconomyChanged.Raise(*this, Economy::Food);
}

void MatchManager::SetWood(int32_t v) {
  wood_ = v;
  // Of the panel, only the creep buttons are refreshed for wood.
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) panel->UpdateCreepButtons();
  EconomyChanged.Raise(*this, Economy::Wood);
}

void MatchManager::SetLife(int32_t v) {
  // Keeps the count from 0 to 1000: 1500 becomes 1000 and -3 becomes 0.
  life_ = v > 999 ? 1000 : (v < 0 ? 0 : v);
  // Sent before the defeat test below, so the last count still goes out while gameOver is false.
  if (!gameOver)
    CallHook(MatchNet().sendLifeLost, life_, enemyLifeSeen_);
  EconomyChanged.Raise(*this, Economy::Life);
  // Only a single-player match ends here. In a bot or multiplayer room the count can rest at zero
  // until the result comes by another way.
  if (life_ <= 0 && NetworkIs(room, GameNetwork::Singleplayer) && !gameOver && running) {
    life_ = 0;
    PlayerLoseSingleplayer();
  }
}

void MatchManager::SizeHealthBar(engine::GameObject* bar, int32_t lives) const {
  if (!bar || maxLifes <= 0) return;
  auto& s = bar->transform().localScale;
  // Scales from the stored full width: with a width of 2 and 20 lives at most, 15 lives give 1.5,
  // and 30 are capped at 2. The test above keeps maxLifes from being a zero divisor.
  s = {originalWidthBar * static_cast<float>(std::min(lives, maxLifes)) / static_cast<float>(maxLifes),
       originalHeightBar, s.z};
}

void MatchManager::SeeEnemyLivesLost(int32_t lost) {
  if (lost <= 0) return;
  // This count of the losses seen on this side is kept apart from enemyLife_. It may fall below
  // zero, with a floor that keeps repeated losses from overflowing.
  enemyLifeSeen_ = std::max(enemyLifeSeen_ - lost, -1'000'000);
  if (!gameOver && NetworkIs(room, GameNetwork::Multiplayer)) CallHook(MatchNet().sendLifeLost, life_, enemyLifeSeen_);
}

void MatchManager::SetEnemyLife(int32_t v) {
  int32_t loss = 0;
  if (v < 0) {
    enemyLife_ = 0;
  } else {
    // Old minus new: going from 20 to 17 gives a loss of 3, which the bot is told in a bot room.
    loss = enemyLife_ - v;
    enemyLife_ = v;
  }
  EconomyChanged.Raise(*this, Economy::EnemyLife);
  RoomManager* rm = RoomManager::InstanceIfAny();
  if (rm && rm->room && rm->room->gameNetwork == GameNetwork::Fake) {
    CallHook(MatchBot().lifeLost, loss);
    CallHook(MatchNet().sendLifeLostFake, v, false);
  }
}

void MatchManager::SetWaveNumber(int32_t v) {
  wave_ = v;
  EconomyChanged.Raise(*this, Economy::Wave);
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) panel->CheckStockUnlock();
}

void MatchManager::SetStageName(const std::string& s) {
  stageName = s;
  EconomyChanged.Raise(*this, Economy::StageName);
}

void MatchManager::SetCreepLevel(int32_t v) {
  creepLevel_ = v;
  if (MenuGenerator* panel = MenuGenerator::InstanceIfAny()) panel->UpgradeBarracks();
}

float MatchManager::GetLifeRate() const {
  // Without a maximum the rate is 0, which avoids a division by zero.
  return maxLifes == 0 ? 0.f : static_cast<float>(life_) / static_cast<float>(maxLifes);
}

bool MatchManager::CanBuildTower(const ScriptableTower& tower) const {
  if (tower.levels.empty()) return false;
  const TowerLevel& first = tower.levels.front();
  // The scaled price loses its fraction: 45 at a factor of 1.5 is 67.5 and costs 67. Having
  // exactly the price and the food is enough.
  auto price = static_cast<int64_t>(static_cast<float>(first.cost) * roomLevel.towerCostFactor);
  return gold_ >= price && food_ >= first.food;
}

float MatchManager::TotalTime() const { return engine::Time::time() - startFixedTime; }
float MatchManager::FixedDeltaGameTime() const { return engine::Time::fixedDeltaTime(); }

// --------------------------------------------------------------- routines

engine::Routine MatchManager::IncomeRoutine() {
  co_await engine::WaitForSeconds(roomLevel.incomeTime);
  while (true) {
    SetGold(gold_ + income_);
    if (NetworkIs(room, GameNetwork::Fake))
      CallHook(MatchBot().addIncome);
    if (NetworkIs(room, GameNetwork::Multiplayer)) {
      const std::optional<float> lastLatency = ReadHook(MatchNet().lastTimeLatency, std::optional<float>());
      // The silence of the other side is checked only on an income tick, so a gap of over 10
      // seconds is noticed at the next payment. An empty value means there is no time to compare,
      // and the match goes on.
      if (lastLatency && TotalTime() - *lastLatency > 10.f) {
        CallHook(MatchNet().sendDisconnect);
        PlayerLoseMultiplayer();
      }
    }
    // Later ticks fall on whole seconds of match time, incomeTime apart.
    float e = TotalTime();
    // Aims at a whole second rather than waiting a full period, so small delays do not add up:
    // with a period of 10 and a tick at 20.3, the target is 30 and the wait 9.7.
    int n = static_cast<int>(std::floor((e / 10.f + roomLevel.incomeTime / 10.f) * 10.f));
    co_await engine::WaitForSeconds(static_cast<float>(n) - e);
  }
}

void MatchManager::StartSyncRoutine() {
  AppManager* app = AppManager::Instance();
  // Outside play nothing is slowed. The handle lets EndGame stop a sync that is still waiting.
  if (sync && app && app->gameState() == GameState::Playing) syncRoutine_ = StartRoutine(SyncRoutine(), "SyncRoutine");
}

engine::Routine MatchManager::SyncRoutine() {
  AppManager* app = AppManager::Instance();
  if (app && app->gameState() == GameState::Playing) engine::Time::SetTimeScale(0.2f);
  // Waits in real time, since a scaled wait would last five times as long at a scale of 0.2.
  co_await engine::WaitForSecondsRealtime(ReadHook(MatchNet().timeSync, 0.f));
  // Looked up again because the match may have ended during the wait; if it is no longer being
  // played, the time scale is left alone.
  app = AppManager::Instance();
  if (app && app->gameState() == GameState::Playing) engine::Time::SetTimeScale(1);
}

nlohmann::json MatchManager::Dump() const {
  nlohmann::json j;
  j["totalTime"] = TotalTime();
  j["timeScale"] = engine::Time::timeScale();
  j["gold"] = gold_;
  j["income"] = income_;
  j["food"] = food_;
  j["wood"] = wood_;
  j["life"] = life_;
  j["enemyLife"] = enemyLife_;
  j["maxLifes"] = maxLifes;
  j["wave"] = wave_;
  j["maxWaves"] = maxWaves;
  j["gameOver"] = gameOver;
  j["running"] = running;
  // Null until a result is set, which keeps an undecided match apart from a lost one.
  j["winner"] = winner ? nlohmann::json(*winner) : nlohmann::json(nullptr);
  j["room"] = room ? room->prefabID : -1;
  j["generalSize"] = generalSize;
  auto towers = [](const std::vector<TowerData*>& list) {
    nlohmann::json arr = nlohmann::json::array();
    for (const TowerData* t : list) {
      // Null entries are left out, so a position in this array need not equal the one in the
      // match's list; "number" identifies the tower.
      if (!t) continue;
      engine::Vector3 p = t->transform().position();
      arr.push_back({{"kind", t->prefabID}, {"level", t->currentLevelIndex()}, {"number", t->instanceId},
                     {"cell", {p.x, p.y}}});
    }
    return arr;
  };
  j["aliedTowers"] = towers(aliedTowers);
  j["enemyTowers"] = towers(enemyTowers);
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) j["creeps"] = spawner->Dump();
  return j;
}

}  // namespace td
