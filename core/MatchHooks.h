#pragma once
// The match scene's entry points that the application core, the backend
// client and the bot call: MatchManager, DragPlaceTower, SpawCreep,
// ItemManager and MenuGenerator operations and fields. The match controller
// fills them when the match scene is set up and clears them when it goes;
// an empty entry means there is no match to act on and the call is dropped.
#include <cstdint>
#include <functional>

namespace td {

struct MatchHooks {
  // MatchManager.
  std::function<void()> StartGame;
  std::function<void()> PlayerWinMultiplayer;
  std::function<void()> PlayerLoseMultiplayer;
  std::function<void()> PlayerWinSingleplayer;
  std::function<void()> PlayerLoseSingleplayer;
  std::function<void()> StartSyncRoutine;
  std::function<void(int32_t lives)> SetEnemyLife;  // MatchManager.EnemyLife = lives
  std::function<float()> TotalTime;
  std::function<bool()> gameOver;
  std::function<int32_t()> life;
  std::function<int32_t()> enemyLife;
  std::function<int32_t()> wave;  // 0-based wave index
  // DragPlaceTower.
  std::function<void(float x, float y, int32_t prefabID)> ReceiveTower;
  std::function<void(int32_t number)> ReceiveUpgrade;
  std::function<void(int32_t number)> ReceiveSell;
  std::function<void(int32_t number)> ReceiveUpgradeUltimate;
  std::function<void(int32_t number)> UseUltimate;
  // SpawCreep.
  std::function<void(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level)> ReceiveCreepEnemy;
  std::function<void(float timeSpaw, int32_t quantity, int32_t creepID, int32_t level)> ReceiveCreepAlied;
  // ItemManager.
  std::function<void(int32_t number, int32_t itemId)> SparkReceiveAddItem;
  std::function<void(int32_t number, int32_t itemId)> SparkReceiveRemoveItem;
  // MenuGenerator.GetTowerBuildSlot(towerId).towerList size.
  std::function<int32_t(int32_t towerId)> BuiltTowerCount;

  void Clear() { *this = MatchHooks{}; }
};

}  // namespace td
