#pragma once
// SpawCreep: runs the creeps of a match. It walks the room level's wave set
// group by group, spawning each wave creep on the player's road and, in
// rooms with an opponent board, a mirrored copy on the opponent's road; pays
// the finished wave's reward when the next wave starts and announces it; ends
// a challenge once its last wave is cleared. It also serves two first-in,
// first-out queues of sent batches every 0.1 s of match time, one creep per
// queue per beat: batches the opponent sent (the player's road) and batches
// the player sent (the local copy of the opponent's road).
//
// Creeps come from the per-kind pools of ObjectPoolerManager. The spawner
// reaches the running match only through SpawCreepMatchHooks, which the match
// installs; an unset hook does nothing (getters answer 0 / false, match time 0).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/content/WaveData.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class MoveCreep;
class PathTD;
class PlatformTD;
class CreepData;

struct CreepTransaction {
  int creepId = 0;
  int quantity = 0;
  int creepLevel = 1;
  float intervalSpaw = 0;
};

// Calls the creep object's handlers when the object is disabled.
class EnemyDestructionDelegate : public engine::Behaviour {
 public:
  using Handler = std::function<void(engine::GameObject*)>;
  struct Entry {
    const void* owner;
    Handler fn;
    // The owner itself: a handler whose owner is gone (a scene unloading
    // takes its objects in any order) is not called.
    engine::Ref<engine::Behaviour> alive;
  };
  std::vector<Entry> enemyDelegate;
  void Add(engine::Behaviour* owner, Handler fn);
  void Remove(const void* owner);
  void OnDisable() override;
};

// A marker that creep templates may carry.
class RangeCreep : public engine::Behaviour {};

struct SpawCreepMatchHooks {
  // MatchManager.TotalTime.
  std::function<double()> totalTime;
  // The application state is Playing.
  std::function<bool()> playing;
  std::function<GameNetwork()> network;
  std::function<GameMode()> mode;
  std::function<bool()> gameOver;
  // MatchManager.WaveNumber and its setter.
  std::function<int()> waveNumber;
  std::function<void(int)> setWaveNumber;
  // The room level's reward factor and start wood.
  std::function<float()> rewardFactor;
  std::function<int()> startWood;
  // Gold += amount and wood = value, through MatchManager's setters; the
  // same for the simulated opponent.
  std::function<void(int64_t)> addGold;
  std::function<void(int)> setWood;
  std::function<void(int64_t gold, int wood)> botReward;
  // MatchManager.aliedInMap (alied) / enemiesInMap.
  std::function<std::vector<MoveCreep*>*(bool alied)> creepList;
  // MatchManager.PlayerWinSingleplayer.
  std::function<void()> playerWinSingleplayer;
  // The creep kind exists with that many levels (0: unknown kind).
  std::function<int(int creepId)> creepLevelCount;
  // An inactive object of the kind's pool, nullptr when the kind has none.
  std::function<engine::GameObject*(int creepId)> pooledCreep;
  // The interface: sent-creep list refresh and its first row's quantity,
  // the upgrade hint, and a wave banner at the screen point (0.6, 0.7).
  std::function<void()> updateCreepList;
  std::function<void(int quantity)> changeQuantityCreepList;
  std::function<void()> showUpgradeText;
  std::function<void(const std::string& text)> showBanner;
  // The language's "gold" text.
  std::function<std::string()> goldText;
};

class SpawCreep : public engine::Behaviour, public engine::Singleton<SpawCreep> {
 public:
  std::vector<CreepTransaction> creepSpawListEnemy;
  std::vector<CreepTransaction> creepSpawListAlied;
  int maxCreepsList = 6;
  PathTD* Path1Player = nullptr;
  PathTD* Path1Enemy = nullptr;
  PlatformTD* platformPlayer = nullptr;
  PlatformTD* platformEnemy = nullptr;
  std::vector<Wave> waves;
  int currentWave = 0, currentGroup = 0, maxGroup = 0;
  float waveInterval = 0, groupInterval = 0, spawnInterval = 0;
  bool running = false, nextGroup = false, nextWave = false, lastWave = false, lastCreepSpawned = false, lastGroup = false;
  double lastSpawnTime = 0, lastSpawnTimeReceiveEnemy = 0, lastSpawnTimeReceiveAlied = 0;
  int creepGroupSpawned = 0, creepSpawned = 0, totalCreepWave = 0, creepSentCreated = 0, creepReceiveCreated = 0,
      totalCreepCreated = 0;

  SpawCreepMatchHooks match;

  void Awake() override;
  void OnDestroy() override { Release(this); }
  void FixedUpdate() override;

  void Init(const std::vector<Wave>& waveSet);
  void InitPath();

  // Queue a batch. The values come from the network and the bot: an unknown
  // kind or level, a quantity below 1 or a bad interval is logged and ignored
  // (false).
  bool ReceiveCreepEnemy(float timeSpaw, int quantity, int creepID, int level);
  bool ReceiveCreepAlied(float timeSpaw, int quantity, int creepID, int level);

  MoveCreep* CreateCreep(int creepId, int level, PathTD* p, bool alied, const std::string& tag, const std::string& name);
  void CreateCreepWaveEnemy(int wave, int group, PathTD* p);
  void CreateCreepWaveAlied(int wave, int group, PathTD* p);
  void CreateCreepEnemy(int creepId, int level, PathTD* p);
  void CreateCreepAlied(int creepId, int level, PathTD* p);
  void NextGroup();
  void NextWave();
  void ReadCreepSpawListEnemy();
  void ReadCreepSpawListAlied();
  void OnEnemyDestroyed(engine::GameObject* enemy);
  void OnAliedDestroyed(engine::GameObject* enemy);

  // For the headless dump: the creeps of one board (alied: the opponent's road).
  struct CreepView {
    int kind = 0;
    int level = 0;
    float health = 0;
    float x = 0, y = 0;
    float distToEnd = 0;
  };
  std::vector<CreepView> BoardCreeps(bool alied) const;
  // Both boards' creeps and the spawner's state, for the headless dump.
  nlohmann::json Dump() const;

 private:
  double Now() const;
  bool Playing() const;
  bool ValidBatch(float timeSpaw, int quantity, int creepID, int level) const;
  void LoadWaveTimes();
  engine::Routine QueueRoutine();
  void ChallengeEnd(const Wave& w);
  std::string RewardText(float reward) const;
};

}  // namespace td
