#pragma once
// Orthographic cameras. A camera looks down the z axis at its object's
// position; `orthographicSize` is half the height of its view in world units;
// `rect` is its viewport in normalised screen coordinates (origin bottom-left),
// so that a main view and a small mini view can show at once. Cameras draw in
// order of `depth` (lower first).
//
// Screen points are pixels with the origin at the bottom-left corner, as
// Input reports them; viewport points are 0..1 over the camera's rect.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float orthographicSize = 5;
  Rect rect{0, 0, 1, 1};
  float depth = 0;
  bool clearBackground = true;  // fill its viewport with backgroundColor before drawing
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
  uint32_t cullingMask = 0xffffffffu;  // bit per object layer

  // The enabled camera tagged "MainCamera" (else the first enabled camera).
  static Camera* main();
  static const std::vector<Camera*>& All();  // enabled cameras

  // Viewport in screen pixels (origin bottom-left).
  Rect pixelRect() const;
  float aspect() const;  // width / height of pixelRect
  Vector2 viewCenter() const { return transform().position().xy(); }

  Vector3 ScreenToWorldPoint(Vector3 screen) const;  // keeps z of the input
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // World rectangle the camera sees.
  Rect WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
