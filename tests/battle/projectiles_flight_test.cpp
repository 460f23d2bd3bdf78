// Projectile flights: Missile, Instant, SuperMissile and Line reach and hit
// as their kind says; retargeting radius; Line end point; laser pierce.
#include <cmath>

#include "tests/battle/projectiles_fixture.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::ScriptedTower;
using engine::Vector3;

class ProjectilesFlight : public Battlefield {};

TEST_F(ProjectilesFlight, MissileFollowsItsTargetAndHitsOnArrival) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c1", {2, 0});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  Step();
  EXPECT_NEAR(b->transform().position().x, 0.2f, 1e-5);
  creep->transform().localPosition = {1, 1, 0};  // the missile follows
  // From (0.2, 0) to (1, 1) is about 1.28 units, or 6.4 steps. Five steps cover 1.0 and leave the
  // missile in the air; the next five are enough for it to arrive.
  Step(5);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  Step(5);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(creep), 7);
}

// A step flies speed x fixed step: a speed changed in flight counts from the
// next step, and a pooled projectile launched again flies at its new level's
// speed, not its last flight's.
TEST_F(ProjectilesFlight, StepLengthFollowsTheSpeedInFlightAndOnReuse) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c1", {4, 0});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  Step();
  EXPECT_NEAR(b->transform().position().x, 0.2f, 1e-5);
  b->speed = 5;
  Step();
  EXPECT_NEAR(b->transform().position().x, 0.3f, 1e-5);
  // Switching the object off ends the flight and frees the projectile for the pool, which the
  // second launch needs.
  b->gameObject()->SetActive(false);

  BulletBehavior* again = Fire(Bullet(tower, BulletBehaviour::Missile, creep->gameObject(), {0, 0, 0}),
                               Level(BulletBehaviour::Missile, 7, 20));
  ASSERT_EQ(again, b);  // the pool hands the same projectile out again
  // Back at the origin with speed 20, one step gives 0.4. A kept speed would show as 0.1 (from 5)
  // or 0.2 (from 10), and a kept position as a start from 0.3.
  Step();
  EXPECT_NEAR(b->transform().position().x, 0.4f, 1e-5);
}

// A frame of several steps leaves a projectile's object where the last one
// flew; a flight that ends within a frame leaves it where it ended.
TEST_F(ProjectilesFlight, AFrameOfSeveralStepsLeavesTheObjectWhereItsLastStepFlew) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c1", {2, 0});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  const std::int64_t steps = engine.clock().fixedStepCount;
  engine.Frame(5 * engine::Clock::kFixedDelta);
  ASSERT_EQ(engine.clock().fixedStepCount - steps, 5);
  EXPECT_NEAR(b->transform().position().x, 1.0f, 1e-5);
  // The missile has 1.0 left, which takes five of the eight steps. The three left over must
  // neither carry it past x = 2 nor hit again, so the loss stays 7.
  engine.Frame(8 * engine::Clock::kFixedDelta);  // arrives at the fifth
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(creep), 7);
  EXPECT_NEAR(b->transform().position().x, 2.0f, 1e-5);
}

// The missile tells its target by name as well as by object, since one object can serve for
// another creep later. When the name differs from the one seen at launch, it ends without
// exploding, and the newcomer loses nothing though it stands where the old target stood.
TEST_F(ProjectilesFlight, MissileWhoseTargetIsReusedUnderANewNameVanishesWithoutAHit) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c1", {2, 0});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  Step(3);
  creep->gameObject()->name = "c1 reused";
  Step(20);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(creep), 0);
}

// Names are told unchanged by their stamp; a name renamed back to the text
// the missile saw at launch is the same name again.
TEST_F(ProjectilesFlight, MissileKeepsATargetRenamedBackToItsNameAndLosesOneRenamedAway) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* kept = Creep("c1", {2, 0});
  MoveCreep* lost = Creep("c2", {0, 2});
  BulletBehavior* a = Fire(Bullet(tower, BulletBehaviour::Missile, kept->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, lost->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 7, 10));
  Step(3);
  // No step runs between the two renames, so the missile next looks when the text is c1 again.
  // Having been written to is not enough to lose a target; the text itself must differ.
  kept->gameObject()->name = "c1 reused";
  kept->gameObject()->name = std::string("c1");
  lost->gameObject()->name = "c2";  // same text: still the name it had
  Step();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  lost->gameObject()->name = "c3";
  Step(20);
  EXPECT_FLOAT_EQ(Lost(kept), 7);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(lost), 0);
}

