/*
 * Runs the simulated opponent of a bot match, from its set-up to the end of its decision loop. A
 * reset draws a fresh identity, tower kinds and ready time; a board scan then sorts the cells into
 * three lists, and a coroutine takes one decision per second until the match is over. Coroutines
 * are started under string names and stopped by the same strings, so both ends must agree. Session
 * code reaches the bot through the hooks filled at the bottom.
 */
#include "bot/FakePlayer.h"
#include "bot/BotMatchHooks.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/PathTD.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "core/Utils.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "match/MatchManager.h"
#include "core/AnalyticsManager.h"
#include "online/SparkManager.h"
#include "flow/FlowHooks.h"

namespace td {

namespace {

MatchHooks* Match() {
  AppManager* app = AppManager::Instance();
  return app ? &app->match : nullptr;
}

// Uniform integer in [lo, hi].
int32_t Between(int32_t lo, int32_t hi) { return RandomEvents::Range(lo, hi + 1); }

// The list must hold exactly kNameCount names: a shorter one would still compile, with null
// pointers at its end that Init would append to a string.
constexpr std::array<const char*, FakePlayer::kNameCount> kBotNames{
    "Ashwood", "Brimble", "Cobalt", "Dunmore", "Emberly", "Fenwick", "Gravel", "Hollis", "Ironside", "Juniper",
    "Kestrel", "Lumen",   "Marlow", "Nettle",  "Oakley",  "Pebble",  "Quill",  "Rowan",  "Sable",    "Thistle"};

}  // namespace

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
  // These values replace the factor initialisers in the class, so changing those numbers in the
  // header has no effect once Awake has run Init.
  singleFactor = 1;
  groupLengthFactor = 1;
  groupPowerFactor = 1;
  fastFactor = 1;
  creepLevel = 1;
  creepSendDataList.clear();
  for (int i = 0; i < kNameCount; ++i) fakeNameList[static_cast<size_t>(i)] = std::string("[BOT] ") + kBotNames[static_cast<size_t>(i)];
}

void FakePlayer::ResetFakePlayer(int32_t s) {
  // Stock routines work on raw pointers to the records cleared below, so they have to stop before
  // the records are freed.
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
  // Lost-lives windows stopped above never reach their own subtraction, so the count is zeroed
  // here.
  dying = 0;
  dyingTime = 20;
}

bool FakePlayer::StartFakePlayer(int32_t s, int32_t mapId) {
  ResourcesManager* res = ResourcesManager::Instance();
  const ScriptableRoom* room = res ? res->GetRoom(RoomManager::kBotRoom) : nullptr;
  // Strategy 2 maps to level index 0, so strategy 5 needs at least four levels. The check comes
  // before the reset, so a refused strategy leaves the bot as it was.
  if (!room || s < 2 || static_cast<size_t>(s - 2) >= room->levels.size()) {
    engine::LogWarning("Bot strategy " + std::to_string(s) + " has no level in the bot room; bot match not started");
    return false;
  }
  ResetFakePlayer(s);
  SparkManager* spark = SparkManager::Instance();
  if (spark) spark->onMatchFoundMessageFakePlayer(s, mapId);
  return spark != nullptr;
}

