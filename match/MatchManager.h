#pragma once
// The controller of the match scene: the running match's state (chosen room
// and level, both boards, the tower and creep lists of both sides, the
// economy values, the end flags), its set-up when the scene starts, the start
// of play by network and game mode, and its end, exactly once, with a result.
//
// Life cycle:
//   set-up (Start) --load check 0.2 s--> StartGame --> playing
//      | online: confirm load, time scale 0, wait for StartGame from outside
//      | tutorial: InitTutorial, then StartTutorial from the tutorial script
//   playing --any result entry point--> EndGame (once) --> Finish
//
// The economy values change only through their setters, which keep the
// interface, the panel and the opponent up to date.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/ObservedList.h"
#include "core/TriState.h"
#include "core/content/ItemDefinition.h"
#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/singleton.h"

namespace td {

class TowerData;
class MoveCreep;

class MatchManager : public engine::Behaviour, public engine::Singleton<MatchManager> {
 public:
  // --- fields, in declaration order ---
  std::vector<ItemStruct> playerInvetory;
  int32_t itemsCounter = 0;
  bool holdTowerTutorial = false;
  bool gameOver = false;
  bool running = false;
  bool sync = true;
  TriState winner;
  int32_t maxInventorySlots = 40;
  float maxTimeDisconnect = 40;
  int32_t goldBarrack2 = 1500;
  int32_t goldBarrack3 = 40000;
  float startFixedTime = 0;
  float originalWidthBar = 0, originalHeightBar = 0;
  float currentTimeDisconnect = 0;
  engine::Vector2 desl_enemy{100, 100};
  engine::GameObject* playerMapParent = nullptr;  // editor
  engine::GameObject* enemyMapParent = nullptr;   // editor
  // The map template: builds one board of `map` under `parent` (editor).
  std::function<engine::GameObject*(const MapData& map, engine::Transform* parent, bool player)> mapPrefab;
  engine::GameObject* playerMap = nullptr;
  engine::GameObject* enemyMap = nullptr;
  std::shared_ptr<ScriptableRoom> room;
  RoomLevel roomLevel;
  std::vector<MoveCreep*> enemiesInMap;  // creeps on the player's road
  std::vector<MoveCreep*> aliedInMap;    // creeps on the opponent's road
  std::vector<TowerData*> aliedTowers;   // the player's towers, build order
  std::vector<TowerData*> enemyTowers;   // the opponent's towers, build order
  float generalSize = 1;
  std::string stageName;
  // The grid factor a map of `type` sets: 2 on Maze maps, 1 on Path maps,
  // `otherwise` for the other kinds.
  static float GeneralSizeOf(TDType type, float otherwise) {
    return type == TDType::Maze ? 2.f : (type == TDType::Path ? 1.f : otherwise);
  }
  int32_t maxLifes = 0;
  int32_t maxWaves = 0;

  // --- instance rule: logs a missing instance only while a match plays ---
  static MatchManager* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- economy (setters store first, then refresh what shows them) ---
  // The values the interface shows: each setter raises EconomyChanged once it
  // has stored its value, and the interface, which subscribes, redraws it.
  enum class Economy : uint8_t { Income, Gold, Food, Wood, Life, EnemyLife, Wave, StageName };
  static inline ObservedEvent<const MatchManager&, Economy> EconomyChanged;
  // A health bar's width for `lives` of maxLifes.
  void SizeHealthBar(engine::GameObject* bar, int32_t lives) const;
  int64_t Gold() const { return gold_; }
  void SetGold(int64_t v);
  int64_t Income() const { return income_; }
  void SetIncome(int64_t v);
  // Written directly, without the setter (the tutorial's opening towers).
  void AddIncomeDirect(int64_t v) { income_ += v; }
  int32_t Food() const { return food_; }
  void SetFood(int32_t v);
  int32_t Wood() const { return wood_; }
  void SetWood(int32_t v);
  int32_t Life() const { return life_; }
  void SetLife(int32_t v);
  int32_t EnemyLife() const { return enemyLife_; }
  void SetEnemyLife(int32_t v);
  // The opponent's lives as this client's copy of its board shows them: the
  // start lives less what the creeps that reached its road's end took, with
  // no pickups (it may fall below 0). The server checks the opponent's own
  // reports against it; online it goes out with the player's lives, and
  // again whenever it falls.
  int32_t EnemyLifeSeen() const { return enemyLifeSeen_; }
  void SeeEnemyLivesLost(int32_t lost);
  int32_t WaveNumber() const { return wave_; }
  void SetWaveNumber(int32_t v);
  const std::string& StageName() const { return stageName; }
  void SetStageName(const std::string& s);
  int32_t creepLevel() const { return creepLevel_; }
  void SetCreepLevel(int32_t v);

  float GetLifeRate() const;
  bool CanBuildTower(const ScriptableTower& tower) const;
  // Match time: the engine's scaled time since set-up.
  float TotalTime() const;
  float FixedDeltaGameTime() const;

  // --- life cycle ---
  void StartGame();
  void InitTutorial();
  void StartTutorial();
  void EndGame();
  void PlayerWinMultiplayer();
  void PlayerLoseMultiplayer();
  void PlayerWinSingleplayer();
  void PlayerLoseSingleplayer();
  void PlayerWinChallenge();
  void PlayerLoseChallenge() {}
  void PlayerLoseTraining() {}
  void PlayerLoseTutorial() {}
  void PlayerWinTraining() {}
  void PlayerWinTutorial() {}
  void StartSyncRoutine();
  void DisableAllTowers();
  void EnableAllTowers();
  TowerData* GetEnemyTower(int32_t instanceId) const;
  // Ultimate counts of the build slots.
  void AddUltimateCount(int32_t towerID);
  void AddUltimateCountLate(int32_t towerID);
  void RemoveUltimateCount(int32_t towerID, bool forced);
  void UpdateUltimateCounter();

  bool startGameCalled() const { return startGameCalled_; }
  nlohmann::json Dump() const;

 private:
  void InitValues();
  void InitLabels();
  void SetMap();
  void CreatePools();
  void SetUpBattle();
  engine::Routine LoadCheck();
  // The tutorial's four opening towers, built one every half second.
  engine::Routine TutorialTowersRoutine();
  void BuildTutorialTower(int32_t kind, engine::Vector3 position, bool upgrade, size_t listPosition);
  engine::Routine IncomeRoutine();
  engine::Routine SyncRoutine();
  void InstallHooks();

  int64_t gold_ = 0, income_ = 0;
  int32_t food_ = 0, wood_ = 0, life_ = 0, enemyLife_ = 0, enemyLifeSeen_ = 0, wave_ = 0, creepLevel_ = 1;
  bool startGameCalled_ = false;
  engine::RoutineHandle incomeRoutine_, syncRoutine_;
};

}  // namespace td
