/*
 * Works out where canvas elements lie from their anchors, pivot, size and scale. Compute climbs to
 * the topmost RectTransform and lays out each level on the way back through LayoutIn, which the
 * canvas walk also uses, so both give the same rectangles. Nothing is cached: every query climbs
 * the parents again.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

namespace engine::ui {

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

// With both anchors at one point their span is zero, so sizeDelta is the size itself.
void RectTransform::SetAnchored(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = pivot = anchorAndPivot;
  anchoredPosition = position;
  sizeDelta = size;
}

// The climb does not stop at the first Canvas found, so with nested canvases the outermost one is
// returned.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

namespace {
// Parents without a RectTransform are passed over, as if the element sat directly in the next one
// up.
RectTransform* ParentRect(const Transform& t) {
  for (Transform* p = t.parent(); p; p = p->parent())
    if (auto* r = p->gameObject()->GetComponent<RectTransform>()) return r;
  return nullptr;
}
}  // namespace

void RectTransform::Compute(Rect& out, Vector2& outScale) const {
  RectTransform* parent = ParentRect(transform());
  if (!parent) {
    // The root of a canvas covers the whole canvas.
    Canvas* c = gameObject()->GetComponent<Canvas>();
    // At the top, the element's own anchors, pivot and localScale play no part.
    Vector2 sz = c ? c->size() : size();
    out = {0, 0, sz.x, sz.y};
    outScale = {1, 1};
    return;
  }
  Rect pr;
  Vector2 ps;
  parent->Compute(pr, ps);
  LayoutIn(*this, pr, ps, out, outScale);
}

// Offsets and sizeDelta are multiplied by the parent's scale, but the anchor span is not, as `pr`
// is already scaled. In a 960x540 parent at scale 1, a centred 100x100 element with
// anchoredPosition (10, 0) gets (440, 220, 100, 100). At localScale 2 it becomes (390, 170, 200,
// 200), with its pivot still at (490, 270).
void LayoutIn(const RectTransform& rt, Rect pr, Vector2 ps, Rect& out, Vector2& outScale) {
  Vector2 aMin{pr.x + rt.anchorMin.x * pr.width, pr.y + rt.anchorMin.y * pr.height};
  Vector2 aMax{pr.x + rt.anchorMax.x * pr.width, pr.y + rt.anchorMax.y * pr.height};
  Vector3 ls = rt.transform().localScale;
  Vector2 span = aMax - aMin;
  Vector2 pivotPos{aMin.x + span.x * rt.pivot.x + rt.anchoredPosition.x * ps.x,
                   aMin.y + span.y * rt.pivot.y + rt.anchoredPosition.y * ps.y};
  Vector2 sz{(span.x + rt.sizeDelta.x * ps.x) * ls.x, (span.y + rt.sizeDelta.y * ps.y) * ls.y};
  out = {pivotPos.x - rt.pivot.x * sz.x, pivotPos.y - rt.pivot.y * sz.y, sz.x, sz.y};
  outScale = {ps.x * ls.x, ps.y * ls.y};
}

// Leaves local scales out, unlike CanvasRect. A parent 400 wide, anchors 0 to 1 and a sizeDelta of
// -20 give 380.
Vector2 RectTransform::size() const {
  RectTransform* parent = ParentRect(transform());
  if (!parent) {
    if (auto* c = gameObject()->GetComponent<Canvas>()) return c->size();
    return sizeDelta;
  }
  Vector2 psz = parent->size();
  return {psz.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, psz.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::CanvasRect() const {
  Rect r;
  Vector2 s;
  Compute(r, s);
  return r;
}

Vector2 RectTransform::CanvasScale() const {
  Rect r;
  Vector2 s;
  Compute(r, s);
  return s;
}

// Without a canvas there is no scale to apply, and the unconverted rectangle is returned.
Rect RectTransform::ScreenRect() const {
  Canvas* c = canvas();
  Rect r = CanvasRect();
  return c ? c->ToScreen(r) : r;
}

std::optional<Rect> ScreenRectOf(GameObject* obj) {
  if (!obj || !obj->activeInHierarchy()) return std::nullopt;
  auto* rt = obj->GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return std::nullopt;
  return rt->ScreenRect();
}

}  // namespace engine::ui
