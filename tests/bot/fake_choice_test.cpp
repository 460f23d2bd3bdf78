// The arithmetic of the bot's choices: the tower plan and the creep step.
#include <gtest/gtest.h>

#include "bot/FakeChoice.h"

namespace td {
namespace {

struct L {
  int32_t cost;
  float single = 0, group = 0, length = 0, fast = 0;
};

std::vector<TowerLevel> Levels(std::initializer_list<L> list) {
  std::vector<TowerLevel> out;
  for (const L& l : list) {
    TowerLevel lv;
    lv.cost = l.cost;
    lv.singlePower = l.single;
    lv.groupPower = l.group;
    lv.groupPowerLength = l.length;
    lv.fastPower = l.fast;
    out.push_back(lv);
  }
  return out;
}

FakeChoiceInput Input(double budget) {
  FakeChoiceInput in;
  in.cellDrawn = true;
  in.newTowerBudget = in.upgradeBudget = budget;
  in.allNeedsMet = [](const FakePowers&) { return false; };
  return in;
}

TEST(FakeChoice, PlansTheBestScoreWithinTheBudget) {
  // Six levels: the last (the ultimate) is never planned.
  const auto cheap = Levels({{10, 10}, {10, 30}, {10, 40}, {10, 50}, {10, 60}, {1, 1000}});
  const auto dear = Levels({{100, 50}, {100, 100}, {1, 1}});
  const auto tooDear = Levels({{500, 9999}, {1, 1}});
  {
    // cheap plans up to index 4 within 1000: cost 50, single 60, doubled
    // for index 4: 2.4; dear plans index 1: 100 / 200 = 0.5.
    auto in = Input(1000);
    in.kinds = {{2, &dear}, {1, &cheap}};
    const FakePlan p = ChooseTower(in);
    EXPECT_EQ(p.newTower, true);
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.level, 4);
  }
  {
    // A kind whose first level does not fit is taken while nothing else
    // stands, but loses to the first candidate with a cost and never beats
    // one; its score is never computed from a cost of 0.
    auto in = Input(30);
    in.kinds = {{7, &tooDear}, {1, &cheap}, {8, &tooDear}};
    const FakePlan p = ChooseTower(in);
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.level, 2);
  }
  {
    // Nothing fits at all: each candidate replaces the one before, and the
    // last stands at its level 0.
    auto in = Input(5);
    in.kinds = {{7, &tooDear}, {1, &cheap}};
    const FakePlan p = ChooseTower(in);
    EXPECT_EQ(p.newTower, true);
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.level, 0);
  }
  {
    // Equal scores: the candidate examined first stays.
    auto in = Input(10);
    in.kinds = {{4, &cheap}, {5, &cheap}};
    EXPECT_EQ(ChooseTower(in).id, 4);
  }
  {
    // Nothing to examine: no plan.
    auto in = Input(1000);
    in.cellDrawn = false;
    in.kinds = {{1, &cheap}};
    const FakePlan p = ChooseTower(in);
    EXPECT_FALSE(p.newTower.has_value());
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.level, -1);
  }
}

TEST(FakeChoice, AStoredBestAtLevelFourKeepsItsDoubledScore) {
  // Best: index 4 at cost 50 with single 50 -> 1, doubled 2. A later
  // candidate at 1.5 (index 0, cost 10, single 15) does not beat it.
  const auto toFour = Levels({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 50}, {1, 1}});
  const auto steady = Levels({{10, 15}, {1000, 0}, {1, 1}});
  auto in = Input(50);
  in.kinds = {{1, &toFour}, {2, &steady}};
  EXPECT_EQ(ChooseTower(in).id, 1);
  in.kinds = {{2, &steady}, {1, &toFour}};
  EXPECT_EQ(ChooseTower(in).id, 1);
}

TEST(FakeChoice, TheScoreFollowsTheFirstNeed) {
  // a: single 100, group 1 x length 1, fast 0; b: single 1, group 10 x 10, fast 50.
  const auto a = Levels({{10, 100, 1, 1, 0}, {1}});
  const auto b = Levels({{10, 1, 10, 10, 50}, {1}});
  struct Case {
    bool group, fast;
    int32_t want;
  } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}, {true, true, 2}};
  for (const Case& c : cases) {
    auto in = Input(100);
    in.group = c.group;
    in.fast = c.fast;
    in.kinds = {{1, &a}, {2, &b}};
    EXPECT_EQ(ChooseTower(in).id, c.want) << c.group << c.fast;
  }
  // The group score is length x power / cost: b's 100 / 10 against a's 0.1.
}

