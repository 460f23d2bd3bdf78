#include "match/CameraShake.h"

#include <cmath>

namespace td {

void CameraShake::OnEnable() { transformAtOrigin = &transform(); }

void CameraShake::Shake() {
  if (!transformAtOrigin) transformAtOrigin = &transform();
  if (!shaking) {
    originPosition = transformAtOrigin->localPosition;
    originRotation = transformAtOrigin->localRotation;
  }
  shaking = true;
  shake_decay = shake_decay_start;
  shake_intensity = shake_intensity_start;
}

void CameraShake::Update() {
  if (!shaking || !transformAtOrigin) return;
  if (shake_intensity <= 0) {
    shaking = false;
    transformAtOrigin->localPosition = originPosition;
    transformAtOrigin->localRotation = originRotation;
    return;
  }
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  engine::Vector3 p;
  do {
    p = {unit(rng_), unit(rng_), unit(rng_)};
  } while (p.SqrMagnitude() > 1.0f);
  transformAtOrigin->localPosition = originPosition + p * shake_intensity;

  // The origin rotation as a quaternion about z with its components
  // jittered; the x and y parts would only tilt the view out of the plane,
  // so the z turn of the result is kept.
  const float half = originRotation * engine::mathf::kDeg2Rad * 0.5f;
  std::uniform_real_distribution<float> jitter(-shake_intensity, shake_intensity);
  const float qz = std::sin(half) + jitter(rng_) * 0.2f;
  const float qw = std::cos(half) + jitter(rng_) * 0.2f;
  transformAtOrigin->localRotation = 2.0f * std::atan2(qz, qw) * engine::mathf::kRad2Deg;

  shake_intensity -= shake_decay;
}

}  // namespace td
