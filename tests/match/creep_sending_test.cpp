// Send slots: stock growth in scaled match time, unlock by wave, the send
// quantity rules, and what a send spends, raises, takes and queues.
#include <gtest/gtest.h>

#include "flow/AppManager.h"
#include "online/SparkManager.h"
#include "tests/match/panel_fixture.h"

namespace td::panel_test {
namespace {

using CreepSending = PanelFixture;

// With a period of 2 and a cap of 3, units are due at 2, 4 and 6. The runs stop just before or
// after those moments: 1.9 gives none, 2.1 gives one and 6.1 gives the third, which fills the
// stock.
TEST_F(CreepSending, StockGrowsOncePerStockPeriodUpToItsCap) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.timeStock = 2, .maxStock = 3}}));
  Run(1.9);
  EXPECT_EQ(s->creepStock, 0);
  Run(0.2);
  EXPECT_EQ(s->creepStock, 1);
  EXPECT_EQ(s->slot->stockLabel->text, "1");
  Run(4);
  EXPECT_EQ(s->creepStock, 3);
  EXPECT_FALSE(s->routineOn);  // full: the routine has ended
  Run(4);
  EXPECT_EQ(s->creepStock, 3);

  // A send restarts the routine; the next unit comes one period later.
  menu->creepQuantity = 1;
  SetFunds(1000, 10);
  s->SendCreepFunction();
  EXPECT_EQ(s->creepStock, 2);
  EXPECT_TRUE(s->routineOn);
  // The routine ended at the cap, so the new period counts from the send. Time spent full earns
  // nothing in advance: 1.9 after the send is still too early, 2.1 is enough.
  Run(1.9);
  EXPECT_EQ(s->creepStock, 2);
  Run(0.2);
  EXPECT_EQ(s->creepStock, 3);
}

TEST_F(CreepSending, StockFollowsScaledTimeNotRealTime) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.timeStock = 2, .maxStock = 3}}));
  engine::Time::SetTimeScale(0);  // paused
  // 300 frames of 0.01 make 3 real seconds, longer than the 2 second period, so a routine that ran
  // on real time would have produced a unit here.
  for (int i = 0; i < 300; ++i) eng.Frame(0.01);
  EXPECT_EQ(s->creepStock, 0);
  engine::Time::SetTimeScale(3);  // 0.7 real seconds are 2.1 of match time
  for (int i = 0; i < 70; ++i) eng.Frame(0.01);
  EXPECT_EQ(s->creepStock, 1);
}

// waveUnlock counts waves from 1 while wave is an index from 0. Outside the tutorial a kind is
// open once wave + 1 reaches waveUnlock, so unlock 3 opens at index 2. In the tutorial index 1 is
// enough.
struct UnlockCase {
  GameMode mode;
  int32_t waveUnlock;
  int32_t wave;  // 0-based index
  bool unlocked;
};

TEST_F(CreepSending, KindUnlocksWithItsWaveAndOneWaveEarlierInTheTutorial) {
  const UnlockCase cases[] = {
      {GameMode::Training, 3, 1, false}, {GameMode::Training, 3, 2, true},  {GameMode::Tutorial, 3, 0, false},
      {GameMode::Tutorial, 3, 1, true},  {GameMode::Competitive, 0, 0, true}, {GameMode::Training, 11, 9, false},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " unlock " << c.waveUnlock << " wave "
                                    << c.wave);
    match->room->gameMode = c.mode;
    // The slot is made at the first wave, so the wave left by the previous case cannot decide its
    // starting state. The later wave then takes effect through CheckStockUnlock.
    match->SetWaveNumber(0);
    CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.waveUnlock = c.waveUnlock}}));
    match->SetWaveNumber(c.wave);
    menu->CheckStockUnlock();
    EXPECT_EQ(s->unlocked, c.unlocked);
  }
}

TEST_F(CreepSending, LockedKindWaitsWithoutStockAndStocksOnceUnlocked) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.waveUnlock = 2, .timeStock = 1, .maxStock = 5}}));
  Run(3.5);
  EXPECT_FALSE(s->unlocked);
  EXPECT_EQ(s->creepStock, 0);
  // The routine keeps running while the kind is locked, so unlocking needs no restart for stock to
  // begin.
  EXPECT_TRUE(s->routineOn);
  match->SetWaveNumber(1);
  menu->CheckStockUnlock();
  EXPECT_TRUE(s->unlocked);
  // Waiting time is not paid out afterwards. After 3.5 locked periods, one more period gives one
  // unit, not four.
  Run(1.0);
  EXPECT_EQ(s->creepStock, 1);
}

