// The attack routines of rig-drawn towers: the shot delay and fire point
// they set, and how long they run, by weapon kind and fire period; and the
// attack loop waiting for that delay before the shot leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/battle/character_fixture.h"

using namespace td;
using namespace td::character_test;

namespace {

// Places one tower per weapon kind, starts its attack directly or through the attack loop, and
// steps simulated time to compare the shot delay, fire point and duration with expected values. An
// animator speed other than 1 marks a running routine in the table test, while the bow test
// follows the shooting flag. From names the part of the rig where the shot must start.
enum class From { Edge, Riser, Supply };

struct AttackCase {
  const char* name;
  WeaponType kind;
  float period;
  bool critical;
  float delay;  // for slash and jab alike unless `jabDelay` is set
  float end;
  From from;
  // Negative means the jab shares `delay`; only the paired weapons set it.
  float jabDelay = -1;
};

}  // namespace

class CharacterAttack : public CharacterBoard {};

// Expected times are fractions of the fire period. A charge with period 1.2 fires at half of it,
// 0.6 s, and ends at 1.2 / 1.5 = 0.8 s.
TEST_F(CharacterAttack, RoutinesSetTheShotDelayAndFirePointAndEndByTheFirePeriod) {
  const AttackCase cases[] = {
      {"one-handed slash or jab", WeaponType::Melee1H, 0.5f, false, 0.14165f, 0.25f, From::Edge},
      {"one-handed charge", WeaponType::Melee1H, 0.5f, true, 0.25f, 1.f / 3, From::Edge},
      {"two-handed slash or jab", WeaponType::Melee2H, 1.2f, false, 0.4166f * 1.2f, 0.6667f * 1.2f, From::Edge},
      {"two-handed charge", WeaponType::Melee2H, 1.2f, true, 0.6f, 0.8f, From::Edge},
      {"paired slash / jab", WeaponType::MeleePaired, 0.4f, false, 0.1f, 0.2f, From::Edge, 0.2833f * 0.4f},
      {"paired charge", WeaponType::MeleePaired, 0.4f, true, 0.2f, 0.4f / 1.5f, From::Edge},
      {"bow", WeaponType::Bow, 0.8f, false, 0.32f, 0.567f * 0.8f, From::Riser},
      {"bow, critical", WeaponType::Bow, 0.8f, true, 0.32f, 0.567f * 0.8f, From::Riser},
      {"supplies", WeaponType::Supplies, 1.4f, false, 0.3166f * 1.4f, 0.7f, From::Supply},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    TowerData* td = PlaceRig(*RigDef({c.period}, Defaults(c.kind)));
    Character* ch = TowerCharacter(*td);
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->weaponKind(), c.kind);
    // The frame's parity picks the swing, odd for slash and even for jab, so it is read before the
    // attack with no frame run in between. For the paired weapons at period 0.4 this decides
    // between 0.1 and 0.2833 * 0.4 = 0.1133 s.
    const bool slash = engine::Time::frameCount() % 2 != 0;
    const double start = engine::Time::timeAsDouble();
    CharControl(*td)->AttackTower(c.critical);
    const float delay = (!c.critical && !slash && c.jabDelay >= 0) ? c.jabDelay : c.delay;
    EXPECT_NEAR(td->animationDelay, delay, 1e-5f);
    const engine::Transform* from = c.from == From::Edge ? ch->edge : c.from == From::Riser ? ch->riser : ch->supplyT;
    ASSERT_NE(from, nullptr);
    EXPECT_NEAR(FirePoint(*td).x, from->position().x, 1e-5f);
    EXPECT_NEAR(FirePoint(*td).y, from->position().y, 1e-5f);
    // Without this check a routine that never started would leave the wait below at once. The
    // wait's limit of 3 s keeps a routine that never ends from hanging the test.
    EXPECT_NE(Speed(*ch), 1.f);
    while (Speed(*ch) != 1.f && engine::Time::timeAsDouble() - start < 3) engine.Frame(0.001);
    // Time advances in steps of 1 ms, so the end is seen up to a step late; the tolerance allows
    // about two.
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, c.end, 0.0021);
    engine::Destroy(td->gameObject());
    engine.Frame(0.001);
  }
}

