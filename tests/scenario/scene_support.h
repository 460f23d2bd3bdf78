#pragma once
// A headless match on a window of a chosen size, with the screen rectangles
// of its interface and of its board, for the match-scene scenarios. Set
// TD_SCENE_SHOTS to a folder to have Shot() save the frames it is asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "match/CameraManager.h"
#include "tests/support/headless_game.h"

namespace td::testing {

struct WindowShape {
  const char* name;
  int width, height;
};
inline constexpr WindowShape kWindowShapes[] = {
    {"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}, {"1024x768", 1024, 768}, {"1440x720", 1440, 720}};

class SceneMatch {
 public:
  // Opens room `room` (5: Path training, 6: Maze training, 8: bot match) on
  // a `width` x `height` screen and runs `settle` seconds.
  SceneMatch(int room, int width, int height, double settle = 1.5) {
    if (engine::Window* w = engine::Window::Current()) w->Resize(width, height);
    started = game.Start({2, room, 0});
    if (started) game.Run("wait " + std::to_string(settle));
  }

  // Screen rectangle (pixels, bottom-left origin) of an active canvas element.
  std::optional<engine::Rect> Rect(const std::string& name) const {
    return engine::ScreenRectOf(engine::FindObject(name));
  }
  // Screen rectangle of the player's board (the map of mx x my units whose
  // top-left corner is at `offset`) in the main camera's view.
  engine::Rect Board(engine::Vector2 offset = {0, 0}) const {
    CameraManager* cam = CameraManager::Instance();
    engine::Camera* c = cam ? cam->mainCamera : nullptr;
    if (!c) return {};
    const engine::Vector2 m = cam->mapRect;
    engine::Vector3 tl = c->WorldToScreenPoint({offset.x, offset.y, 0});
    engine::Vector3 br = c->WorldToScreenPoint({offset.x + m.x, offset.y - m.y, 0});
    return {tl.x, br.y, br.x - tl.x, tl.y - br.y};
  }
  // Screen point of a world position on the main view, top-left origin (as
  // the driver's tap takes it).
  engine::Vector2 TapPoint(engine::Vector3 world) const {
    engine::Camera* c = CameraManager::Instance()->mainCamera;
    engine::Vector3 p = c->WorldToScreenPoint(world);
    return {p.x, static_cast<float>(engine::Application::screenHeight()) - p.y};
  }
  int Run(const std::string& script) { return game.Run(script); }
  void Shot(const std::string& file) {
    if (const char* dir = std::getenv("TD_SCENE_SHOTS")) game.Run("screenshot " + std::string(dir) + "/" + file);
  }

  HeadlessGame game;
  bool started = false;
};

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.0f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMax() <= outer.yMax() + slack;
}
inline bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack = 1.0f) {
  return a.x < b.xMax() - slack && b.x < a.xMax() - slack && a.y < b.yMax() - slack && b.y < a.yMax() - slack;
}
inline std::string Show(const engine::Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

}  // namespace td::testing