TEST_F(CreepSending, SendSpendsGoldAndWoodRaisesIncomeTakesStockAndQueues) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.sentGold = 30, .wood = 2, .income = 5}}));
  s->creepStock = 5;
  menu->creepQuantity = 5;
  match->SetIncome(100);
  SetFunds(1000, 10);
  EXPECT_TRUE(s->slot->bt->interactable);
  // The labels show totals for the batch, not unit prices: 5 x 30 gold and 5 x 5 income.
  EXPECT_EQ(s->slot->goldLabel->text, "150");
  EXPECT_EQ(s->slot->incomeLabel->text, "25");
  EXPECT_EQ(s->slot->maxLabel->text, "x5");

  menu->ChangeGenerator();  // the send view
  s->slot->bt->Press();     // the send button's click
  // The whole batch is settled at once: 1000 - 150 gold, 10 - 5 x 2 wood and 100 + 25 income.
  EXPECT_EQ(match->Gold(), 850);
  EXPECT_EQ(match->Wood(), 0);
  EXPECT_EQ(match->Income(), 125);
  EXPECT_EQ(s->creepStock, 0);
  EXPECT_EQ(s->slot->stockLabel->text, "0");
  // A Training room sends the batch down the player's own road.
  ASSERT_EQ(spawn->creepSpawListEnemy.size(), 1u);
  // Five creeps travel as one queue entry with a quantity of 5, so the queue limit counts sends,
  // not creeps.
  const CreepTransaction& t = spawn->creepSpawListEnemy.front();
  EXPECT_EQ(t.creepId, 4);
  EXPECT_EQ(t.quantity, 5);
  EXPECT_EQ(t.creepLevel, 1);
  EXPECT_FLOAT_EQ(t.intervalSpaw, 0.2f);
  EXPECT_TRUE(spawn->creepSpawListAlied.empty());
  EXPECT_FALSE(s->slot->bt->interactable);  // no stock, no wood left
}

// A batch of five needs 5 stock, 150 gold and 10 wood. Each case misses one condition by the
// smallest step and meets the others, so no other check can hide a broken one. A refusal must come
// before anything is spent, or the player would pay for a batch that is not queued.
TEST_F(CreepSending, RefusedSendsChangeNothing) {
  struct Case {
    const char* why;
    int32_t stock;
    int64_t gold;
    int32_t wood;
    size_t queued;  // batches already in the outgoing queue
  };
  const Case cases[] = {
      {"stock short", 4, 1000, 10, 0},
      {"gold short", 5, 149, 10, 0},
      {"wood short", 5, 1000, 9, 0},
      {"queue full", 5, 1000, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.sentGold = 30, .wood = 2, .income = 5}}));
    s->creepStock = c.stock;
    menu->creepQuantity = 5;
    match->SetIncome(7);
    SetFunds(c.gold, c.wood);
    // The limit is measured on creepSpawListAlied, even though the Training test above finds its
    // batch in creepSpawListEnemy. Both lists are therefore checked after the refusal.
    spawn->creepSpawListAlied.assign(c.queued, CreepTransaction{4, 1, 1, 0.2f});
    spawn->creepSpawListEnemy.clear();
    s->SendCreepFunction();
    EXPECT_EQ(match->Gold(), c.gold);
    EXPECT_EQ(match->Wood(), c.wood);
    EXPECT_EQ(match->Income(), 7);
    EXPECT_EQ(s->creepStock, c.stock);
    EXPECT_EQ(spawn->creepSpawListAlied.size(), c.queued);
    EXPECT_TRUE(spawn->creepSpawListEnemy.empty());
  }
}

// Together with the "queue full" case this fixes the boundary: five waiting batches leave room for
// one more, six do not.
TEST_F(CreepSending, FiveQueuedBatchesStillTakeASixth) {
  match->room->gameMode = GameMode::Tutorial;  // queued for the opponent's road
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{}}));
  s->creepStock = 1;
  menu->creepQuantity = 1;
  SetFunds(1000, 10);
  spawn->creepSpawListAlied.assign(5, CreepTransaction{4, 1, 1, 0.2f});
  s->SendCreepFunction();
  EXPECT_EQ(spawn->creepSpawListAlied.size(), 6u);
  // The level keeps its default prices, and one unit costs 30 gold: 1000 - 30.
  EXPECT_EQ(match->Gold(), 970);
}

TEST_F(CreepSending, TutorialBatchIsQueuedOnceWhateverTheNetwork) {
  match->room->gameMode = GameMode::Tutorial;
  int sent = 0;  // batches the sender queued itself (bot and online rooms)
  AppManager* app = engine::CreateObject("App")->AddComponent<AppManager>();
  // The hook counts the call and still passes the batch on to the spawner. A send that used both
  // the hook and the direct path would then leave two entries in the list.
  app->match.ReceiveCreepAlied = [&](float t, int32_t q, int32_t id, int32_t level) {
    ++sent;
    spawn->ReceiveCreepAlied(t, q, id, level);
  };
  engine::CreateObject("Spark")->AddComponent<SparkManager>();
  for (GameNetwork net : {GameNetwork::Singleplayer, GameNetwork::Fake}) {
    SCOPED_TRACE(static_cast<int>(net));
    // Both room records get the same network, so the result does not depend on which of them the
    // send reads.
    match->room->gameNetwork = net;
    rooms->room->gameNetwork = net;
    spawn->creepSpawListAlied.clear();
    sent = 0;
    CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{}}));
    s->creepStock = 1;
    menu->creepQuantity = 1;
    SetFunds(1000, 10);
    s->SendCreepFunction();
    EXPECT_EQ(spawn->creepSpawListAlied.size(), 1u);
    // Singleplayer queues the batch without the hook, Fake queues it through the hook. Either way
    // the list ends with one entry.
    EXPECT_EQ(sent, net == GameNetwork::Fake ? 1 : 0);
  }
}

