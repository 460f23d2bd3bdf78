// The bot's reset, tower draw, lost-lives windows and send records.
#include <gtest/gtest.h>

#include <set>

#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;

TEST(FakePlayer, ResetDrawsANewBotAndKeepsTheEconomy) {
  SessionFixture s;
  FakePlayer* bot = FakePlayer::Instance();
  bot->gold = 777;
  bot->ResetFakePlayer(4);
  EXPECT_EQ(bot->strategy, 4);
  EXPECT_EQ(bot->gold, 777);
  EXPECT_EQ(bot->fakeName.rfind("[BOT] ", 0), 0u);
  EXPECT_EQ(bot->fakeMmrPath, 0);
  EXPECT_GE(bot->fakeMmrMaze, 1940);
  EXPECT_LE(bot->fakeMmrMaze, 2119);
  EXPECT_GE(bot->fakeNuts, 250);
  EXPECT_LE(bot->fakeNuts, 359);
  EXPECT_TRUE(bot->time_Ready == 2 || bot->time_Ready == 3);
  std::set<int32_t> kinds(bot->towers.begin(), bot->towers.end());
  EXPECT_EQ(bot->towers.size(), 4u);
  EXPECT_EQ(kinds.size(), 4u);
}

TEST(FakePlayer, LostLivesWindowsOverlapInMatchTime) {
  SessionFixture s;
  FakePlayer* bot = FakePlayer::Instance();
  bot->LifeLostRoutine(3);
  s.eng.RunFor(10);
  bot->LifeLostRoutine(-1);  // rising lives come in as a negative loss
  EXPECT_EQ(bot->dying, 2);
  s.eng.RunFor(10.1);
  EXPECT_EQ(bot->dying, -1);
  engine::Time::SetTimeScale(0);  // match time stands still
  s.eng.RunFor(30);
  EXPECT_EQ(bot->dying, -1);
  engine::Time::SetTimeScale(1);
  s.eng.RunFor(10.1);
  EXPECT_EQ(bot->dying, 0);
}

TEST(FakePlayer, SendRecordsOncePerKnownKindWithGrowingStock) {
  SessionFixture s;
  FakePlayer* bot = FakePlayer::Instance();
  bot->AddCreepSendData(1);
  bot->AddCreepSendData(1);
  bot->AddCreepSendData(0);
  {
    engine::LogCapture log;
    bot->AddCreepSendData(42);
    EXPECT_EQ(log.Count("unknown creep kind 42"), 1);
  }
  ASSERT_EQ(bot->creepSendDataList.size(), 1u);
  CreepSendDataFake& r = *bot->creepSendDataList[0];
  EXPECT_TRUE(r.unlocked);  // unlock wave 1
  EXPECT_TRUE(r.routineOn);
  s.eng.RunFor(2.1);
  EXPECT_EQ(r.creepStock, 2);
  s.eng.RunFor(5);
  EXPECT_EQ(r.creepStock, 3);  // the kind's maximum
  EXPECT_FALSE(r.routineOn);
  bot->ResetFakePlayer(1);
  EXPECT_TRUE(bot->creepSendDataList.empty());
}

}  // namespace
}  // namespace td
