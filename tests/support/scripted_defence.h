#pragma once
// A fixed defence of the player's board, for bot matches played headless by
// the scenario tests and the benchmark: each call builds the next tower of
// its kinds (in turn) on the next free cell beside the road (on a Maze map,
// the next footprint of the floor that leaves a route open), as the player's
// gold allows; when no tower is affordable or no cell is left, it upgrades
// the player's lowest tower that it can afford. It never sends creeps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

namespace td::testing {

class ScriptedDefence {
 public:
  // At most `maxTowers` towers are built (upgrades go on).
  explicit ScriptedDefence(std::vector<int> kinds, size_t maxTowers = SIZE_MAX)
      : kinds_(std::move(kinds)), maxTowers_(maxTowers) {}

  // One action at most: a tower built or upgraded; false when none.
  bool Step() {
    MatchManager* mm = MatchManager::InstanceIfAny();
    DragPlaceTower* place = DragPlaceTower::InstanceIfAny();
    ResourcesManager* res = ResourcesManager::InstanceIfAny();
    if (!mm || !place || !res || mm->gameOver) return false;
    if (cells_.empty() && !laidOut_) LayOut(*mm);
    const ScriptableTower* def = res->GetTower(kinds_[next_ % kinds_.size()]);
    if (def && next_ < maxTowers_ && mm->CanBuildTower(*def)) {
      SpawCreep* spawner = SpawCreep::InstanceIfAny();
      PlatformTD* platform = spawner ? spawner->platformPlayer : nullptr;
      const float g = mm->generalSize;
      while (!cells_.empty()) {
        const engine::Vector3 pos = cells_.front();
        cells_.erase(cells_.begin());
        if (platform && platform->IsWalkable() && platform->CheckForBlock(pos, {def->size.x * g, def->size.y * g}))
          continue;
        place->InstantiateTower(*def, pos);
        if (place->BuildAlliedTower(*def)) {
          ++next_;
          return true;
        }
      }
    }
    TowerData* lowest = nullptr;
    for (TowerData* t : mm->aliedTowers)
      if (t && t->CanUpgradeTower() && t->currentLevelIndex() < 4 &&
          (!lowest || t->currentLevelIndex() < lowest->currentLevelIndex()))
        lowest = t;
    return lowest && lowest->UpgradeTower(true);
  }

 private:
  // The cells beside the road of the player's board (Path), or every second
  // footprint of the floor (Maze), by the map's layout, nearest to the road's
  // line first.
  void LayOut(const MatchManager& mm) {
    laidOut_ = true;
    RoomManager* rooms = RoomManager::InstanceIfAny();
    const MapData* map = rooms ? rooms->GetMapData() : nullptr;
    if (!map) return;
    const MapLayout& layout = map->layout;
    auto is = [&](const char* tag, float x, float y) {
      for (const MapCollider& c : layout.colliders)
        if (c.tag == tag && x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y && y < c.rect.y + c.rect.height)
          return true;
      return false;
    };
    auto free = [&](int x, int y) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      return is("Grid", cx, cy) && !is("Path", cx, cy) && !is("Obstacle", cx, cy);
    };
    const int w = map->dimension.x, h = map->dimension.y;
    const int step = static_cast<int>(std::lround(mm.generalSize));
    for (int y = -step; y >= -h; y -= step)
      for (int x = 0; x + step <= w; x += step) {
        bool ok = true;
        for (int i = 0; i < step && ok; ++i)
          for (int j = 0; j < step && ok; ++j) ok = free(x + i, y + j);
        if (!ok) continue;
        if (step == 1) {
          bool beside = false;
          for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
              beside = beside || is("Path", static_cast<float>(x + i) + 0.5f, static_cast<float>(y + j) + 0.5f);
          if (!beside) continue;
        } else if (((x / step) + (y / step)) % 2 != 0) {
          continue;  // a checkerboard leaves the maze open
        }
        cells_.push_back({static_cast<float>(x), static_cast<float>(y), 0});
      }
    // Nearest to the road's line first (on a Maze map the creeps walk near it).
    auto distance = [&](const engine::Vector3& c) {
      const float half = 0.5f * static_cast<float>(step);
      return layout.RoadLineDistance(c.x + half, c.y + half);
    };
    std::stable_sort(cells_.begin(), cells_.end(),
                     [&](const engine::Vector3& a, const engine::Vector3& b) { return distance(a) < distance(b); });
  }

  std::vector<int> kinds_;
  std::vector<engine::Vector3> cells_;
  size_t maxTowers_;
  bool laidOut_ = false;
  size_t next_ = 0;
};

}  // namespace td::testing
