#pragma once
// A line-drawing prototype: strokes drawn with the mouse or the first touch
// become short-lived lines whose segments carry thin box colliders on the
// projectiles' layer and tag ("Bullet"). At most `maxPoints` lines are kept
// under `parent`; a stroke of `maxPaintablePoints` points goes on as a new one.
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/line_renderer.h"

namespace td::devtools {

// Rotation about z (degrees) of a segment's collider, so that it lies along
// the segment: atan(|dy| / |dx|), negated when the segment runs up and to the
// left or down and to the right; 90 for a vertical one.
float SegmentColliderAngle(engine::Vector2 start, engine::Vector2 end);

class PolygonPainter : public engine::Behaviour {
 public:
  bool isPainting = false;
  engine::Vector2 lastPointPosition;
  engine::LineRenderer* lineRenderer = nullptr;  // the stroke being drawn
  std::vector<engine::Vector3> points;
  engine::Transform* parent = nullptr;
  float timeDestroy = 5;
  float dotDistance = 0.2f;
  int pointCount = 0;
  int maxPoints = 15;
  int maxPaintablePoints = 120;

  void OnEnable() override;
  void Update() override;

  // The pointer's world point (z = 6).
  engine::Vector3 Get2DMousePosition() const;
  void InitPaintMode() {
    createLine();
    isPainting = true;
  }
  bool CanPaint() const { return pointCount < maxPaintablePoints; }
  static engine::Color HowColor() { return engine::Color{1, 0, 1, 1}; }

  void createLine();
  void Paint();
  void CheckPointsDestroy();
  void addColliderToLine(engine::GameObject* line, engine::Vector3 start, engine::Vector3 end);

 private:
  engine::Routine DestroyLater(engine::GameObject* line);
};

}  // namespace td::devtools
