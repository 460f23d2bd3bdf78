// Launchers and skill shots: a try on every fixed step without a target, a
// cooldown after each shot, volleys, priorities, a restart at a level update,
// and no fire from a disabled or sold tower.
#include "battle/Launcher.h"
#include "battle/SkillShots.h"
#include "tests/battle/projectiles_fixture.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::ScriptedTower;

class ProjectilesLauncher : public Battlefield {
 protected:
  // A launcher skill firing Instant shots of `damage` every `cooldown` s.
  Skills LauncherSkill(SkillType type, float cooldown, int32_t targets = 1, int32_t damage = 5,
                       BulletBehaviour kind = BulletBehaviour::Instant) {
    Skills s = Skill(type);
    s.cooldown = cooldown;
    s.bulletData = std::make_shared<BulletData>();
    BulletLevel level = Level(kind, damage, 1);
    level.targets = targets;
    level.distanceTravel = 400;
    s.bulletData->levels.push_back(level);
    s.bulletLevel = 0;
    return s;
  }
  Launcher* Start(ScriptedTower* t) {
    auto* l = t->gameObject()->AddComponent<Launcher>();
    l->ApplyLevel(t->GetComponent<TowerData>()->levels[0].skills);
    return l;
  }
};

TEST_F(ProjectilesLauncher, RangeLauncherTriesEveryStepThenWaitsItsCooldown) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret}, {LauncherSkill(SkillType::RangeMissileLauncher, 1.0f)});
  MoveCreep* c = Creep("c", {6, 0.5f});
  t->board = {c};
  Start(t);
  Step(5);
  EXPECT_FLOAT_EQ(Lost(c), 0);
  c->transform().localPosition = {2, 0.5f, 0};  // in range
  Step(1);  // the launcher fires after this step...
  Step(1);  // ...and the instant shot hits on the next
  EXPECT_FLOAT_EQ(Lost(c), 5);
  Step(45);  // 0.9 s
  EXPECT_FLOAT_EQ(Lost(c), 5);
  Step(10);
  EXPECT_FLOAT_EQ(Lost(c), 10);
}

TEST_F(ProjectilesLauncher, GlobalVolleyAimsAtUpToItsTargetsThenCoolsDown) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret}, {LauncherSkill(SkillType::GlobalMissileLauncher, 1.0f, 3)});
  std::vector<MoveCreep*> creeps;
  for (int i = 0; i < 4; ++i) creeps.push_back(Creep("c" + std::to_string(i), {20.f + i, 0}));
  t->board = creeps;
  Start(t);
  EXPECT_EQ(t->turns, 1);  // the first volley leaves at once
  Step(2);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Lost(creeps[i]), 5) << i;
  EXPECT_FLOAT_EQ(Lost(creeps[3]), 0);
  Step(40);
  EXPECT_EQ(t->turns, 1);
}

TEST_F(ProjectilesLauncher, PrioritiesOfRangeLauncherAndLineStrike) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret}, {LauncherSkill(SkillType::RangeMissileLauncher, 1.0f)});
  t->priority = TargetPriority::Strong;
  MoveCreep* c = Creep("c", {2, 0.5f});
  t->board = {c};
  Start(t);
  EXPECT_EQ(t->lastPriorityAsked, TargetPriority::Strong);

  ScriptedTower* line = Tower({0, 3}, {TowerType::Turret},
                              {LauncherSkill(SkillType::LineStrike, 1.0f, 2, 4, BulletBehaviour::Line)});
  line->priority = TargetPriority::Strong;
  line->board = {Creep("d", {2, 3.5f})};
  Start(line);
  EXPECT_EQ(line->lastPriorityAsked, TargetPriority::First);
  Step(80);  // 1.6 units at 1 unit a second
  EXPECT_FLOAT_EQ(Lost(line->board[0]), 4);  // the laser line pierced it
}

TEST_F(ProjectilesLauncher, ALevelUpdateRestartsTheLauncherSoItFiresAtOnce) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret}, {LauncherSkill(SkillType::GlobalMissileLauncher, 5.0f)});
  MoveCreep* c = Creep("c", {20, 0});
  t->board = {c};
  Launcher* l = Start(t);
  Step(2);
  EXPECT_FLOAT_EQ(Lost(c), 5);
  l->ApplyLevel(t->GetComponent<TowerData>()->levels[0].skills);
  Step(2);
  EXPECT_FLOAT_EQ(Lost(c), 10);
  // A level without launcher skills stops it.
  l->ApplyLevel({});
  Step(300);
  EXPECT_FLOAT_EQ(Lost(c), 10);
}

TEST_F(ProjectilesLauncher, LaunchersStopWithTheirTower) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret}, {LauncherSkill(SkillType::GlobalMissileLauncher, 0.1f)});
  MoveCreep* c = Creep("c", {20, 0});
  t->board = {c};
  TowerData* td = t->GetComponent<TowerData>();
  td->towerState = TowerState::Inactive;  // disabled (as at the end of a match)
  Start(t);
  Step(20);
  EXPECT_FLOAT_EQ(Lost(c), 0);
  td->towerState = TowerState::Active;
  Step(2);
  EXPECT_FLOAT_EQ(Lost(c), 5);
  // Sold: the object goes and its launcher with it.
  engine::Destroy(t->gameObject());
  Step(20);
  EXPECT_FLOAT_EQ(Lost(c), 5);
}

TEST_F(ProjectilesLauncher, SkillShotsRollTheFirstStunAndCriticalOnlyWithARate) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret});
  Skills stun1 = Skill(SkillType::Stun);
  stun1.chance = 100;
  Skills stun2 = Skill(SkillType::Stun);
  stun2.chance = 0;
  BulletLevel level = Level(BulletBehaviour::Instant, 1, 1, {stun1, stun2});
  t->rolls.criticalHit = true;  // an earlier turret roll
  t->critRate = 0;
  SkillShots::RandomAttacks(*t, level);
  EXPECT_TRUE(t->rolls.stunHit);      // the first Stun skill's chance
  EXPECT_FALSE(t->rolls.criticalHit);  // no critical rate, no critical
  EXPECT_EQ(t->rolls.critCount, 0);
  t->rolls.blindHit = true;
  SkillShots::RandomAttacks(*t, Level(BulletBehaviour::Instant, 1, 1));
  EXPECT_FALSE(t->rolls.stunHit);
  EXPECT_TRUE(t->rolls.blindHit);  // blindness is not rolled by skill shots
}

TEST_F(ProjectilesLauncher, MultishotSkillShotSharesOneRollAndShowsTheTextOnce) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret});
  t->critRate = 100;
  std::vector<MoveCreep*> creeps = {Creep("a", {3, 0}), Creep("b", {4, 0}), Creep("c", {5, 0})};
  Skills spell = Skill(SkillType::MagicHorn);
  SkillShots::ShootMultishot(*t, creeps, Level(BulletBehaviour::Instant, 10, 1), spell, true);
  EXPECT_TRUE(t->rolls.criticalHit);
  Step(2);
  for (MoveCreep* c : creeps) EXPECT_FLOAT_EQ(Lost(c), 20);  // all critical (factor 2)
}

}  // namespace
}  // namespace td
