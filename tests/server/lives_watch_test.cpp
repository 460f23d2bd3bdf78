// What td-server reads of the game's content for its lives and tower checks,
// and the rules it applies to the lives both clients report.
#include "server/LivesWatch.h"

#include <gtest/gtest.h>

namespace td::server {
namespace {

const Content& Shipped() {
  static const Content content = [] {
    Content c;
    std::string error;
    EXPECT_TRUE(Content::Load(TD_SERVER_CONTENT, c, error)) << error;
    return c;
  }();
  return content;
}

TEST(ServerContent, BoardsAndLifePacksComeFromTheGamesOwnFiles) {
  const Content& c = Shipped();
  // Map 1 is 26 x 15 cells: x from 0 rightward, y from 0 downward.
  struct Case {
    int map;
    double x, y;
    bool on;
  } cases[] = {
      {1, 0, 0, true},       {1, 25.9, -14.9, true}, {1, 26, -3, false}, {1, 3, -15, false},
      {1, -0.1, -3, false},  {1, 3, 0.1, false},     {51, 23, -19, true}, {51, 23, -20, false},
      {999, 1, -1, false},  // no such map
  };
  for (const Case& k : cases) EXPECT_EQ(c.OnBoard(k.map, k.x, k.y), k.on) << k.map << " " << k.x << "," << k.y;
  // The ultimates that drop life pickups: the most one gives, and the reload.
  ASSERT_EQ(c.lifePacks.size(), 3u);
  EXPECT_EQ(c.lifePacks.at(8).lives, 5);   // Alchemist: 2..5
  EXPECT_EQ(c.lifePacks.at(10).lives, 7);  // Shrine: 3..7
  EXPECT_EQ(c.lifePacks.at(16).lives, 2);  // Stone wall: 1..2
  EXPECT_EQ(c.lifePacks.at(8).cooldown, 60);
  for (const OnlineRoom& r : c.rooms) EXPECT_EQ(r.startLives, 35) << r.shortCode;
}

class Lives : public ::testing::Test {
 protected:
  Lives() : watch(Shipped(), 35) {}
  bool Report(int slot, int lives, std::optional<int> seen = std::nullopt, double now = 0) {
    std::string why;
    return watch.Report(slot, lives, seen, now, why, &disagreement);
  }
  LivesWatch watch;
  int disagreement = -1;
};

TEST_F(Lives, ARiseNeedsAFiredLifePackAndEachReloadGivesOnce) {
  constexpr int kShrine = 10;
  watch.TowerBuilt(0, 1);
  watch.TowerBuilt(0, kShrine);
  watch.TowerBuilt(0, kShrine);
  EXPECT_TRUE(Report(0, 20));
  watch.UltimateUpgraded(0, 2, 0);
  watch.UltimateUsed(0, 2, 0);   // +7
  watch.UltimateUsed(0, 2, 30);  // reloading (75 s): nothing
  EXPECT_FALSE(Report(0, 28)) << "more than one pickup gives";
  EXPECT_TRUE(Report(0, 27));
  watch.UltimateUsed(0, 2, 72);  // reloaded, within the slack for a late packet
  watch.TowerSold(0, 3);
  watch.UltimateUpgraded(0, 3, 72);
  watch.UltimateUsed(0, 3, 72);  // sold: nothing
  EXPECT_TRUE(Report(0, 34));
  EXPECT_FALSE(Report(0, 35));
  EXPECT_FALSE(Report(1, 36)) << "nothing carries over to the other player";
  EXPECT_TRUE(Report(1, 35));
}

TEST_F(Lives, TheOpponentsViewAtZeroPutsAPlayerOutAfterTheGrace) {
  EXPECT_TRUE(Report(0, 30, 35, 0));
  EXPECT_TRUE(Report(1, 35, 1, 1));
  EXPECT_FALSE(watch.OutByView(100, 5)) << "a view above 0";
  EXPECT_TRUE(Report(1, 35, 3, 2));
  EXPECT_FALSE(watch.OutByView(100, 5)) << "a view never rises";
  EXPECT_TRUE(Report(1, 35, 0, 10));
  EXPECT_EQ(disagreement, 0);
  EXPECT_FALSE(watch.OutByView(14, 5));
  EXPECT_EQ(watch.OutByView(15, 5), 0);
  EXPECT_FALSE(watch.OutByOwnReport());
  // Her own 0 agrees: out by her own word.
  EXPECT_TRUE(Report(0, 0, std::nullopt, 11));
  EXPECT_EQ(watch.OutByOwnReport(), 0);
  EXPECT_FALSE(watch.OutByView(100, 5));
}

TEST_F(Lives, LivesGotBackCountAgainstTheView) {
  constexpr int kStoneWall = 16;
  watch.TowerBuilt(0, kStoneWall);
  watch.UltimateUpgraded(0, 1, 0);
  watch.UltimateUsed(0, 1, 0);
  EXPECT_TRUE(Report(0, 1));
  EXPECT_TRUE(Report(0, 3));  // picked up 2
  // The opponent saw her lose 35 and cannot see the pickup: 3 - 2 is not 0 yet.
  EXPECT_TRUE(Report(1, 35, 0, 5));
  EXPECT_FALSE(watch.OutByView(100, 1));
  EXPECT_TRUE(Report(1, 35, -2, 6));
  EXPECT_EQ(watch.OutByView(100, 1), 0);
}

TEST_F(Lives, OfTwoPlayersOutByViewTheFirstIsOut) {
  EXPECT_TRUE(Report(0, 10, 0, 1));  // Bob out in Ann's view from 1 s
  EXPECT_TRUE(Report(1, 10, 0, 2));  // Ann out in Bob's view from 2 s
  EXPECT_EQ(watch.OutByView(1.5, 1), std::nullopt);
  EXPECT_EQ(watch.OutByView(10, 1), 1);
}

}  // namespace
}  // namespace td::server
