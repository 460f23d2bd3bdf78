/*
 * Folds chances into a modifier or takes them out, and totals the modifiers on one stat. Amounts
 * and percents add up, while probabilities multiply the chances of failure.
 */
#include "core/content/StatModifiers.h"

#include <algorithm>

namespace td {

void BuffAttributes::AddProbability(int32_t value) {
  if (_percentage == 0)
    _percentage = value;
  else
    _percentage = 100 - (100 - _percentage) * (100 - value) / 100;
}

void BuffAttributes::RemoveProbability(int32_t value) {
  if (_percentage == 0 || value == 100) return;
  // 20 joined with 30 gives 44; removing 30 gives -5600 / 70 + 100 = 20.
  _percentage = (_percentage * 100 - 10000) / (100 - value) + 100;
}

float BonusAttributes::GetAbsolute() const {
  float sum = aura.buff._absolute;
  sum -= aura.debuff._absolute;
  sum += buff._absolute;
  sum -= debuff._absolute;
  sum += equip._absolute;
  return sum;
}

int32_t BonusAttributes::GetPercentage() const {
  return std::max(-99, aura.buff._percentage + buff._percentage + equip._percentage - aura.debuff._percentage -
                           debuff._percentage);
}

int32_t BonusAttributes::GetProbability() const {
  // Buff 20 and aura 30 give 44; equipment 10 then gives 100 - 5040 / 100 = 50.
  const int32_t a = std::max(0, 100 - ((100 - buff._percentage + debuff._percentage) *
                                       (100 - aura.buff._percentage + aura.debuff._percentage)) / 100);
  return std::max(0, 100 - ((100 - equip._percentage) * (100 - a)) / 100);
}

}  // namespace td
