// Ultimates: loading, firing rules shared by every kind, reload in match time,
// the opponent's firing and the count given back on sale.
#include "tests/battle/ultimates_fixture.h"

using namespace td;
using namespace td::ult_test;

namespace {

// Fires and sells towers built by the fixture, then checks the skill's loaded flag and the strings
// gathered in calls. A player's own tower records its announcements and count changes there, while
// an opponent's tower records nothing. Clearing calls before a step ties the next expectation to
// that step alone, and Run moves match time to just before and just after a reload ends.
class UltimateLifecycleTest : public UltimatesFixture {};

TEST_F(UltimateLifecycleTest, MostKindsAreReadyWhenBoughtWhileProfitBoxWaitsOneCooldown) {
  auto freeze = Definition(Ult(SkillType::FreezeScreen, 10));
  TowerRuntime* f = Tower(*freeze, {2, -4, 0});
  ASSERT_NE(f->freezeScreenSkill, nullptr);
  EXPECT_TRUE(f->freezeScreen);
  EXPECT_TRUE(f->freezeScreenSkill->loaded);
  EXPECT_EQ(Count("add 7"), 1);

  calls.clear();
  Creep({3, -3, 0});
  EXPECT_TRUE(Ultimates::ActiveUltimate(*f));

  calls.clear();
  auto box = Definition(Ult(SkillType::ProfitBox, 4));
  TowerRuntime* b = Tower(*box, {6, -4, 0}, true, 5, 2);
  EXPECT_FALSE(b->profiteBoxSkill->loaded);
  // Buying this kind records "late 7" instead of "add 7"; the add comes only once the wait of 4 is
  // over, so the count below is 1 although calls was cleared before the purchase.
  EXPECT_EQ(Count("late 7"), 1);
  EXPECT_FALSE(Ultimates::ActiveUltimate(*b));
  Run(3.9);
  EXPECT_FALSE(b->profiteBoxSkill->loaded);
  Run(0.2);
  EXPECT_TRUE(b->profiteBoxSkill->loaded);
  EXPECT_TRUE(b->towerData()->ultimateSkill->loaded);
  EXPECT_EQ(Count("add 7"), 1);
}

TEST_F(UltimateLifecycleTest, OwnFiringAnnouncesUnloadsAndReloadsAfterItsCooldown) {
  auto def = Definition(Ult(SkillType::Frenzy, 5, 1));
  TowerRuntime* t = Tower(*def, {2, -4, 0}, true, 5, 3);
  Run(1.0);
  calls.clear();
  const float fired = engine::Time::time();
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  // Comparing the whole vector fixes the order, send before remove, and rules out further calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"send 3", "remove 7"}));
  EXPECT_FALSE(t->frenesiSkill->loaded);
  EXPECT_FLOAT_EQ(t->lastTimeUlt, fired);

  // Pressed again while reloading: nothing happens and nothing is sent.
  calls.clear();
  EXPECT_FALSE(Ultimates::ActiveUltimate(*t));
  EXPECT_TRUE(calls.empty());

  Run(4.9);
  EXPECT_FALSE(t->frenesiSkill->loaded);
  Run(0.2);
  EXPECT_TRUE(t->frenesiSkill->loaded);
  EXPECT_EQ(Count("add 7"), 1);
}

TEST_F(UltimateLifecycleTest, OpponentMessageFiresAReloadingCopyAndRestartsItsReload) {
  auto def = Definition(Ult(SkillType::Frenzy, 5, 1));
  TowerRuntime* t = Tower(*def, {102, 96, 0}, false);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  Run(3.0);
  ASSERT_FALSE(t->frenesiSkill->loaded);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));  // fires anyway
  Run(4.0);                                    // 7 s after the first firing, 4 after the second
  // Had the first reload stayed in force, it would have ended at 5 s, inside this run. The second
  // firing moves the end to 3 + 5 = 8 s, which the next 1.1 s pass.
  EXPECT_FALSE(t->frenesiSkill->loaded);
  Run(1.1);
  EXPECT_TRUE(t->frenesiSkill->loaded);
  // Nothing of the opponent's side is announced or counted.
  EXPECT_TRUE(calls.empty());
}

TEST_F(UltimateLifecycleTest, OnlyTheUltimateLevelFires) {
  auto def = Definition(Ult(SkillType::Frenzy));
  TowerRuntime* t = Tower(*def, {2, -4, 0}, true, 3);
  EXPECT_FALSE(Ultimates::ActiveUltimate(*t));
  EXPECT_TRUE(calls.empty());
}

TEST_F(UltimateLifecycleTest, SellingGivesBackOnlyALoadedUltimate) {
  auto def = Definition(Ult(SkillType::Frenzy, 5, 1));
  TowerRuntime* loaded = Tower(*def, {2, -4, 0});
  TowerRuntime* reloading = Tower(*def, {6, -4, 0}, true, 5, 2);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*reloading));
  calls.clear();

  // Firing already took this tower out of the count with its own remove, so a sale during the
  // reload must not subtract it a second time.
  Ultimates::TryRemoveUltFromCount(*reloading);
  EXPECT_TRUE(calls.empty());
  Ultimates::TryRemoveUltFromCount(*loaded);
  EXPECT_EQ(calls, (std::vector<std::string>{"remove forced 7"}));
  EXPECT_FALSE(loaded->frenesiSkill->loaded);
}

TEST_F(UltimateLifecycleTest, ReloadRoutineHoldsTheTowerWeakly) {
  auto def = Definition(Ult(SkillType::Frenzy, 1, 1));
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  calls.clear();
  // Destroyed before its reload of 1 s ends: a routine that still acted on the tower would record
  // an add during the run below.
  engine::Destroy(t->gameObject());
  Run(2.0);  // the reload would have ended; the tower is gone
  EXPECT_TRUE(calls.empty());
}

}  // namespace
