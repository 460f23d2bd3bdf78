/*
 * Holds the settings of rooms and their difficulty levels as plain values with defaults. A
 * ScriptableRoom owns its levels by value, so copying a room copies them too. RoomDB keeps the
 * stored rooms beside a list of working copies, which Load refills from them.
 */
#pragma once
// Rooms: network mode, game mode, map kind, map and difficulty levels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/ContentTypes.h"

namespace td {

struct RoomLevel {
  GameLevel gameLevel = GameLevel::Easy;
  std::string matchShortCode;
  int32_t waveID = 1;
  int32_t maxTowers = 4;
  int32_t maxLifes = 35;
  int32_t startGold = 100;
  int32_t startFood = 25;
  int32_t startWood = 20;
  int32_t startIncome = 10;
  float incomeTime = 10;
  float rewardFactor = 1;
  float towerCostFactor = 1;
  bool incomeEnabled = true;

  RoomLevel ShallowCopy() const { return *this; }
};

struct ScriptableRoom {
  int32_t prefabID = 0;
  std::string roomDefaultName;
  SpriteRef roomSprite;
  bool disabled = false;
  int32_t mapID = 1;
  int32_t maxPlayers = 2;
  GameNetwork gameNetwork = GameNetwork::Multiplayer;
  GameMode gameMode = GameMode::Competitive;
  TDType tdType = TDType::Path;
  GameCategory gameCategory = GameCategory::Solo;
  // A new room starts with one default level rather than none.
  std::vector<RoomLevel> levels{RoomLevel{}};
  std::string assetPath;

  std::shared_ptr<ScriptableRoom> ShallowCopy() const;
  std::vector<RoomLevel> ShallowCopyLevel() const;
};

using RoomList = std::vector<std::shared_ptr<ScriptableRoom>>;

struct RoomDB {
  RoomList roomList;
  // Replaced by each successful Load; rooms handed out earlier stay alive through their shared
  // pointers but leave this list.
  RoomList roomListCopy;

  static RoomList Load();
  static std::shared_ptr<RoomDB> LoadDB();
  static void CopyList(RoomList& copy, const RoomList& list);
};

}  // namespace td
