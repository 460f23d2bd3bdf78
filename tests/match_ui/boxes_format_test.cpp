// The match interface's number texts, the match clock text, the pooled rows,
// the upgrade hint's preference, the send-queue list and the level marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SpawCreep.h"
#include "core/PrefsManager.h"
#include "engine/engine.h"
#include "engine/prefs_store.h"
#include "match/CreepSlotManager.h"
#include "match_ui/NumberFormat.h"
#include "match_ui/UIManager.h"
#include "tests/support/temp_dir.h"

namespace td {
namespace {

// Halves show the rounding rule: 2.5, -12.5 and 0.125 become 3, -13 and 0.13, where rounding to
// the even digit would give 2, -12 and 0.12.
TEST(BoxesNumberFormat, CustomPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      // "#": nothing for zero, whole numbers, halves away from zero.
      {0, "#", ""},
      {0.3, "#", ""},
      {57.6, "#", "58"},
      {100, "#", "100"},
      {2.5, "#", "3"},
      // "0": always a digit; a value that rounds to zero has no sign.
      {0, "0", "0"},
      {10, "0", "10"},
      {-12.5, "0", "-13"},
      {-0.4, "0", "0"},
      // "0.#" and "0.##": trailing zeros dropped.
      {0.26, "0.#", "0.3"},
      {-1, "0.#", "-1"},
      {0.004, "0.#", "0"},
      {1.04, "0.#", "1"},
      {-0.2f, "0.##", "-0.2"},
      {0.125, "0.##", "0.13"},
      {-0.333333, "0.##", "-0.33"},
      {2, "0.##", "2"},
      {0.05, "0.##", "0.05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numfmt::Custom(c.value, c.pattern), c.text) << c.value << " as " << c.pattern;
}

// The text has just enough digits to give the same float again. Very small and very large values
// switch to an exponent of at least two digits, so 1e-6 is "1E-06" while 0.00012 stays plain.
TEST(BoxesNumberFormat, GeneralIsTheShortestReadBack) {
  EXPECT_EQ(numfmt::General(1.0f), "1");
  EXPECT_EQ(numfmt::General(0.8f), "0.8");
  EXPECT_EQ(numfmt::General(1.5f), "1.5");
  EXPECT_EQ(numfmt::General(120.0f), "120");
  EXPECT_EQ(numfmt::General(0.06f), "0.06");
  EXPECT_EQ(numfmt::General(-2.25f), "-2.25");
  EXPECT_EQ(numfmt::General(0.0f), "0");
  EXPECT_EQ(numfmt::General(1e-6f), "1E-06");
  EXPECT_EQ(numfmt::General(0.00012f), "0.00012");
  EXPECT_EQ(numfmt::General(1e15f), "1E+15");
  // A cost times a factor keeps what the float holds.
  EXPECT_EQ(numfmt::General(150 * 1.5f), "225");
  // 1.1f is slightly above 1.1, but the float product rounds to exactly 110. Done in double, it
  // would keep a tail of stray digits.
  EXPECT_EQ(numfmt::General(100 * 1.1f), "110");
}

// Seconds are cut, not rounded, so 59.99 still reads 00:59. Minutes run on past 59 with no hours
// part: 6000 seconds is 100:00.
TEST(BoxesClock, SecToMin) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"},       {59.9, "00:59"},   {59.99, "00:59"}, {60, "01:00"},
      {61.5, "01:01"},    {3599, "59:59"},   {3600, "60:00"},  {6000, "100:00"},
  };
  for (const auto& [secs, text] : cases) EXPECT_EQ(UIManager::SecToMin(secs), text) << secs;
}

// Gives each test its own data folder, preferences and interface manager, so that saved counts do
// not pass from one test to another.
class BoxesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the reload below, which then reads this test's folder; the store is a
    // shared instance and could still hold an earlier test's values.
    engine::SetDataDir(dir.path());
    eng.scenes().Register(2, "Match", [](engine::Scene&) {});
    eng.scenes().LoadScene(2);
    eng.Frame(0);
    engine::PrefsStore::Instance().Reload();
    prefs = engine::CreateObject("Prefs")->AddComponent<PrefsManager>();
    ui = engine::CreateObject("UI")->AddComponent<UIManager>();
  }
  void TearDown() override { engine::SetDataDir({}); }

  // Seconds of scaled time, in frames of 0.1 s.
  void Advance(double seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a product just under a whole number does
    // not lose a frame: 14.5 seconds is 145 frames.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) eng.Frame(0.1);
  }

  // Declared before the engine, so it is destroyed after it.
  testing::TempDir dir;
  engine::Engine eng;
  PrefsManager* prefs = nullptr;
  UIManager* ui = nullptr;
};

// The first manager stays the instance; the frame lets the second one's removal finish before the
// lookup by name.
TEST_F(BoxesManagerTest, SecondManagerDestroysItself) {
  UIManager* second = engine::CreateObject("UI2")->AddComponent<UIManager>();
  (void)second;
  eng.Frame(0);
  EXPECT_EQ(UIManager::Instance(), ui);
  EXPECT_EQ(engine::FindObject("UI2"), nullptr);
}

struct Row : engine::Behaviour {};

