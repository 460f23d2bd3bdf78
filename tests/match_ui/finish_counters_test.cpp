// The end screen's grade and stars, the preference changes of each result,
// and the delayed writes that must survive the scene going away.
#include <gtest/gtest.h>

#include <string>

#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "engine/engine.h"
#include "engine/prefs_store.h"
#include "match_ui/FinishCounters.h"
#include "match_ui/UIManager.h"
#include "tests/support/temp_dir.h"

namespace td {
namespace {

// Life rates are lives / maximum lives in single precision, as the match
// computes them; 9/10 and 17/20 sit exactly on a threshold.
TEST(FinishGrade, ThresholdsHoldInSinglePrecision) {
  struct Case {
    int lives, max;
    const char* grade;
    // The pairs of rows on either side of a star change matter most: 9/10 still earns three stars
    // while 17/20 earns two, and 4/10 earns two while 3/10 earns one.
    int stars;
  } cases[] = {
      {10, 10, "A+", 3}, {9, 10, "A", 3},  {17, 20, "B+", 2}, {7, 10, "B+", 2}, {6, 10, "B", 2},
      {4, 10, "C+", 2},  {3, 10, "C", 1},  {2, 10, "D+", 1},  {1, 10, "D", 0},  {1, 50, "F", 0},
      {0, 10, "F-", 0},
  };
  for (const Case& c : cases) {
    // Both operands are converted before the division. An integer division would turn 9/10 into 0,
    // and a double result could fall on the other side of a threshold than the match's own float.
    const float rate = static_cast<float>(c.lives) / static_cast<float>(c.max);
    EXPECT_EQ(ConstantsTD::GetGrade(rate), c.grade) << c.lives << "/" << c.max;
    EXPECT_EQ(ConstantsTD::GetStars(rate), c.stars) << c.lives << "/" << c.max;
  }
}

using W = FinishPrefWrite;
using K = FinishPref;

TEST(FinishPrefs, EachRoomKindAndResultChangesItsKeysAtOnceOrLater) {
  // Start with 10 nuts, reward as the screen passes it, rating change 25.
  struct Case {
    const char* name;
    GameMode mode;
    TDType map;
    bool win;
    int32_t reward;
    // In each write the flag tells how the number is used: false stores it as the new value, true
    // adds it to what is stored. Nut is stored as 10 plus the reward, so a reward of 5 gives 15,
    // while a lost competitive match adds -25 to the rating.
    std::vector<W> atOnce, later;
    bool botAnswer;
  } cases[] = {
      {"path casual win", GameMode::Casual, TDType::Path, true, 5,
       {{K::Nut, false, 15}}, {{K::pCaM, true, 1}, {K::pCaW, true, 1}}, false},
      {"path casual defeat", GameMode::Casual, TDType::Path, false, 1, {{K::Nut, false, 11}}, {{K::pCaM, true, 1}}, false},
      {"maze casual win", GameMode::Casual, TDType::Maze, true, 5,
       {{K::Nut, false, 15}}, {{K::mCaM, true, 1}, {K::mCaW, true, 1}}, false},
      {"maze casual defeat", GameMode::Casual, TDType::Maze, false, 1, {{K::Nut, false, 11}}, {{K::mCaM, true, 1}}, false},
      {"path competitive win", GameMode::Competitive, TDType::Path, true, 2,
       {{K::Nut, false, 12}, {K::MMRCompetitivePath, true, 25}, {K::pCoM, true, 1}, {K::pCoW, true, 1}}, {}, false},
      {"path bot defeat", GameMode::Fake, TDType::Path, false, 0,
       {{K::Nut, false, 10}, {K::MMRCompetitivePath, true, -25}, {K::pCoM, true, 1}}, {}, true},
      {"maze competitive win", GameMode::Competitive, TDType::Maze, true, 2,
       {{K::Nut, false, 12}}, {{K::MMRCompetitiveMaze, true, 25}, {K::mCoM, true, 1}, {K::mCoW, true, 1}}, false},
      {"maze bot defeat", GameMode::Fake, TDType::Maze, false, 0,
       {{K::Nut, false, 10}}, {{K::MMRCompetitiveMaze, true, -25}, {K::mCoM, true, 1}}, true},
      {"front win", GameMode::Competitive, TDType::Front, true, 2, {}, {}, false},
      {"front defeat", GameMode::Casual, TDType::Front, false, 1, {{K::Nut, false, 10}}, {}, false},
  };
  // The vectors are compared whole, so an extra write, a missing one or a changed order fails too.
  // The front map's rows depend on this: its win must plan nothing, and its defeat must store the
  // starting 10 nuts although the reward is 1.
  for (const Case& c : cases) {
    const FinishPrefPlan plan = PlanFinishPrefs(c.mode, c.map, c.win, 10, c.reward, 25);
    EXPECT_EQ(plan.atOnce, c.atOnce) << c.name;
    EXPECT_EQ(plan.later, c.later) << c.name;
    EXPECT_EQ(plan.botAnswerLater, c.botAnswer) << c.name;
  }
  // Apart from the map the two calls are equal, so the map alone decides whether the delayed part
  // is timed on match time.
  EXPECT_TRUE(PlanFinishPrefs(GameMode::Competitive, TDType::Path, true, 0, 2, 1).laterInMatchTime);
  EXPECT_FALSE(PlanFinishPrefs(GameMode::Competitive, TDType::Maze, true, 0, 2, 1).laterInMatchTime);
}

class FinishStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data directory is redirected before the store is reloaded. The store is a single shared
    // instance, so without the reload it could still hold values from an earlier test.
    engine::SetDataDir(dir.path());
    eng.scenes().Register(0, "Test", [](engine::Scene&) {});
    eng.scenes().LoadScene(0);
    eng.Frame(0);
    engine::PrefsStore::Instance().Reload();
    prefs = engine::CreateObject("Prefs")->AddComponent<PrefsManager>();
  }
  void TearDown() override { engine::SetDataDir({}); }
  // The directory is declared before the engine and so is destroyed after it; files can still be
  // written while the engine shuts down.
  td::testing::TempDir dir;
  engine::Engine eng;
  PrefsManager* prefs = nullptr;
};

