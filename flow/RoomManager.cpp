/*
 * Turns a choice of room, from the menus, a match-found message, the bot or a direct start, into
 * the session's room, level and map. The choices all end in Install, which checks the level index
 * before it replaces anything; the map is then at hand while the wave pack waits for its first
 * reader. Who the opponent is gets settled after that, because the plain SetRoom paths clear
 * fakePlayer and the bot paths set it again. Tower picks and ready flags are kept here too, and
 * the menus hear of them through Flow(), where an empty hook is skipped.
 */
#include "flow/RoomManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "flow/AppManager.h"
#include "flow/FlowHooks.h"
#include "core/HookCalls.h"
#include "core/Loading.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"

namespace td {

namespace {

// May be null, so callers test the result and treat a missing registry like an unknown id.
ResourcesManager* Registry() { return ResourcesManager::Instance(); }

const RoomLevel& DefaultLevel() {
  static const RoomLevel level;
  return level;
}

}  // namespace

// An instance that fails to claim the singleton destroys itself and returns before it builds a
// room.
void RoomManager::Awake() {
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  SetRoomDefinition(std::make_shared<ScriptableRoom>());
}

void RoomManager::OnDestroy() { Release(this); }

// Both cached pointers were looked up through ids of the old room and its level, so they must go
// when the room does.
void RoomManager::SetRoomDefinition(std::shared_ptr<ScriptableRoom> value) {
  room = std::move(value);
  mapData_ = nullptr;
  waveData_ = nullptr;
}

bool RoomManager::LevelValid() const {
  return room && roomLevel >= 0 && static_cast<size_t>(roomLevel) < room->levels.size();
}

const RoomLevel& RoomManager::Level() const {
  return LevelValid() ? room->levels[static_cast<size_t>(roomLevel)] : DefaultLevel();
}

// Writable twin of the const Level(). With an invalid index the caller gets a shared scratch
// level, reset on each such call, so whatever is written there is lost and never reaches
// DefaultLevel().
RoomLevel& RoomManager::Level() {
  static RoomLevel scratch;
  if (LevelValid()) return room->levels[static_cast<size_t>(roomLevel)];
  scratch = RoomLevel{};
  return scratch;
}

// A failed lookup leaves the cache null, so the next call tries again.
MapData* RoomManager::GetMapData() {
  if (!mapData_ && room)
    if (ResourcesManager* res = Registry()) mapData_ = res->GetMap(room->mapID);
  return mapData_;
}

// The pack stays that of the level that was current at the first lookup; only SetRoomDefinition
// clears it, so assigning roomLevel alone does not switch waves.
WaveData* RoomManager::GetWaveData() {
  if (!waveData_ && LevelValid())
    if (ResourcesManager* res = Registry()) waveData_ = res->GetWave(Level().waveID);
  return waveData_;
}

bool RoomManager::Install(const ScriptableRoom& definition, int32_t currentLevel) {
  if (currentLevel < 0 || static_cast<size_t>(currentLevel) >= definition.levels.size()) {
    engine::LogWarning("Room " + std::to_string(definition.prefabID) + " has no level " +
                       std::to_string(currentLevel) + "; choice ignored");
    return false;
  }
  roomLevel = currentLevel;
  SetRoomDefinition(definition.ShallowCopy());
  ResourcesManager* res = Registry();
  // Must follow SetRoomDefinition, which has just nulled the map cache. An unknown map gives null
  // here and does not fail the install.
  mapData_ = res ? res->GetMap(room->mapID) : nullptr;
  return true;
}

bool RoomManager::SetRoom(int32_t roomId, int32_t currentLevel) {
  ResourcesManager* res = Registry();
  const ScriptableRoom* def = res ? res->GetRoom(roomId) : nullptr;
  if (!def) {
    engine::LogWarning("Unknown room id " + std::to_string(roomId) + "; choice ignored");
    return false;
  }
  if (!Install(*def, currentLevel)) return false;
  // Reached only after a successful install, so a refused choice leaves the bot flag as it was.
  fakePlayer = false;
  return true;
}

bool RoomManager::SetRoom(const ScriptableRoom& definition, int32_t currentLevel) {
  if (!Install(definition, currentLevel)) return false;
  fakePlayer = false;
  return true;
}

bool RoomManager::SetRoom(const ScriptableRoom& definition, int32_t currentLevel, int32_t mapId) {
  if (!SetRoom(definition, currentLevel)) return false;
  SetMapId(mapId);
  return true;
}

bool RoomManager::SetRoom(const kit::MatchFoundMessage& message) {
  port = message.port;
  host = message.host;
  tokenMatch = message.accessToken;
  matchId = message.matchId;
  const auto it = message.matchData.find("room_id");
  if (it == message.matchData.end() || !it->is_number_integer()) {
    engine::LogWarning("Match-found message without a room id; choice ignored");
    return false;
  }
  // Read as 64 bits so the range test comes before the narrowing: 4294967304 would otherwise be
  // cut down to 8, which is kBotRoom.
  const auto id = it->get<int64_t>();
  if (id < INT32_MIN || id > INT32_MAX || !SetRoom(static_cast<int32_t>(id), 0)) return false;
  // Written after SetRoom, since the install replaces the room and with it the level that Level()
  // returns.
  Level().matchShortCode = message.matchShortCode;
  return true;
}

void RoomManager::CopyOpponentFromBot() {
  CallHook(Flow().botCopyOpponent, *this);
}

bool RoomManager::SetFakeRoom(int32_t strategy) {
  ResourcesManager* res = Registry();
  const ScriptableRoom* def = res ? res->GetRoom(kBotRoom) : nullptr;
  if (!def) {
    engine::LogWarning("Unknown room id " + std::to_string(kBotRoom) + "; bot room not set");
    return false;
  }
  // Strategies start at 2 for level 0, so strategy 3 plays level 1, and strategy 1 gives -1, which
  // Install refuses.
  if (!Install(*def, strategy - 2)) return false;
  fakePlayer = true;
  room->gameMode = GameMode::Fake;
  room->gameNetwork = GameNetwork::Fake;
  CopyOpponentFromBot();
  return true;
}

bool RoomManager::StartTutorial(bool path) {
  ResourcesManager* res = Registry();
  const int32_t roomId = path ? kTutorialPathRoom : kBotRoom;
  const ScriptableRoom* def = res ? res->GetRoom(roomId) : nullptr;
  if (!def) {
    engine::LogWarning("Unknown room id " + std::to_string(roomId) + "; tutorial not set");
    return false;
  }
  if (!Install(*def, 0)) return false;
  SetMapId(path ? kTutorialPathMap : kTutorialMazeMap);
  fakePlayer = true;
  // The tutorial bot is set up first, because the next call copies its details into the session as
  // the opponent.
  CallHook(Flow().botTutorial);
  CopyOpponentFromBot();
  return true;
}

bool RoomManager::SetMapId(int32_t mapId) {
  ResourcesManager* res = Registry();
  MapData* map = res ? res->GetMap(mapId) : nullptr;
  if (!map || !room) {
    engine::LogWarning("Unknown map id " + std::to_string(mapId) + "; map not changed");
    return false;
  }
  // The id and the cached map change together so GetMapData() keeps matching the room; the wave
  // cache does not depend on the map and stays.
  room->mapID = mapId;
  mapData_ = map;
  return true;
}

void RoomManager::UpdateGeneralMapType(int32_t mapId) {
  // Map 50 still counts as Path and 51 as Maze, in line with the tutorial maps 1 and 51.
  if (room) room->tdType = mapId > 50 ? TDType::Maze : TDType::Path;
}

// Refuses a null tower or a full list, but does not look for duplicates; RandomTowers filters
// those itself.
bool RoomManager::AddTowerToList(const std::shared_ptr<ScriptableTower>& towerPrefab) {
  if (!towerPrefab) return false;
  if (static_cast<int32_t>(towers.size()) >= Level().maxTowers) return false;
  towers.push_back(towerPrefab);
  CallHook(Flow().boxesRedrawSlots);
  return true;
}

void RoomManager::RemoveTowerFromList(const std::shared_ptr<ScriptableTower>& go) {
  if (!go) return;
  if (auto it = std::find(towers.begin(), towers.end(), go); it != towers.end()) towers.erase(it);
  // Sent even when the tower was not in the list.
  CallHook(Flow().boxesTowerRemoved, go->prefabID);
}

void RoomManager::RemoveTowersFromList() {
  towers.clear();
  CallHook(Flow().boxesTowersCleared);
}

// Fills only the free slots and keeps earlier picks: with maxTowers 5 and two towers chosen, three
// are drawn. Erasing each drawn candidate keeps a kind from coming up twice. With forceRandom the
// ready confirmation goes out afterwards, even if nothing could be added.
void RoomManager::RandomTowers(bool forceRandom) {
  ResourcesManager* res = Registry();
  if (res) {
    int32_t free = Level().maxTowers - static_cast<int32_t>(towers.size());
    std::vector<std::shared_ptr<ScriptableTower>> candidates;
    for (const auto& t : res->towerList)
      if (t && std::find(towers.begin(), towers.end(), t) == towers.end()) candidates.push_back(t);
    // With fewer kinds than free slots every remaining kind is taken.
    while (free-- > 0 && !candidates.empty()) {
      const auto i = static_cast<size_t>(RandomEvents::Range(0, static_cast<int32_t>(candidates.size())));
      AddTowerToList(candidates[i]);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (forceRandom)
    CallHook(Flow().sparkConfirmReady);
}

void RoomManager::AddTutorialTowers() {
  ResourcesManager* res = Registry();
  if (!res) return;
  // Positions in the registry's list, not prefab ids, so reordering that list changes the
  // tutorial's towers. They are pushed directly, without the maxTowers limit or the slot redraw of
  // AddTowerToList.
  for (size_t i : {0u, 1u, 2u, 3u, 12u}) {
    if (i < res->towerList.size())
      towers.push_back(res->towerList[i]);
    else
      engine::LogWarning("Tutorial tower " + std::to_string(i) + " is missing from the tower list");
  }
}

// Casual rooms keep a separate rating for each map type; other modes, and a missing room, use the
// general one.
int32_t RoomManager::GetUsingMMR() const {
  if (!room || room->gameMode != GameMode::Casual) return enemyMMR;
  return room->tdType != TDType::Path ? enemyMMRCasualMaze : enemyMMRCasualPath;
}

// The flag is stored in every case, but the menu is told only while no match is being played. An
// unset value reaches it as not ready.
void RoomManager::SetPlayerReady(TriState value) {
  playerReady_ = value;
  AppManager* app = AppManager::Instance();
  if (app && app->playing) return;
  CallHook(Flow().menuPlayerReady, value == true);
}

void RoomManager::SetEnemyReady(TriState value) {
  enemyReady_ = value;
  AppManager* app = AppManager::Instance();
  if (app && app->playing) return;
  CallHook(Flow().menuEnemyReady, value == true);
}

void RoomManager::StartOnlineGame() {
  AppManager* app = AppManager::Instance();
  if (app && (app->gameState() == GameState::Playing || app->playing)) return;
  if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
}

bool RoomManager::ChooseRoomForDirectStart(int32_t roomId, int32_t levelIndex, const std::vector<int32_t>& towerIds) {
  if (!SetRoom(roomId, levelIndex)) return false;
  // Every id is resolved before the slots are touched, so an unknown one leaves the old towers in
  // place, though the new room is already installed.
  std::vector<std::shared_ptr<ScriptableTower>> chosen;
  for (int32_t id : towerIds) {
    std::shared_ptr<ScriptableTower> tower;
    if (ResourcesManager* res = Registry())
      for (const auto& t : res->towerList)
        if (t && t->prefabID == id) tower = t;
    if (!tower) {
      engine::LogWarning("Unknown tower id " + std::to_string(id) + "; match not started");
      return false;
    }
    chosen.push_back(std::move(tower));
  }
  towers.clear();
  enemyDisplayName.clear();
  enemyPeerId = kit::kNoPeer;
  playerSkip = false;
  // A tutorial room takes its fixed towers and ignores the requested ids, which still had to be
  // valid.
  if (room->gameMode == GameMode::Tutorial) {
    fakePlayer = true;
    CallHook(Flow().botTutorial);
    CopyOpponentFromBot();
    AddTutorialTowers();
  } else {
    if (room->gameNetwork == GameNetwork::Fake) {
      fakePlayer = true;
      // Reverses the mapping in SetFakeRoom: level 1 asks for strategy 3. The reset comes before
      // the copy so the opponent's details are those of the new bot.
      CallHook(Flow().botReset, levelIndex + 2);
      CopyOpponentFromBot();
    }
    if (chosen.empty()) RandomTowers(false);
    for (const auto& tower : chosen) AddTowerToList(tower);
  }
  // Set directly rather than through the setters, so no menu hook fires.
  playerReady_ = true;
  enemyReady_ = true;
  return true;
}

// Reports the caches as they stand instead of calling the getters, so a dump never triggers a
// lookup. An empty tower slot shows as 0, an unset ready flag as null, and "level" is absent when
// the index is invalid.
nlohmann::json RoomManager::Dump() const {
  nlohmann::json j;
  auto tri = [](TriState v) -> nlohmann::json { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& t : towers) ids.push_back(t ? t->prefabID : 0);
  j["towers"] = ids;
  if (room) {
    j["room"] = {{"prefabID", room->prefabID},
                 {"mapID", room->mapID},
                 {"gameNetwork", std::string(EnumName(room->gameNetwork))},
                 {"gameMode", std::string(EnumName(room->gameMode))},
                 {"tdType", std::string(EnumName(room->tdType))},
                 {"levels", room->levels.size()}};
  } else {
    j["room"] = nullptr;
  }
  j["roomLevel"] = roomLevel;
  if (LevelValid()) {
    const RoomLevel& lv = Level();
    j["level"] = {{"gameLevel", std::string(EnumName(lv.gameLevel))},
                  {"matchShortCode", lv.matchShortCode},
                  {"waveID", lv.waveID},
                  {"maxTowers", lv.maxTowers},
                  {"maxLifes", lv.maxLifes},
                  {"startGold", lv.startGold}};
  }
  j["mapCached"] = mapData_ ? nlohmann::json(mapData_->mapID) : nlohmann::json(nullptr);
  j["waveCached"] = waveData_ ? nlohmann::json(waveData_->prefabID) : nlohmann::json(nullptr);
  j["playAgain"] = playAgain;
  j["fakePlayer"] = fakePlayer;
  j["playerSkip"] = playerSkip;
  j["delta_Competitive_MMR"] = delta_Competitive_MMR;
  j["groupId"] = groupId;
  j["friendId"] = friendId;
  j["enemyId"] = enemyId;
  j["enemyDisplayName"] = enemyDisplayName;
  j["enemyPeerId"] = enemyPeerId;
  j["matchId"] = matchId;
  j["enemyMMRCasualPath"] = enemyMMRCasualPath;
  j["enemyMMRCasualMaze"] = enemyMMRCasualMaze;
  j["enemyMMR"] = enemyMMR;
  j["playerNut"] = playerNut;
  j["enemyNut"] = enemyNut;
  j["PlayerReady"] = tri(playerReady_);
  j["EnemyReady"] = tri(enemyReady_);
  return j;
}

}  // namespace td
