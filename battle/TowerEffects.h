#pragma once
// The particle looks that tower content names in `particleAura` and
// `particleUlt`. Each tower makes its own copy at set-up (inactive); the aura
// and ultimate code show, size and place it.
//
//   "Effects/AuraPulse"  rings shrinking from the aura's edge to the tower;
//                        the aura code sets the start size to the diameter
//   "Effects/FireRing"   a burning ring of unit diameter (the ultimate
//                        scales the object to the tower's reach) with embers
//   "Effects/FrostField" snow and a pale ring over the whole board, placed
//                        at the board's origin by the ultimate
//   "Effects/DustField"  the same in dust colours (a stampede)
#include <string>

#include "engine/object.h"

namespace td {

// A copy of the named look under `parent`, or nullptr (with a warning) for an
// unknown name.
engine::GameObject* InstantiateTowerEffect(const std::string& name, engine::Transform* parent);

}  // namespace td