std::vector<int32_t> FakePlayer::GetTowers() {
  std::vector<int32_t> candidates;
  if (ResourcesManager* res = ResourcesManager::Instance())
    for (const auto& t : res->towerList)
      if (t && t->HasType(TowerType::Turret) && t->size.x == 1 && t->size.y == 1) candidates.push_back(t->prefabID);
  // Holds the drawn indices in ascending order, while `drawn` keeps the order of drawing: index 5
  // and then 2 give {2, 5} here.
  std::vector<int32_t> used;
  std::vector<int32_t> drawn;
  // With fewer candidates than kinds to draw, every candidate is taken once.
  const auto count = static_cast<int32_t>(candidates.size());
  for (int32_t n = 0; n < maxTowers && n < count; ++n) {
    const int32_t i = Utils::GetRandomIndex(used, count - 1, 0);
    // An index that is out of range or already drawn ends the draw early, so the bot may get fewer
    // than maxTowers kinds but takes no candidate twice.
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
  SpawCreep* spawner = SpawCreep::InstanceIfAny();
  pathLength = spawner && spawner->Path1Enemy ? spawner->Path1Enemy->pathLength : 0;
  GetTowerSpace();
  lastDecision = {};
  towersBuilt = upgradesMade = creepsSent = decisionSteps = 0;
  // A loop left from an earlier call would run beside the new one and double the rate of
  // decisions.
  StopRoutine("FakeRoutine");
  StartRoutine(FakeRoutine(), "FakeRoutine");
}

void FakePlayer::GetTowerSpace() {
  // Cleared before the lookups, so a missing map or match leaves no cells of an earlier board.
  bestTowerBuildPos.clear();
  midTowerBuildPos.clear();
  badTowerBuildPos.clear();
  RoomManager* rooms = RoomManager::Instance();
  const MapData* map = rooms ? rooms->GetMapData() : nullptr;
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!map || !mm) return;
  const auto x0 = static_cast<int32_t>(map->firstPos.x), y0 = static_cast<int32_t>(map->firstPos.y);
  const auto w = static_cast<int32_t>(map->dimension.x), h = static_cast<int32_t>(map->dimension.y);
  const auto dx = static_cast<int32_t>(mm->desl_enemy.x), dy = static_cast<int32_t>(mm->desl_enemy.y);
  // A board is at most a few thousand cells; the dimension is content.
  if (w <= 0 || h <= 0 || w > 1000 || h > 1000) {
    engine::LogWarning("Bot build cells: the map's dimension is out of range");
    return;
  }
  const uint32_t build = (1u << ConstantsTD::layerEnemyBuild) | (1u << ConstantsTD::layerEnemyMidBuild);
  const uint32_t terrain = 1u << ConstantsTD::layerTerrain;
  std::vector<engine::Collider2D*> hits;
  // Rows run down from the top edge, and a cell is named by its lower-left corner, hence top - 1.
  // With left edge 10, top edge 5, w 3 and h 2, the scan visits (10, 4) to (12, 4), then (10, 3)
  // to (12, 3); the first centre is (10.5, 4.5).
  for (int32_t top = y0 + dy; top > y0 + dy - h; --top) {
    for (int32_t x = x0 + dx; x < x0 + dx + w; ++x) {
      const FakeCell cell{x, top - 1};
      const engine::Vector2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(top) - 0.5f};
      // The radius is just under half a cell, so the circle stays inside its own cell. A cell with
      // neither a build layer nor terrain counts as bad; one with terrain alone enters no list.
      if (engine::Physics2D::OverlapCircleAll(centre, 0.49f, build, hits) > 0) {
        const bool best = hits.front()->gameObject()->layer == ConstantsTD::layerEnemyBuild;
        (best ? bestTowerBuildPos : midTowerBuildPos).push_back(cell);
      } else if (!engine::Physics2D::OverlapCircle(centre, 0.49f, terrain)) {
        badTowerBuildPos.push_back(cell);
      }
    }
  }
}

engine::Routine FakePlayer::FakeRoutine() {
  while (true) {
    MatchManager* mm = MatchManager::InstanceIfAny();
    // Checked before the step, so no decision follows the end of the match, though the clean-up
    // below may come up to a second late.
    if (!mm || mm->gameOver) break;
    DecisionStep();
    co_await engine::WaitForSecondsRealtime(1);
  }
  // The match is over: the stock routines and lost-lives windows end too,
  // and so does this loop.
  StopRoutine("CheckStockRoutine");
  StopRoutine("LifeLostRoutine");
  for (auto& r : creepSendDataList) r->routineOn = false;
}

void FakePlayer::LifeLostRoutine(int32_t lifeLost) { StartRoutine(DyingWindow(lifeLost), "LifeLostRoutine"); }

engine::Routine FakePlayer::DyingWindow(int32_t lifeLost) {
  // Overlapping windows add up, and each takes back its own amount: with dyingTime 20, losing 2 at
  // second 0 and 3 at second 5 gives 5, then 3 at second 20 and 0 at second 25.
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
  // The list owns the record through a unique_ptr, so `raw` stays valid after the move and when
  // the vector grows. A record whose kind is refused comes off again.
  creepSendDataList.push_back(std::move(record));
  if (!raw->StartThis(creepId)) creepSendDataList.pop_back();
}

