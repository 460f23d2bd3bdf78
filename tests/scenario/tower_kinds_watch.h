#pragma once
// Helpers of the tower scenarios: building a tower of a kind by code as the
// player's, and a watch over the creeps on the player's board that tells
// once any of them was hurt or killed.
#include <algorithm>
#include <vector>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

namespace td::testing {

// The player's tower of `kind` with its lower-left corner at `corner`, paid
// and set in play; nullptr when refused.
inline TowerData* BuildOwnTower(int kind, engine::Vector3 corner) {
  const ScriptableTower* def = ResourcesManager::Instance()->GetTower(kind);
  auto* place = DragPlaceTower::Instance();
  if (!def || !place->InstantiateTower(*def, corner) || !place->BuildAlliedTower(*def)) return nullptr;
  return MatchManager::Instance()->aliedTowers.back();
}

// Call once a frame: true once a creep on the board is below its full
// health, or a creep seen on the board has died (a creep leaving at the
// road's end is not dead).
class HarmWatch {
 public:
  bool operator()() {
    for (MoveCreep* c : MatchManager::Instance()->enemiesInMap) {
      auto* d = c->GetComponent<CreepData>();
      if (!d) continue;
      if (std::find(seen_.begin(), seen_.end(), d) == seen_.end()) seen_.push_back(d);
      if (d->HasLevel() && d->CurrentHealth() < static_cast<float>(d->currentLevel().maxHealth)) harmed_ = true;
    }
    for (const CreepData* d : seen_) harmed_ |= d->dead;
    return harmed_;
  }
  // Creeps seen so far that died.
  int Killed() const {
    return static_cast<int>(std::count_if(seen_.begin(), seen_.end(), [](const CreepData* d) { return d->dead; }));
  }

 private:
  std::vector<CreepData*> seen_;
  bool harmed_ = false;
};

}  // namespace td::testing
