#pragma once
// TowerAttack: a turret's target scan and attack loop.
//
// Scan routine: every 0.1 s of match time (not while the attack cools down)
// the turret keeps or drops its single target, or looks for creeps in range
// and chooses one target or, with Multishot, a set of up to `maxTargets` by
// its target priority. Keeping a target measures from the tower object's
// position (the footprint's corner) to the creep's position; acquiring asks
// the physics world for creep colliders within the final range of the
// footprint centre.
//
// Attack routine: rolls the shot (critical, stun, blind), turns the tower,
// plays the attack animation, fires the level's projectiles from the fire
// points in turn, then waits out the fire period less the accumulated
// lateness of earlier shots. Every wait resumes one frame later at the
// earliest, so a late turret fires at most one attack per frame and never
// catches up on missed shots.
//
// Both routines run on this component: a level change (which stops the
// routines on TowerRuntime) does not interrupt them. Scans reuse their
// buffers, so once warm a scan allocates nothing.
#include <cstdint>
#include <vector>

#include "battle/TargetMap.h"
#include "core/content/ContentTypes.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {
class Collider2D;
}

namespace td {

class TowerRuntime;
class TowerData;
class MoveCreep;
class ObjectPooler;
struct BulletLaunch;

class TowerAttack final : public engine::Behaviour {
 public:
  // --- fields, in declaration order ---
  engine::Ref<ObjectPooler> bulletPooler, bulletLinePooler;
  TargetMap targets;
  engine::Ref<MoveCreep> target;
  double lastShotTime = 0;
  double errorShotTime = 0;
  bool noTargets = true;
  int32_t firePoint = 1;
  engine::GameObject* currentFirepoint = nullptr;

  TowerRuntime* towerRuntime();
  TowerData* towerData();

  // Only for a Turret: reset the attack, start the scan and attack routines.
  void Init();
  void ResetAttack();
  void ScanForTarget();
  void CheckAnimationTarget();
  bool FinalizeAttack();
  void ShootSingle(engine::Collider2D* targetCollider);
  void ShootMultishot(const TargetMap& volley);
  void ShootMultishot(const std::vector<engine::Vector2>& points);
  void CheckErrorFireRate();
  void SelectFirePoint();
  int32_t CheckFirePoint();
  engine::GameObject* GetNewBullet(int32_t bulletNumber);
  void InitNewBullet(int32_t bulletNumber, BulletLaunch& launch);
  const SoundRef& AudioShoot(int32_t bulletNumber);
  void PlayBulletSound(const SoundRef& audio);
  float FindStartAngle(MoveCreep& creep, engine::Vector3 firePointPos);
  float RotateShoot(engine::Vector3 firePointPos);
  float RotateShoot(MoveCreep& creep, engine::Vector3 firePointPos);

  engine::Routine ScanRoutine();
  engine::Routine AttackRoutine();

  // Match time now, as the shot timing reads it.
  double Now();
  // The position of the fire point in turn (the tower's position without one).
  engine::Vector3 FirePointPosition() const;

 private:
  void Launch(int32_t bulletNumber, engine::GameObject* targetObj, engine::Vector3 aim, float rotation);
  TowerRuntime* towerRuntime_ = nullptr;
  TowerData* towerData_ = nullptr;
  std::vector<MoveCreep*> inRange_;        // scan buffer
  TargetMap choice_;                       // built here, then swapped into `targets`
  std::vector<engine::Vector2> fanPoints_;  // Line multishot fan
};

}  // namespace td
