#pragma once
// The match scene's camera controller. It fits the orthographic main camera
// to the map in a layout made for a 960 x 540 reference screen, lets the
// player drag the view (with a short fling after a quick drag) within the
// map's borders, switches the main view between the player's board and the
// opponent's (displaced by `desl_enemy`), and shows a mini view of either
// board in the top-right corner. Other code reads `areEnemyCamOn` to know
// which board is on view.
//
// Scene singleton: the first instance wins; a second destroys only itself.
#include <functional>

#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/singleton.h"
#include "match/CameraLayout.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class RectTransform;
class Text;
}
}  // namespace engine

namespace td {

// What the camera needs to know of the match's boards; the match set-up fills
// it. Without it the camera reads the chosen room's map when the scene starts.
struct MatchView {
  engine::Vector2 mapRect;                // the map's dimension (mx, my), world units
  engine::Vector2 desl_enemy{100, 100};   // the opponent's board offset
  TDType tdType = TDType::Path;
  // Cancels a tower placement in progress (the input manager's CancelPlaceTower).
  std::function<void()> cancelPlaceTower;
};

class CameraManager : public engine::Behaviour, public engine::Singleton<CameraManager> {
 public:
  bool areEnemyMiniCamOn = true;
  bool areAlliedMiniCamOn = false;
  bool areEnemyCamOn = false;
  engine::Camera* mainCamera = nullptr;
  engine::Camera* miniCamera = nullptr;
  engine::Rect canvas0;
  bool isDragging = false;
  engine::Vector3 fingerPos;
  engine::Vector3 lastPos;
  engine::Vector3 desl;
  engine::Vector3 initialPos;
  engine::Vector3 finalRoutinePos;
  float initialTimeDrag = 0;
  engine::Vector2 leftBotBorder;
  engine::Vector2 rightTopBorder;
  engine::Vector2 mapRect;
  float camAspect = 0;
  float size = 0;
  float realResizeFactor = 0;
  float resizeFactor = 0;
  float tileSize = 0;
  float miniCamSize = 0;
  float maxSize = 0;
  float maskHeight = 0;
  float zoomFactor = 0.75f;
  float dragFactor = 0;
  bool zoomIn = false;
  float hvis = 0;
  engine::ui::Text* alliedEnemyLabel = nullptr;
  engine::GameObject* enemyMapLabel = nullptr;
  engine::GameObject* botMask = nullptr;
  // The mini view's frame on the match canvas (stretched between anchors);
  // kept on the mini camera's viewport whenever that is placed.
  engine::ui::RectTransform* miniFrame = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The boards of this match; `mapRect` is taken from it. Call before the
  // scene's first frame, or call Init() afterwards.
  void SetBoards(const MatchView& view);
  const MatchView& boards() const { return view_; }

  void Init();
  void CheckAspectInGame();
  void CheckAspectTutorial(engine::GameObject* tutorialObj);
  void ResetConstants();
  void InitMiniCam(bool main);

  void ShowEnemyCamera();
  void HideEnemyCamera();
  void ShowEnemyMiniCamera();
  void HideEnemyMiniCamera();
  void ShowAlliedMiniCamera();
  void HideAlliedMiniCamera();
  // Waits 1 s of match time, then shows the opponent in the mini view. The
  // caller starts it on its own behaviour.
  engine::Routine ShowStartMiniCam();

  // Pointer drag.
  void InitMoveMap(engine::Vector3 mousePositionWorld);
  void MoveMap(engine::Vector3 mousePositionWorld);
  bool CheckDelta(float min) const;
  void EndDrag();
  // Keyboard step; `arrow` is not used.
  void MoveMap(engine::Vector3 delta, bool arrow);
  void CheckMoveLimits(bool main);

  void ZoomMap();
  void ZoomInMain();
  void ZoomOutMain();
  void ZoomInEnemy();
  void ZoomOutEnemy();
  void UpdateRectMainZoomOut();
  void UpdateRectEnemyZoomOut();
  void UpdateEnemyRect(float newSize);
  void ZoomForInfo();

  void SetCameraRect();
  void UpdateCanvasPosition() {}

 private:
  engine::Routine Fling();
  // Real aspect of the main camera (width / height).
  float RealAspect() const;
  bool AspectError() const;
  void SetMainPosition(engine::Vector3 p);
  engine::Vector3 MainPosition() const;
  void ShowMiniCanvas(bool on);
  void SetSpyCaption(bool returnText);

  MatchView view_;
  bool viewSet_ = false;
  CameraLayout layout_;
};

}  // namespace td
