// The attack loop: shots by fire rate with the lateness correction, the
// 0.06 s floor, one attack per frame at most (missed shots are not caught
// up), the fire points in turn and the Line fan of a multishot turret.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/battle/towers_fixture.h"

using namespace td;
using namespace td::towers_test;

class TowerAttackLoop : public TowerBoard {};

TEST_F(TowerAttackLoop, ShotsKeepTheFireRateOnAverage) {
  MoveCreep* creep = Creep("target", {0.5f, 0.5f, 0});
  Place(*TowerDef({0.5f}));
  EXPECT_TRUE(shots.empty());  // even a zero animation delay waits for the next frame
  engine.Frame(0.01);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].target, "target");
  EXPECT_FLOAT_EQ(shots[0].aim.x, creep->transform().position().x);
  Run(10.0);
  // Each shot lags a few frames behind its slot, but the lag is taken off
  // the next wait: shot n stays near first + n x period.
  ASSERT_GE(shots.size(), 20u);
  ASSERT_LE(shots.size(), 21u);
  for (size_t n = 1; n < shots.size(); ++n) {
    const double slot = shots[0].time + 0.5 * static_cast<double>(n);
    EXPECT_NEAR(shots[n].time, slot, 0.05) << n;
  }
}

TEST_F(TowerAttackLoop, ShortPeriodsAreFlooredAndPacedByTheScanBeat) {
  Creep("target", {0.5f, 0.5f, 0});
  TowerRuntime* rt = Place(*TowerDef({0.01f}));
  EXPECT_FLOAT_EQ(rt->GetFinalFireRate(), 0.06f);
  Run(3.0);
  // A single target is let go after every attack and chosen again by the
  // next scan, every 0.1 s: the lateness this builds up is not fired off in
  // bursts, so 3 s hold about 30 attacks, each in its own frame.
  EXPECT_GE(shots.size(), 28u);
  EXPECT_LE(shots.size(), 31u);
  for (size_t n = 1; n < shots.size(); ++n) EXPECT_GE(shots[n].time - shots[n - 1].time, 0.06 - 1e-6) << n;
}

TEST_F(TowerAttackLoop, LongFramesDoNotCatchUpOnMissedShots) {
  Creep("target", {0.5f, 0.5f, 0});
  Place(*TowerDef({0.06f}));
  for (int i = 0; i < 20; ++i) engine.Frame(0.25);
  // 5 s would hold 83 periods; a turret attacks at most once a frame.
  EXPECT_GE(shots.size(), 5u);
  EXPECT_LE(shots.size(), 20u);
  for (size_t n = 1; n < shots.size(); ++n) EXPECT_GT(shots[n].time, shots[n - 1].time);
}

TEST_F(TowerAttackLoop, LatenessAccumulatesUntilAScanFindsNothing) {
  TowerRuntime* rt = Place(*TowerDef({1.0f}));
  TowerAttack* atk = rt->towerAttack();
  engine.Frame(0.5);
  atk->noTargets = false;
  atk->lastShotTime = atk->Now() - 1.03;
  atk->CheckErrorFireRate();
  EXPECT_NEAR(atk->errorShotTime, 0.03, 1e-5);
  atk->lastShotTime = atk->Now() - 1.02;
  atk->CheckErrorFireRate();
  EXPECT_NEAR(atk->errorShotTime, 0.05, 1e-5);
  atk->ScanForTarget();  // nothing in range
  EXPECT_TRUE(atk->noTargets);
  atk->CheckErrorFireRate();
  EXPECT_DOUBLE_EQ(atk->errorShotTime, 0);
  EXPECT_FALSE(atk->noTargets);
}

TEST_F(TowerAttackLoop, PairsLeaveFromBothFirePointsWithTheSecondBullet) {
  auto def = TowerDef({1.0f});
  TowerLevel& l = def->levels[0];
  l.shoots = 2;
  l.firePoints = 2;
  l.firePoint1Pos = {0.1f, 0.2f};
  l.firePoint2Pos = {0.4f, 0.2f};
  l.newBullet2 = true;
  l.bullet2 = std::make_shared<BulletData>();
  l.bullet2->levels.resize(1);
  Creep("target", {0.5f, 2.0f, 0});
  TowerRuntime* rt = Place(*def);
  engine.Frame(0.01);
  ASSERT_EQ(shots.size(), 2u);
  TowerData* td = rt->towerData();
  EXPECT_EQ(shots[0].bulletNumber, 1);
  EXPECT_EQ(shots[1].bulletNumber, 2);
  EXPECT_FLOAT_EQ(shots[0].start.x, td->firePoint1->transform().position().x);
  EXPECT_FLOAT_EQ(shots[1].start.x, td->firePoint2->transform().position().x);
  EXPECT_NE(shots[0].start.x, shots[1].start.x);
  EXPECT_DOUBLE_EQ(shots[0].time, shots[1].time);
}

TEST_F(TowerAttackLoop, LineMultishotFillsItsVolleyWithAFan) {
  auto def = TowerDef({1.0f});
  def->levels[0].weaponType = BulletBehaviour::Line;
  Skills multi;
  multi.skilltype = SkillType::Multishot;
  multi.multiShotTargets = 5;
  def->levels[0].skills.push_back(multi);
  Creep("a", {2.0f, 0.5f, 0}, 3);
  Creep("b", {0.5f, 2.0f, 0}, 4);
  TowerRuntime* rt = Place(*def);
  engine.Frame(0.01);
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[0].target, "a");
  EXPECT_EQ(shots[1].target, "b");
  const engine::Vector3 c = rt->startPositionRotation;
  std::vector<float> angles;
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_TRUE(shots[i].target.empty());
    angles.push_back(std::atan2(shots[i].aim.y - c.y, shots[i].aim.x - c.x) * 57.2957795f);
    EXPECT_NEAR(std::hypot(shots[i].aim.x - c.x, shots[i].aim.y - c.y), 300.0f, 1e-2f);
  }
  EXPECT_NEAR(angles[1] - angles[0], 10.0f, 1e-3f);
  EXPECT_NEAR(angles[2] - angles[1], 10.0f, 1e-3f);
}

TEST_F(TowerAttackLoop, ATargetLostDuringTheAnimationIsReplacedBeforeTheShot) {
  hooks->attackAnimation = [](TowerData& td, bool) { td.animationDelay = 0.25f; };
  MoveCreep* a = Creep("a", {0.5f, 0.5f, 0}, 1);
  Creep("b", {0.5f, 0.5f, 0}, 2);
  Place(*TowerDef({1.0f}));
  Run(0.05);
  a->creepData->dead = true;  // the next scan drops it, the attack rescans
  Run(0.3);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].target, "b");

  // With no live creep left the turret holds its fire; a new creep is shot
  // as soon as a scan finds it.
  shots.clear();
  Run(1.5);
  ASSERT_EQ(shots.size(), 1u);
  board[1]->creepData->dead = true;
  Run(2.0);
  EXPECT_EQ(shots.size(), 1u);
  Creep("c", {0.5f, 0.5f, 0}, 3);
  Run(0.5);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1].target, "c");
}
