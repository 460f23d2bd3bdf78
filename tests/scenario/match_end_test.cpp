// After a match ends nothing moves its score: the waves stop (no spawns, no
// wave rewards), creeps still on the road leave it without taking lives, and
// the end screen stays.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(MatchEnd, NothingSpawnsOrScoresBehindTheEndScreen) {
  struct Case {
    int room;
    const char* how;
  } cases[] = {
      // An online room that never hears from its opponent is lost at about 30 s.
      {1, "online, no answer"},
      // An undefended training match lost at 0 lives.
      {5, "training, lost"},
  };
  for (const Case& c : cases) {
    HeadlessGame game;
    ASSERT_TRUE(game.Start({2, c.room, 0})) << c.how;
    for (int i = 0; i < 200 && !game.Dump()["match"]["gameOver"].get<bool>(); ++i) game.Run("wait 1");
    nlohmann::json end = game.Dump();
    ASSERT_TRUE(end["match"]["gameOver"].get<bool>()) << c.how;
    ASSERT_EQ(end["app"]["gameState"], "Finish") << c.how;
    ASSERT_FALSE(end["match"]["creeps"]["enemiesInMap"].empty()) << c.how << ": creeps are left on the road";

    engine::LogCapture log;
    game.Run("wait 60");
    nlohmann::json later = game.Dump();
    EXPECT_EQ(log.Count("Spawn Creep"), 0) << c.how;
    EXPECT_EQ(log.Count("Next Wave"), 0) << c.how;
    for (const char* field : {"life", "enemyLife", "gold", "wave", "winner"})
      EXPECT_EQ(later["match"][field], end["match"][field]) << c.how << ": " << field;
    EXPECT_FALSE(later["match"]["creeps"]["running"].get<bool>()) << c.how;
    EXPECT_EQ(later["app"]["gameState"], "Finish") << c.how;
  }
}

}  // namespace
