#pragma once
// What a bot match showed while it was played: the creeps the bot sent seen
// on the player's road, and its towers on its own board, none overlapping.
#include <cmath>

#include "battle/MoveCreep.h"
#include "battle/TowerData.h"
#include "flow/RoomManager.h"
#include "match/MatchManager.h"

namespace td::testing {

// What a match showed while it was played.
struct Seen {
  int receivedOnPlayersRoad = 0;  // creeps the bot sent, seen walking the player's road
  bool botTowersOnItsBoard = true;
  bool botTowersApart = true;  // no two footprints overlap (a Maze map's are 2 x 2)
};

inline void Look(Seen& seen) {
  td::MatchManager* mm = td::MatchManager::Instance();
  for (const td::MoveCreep* c : mm->enemiesInMap)
    if (c && c->gameObject()->name.str().rfind("CreepReceived", 0) == 0) ++seen.receivedOnPlayersRoad;
  const td::MapData* map = td::RoomManager::Instance()->GetMapData();
  for (const td::TowerData* t : mm->enemyTowers) {
    const engine::Vector3 p = t->transform().position();
    seen.botTowersOnItsBoard = seen.botTowersOnItsBoard && p.x >= 100 && p.x < 100 + map->dimension.x && p.y < 100 &&
                               p.y >= 100 - map->dimension.y;
    for (const td::TowerData* o : mm->enemyTowers) {
      if (o == t) break;
      const engine::Vector3 q = o->transform().position();
      if (std::abs(p.x - q.x) < t->size().x && std::abs(p.y - q.y) < t->size().y) seen.botTowersApart = false;
    }
  }
}

}  // namespace td::testing
