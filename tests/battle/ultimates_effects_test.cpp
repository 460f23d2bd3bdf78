// Ultimates: the effect of each of the eleven kinds on a small board.
#include <cmath>

#include "tests/battle/ultimates_fixture.h"

using namespace td;
using namespace td::ult_test;

namespace {

// The tests call Ultimates::ActiveUltimate directly instead of waiting for a trigger. A false
// return goes with a skill that stays loaded, a true one with a skill that is spent, even where
// nothing was shot. Time limits are bracketed by two Run calls, one ending about 0.1 s short of
// the limit and one about 0.1 s past it, so an off-by-one frame does not decide the result.
class UltimateEffectsTest : public UltimatesFixture {};

// The player's and the opponent's creeps sit in separate lists, so the test can show both that
// distance on one board does not matter and that the other board is untouched.
TEST_F(UltimateEffectsTest, FreezeScreenStunsTheWholeBoardAndNeedsCreepsOnlyOnOwnTowers) {
  auto def = Definition(Ult(SkillType::FreezeScreen, 10, 2));
  TowerRuntime* own = Tower(*def, {2, -4, 0});
  engine::GameObject* p = GiveParticle(*own);
  EXPECT_FALSE(Ultimates::ActiveUltimate(*own));  // no creep on the player's road
  // A refused use must not be announced to the other side, so nothing may reach the
  // sendUltimateUse hook.
  EXPECT_EQ(Count("send 1"), 0);
  EXPECT_TRUE(own->freezeScreenSkill->loaded);

  MoveCreep* a = Creep({3, -3, 0});
  MoveCreep* far = Creep({15, -10, 0});
  // Passing false puts this creep on the opponent's board list; it is the one the opponent's tower
  // stuns further down.
  MoveCreep* other = Creep({103, 97, 0}, false);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*own));
  EXPECT_TRUE(a->stunned());
  EXPECT_TRUE(far->stunned());
  EXPECT_FALSE(other->stunned());
  EXPECT_TRUE(p->activeSelf());
  // The particle is a child of a tower standing at (2, -4), so a world position of zero proves it
  // was moved to the board's origin and not left on its tower.
  EXPECT_EQ(p->transform().position().x, 0.f);
  EXPECT_EQ(p->transform().position().y, 0.f);
  Run(1.9);
  EXPECT_TRUE(a->stunned());
  EXPECT_TRUE(p->activeSelf());
  // 1.9 + 0.2 = 2.1 s, just past the duration of 2 that ends both the stun and the particle.
  Run(0.2);
  EXPECT_FALSE(a->stunned());
  EXPECT_FALSE(p->activeSelf());

  // The opponent's copy shows the particle at the opponent board's origin.
  TowerRuntime* enemy = Tower(*def, {102, 96, 0}, false);
  engine::GameObject* q = GiveParticle(*enemy);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*enemy));
  EXPECT_TRUE(other->stunned());
  EXPECT_EQ(q->transform().position().x, 100.f);
  EXPECT_EQ(q->transform().position().y, 100.f);
}

// The bonuses are added to what the tower already has and subtracted again at the end, so values
// that were there before the ultimate have to survive it.
TEST_F(UltimateEffectsTest, FrenzyRaisesTheTowerForItsDurationAndTakesExactlyThatBack) {
  Skills s = Ult(SkillType::Frenzy, 10, 3);
  s.damageAmplification = 12;
  s.swiftnessAmplification = 0.25f;
  s.rangeAmplification = 50;
  s.frenesiMultishot = true;
  s.multiShotTargets = 2;
  auto def = Definition(s);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  // Starting from 3 instead of zero separates taking the bonus back from a plain reset: 3 + 2 = 5
  // during the effect, then 5 - 2 = 3.
  t->maxTargets = 3;
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));  // no creep needed
  EXPECT_FLOAT_EQ(t->dmgBonus.buff.absolute(), 12.f);
  EXPECT_FLOAT_EQ(t->fireRateBonus.buff.absolute(), 0.25f);
  EXPECT_FLOAT_EQ(t->rangeBonus.buff.absolute(), 50.f);
  EXPECT_EQ(t->maxTargets, 5);
  Run(2.9);
  EXPECT_EQ(t->maxTargets, 5);
  Run(0.2);
  EXPECT_FLOAT_EQ(t->dmgBonus.buff.absolute(), 0.f);
  EXPECT_FLOAT_EQ(t->fireRateBonus.buff.absolute(), 0.f);
  EXPECT_FLOAT_EQ(t->rangeBonus.buff.absolute(), 0.f);
  EXPECT_EQ(t->maxTargets, 3);
}

