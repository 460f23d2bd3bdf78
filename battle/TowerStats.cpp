// The stat rules of a tower in play: level values changed by the eight stat
// bonus records. Single-precision arithmetic; whole stats round half to even.
#include <algorithm>
#include <cmath>

#include "battle/TowerRuntime.h"
#include "core/ConstantsTD.h"

namespace td {

namespace {
// 1 + P/100, at least 0.01 because P is never below -99.
float Factor(int32_t p) { return 1.0f + static_cast<float>(p) / 100.0f; }
}  // namespace

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t TowerRuntime::Nearest(float x) {
  // The default rounding mode rounds to nearest, ties to even.
  return static_cast<int32_t>(std::nearbyint(x));
}

// Needs a TowerData with at least one level, as neither is checked here; UpdateBonusStatus tests
// both first.
int32_t TowerRuntime::GetAbsoluteDamage() {
  return towerData()->CurrentLevel().damage + Nearest(dmgBonus.GetAbsolute());
}
int32_t TowerRuntime::GetAbsoluteBonusDamage() { return Nearest(dmgBonus.GetAbsolute()); }
int32_t TowerRuntime::GetBonusDamage() { return dmgBonus.GetPercentage(); }
// The flat bonus is rounded and added before the percentage applies: level damage 50, flat 10 and
// 25 percent give 1.25 * 60 = 75. The result is also cached in `finalDmg`.
int32_t TowerRuntime::GetFinalDamage() {
  finalDmg = Nearest(Factor(dmgBonus.GetPercentage()) * static_cast<float>(GetAbsoluteDamage()));
  return finalDmg;
}

int32_t TowerRuntime::GetAbsoluteRange() {
  return towerData()->CurrentLevel().range + Nearest(rangeBonus.GetAbsolute());
}
int32_t TowerRuntime::GetBonusRange() { return rangeBonus.GetPercentage(); }
// Level ranges are in hundredths of the final unit: 300 with a 20 percent bonus gives 3.6. A flat
// malus larger than the level's range ends at 0, not below.
float TowerRuntime::GetFinalRange() {
  const float r = Factor(rangeBonus.GetPercentage()) * static_cast<float>(GetAbsoluteRange()) / 100.0f;
  finalRange = std::max(0.0f, r);
  return finalRange;
}

float TowerRuntime::GetAbsoluteFireRate() {
  return std::max(ConstantsTD::MinFireRate, towerData()->CurrentLevel().fireRate - fireRateBonus.GetAbsolute());
}
float TowerRuntime::GetBonusFireRate() { return static_cast<float>(fireRateBonus.GetPercentage()); }
// Bonuses make this number smaller: the flat part is subtracted and the percentage divides. A
// level value of 2.0 with flat 0.5 and 50 percent gives 1.5 / 1.5 = 1.0, if MinFireRate is no
// higher than 1.5. That minimum applies before the division, so the final value can fall below it.
float TowerRuntime::GetFinalFireRate() {
  finalFireRate = GetAbsoluteFireRate() / Factor(fireRateBonus.GetPercentage());
  return finalFireRate;
}

int32_t TowerRuntime::GetAbsoluteMagicDamage() { return Nearest(magicDmgBonus.GetAbsolute()); }
int32_t TowerRuntime::GetBonusMagicDamage() { return magicDmgBonus.GetPercentage(); }
// The level adds nothing here, so with a flat bonus of 0 a percentage alone still gives 0.
float TowerRuntime::GetFinalMagicDamage() {
  finalMagicDmg = static_cast<float>(
      Nearest(Factor(magicDmgBonus.GetPercentage()) * static_cast<float>(GetAbsoluteMagicDamage())));
  return finalMagicDmg;
}

int32_t TowerRuntime::GetAbsoluteAccuracy() {
  return towerData()->CurrentLevel().accuracy + Nearest(accuracyBonus.GetAbsolute());
}
int32_t TowerRuntime::GetBonusAccuracy() { return accuracyBonus.GetPercentage(); }
float TowerRuntime::GetFinalAccuracy() {
  finalAccuracy = static_cast<float>(
      Nearest(Factor(accuracyBonus.GetPercentage()) * static_cast<float>(GetAbsoluteAccuracy())));
  return finalAccuracy;
}

float TowerRuntime::GetAbsoluteCooldownReducer() {
  return static_cast<float>(Nearest(cooldownReducerBonus.GetAbsolute()));
}
float TowerRuntime::GetBonusCooldownReducer() { return static_cast<float>(cooldownReducerBonus.GetPercentage()); }
float TowerRuntime::GetFinalCooldownReducer() {
  finalCooldownReducer =
      static_cast<float>(Nearest(GetAbsoluteCooldownReducer() * Factor(cooldownReducerBonus.GetPercentage())));
  return finalCooldownReducer;
}

// Combines both chances as independent ones, by multiplying the chances to miss. With q = 25 and c
// = 10, 75 * 90 / 100 truncates to 67, giving 33 percent; the integer division rounds the chance
// up from 32.5.
int32_t TowerRuntime::GetCritRate() {
  const int32_t q = critRateBonus.GetProbability();
  const int32_t c = towerData()->CurrentLevel().critChance;
  finalCritRate = std::max(0, 100 - (100 - q) * (100 - c) / 100);
  return finalCritRate;
}

// Returns a multiplier: level 50 plus bonus 25 gives 0.75 + 1 = 1.75.
float TowerRuntime::GetCritDmg() {
  finalCritDmg =
      static_cast<float>(towerData()->CurrentLevel().critDmg + critDmgBonus.GetPercentage()) / 100.0f + 1.0f;
  return finalCritDmg;
}

// The getters are called for the `final...` fields they store. They read the current level, hence
// the early return without one.
void TowerRuntime::UpdateBonusStatus() {
  TowerData* td = towerData();
  if (!td || td->levels.empty()) return;
  GetFinalDamage();
  GetFinalRange();
  GetFinalAccuracy();
  GetFinalMagicDamage();
  GetFinalCooldownReducer();
  finalFireRate = GetFinalFireRate();
  GetCritDmg();
  GetCritRate();
  // Refreshes the display last, once the cached stats are all current.
  if (hooks && hooks->refreshTowerInfo) hooks->refreshTowerInfo(*this);
}

BonusAttributes& TowerRuntime::BonusRecord(BuffType type) {
  switch (type) {
    case BuffType::fireRateBonus: return fireRateBonus;
    case BuffType::rangeBonus: return rangeBonus;
    case BuffType::accuracyBonus: return accuracyBonus;
    case BuffType::criticalRateBonus: return critRateBonus;
    case BuffType::criticalDmgBonus: return critDmgBonus;
    case BuffType::cooldownReducerBonus: return cooldownReducerBonus;
    case BuffType::magicDmgBonus: return magicDmgBonus;
    // Covers the damage type and also every type without a case of its own.
    default: return dmgBonus;
  }
}

// The pointers lead to this component's own members, so they must not outlive the tower. Init
// assigns into the same objects, which keeps them valid.
std::vector<BonusAttributes*> TowerRuntime::GetBonusAtrributes() {
  return {&dmgBonus, &rangeBonus, &fireRateBonus, &magicDmgBonus, &accuracyBonus, &critRateBonus, &critDmgBonus,
          &cooldownReducerBonus};
}

}  // namespace td
