#pragma once
// CircleLine: draws a closed unit circle with the line renderer found on its
// object or its children, for range displays (the range circle's object is
// scaled to twice the range). The circle starts and ends at 20 degrees and
// lies on the sorting layer "Range".
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace td {

class CircleLine : public engine::Behaviour {
 public:
  static constexpr int kPoints = 361;

  void Start() override;
  // Point k of the circle, k = 0 .. 360: (sin a, cos a, 0), a = 20 + k degrees.
  static engine::Vector3 Point(int k);
};

}  // namespace td
