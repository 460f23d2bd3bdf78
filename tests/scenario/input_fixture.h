#pragma once
// A training match played through the pointer and the keys: screen points of
// world cells and of build slots (driver coordinates, origin top-left), key
// names the driver cannot spell, and the placing state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <string>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "match/CameraManager.h"
#include "match/DragPlaceTower.h"
#include "match/InputManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/SelectManager.h"
#include "match/TowerBuildSlotManager.h"
#include "tests/support/headless_game.h"

namespace td::testing {

constexpr int kScreenH = 720;

// Sets the device type for one game and puts it back.
struct DeviceGuard {
  explicit DeviceGuard(engine::DeviceType t) : before(engine::Application::deviceType()) {
    engine::Application::SetDeviceType(t);
  }
  ~DeviceGuard() { engine::Application::SetDeviceType(before); }
  engine::DeviceType before;
};

class InputMatch {
 public:
  explicit InputMatch(int room, int level = 0, bool confirm = false,
                      engine::DeviceType device = engine::DeviceType::Desktop)
      : device_(device) {
    // Past the first login, so the stored confirmation choice stands.
    game.Pref("_firstLogin", "0");
    game.Pref("_confirmPlace", confirm ? "1" : "0");
    started = game.Start({2, room, level});
    if (device == engine::DeviceType::Handheld) game.engine().input().simulateTouches = true;
    game.Run("wait 1");
  }

  // "X Y" of a world point on the main camera's screen.
  std::string At(float x, float y) const {
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
    return std::to_string(static_cast<int>(std::lround(s.x))) + " " +
           std::to_string(static_cast<int>(std::lround(kScreenH - s.y)));
  }
  // The centre of a world cell whose lower-left corner is (x, y).
  std::string Cell(float x, float y) const { return At(x + 0.5f, y + 0.5f); }
  // "X Y" of the k-th build slot from the top of the panel.
  std::string Slot(int k) const {
    const engine::Vector2 c = SlotRect(slot(k))->center();
    return std::to_string(static_cast<int>(std::lround(c.x))) + " " +
           std::to_string(static_cast<int>(std::lround(kScreenH - c.y)));
  }
  int Run(const std::string& script) { return game.Run(script); }

  // A key by its engine name, pressed for one frame (names with spaces).
  void Key(const std::string& name) {
    KeyDown(name);
    KeyUp(name);
  }
  void KeyDown(const std::string& name) {
    game.engine().input().Queue({engine::InputState::Event::KeyDown, {}, 0, name});
    game.Run("frames 1");
  }
  void KeyUp(const std::string& name) {
    game.engine().input().Queue({engine::InputState::Event::KeyUp, {}, 0, name});
    game.Run("frames 1");
  }

  InputManager& input() const { return *InputManager::Instance(); }
  SelectManager& select() const { return *SelectManager::Instance(); }
  DragPlaceTower& place() const { return *DragPlaceTower::Instance(); }
  MatchManager& match() const { return *MatchManager::Instance(); }
  // The k-th build slot from the top of the panel (the panel lists the
  // deck from its last kind).
  TowerBuildSlotManager& slot(int k) const {
    std::vector<TowerBuildSlotManager*> slots = MenuGenerator::Instance()->towerSlotManagerPooler;
    std::stable_sort(slots.begin(), slots.end(), [](TowerBuildSlotManager* a, TowerBuildSlotManager* b) {
      return SlotRect(*a)->center().y > SlotRect(*b)->center().y;
    });
    return *slots.at(static_cast<size_t>(k));
  }
  static std::optional<engine::Rect> SlotRect(TowerBuildSlotManager& m) {
    return engine::ui::ScreenRectOf(m.slot->towerBt->gameObject());
  }
  // The object name of the k-th slot from the top (as the dump names it).
  std::string SlotName(int k) const { return slot(k).gameObject()->name; }
  nlohmann::json State() { return game.Dump()["input"]; }
  // The player's tower standing with its corner at (x, y), or nullptr.
  TowerData* TowerAt(float x, float y) const {
    for (TowerData* t : match().aliedTowers)
      if (t->transform().position() == engine::Vector3{x, y, 0}) return t;
    return nullptr;
  }

  DeviceGuard device_;
  HeadlessGame game;
  bool started = false;
};

}  // namespace td::testing
