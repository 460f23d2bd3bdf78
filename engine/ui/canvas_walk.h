#pragma once
// Walks a canvas's elements in draw order (parents before children, siblings
// in order), giving each active object its rectangle in canvas units and the
// clip rectangle of the scroll views and masks above it. Internal to the UI.
#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui::detail {

inline Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

template <class F>
void WalkNode(GameObject& go, Rect pr, Vector2 ps, Rect clip, bool root, F& f) {
  if (!go.activeSelf() || go.destroyPending()) return;
  Rect r = pr;
  Vector2 s = ps;
  if (auto* rt = go.GetComponent<RectTransform>(); rt && !root) LayoutIn(*rt, pr, ps, r, s);
  f(go, r, clip);
  Rect childClip = clip;
  if (go.GetComponent<RectMask2D>()) childClip = Intersect(clip, r);
  for (Transform* ch : go.transform().children()) {
    GameObject& c = *ch->gameObject();
    if (auto* cv = c.GetComponent<Canvas>(); cv && cv->overrideSorting) continue;  // sorts on its own
    WalkNode(c, r, s, childClip, false, f);
  }
}

// f(GameObject&, Rect canvasRect, Rect canvasClip)
template <class F>
void WalkCanvas(Canvas& canvas, F&& f) {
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
  Rect childClip = go.GetComponent<RectMask2D>() ? Intersect(clip, full) : clip;
  for (Transform* ch : go.transform().children()) {
    GameObject& c = *ch->gameObject();
    if (auto* cv = c.GetComponent<Canvas>(); cv && cv->overrideSorting) continue;
    WalkNode(c, full, scale, childClip, false, f);
  }
}

}  // namespace engine::ui::detail
