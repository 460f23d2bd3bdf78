/*
 * Fires a tower's timed skills, with one routine for each launcher kind. ApplyLevel stops the old
 * routines, copies the level's skill records and starts what the level has. A routine loops over
 * its Try method, which finds the bullet level, asks CanFire, picks targets through TowerCombat
 * and hands the shot to SkillShots; the result decides between the cooldown and a retry on the
 * next fixed step. The scratch lists are shared between the Try methods, so each clears a list
 * before filling it and keeps nothing there across a wait.
 */
#include "battle/Launcher.h"

#include "battle/MoveCreep.h"
#include "battle/SkillShots.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/content/BulletData.h"
#include "battle/BulletBehavior.h"
#include "core/HookCalls.h"

namespace td {

TowerCombat* Launcher::runtime() { return gameObject()->GetComponent<TowerCombat>(); }
TowerData* Launcher::data() { return gameObject()->GetComponent<TowerData>(); }

// The result points into the skill's bulletData and is good only while that data lives. With three
// levels, bulletLevel 0 to 2 are accepted and 3 gives nullptr.
const BulletLevel* Launcher::BulletLevelOf(const Skills& skill) {
  if (!skill.bulletData || skill.bulletLevel < 0 ||
      skill.bulletLevel >= static_cast<int32_t>(skill.bulletData->levels.size()))
    return nullptr;
  return &skill.bulletData->levels[static_cast<size_t>(skill.bulletLevel)];
}

void Launcher::StopLaunchers() {
  for (engine::RoutineHandle* h : {&global_, &range_, &line_}) {
    if (*h) StopRoutine(*h);
    *h = {};
  }
}

// The flags are cleared first, so a skill the new level lacks does not start again. Records are
// copied into members because the routines read them long after `levelSkills` may be gone.
void Launcher::ApplyLevel(const std::vector<Skills>& levelSkills) {
  StopLaunchers();
  globalMissileLauncher = rangeMissileLauncher = lineStrike = false;
  for (const Skills& s : levelSkills) {
    switch (s.skilltype) {
      case SkillType::GlobalMissileLauncher: globalMissileLauncher = true; globalMissileSkill = s; break;
      case SkillType::RangeMissileLauncher: rangeMissileLauncher = true; rangeMissileSkill = s; break;
      case SkillType::LineStrike: lineStrike = true; lineSkill = s; break;
      default: break;
    }
  }
  candidates_.reserve(16);
  chosen_.reserve(16);
  if (globalMissileLauncher) global_ = StartRoutine(GlobalMissileLauncher(), "GlobalMissileLauncher");
  if (rangeMissileLauncher) range_ = StartRoutine(RangeMissileLauncher(), "RangeMissileLauncher");
  if (lineStrike) line_ = StartRoutine(LineStrike(), "LineStrike");
}

bool Launcher::CanFire() {
  TowerData* td = data();
  // Testing runtime() here is what lets the Try methods dereference it without a check of their
  // own.
  if (!td || td->towerState != TowerState::Active || !runtime()) return false;
  return !ReadHook(BulletBehavior::resources.gameOver, false);
}

bool Launcher::TryGlobal() {
  const BulletLevel* bl = BulletLevelOf(globalMissileSkill);
  if (!bl || !CanFire()) return false;
  TowerCombat& rt = *runtime();
  // A `targets` of 0 or 1 takes the single-shot path, so 0 still fires one projectile.
  if (bl->targets < 2) {
    MoveCreep* t = rt.ChooseSingleTargetScreen();
    if (!t) return false;
    rt.RotateFlipTower(*t);
    SkillShots::ShootSingle(rt, *t, *bl, globalMissileSkill, false);
    return true;
  }
  chosen_.clear();
  rt.ChooseMultishotTargetScreen(bl->targets, chosen_);
  if (chosen_.empty()) return false;
  // The tower can face only one creep of a volley, so it turns to the first one chosen; the empty
  // test above keeps front() valid.
  rt.RotateFlipTower(*chosen_.front());
  SkillShots::ShootMultishot(rt, chosen_, *bl, globalMissileSkill, false);
  return true;
}

bool Launcher::TryRange() {
  const BulletLevel* bl = BulletLevelOf(rangeMissileSkill);
  if (!bl || !CanFire()) return false;
  TowerCombat& rt = *runtime();
  // The list holds raw creep pointers, so it is scanned anew for each attempt and not reused from
  // an earlier step.
  candidates_.clear();
  rt.ScanRange(candidates_);
  if (bl->targets < 2) {
    MoveCreep* t = rt.ChooseSingleTarget(candidates_, rt.CurrentPriority());
    if (!t) return false;
    rt.RotateFlipTower(*t);
    SkillShots::ShootSingle(rt, *t, *bl, rangeMissileSkill, false);
    return true;
  }
  chosen_.clear();
  rt.ChooseMultishotTarget(candidates_, rt.CurrentPriority(), bl->targets, chosen_);
  if (chosen_.empty()) return false;
  rt.RotateFlipTower(*chosen_.front());
  SkillShots::ShootMultishot(rt, chosen_, *bl, rangeMissileSkill, false);
  return true;
}

bool Launcher::TryLine() {
  const BulletLevel* bl = BulletLevelOf(lineSkill);
  if (!bl || !CanFire()) return false;
  TowerCombat& rt = *runtime();
  candidates_.clear();
  rt.ScanRange(candidates_);
  // Aims at one creep whatever `targets` says: a level with 4 targets still sends a single shot
  // from here.
  MoveCreep* t = rt.ChooseSingleTarget(candidates_, TargetPriority::First);
  if (!t) return false;
  rt.RotateFlipTower(*t);
  SkillShots::ShootSingle(rt, *t, *bl, lineSkill, false);
  return true;
}

engine::Routine Launcher::GlobalMissileLauncher() {
  while (true) {
    // The short wait after a failed try lets a creep that has just come within reach be shot at on
    // the next fixed step instead of a whole cooldown later.
    if (TryGlobal()) co_await engine::WaitForSeconds(globalMissileSkill.cooldown);
    else co_await engine::WaitForFixedUpdate();
  }
}

// The first try comes before any wait, so a level update during a cooldown drops what was left of
// it. The loop has no end of its own and runs until it is stopped.
engine::Routine Launcher::RangeMissileLauncher() {
  while (true) {
    if (TryRange()) co_await engine::WaitForSeconds(rangeMissileSkill.cooldown);
    else co_await engine::WaitForFixedUpdate();
  }
}

engine::Routine Launcher::LineStrike() {
  while (true) {
    if (TryLine()) co_await engine::WaitForSeconds(lineSkill.cooldown);
    else co_await engine::WaitForFixedUpdate();
  }
}

}  // namespace td
