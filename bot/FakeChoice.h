#pragma once
// The arithmetic of the bot's choices, apart from the match it reads: which
// tower to build or upgrade to which level, and what the creep step does for a
// roll of the dice.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bot/FakeStrategy.h"
#include "core/content/TowerDefinition.h"

namespace td {

// The four ratings of a tower level, or the extras a planned level adds.
struct FakePowers {
  float single = 0, group = 0, groupLength = 0, fast = 0;
};

// A plan: newTower true -> (tower kind, planned level index); false ->
// (instance id of a bot tower, planned level index); unset -> nothing.
struct FakePlan {
  int32_t id = -1;
  int32_t level = -1;
  std::optional<bool> newTower;
};

struct FakeChoiceInput {
  // The needs the step found, in the score's order of precedence.
  bool group = false, fast = false;
  bool cellDrawn = false;  // new towers are planned only on a drawn cell
  int32_t wave = 0;        // 0-based wave index
  double newTowerBudget = 0, upgradeBudget = 0;
  // The kinds the bot may build, in its order, with their level lists.
  struct Kind {
    int32_t kind;
    const std::vector<TowerLevel>* levels;
  };
  std::vector<Kind> kinds;
  // The bot's towers in build order.
  struct Built {
    int32_t instanceId;
    int32_t currentLevel;
    const std::vector<TowerLevel>* levels;
  };
  std::vector<Built> built;
  // True when every need holds with these extra ratings.
  std::function<bool(const FakePowers&)> allNeedsMet;
};

FakePowers RatingsOf(const TowerLevel& level);
FakePlan ChooseTower(const FakeChoiceInput& in);

// What the creep step does after the barracks check.
struct FakeCreepStep {
  bool stop = false;  // the skip roll held the step back
  bool fast = false;  // fast and regenerating batches first
  bool weak = false;  // weak creeps (early waves), else the best creeps
  int64_t keep = 0;   // gold kept by the weak or best batches
};

// `roll` is the step's one draw 0..99, which serves both the skip and the
// fast tests; `groupPower` the bot's group rating.
FakeCreepStep PlanCreepStep(const FakeStrategy& s, int32_t wave, int32_t roll, int32_t botLives, float groupPower);

}  // namespace td
