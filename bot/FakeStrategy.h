#pragma once
// The bot's strategy table: how far it plans ahead on its income, how often
// its creep step holds back, how often it sends fast creeps, and how much gold
// it keeps when it sends.
#include <cstdint>

namespace td {

struct FakeStrategy {
  int32_t newTowerIncome;  // a new tower's budget: gold + this x income
  int32_t upgradeIncome;   // an upgrade's budget: gold + this x income
  int32_t skipPercent;     // the creep step stops when the roll is below
  int32_t fastPercent;     // fast and regenerating creeps when the roll is below
  int32_t weakKeep;        // gold kept per wave before wave index 3
  int32_t lateKeep;        // gold kept while the bot's group rating is high early
  int32_t keepFactor;      // gold kept per wave from wave index 3
};

// Strategies 1..5; any other number has the table's last row.
inline const FakeStrategy& StrategyOf(int32_t strategy) {
  static constexpr FakeStrategy kTable[] = {
      {1, 0, 100, 0, 600, 10000, 1500},  // 1: the tutorial's passive bot
      {1, 1, 85, 0, 450, 8000, 1200},    // 2: Easy
      {1, 2, 25, 10, 300, 4500, 900},    // 3: Normal
      {2, 2, 0, 20, 100, 1500, 600},     // 4: Hard
      {3, 3, 0, 40, 0, 0, 400},          // 5: Insane
      {1, 0, 0, 0, 0, 0, 400},           // any other
  };
  return strategy >= 1 && strategy <= 5 ? kTable[strategy - 1] : kTable[5];
}

}  // namespace td
