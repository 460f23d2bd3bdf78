// Shot rolls: pseudo-random tries with a counter per tower and per kind,
// reset on success; which rolls are skipped; the skill set a projectile
// carries.
#include <gtest/gtest.h>

#include "battle/TowerAura.h"
#include "battle/TowerSkillBehavior.h"
#include "battle/TurretSkills.h"
#include "tests/battle/towers_fixture.h"

using namespace td;
using namespace td::towers_test;

namespace {

int g_draws = 0;
int32_t g_draw = 0;
// The random source is a plain function pointer and cannot capture state, hence the globals. The
// upper bound is ignored, so g_draw must stay inside the range the caller asks for.
int32_t FixedDraw(int32_t lo, int32_t) {
  ++g_draws;
  return lo + g_draw;
}

// The number of tries a roll of `chance` needs against the draw `r`.
int TriesUntilSuccess(int32_t chance, int32_t r) {
  // Tries are counted from 1, as the rolls do. The limit keeps an unreachable draw from looping
  // forever, and the -1 it yields fails the caller's check that more than one try is needed.
  for (int n = 1; n < 1000; ++n)
    if (RandomEvents::PseudoRandomEvent(static_cast<float>(chance), n, r)) return n;
  return -1;
}

}  // namespace

TEST(TowerRolls, CounterGrowsOnFailureAndResetsOnSuccess) {
  RandomEvents::SetRandomSource(&FixedDraw);
  g_draw = 9999;  // the worst draw: success only once C x count reaches it
  // The number of tries is computed from the same function the rolls rely on, so the test does not
  // depend on the constant behind a 25 % chance.
  const int needed = TriesUntilSuccess(25, 9999);
  ASSERT_GT(needed, 1);
  for (auto roll : {&TowerSkillBehavior::TryCritical, &TowerSkillBehavior::TryStun, &TowerSkillBehavior::TryDodge}) {
    int32_t count = 0;
    // The second round must take exactly as many tries as the first, which holds only if success
    // really cleared the counter.
    for (int round = 0; round < 2; ++round) {
      for (int i = 1; i < needed; ++i) {
        EXPECT_FALSE(roll(25, count));
        EXPECT_EQ(count, i);
      }
      EXPECT_TRUE(roll(25, count));
      EXPECT_EQ(count, 0);
    }
  }
  // The source is global, and this test has no fixture whose TearDown would restore it for the
  // tests that follow.
  RandomEvents::SetRandomSource(nullptr);
}

class TowerShotRolls : public TowerBoard {};

TEST_F(TowerShotRolls, EachKindKeepsItsOwnCounterOnTheTower) {
  auto def = TowerDef();
  def->levels[0].critChance = 25;
  Skills stun;
  stun.skilltype = SkillType::Stun;
  stun.chance = 25;
  def->levels[0].skills.push_back(stun);
  TowerData* td = MakeTower(*def);
  // The aura component has to be on the object before the Init calls, which is why the tower is
  // put together here instead of through Place.
  td->gameObject()->AddComponent<TowerAura>();
  td->Init(1, true);
  auto* rt = td->GetComponent<TowerRuntime>();
  rt->Init();
  td->GetComponent<TowerAura>()->blindRate = 25;
  ASSERT_EQ(rt->finalCritRate, 25);
  ASSERT_TRUE(rt->stunEnabled);
  ASSERT_EQ(rt->blindRate(), 25);

  RandomEvents::SetRandomSource(&FixedDraw);
  g_draw = 9999;
  const int needed = TriesUntilSuccess(25, 9999);
  rt->RandomAttacks();
  EXPECT_EQ(rt->rolls.critCount, 1);
  EXPECT_EQ(rt->rolls.stunCount, 1);
  EXPECT_EQ(rt->rolls.blindCount, 1);
  // A single critical success resets only its own counter.
  g_draw = 0;
  EXPECT_TRUE(TowerSkillBehavior::TryCritical(rt->finalCritRate, rt->rolls.critCount));
  g_draw = 9999;
  // This loop makes needed - 2 rolls. Critical starts again from 0 and stun from 1, so if 5 tries
  // were needed they would stand at 3 and 4, and the next roll succeeds for stun and blind only.
  for (int i = 2; i < needed; ++i) rt->RandomAttacks();
  EXPECT_EQ(rt->rolls.critCount, needed - 2);
  EXPECT_EQ(rt->rolls.stunCount, needed - 1);
  rt->RandomAttacks();
  EXPECT_FALSE(rt->rolls.criticalHit);
  EXPECT_TRUE(rt->rolls.stunHit);
  EXPECT_TRUE(rt->rolls.blindHit);
  EXPECT_EQ(rt->rolls.stunCount, 0);
  EXPECT_EQ(rt->rolls.blindCount, 0);
  EXPECT_EQ(rt->rolls.critCount, needed - 1);
}

