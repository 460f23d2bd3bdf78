// The spawner's state, for the headless driver's dumps.
#include <nlohmann/json.hpp>

#include "battle/MoveCreep.h"
#include "battle/SpawCreep.h"

namespace td {

nlohmann::json SpawCreep::Dump() const {
  auto board = [this](bool alied) {
    // Starts as an explicit array so that a board with no creeps dumps as [] and not as null.
    nlohmann::json arr = nlohmann::json::array();
    for (const CreepView& v : BoardCreeps(alied))
      arr.push_back({{"kind", v.kind}, {"level", v.level}, {"health", v.health}, {"pos", {v.x, v.y}}, {"distToEnd", v.distToEnd}});
    return arr;
  };
  nlohmann::json j;
  j["enemiesInMap"] = board(false);
  j["aliedInMap"] = board(true);
  j["currentWave"] = currentWave;
  j["currentGroup"] = currentGroup;
  j["running"] = running;
  // Counts batches, not creeps: one queued transaction with a quantity of 5 adds 1 here.
  j["queuedEnemy"] = creepSpawListEnemy.size();
  j["queuedAlied"] = creepSpawListAlied.size();
  return j;
}

}  // namespace td
