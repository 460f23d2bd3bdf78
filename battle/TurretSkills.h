#pragma once
// TurretSkills: the hit skills a projectile carries, read from the skill list
// it was launched with (a tower level's or a projectile level's), together
// with the firing tower's shot rolls at launch.
#include <vector>

#include "core/content/Skills.h"

namespace td {

struct TurretSkills {
  const std::vector<Skills>* skills = nullptr;  // the list it was filled from
  bool nothing = true;
  bool splash = false, bounce = false, laser = false, areMultishot = false;
  Skills splashSkill, bounceSkill, laserSkill, multiShotSkill;
  bool stun = false, critical = false, poison = false, slow = false;
  Skills stunSkill, criticalSkill, poisonSkill, slowSkill;
  bool stunHit = false, criticalHit = false, blindHit = false;

  // Every flag false and `nothing` true; records keep their old values.
  void Clear();
  void UpdateBulletSkills(const std::vector<Skills>* skillList);
  void UpdateBulletSkills(const std::vector<Skills>* skillList, bool stunHitx, bool criticalHitx, bool blindHitx);
  // Splash, Critical, Slow, Stun, Multishot, Bounce, LaserBeam and Poison set
  // their flag and record (a later skill of a kind wins); others are skipped.
  void CheckSkills();
};

}  // namespace td
