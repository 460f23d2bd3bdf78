#pragma once
// The simulated opponent (the bot): its identity shown to the player, its own
// economy for one match (fed and charged by the match and battle code), its
// ready counter in the set-up of a bot match, the cells of its board it may
// build on, its decision loop, its lost-lives windows and its send records
// per creep kind.
//
// Strategies: 1 the passive tutorial opponent; 2..5 the play-with-bot
// difficulties Easy..Insane (strategy = GameLevel + 2).
//
// Timing: the ready counter and the decision loop run in real time; the
// stock routines and the lost-lives windows run in match time.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "bot/FakeChoice.h"
#include "bot/FakeStrategy.h"
#include "core/content/CreepDefinition.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class FakePlayer;
class TowerData;

// The bot's send record of one creep kind: a stock that grows over match
// time up to the kind's maximum once the kind is unlocked.
class CreepSendDataFake {
 public:
  std::shared_ptr<ScriptableCreep> creepData;
  int32_t creepId = 0;
  int32_t creepStock = 0;
  double lastTimeStock = 0;
  int32_t maxCanSend = 0;
  bool unlocked = false;
  bool started = false;
  bool routineOn = false;

  // Binds the record to kind `creepId`; false for an id of 0 or below or a
  // kind the registry does not know.
  bool StartThis(int32_t creepId);
  void CheckStockUnlock();
  void StartStockRoutine();
  // The smallest of what the bot's wood, its gold and the stock allow.
  int32_t UpdateMaxCanSend();
  // Sends up to `qtd` creeps onto the player's road, `timeSpaw` seconds
  // apart, paying gold and wood and raising the bot's income; false when
  // nothing could be sent.
  bool SendCreepFunction(int32_t qtd, float timeSpaw);
  bool CheckCanUpgradeBarrack() const;
  // Acts on the bot as a whole: pays and raises its barracks level.
  void UpgradeBarrack();
  // After a barracks level change: the stock starts again from nothing.
  void UpgradeLevel();
  // The kind's level at the bot's barracks level, or nullptr.
  const CreepLevel* CurrentLevel() const;
};

// A cell of the bot's board: the unit square whose lower-left corner is
// (x, y) in world units.
struct FakeCell {
  int32_t x = -1;
  int32_t y = -1;
  bool operator==(const FakeCell&) const = default;
};

// What one decision step did, for the dump and the benchmark.
struct FakeDecision {
  std::string action = "none";  // none (no step yet), build, upgrade, send, wait
  int32_t id = 0;               // tower kind (build) or instance id (upgrade)
  int32_t level = 0;            // planned level index
  FakeCell cell;                // build: the drawn cell
  int32_t sent = 0;             // send: creeps sent in the step
};

class FakePlayer : public engine::Behaviour, public engine::Singleton<FakePlayer> {
 public:
  static constexpr int kNameCount = 20;

  std::string fakeName;
  std::array<std::string, kNameCount> fakeNameList;
  int32_t strategy = 1;
  std::vector<int32_t> towers;
  int32_t maxTowers = 4;
  int32_t time_Ready = 2;
  bool changeMap = false;
  int32_t fakeMmrPath = 0;
  int32_t fakeMmrMaze = 0;
  int32_t fakeNuts = 0;
  int32_t playerMmr = 0;
  bool matchFound = false;
  float pathLength = 0;
  // Ratings of the player's side; refreshed every step, read by no decision.
  float enemySinglePower = 0, enemyGroupPower = 0, enemyGroupPowerLength = 0, enemyFastPower = 0;
  float enemyCreepSinglePower = 0, enemyCreepGroupPower = 0, enemyCreepGroupLength = 0, enemyCreepFastPower = 0;
  // Ratings of the bot's towers and of the creeps on the bot's road.
  float singlePower = 0, groupPower = 0, groupPowerLength = 0, fastPower = 0;
  float creepSinglePower = 0, creepGroupPower = 0, creepGroupLength = 0, creepFastPower = 0;
  float singleFactor = 2, groupLengthFactor = 3, groupPowerFactor = 2, fastFactor = 5;
  std::vector<FakeCell> bestTowerBuildPos, midTowerBuildPos, badTowerBuildPos;
  std::vector<std::unique_ptr<CreepSendDataFake>> creepSendDataList;
  int64_t gold = 0;
  int64_t income = 0;
  int32_t food = 0;
  int32_t wood = 0;
  int32_t creepLevel = 1;
  int32_t dying = 0;
  float dyingTime = 20;

