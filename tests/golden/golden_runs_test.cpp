// Golden runs: short scripted headless matches whose end state (see
// tests/support/end_state.h) must equal the one kept beside this file, NAME.txt,
// exactly. A change that alters a run's end state on purpose rewrites the
// file (TD_GOLDEN_UPDATE=1, see README.md here) and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/ResourcesManager.h"
#include "match/CreepSlotManager.h"
#include "match/ItemManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "tests/golden/golden_file.h"
#include "tests/support/end_state.h"
#include "tests/support/headless_game.h"
#include "tests/support/match_load.h"
#include "tests/support/scripted_defence.h"

namespace td {
namespace {

using testing::EndState;
using testing::ExpectGolden;
using testing::HeadlessGame;

// --- the player's moves of a scripted training match ---

// Sends one creep of every kind that has one in stock, as the send panel's
// buttons do; returns the sends made.
int SendWhatTheStockHolds() {
  MenuGenerator* gen = MenuGenerator::Instance();
  gen->creepQuantity = 1;
  int sent = 0;
  for (CreepSlotManager* slot : gen->creepSlotManagerPooler) {
    if (!slot || !slot->unlocked || slot->creepStock <= 0) continue;
    const int stock = slot->creepStock;
    slot->SendCreepFunction();
    sent += slot->creepStock < stock ? 1 : 0;
  }
  return sent;
}

// Buys the first level of the first item of each category the tower can
// wear and puts it on; returns the items put on.
int EquipItems(TowerData* tower) {
  ItemManager* items = ItemManager::Instance();
  TowerRuntime* rt = ItemManager::RuntimeOf(tower);
  MatchManager* match = MatchManager::Instance();
  int worn = 0;
  for (const auto& def : ResourcesManager::Instance()->itemList) {
    if (!def || def->levels.empty()) continue;
    const Item& item = def->levels.front();
    if (!items->CanBuyItem(item) || items->HasItemEquiped(item.category, rt) || !items->CanEquipItem(item, rt))
      continue;
    match->SetGold(match->Gold() - item.gameStorePrice);
    worn += items->AddEquipItem(item, rt) ? 1 : 0;
  }
  return worn;
}

// Raises the tower to its ultimate level with the ultimate loaded; returns
// its record, nullptr when refused.
Skills* GiveUltimate(TowerData* tower) {
  while (tower->currentLevelIndex() < 3 && tower->UpgradeTower(true)) {
  }
  if (tower->currentLevelIndex() == 4) tower->SetLevel(3);
  if (!tower->UpgradeUltimate(true)) return nullptr;
  Skills* record = Ultimates::UltimateRecord(*ItemManager::RuntimeOf(tower));
  if (record) record->loaded = true;
  if (tower->ultimateSkill) tower->ultimateSkill->loaded = true;
  return record;
}

struct TrainingRun {
  const char* name;
  int room;                // 5: Path training (map 1), 6: Maze training (map 51)
  std::vector<int> kinds;  // the defence's tower kinds, in turn
  int seconds;             // match seconds played after the first wave walks in
};
void PrintTo(const TrainingRun& run, std::ostream* os) { *os << run.name; }

// A training match: the defence builds a tower (or upgrades one) every
// second; at 10 s the first tower is given items and at 15 s its ultimate;
// every 3 s the player sends what the stock holds.
EndState PlayTraining(const TrainingRun& run) {
  HeadlessGame game;
  EXPECT_TRUE(game.Start({2, run.room, 0}));
  MatchManager* match = MatchManager::Instance();
  for (int i = 0; i < 60 * 20 && match->enemiesInMap.empty(); ++i) game.engine().RunFrames(1);
  EXPECT_FALSE(match->enemiesInMap.empty()) << "the first wave walks in";
  match->SetGold(20000);
  match->SetFood(1000);
  match->SetWood(1000);
  testing::ScriptedDefence defence(run.kinds);
  int sends = 0, worn = 0;
  Skills* ultimate = nullptr;
  bool fired = false;
  for (int s = 0; s < run.seconds; ++s) {
    defence.Step();
    if (s == 10 && !match->aliedTowers.empty()) worn = EquipItems(match->aliedTowers.front());
    if (s == 15 && !match->aliedTowers.empty()) ultimate = GiveUltimate(match->aliedTowers.front());
    if (s % 3 == 2) sends += SendWhatTheStockHolds();
    for (int f = 0; f < 60; ++f) {
      // The player presses the ultimate's button every frame until it fires
      // (some wait for a creep in reach).
      if (ultimate && !fired) fired = Ultimates::ActiveUltimate(*ItemManager::RuntimeOf(match->aliedTowers.front()));
      game.engine().RunFrames(1);
    }
  }
  // The run did what it is kept for.
  EXPECT_GE(match->aliedTowers.size(), run.kinds.size());
  EXPECT_GT(worn, 0);
  EXPECT_TRUE(ultimate && fired) << "the ultimate was fired";
  EXPECT_GT(sends, 0);
  return testing::ReadEndState(game.engine());
}

const TrainingRun kTrainingRuns[] = {
    {"path_training", 5, {1, 2, 3, 5, 8, 9, 11, 13, 14, 15}, 150},
    {"maze_training", 6, {16, 16, 1, 2, 3, 4, 6, 7, 10, 12, 13}, 150},
};

class GoldenTraining : public ::testing::TestWithParam<TrainingRun> {};

TEST_P(GoldenTraining, EndStateIsTheKeptOne) {
  const TrainingRun& run = GetParam();
  ExpectGolden(run.name, PlayTraining(run).Text());
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTraining, ::testing::ValuesIn(kTrainingRuns),
                         [](const ::testing::TestParamInfo<TrainingRun>& i) { return std::string(i.param.name); });

// The match benchmark's load, shorter: 20 s of match time to warm up, then
// 240 frames.
TEST(GoldenRuns, MatchBenchmarkLoad) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  game.Run("wait 1");
  testing::MatchLoad load(testing::LoadCounts{});
  ASSERT_TRUE(load.SetUp());
  engine::Engine& eng = game.engine();
  double simT = 0;
  while (simT < 20) {
    load.Step(eng);
    simT += testing::MatchLoad::kFrame * engine::Time::timeScale();
  }
  for (int i = 0; i < 240; ++i) load.Step(eng);
  ExpectGolden("match_benchmark", testing::ReadEndState(eng).Text());
}

}  // namespace
}  // namespace td
