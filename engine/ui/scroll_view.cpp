/*
 * Scrolls a content rectangle behind a viewport and lays children out in a grid. The scrolling
 * methods compare the two rectangles in canvas units, and ContentScale converts the movement into
 * the content's anchored units before it is added to anchoredPosition. Clamp runs after ScrollBy
 * and again each late frame, so content that changed size is pulled back to the edges. Layout
 * counts the active children, gets columns and rows from GridSize, optionally fits its own size,
 * then places the children.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

RectTransform* ScrollRect::viewRect() const { return viewport ? viewport : GetComponent<RectTransform>(); }

namespace {
// Canvas units per anchored unit of the content.
Vector2 ContentScale(const RectTransform* content) {
  Transform* p = content->transform().parent();
  auto* prt = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
  Vector2 s = prt ? prt->CanvasScale() : Vector2{1, 1};
  // A zero scale becomes 1 because callers divide by this result.
  return {s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1};
}
}  // namespace

void ScrollRect::ScrollBy(Vector2 delta) {
  if (!content) return;
  Vector2 s = ContentScale(content);
  if (horizontal) content->anchoredPosition.x += delta.x / s.x;
  if (vertical) content->anchoredPosition.y += delta.y / s.y;
  Clamp();
}

void ScrollRect::Clamp() {
  RectTransform* view = viewRect();
  if (!content || !view) return;
  Rect cr = content->CanvasRect(), vr = view->CanvasRect();
  Vector2 shift{0, 0};
  // y grows upwards here, so yMax is the top edge. For taller content, a gap at the view's top is
  // closed first, otherwise one at its bottom: a content bottom 20 above the view's bottom shifts
  // by -20.
  if (cr.height <= vr.height) shift.y = vr.yMax() - cr.yMax();  // short content sits at the top
  else if (cr.yMax() < vr.yMax()) shift.y = vr.yMax() - cr.yMax();
  else if (cr.y > vr.y) shift.y = vr.y - cr.y;
  if (cr.width <= vr.width) shift.x = vr.x - cr.x;  // narrow content sits at the left
  else if (cr.x > vr.x) shift.x = vr.x - cr.x;
  else if (cr.xMax() < vr.xMax()) shift.x = vr.xMax() - cr.xMax();
  if (shift.x == 0 && shift.y == 0) return;
  Vector2 s = ContentScale(content);
  content->anchoredPosition.x += shift.x / s.x;
  content->anchoredPosition.y += shift.y / s.y;
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* view = viewRect();
  if (!content || !view) return {0, 1};
  Rect cr = content->CanvasRect(), vr = view->CanvasRect();
  float x = cr.width > vr.width ? (vr.x - cr.x) / (cr.width - vr.width) : 0.f;
  // 1 means the top edges meet, 0 the bottom edges. With content 500 high, a view 200 high and the
  // content's top 75 above the view's, this gives 1 - 75 / 300 = 0.75.
  float y = cr.height > vr.height ? 1.f - (cr.yMax() - vr.yMax()) / (cr.height - vr.height) : 1.f;
  return {std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* view = viewRect();
  if (!content || !view) return;
  Rect cr = content->CanvasRect(), vr = view->CanvasRect();
  Vector2 shift{0, 0};
  if (cr.width > vr.width) shift.x = (vr.x - std::clamp(p.x, 0.f, 1.f) * (cr.width - vr.width)) - cr.x;
  if (cr.height > vr.height) shift.y = (vr.yMax() + (1 - std::clamp(p.y, 0.f, 1.f)) * (cr.height - vr.height)) - cr.yMax();
  Vector2 s = ContentScale(content);
  content->anchoredPosition.x += shift.x / s.x;
  content->anchoredPosition.y += shift.y / s.y;
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::GridSize(int n, float width, int& columns, int& rows) const {
  n = std::max(0, n);
  int k = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = k;
      // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
      rows = (n + k - 1) / k;
      break;
    case GridConstraint::FixedRowCount:
      rows = n > 0 ? std::min(n, k) : 0;
      columns = (n + k - 1) / k;
      break;
    case GridConstraint::Flexible: {
      float inner = width - padding.left - padding.right;
      // n cells need only n - 1 gaps, so one spacing is added to the inner width: 320 with cells
      // of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps a rounding error from
      // losing a column.
      columns = std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x) + 1e-4f)));
      rows = (n + columns - 1) / columns;
      break;
    }
  }
}

Vector2 GridLayoutGroup::CellOffset(int index, int columns) const {
  columns = std::max(1, columns);
  int col = index % columns, row = index / columns;
  return {padding.left + col * (cellSize.x + spacing.x), padding.top + row * (cellSize.y + spacing.y)};
}

Vector2 GridLayoutGroup::ContentSize(int columns, int rows) const {
  float w = padding.left + padding.right + (columns > 0 ? columns * cellSize.x + (columns - 1) * spacing.x : 0);
  float h = padding.top + padding.bottom + (rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0);
  return {w, h};
}

void GridLayoutGroup::Layout() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  int n = 0;
  for (Transform* ch : transform().children())
    if (ch->gameObject()->activeSelf() && ch->gameObject()->GetComponent<RectTransform>()) ++n;
  int columns = 1, rows = 0;
  GridSize(n, self->size().x, columns, rows);
  if (fitContent) {
    Vector2 want = ContentSize(columns, rows);
    if (self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = want.y;
    if (self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = want.x;
  }
  // In FixedRowCount the cells fill column by column.
  bool byColumn = constraint == GridConstraint::FixedRowCount;
  int i = 0;
  for (Transform* ch : transform().children()) {
    auto* rt = ch->gameObject()->GetComponent<RectTransform>();
    if (!rt || !ch->gameObject()->activeSelf()) continue;
    Vector2 off;
    if (byColumn) {
      int r = rows > 0 ? i % rows : 0, c = rows > 0 ? i / rows : 0;
      off = {padding.left + c * (cellSize.x + spacing.x), padding.top + r * (cellSize.y + spacing.y)};
    } else {
      off = CellOffset(i, columns);
    }
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = cellSize;
    // The anchor is the parent's upper-left with y up, so the downward offset is negated. A first
    // cell of 100 x 100 with a centred pivot and no padding lands at (50, -50).
    rt->anchoredPosition = {off.x + rt->pivot.x * cellSize.x, -(off.y + (1 - rt->pivot.y) * cellSize.y)};
    ++i;
  }
}

}  // namespace engine::ui
