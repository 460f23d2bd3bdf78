#pragma once
// RectTransform: the layout of a canvas element inside its parent's rectangle.
//
// Anchors (0..1 of the parent rectangle) give the reference corners; the
// element's size is the anchors' span plus `sizeDelta`; `anchoredPosition`
// moves its pivot from the anchors' reference point (interpolated by the
// pivot). The object's Transform localScale scales the element about its
// pivot (and its children with it). The Transform's localPosition is not used
// by canvas elements: move them through `anchoredPosition`.
//
// Canvas units: the canvas's reference units, origin at its bottom-left.
#include <cstdint>
#include <optional>

#include "engine/math.h"
#include "engine/object.h"

namespace engine::ui {

class Canvas;

// The canvas components the interface's walks look for on each element,
// marked on the component (Component::uiKind()) instead of found by a cast.
enum UiKind : std::uint8_t { kUiNone = 0, kUiRectTransform, kUiCanvas, kUiRectMask, kUiGraphic };

class RectTransform : public Component {
 public:
  RectTransform() { uiKind_ = kUiRectTransform; }
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};

  // Stretches over the whole parent (anchors 0..1, no size delta).
  void StretchToParent();
  // Anchors and pivot at one point of the parent, with a fixed size.
  void SetAnchored(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

  // Size in canvas units (before scale).
  Vector2 size() const;
  // Local rectangle relative to the pivot (x, y = -pivot * size).
  Rect rect() const;
  // Rectangle in canvas units, scales of the element and its parents applied.
  Rect CanvasRect() const;
  // Rectangle in screen pixels (origin bottom-left).
  Rect ScreenRect() const;
  // Scale of the element relative to its canvas (product of local scales).
  Vector2 CanvasScale() const;

  // The canvas the element belongs to (nearest Canvas up the hierarchy).
  Canvas* canvas() const;

 private:
  friend class Canvas;
  // Rectangle of the parent in canvas units, and the scale down to here.
  void Compute(Rect& outRect, Vector2& outScale) const;
};

// The rectangle (canvas units) and scale of `rt` inside a parent rectangle `pr`
// whose scale is `ps`.
void LayoutIn(const RectTransform& rt, Rect pr, Vector2 ps, Rect& out, Vector2& outScale);

// Screen rectangle (pixels, bottom-left origin) of a canvas element, when the
// object is active and under a canvas.
std::optional<Rect> ScreenRectOf(GameObject* obj);

}  // namespace engine::ui

namespace engine {
using ui::ScreenRectOf;
}