TEST_F(CreepSending, NegativeIncomeKindLowersIncomeNeverBelowZero) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.income = -10}}));
  s->creepStock = 5;
  menu->creepQuantity = 1;
  match->SetIncome(15);
  SetFunds(1000, 10);
  s->SendCreepFunction();
  EXPECT_EQ(match->Income(), 5);
  // The second send is accepted although it would take income to 5 - 10 = -5. The result is held
  // at 0 and the send is not refused.
  s->SendCreepFunction();
  EXPECT_EQ(match->Income(), 0);
}

TEST_F(CreepSending, AllAffordableModeTakesTheTightestLimit) {
  CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.sentGold = 30, .wood = 2, .income = 5}}));
  s->creepStock = 5;
  // A quantity of -1 means as many as can be sent. It is the smallest of stock (5), gold (1000 /
  // 30 = 33) and wood, each division rounded down.
  menu->creepQuantity = -1;
  SetFunds(1000, 7);  // wood limits: 7 / 2 = 3
  EXPECT_EQ(s->GetSendQtd(), 3);
  EXPECT_EQ(s->slot->maxLabel->text, "x3");
  EXPECT_TRUE(s->slot->bt->interactable);

  SetFunds(29, 7);  // nothing affordable
  EXPECT_EQ(s->GetSendQtd(), 0);
  EXPECT_FALSE(s->slot->bt->interactable);
  // When nothing is affordable the price and income labels fall back to one unit, so the player
  // still sees what a creep costs. Only the quantity label shows zero.
  EXPECT_EQ(s->slot->goldLabel->text, "30");
  EXPECT_EQ(s->slot->incomeLabel->text, "5");
  EXPECT_EQ(s->slot->maxLabel->text, "x0");
  s->SendCreepFunction();
  EXPECT_EQ(s->creepStock, 5);
}

// A price of zero must drop out of the limit calculation, since dividing the funds by it is
// undefined.
TEST_F(CreepSending, ZeroGoldOrWoodPriceDoesNotLimitTheQuantity) {
  struct Case {
    int32_t sentGold, wood;  // level prices
    int64_t gold;
    int32_t woodHeld;
    int32_t stock;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 2, 0, 7, 5, 3},     // wood limits
      {30, 0, 100, 0, 5, 3},  // gold limits
      {0, 0, 0, 0, 4, 4},     // stock limits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sentGold " << c.sentGold << " wood " << c.wood);
    CreepSlotManager* s = AddCreepSlot(CreepDef(4, {{.sentGold = c.sentGold, .wood = c.wood, .income = 1}}));
    s->creepStock = c.stock;
    menu->creepQuantity = -1;
    SetFunds(c.gold, c.woodHeld);
    EXPECT_EQ(s->GetSendQtd(), c.expected);
    s->SendCreepFunction();
    EXPECT_EQ(s->creepStock, c.stock - c.expected);
    // The quantity is widened before the multiplication so the product is 64-bit like the gold.
    // For the gold case this is 100 - 3 x 30 = 10.
    EXPECT_EQ(match->Gold(), c.gold - int64_t{c.expected} * c.sentGold);
    EXPECT_EQ(match->Wood(), c.woodHeld - c.expected * c.wood);
  }
}

// Each kind has two levels, and barracks level 2 reads the second. At wave index 10, the eleventh
// wave, an unlock at 5 is open and one at 15 is not, although both kinds would be open under their
// first level.
TEST_F(CreepSending, BarracksChangeEmptiesStockAndRelocksByTheNewLevel) {
  CreepSlotManager* early = AddCreepSlot(CreepDef(4, {{.waveUnlock = 1}, {.waveUnlock = 5}}));
  CreepSlotManager* late = AddCreepSlot(CreepDef(5, {{.waveUnlock = 1}, {.waveUnlock = 15}}));
  early->creepStock = late->creepStock = 4;
  match->SetWaveNumber(10);
  // Wave and level are set before UpgradeBarracks because the new lock state depends on both.
  match->SetCreepLevel(2);
  menu->UpgradeBarracks();
  EXPECT_EQ(early->creepStock, 0);
  EXPECT_EQ(late->creepStock, 0);
  EXPECT_TRUE(early->unlocked);
  EXPECT_FALSE(late->unlocked);
  EXPECT_EQ(early->slot->stockLabel->text, "0");
  // The open kind refills from zero after the change. The locked one gains nothing in the same
  // time.
  Run(2.1);
  EXPECT_EQ(early->creepStock, 1);
  EXPECT_EQ(late->creepStock, 0);
}

}  // namespace
}  // namespace td::panel_test