// A target that left the board under its own name is treated unlike a renamed one: the missile
// flies on to the last point it saw and explodes there, so creeps around that point are still hit.
TEST_F(ProjectilesFlight, MissileWhoseTargetDiedExplodesAtTheLastKnownPointWithItsSplash) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* target = Creep("c1", {2, 0});
  MoveCreep* near = Creep("c2", {2.3f, 0});
  Skills splash = Skill(SkillType::Splash);
  splash.AOE = 100;  // radius 0.5
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, target->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 5, 10, {splash}));
  Step(2);
  // The missile is at x = 0.4, eight steps from the stored point (2, 0). The creep at 2.3 is 0.3
  // from that point, inside the splash radius, and takes the full 5.
  target->gameObject()->SetActive(false);  // died and left the board, same name
  Step(20);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(near), 5);
}

// The target is 5 units away and the speed is 1, so a real flight at 0.02 a step would take 250
// steps. Distance and speed do not delay an Instant hit.
TEST_F(ProjectilesFlight, InstantHitsOnTheFirstStepAndIsNotDrawn) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c1", {5, 0});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 9, 1));
  EXPECT_FALSE(b->GetComponent<engine::SpriteRenderer>()->enabled());
  Step();
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(creep), 9);
}

TEST_F(ProjectilesFlight, InstantWithoutItsTargetRetargetsNearbyOrVanishes) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  tower->finalRange = 100;  // retarget radius 1
  MoveCreep* gone = Creep("gone", {5, 0});
  MoveCreep* poor = Creep("poor", {0.5f, 0}, true, 1);
  MoveCreep* rich = Creep("rich", {0, 0.5f}, true, 9);
  // This creep and otherSide carry the highest rewards, 50 and 99. A search that ranked rewards
  // without checking reach and side would pick one of them in place of rich with 9.
  MoveCreep* far = Creep("far", {1.5f, 0}, true, 50);
  MoveCreep* other = Creep("otherSide", {0.2f, 0}, false, 99);
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Instant, gone->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 4, 1));
  gone->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(rich), 4);  // the highest reward within a hundredth of the range
  EXPECT_FLOAT_EQ(Lost(poor), 0);
  EXPECT_FLOAT_EQ(Lost(far), 0);
  EXPECT_FLOAT_EQ(Lost(other), 0);

  // Nobody near: ten attempts, then it vanishes.
  rich->gameObject()->SetActive(false);
  poor->gameObject()->SetActive(false);
  BulletBehavior* c = Fire(Bullet(tower, BulletBehaviour::Instant, gone->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 4, 1));
  Step();
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(far), 0);
}

TEST_F(ProjectilesFlight, SuperMissileRetargetsWithinAHundredthOfTheRangeOrFliesOn) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  tower->finalRange = 50;  // retarget radius 0.5
  MoveCreep* first = Creep("first", {3, 0});
  MoveCreep* second = Creep("second", {1.2f, 0.3f});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::SuperMissile, first->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::SuperMissile, 6, 10));
  Step(2);  // at x = 0.4: the second creep is 0.85 away, out of reach
  first->gameObject()->SetActive(false);
  // The step goes from x = 0.4 to 0.6, where the second creep is still about 0.67 away. A failed
  // search does not clear the target: it still points at the inactive first creep.
  Step();  // no creep near: keeps the old aim
  EXPECT_EQ(b->target.get(), first->gameObject());
  // At x = 0.8 the second creep is 0.4 off on x and 0.3 on y, which is 0.5, right on the limit.
  // The second of these steps brings it clearly within reach.
  Step(2);  // from x = 0.8 the second is within 0.5
  EXPECT_EQ(b->target.get(), second->gameObject());
  Step(10);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(second), 6);
  EXPECT_FLOAT_EQ(Lost(first), 0);
}

TEST_F(ProjectilesFlight, LineEndsItsReachFromTheTowerCentreAlongTheAim) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});  // centre (0.5, 0.5)
  BulletLevel level = Level(BulletBehaviour::Line, 3, 50);
  level.distanceTravel = 250;
  // The aim point (9, 9) has no effect on a Line: the end comes from the tower centre, the
  // rotation and distanceTravel in hundredths of a unit, so x = 0.5 + 2.5 = 3.0. It is fixed at
  // launch, so the rotation must be set before Fire.
  BulletBehavior* b = Bullet(tower, BulletBehaviour::Line, nullptr, {0.5f, 0.5f, 0}, {9, 9, 0});
  b->transform().SetRotation(-90.f);  // aimed along +x
  Fire(b, level);
  EXPECT_NEAR(b->targetPosition.x, 3.0f, 1e-5);
  EXPECT_NEAR(b->targetPosition.y, 0.5f, 1e-5);
  EXPECT_NEAR(Vector3::Distance(b->targetPosition, {0.5f, 0.5f, 0}), 2.5f, 1e-5);
  // Speed 50 gives 1 unit a step, so the steps are 1, 1 and a last one cut to 0.5 instead of
  // overshooting.
  Step(3);  // lands exactly on the end point, then goes at the next step
  EXPECT_TRUE(b->gameObject()->activeSelf());
  Step();
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ProjectilesFlight, LineShotExplodesOnTheFirstLiveCreepItTouchesOnlyOnce) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* a = Creep("a", {1.5f, 0.5f});
  MoveCreep* behind = Creep("b", {2.5f, 0.5f});
  BulletLevel level = Level(BulletBehaviour::Line, 3, 10);
  level.distanceTravel = 400;
  BulletBehavior* b = Bullet(tower, BulletBehaviour::Line, nullptr, {0.5f, 0.5f, 0});
  b->transform().SetRotation(-90.f);
  Fire(b, level);
  Step(30);
  EXPECT_FLOAT_EQ(Lost(a), 3);
  EXPECT_FLOAT_EQ(Lost(behind), 0);
}