  // Counters of the current match (cleared when the decision loop starts).
  FakeDecision lastDecision;
  int32_t towersBuilt = 0;
  int32_t upgradesMade = 0;
  int32_t creepsSent = 0;
  int32_t decisionSteps = 0;

  void Awake() override;
  void OnDestroy() override;

  void Init();
  void ResetFakePlayer(int32_t strategy);
  // The play-with-bot entry point of the menus: a new bot of `strategy`
  // (2..5) and the bot match's set-up on map `mapId` (0: a random Path map).
  // False, with a log line, when the bot room has no level for the strategy.
  bool StartFakePlayer(int32_t strategy, int32_t mapId);
  std::vector<int32_t> GetTowers();
  // In a Fake-network room: logs the bot's start outside the tutorial,
  // classifies the board's cells and starts the decision loop.
  void StartFakeRountine();
  // Classifies the cells of the bot's board into best, mid and bad cells.
  void GetTowerSpace();
  void LifeLostRoutine(int32_t lifeLost);
  void AddCreepSendData(int32_t creepId);
  // Cancels a running ready counter and starts a new one: the bot is ready
  // `time_Ready` real seconds later.
  void StartReadyCounter();
  // Queues a batch onto the player's road.
  void SendCreepToPlayer(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level);

  engine::Routine CheckStockRoutine(CreepSendDataFake* record);

  // --- one decision step and its parts ---
  // What the decision loop runs once a second of real time.
  void DecisionStep();
  void GetPowers();
  // Sets the flags whose need holds with the extras; true when all three hold.
  bool CheckNeedTower(const FakePowers& extra, bool* single, bool* fast, bool* group) const;
  bool CheckNeedTower(const FakePowers& extra) const;
  FakeCell GetNewTowerPos();
  FakePlan CheckBuildOrUpgrade(int32_t randomPos) const;
  FakePlan GetBestTowerId(bool group, bool fast, bool single, int32_t randomPos) const;
  // The bot tower built, or nullptr when refused.
  TowerData* PlaceTower(FakeCell cell, int32_t prefabId);
  bool UpgradeTower(int32_t instanceId);
  // The creep step; the number of creeps sent.
  int32_t SendCreepDecision();
  void TryUpdateBarracks();
  int32_t SendFastCreep(int64_t keepGold, float timeSpawn);
  int32_t SendRegenCreep(int64_t keepGold, float timeSpawn);
  int32_t SendWeakCreeps(int64_t keepGold, float timeSpawn);
  int32_t SendBestCreeps(int64_t keepGold, float timeSpawn);
  int32_t GetMaxCanSendKeepGold(int64_t keepGold, int32_t creepId) const;
  bool SendCreep(int32_t creepId, int32_t qtd, float timeSpaw);
  CreepSendDataFake* Record(int32_t creepId) const;
  const FakeStrategy& Strategy() const { return StrategyOf(strategy); }

  nlohmann::json Dump() const;

 private:
  engine::Routine DyingWindow(int32_t lifeLost);
  engine::Routine SetPlayerReady();
  engine::Routine FakeRoutine();
  int32_t SendBatch(CreepSendDataFake* record, int64_t keepGold, float timeSpawn);
  // Takes the cell, and every cell a larger footprint covers, off the lists;
  // false when part of the footprint is not a free cell of the board.
  bool TakeFootprint(FakeCell cell, int32_t width, int32_t height);
};

}  // namespace td
