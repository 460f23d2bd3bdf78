/*
 * Computes camera sizes, borders, viewports and fling steps as plain functions of their arguments.
 * ComputeCameraLayout fits a map first; the zoom border functions then derive their ranges from
 * that layout, and ClampToBorders applies a range to a position. Borders limit the camera's
 * centre, not the edges of the view.
 */
#include "match/CameraLayout.h"

#include <algorithm>
#include <cmath>

namespace td {

float ClampCamera(float v, float lo, float hi) { return std::min(std::max(lo, v), hi); }

float DragFactorFor(float my, float zoom) { return ClampCamera(my * 0.125f / zoom, 2.0f, 4.0f); }

float VisibleHeight(float s, float resizeFactor) {
  const float band = s * resizeFactor * 0.22f;
  // The result equals 1.78 * s * resizeFactor, so size 5 at factor 1 shows 8.9 units.
  const float tile = 540.0f / (s * (2.0f * resizeFactor));
  return (540.0f - band * tile) / tile;
}

CameraLayout ComputeCameraLayout(engine::Vector2 mapRect, float realAspect, bool aspectError) {
  const float mx = mapRect.x, my = mapRect.y;
  CameraLayout l;
  const float a = aspectError ? kLayoutAspect : realAspect;
  l.camAspect = a;
  const float r = 540.0f / (960.0f / a);
  l.resizeFactor = r;
  l.realResizeFactor = 540.0f / (960.0f / realAspect);
  // Makes the map fill 0.84375 of the view's width: at 16:9 a map 15 wide gives s = 7.5 / 1.5 = 5,
  // so t is 54 and the band 1.1.
  const float s = (mx * 0.5f) / (a * 0.84375f);
  l.size = s;
  const float t = 540.0f / (s * (2.0f * r));
  l.tileSize = t;
  // The mini viewport has a 1.7 shape, so this half-height shows exactly mx units across.
  l.miniCamSize = (mx * 0.5f) / 1.7f;
  const float band = s * r * 0.22f;  // the top band, world units
  l.hvis = (540.0f - band * t) / t;

  float xoff = realAspect * s;
  if (aspectError) {
    // At real aspect 2, w is 1080 and the offset is 540 - 120 = 420 reference pixels, which t
    // turns into world units.
    const float w = l.realResizeFactor * 960.0f;
    xoff = (w * 0.5f - (w - 960.0f)) / t;
  }
  const float x = mx - xoff;

  float top = band - s;
  float bottom;
  const float ratio = 1.7f - mx / my;
  if (std::fabs(static_cast<double>(ratio)) >= 0.035) {
    // With s = 5, r = 1 and my = 12, top is -3.9 and bottom -7, where the view's lower edge (-7 -
    // 5) meets the map's at -12.
    bottom = top + (l.hvis - my);  // the view scrolls down the map
  } else if (ratio < 0) {
    // Widens the band share slightly for maps a little wider than 1.7: a ratio of -0.028 gives
    // 0.02 + 0.22 = 0.24.
    top = s * ((ratio * -0.02f) / 0.028f + 0.22f) * r - s;
    bottom = top;
  } else {
    bottom = top;  // the map fits: no vertical movement
  }
  l.leftBotBorder = {x, bottom};
  l.rightTopBorder = {x, top};
  l.maskHeight = (540.0f / (2.0f * r * s)) * (2.0f * s - (l.hvis + r * 0.1875f * s));
  l.dragFactor = DragFactorFor(my);
  return l;
}

void ZoomedInBorders(const CameraLayout& base, engine::Vector2 mapRect, float zoomedSize, float& hvisOut,
                     engine::Vector2& leftBot, engine::Vector2& rightTop) {
  const float r = base.resizeFactor;
  const float band = zoomedSize * r * 0.22f;
  const float t = 540.0f / (zoomedSize * (2.0f * r));
  hvisOut = (540.0f - band * t) / t;
  // At this x the view's left edge lies 0.3125 half-widths left of the map, the same strip that
  // the fitted view leaves free.
  leftBot = {0.6875f * zoomedSize * base.camAspect, band - zoomedSize + (hvisOut - mapRect.y)};
  rightTop = {mapRect.x - zoomedSize * base.camAspect, band - zoomedSize};
}

void ZoomedOutBorders(const CameraLayout& base, engine::Vector2 mapRect, engine::Vector2& leftBot,
                      engine::Vector2& rightTop) {
  // At the fitted size mx is 1.6875 * S * A, so both x borders meet, apart from rounding, and
  // sideways movement stops.
  leftBot = {0.6875f * base.size * base.camAspect, base.leftBotBorder.y};
  rightTop = {mapRect.x - base.size * base.camAspect, base.rightTopBorder.y};
}

float EnemyZoomSize(float canvasHeight, float size) {
  const float h = canvasHeight;
  // A canvas 540 high gives 1 - 67 / 540, about 0.876 of `size`.
  return (1.0f - (63.0f / h + 4.0f / h + std::fabs(h - 540.0f) / h)) * size;
}

engine::Vector3 MiniCamPosition(engine::Vector2 mapRect, bool main, engine::Vector2 deslEnemy) {
  engine::Vector3 p{mapRect.x / 2.0f, -mapRect.y / 2.0f, kCameraZ};
  if (!main) {
    p.x += deslEnemy.x;
    p.y += deslEnemy.y;
  }
  return p;
}

engine::Rect MiniCamViewport(float realAspect, float camAspect, float realResizeFactor, bool aspectError) {
  float w = 0.27f;
  if (aspectError) w /= realResizeFactor;
  // Screen aspect enters because viewport sides are fractions of different lengths; dividing by
  // 1.7 fixes the shape in pixels.
  const float h = w * realAspect / 1.7f;
  return {1.0f - w, 1.0f - h - camAspect * 34.0f / 960.0f, w, h};
}

engine::Vector3 ClampToBorders(engine::Vector3 pos, engine::Vector2 leftBot, engine::Vector2 rightTop,
                               engine::Vector2 offset) {
  if (pos.x < offset.x + leftBot.x) pos.x = offset.x + leftBot.x;
  if (pos.x > offset.x + rightTop.x) pos.x = offset.x + rightTop.x;
  // The upper limit is applied last and wins when the range is inverted, as for a map shorter than
  // the visible height.
  if (pos.y < offset.y + leftBot.y) pos.y = offset.y + leftBot.y;
  if (pos.y > offset.y + rightTop.y) pos.y = offset.y + rightTop.y;
  pos.z = kCameraZ;
  return pos;
}

bool ShouldFling(float dragSeconds, engine::Vector3 finalPos) {
  return dragSeconds > 0.05f && dragSeconds < 0.3f && finalPos.Magnitude() < 70.0f;
}

engine::Vector3 FlingStep(engine::Vector3 pos, engine::Vector3 initial, engine::Vector3 target) {
  // The step grows as the camera leaves `initial`: from 0, with the camera at 7 and the target at
  // 14, it moves to 8, then by 8 / 7 to about 9.14, and lands on the target at the sixth step.
  const float maxStep = (pos - initial).Magnitude() / static_cast<float>(kFlingSteps);
  const engine::Vector3 d = target - pos;
  const float dist = d.Magnitude();
  if (dist <= maxStep || dist == 0.0f) return target;
  return pos + d / dist * maxStep;
}

}  // namespace td