TEST_F(FinishStoreTest, RatingsAndCountersAddToTheStoredValuesWhileNutIsSet) {
  prefs->SetMMRCompetitivePath(1000);
  prefs->SetNut(99);
  prefs->SetpCoM(4);
  // Nut is stored at 99, yet the plan was made from 10 and a reward of 2, so 12 replaces the 99.
  // The rating is added to instead: 1000 + 25 = 1025.
  ApplyFinishPrefs(*prefs, PlanFinishPrefs(GameMode::Competitive, TDType::Path, true, 10, 2, 25).atOnce);
  EXPECT_EQ(prefs->MMRCompetitivePath(), 1025);
  EXPECT_EQ(prefs->Nut(), 12);  // from the count at the start of the match
  EXPECT_EQ(prefs->pCoM(), 5);
  EXPECT_EQ(prefs->pCoW(), 1);
  prefs->SetMMRCompetitivePath(1000);
  ApplyFinishPrefs(*prefs, PlanFinishPrefs(GameMode::Competitive, TDType::Path, false, 10, 0, 25).atOnce);
  EXPECT_EQ(prefs->MMRCompetitivePath(), 975);
  // Reading the key from the store itself shows that the value got past the component's accessors.
  EXPECT_EQ(engine::PrefsStore::Instance().GetInt("MMRCompetitivePath", 0), 975);
}

TEST_F(FinishStoreTest, DelayedWritesAreKeptWhenTheScreenGoesFirst) {
  engine::GameObject* go = engine::CreateObject("UIManager");
  auto* runner = go->AddComponent<FinishScreenRunner>();
  runner->Begin(PlanFinishPrefs(GameMode::Casual, TDType::Maze, true, 10, 5, 0));
  EXPECT_EQ(prefs->Nut(), 15);
  EXPECT_EQ(prefs->mCaM(), 0);  // not yet due
  EXPECT_TRUE(runner->pending());
  // The runner is destroyed while its two counters are still pending, so they can only reach the
  // preferences if its removal writes them. The next frame is just 0.05 s long.
  engine::Destroy(go);
  eng.Frame(0.05);
  EXPECT_EQ(prefs->mCaM(), 1);
  EXPECT_EQ(prefs->mCaW(), 1);
  // Flushed once: a second flush adds nothing.
  engine::GameObject* again = engine::CreateObject("UIManager");
  auto* second = again->AddComponent<FinishScreenRunner>();
  second->Begin(PlanFinishPrefs(GameMode::Casual, TDType::Maze, false, 10, 1, 0));
  // This defeat plans one delayed write, a single match more. The count goes from 1 to 2; a
  // repeated flush that applied the plan again would make it 3. The win count stays 1 because a
  // defeat does not plan it.
  second->Flush();
  second->Flush();
  EXPECT_EQ(prefs->mCaM(), 2);
  EXPECT_EQ(prefs->mCaW(), 1);
}

TEST_F(FinishStoreTest, StarsAndGradeFollowTheLifeRate) {
  auto* ui = engine::CreateObject("UIManager")->AddComponent<UIManager>();
  engine::ui::Image* stars[3];
  for (auto*& s : stars) s = engine::CreateObject("star")->AddComponent<engine::ui::Image>();
  ui->star1 = stars[0];
  ui->star2 = stars[1];
  ui->star3 = stars[2];
  ui->gradeText = engine::CreateObject("grade")->AddComponent<engine::ui::Text>();
  struct Case {
    float rate;
    bool on[3];
    const char* grade;
  } cases[] = {{0.9f, {true, true, true}, "A"}, {17.f / 20.f, {true, true, false}, "B+"},
               {0.2f, {true, false, false}, "D+"}, {0.f, {false, false, false}, "F-"}};
  // The same three images serve every case, so the later rows also prove that stars lit by an
  // earlier, better rate are switched off again.
  for (const Case& c : cases) {
    ui->SetStarts(c.rate);
    ui->SetGrade(c.rate);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars[i]->enabled(), c.on[i]) << c.rate << " star " << i + 1;
    EXPECT_EQ(ui->gradeText->text, c.grade) << c.rate;
  }
}

}  // namespace
}  // namespace td
