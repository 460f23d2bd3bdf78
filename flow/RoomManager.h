#pragma once
// The session carried from the menus into the match: the chosen room (always
// a private clone of a room definition), its level, the map and wave pack of
// that room (looked up on first use and cached), the tower kinds chosen for
// the match, the two pre-match ready flags and what is known of the opponent.
// Every way of choosing a room installs a fresh clone, so changes made to the
// chosen room last only until the next choice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/TriState.h"
#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "kit/ClientKit.h"

namespace td {

class RoomManager : public engine::Behaviour, public engine::Singleton<RoomManager> {
 public:
  static constexpr int32_t kTutorialPathRoom = 7;
  static constexpr int32_t kBotRoom = 8;
  static constexpr int32_t kCompetitiveRoom = 18;
  static constexpr int32_t kTutorialPathMap = 1;
  static constexpr int32_t kTutorialMazeMap = 51;

  std::vector<std::shared_ptr<ScriptableTower>> towers;
  std::shared_ptr<ScriptableRoom> room;
  int32_t roomLevel = 0;
  bool playAgain = false;
  bool fakePlayer = false;
  bool playerSkip = false;
  int32_t delta_Competitive_MMR = 0;
  std::string groupId;
  std::string friendId;
  std::string enemyId;
  std::string enemyDisplayName;
  int32_t enemyPeerId = kit::kNoPeer;
  // Where the found match's real-time session is, and its access token.
  int32_t port = 0;
  std::string host, tokenMatch, matchId;
  int32_t enemyMMRCasualPath = 0;
  int32_t enemyMMRCasualMaze = 0;
  int32_t enemyMMR = 0;
  int32_t playerNut = 0;
  int32_t enemyNut = 0;

  void Awake() override;
  void OnDestroy() override;

  // Replaces the chosen room; clears both caches.
  void SetRoomDefinition(std::shared_ptr<ScriptableRoom> value);
  // The chosen level. Callers test LevelValid() first where the level may be
  // missing; an invalid index reads a default level.
  const RoomLevel& Level() const;
  RoomLevel& Level();
  bool LevelValid() const;
  MapData* GetMapData();
  WaveData* GetWaveData();

  // Each returns false, with one log line, and changes nothing when the room,
  // level or map does not exist.
  bool SetRoom(int32_t roomId, int32_t currentLevel);
  bool SetRoom(const ScriptableRoom& definition, int32_t currentLevel);
  bool SetRoom(const ScriptableRoom& definition, int32_t currentLevel, int32_t mapId);
  bool SetRoom(const kit::MatchFoundMessage& message);
  bool SetFakeRoom(int32_t strategy);
  bool StartTutorial(bool path);
  bool SetMapId(int32_t mapId);
  void UpdateGeneralMapType(int32_t mapId);

  bool AddTowerToList(const std::shared_ptr<ScriptableTower>& towerPrefab);
  void RemoveTowerFromList(const std::shared_ptr<ScriptableTower>& go);
  void RemoveTowersFromList();
  void RandomTowers(bool forceRandom);
  void AddTutorialTowers();
  int32_t GetUsingMMR() const;

  TriState PlayerReady() const { return playerReady_; }
  void SetPlayerReady(TriState value);
  TriState EnemyReady() const { return enemyReady_; }
  void SetEnemyReady(TriState value);

  void StartOnlineGame();

  // The match scene started directly (for example from the command line):
  // room `roomId` at level `levelIndex` with its map, the level's tower count
  // filled at random in registry order, a single-player style session without
  // opponent. With `towerIds`, the slots hold those kinds in that order
  // instead (at most the level's tower count). False, with a log line, for an
  // unknown room, level or tower id.
  bool ChooseRoomForDirectStart(int32_t roomId, int32_t levelIndex, const std::vector<int32_t>& towerIds = {});

  nlohmann::json Dump() const;

 private:
  // Installs a clone of `definition` at `currentLevel`, caches its map.
  bool Install(const ScriptableRoom& definition, int32_t currentLevel);
  void CopyOpponentFromBot();

  MapData* mapData_ = nullptr;
  WaveData* waveData_ = nullptr;
  TriState playerReady_;
  TriState enemyReady_;
};

}  // namespace td
