/*
 * Drives the match's main and mini cameras: fitting them to the map, switching between the two
 * boards, dragging, flinging and zooming. Start takes the map size from SetBoards or the current
 * room, and Init fits the view through ResetConstants, which copies a computed layout into the
 * members the other methods read. Borders are kept for the player's board, and `areEnemyCamOn`
 * decides whether movement adds the opponent's offset. A drag runs InitMoveMap, then MoveMap, then
 * EndDrag, which may start Fling. Zooming replaces the borders, size and drag factor that later
 * movement uses.
 */
#include "match/CameraManager.h"

#include "flow/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/MatchUiHooks.h"

namespace td {

namespace {

engine::ui::Canvas* CanvasOf(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* c = go->GetComponent<engine::ui::Canvas>()) return c;
  return go->GetComponentInChildren<engine::ui::Canvas>(true);
}

// The canvas scaler follows the screen height on a pillar-boxed screen, else the width.
void MatchCanvasToAspect(engine::GameObject* canvasObject) {
  AppManager* app = AppManager::Instance();
  if (engine::ui::Canvas* c = CanvasOf(canvasObject)) c->matchWidthOrHeight = app && app->aspectError ? 1.0f : 0.0f;
}

}  // namespace

void CameraManager::Awake() {
  // A component whose Claim fails asks for its own destruction instead of staying beside the
  // holder.
  if (!Claim(this)) engine::Destroy(static_cast<engine::Component*>(this));
}

void CameraManager::OnDestroy() { Release(this); }

void CameraManager::Start() {
  // Boards given through SetBoards take precedence over the room's map. If the room, the resources
  // or the map is absent, the size in `view_` stays as it was.
  if (!viewSet_) {
    RoomManager* rooms = RoomManager::Instance();
    ResourcesManager* res = ResourcesManager::Instance();
    if (rooms && rooms->room && res) {
      if (MapData* map = res->GetMap(rooms->room->mapID)) {
        view_.mapRect = {static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)};
      }
      view_.tdType = rooms->room->tdType;
    }
  }
  mapRect = view_.mapRect;
  Init();
}

// Stores the boards without refitting: before Start this is enough, but after it the cameras
// change only when something calls ResetConstants or Init again.
void CameraManager::SetBoards(const MatchView& view) {
  view_ = view;
  viewSet_ = true;
  mapRect = view_.mapRect;
}

float CameraManager::RealAspect() const {
  return mainCamera ? mainCamera->aspect() : engine::Application::aspect();
}

bool CameraManager::AspectError() const {
  AppManager* app = AppManager::Instance();
  return app && app->aspectError;
}

engine::Vector3 CameraManager::MainPosition() const {
  // Without a main camera the drag arithmetic still gets a usable position, and SetMainPosition
  // then does nothing.
  return mainCamera ? mainCamera->transform().position() : engine::Vector3{0, 0, kCameraZ};
}

void CameraManager::SetMainPosition(engine::Vector3 p) {
  if (mainCamera) mainCamera->transform().SetPosition(p);
}

// The order matters: ResetConstants computes the aspect and resize factor that InitMiniCam reads,
// as well as both sizes applied at the end. ResetConstants itself leaves the orthographic sizes
// alone.
void CameraManager::Init() {
  CheckAspectInGame();
  ResetConstants();
  InitMiniCam(false);
  if (mainCamera) mainCamera->orthographicSize = size;
  if (miniCamera) miniCamera->orthographicSize = miniCamSize;
}

void CameraManager::CheckAspectInGame() {
  if (AppManager* app = AppManager::Instance()) app->CheckAspect();
  MatchCanvasToAspect(ReadHook<engine::GameObject*>(MatchUi().canvas0, nullptr));
}

void CameraManager::CheckAspectTutorial(engine::GameObject* tutorialObj) {
  if (AppManager* app = AppManager::Instance()) app->CheckAspect();
  MatchCanvasToAspect(tutorialObj);
}

