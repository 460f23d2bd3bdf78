#pragma once
// TowerCombat: what the projectiles, tower auras, skill shots and launchers
// need of a tower in play. TowerRuntime implements it; the other combat
// components on the tower object find it with GetComponent<TowerCombat>().
#include <cstdint>
#include <vector>

#include "core/content/StatModifiers.h"
#include "core/enums.h"
#include "engine/math.h"

namespace td {

class MoveCreep;
class TowerData;

// The shot rolls of a tower: results of the last roll of each kind and the
// tries since that kind's last success.
struct ShotRolls {
  bool stunHit = false, criticalHit = false, blindHit = false;
  int32_t stunCount = 0, critCount = 0, blindCount = 0;
};

class TowerCombat {
 public:
  virtual ~TowerCombat() = default;

  // The TowerData on the same object.
  virtual TowerData* combatTowerData() = 0;

  // --- stats (recomputed on every call) ---
  virtual int32_t GetFinalDamage() = 0;
  virtual int32_t GetAbsoluteBonusDamage() = 0;
  virtual int32_t GetBonusDamage() = 0;
  virtual int32_t GetAbsoluteMagicDamage() = 0;
  virtual int32_t GetBonusMagicDamage() = 0;
  virtual float GetFinalRange() = 0;    // world units
  virtual float GetCritDmg() = 0;       // critical damage factor
  virtual int32_t GetCritRate() = 0;    // percent
  // Recomputes every final stat and refreshes the tower panel.
  virtual void UpdateBonusStatus() = 0;
  // The tower's stat bonus record of a kind (dmgBonus, fireRateBonus,
  // rangeBonus, criticalRateBonus, criticalDmgBonus are the ones auras write).
  virtual BonusAttributes& BonusRecord(BuffType type) = 0;

  // --- shooting ---
  virtual ShotRolls& Rolls() = 0;
  // The footprint centre (`startPositionRotation`), z 0.
  virtual engine::Vector3 RotationCentre() = 0;
  virtual TargetPriority CurrentPriority() = 0;

  // --- targeting; results go into the caller's buffers ---
  virtual MoveCreep* ChooseSingleTargetScreen() = 0;
  virtual void ChooseMultishotTargetScreen(int32_t maxTargets, std::vector<MoveCreep*>& out) = 0;
  // Live creeps within the final range, in query order.
  virtual void ScanRange(std::vector<MoveCreep*>& out) = 0;
  virtual MoveCreep* ChooseSingleTarget(const std::vector<MoveCreep*>& creeps, TargetPriority priority) = 0;
  // Up to `maxTargets` creeps, in slot order.
  virtual void ChooseMultishotTarget(const std::vector<MoveCreep*>& creeps, TargetPriority priority,
                                     int32_t maxTargets, std::vector<MoveCreep*>& out) = 0;
  // Turns the tower (or flips its figure) toward the creep.
  virtual void RotateFlipTower(MoveCreep& target) = 0;
};

}  // namespace td
