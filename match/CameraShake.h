#pragma once
// A screen shake for the object it sits on: Shake() jitters the local
// position and rotation with a strength that drops by `shake_decay` every
// frame, then puts the object back where it was.
#include <random>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace td {

class CameraShake : public engine::Behaviour {
 public:
  float shake_decay_start = 0.002f;
  float shake_intensity_start = 0.03f;
  float shake_decay = 0;
  float shake_intensity = 0;
  engine::Vector3 originPosition;
  float originRotation = 0;  // degrees about z
  bool shaking = false;
  engine::Transform* transformAtOrigin = nullptr;

  void OnEnable() override;
  void Update() override;
  // Starts a shake; while one runs it restarts the strength and keeps the first origin.
  void Shake();

 private:
  std::mt19937 rng_{std::random_device{}()};
};

}  // namespace td