TEST_F(TowerShotRolls, ZeroChancesAreNeverRolled) {
  auto def = TowerDef();
  def->levels[0].critChance = 0;
  Skills stun;
  stun.skilltype = SkillType::Stun;
  stun.chance = 0;
  def->levels[0].skills.push_back(stun);
  TowerRuntime* rt = Place(*def);
  ASSERT_EQ(rt->finalCritRate, 0);
  ASSERT_TRUE(rt->stunEnabled);
  // The flags start out true, so the test also shows that a skipped roll clears the result of an
  // earlier shot.
  rt->rolls.criticalHit = rt->rolls.stunHit = rt->rolls.blindHit = true;

  RandomEvents::SetRandomSource(&FixedDraw);
  g_draws = 0;
  for (int i = 0; i < 5; ++i) rt->RandomAttacks();
  // A zero chance must not even consume a random number, and its counter must not grow.
  EXPECT_EQ(g_draws, 0);
  EXPECT_EQ(rt->rolls.critCount, 0);
  EXPECT_EQ(rt->rolls.stunCount, 0);
  EXPECT_EQ(rt->rolls.blindCount, 0);
  EXPECT_FALSE(rt->rolls.criticalHit);
  EXPECT_FALSE(rt->rolls.stunHit);
  EXPECT_FALSE(rt->rolls.blindHit);
}

TEST(TurretSkillSet, ReadsHitSkillsLaterOnesWinningAndSkipsOthers) {
  std::vector<Skills> list(4);
  list[0].skilltype = SkillType::Splash;
  list[0].AOE = 10;
  list[1].skilltype = SkillType::DamageAura;  // not a hit skill
  list[2].skilltype = SkillType::Splash;
  list[2].AOE = 30;
  list[3].skilltype = SkillType::Poison;
  TurretSkills t;
  // The three flags are the stun, critical and blind results of the shot, kept apart from the
  // skills found in the list: stunHit is set although no Stun skill is present.
  t.UpdateBulletSkills(&list, true, false, true);
  EXPECT_FALSE(t.nothing);
  EXPECT_TRUE(t.splash);
  EXPECT_EQ(t.splashSkill.AOE, 30);
  EXPECT_TRUE(t.poison);
  EXPECT_FALSE(t.stun || t.critical || t.slow || t.bounce || t.laser || t.areMultishot);
  EXPECT_TRUE(t.stunHit);
  EXPECT_FALSE(t.criticalHit);
  EXPECT_TRUE(t.blindHit);

  std::vector<Skills> none(1);
  none[0].skilltype = SkillType::GoldFarm;
  // The same object is filled again on purpose. Splash, poison and the hit flags from the first
  // call must be gone, or a projectile would carry skills of an earlier set.
  t.UpdateBulletSkills(&none);
  EXPECT_TRUE(t.nothing);
  EXPECT_FALSE(t.splash || t.poison || t.stunHit || t.blindHit);
}
