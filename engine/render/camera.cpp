/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the list that All and main read. The conversions meet in
 * viewport space: pixelRect gives the camera's area in pixels, WorldBounds the area it sees in the
 * world, and screen to world goes through both.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/app.h"

namespace engine {
namespace {
std::vector<Camera*>& List() {
  static std::vector<Camera*> l;
  return l;
}
}  // namespace

void Camera::OnEnable() {
  auto& l = List();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Camera::OnDisable() { std::erase(List(), this); }

const std::vector<Camera*>& Camera::All() { return List(); }

Camera* Camera::main() {
  Camera* first = nullptr;
  // The list is in order of enabling, so without a tagged camera the one enabled earliest wins.
  // The result is null when none is enabled.
  for (Camera* c : List()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Rect Camera::pixelRect() const {
  float W = static_cast<float>(Application::screenWidth()), H = static_cast<float>(Application::screenHeight());
  return {rect.x * W, rect.y * H, rect.width * W, rect.height * H};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.f;
}

Rect Camera::WorldBounds() const {
  Vector2 c = viewCenter();
  // With orthographicSize 5 and a 1600 by 800 viewport, aspect is 2 and the view is 20 by 10
  // units.
  float h = orthographicSize, w = orthographicSize * aspect();
  return {c.x - w, c.y - h, 2 * w, 2 * h};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Rect b = WorldBounds();
  return {b.x + v.x * b.width, b.y + v.y * b.height, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  Rect b = WorldBounds();
  return {b.width > 0 ? (w.x - b.x) / b.width : 0, b.height > 0 ? (w.y - b.y) / b.height : 0, w.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

}  // namespace engine
