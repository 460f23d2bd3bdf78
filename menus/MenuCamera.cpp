/*
 * Lets the primary pointer drag the map behind the menu. MenuInputManager turns press, hold and
 * release of button 0 into a drag: the press records the starting points through InitMoveMap, and
 * each held frame passes the pointer's world position to MoveMap. The camera then moves against
 * the pointer and is clamped to the borders that SetBorders works out in Start.
 */
#include "menus/MenuCamera.h"

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/event_system.h"

namespace td {

void MenuCameraManager::Awake() {
  // A second instance destroys itself; the test in OnDestroy then keeps it from clearing the first
  // one's pointer.
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void MenuCameraManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void MenuCameraManager::Start() { SetBorders(); }

// Limits for the camera's centre, half a view inside the map's edges. With size 5, aspect 2 and a
// 40 by 30 map, x runs from 10 to 30 and y from -25 to -5.
void MenuCameraManager::SetBorders() {
  if (!mainCamera) return;
  camAspect = mainCamera->aspect();
  size = mainCamera->orthographicSize;
  maxSize = mapRect.y * 0.5f;
  leftBotBorder = {size * camAspect, size - mapRect.y};
  rightTopBorder = {mapRect.x - size * camAspect, -size};
}

void MenuCameraManager::InitMoveMap(engine::Vector3 p) {
  if (mainCamera) initialPos = mainCamera->transform().position();
  // Equal points make the first move start from zero travel, and the fixed z keeps desl.z at 0.
  fingerPos = lastPos = {p.x, p.y, -10};
}

void MenuCameraManager::MoveMap(engine::Vector3 p) {
  if (!mainCamera) return;
  fingerPos = {p.x, p.y, -10};
  desl = {(fingerPos.x - lastPos.x) * 2.5f, (fingerPos.y - lastPos.y) * 2.5f, (fingerPos.z - lastPos.z) * 2.5f};
  lastPos = fingerPos;
  engine::Transform& t = mainCamera->transform();
  engine::Vector3 pos = t.position();
  // 2.5 times 0.2 moves the camera half the pointer's travel, the opposite way.
  pos = {pos.x - desl.x * 0.2f, pos.y - desl.y * 0.2f, pos.z - desl.z * 0.2f};
  t.SetPosition(pos);
  // Each check reads the position anew; a map narrower than the view ends
  // at the right border, as that check runs second.
  if (t.position().x < leftBotBorder.x) t.SetPosition({leftBotBorder.x, t.position().y, -10});
  if (t.position().x > rightTopBorder.x) t.SetPosition({rightTopBorder.x, t.position().y, -10});
  if (t.position().y < leftBotBorder.y) t.SetPosition({t.position().x, leftBotBorder.y, -10});
  if (t.position().y > rightTopBorder.y) t.SetPosition({t.position().x, rightTopBorder.y, -10});
}

bool MenuCameraManager::CheckDelta(float min) const {
  if (!mainCamera) return false;
  const engine::Vector3 p = mainCamera->transform().position();
  const float dx = p.x - initialPos.x, dy = p.y - initialPos.y, dz = p.z - initialPos.z;
  // Compares squared distance, so a min of 0.2 means about 0.45 units.
  return dx * dx + dy * dy + dz * dz > min;
}

void MenuInputManager::Update() {
  MenuCameraManager* cam = MenuCameraManager::Instance();
  if (!mainCamera || !cam) return;
  const engine::Vector2 screen = engine::Input::mousePosition();
  // Through the camera as it stands now (it moves during a drag).
  auto world = [&] { return mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0}); };
  if (engine::Input::GetMouseButtonDown(0) && !isDragging) {
    std::string tag;
    // isDragging stays false here, so holding and releasing this press do nothing.
    if (engine::ui::PointerOverCanvas(screen, &tag) && tag == "Canvas") return;
    dragState = DragState::MoveMap;
    isDragging = true;
    cam->InitMoveMap(world());
  } else if (engine::Input::GetMouseButton(0) && isDragging) {
    if (dragState == DragState::MoveMap) cam->MoveMap(world());
  } else if (engine::Input::GetMouseButtonUp(0) && isDragging) {
    cam->CheckDelta(0.2f);
    isDragging = false;
    dragState = DragState::Nothing;
  }
}

}  // namespace td
