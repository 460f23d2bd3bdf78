#pragma once
// TowerSkillBehavior: the pseudo-random shot rolls of towers. Each kind of
// roll keeps its own counter of tries since its last success on the tower;
// the counter is passed by reference, raised by one per try and reset to 0
// on success, so the chance grows with every failed try of that kind.
#include <cstdint>

namespace td {

struct TowerSkillBehavior {
  static bool TryCritical(int32_t critChance, int32_t& critCount);
  static bool TryStun(int32_t stunChance, int32_t& stunCount);
  static bool TryDodge(int32_t dodgeChance, int32_t& dodgeCount);
};

}  // namespace td
