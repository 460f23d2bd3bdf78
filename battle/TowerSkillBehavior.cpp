/*
 * Rolls critical, stun and dodge chances through one helper, which counts the current try before
 * asking RandomEvents, so the first roll after a success passes a count of 1.
 */
#include "battle/TowerSkillBehavior.h"

#include "core/RandomEvents.h"

namespace td {

namespace {
bool Try(int32_t chance, int32_t& count) {
  count += 1;
  if (RandomEvents::PseudoRandomEvent(static_cast<float>(chance), count)) {
    count = 0;
    return true;
  }
  return false;
}
}  // namespace

bool TowerSkillBehavior::TryCritical(int32_t critChance, int32_t& critCount) { return Try(critChance, critCount); }
bool TowerSkillBehavior::TryStun(int32_t stunChance, int32_t& stunCount) { return Try(stunChance, stunCount); }
bool TowerSkillBehavior::TryDodge(int32_t dodgeChance, int32_t& dodgeCount) { return Try(dodgeChance, dodgeCount); }

}  // namespace td
