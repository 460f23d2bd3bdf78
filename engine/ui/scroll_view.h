#pragma once
// ScrollRect: a viewport that clips its content and scrolls it by dragging or
// the mouse wheel. GridLayoutGroup: places the children of its object in a
// grid of cells, row by row from the upper-left, and can size its object to
// fit them (for a scroll view's content).
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Clips the drawing and the hit test of its object's children to its rectangle
// (a scroll view's viewport carries one).
class RectMask2D : public Component {
 public:
  RectMask2D() { uiKind_ = kUiRectMask; }
};

class ScrollRect : public Behaviour {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // its own RectTransform when null
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 30;  // canvas units per wheel step

  // 0..1 along each axis; (0, 1) = the top-left of the content.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  // Moves the content by `delta` canvas units, clamped to its extent.
  void ScrollBy(Vector2 delta);
  RectTransform* viewRect() const;
  // Clamps the content's position to its extent.
  void Clamp();

  void LateUpdate() override { Clamp(); }
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public Behaviour {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
  GridConstraint constraint = GridConstraint::FixedColumnCount;
  int constraintCount = 1;
  bool fitContent = true;  // size the object to hold every child

  // Columns and rows for `childCount` children in a rectangle `width` wide.
  void GridSize(int childCount, float width, int& columns, int& rows) const;
  // Top-left corner of cell `index`, relative to the object's top-left corner
  // (x right, y down), for `columns` columns.
  Vector2 CellOffset(int index, int columns) const;
  // Size that holds `rows` x `columns` cells with padding and spacing.
  Vector2 ContentSize(int columns, int rows) const;
  // Lays the active children out now (also done every late frame).
  void Layout();
  void LateUpdate() override { Layout(); }
};

}  // namespace engine::ui
