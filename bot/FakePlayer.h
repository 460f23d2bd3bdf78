#pragma once
// The simulated opponent (the bot): its identity shown to the player, its own
// economy for one match (fed and charged by the match and battle code), its
// ready counter in the set-up of a bot match, its lost-lives windows and its
// send records per creep kind.
//
// Strategies: 1 the passive tutorial opponent; 2..5 the play-with-bot
// difficulties Easy..Insane (strategy = GameLevel + 2).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/CreepDefinition.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class FakePlayer;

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
  // The kind's level at the bot's barracks level, or nullptr.
  const CreepLevel* CurrentLevel() const;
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
  std::vector<std::unique_ptr<CreepSendDataFake>> creepSendDataList;
  int64_t gold = 0;
  int64_t income = 0;
  int32_t food = 0;
  int32_t wood = 0;
  int32_t creepLevel = 1;
  int32_t dying = 0;
  float dyingTime = 20;

  void Awake() override;
  void OnDestroy() override;

  void Init();
  void ResetFakePlayer(int32_t strategy);
  void StartFakePlayer(int32_t strategy, int32_t mapId);
  std::vector<int32_t> GetTowers();
  // In a Fake-network room: logs the bot's start outside the tutorial. The
  // decision loop that then plays the bot's side comes with the bot's
  // strategies.
  void StartFakeRountine();
  void LifeLostRoutine(int32_t lifeLost);
  void AddCreepSendData(int32_t creepId);
  // Cancels a running ready counter and starts a new one: the bot is ready
  // `time_Ready` real seconds later.
  void StartReadyCounter();
  // Queues a batch onto the player's road.
  void SendCreepToPlayer(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level);

  engine::Routine CheckStockRoutine(CreepSendDataFake* record);

 private:
  engine::Routine DyingWindow(int32_t lifeLost);
  engine::Routine SetPlayerReady();
};

}  // namespace td
