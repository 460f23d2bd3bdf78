#pragma once
// Walks a canvas's elements in draw order (parents before children, siblings
// in order), giving each active object its rectangle in canvas units and the
// clip rectangle of the scroll views and masks above it. Internal to the UI.
#include <algorithm>
#include <cstdint>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui::detail {

inline Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The canvas components of one element, as GetComponent finds them (the
// first live one of each kind), read in one pass over its components by their
// kind byte: the walks ask every element, every frame.
struct ElementParts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  bool mask = false;
};
inline ElementParts PartsOf(const GameObject& go) {
  ElementParts p;
  for (const auto& c : go.components()) {
    const std::uint8_t kind = c->uiKind();
    if (kind == kUiNone || c->destroyPending()) continue;
    if (kind == kUiRectTransform && !p.rect) p.rect = static_cast<RectTransform*>(c.get());
    else if (kind == kUiCanvas && !p.canvas) p.canvas = static_cast<Canvas*>(c.get());
    else if (kind == kUiRectMask) p.mask = true;
  }
  return p;
}

// Children of the canvas object, or of an element below it.
// With `at`, elements whose clip leaves that point out are passed over with
// all below them: their clips lie within it.
template <class F>
void WalkNode(GameObject& go, Rect pr, Vector2 ps, Rect clip, F& f, const Vector2* at) {
  if (!go.activeSelf() || go.destroyPending()) return;
  const ElementParts parts = PartsOf(go);
  if (parts.canvas && parts.canvas->overrideSorting) return;  // a nested canvas that sorts on its own
  Rect r = pr;
  Vector2 s = ps;
  if (parts.rect) LayoutIn(*parts.rect, pr, ps, r, s);
  f(go, r, clip);
  const Rect childClip = parts.mask ? Intersect(clip, r) : clip;
  if (at && !childClip.Contains(*at)) return;
  for (Transform* ch : go.transform().children()) WalkNode(*ch->gameObject(), r, s, childClip, f, at);
}

// f(GameObject&, Rect canvasRect, Rect canvasClip). With `at` (a point in
// canvas units), only the elements whose clip holds that point, for a hit
// test: the others could not be hit.
template <class F>
void WalkCanvas(Canvas& canvas, F&& f, const Vector2* at = nullptr) {
  Rect full;
  Vector2 scale{1, 1};
  if (auto* rt = canvas.GetComponent<RectTransform>()) {
    full = rt->CanvasRect();
    scale = rt->CanvasScale();
  } else {
    Vector2 sz = canvas.size();
    full = {0, 0, sz.x, sz.y};
  }
  Vector2 sz = canvas.size();
  Rect clip{0, 0, sz.x, sz.y};
  // The canvas object's own rectangle is `full`; its children lay out inside it.
  GameObject& go = *canvas.gameObject();
  f(go, full, clip);
  const Rect childClip = PartsOf(go).mask ? Intersect(clip, full) : clip;
  if (at && !childClip.Contains(*at)) return;
  for (Transform* ch : go.transform().children()) WalkNode(*ch->gameObject(), full, scale, childClip, f, at);
}

}  // namespace engine::ui::detail
