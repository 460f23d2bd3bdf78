#pragma once
// The map behind the menu panels: the primary pointer drags it (presses on
// the menu's panels excepted) and the main camera follows with a damped,
// amplified move that keeps the view inside the map.
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/render/camera.h"

namespace td {

class MenuCameraManager : public engine::Behaviour {
 public:
  static MenuCameraManager* Instance() { return instance_; }

  engine::Camera* mainCamera = nullptr;
  bool isDragging = false;
  engine::Vector3 fingerPos{0, 0, -10}, lastPos{0, 0, -10}, desl{}, initialPos{};
  engine::Vector2 leftBotBorder{}, rightTopBorder{};
  // The map's width and height in world units; its top-left corner is at
  // the origin (x from 0 to mapRect.x, y from -mapRect.y to 0).
  engine::Vector2 mapRect{40, 30};
  float camAspect = 1, size = 5, maxSize = 15;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The borders from the camera's view and the map's size.
  void SetBorders();
  void InitMoveMap(engine::Vector3 mousePositionWorld);
  void MoveMap(engine::Vector3 mousePositionWorld);
  bool CheckDelta(float min) const;
  void EndMoveMap() { isDragging = false; }

 private:
  static inline MenuCameraManager* instance_ = nullptr;
};

class MenuInputManager : public engine::Behaviour {
 public:
  engine::Camera* mainCamera = nullptr;
  bool isDragging = false;
  DragState dragState = DragState::Nothing;

  void Update() override;
};

}  // namespace td