TEST(FakeChoice, StopsAtTheFirstLevelThatMeetsEveryNeed) {
  const auto lv = Levels({{10, 1}, {10, 5}, {10, 9}, {10, 20}, {10, 30}, {1, 1}});
  auto in = Input(1000);
  in.allNeedsMet = [](const FakePowers& x) { return x.single >= 5; };
  in.kinds = {{1, &lv}};
  EXPECT_EQ(ChooseTower(in).level, 1);
}

TEST(FakeChoice, UpgradesOfTheBotsTowers) {
  const auto lv = Levels({{10, 1}, {10, 50}, {10, 60}, {10, 70}, {10, 80}, {1, 1}});
  {
    // A tower at index 1 plans index 2 and up; towers at index 4 are
    // never upgraded (the ultimate is not the bot's).
    auto in = Input(10);
    in.cellDrawn = false;
    in.built = {{9, 4, &lv}, {3, 1, &lv}};
    const FakePlan p = ChooseTower(in);
    EXPECT_EQ(p.newTower, false);
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.level, 2);
  }
  {
    // New kinds come before the bot's towers: on equal scores the kind wins.
    const auto same = Levels({{10, 60}, {1, 1}});
    auto in = Input(10);
    in.kinds = {{5, &same}};
    in.built = {{3, 1, &lv}};
    EXPECT_EQ(ChooseTower(in).newTower, true);
  }
}

TEST(FakeChoice, KindThreeIsNotBuiltFromWaveNine) {
  const auto lv = Levels({{10, 100}, {1, 1}});
  const auto weak = Levels({{10, 1}, {1, 1}});
  for (int32_t wave : {8, 9, 20}) {
    auto in = Input(100);
    in.wave = wave;
    in.kinds = {{3, &lv}, {6, &weak}};
    EXPECT_EQ(ChooseTower(in).id, wave < 9 ? 3 : 6) << wave;
  }
  // It is still upgraded.
  auto in = Input(100);
  in.wave = 12;
  in.cellDrawn = false;
  const auto three = Levels({{10, 1}, {10, 5}, {1, 1}});
  in.built = {{1, 0, &three}};
  EXPECT_EQ(ChooseTower(in).newTower, false);
}

TEST(FakeCreepStep, OneRollServesTheSkipAndTheFastTest) {
  struct Case {
    int32_t strategy, wave, roll, lives;
    float groupPower;
    bool stop, fast, weak;
    int64_t keep;
  } cases[] = {
      {1, 5, 99, 30, 0, true, false, false, 0},          // the tutorial's bot never sends
      {2, 0, 84, 30, 0, true, false, false, 0},          // 85 % skip
      {2, 2, 85, 30, 0, false, false, true, 1350},       // weak keep 450 x (W + 1)
      {3, 5, 5, 30, 0, true, false, false, 0},           // the fast roll is always skipped
      {3, 5, 30, 30, 0, false, false, false, 1800},      // keep 900 x (W - 3)
      {4, 5, 10, 30, 0, false, true, false, 1200},       // fast with more than 20 lives
      {4, 5, 10, 20, 0, false, false, false, 1200},      // 20 lives: no fast creeps
      {4, 9, 10, 20, 10001, false, true, false, 1500},   // strong early: late keep
      {4, 10, 10, 20, 20000, false, false, false, 4200}, // not strong enough after wave 9
      {4, 15, 10, 20, 30001, false, true, false, 1500},
      {5, 0, 0, 30, 0, false, true, true, 0},            // Insane keeps nothing early
      {5, 3, 50, 30, 0, false, false, false, 0},
      {9, 4, 0, 30, 0, false, false, false, 400},        // any other strategy
  };
  for (const Case& c : cases) {
    const FakeCreepStep s = PlanCreepStep(StrategyOf(c.strategy), c.wave, c.roll, c.lives, c.groupPower);
    const std::string at = "strategy " + std::to_string(c.strategy) + " wave " + std::to_string(c.wave) + " roll " +
                           std::to_string(c.roll);
    EXPECT_EQ(s.stop, c.stop) << at;
    if (c.stop) continue;
    EXPECT_EQ(s.fast, c.fast) << at;
    EXPECT_EQ(s.weak, c.weak) << at;
    EXPECT_EQ(s.keep, c.keep) << at;
  }
}

}  // namespace
}  // namespace td