// With period 0.5 the animator runs at 1 / 0.5 = 2, the release comes at 0.4 * 0.5 = 0.2 s and the
// end at 0.567 * 0.5 = 0.2835 s. Charge goes from 1 to 2 and back to 0.
TEST_F(CharacterAttack, BowRoutineDrawsThenReleasesAndKeepsAimingAfterwards) {
  TowerData* td = PlaceRig(*RigDef({0.5f}, Defaults(WeaponType::Bow)));
  Character* ch = TowerCharacter(*td);
  engine::Animator* a = ch->animator();
  const double start = engine::Time::timeAsDouble();
  CharControl(*td)->AttackTower(false);
  EXPECT_TRUE(ch->shooting);
  EXPECT_EQ(a->GetInteger("Charge"), 1);
  EXPECT_FLOAT_EQ(Speed(*ch), 2.f);
  double released = 0;
  while (ch->shooting && engine::Time::timeAsDouble() - start < 2) {
    engine.Frame(0.001);
    // Zero stands for not yet released, so only the first frame with Charge at 2 is recorded.
    if (!released && a->GetInteger("Charge") == 2) released = engine::Time::timeAsDouble() - start;
  }
  EXPECT_NEAR(released, 0.2, 0.0021);
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 0.2835, 0.0021);
  EXPECT_EQ(a->GetInteger("Charge"), 0);
  EXPECT_FLOAT_EQ(Speed(*ch), 1.f);
  // The aim lasts 200 rendered frames after the routine (one already ran).
  EXPECT_EQ(ch->shootingCounter, Character::kAimFrames - 1);
  // Runs more frames than the counter has left, which shows that it stops at zero and does not go
  // negative.
  engine.RunFrames(Character::kAimFrames + 5);
  EXPECT_EQ(ch->shootingCounter, 0);
}

TEST_F(CharacterAttack, FirearmsKeepTheShotDelayAndOtherLooksShootAtOnce) {
  TowerData* gun = PlaceRig(*RigDef({0.5f}, Defaults(WeaponType::Firearms1H)));
  Character* ch = TowerCharacter(*gun);
  EXPECT_EQ(ch->weaponKind(), WeaponType::Firearms1H);
  // An arbitrary marker: it survives the firearm's attack, while the plain tower's attack
  // overwrites it with 0.
  gun->animationDelay = 0.77f;
  CharControl(*gun)->AttackTower(true);
  EXPECT_FLOAT_EQ(gun->animationDelay, 0.77f);
  EXPECT_FLOAT_EQ(Speed(*ch), 1.f);

  TowerRuntime* plain = Place(*towers_test::TowerDef({0.5f}));
  TowerData* td = plain->towerData();
  td->animationDelay = 0.77f;
  CharControl(*td)->AttackTower(false);
  EXPECT_FLOAT_EQ(td->animationDelay, 0.f);
}

TEST_F(CharacterAttack, TheAttackLoopShootsFromTheRiserWhenTheBowIsDrawn) {
  // Period 1 s: the arrow leaves 0.4 s after the attack starts; the next
  // attack follows one period after the first.
  Creep("target", {3.0f, 0.5f, 0});
  TowerData* td = PlaceRig(*RigDef({1.0f}, Defaults(WeaponType::Bow)));
  Character* ch = TowerCharacter(*td);
  const double start = engine::Time::timeAsDouble();
  // The checks fall at 0.3, 0.5 and 1.5 s, around the shots due at 0.4 and 1.4 s, so exactly none,
  // one and two shots are expected.
  Run(0.3);
  EXPECT_TRUE(shots.empty());
  EXPECT_TRUE(ch->shooting);
  EXPECT_EQ(CharControl(*td)->lastDirection, MoveDirection::Right);  // the creep is to the right
  Run(0.2);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0].time - start, 0.4, 0.03);
  // The riser is read about 0.1 s after the shot left, hence a wider tolerance than in the table
  // test.
  EXPECT_NEAR(shots[0].start.x, ch->riser->position().x, 0.05f);
  EXPECT_NEAR(shots[0].start.y, ch->riser->position().y, 0.05f);
  Run(1.0);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NEAR(shots[1].time - shots[0].time, 1.0, 0.03);
}