// Refits the layout to `mapRect` and moves the main camera to the fitted start. It overwrites the
// borders, `hvis`, `camAspect` and `dragFactor`, so a zoom method has to set its own values after
// this call. The aspect check comes first because AspectError reads the flag on the application.
void CameraManager::ResetConstants() {
  if (AppManager* app = AppManager::Instance()) app->CheckAspect();
  // The negated test refuses NaN as well as zero and negative sizes.
  if (!(mapRect.x > 0 && mapRect.y > 0)) {
    // No map to fit (a missing map record): keep the current view rather
    // than fill the camera with non-finite figures.
    engine::LogWarning("CameraManager: no map size to fit the camera to.");
    return;
  }
  // `layout_` keeps the fitted figures, so the zoom methods can derive borders from them after the
  // members have changed.
  layout_ = ComputeCameraLayout(mapRect, RealAspect(), AspectError());
  camAspect = layout_.camAspect;
  resizeFactor = layout_.resizeFactor;
  realResizeFactor = layout_.realResizeFactor;
  size = layout_.size;
  tileSize = layout_.tileSize;
  miniCamSize = layout_.miniCamSize;
  hvis = layout_.hvis;
  leftBotBorder = layout_.leftBotBorder;
  rightTopBorder = layout_.rightTopBorder;
  SetMainPosition({rightTopBorder.x, rightTopBorder.y, kCameraZ});
  maskHeight = layout_.maskHeight;
  if (mainCamera) mainCamera->rect = engine::Rect{0, 0, 1, 1};
  dragFactor = layout_.dragFactor;
}

// `main` selects the player's board; otherwise the camera is centred on the opponent's. Position
// and viewport are worked out anew on each call, so a changed aspect is picked up at the next
// switch.
void CameraManager::InitMiniCam(bool main) {
  if (!miniCamera) return;
  miniCamera->transform().SetPosition(MiniCamPosition(mapRect, main, view_.desl_enemy));
  miniCamera->rect = MiniCamViewport(RealAspect(), camAspect, realResizeFactor, AspectError());
  if (miniFrame) {
    // Anchors are fractions of the canvas, as the viewport is of the screen.
    const engine::Rect r = miniCamera->rect;
    miniFrame->anchorMin = {r.x, r.y};
    miniFrame->anchorMax = {r.x + r.width, r.y + r.height};
    miniFrame->anchoredPosition = {0, 0};
    miniFrame->sizeDelta = {0, 0};
  }
}

// --- view switches ---

void CameraManager::ShowEnemyCamera() {
  if (enemyMapLabel) enemyMapLabel->SetActive(true);
  SetMainPosition({rightTopBorder.x + view_.desl_enemy.x, rightTopBorder.y + view_.desl_enemy.y, kCameraZ});
  // Hiding must come before showing: both labels share one mini camera and canvas, and the reverse
  // order would leave them switched off.
  HideEnemyMiniCamera();
  ShowAlliedMiniCamera();
  areEnemyCamOn = true;
}

// Returns only the main camera. The mini camera keeps showing whatever it showed, so the caller
// has to switch it separately.
void CameraManager::HideEnemyCamera() {
  if (enemyMapLabel) enemyMapLabel->SetActive(false);
  SetMainPosition({rightTopBorder.x, rightTopBorder.y, kCameraZ});
  areEnemyCamOn = false;
}

void CameraManager::ShowEnemyMiniCamera() {
  if (alliedEnemyLabel) {
    alliedEnemyLabel->text = "Enemy";
    alliedEnemyLabel->color = ConstantsTD::RedColor;
  }
  if (miniCamera) miniCamera->SetEnabled(true);
  areEnemyMiniCamOn = true;
  InitMiniCam(false);
  ShowMiniCanvas(true);
  SetSpyCaption(false);
  // The callback is optional, so it is tested before the call; it runs whenever the opponent's
  // mini view is shown.
  if (view_.cancelPlaceTower) view_.cancelPlaceTower();
}

void CameraManager::HideEnemyMiniCamera() {
  if (miniCamera) miniCamera->SetEnabled(false);
  areEnemyMiniCamOn = false;
  ShowMiniCanvas(false);
}

