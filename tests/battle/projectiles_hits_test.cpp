// Hit skills of projectiles: splash and bounce with their distances and
// damage, slow and stun, critical damage, blind misses.
#include <cmath>

#include "engine/log.h"
#include "tests/battle/projectiles_fixture.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::ScriptedTower;

class ProjectilesHits : public Battlefield {};

TEST_F(ProjectilesHits, SplashHitsEveryCreepOfTheOtherSideWithinHalfItsAreaValue) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* target = Creep("target", {2, 0});
  // AOE 200 is a diameter of 2 units: radius 1. Creep colliders have radius
  // 0.25, so creeps up to 1.25 from the blast are reached.
  struct Case {
    const char* name;
    engine::Vector2 at;
    bool enemy;
    bool hit;
  } cases[] = {
      {"inside", {3.0f, 0}, true, true},
      {"edge", {2, 1.2f}, true, true},
      {"outside", {3.4f, 0}, true, false},
      {"otherSide", {2.5f, 0}, false, false},
  };
  // The distances from the blast at (2, 0) are 1.0 for inside, 1.2 for edge and 1.4 for outside.
  // The list keeps the order of cases, so one index finds both a creep and its expected result.
  std::vector<MoveCreep*> creeps;
  for (const Case& c : cases) creeps.push_back(Creep(c.name, c.at, c.enemy));
  MoveCreep* dead = Creep("deadButActive", {1.5f, 0});
  dead->GetComponent<CreepData>()->dead = true;
  Skills splash = Skill(SkillType::Splash);
  splash.AOE = 200;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, target->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 8, 20, {splash}));
  Step(10);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  // The target stands at the centre of its own blast, yet loses 8 and not 16: direct hit and
  // splash do not add up.
  EXPECT_FLOAT_EQ(Lost(target), 8);
  for (size_t i = 0; i < creeps.size(); ++i)
    EXPECT_FLOAT_EQ(Lost(creeps[i]), cases[i].hit ? 8.f : 0.f) << cases[i].name;
  EXPECT_FLOAT_EQ(Lost(dead), 8);  // dead creeps still on the board are hit too
}

// The first creep counts as one of the three bounceTargets. From nearer, first is 0.6 away and
// third 0.8, so without leaving out creeps already hit the projectile would jump back. The 30
// percent cut starts at the third hit: 100, 100, then 70.
TEST_F(ProjectilesHits, BounceHitsDistinctNearestCreepsWithTheDamageReducedFromTheThirdHit) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* first = Creep("first", {2, 0});
  MoveCreep* nearer = Creep("nearer", {2.6f, 0});
  MoveCreep* further = Creep("further", {2, 0.9f});
  // At 1.4 from first this creep is out of reach even with its collider, but it is 0.8 from
  // nearer: reach is measured anew from the last creep hit.
  MoveCreep* third = Creep("third", {3.4f, 0});
  MoveCreep* fourth = Creep("fourth", {4.2f, 0});
  MoveCreep* tooFar = Creep("tooFar", {6, 0});
  Skills bounce = Skill(SkillType::Bounce);
  bounce.AOE = 200;  // radius 1
  bounce.bounceTargets = 3;
  bounce.bounceDmgReduction = 30;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, first->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 100, 20, {bounce}));
  Step(40);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(first), 100);
  EXPECT_FLOAT_EQ(Lost(nearer), 100);  // the nearest of the two in reach
  EXPECT_FLOAT_EQ(Lost(further), 0);
  EXPECT_FLOAT_EQ(Lost(third), 70);    // floor(0.7 x 100)
  EXPECT_FLOAT_EQ(Lost(fourth), 0);    // three creeps at most
  EXPECT_FLOAT_EQ(Lost(tooFar), 0);
}

TEST_F(ProjectilesHits, BounceWithNobodyLeftInReachEndsAfterTheFirstHit) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* only = Creep("only", {2, 0});
  // This creep is 1.5 away, past the radius of 1 plus the collider's 0.25. Four bounces are still
  // unused, but they are not spent on the same creep again.
  MoveCreep* far = Creep("far", {3.5f, 0});
  Skills bounce = Skill(SkillType::Bounce);
  bounce.AOE = 200;
  bounce.bounceTargets = 5;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, only->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 10, 20, {bounce}));
  Step(10);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(only), 10);
  EXPECT_FLOAT_EQ(Lost(far), 0);
}