// The damage rate is a single number on the creep that other effects also write, so the amount
// added at the start may be gone by the time it is taken off.
TEST_F(UltimateEffectsTest, LightScreenAddsTimedDamageThatNeverLeavesANegativeRate) {
  Skills s = Ult(SkillType::LightScreen, 10, 2);
  s.dpsCreep = 7;
  auto def = Definition(s);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  EXPECT_FALSE(Ultimates::ActiveUltimate(*t));  // own tower, empty board
  MoveCreep* a = Creep({3, -3, 0});
  MoveCreep* b = Creep({8, -8, 0});
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  EXPECT_EQ(a->dpsAuraRate, 7);
  EXPECT_EQ(b->dpsAuraRate, 7);
  // A tower damage aura's recomputation resets the shared rate meanwhile.
  b->dpsAuraRate = 0;
  // At the end 7 is taken off again: creep a goes from 7 to 0, while b, already reset to 0, has to
  // be held at zero.
  Run(2.1);
  EXPECT_EQ(a->dpsAuraRate, 0);
  EXPECT_EQ(b->dpsAuraRate, 0);  // not -7

  // Content with a negative rate heals nobody and leaves the rate alone.
  Ultimates::ApplyLightScreen(*a, 2, -5);
  EXPECT_EQ(a->dpsAuraRate, 0);
  Run(2.1);
  EXPECT_EQ(a->dpsAuraRate, 0);
}

// Stun, slow and particle run on separate clocks here: 1 s from `duration`, 3 s from
// `slowDuration`, and a fixed 2 s for the particle. The different lengths let the checks tell
// which clock each one follows.
TEST_F(UltimateEffectsTest, ElephantStrikeStunsSlowsAndHitsEveryCreepAndHidesItsParticleAfterTwoSeconds) {
  Skills s = Ult(SkillType::ElephantStrike, 10, 1);
  s.slowRatio = 40;
  s.slowDuration = 3;
  s.damage = 150;
  auto def = Definition(s);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  engine::GameObject* p = GiveParticle(*t);
  MoveCreep* a = Creep({3, -3, 0});
  // With 100 health against 150 damage this creep dies from the hit, while the other keeps 1000 -
  // 150 = 850.
  MoveCreep* dies = Creep({9, -9, 0}, true, 100);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  EXPECT_TRUE(a->stunned());
  EXPECT_TRUE(a->slowed());
  EXPECT_FLOAT_EQ(a->slowRate, 40.f);
  EXPECT_FLOAT_EQ(a->creepData->CurrentHealth(), 850.f);
  EXPECT_TRUE(dies->creepData->dead);
  Run(1.5);
  EXPECT_FALSE(a->stunned());
  EXPECT_TRUE(p->activeSelf());  // the particle stays 2 s, not `duration`
  Run(0.6);
  EXPECT_FALSE(p->activeSelf());
}

// This kind searches the tower's range, not the whole board, and for both sides an empty range is
// a refusal that neither spends the skill nor sends anything.
TEST_F(UltimateEffectsTest, MagicHornShootsCreepsInRangeAndStaysLoadedWithoutOne) {
  Skills s = Ult(SkillType::MagicHorn, 10);
  s.multiShotTargets = 2;
  auto def = Definition(s);
  TowerRuntime* own = Tower(*def, {2, -4, 0});   // centre (2.5, -3.5), range 2.5
  TowerRuntime* enemy = Tower(*def, {102, 96, 0}, false);
  Creep({12, -10, 0});                           // on the board, out of range
  Step();
  EXPECT_FALSE(Ultimates::ActiveUltimate(*own));
  EXPECT_FALSE(Ultimates::ActiveUltimate(*enemy));
  EXPECT_TRUE(own->magicHornSkill->loaded);
  EXPECT_TRUE(enemy->magicHornSkill->loaded);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(Count("send 1"), 0);

  // All three stand within 1.6 units of the centre (2.5, -3.5), so range excludes none of them and
  // only the priority decides.
  MoveCreep* a = Creep({3, -3.5f, 0});
  MoveCreep* b = Creep({2, -2.5f, 0});
  MoveCreep* c = Creep({4, -4, 0});
  // With two shots and priority First, the smallest distances 1 and 2 win, so a and c are shot and
  // b with 5 is left out.
  a->distFromDestination = 1;
  b->distFromDestination = 5;
  c->distFromDestination = 2;
  Step();
  ASSERT_TRUE(Ultimates::ActiveUltimate(*own));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, "multi");
  ASSERT_EQ(shots[0].targets.size(), 2u);  // up to multiShotTargets, by First
  // Membership is checked instead of position, because the order inside the volley is not part of
  // what this test fixes.
  EXPECT_NE(std::find(shots[0].targets.begin(), shots[0].targets.end(), a), shots[0].targets.end());
  EXPECT_NE(std::find(shots[0].targets.begin(), shots[0].targets.end(), c), shots[0].targets.end());
}