void CameraManager::ShowAlliedMiniCamera() {
  if (alliedEnemyLabel) {
    alliedEnemyLabel->text = "Allied";
    alliedEnemyLabel->color = ConstantsTD::GreenColor;
  }
  if (miniCamera) miniCamera->SetEnabled(true);
  areAlliedMiniCamOn = true;
  InitMiniCam(true);
  ShowMiniCanvas(true);
  SetSpyCaption(true);
}

void CameraManager::HideAlliedMiniCamera() {
  if (miniCamera) miniCamera->SetEnabled(false);
  ShowMiniCanvas(false);
}

engine::Routine CameraManager::ShowStartMiniCam() {
  // The component may be destroyed during the one-second wait, so the reference is taken before it
  // and tested after it.
  engine::Ref<CameraManager> self(this);
  co_await engine::WaitForSeconds(1.0f);
  if (self) self->ShowEnemyMiniCamera();
}

void CameraManager::ShowMiniCanvas(bool on) {
  CallHook(MatchUi().showMiniCanvas, on);
}

void CameraManager::SetSpyCaption(bool returnText) {
  CallHook(MatchUi().setSpyCaption, returnText);
}

// --- drag ---

void CameraManager::CheckMoveLimits(bool main) {
  // The borders describe the player's board; the offset shifts the same range onto the opponent's.
  const engine::Vector2 o = main ? engine::Vector2{0, 0} : view_.desl_enemy;
  SetMainPosition(ClampToBorders(MainPosition(), leftBotBorder, rightTopBorder, o));
}

// Starts a drag. Stopping the routines ends a fling still in progress, which would otherwise pull
// against the finger. The time and position stored here are what CheckDelta and EndDrag measure
// from, so this must run before the first MoveMap of a drag.
void CameraManager::InitMoveMap(engine::Vector3 p) {
  StopAllRoutines();
  initialTimeDrag = engine::Time::realtimeSinceStartup();
  initialPos = MainPosition();
  fingerPos = lastPos = {p.x, p.y, kCameraZ};
}

void CameraManager::MoveMap(engine::Vector3 p) {
  const bool main = !areEnemyCamOn;
  fingerPos = {p.x, p.y, kCameraZ};
  // Measured from the previous call rather than from the drag's start, so each call adds only the
  // newest finger movement.
  desl = (fingerPos - lastPos) * dragFactor;
  lastPos = fingerPos;
  const engine::Vector3 c = MainPosition();
  // The camera moves against the finger, so the map follows it: 10 units to the right at drag
  // factor 3 give a `desl` of 30 and shift the camera 6 to the left.
  engine::Vector3 moved = c + ((c - desl) - c) * kDragLerp;
  moved.z = kCameraZ;
  SetMainPosition(moved);
  CheckMoveLimits(main);
}

// Moves along `delta` itself, without the drag factor or the sign change of the finger version: a
// delta of 10 shifts the camera by 2. The flag only selects this overload.
void CameraManager::MoveMap(engine::Vector3 delta, bool /*arrow*/) {
  const bool main = !areEnemyCamOn;
  const engine::Vector3 c = MainPosition();
  engine::Vector3 moved = c + ((c + delta) - c) * kDragLerp;
  moved.z = kCameraZ;
  SetMainPosition(moved);
  CheckMoveLimits(main);
}

// `min` is compared with a squared distance, so 4 means a move of more than 2 units.
bool CameraManager::CheckDelta(float min) const { return (initialPos - MainPosition()).SqrMagnitude() > min; }

void CameraManager::EndDrag() {
  const engine::Vector3 c = MainPosition();
  // Aims as far beyond the release point as the drag covered: from x 6 to 9, the target is 12. The
  // target may lie outside the borders, since Fling clamps each step.
  finalRoutinePos = c + (c - initialPos);
  const float lasted = engine::Time::realtimeSinceStartup() - initialTimeDrag;
  if (ShouldFling(lasted, finalRoutinePos)) StartRoutine(Fling(), "Fling");
}

