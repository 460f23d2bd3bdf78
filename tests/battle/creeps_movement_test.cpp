// Creep movement along a road and its status effects: speed x fixed step per
// physics step, the distance left, the road's end with each creep's lives,
// the speed rule of slows, slow auras and hastes, stuns, regeneration and
// timed damage.
#include "tests/battle/creeps_fixture.h"

namespace td::creeps_test {
namespace {

// Each test registers its creep kinds, lays a road and calls Init on it before putting a walker
// there, then advances time with Step. Expected values take a physics step as 0.02 s, so 50 steps
// make one second.
class CreepMovement : public CreepsFixture {};

TEST_F(CreepMovement, WalksSpeedTimesFixedStepPerPhysicsStep) {
  AddKind({.id = 1, .speed = 2});
  PathTD* road = Road({{0, 0, 0}, {10, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  EXPECT_FLOAT_EQ(c->distFromDestination, 10.0f);
  // The clock's own count is read, not the 25 passed to Step, so the expected distance follows the
  // physics steps that really ran. With 25 of them the creep covers 25 x 2 x 0.02 = 1 unit and 9
  // are left.
  const int64_t first = engine.clock().fixedStepCount;
  Step(25);
  const auto steps = static_cast<float>(engine.clock().fixedStepCount - first);
  // Without this guard a clock that stood still would let the checks below pass with a creep that
  // never moved.
  ASSERT_GT(steps, 20);
  EXPECT_NEAR(c->position().x, steps * 2 * 0.02f, 1e-4f);
  EXPECT_NEAR(c->position().y, 0, 1e-6f);
  EXPECT_NEAR(c->distFromDestination, 10.0f - steps * 0.04f, 1e-4f);
}

TEST_F(CreepMovement, FollowsWaypointsInOrderAroundCorners) {
  AddKind({.id = 1, .speed = 5});
  PathTD* road = Road({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  road->Init();
  EXPECT_FLOAT_EQ(road->pathLength, 6.0f);
  MoveCreep* c = Walker(1, road);
  EXPECT_FLOAT_EQ(c->distFromDestination, 6.0f);
  Step(30);  // 3 units: past the first corner
  // 30 steps x 5 x 0.02 = 3 units lead 2 along x and 1 up, to about (2, 1), so the creep is
  // heading for waypoint 2 at (2, 2). The tolerances allow for about one step of 0.1.
  EXPECT_EQ(c->waypointID, 2);
  EXPECT_NEAR(c->position().x, 2.0f, 0.11f);
  EXPECT_GT(c->position().y, 0.5f);
  EXPECT_NEAR(c->distFromDestination, 3.0f, 0.15f);
}

TEST_F(CreepMovement, RoadsEndTakesEachCreepsLivesOnTheStepAfterArrival) {
  AddKind({.id = 1, .speed = 5, .lives = 1});
  AddKind({.id = 2, .speed = 5, .lives = 3});
  PathTD* road = Road({{0, 0, 0}, {1, 0, 0}});
  road->Init();
  MoveCreep* a = Walker(1, road);
  MoveCreep* b = Walker(2, road);
  // At 0.1 units a step the road takes about 10 steps. The limit of 100 turns a creep that never
  // arrives into a failed check instead of an endless loop.
  int guard = 0;
  while (a->waypointID < road->GetPathWPCount() && ++guard < 100) Step();
  // On the last waypoint: still on the board for this step.
  EXPECT_TRUE(a->gameObject()->activeSelf());
  // Arrival alone costs nothing: lives are taken on the following step, when both creeps are also
  // switched off.
  EXPECT_EQ(lives, 20);
  Step();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(lives, 20 - 1 - 3);
  EXPECT_TRUE(enemiesInMap.empty());
}

struct SpeedCase {
  int haste;
  float slow;
  int slowAura;
  bool imuneSlow;
  float rate;  // expected finalSpeedRate
};

TEST_F(CreepMovement, SpeedRuleCombinesSlowsAndHaste) {
  AddKind({.id = 1, .speed = 2});
  PathTD* road = Road({{0, 0, 0}, {100, 0, 0}});
  road->Init();
  const SpeedCase cases[] = {
      {0, 30, 20, false, -44},   // 56 % of the level speed
      {10, 50, 0, false, -40},
      {25, 50, 60, true, 25},    // slow-immune: haste only
      {0, 100, 0, false, -100},  // stands still
      {0, 0, 0, false, 0},
  };
  for (const SpeedCase& k : cases) {
    MoveCreep* c = Walker(1, road);
    c->hasteBuff = k.haste;
    c->slowRate = k.slow;
    c->slowAuraRate = k.slowAura;
    c->imuneSlow = k.imuneSlow;
    // Read anew for each case, so that just the one step below is measured. A rate of -44 gives
    // speed 56 x 2 x 0.01 = 1.12 and a move of 0.0224.
    const float x0 = c->position().x, d0 = c->distFromDestination;
    Step();
    EXPECT_NEAR(c->finalSpeedRate, k.rate, 1e-4f) << k.haste << " " << k.slow << " " << k.slowAura;
    EXPECT_NEAR(c->speed, (k.rate + 100) * 2 * 0.01f, 1e-4f);
    EXPECT_NEAR(c->position().x - x0, c->speed * 0.02f, 1e-4f);
    EXPECT_NEAR(d0 - c->distFromDestination, c->speed * 0.02f, 1e-4f);
    c->gameObject()->SetActive(false);
  }
}

TEST_F(CreepMovement, SlowLastsItsTimeAndAnUnforcedSecondSlowChangesNothing) {
  AddKind({.id = 1, .speed = 1});
  AddKind({.id = 2, .speed = 1, .skills = {CreepSkills{.skillCreeptype = SkillCreepType::ImuneSlow}}});
  AddKind({.id = 3, .speed = 1, .skills = {CreepSkills{.skillCreeptype = SkillCreepType::Haste, .hasteRate = 30}}});
  PathTD* road = Road({{0, 0, 0}, {100, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  c->SlowCreep(1.0f, 40, false);
  EXPECT_TRUE(c->slowed());
  // Refused although it is the stronger slow: an unforced call does not replace one that is
  // running.
  c->SlowCreep(1.0f, 80, false);
  EXPECT_FLOAT_EQ(c->slowRate, 40);
  Step(10);
  EXPECT_NEAR(c->speed, 0.6f, 1e-5f);
  c->SlowCreep(1.0f, 80, true);  // forced: replaces it and restarts the timer
  EXPECT_FLOAT_EQ(c->slowRate, 80);
  // 45 steps are 0.9 s after the forced slow but 1.1 s after the first, so still being slowed
  // proves that the old timer no longer counts. Ten more steps pass the new end at 1 s.
  Step(45);
  EXPECT_TRUE(c->slowed());
  Step(10);
  EXPECT_FALSE(c->slowed());
  EXPECT_FLOAT_EQ(c->slowRate, 0);

  MoveCreep* immune = Walker(2, road);
  // Even a forced slow does not get through the immunity.
  immune->SlowCreep(1.0f, 50, true);
  EXPECT_FALSE(immune->slowed());
  // A Haste skill makes the creep slow-immune and keeps its bonus.
  MoveCreep* haste = Walker(3, road);
  // The aura rate is set directly, past the check in SlowCreep, so the speed rule itself has to
  // leave it out. Counting it would give 0.5 + 0.3 = 0.8 instead of 1.3.
  haste->slowAuraRate = 50;
  haste->SlowCreep(1.0f, 50, false);
  Step();
  EXPECT_FALSE(haste->slowed());
  EXPECT_NEAR(haste->speed, 1.3f, 1e-5f);
}

TEST_F(CreepMovement, FullSlowHoldsTheCreepAndItsDistance) {
  AddKind({.id = 1, .speed = 1});
  PathTD* road = Road({{0, 0, 0}, {10, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  c->SlowCreep(2.0f, 100, false);
  const float x0 = c->position().x, d0 = c->distFromDestination;
  // 20 steps are 0.4 s, well inside the 2 s slow. Position and remaining distance must both stay
  // put, as they are kept separately.
  Step(20);
  EXPECT_FLOAT_EQ(c->position().x, x0);
  EXPECT_FLOAT_EQ(c->distFromDestination, d0);
}

TEST_F(CreepMovement, StunFreezesMovementRegenAndTimedDamage) {
  AddKind({.id = 1, .speed = 1, .health = 100, .skills = {CreepSkills{.skillCreeptype = SkillCreepType::Regen, .regenRate = 20}}});
  PathTD* road = Road({{0, 0, 0}, {10, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  c->creepData->Hit(50);
  c->EnableDPS(5.0f, 30);
  // Regeneration and damage are both already active when the stun begins, so unchanged health
  // after 0.8 s shows that both pause. Had they run on, health would have fallen by about 8.
  c->StunCreep(1.0f, false);
  EXPECT_TRUE(c->stunned());
  const float x0 = c->position().x;
  Step(40);
  EXPECT_FLOAT_EQ(c->position().x, x0);
  EXPECT_FLOAT_EQ(c->creepData->CurrentHealth(), 50);
  Step(20);
  EXPECT_FALSE(c->stunned());
  EXPECT_GT(c->position().x, x0);
  // Walking again: regen 20/s against damage 30/s.
  const float h = c->creepData->CurrentHealth();
  // 50 steps are one second, in which 20 regained and 30 lost leave 10 less.
  Step(50);
  EXPECT_NEAR(c->creepData->CurrentHealth(), h - 10, 0.5f);
}

TEST_F(CreepMovement, ForcedStunRestartsTheTimerAndImmunityIgnoresStuns) {
  AddKind({.id = 1, .speed = 1});
  AddKind({.id = 2, .speed = 1, .skills = {CreepSkills{.skillCreeptype = SkillCreepType::ImuneStun}}});
  PathTD* road = Road({{0, 0, 0}, {100, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  const double t0 = Now();
  c->StunCreep(2.0f, false);
  Step(50);
  c->StunCreep(9.0f, false);  // unforced while stunned: ignored
  c->StunCreep(3.0f, true);   // 1 s in: stunned until 4 s after the first
  while (Now() < t0 + 3.9) Step();
  // The first stun would have ended at 2 s, so this fails if its timer still releases the creep.
  // The check at 4.1 s fails if the ignored 9 s stun had counted.
  EXPECT_TRUE(c->stunned());
  while (Now() < t0 + 4.1) Step();
  EXPECT_FALSE(c->stunned());

  MoveCreep* immune = Walker(2, road);
  immune->StunCreep(1.0f, true);
  EXPECT_FALSE(immune->stunned());
}

TEST_F(CreepMovement, DisablingStopsPendingTimersAndTheNextLifeStartsClean) {
  AddKind({.id = 1, .speed = 1});
  PathTD* road = Road({{0, 0, 0}, {100, 0, 0}});
  road->Init();
  MoveCreep* c = Walker(1, road);
  c->SlowCreep(5.0f, 50, false);
  c->EnableDPS(5.0f, 10);
  // Switching off happens while both timers are pending. A timer that outlived it would act on
  // whichever creep uses the object next.
  c->gameObject()->SetActive(false);
  MoveCreep* again = Walker(1, road);
  ASSERT_EQ(again, c);  // the pool hands the same object back
  EXPECT_FALSE(again->slowed());
  EXPECT_EQ(again->dpsAuraRate, 0);
  EXPECT_FLOAT_EQ(again->position().x, 0);
  // Waypoint 0 is the start the creep stands on, so a fresh walker heads for 1.
  EXPECT_EQ(again->waypointID, 1);
}

}  // namespace
}  // namespace td::creeps_test
