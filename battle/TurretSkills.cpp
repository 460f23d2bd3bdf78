/*
 * Unpacks a skill list into one flag and one copied record per hit skill. An update clears the
 * flags, stores the list pointer and then reads the list, so no flag survives from an earlier
 * launch.
 */
#include "battle/TurretSkills.h"


namespace td {

void TurretSkills::Clear() {
  splash = bounce = laser = areMultishot = false;
  stun = critical = poison = slow = false;
  stunHit = criticalHit = blindHit = false;
  nothing = true;
}

void TurretSkills::UpdateBulletSkills(const std::vector<Skills>* skillList) {
  Clear();
  skills = skillList;
  CheckSkills();
}

void TurretSkills::UpdateBulletSkills(const std::vector<Skills>* skillList, bool stunHitx, bool criticalHitx,
                                      bool blindHitx) {
  // Must run before the rolls are stored, because its Clear sets all three hit flags to false.
  UpdateBulletSkills(skillList);
  criticalHit = criticalHitx;
  stunHit = stunHitx;
  blindHit = blindHitx;
}

void TurretSkills::CheckSkills() {
  if (!skills) return;
  for (const Skills& s : *skills) {
    switch (s.skilltype) {
      case SkillType::Splash: splash = true, splashSkill = s; break;
      case SkillType::Critical: critical = true, criticalSkill = s; break;
      case SkillType::Slow: slow = true, slowSkill = s; break;
      case SkillType::Stun: stun = true, stunSkill = s; break;
      case SkillType::Multishot: areMultishot = true, multiShotSkill = s; break;
      case SkillType::Bounce: bounce = true, bounceSkill = s; break;
      case SkillType::LaserBeam: laser = true, laserSkill = s; break;
      case SkillType::Poison: poison = true, poisonSkill = s; break;
      // Jumps past the line that resets `nothing`, so a list holding only other kinds leaves it
      // true.
      default: continue;
    }
    nothing = false;
  }
}

}  // namespace td