// An index equal to the pool's size appends one new row under the content object, and a lower
// index returns the row already there. Callers therefore ask for indices in order from 0.
TEST_F(BoxesManagerTest, NextSlotGrowsByOneAtTheEndAndReusesEarlierSlots) {
  engine::Prefab prefab{"Row", [](engine::GameObject& root) { root.AddComponent<Row>(); }};
  engine::GameObject* content = engine::CreateObject("Content");
  std::vector<Row*> pool;
  Row* first = UIManager::GetNextSlot(pool, prefab, &content->transform(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.size(), 1u);
  EXPECT_EQ(first->transform().parent(), &content->transform());
  EXPECT_EQ(UIManager::GetNextSlot(pool, prefab, &content->transform(), 0), first);
  EXPECT_EQ(pool.size(), 1u);
  Row* second = UIManager::GetNextSlot(pool, prefab, &content->transform(), 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(pool.size(), 2u);
}

// Starts one showing below the limit: the first call shows the hint and raises the saved count
// from 4 to 5. The hint is still up at 14.5 seconds and gone at 15.5, and the refused second call
// leaves the count at 5.
TEST_F(BoxesManagerTest, UpgradeHintShowsInFiveMatchesAtMostAndHidesAfter15s) {
  ui->upgradeTextLearnBox = engine::CreateObject("Hint");
  ui->upgradeTextLearnBox->SetActive(false);
  prefs->SetUpgradeText(4);
  ui->ShowUpgradeText();
  EXPECT_TRUE(ui->upgradeTextLearnBox->activeSelf());
  EXPECT_EQ(prefs->UpgradeText(), 5);
  Advance(14.5);
  EXPECT_TRUE(ui->upgradeTextLearnBox->activeSelf());
  Advance(1);
  EXPECT_FALSE(ui->upgradeTextLearnBox->activeSelf());
  ui->ShowUpgradeText();  // at 5: never again
  EXPECT_FALSE(ui->upgradeTextLearnBox->activeSelf());
  EXPECT_EQ(prefs->UpgradeText(), 5);
}

// Levels 0 to 4 light every mark up to their own index. Level 5 lights mark 5 in place of mark 4,
// so the two are not lit together.
TEST_F(BoxesManagerTest, LevelMarksSkipMarkFourAtTheUltimate) {
  for (int i = 0; i < 6; ++i) ui->levelMark.push_back(engine::CreateObject("Mark" + std::to_string(i)));
  auto shown = [&] {
    std::string s;
    for (engine::GameObject* m : ui->levelMark) s += m->activeSelf() ? '1' : '0';
    return s;
  };
  ui->FillUpdagradeMark(0);
  EXPECT_EQ(shown(), "100000");
  ui->FillUpdagradeMark(3);
  EXPECT_EQ(shown(), "111100");
  ui->FillUpdagradeMark(4);
  EXPECT_EQ(shown(), "111110");
  ui->FillUpdagradeMark(5);
  EXPECT_EQ(shown(), "111101");
  // Fewer marks than levels: no read past the list.
  ui->levelMark.resize(3);
  ui->FillUpdagradeMark(5);
  EXPECT_EQ(shown(), "111");
}

class BoxesQueueTest : public BoxesManagerTest {
 protected:
  void SetUp() override {
    BoxesManagerTest::SetUp();
    spawner = engine::CreateObject("Spawner")->AddComponent<SpawCreep>();
    spawner->maxCreepsList = 7;
  }
  // Rows start hidden, so a '1' in Shown means that UpdateCreepList switched that row on.
  void Rows(int n) {
    for (int i = 0; i < n; ++i) {
      auto* row = engine::CreateObject("Row" + std::to_string(i))->AddComponent<CreepListSend>();
      row->quantityLabel = engine::CreateObject("Q")->AddComponent<engine::ui::Text>();
      row->gameObject()->SetActive(false);
      ui->creepList.push_back(row);
    }
  }
  // Batch i holds 5 + i creeps, which lets a label tell which batch its row shows: the third row
  // must read 7.
  void Queue(int batches) {
    spawner->creepSpawListAlied.clear();
    for (int i = 0; i < batches; ++i) spawner->creepSpawListAlied.push_back({1, 5 + i, 1, 0.5f});
  }
  std::string Shown() const {
    std::string s;
    for (CreepListSend* r : ui->creepList) s += r->gameObject()->activeSelf() ? '1' : '0';
    return s;
  }
  SpawCreep* spawner = nullptr;
};

TEST_F(BoxesQueueTest, ListShowsOneRowPerQueuedBatch) {
  Rows(7);
  Queue(3);
  ui->UpdateCreepList();
  EXPECT_EQ(Shown(), "1110000");
  EXPECT_EQ(ui->creepList[2]->quantityLabel->text, "7");
  // Going from three batches to one must also hide the rows left over from the longer queue.
  Queue(1);
  ui->UpdateCreepList();
  EXPECT_EQ(Shown(), "1000000");
  // Changes the first row's label only on screen; the queued batch itself still holds 5.
  ui->ChangeQuantityCreepList(2);
  EXPECT_EQ(ui->creepList[0]->quantityLabel->text, "2");
}

TEST_F(BoxesQueueTest, ShortListNeverReadsPastItsEnd) {
  Rows(1);
  Queue(3);
  ui->UpdateCreepList();  // more batches than rows
  EXPECT_EQ(Shown(), "1");
  ui->ChangeQuantityCreepList(9);  // one row: unchanged
  EXPECT_EQ(ui->creepList[0]->quantityLabel->text, "5");
  // With no rows at all, both calls must simply return; getting to the end of the test is the
  // check.
  ui->creepList.clear();
  ui->UpdateCreepList();
  ui->ChangeQuantityCreepList(1);
}

}  // namespace
}  // namespace td