// The two kinds treat an empty board differently: SuperMissile is refused on either side, while
// CannonBomb is refused only for the player's tower. Each kind uses its own skill field, so the
// loaded flags are read separately.
TEST_F(UltimateEffectsTest, SuperMissileAndCannonBombPickOneTargetOnTheBoard) {
  auto missile = Definition(Ult(SkillType::SuperMissile, 10));
  TowerRuntime* m = Tower(*missile, {2, -4, 0});
  TowerRuntime* em = Tower(*missile, {102, 96, 0}, false);
  EXPECT_FALSE(Ultimates::ActiveUltimate(*m));
  EXPECT_FALSE(Ultimates::ActiveUltimate(*em));  // stays loaded on either side
  EXPECT_TRUE(em->superMissileSkill->loaded);

  auto cannon = Definition(Ult(SkillType::CannonBomb, 10));
  TowerRuntime* c = Tower(*cannon, {6, -4, 0}, true, 5, 2);
  TowerRuntime* ec = Tower(*cannon, {106, 96, 0}, false, 5, 2);
  EXPECT_FALSE(Ultimates::ActiveUltimate(*c));
  // The opponent's CannonBomb on an empty board is spent without a shot.
  EXPECT_TRUE(Ultimates::ActiveUltimate(*ec));
  EXPECT_FALSE(ec->cannonSkill->loaded);
  EXPECT_TRUE(shots.empty());

  // The refused attempts above left both player towers loaded, so they can fire now without
  // waiting for a cooldown. Shots are recorded in call order, the missile first and the cannon
  // second.
  MoveCreep* far = Creep({15, -10, 0});
  ASSERT_TRUE(Ultimates::ActiveUltimate(*m));
  ASSERT_TRUE(Ultimates::ActiveUltimate(*c));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].kind, "single");
  EXPECT_EQ(shots[0].targets[0], far);  // the whole board, not the range
  EXPECT_EQ(shots[1].targets[0], far);
}

// Three pulses at an interval of 1 land at 0, 1 and 2 s and bring the creep to 990, 980 and 970.
// One more interval passes after the third pulse, so the particle goes at 3 s without a fourth
// hit.
TEST_F(UltimateEffectsTest, CircleFirePulsesAtItsIntervalAndHidesItsParticleAfterTheLastWait) {
  Skills s = Ult(SkillType::CircleFire, 20);
  s.pulses = 3;
  s.interval = 1;
  s.damage = 10;
  auto def = Definition(s);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  engine::GameObject* p = GiveParticle(*t);
  MoveCreep* in = Creep({3, -3.5f, 0});
  MoveCreep* out = Creep({12, -10, 0});
  Step();
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  EXPECT_TRUE(p->activeSelf());
  // The scale is twice the range because it sets the diameter of the circle, not its radius.
  EXPECT_FLOAT_EQ(p->transform().localScale.x, 2.f * t->GetFinalRange());
  EXPECT_FLOAT_EQ(in->creepData->CurrentHealth(), 990.f);  // the first pulse at once
  Run(0.9);
  EXPECT_FLOAT_EQ(in->creepData->CurrentHealth(), 990.f);
  Run(0.2);
  EXPECT_FLOAT_EQ(in->creepData->CurrentHealth(), 980.f);
  Run(1.0);
  EXPECT_FLOAT_EQ(in->creepData->CurrentHealth(), 970.f);
  EXPECT_TRUE(p->activeSelf());
  // The runs add up to 3.1 s; the health staying at 970 shows that the last wait ends in hiding
  // the particle and not in another pulse.
  Run(1.0);
  EXPECT_FALSE(p->activeSelf());
  EXPECT_FLOAT_EQ(in->creepData->CurrentHealth(), 970.f);
  EXPECT_FLOAT_EQ(out->creepData->CurrentHealth(), 1000.f);
}

