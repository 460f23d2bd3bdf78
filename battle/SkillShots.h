#pragma once
// Skill shots: the projectiles that ultimates and launchers fire from a
// tower's spell point with their own skill's projectile level (never the
// tower level's own shot), with their own sound rule and their own critical
// and stun rolls. The caller chooses the targets and turns the tower first.
// One projectile per creep or point; the level's `shoots`, fire points and
// second or third projectile kinds play no part.
#include <vector>

#include "core/content/BulletData.h"
#include "core/content/Skills.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace td {

class BulletBehavior;
class MoveCreep;
class TowerCombat;

struct SkillShots {
  // One projectile at a creep.
  static void ShootSingle(TowerCombat& tower, MoveCreep& target, const BulletLevel& bulletLevel, const Skills& skill,
                          bool ultimate);
  // One projectile at each creep, in the given (slot) order; one sound and one
  // roll for the whole shot, the critical text on the first projectile only.
  static void ShootMultishot(TowerCombat& tower, const std::vector<MoveCreep*>& targets,
                             const BulletLevel& bulletLevel, const Skills& skill, bool ultimate);
  // One projectile at each point, without a target.
  static void ShootMultishot(TowerCombat& tower, const std::vector<engine::Vector3>& points,
                             const BulletLevel& bulletLevel, const Skills& skill, bool ultimate);

  // An ultimate's shot is always heard; any other only on the board on view
  // and while the match is not over.
  static void PlayBulletSound(TowerCombat& tower, const BulletLevel& bulletLevel, bool ultimate);
  // The shot's rolls: stun by the projectile level's first Stun skill, critical
  // by the tower's critical rate; blindness is not rolled (the tower's last
  // turret roll stays).
  static void RandomAttacks(TowerCombat& tower, const BulletLevel& bulletLevel);

  // The z rotation (degrees) that turns the up direction from `origin`
  // toward `point`.
  static float RotateShoot(engine::Vector3 origin, engine::Vector3 point);
  // An inactive projectile of the right pool (Line or ordinary); nullptr
  // without pools.
  static BulletBehavior* TakeBullet(BulletBehaviour weaponType);
};

}  // namespace td