TEST_F(ProjectilesFlight, LaserPiercesItsCountOfDistinctLiveCreepsThenVanishes) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* c1 = Creep("c1", {1.5f, 0.5f});
  MoveCreep* dead = Creep("dead", {2.0f, 0.5f});
  // This creep is marked dead but stays active on the line between c1 and c2. It must not use up
  // one of the two targets, or c2 would be spared.
  dead->GetComponent<CreepData>()->dead = true;
  MoveCreep* c2 = Creep("c2", {2.5f, 0.5f});
  MoveCreep* c3 = Creep("c3", {3.5f, 0.5f});
  MoveCreep* friendSide = Creep("f", {3.0f, 0.5f}, false);
  BulletLevel level = Level(BulletBehaviour::Line, 4, 10);
  level.distanceTravel = 500;
  level.targets = 2;
  BulletBehavior* b = Bullet(tower, BulletBehaviour::Line, nullptr, {0.5f, 0.5f, 0});
  b->transform().SetRotation(-90.f);
  // InitSpell takes the place of Fire because the laser flag comes from the skill passed in,
  // LineStrike. The object is switched on once damage, count and flag are set.
  b->InitSpell(level, Skill(SkillType::LineStrike), false);
  b->gameObject()->SetActive(true);
  EXPECT_TRUE(b->turretSkills.laser);
  Step(40);
  EXPECT_FLOAT_EQ(Lost(c1), 4);
  EXPECT_FLOAT_EQ(Lost(dead), 0);
  EXPECT_FLOAT_EQ(Lost(c2), 4);
  EXPECT_FLOAT_EQ(Lost(friendSide), 0);
  EXPECT_FLOAT_EQ(Lost(c3), 0);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ProjectilesFlight, LaserMissileHitsItsTargetOnceAndDoesNotLinger) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* c1 = Creep("c1", {1, 0});
  BulletLevel level = Level(BulletBehaviour::Missile, 4, 10);
  // Three targets would let a Line laser go on after its first hit. A Missile ends at its target
  // instead, and the unused hits are not spent on the same creep again.
  level.targets = 3;
  BulletBehavior* b = Bullet(tower, BulletBehaviour::Missile, c1->gameObject(), {0, 0, 0});
  b->InitSpell(level, Skill(SkillType::LineStrike), false);
  b->gameObject()->SetActive(true);
  Step(20);
  EXPECT_FLOAT_EQ(Lost(c1), 4);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ProjectilesFlight, PointShotWithoutACreepGoesBackToItsPoolAtThePoint) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, nullptr, {0, 0, 0}, {1, 0, 0}),
                           Level(BulletBehaviour::Missile, 4, 10));
  Step(4);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  Step(2);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ProjectilesFlight, OpponentProjectilesActOnlyOnTheOpponentsRoad) {
  ScriptedTower* theirs = Tower({100, 100}, {TowerType::Turret}, {}, false);
  MoveCreep* mine = Creep("mine", {101.5f, 100.5f}, true);
  MoveCreep* sent = Creep("sent", {102.5f, 100.5f}, false);
  BulletLevel level = Level(BulletBehaviour::Line, 5, 10);
  level.distanceTravel = 400;
  // From here mine is 1 unit away and sent is 2. The shot must pass the nearer creep without
  // harming it and without being used up, or sent would lose nothing.
  BulletBehavior* b = Bullet(theirs, BulletBehaviour::Line, nullptr, {100.5f, 100.5f, 0});
  b->transform().SetRotation(-90.f);
  Fire(b, level);
  EXPECT_EQ(b->EnemyTag(), "AliedCreep");
  Step(30);
  EXPECT_FLOAT_EQ(Lost(mine), 0);
  EXPECT_FLOAT_EQ(Lost(sent), 5);
}

}  // namespace
}  // namespace td