// The step between shots is 360 / n cut to a whole number. For 7 shots that is 51 and not 51.43,
// so the ring ends at 306 and leaves a gap of 54 degrees before it closes.
TEST_F(UltimateEffectsTest, GorillaRageRingsItsShotsAtWholeDegreeSteps) {
  std::vector<float> angles;
  Ultimates::GorillaAngles(7, angles);
  EXPECT_EQ(angles, (std::vector<float>{0, 51, 102, 153, 204, 255, 306}));

  Skills s = Ult(SkillType::GorillaRage, 10);
  s.minShoots = 7;
  s.maxShoots = 8;  // Random[7, 8) is 7
  auto def = Definition(s);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_EQ(shots[0].points.size(), 7u);
  const engine::Vector3 c = t->towerData()->GetCenterPos();
  // Each point lies 300 units from the footprint centre, starting at angle 0 straight along x; the
  // second one is checked at 51 degrees with a wider tolerance.
  EXPECT_NEAR(shots[0].points[0].x, c.x + 300.f, 1e-3);
  EXPECT_NEAR(shots[0].points[0].y, c.y, 1e-3);
  EXPECT_NEAR(shots[0].points[1].x, c.x + 300.f * std::cos(51.f * engine::mathf::kDeg2Rad), 1e-2);

  Skills none = Ult(SkillType::GorillaRage, 10);
  auto def0 = Definition(none);  // n = 0: spent, no shot
  TowerRuntime* z = Tower(*def0, {6, -4, 0}, true, 5, 2);
  ASSERT_TRUE(Ultimates::ActiveUltimate(*z));
  EXPECT_FALSE(z->gorillaRageSkill->loaded);
  EXPECT_EQ(shots.size(), 1u);
}

// Both kinds hand out their gain through a pickup instead of crediting it at once, so the checks
// read the pickup's values and its side.
TEST_F(UltimateEffectsTest, LifePackAndProfitBoxDropPickupsWorthTheirValues) {
  // Gold is divided by 100 in whole numbers before it is multiplied: 12345 gives 123 * 5 = 615,
  // where multiplying first would give 617. The cap then cuts 615 to 500, and 99 gold gives 0
  // because 99 / 100 is already 0.
  EXPECT_EQ(Ultimates::ProfitValue(12345, 5, 500), 500);
  EXPECT_EQ(Ultimates::ProfitValue(12345, 5, 1000), 615);
  EXPECT_EQ(Ultimates::ProfitValue(99, 5, 1000), 0);

  Skills lp = Ult(SkillType::LifePack, 10);
  // With no gold in the pack, the pickup is worth lives only.
  lp.resourceValue = 0;
  lp.minHealthGain = 3;
  lp.maxHealthGain = 4;  // Random[3, 4) is 3
  lp.resourceAOE = 100;
  lp.resourceLifeTime = 5;
  auto def = Definition(lp);
  TowerRuntime* t = Tower(*def, {2, -4, 0});
  ASSERT_TRUE(Ultimates::ActiveUltimate(*t));
  ASSERT_EQ(ActivePickups(), 1);
  ResourceData* life = pickups[0]->GetComponent<ResourceData>();
  EXPECT_EQ(life->resourceLife, 3);
  EXPECT_EQ(life->resourceValue, 0);
  EXPECT_TRUE(life->alied);
  EXPECT_EQ(life->initPos, t->towerData()->GetCenterPos());

  Skills pb = Ult(SkillType::ProfitBox, 1);
  pb.profitePercent = 5;
  pb.maxResource = 500;
  auto box = Definition(pb);
  TowerRuntime* b = Tower(*box, {102, 96, 0}, false);  // the opponent's tower reads the local gold
  gold = 12345;
  ASSERT_TRUE(Ultimates::ActiveUltimate(*b));
  ASSERT_EQ(ActivePickups(), 2);
  // The life pickup still lies active, so the pool could not hand it out again and the profit went
  // into a second object at index 1.
  ResourceData* money = pickups[1]->GetComponent<ResourceData>();
  EXPECT_EQ(money->resourceValue, 500);
  EXPECT_EQ(money->resourceLife, 0);
  EXPECT_FALSE(money->alied);
}

}  // namespace
