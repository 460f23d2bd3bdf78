/*
 * Tracks enabled canvases and converts between canvas units and screen pixels. Enabling adds a
 * canvas to a shared list with a fresh sequence number, and Ordered() filters and sorts that list.
 * Every conversion goes through scaleFactor(), which nested canvases take from their outermost
 * canvas.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> l;
  return l;
}
uint64_t g_seq = 0;

bool NestedInCanvas(const Canvas* c) {
  for (Transform* p = c->transform().parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

Canvas* RootCanvas(const Canvas* c) {
  Canvas* root = const_cast<Canvas*>(c);
  for (Transform* p = c->transform().parent(); p; p = p->parent())
    if (auto* pc = p->gameObject()->GetComponent<Canvas>()) root = pc;
  return root;
}
}  // namespace

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  // Guards against a second entry in the list. Re-enabling gives a new number, so the canvas then
  // sorts last among equals.
  if (listed_) return;
  listed_ = true;
  seq_ = ++g_seq;
  Enabled().push_back(this);
}

void Canvas::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  std::erase(Enabled(), this);
}

float Canvas::scaleFactor() const {
  if (NestedInCanvas(this)) return RootCanvas(this)->scaleFactor();
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1.f;
  float W = static_cast<float>(Application::screenWidth()), H = static_cast<float>(Application::screenHeight());
  float lw = std::log2(W / std::max(1.f, referenceResolution.x));
  float lh = std::log2(H / std::max(1.f, referenceResolution.y));
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blends the ratios as logarithms, so halving and doubling cancel out. With a 1920x1080
  // reference, a 960x2160 screen gives -1 and 1; a match of 0.5 yields 2^0 = 1.
  return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
  float k = scaleFactor();
  return {Application::screenWidth() / k, Application::screenHeight() / k};
}

Rect Canvas::ToScreen(Rect r) const {
  float k = scaleFactor();
  return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Vector2 Canvas::ScreenToCanvas(Vector2 s) const {
  float k = scaleFactor();
  return {s.x / k, s.y / k};
}

// The result is one static vector, refilled by each call, so a caller must not keep it across
// another call. Nested canvases appear only with overrideSorting.
const std::vector<Canvas*>& Canvas::Ordered() {
  static std::vector<Canvas*> out;
  out.clear();
  for (Canvas* c : Enabled())
    if (c->isActiveAndEnabled() && (c->overrideSorting || !NestedInCanvas(c))) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->seq_ < b->seq_;
  });
  return out;
}

}  // namespace engine::ui