void FakePlayer::StartReadyCounter() {
  StopRoutine("SetPlayerReady");
  StartRoutine(SetPlayerReady(), "SetPlayerReady");
}

engine::Routine FakePlayer::SetPlayerReady() {
  co_await engine::WaitForSecondsRealtime(2);
  // A time_Ready of 3 waits 2 + 1 seconds; 2 or less waits 2 in all.
  co_await engine::WaitForSecondsRealtime(static_cast<float>(std::max(0, time_Ready - 2)));
  if (SparkManager* spark = SparkManager::Instance()) spark->ConfirmReadyFake(true);
}

void FakePlayer::SendCreepToPlayer(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level) {
  MatchHooks* m = Match();
  // Without an AppManager or a filled hook the batch is dropped silently. Gold and stock are not
  // charged here.
  if (m && m->ReceiveCreepEnemy) m->ReceiveCreepEnemy(timeSpaw, quantity, creepID, level);
}

nlohmann::json FakePlayer::Dump() const {
  nlohmann::json stock = nlohmann::json::array();
  for (const auto& r : creepSendDataList)
    stock.push_back({{"creepId", r->creepId}, {"stock", r->creepStock}, {"unlocked", r->unlocked}, {"routineOn", r->routineOn}});
  nlohmann::json built = nlohmann::json::array();
  if (MatchManager* mm = MatchManager::InstanceIfAny())
    for (const TowerData* t : mm->enemyTowers)
      if (t) built.push_back({{"instanceId", t->instanceId}, {"prefabID", t->prefabID}, {"level", t->currentLevelIndex()}});
  const FakeDecision& d = lastDecision;
  return {{"name", fakeName},
          {"strategy", strategy},
          {"gold", gold},
          {"income", income},
          {"food", food},
          {"wood", wood},
          {"creepLevel", creepLevel},
          {"dying", dying},
          {"kinds", towers},
          {"towers", built},
          {"cells", {{"best", bestTowerBuildPos.size()}, {"mid", midTowerBuildPos.size()}, {"bad", badTowerBuildPos.size()}}},
          {"stock", stock},
          {"lastDecision",
           {{"action", d.action}, {"id", d.id}, {"level", d.level}, {"cell", {d.cell.x, d.cell.y}}, {"sent", d.sent}}},
          {"towersBuilt", towersBuilt},
          {"upgrades", upgradesMade},
          {"creepsSent", creepsSent},
          {"decisionSteps", decisionSteps}};
}

// The session managers' ways to the bot.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  // The variable exists for its initialiser, which fills the hooks during static initialisation.
  // No bot has to exist by then, because the lambdas look up the instance when they are called.
  InstallBotMatchHooks();
  FlowHooks& f = Flow();
  f.botReset = [](int32_t strategy) {
    if (FakePlayer* bot = FakePlayer::Instance()) bot->ResetFakePlayer(strategy);
  };
  f.botTutorial = [] {
    if (FakePlayer* bot = FakePlayer::Instance()) {
      bot->ResetFakePlayer(1);
      // Set after the reset, which would otherwise replace it with a drawn name.
      bot->fakeName = "Tutorial";
      bot->strategy = 1;
    }
  };
  f.botStrategy = [] {
    FakePlayer* bot = FakePlayer::Instance();
    return bot ? bot->strategy : 0;
  };
  f.botStartReadyCounter = [] {
    if (FakePlayer* bot = FakePlayer::Instance()) bot->StartReadyCounter();
  };
  f.botCopyOpponent = [](RoomManager& rooms) {
    FakePlayer* bot = FakePlayer::Instance();
    if (!bot) return;
    rooms.enemyDisplayName = bot->fakeName;
    rooms.enemyMMRCasualPath = bot->fakeMmrPath;
    rooms.enemyMMRCasualMaze = bot->fakeMmrMaze;
    rooms.enemyNut = bot->fakeNuts;
  };
  return true;
}();

}  // namespace td
