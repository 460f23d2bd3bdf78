#pragma once
// Marker on every buff icon of the information boxes: the tower and creep
// icon pools hold buffs and debuffs together and tell them apart by it.
#include "engine/behaviour.h"

namespace td {

class BuffImage : public engine::Behaviour {
 public:
  bool buff = false;  // true: a buff icon; false: a debuff icon

  void SetBuff() { buff = true; }
  void SetDebuff() { buff = false; }
  bool IsBuff() const { return buff; }
};

}  // namespace td
