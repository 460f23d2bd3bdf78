// A training match with no towers, played headless to its end: waves walk
// the road, each creep at the road's end takes its lives, and the match is
// lost at 0 lives. Path and Maze boards.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(MatchFlow, AnUndefendedTrainingMatchIsLostOnBothMapKinds) {
  struct Case {
    int room;
    const char* kind;
  } cases[] = {{5, "Path"}, {6, "Maze"}};
  for (const Case& c : cases) {
    HeadlessGame game;
    ASSERT_TRUE(game.Start({2, c.room, 0})) << c.kind;
    game.Run("wait 12");
    auto d = game.Dump();
    ASSERT_EQ(d["app"]["gameState"], "Playing") << c.kind;
    EXPECT_FALSE(d["match"]["creeps"]["enemiesInMap"].empty()) << c.kind << ": the first wave walks";
    int maxLifes = d["match"]["maxLifes"];
    int lastLife = maxLifes;
    bool fell = false;
    for (int i = 0; i < 120 && !game.Dump()["match"]["gameOver"].get<bool>(); ++i) {
      game.Run("wait 5");
      int life = game.Dump()["match"]["life"];
      EXPECT_LE(life, lastLife) << c.kind;
      fell |= life < lastLife;
      lastLife = life;
    }
    d = game.Dump();
    EXPECT_TRUE(fell) << c.kind;
    EXPECT_TRUE(d["match"]["gameOver"]) << c.kind;
    EXPECT_EQ(d["match"]["life"], 0) << c.kind;
    EXPECT_EQ(d["match"]["winner"], false) << c.kind;
    EXPECT_EQ(d["app"]["gameState"], "Finish") << c.kind;
  }
}

TEST(MatchFlow, IncomeTicksLandOnWholeSecondsAfterTheFirst) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  auto d = game.Dump();
  const long long start = d["match"]["gold"];
  const long long income = d["match"]["income"];
  // The first tick comes incomeTime after play starts (0.2 s after set-up);
  // later ones fall on whole seconds of match time.
  std::vector<double> ticks;
  long long gold = start;
  for (int i = 0; i < 60 * 45 && ticks.size() < 3; ++i) {
    game.Run("frames 1");
    auto m = game.Dump()["match"];
    long long g = m["gold"];
    if (g - gold == income) ticks.push_back(m["totalTime"].get<double>());
    gold = g;
  }
  ASSERT_GE(ticks.size(), 2u);
  for (size_t i = 1; i < ticks.size(); ++i)
    EXPECT_NEAR(ticks[i], std::round(ticks[i]), 0.02) << "tick " << i << " at " << ticks[i];
}

}  // namespace
