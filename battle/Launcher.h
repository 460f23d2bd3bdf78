#pragma once
// Launchers: the three tower skills that fire on their own timer, apart from
// the turret's attack loop and without the player's action.
// - GlobalMissileLauncher: anywhere on the tower's board, by the tower's own
//   priority;
// - RangeMissileLauncher: within the tower's final range, by the tower's
//   current priority;
// - LineStrike: at the foremost creep in range (priority First), with a
//   laser projectile that pierces up to its level's `targets` creeps.
// A volley at `targets` >= 2 aims at that many creeps at once. After a shot a
// launcher waits its skill's `cooldown` seconds of match time; without a
// target it tries again on every fixed physics step.
//
// A launcher fires only while its tower is Active and the match is not over:
// a disabled tower (and every tower once the match is over) holds its fire
// and tries again on the next fixed step; a sold tower's object takes the
// routines with it.
//
// The component sits on the tower object beside TowerRuntime, which calls
// ApplyLevel at every level update (after stopping everything it runs).
#include <vector>

#include "core/content/Skills.h"
#include "engine/behaviour.h"

namespace td {

class MoveCreep;
class TowerCombat;
class TowerData;
struct BulletLevel;

class Launcher : public engine::Behaviour {
 public:
  bool globalMissileLauncher = false, rangeMissileLauncher = false, lineStrike = false;
  Skills globalMissileSkill, rangeMissileSkill, lineSkill;

  // Stops every launcher, reads the level's skills (a later skill of a kind
  // replaces the record) and starts one routine per launcher kind present.
  void ApplyLevel(const std::vector<Skills>& levelSkills);
  void StopLaunchers();

  engine::Routine GlobalMissileLauncher();
  engine::Routine RangeMissileLauncher();
  engine::Routine LineStrike();

  // The skill's projectile level, nullptr when the skill names none.
  static const BulletLevel* BulletLevelOf(const Skills& skill);
  // Fires at most once; true when it did (the caller waits the cooldown).
  bool TryGlobal();
  bool TryRange();
  bool TryLine();
  // The tower may fire now (Active, match not over).
  bool CanFire();

 private:
  TowerCombat* runtime();
  TowerData* data();
  engine::RoutineHandle global_, range_, line_;
  std::vector<MoveCreep*> candidates_, chosen_;
};

}  // namespace td
