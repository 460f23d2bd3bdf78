/*
 * Turns a mouse drag into painted lines with a box collider along each segment. A press creates a
 * line, and while the button is held Paint adds points to it and starts another when the point
 * limit is reached. Lines go away after timeDestroy or when the parent holds too many, and their
 * colliders go with them as children.
 */
#include "devtools/PolygonPainter.h"

#include <cmath>

#include "core/ConstantsTD.h"
#include "engine/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace td::devtools {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

float SegmentColliderAngle(Vector2 start, Vector2 end) {
  const float dx = std::fabs(start.x - end.x);
  const float dy = std::fabs(end.y - start.y);
  if (dx == 0) return dy == 0 ? 0.0f : 90.0f;
  // The result is in degrees, and opposite directions share it because a box looks the same turned
  // by 180. From (0,0), both (1,1) and (-1,-1) give 45, while (-1,1) gives -45. The vertical case
  // above avoids dividing by zero.
  float angle = std::atan(dy / dx) * 57.29578f;
  const bool upLeft = end.x < start.x && end.y > start.y;
  const bool downRight = end.x > start.x && end.y < start.y;
  if (upLeft || downRight) angle = -angle;
  return angle;
}

void PolygonPainter::OnEnable() {
  isPainting = false;
  pointCount = 0;
  // The buffer must match maxPaintablePoints while painting, and that must be at least 2:
  // createLine fills slot 0 and Paint writes the next one before it checks the limit.
  points.assign(static_cast<std::size_t>(maxPaintablePoints), Vector3{});
}

Vector3 PolygonPainter::Get2DMousePosition() const {
  const Vector2 m = engine::Input::mousePosition();
  engine::Camera* cam = engine::Camera::main();
  Vector3 w = cam ? cam->ScreenToWorldPoint({m.x, m.y, 0}) : Vector3{m.x, m.y, 0};
  // Puts the points in one plane, whatever depth the camera returned. Without a camera, raw pixel
  // positions are used.
  w.z = 6;
  return w;
}

void PolygonPainter::Update() {
  if (engine::Input::GetMouseButtonDown(0) && !isPainting) {
    createLine();
    isPainting = true;
  }
  // Tested after the press, so a click that begins and ends in one frame leaves a line of a single
  // point.
  if (engine::Input::GetMouseButtonUp(0)) isPainting = false;
  if (CanPaint()) Paint();
}

void PolygonPainter::createLine() {
  const Vector3 p = Get2DMousePosition();
  // Makes room before the new line joins the parent, so the new one is not counted.
  CheckPointsDestroy();
  GameObject* line = engine::CreateObject("Line", parent);
  lineRenderer = line->AddComponent<engine::LineRenderer>();
  lineRenderer->width = 0.08f;
  lineRenderer->color = HowColor();
  pointCount = 1;
  points[0] = p;
  lastPointPosition = {p.x, p.y};
  lineRenderer->SetPositions({p});
  StartRoutine(DestroyLater(line), "DestroyLine");
}

engine::Routine PolygonPainter::DestroyLater(GameObject* line) {
  engine::Ref<GameObject> ref(line);
  co_await engine::WaitForSeconds(timeDestroy);
  // The line may already be gone through the count limit, hence the checked reference.
  if (ref) engine::Destroy(ref.get());
}

void PolygonPainter::CheckPointsDestroy() {
  // Without a parent the number of lines is not limited. maxPoints counts lines, not points, and
  // must be at least 1 for child 0 to exist.
  if (!parent) return;
  // Lines already flagged for destruction still count until the frame ends.
  if (static_cast<int>(parent->childCount()) >= maxPoints) engine::Destroy(parent->GetChild(0)->gameObject());
}

void PolygonPainter::Paint() {
  if (!isPainting || !lineRenderer) return;
  const Vector3 p = Get2DMousePosition();
  // Skips small movements, which limits the number of points and avoids colliders of almost no
  // length.
  if (Vector2::Distance({p.x, p.y}, lastPointPosition) < dotDistance) return;
  const Vector3 previous = points[static_cast<std::size_t>(pointCount - 1)];
  points[static_cast<std::size_t>(pointCount)] = p;
  ++pointCount;
  lineRenderer->SetPositionCount(pointCount);
  lineRenderer->SetPosition(pointCount - 1, p);
  lastPointPosition = {p.x, p.y};
  addColliderToLine(lineRenderer->gameObject(), {previous.x, previous.y, 0}, {p.x, p.y, 0});
  // The new line starts at the current mouse position, so a long stroke continues without a gap.
  if (pointCount >= maxPaintablePoints) createLine();
}

void PolygonPainter::addColliderToLine(GameObject* line, Vector3 start, Vector3 end) {
  GameObject* go = engine::CreateObject("Collider", &line->transform());
  const int layer = engine::LayerMask::NameToLayer("Bullet");
  go->layer = layer >= 0 ? layer : ConstantsTD::layerBullet;
  go->tag = "Bullet";
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  box->SetSize({Vector3::Distance(start, end), 0.1f});
  // The box is centred on the segment and turned to lie along it: from (0,0) to (2,2) it is about
  // 2.83 long, centred at (1,1) and turned by 45.
  go->transform().SetPosition((start + end) * 0.5f);
  go->transform().SetRotation(SegmentColliderAngle({start.x, start.y}, {end.x, end.y}));
}

}  // namespace td::devtools
