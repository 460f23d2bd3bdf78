// The bot's reset, tower draw, start, lost-lives windows, send records with
// their stock, costs and barracks levels, and the creep step's checks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "match/MatchManager.h"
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

TEST(FakePlayer, ABotMatchStartsOnlyForAStrategyWithALevelInTheBotRoom) {
  SessionFixture s;
  FakePlayer* bot = FakePlayer::Instance();
  // The bot room has four levels, strategies 2..5; strategy 1 is the
  // tutorial's bot, set up by the tutorial room instead.
  for (int32_t strategy : {1, 0, 6, -3}) {
    engine::LogCapture log;
    EXPECT_FALSE(bot->StartFakePlayer(strategy, 0)) << strategy;
    EXPECT_EQ(log.Count("has no level in the bot room"), 1) << strategy;
    EXPECT_FALSE(s.app()->fakeStarted) << strategy;
  }
  EXPECT_TRUE(bot->StartFakePlayer(5, 0));
  EXPECT_EQ(s.rooms()->roomLevel, 3);
  EXPECT_TRUE(s.app()->fakeStarted);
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

// The match tells the bot of a bot room the lives it takes from it; in any
// other room the bot hears nothing.
TEST(FakePlayer, TheMatchTellsOnlyTheBotOfABotRoomItsLostLives) {
  struct Case {
    GameNetwork network;
    int32_t dying;
  };
  for (const Case c : {Case{GameNetwork::Fake, 3}, Case{GameNetwork::Singleplayer, 0},
                       Case{GameNetwork::Multiplayer, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.network));
    SessionFixture s;
    FakePlayer* bot = FakePlayer::Instance();
    auto room = std::make_shared<ScriptableRoom>();
    room->gameNetwork = c.network;
    s.rooms()->room = room;
    auto* match = engine::CreateObject("Match")->AddComponent<MatchManager>();
    match->SetEnemyLife(20);
    bot->dying = 0;
    match->SetEnemyLife(17);
    EXPECT_EQ(bot->dying, c.dying);
    match->SetEnemyLife(-1);  // a lost match: no loss to tell
    EXPECT_EQ(bot->dying, c.dying);
  }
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

// Kind 1 of the fixture at three levels: gold 10/20/30, wood 2, income 3;
// the middle level unlocks at wave 12.
struct Sends : SessionFixture {
  FakePlayer* bot = FakePlayer::Instance();
  struct Batch {
    float spacing;
    int32_t quantity, creepId, level;
  };
  std::vector<Batch> batches;
  Sends() {
    auto& levels = res->creepList[0]->levels;
    for (size_t i = 0; i < levels.size(); ++i) {
      levels[i].sentGold = 10 * static_cast<int32_t>(i + 1);
      levels[i].wood = 2;
      levels[i].income = 3;
      levels[i].maxStock = 3;
    }
    levels[1].waveUnlock = 12;
    app()->match.ReceiveCreepEnemy = [this](float s, int32_t q, int32_t id, int32_t lv) {
      batches.push_back({s, q, id, lv});
    };
    app()->match.wave = [this] { return wave; };
    bot->ResetFakePlayer(4);
    bot->creepLevel = 1;
    bot->AddCreepSendData(1);
  }
  CreepSendDataFake& record() { return *bot->creepSendDataList.at(0); }
  int32_t wave = 0;
};

TEST(FakePlayer, ASendTakesTheLargestBatchThatStockGoldAndWoodAllow) {
  Sends t;
  t.eng.RunFor(3.1);  // a full stock of 3
  struct Case {
    int64_t gold;
    int32_t wood, asked, sent;
  } cases[] = {{1000, 100, 10, 3}, {25, 100, 10, 2}, {1000, 3, 10, 1}, {1000, 100, 1, 1}, {5, 100, 10, 0}};
  for (const Case& c : cases) {
    t.record().creepStock = 3;
    t.bot->gold = c.gold;
    t.bot->wood = c.wood;
    t.bot->income = 0;
    t.batches.clear();
    EXPECT_EQ(t.record().SendCreepFunction(c.asked, 0.2f), c.sent > 0) << c.gold << " " << c.wood;
    EXPECT_EQ(t.record().creepStock, 3 - c.sent);
    EXPECT_EQ(t.bot->gold, c.gold - 10 * c.sent);
    EXPECT_EQ(t.bot->wood, c.wood - 2 * c.sent);
    EXPECT_EQ(t.bot->income, 3 * c.sent);
    if (c.sent == 0) {
      EXPECT_TRUE(t.batches.empty());
      continue;
    }
    ASSERT_EQ(t.batches.size(), 1u);
    EXPECT_EQ(t.batches[0].quantity, c.sent);
    EXPECT_EQ(t.batches[0].creepId, 1);
    EXPECT_EQ(t.batches[0].level, 1);
    EXPECT_FLOAT_EQ(t.batches[0].spacing, 0.2f);
  }
  // The stock was full, so its routine had ended; the send restarted it.
  EXPECT_TRUE(t.record().routineOn);
  // Keeping gold: (gold - keep) / price, toward zero; a kind the bot has no
  // record of sends nothing.
  t.bot->gold = 95;
  EXPECT_EQ(t.bot->GetMaxCanSendKeepGold(30, 1), 6);
  EXPECT_EQ(t.bot->GetMaxCanSendKeepGold(100, 1), 0);
  EXPECT_EQ(t.bot->GetMaxCanSendKeepGold(0, 5), 0);
  EXPECT_FALSE(t.bot->SendCreep(5, 3, 1.0f));
}

TEST(FakePlayer, ABarracksUpgradeEmptiesTheStockAndLocksLaterKinds) {
  Sends t;
  t.eng.RunFor(3.1);
  ASSERT_EQ(t.record().creepStock, 3);
  t.bot->gold = 100000;
  t.bot->income = 5000;
  // Level 1 -> 2 needs a wave index above 9 and 1500 gold; the decision
  // loop's own test needs wave 16 and an income above 2000.
  t.wave = 9;
  EXPECT_FALSE(t.record().CheckCanUpgradeBarrack());
  t.wave = 10;
  EXPECT_TRUE(t.record().CheckCanUpgradeBarrack());
  t.bot->TryUpdateBarracks();
  EXPECT_EQ(t.bot->creepLevel, 1);
  t.wave = 16;
  t.bot->TryUpdateBarracks();
  EXPECT_EQ(t.bot->creepLevel, 2);
  EXPECT_EQ(t.bot->gold, 100000 - 1500);
  // Level 2 unlocks at wave 12 (index 11): already open at wave index 16.
  EXPECT_EQ(t.record().creepStock, 0);
  EXPECT_TRUE(t.record().unlocked);
  // At most one level per step, and level 3 waits for wave 41.
  t.bot->TryUpdateBarracks();
  EXPECT_EQ(t.bot->creepLevel, 2);
  t.wave = 5;
  t.bot->creepLevel = 1;
  t.record().UpgradeLevel();
  t.bot->creepLevel = 2;
  t.record().UpgradeLevel();
  EXPECT_FALSE(t.record().unlocked);
  t.eng.RunFor(2.1);
  EXPECT_EQ(t.record().creepStock, 0);
  t.wave = 11;
  t.eng.RunFor(2.1);
  EXPECT_TRUE(t.record().unlocked);
}

TEST(FakePlayer, TheCreepStepChecksTheBarracksBeforeItsRoll) {
  Sends t;
  t.eng.RunFor(3.1);
  t.wave = 16;
  t.bot->gold = 100000;
  t.bot->income = 3000;
  // Lost lives above 15 in the window: nothing, not even the barracks.
  t.bot->strategy = 1;
  t.bot->dying = 16;
  EXPECT_EQ(t.bot->SendCreepDecision(), 0);
  EXPECT_EQ(t.bot->creepLevel, 1);
  // The tutorial's bot upgrades its barracks, then always stops at the roll.
  t.bot->dying = 15;
  EXPECT_EQ(t.bot->SendCreepDecision(), 0);
  EXPECT_EQ(t.bot->creepLevel, 2);
  EXPECT_TRUE(t.batches.empty());
  // Insane never skips: from wave index 3 the records go last to first,
  // each batch keeping 400 x (W - 3) gold of what the bot has at that moment.
  t.bot->strategy = 5;
  t.bot->creepLevel = 1;
  t.record().UpgradeLevel();
  t.eng.RunFor(3.1);
  t.wave = 5;
  t.bot->gold = 800 + 25;
  t.bot->wood = 100;
  EXPECT_EQ(t.bot->SendCreepDecision(), 2);
  EXPECT_EQ(t.bot->gold, 805);
}

}  // namespace
}  // namespace td