engine::Routine CameraManager::Fling() {
  for (int i = 0; i < kFlingSteps; ++i) {
    // The first step runs at once and the other six wait 0.05 s each, about 0.3 s in total. Real
    // time keeps this independent of the game's speed.
    if (i > 0) co_await engine::WaitForSecondsRealtime(kFlingStepSeconds);
    // Read again at each step because the shown board can change during a wait.
    const bool main = !areEnemyCamOn;
    engine::Vector3 p = FlingStep(MainPosition(), initialPos, finalRoutinePos);
    p.z = kCameraZ;
    SetMainPosition(p);
    CheckMoveLimits(main);
  }
}

// --- zoom ---

void CameraManager::ZoomMap() {
  if (zoomIn) {
    if (areEnemyCamOn)
      ZoomOutEnemy();
    else
      ZoomOutMain();
    zoomIn = false;
  } else {
    if (areEnemyCamOn)
      ZoomInEnemy();
    else
      ZoomInMain();
    zoomIn = true;
  }
}

void CameraManager::ZoomInMain() {
  // Has to come first, because it would overwrite the zoomed drag factor and borders set below.
  ResetConstants();
  dragFactor = DragFactorFor(mapRect.y, zoomFactor);
  // `size` keeps the fitted value; only the camera gets the zoomed one. With a factor of 0.5, a
  // fitted 5 becomes 2.5, however often this runs.
  const float zoomed = size * zoomFactor;
  if (mainCamera) mainCamera->orthographicSize = zoomed;
  ZoomedInBorders(layout_, mapRect, zoomed, hvis, leftBotBorder, rightTopBorder);
}

void CameraManager::ZoomOutMain() {
  dragFactor = DragFactorFor(mapRect.y);
  UpdateRectMainZoomOut();
  // Repeats the move made by ResetConstants because the zoomed-out x border can differ: on a
  // pillar-boxed screen the fitted one uses another horizontal offset.
  SetMainPosition({rightTopBorder.x, rightTopBorder.y, kCameraZ});
}

void CameraManager::UpdateRectMainZoomOut() {
  ResetConstants();
  // Recomputed for the fitted size, replacing the smaller height left by a zoomed-in view.
  hvis = VisibleHeight(size, resizeFactor);
  ZoomedOutBorders(layout_, mapRect, leftBotBorder, rightTopBorder);
  if (mainCamera) mainCamera->orthographicSize = size;
}

void CameraManager::ZoomInEnemy() {
  ResetConstants();
  UpdateRectEnemyZoomOut();
  // Set last, since the refit inside UpdateRectEnemyZoomOut restores the factor for zoom 1.
  dragFactor = DragFactorFor(mapRect.y, zoomFactor);
}

void CameraManager::ZoomOutEnemy() {
  dragFactor = DragFactorFor(mapRect.y);
  UpdateRectEnemyZoomOut();
}

// Scales the `size` that ResetConstants has just fitted. When no canvas height is available, the
// camera's orthographic size stays unchanged.
void CameraManager::UpdateRectEnemyZoomOut() {
  ResetConstants();
  engine::ui::Canvas* canvas = CanvasOf(ReadHook<engine::GameObject*>(MatchUi().canvas0, nullptr));
  const float h = canvas ? canvas->size().y : 0.0f;
  if (!(h > 0)) return;  // no match canvas to measure
  UpdateEnemyRect(EnemyZoomSize(h, size));
}

void CameraManager::UpdateEnemyRect(float newSize) {
  if (!mainCamera) return;
  mainCamera->orthographicSize = newSize;
  // Holds the camera's own aspect until the next ResetConstants; `layout_.camAspect` is untouched.
  // InitMiniCam uses this member for the mini view's top margin.
  camAspect = mainCamera->aspect();
}

void CameraManager::ZoomForInfo() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs || !prefs->ZoomSelect()) return;
  if (view_.tdType == TDType::Maze || !(maskHeight < 100)) return;
  dragFactor = DragFactorFor(mapRect.y);
}

// Limits the main view to the application's horizontal strip at full height. ResetConstants sets
// the full screen again, so this must be called after any refit or zoom to stay in effect.
void CameraManager::SetCameraRect() {
  AppManager* app = AppManager::Instance();
  if (!mainCamera || !app) return;
  mainCamera->rect = engine::Rect{app->cameraDeslX, 0, app->cameraRectWidth, 1};
}

}  // namespace td