TEST_F(ProjectilesHits, SlowAndStunAddTheirDamageAndTakeHold) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c", {1, 0});
  Skills slow = Skill(SkillType::Slow);
  slow.slowDamage = 3;
  slow.slowDuration = 2;
  slow.slowRatio = 40;
  Skills stun = Skill(SkillType::Stun);
  stun.stunDamage = 5;
  stun.stunDuration = 1;
  // Setting the roll by hand keeps chance out of the test. The roll lives on the tower, while the
  // projectile brings the stun's damage and duration.
  tower->rolls.stunHit = true;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 10, 1, {slow, stun}));
  EXPECT_EQ(b->GetFinalDmg(), 18);
  Step();
  EXPECT_FLOAT_EQ(Lost(creep), 18);
  EXPECT_TRUE(creep->slowed());
  EXPECT_FLOAT_EQ(creep->slowRate, 40);
  EXPECT_TRUE(creep->stunned());
  EXPECT_FLOAT_EQ(creep->timeStun, 1);
  Step(60);  // 1.2 s: the stun is over, the slow is not
  EXPECT_FALSE(creep->stunned());
  EXPECT_TRUE(creep->slowed());
}

// Because roll and skills are kept apart, both must agree: without a Stun record neither extra
// damage nor a stun is applied.
TEST_F(ProjectilesHits, AStunRollWithoutAStunRecordDoesNothingForTheStun) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  MoveCreep* creep = Creep("c", {1, 0});
  tower->rolls.stunHit = true;  // the turret rolled a stun, this projectile carries none
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 10, 1));
  EXPECT_EQ(b->GetFinalDmg(), 10);
  Step();
  EXPECT_FLOAT_EQ(Lost(creep), 10);
  EXPECT_FALSE(creep->stunned());
}

TEST_F(ProjectilesHits, CriticalMultipliesTheWholeHitAndIsTruncated) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  tower->critDmg = 1.75f;
  tower->rolls.criticalHit = true;
  MoveCreep* creep = Creep("c", {1, 0});
  Skills slow = Skill(SkillType::Slow);
  // The extra 1 shows the order of the sum. Multiplying 10 alone and then adding 1 would give
  // 18.5, cut to 18; adding first gives 19.
  slow.slowDamage = 1;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Instant, 10, 1, {slow}));
  EXPECT_EQ(b->GetFinalDmg(), 19);  // trunc(11 x 1.75 = 19.25)
  Step();
  EXPECT_FLOAT_EQ(Lost(creep), 19);
}

TEST_F(ProjectilesHits, BlindShotVanishesAtItsFirstExplosionWhateverItsSkills) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  tower->rolls.blindHit = true;
  MoveCreep* target = Creep("c", {1, 0});
  MoveCreep* near = Creep("n", {1.3f, 0});
  Skills splash = Skill(SkillType::Splash);
  // Radius 1 easily covers the creep 0.3 from the target, so its loss of 0 comes from the blind
  // roll, which cancels the splash along with the direct hit.
  splash.AOE = 200;
  engine::LogCapture log;
  BulletBehavior* b = Fire(Bullet(tower, BulletBehaviour::Missile, target->gameObject(), {0, 0, 0}),
                           Level(BulletBehaviour::Missile, 10, 20, {splash}));
  Step(10);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Lost(target), 0);
  EXPECT_FLOAT_EQ(Lost(near), 0);
  EXPECT_TRUE(log.Contains("Miss!!"));
}

TEST_F(ProjectilesHits, InitialisersTakeTheirDamageFromTheirOwnBonuses) {
  ScriptedTower* tower = Tower({0, 0}, {TowerType::Turret});
  tower->GetComponent<TowerData>()->levels[0].weaponType = BulletBehaviour::Instant;
  tower->finalDamage = 42;
  tower->absBonusDamage = 3;
  tower->bonusDamage = 50;
  tower->absMagic = 5;
  tower->bonusMagic = -25;
  MoveCreep* creep = Creep("c", {1, 0});
  BulletBehavior* own = Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0});
  // With no level passed in, the damage is the tower's finalDamage as it stands; the bonuses set
  // above are not applied on top, or 42 would grow.
  own->InitTurret(false);
  EXPECT_EQ(own->damage, 42);
  BulletBehavior* second = Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0});
  // The absolute bonus goes in before the percentage: (10 + 3) x 1.5 = 19.5, cut to 19. The other
  // order would give 10 x 1.5 + 3 = 18.
  second->InitTurret(Level(BulletBehaviour::Instant, 10, 1), false);
  EXPECT_EQ(second->damage, 19);  // floor(1.5 x 13)
  BulletBehavior* spell = Bullet(tower, BulletBehaviour::Instant, creep->gameObject(), {0, 0, 0});
  // A spell takes the magic bonuses in the same order and leaves the tower's damage bonuses out:
  // (10 + 5) x 0.75 = 11.25, so 11. A percentage may be negative, as here.
  spell->InitSpell(Level(BulletBehaviour::Instant, 10, 1), Skill(SkillType::GlobalMissileLauncher), false);
  EXPECT_EQ(spell->damage, 11);  // floor(0.75 x 15)
  EXPECT_FALSE(spell->turretSkills.laser);
}

}  // namespace
}  // namespace td
