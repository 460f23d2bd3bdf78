#include "bot/FakePlayer.h"

#include <algorithm>

#include "core/AppManager.h"
#include "core/PrefsManager.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "core/RoomManager.h"
#include "core/Utils.h"
#include "menus/AnalyticsManager.h"
#include "online/SparkManager.h"

namespace td {

namespace {

MatchHooks* Match() {
  AppManager* app = AppManager::Instance();
  return app ? &app->match : nullptr;
}

// Uniform integer in [lo, hi].
int32_t Between(int32_t lo, int32_t hi) { return RandomEvents::Range(lo, hi + 1); }

constexpr std::array<const char*, FakePlayer::kNameCount> kBotNames{
    "Ashwood", "Brimble", "Cobalt", "Dunmore", "Emberly", "Fenwick", "Gravel", "Hollis", "Ironside", "Juniper",
    "Kestrel", "Lumen",   "Marlow", "Nettle",  "Oakley",  "Pebble",  "Quill",  "Rowan",  "Sable",    "Thistle"};

}  // namespace

// --- send records ---

const CreepLevel* CreepSendDataFake::CurrentLevel() const {
  FakePlayer* bot = FakePlayer::Instance();
  if (!creepData || !bot) return nullptr;
  const int32_t i = bot->creepLevel - 1;
  if (i < 0 || static_cast<size_t>(i) >= creepData->levels.size()) return nullptr;
  return &creepData->levels[static_cast<size_t>(i)];
}

bool CreepSendDataFake::StartThis(int32_t id) {
  if (id <= 0) return false;
  ResourcesManager* res = ResourcesManager::Instance();
  ScriptableCreep* def = res ? res->GetCreep(id) : nullptr;
  if (!def) {
    engine::LogWarning("Bot send record: unknown creep kind " + std::to_string(id) + " ignored");
    return false;
  }
  creepId = id;
  // The registry's list holds shared clones; keep the one it holds.
  for (const auto& c : res->creepList)
    if (c.get() == def) creepData = c;
  maxCanSend = 0;
  creepStock = 0;
  started = true;
  CheckStockUnlock();
  StartStockRoutine();
  return true;
}

void CreepSendDataFake::CheckStockUnlock() {
  if (unlocked || !started) return;
  const CreepLevel* lv = CurrentLevel();
  if (!lv) return;
  MatchHooks* m = Match();
  const int32_t wave = m && m->wave ? m->wave() : 0;
  if (wave >= lv->waveUnlock - 1) unlocked = true;
}

void CreepSendDataFake::StartStockRoutine() {
  if (FakePlayer* bot = FakePlayer::Instance()) bot->StartRoutine(bot->CheckStockRoutine(this), "CheckStockRoutine");
}

engine::Routine FakePlayer::CheckStockRoutine(CreepSendDataFake* record) {
  record->routineOn = true;
  const CreepLevel* lv = record->CurrentLevel();
  if (!lv) {
    record->routineOn = false;
    co_return;
  }
  co_await engine::WaitForSeconds(lv->timeStock);
  while (true) {
    lv = record->CurrentLevel();
    if (!lv) break;
    if (record->unlocked) {
      if (record->creepStock < lv->maxStock) {
        ++record->creepStock;
        MatchHooks* m = Match();
        record->lastTimeStock = m && m->TotalTime ? m->TotalTime() : 0;
      }
      if (record->creepStock >= lv->maxStock) break;
    } else {
      record->CheckStockUnlock();
    }
    co_await engine::WaitForSeconds(lv->timeStock);
  }
  record->routineOn = false;
}

// --- bot ---

void FakePlayer::Awake() {
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  Init();
}

void FakePlayer::OnDestroy() { Release(this); }

void FakePlayer::Init() {
  creepLevel = 1;
  creepSendDataList.clear();
  for (int i = 0; i < kNameCount; ++i) fakeNameList[static_cast<size_t>(i)] = std::string("[BOT] ") + kBotNames[static_cast<size_t>(i)];
}

void FakePlayer::ResetFakePlayer(int32_t s) {
  StopAllRoutines();
  if (PrefsManager* prefs = PrefsManager::Instance()) playerMmr = prefs->MMRCompetitivePath();
  creepSendDataList.clear();
  matchFound = false;
  time_Ready = Between(2, 3);
  fakeName = fakeNameList[static_cast<size_t>(Between(0, kNameCount - 1))];
  fakeMmrPath = 0;
  fakeMmrMaze = Between(1940, 2119);
  strategy = s;
  maxTowers = 4;
  towers = GetTowers();
  changeMap = false;
  fakeNuts = Between(250, 359);
  dying = 0;
  dyingTime = 20;
}

void FakePlayer::StartFakePlayer(int32_t s, int32_t mapId) {
  ResetFakePlayer(s);
  if (SparkManager* spark = SparkManager::Instance()) spark->onMatchFoundMessageFakePlayer(s, mapId);
}

std::vector<int32_t> FakePlayer::GetTowers() {
  std::vector<int32_t> candidates;
  if (ResourcesManager* res = ResourcesManager::Instance())
    for (const auto& t : res->towerList)
      if (t && t->HasType(TowerType::Turret) && t->size.x == 1 && t->size.y == 1) candidates.push_back(t->prefabID);
  std::vector<int32_t> used;
  std::vector<int32_t> drawn;
  // With fewer candidates than kinds to draw, every candidate is taken once.
  const auto count = static_cast<int32_t>(candidates.size());
  for (int32_t n = 0; n < maxTowers && n < count; ++n) {
    const int32_t i = Utils::GetRandomIndex(used, count - 1, 0);
    if (i < 0 || i >= count || std::find(used.begin(), used.end(), i) != used.end()) break;
    drawn.push_back(candidates[static_cast<size_t>(i)]);
    used.insert(std::upper_bound(used.begin(), used.end(), i), i);
  }
  towers = drawn;
  return drawn;
}

void FakePlayer::StartFakeRountine() {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->room || rooms->room->gameNetwork != GameNetwork::Fake) return;
  if (rooms->room->gameMode != GameMode::Tutorial) AnalyticsManager::StartFakePlayer();
}

void FakePlayer::LifeLostRoutine(int32_t lifeLost) { StartRoutine(DyingWindow(lifeLost), "LifeLostRoutine"); }

engine::Routine FakePlayer::DyingWindow(int32_t lifeLost) {
  dying += lifeLost;
  co_await engine::WaitForSeconds(dyingTime);
  dying -= lifeLost;
}

void FakePlayer::AddCreepSendData(int32_t creepId) {
  if (creepId <= 0) return;
  for (const auto& r : creepSendDataList)
    if (r->creepId == creepId) return;
  auto record = std::make_unique<CreepSendDataFake>();
  CreepSendDataFake* raw = record.get();
  creepSendDataList.push_back(std::move(record));
  if (!raw->StartThis(creepId)) creepSendDataList.pop_back();
}

void FakePlayer::StartReadyCounter() {
  StopRoutine("SetPlayerReady");
  StartRoutine(SetPlayerReady(), "SetPlayerReady");
}

engine::Routine FakePlayer::SetPlayerReady() {
  co_await engine::WaitForSecondsRealtime(2);
  co_await engine::WaitForSecondsRealtime(static_cast<float>(std::max(0, time_Ready - 2)));
  if (SparkManager* spark = SparkManager::Instance()) spark->ConfirmReadyFake(true);
}

void FakePlayer::SendCreepToPlayer(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
  MatchHooks* m = Match();
  if (m && m->ReceiveCreepEnemy) m->ReceiveCreepEnemy(timeSpaw, quantity, creepID, level);
}

}  // namespace td
