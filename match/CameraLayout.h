#pragma once
// The match camera's arithmetic, free of scene objects.
//
// The layout is designed for a 960 x 540 reference screen. A board's map of
// width mx and height my has its top-left corner at the board's origin and
// covers x 0..mx, y -my..0; the opponent's board lies `desl_enemy` away.
// Every figure is single-precision, in the order the camera has always
// computed it, so the borders land on the same floats on every device.
#include "engine/math.h"

namespace td {

// Figures of a fitted main view (CameraManager::ResetConstants).
struct CameraLayout {
  float camAspect = 0;         // aspect the layout is made for
  float resizeFactor = 0;      // 540 / (960 / camAspect)
  float realResizeFactor = 0;  // 540 / (960 / real aspect)
  float size = 0;              // orthographic size of the main camera
  float tileSize = 0;          // reference pixels per world unit
  float miniCamSize = 0;       // orthographic size of the mini camera
  float hvis = 0;              // visible map height below the top band
  float maskHeight = 0;        // read by the info-box placement
  float dragFactor = 0;
  engine::Vector2 leftBotBorder;  // lowest camera position on the player's board
  engine::Vector2 rightTopBorder; // highest camera position; the fitted view starts here
};

// Aspect of the layout on a pillar-boxed (wider than 16:9) screen.
inline constexpr float kLayoutAspect = 16.0f / 9.0f;

// clamp(v, lo, hi): max(lo, v), then min(that, hi); a range with lo > hi gives hi.
float ClampCamera(float v, float lo, float hi);

// Drag multiplier: my / 8 (divided by `zoom` when zoomed in) kept within 2..4.
float DragFactorFor(float my, float zoom = 1.0f);

// Fits the main view to a map of `mapRect` (mx, my) on a screen of aspect
// `realAspect`; `aspectError` is the application's pillar-box flag.
CameraLayout ComputeCameraLayout(engine::Vector2 mapRect, float realAspect, bool aspectError);

// Visible height below the top band for an orthographic size `s`.
float VisibleHeight(float s, float resizeFactor);

// Borders of the zoomed-in main view: size `zoomedSize`, free to move across.
void ZoomedInBorders(const CameraLayout& base, engine::Vector2 mapRect, float zoomedSize, float& hvisOut,
                     engine::Vector2& leftBot, engine::Vector2& rightTop);

// Borders of the zoomed-out main view: the fitted vertical range with the
// horizontal range 0.6875 S A .. mx - S A.
void ZoomedOutBorders(const CameraLayout& base, engine::Vector2 mapRect, engine::Vector2& leftBot,
                      engine::Vector2& rightTop);

// Orthographic size of the opponent's zoomed-out view on a match canvas `canvasHeight` units high.
float EnemyZoomSize(float canvasHeight, float size);

// Mini camera: centre of a board and its viewport in the top-right corner.
engine::Vector3 MiniCamPosition(engine::Vector2 mapRect, bool main, engine::Vector2 deslEnemy);
engine::Rect MiniCamViewport(float realAspect, float camAspect, float realResizeFactor, bool aspectError);

// Keeps a camera position within the borders of a board displaced by `offset`; z becomes -10.
engine::Vector3 ClampToBorders(engine::Vector3 pos, engine::Vector2 leftBot, engine::Vector2 rightTop,
                               engine::Vector2 offset);

// Drag and fling.
inline constexpr float kCameraZ = -10.0f;
inline constexpr float kDragLerp = 0.2f;
inline constexpr int kFlingSteps = 7;
inline constexpr float kFlingStepSeconds = 0.05f;  // real time
// A release flings after a drag of more than 0.05 s and less than 0.3 s of
// real time whose fling target lies within 70 units of the origin (over the
// player's board).
bool ShouldFling(float dragSeconds, engine::Vector3 finalPos);
// One fling step: towards `target` by at most |pos - initial| / 7.
engine::Vector3 FlingStep(engine::Vector3 pos, engine::Vector3 initial, engine::Vector3 target);

}  // namespace td
