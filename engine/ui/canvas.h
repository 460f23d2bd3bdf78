#pragma once
// Canvas: the root of a screen-space interface, drawn above the world.
//
// Scaling from a reference resolution: with ScaleWithScreenSize the canvas
// is `referenceResolution` units big along the matched axis, blending width
// (0) and height (1) matches logarithmically by `matchWidthOrHeight`, as a
// canvas scaler does. Canvases draw in order of `sortingOrder` (then in the
// order they were enabled); within a canvas, children draw after (above)
// their parents and later siblings above earlier ones. A canvas inside another
// canvas is part of it unless `overrideSorting` is set.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
 public:
  Canvas() { uiKind_ = kUiCanvas; }
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvas that sorts on its own
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{960, 540};
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float constantScale = 1;       // ConstantPixelSize

  // Pixels per canvas unit.
  float scaleFactor() const;
  // Canvas size in canvas units (the screen divided by scaleFactor).
  Vector2 size() const;
  // Canvas units -> screen pixels (bottom-left origin).
  Rect ToScreen(Rect canvasRect) const;
  Vector2 ScreenToCanvas(Vector2 screen) const;

  // Root canvases that draw (enabled, active, not nested without override),
  // in draw order.
  static const std::vector<Canvas*>& Ordered();

  void Awake() override;  // adds a RectTransform if the object has none
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t seq_ = 0;
  bool listed_ = false;
};

}  // namespace engine::ui
