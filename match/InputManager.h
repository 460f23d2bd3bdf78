#pragma once
// InputManager: the player's map input in the match scene, once per frame.
//
// 1. Keyboard shortcuts (InputShortcuts.cpp): on desktop devices the keys of
//    the match (camera, views, sending, build and ultimate slots, priority,
//    upgrade, sell, hold, place, chat, cancel) in a fixed order, then the
//    hover of the placement preview; elsewhere the back key opens the
//    settings.
// 2. The pointer (the mouse, or the first touch on touch devices): drag a new
//    tower from a build slot or move its preview, place it, drag and fling the
//    camera, tap own towers and creeps to select them, pick up resource drops.
//
// Placing state:
//   Idle --slot selected--> Kind chosen --preview made--> Preview shown
//   Preview shown --release with confirmation on--> Confirming
//   Preview shown / Confirming --placed, cancelled, slot deselected--> Idle
//   placed with hold on: back to Kind chosen while the kind is affordable,
//   else the slot stays selected until the next preview attempt drops it.
//
// Interface panels: the pointer over a canvas element counts as a hit tagged
// "Canvas", or "CanvasInfo" / "Scroll" when the element (or its nearest
// tagged ancestor) carries that tag; world colliders with those tags count
// the same.
//
// Double presses are told apart in real time (0.12 s), so the match's time
// scale does not change them.
//
// Scene singleton: the first instance wins; a second destroys only itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/content/TowerDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/singleton.h"

namespace engine {
class Camera;
class Collider2D;
class Scene;
class Transform;
namespace ui {
class ScrollRect;
}
}  // namespace engine

namespace td {

class InputManager : public engine::Behaviour, public engine::Singleton<InputManager> {
 public:
  // --- placing ---
  std::shared_ptr<ScriptableTower> currentTower;  // the kind of the selected slot
  bool canBuildTower = false;
  bool towerCreated = false;
  bool arePlacingTower = false;
  bool dragTowerByMap = false;
  bool showingPlace = false;  // the confirmation canvas is showing
  std::string currentTowerName;
  engine::ui::ScrollRect* scrollGenerator = nullptr;

  // --- pointer ---
  bool desktop = false;
  engine::Camera* mainCamera = nullptr;
  // World colliders under the pointer at the last query (press or hold).
  // A release reads them frames later: by then a collider may be destroyed
  // (an upgrade replaces the tower), so they are kept with weak handles
  // too and the destroyed ones dropped before the release reads them.
  std::vector<engine::Collider2D*> hits;
  engine::Vector2 clickPoint;
  bool isDragging = false;
  DragState dragState = DragState::Nothing;
  float lastTimeClick = 0;  // real seconds since start-up
  float intervalDoubleClick = 0.12f;
  bool doubleClick = false;
  engine::Vector2 towerLocation;
  engine::Vector3 lastTowerLocation;
  engine::Vector3 initialTowerPos;
  engine::Vector3 firstClickPoint;

  // --- keys and developer tools ---
  float moveMapFactor = 0.3f;
  int32_t screenshotCounter = 0;
  bool takingScreenshot = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- placing state ---
  void SelectNewGenerator(engine::GameObject* towerSlot);
  void InstantiateTower();
  void PlaceTower();
  void FinishPlaceTower();
  void CancelPlaceTower();
  void StopPlaceTower();
  void DisableScrollVertical();
  void EnableScrollVertical();

  // --- pointer ---
  // The world colliders and, with `withCanvas`, the interface element under
  // the pointer (without it the interface tag keeps its old value: every
  // check for "Canvas", "CanvasInfo" or "Scroll" follows a full raycast).
  void SetRaycast(bool withCanvas = true);
  bool HitsTower() const { return HitsTag("Tower"); }
  bool HitsGrid() const { return HitsTag("Grid"); }
  bool HitsCanvas() const { return HitsTag("Canvas"); }
  // Some hit (world collider or interface element) carries the tag.
  bool HitsTag(const char* tag) const;
  void GetResources();
  void CheckDoubleClick();

  // --- keys (InputShortcuts.cpp) ---
  void ShortcutHandler();
  void SelectNewGenerator(int index);

  // --- developer tools (InputShortcuts.cpp) ---
  // Makes a preview of the kind at a position and builds it when every cell
  // is green; otherwise discards it and deselects a selected slot.
  void BuildNewTower(std::shared_ptr<ScriptableTower> tower, engine::Vector3 position);
  // Try BuildNewTower with the last chosen kind on every whole cell of a
  // rectangle (x ascending, y descending), 0.02 s of match time apart; the
  // caller starts them on a behaviour.
  engine::Routine Create20Towers();
  engine::Routine Create40Towers();
  engine::Routine Create60Towers();
  engine::Routine Create80Towers();

  // The state of placing and selection (the driver's dump).
  nlohmann::json Dump() const;

 private:
  struct PointerFrame {
    bool down = false, held = false, up = false;
    engine::Vector2 screen;
  };
  PointerFrame ReadPointer() const;
  void PointerHandler();
  void PointerPress();
  void PointerHold();
  void PointerRelease();
  void DesktopHover();
  bool EnemyCamOn() const;
  bool SlotSelected() const;
  // A collider lies at the point.
  bool Probe(engine::Vector2 point);
  bool HitsNamed(const std::string& name) const;
  // Drops from `hits` the colliders destroyed since they were queried.
  void DropDestroyedHits();
  void HideConfirmPlaceTower();
  engine::Routine FillTowers(int x0, int x1, int y0, int y1);
  engine::Routine NewScreenshot();
  void WireNeighbours();
  void UnwireNeighbours();
  void ShortcutsDesktop();

  engine::Vector2 screen_;
  std::string canvasTag_;  // tag of the interface element under the pointer ("" none)
  std::vector<engine::Collider2D*> probeScratch_;
  std::vector<engine::Ref<engine::Collider2D>> hitRefs_;  // `hits`, held weakly
  bool endHandled_ = false;
  bool owner_ = false;
};

// Adds the match scene's input objects (InputManager, SelectManager) and
// wires them to the build panel, the camera, the interface and the tower
// hooks of DragPlaceTower.
void BuildInputManagers(engine::Scene& scene);

}  // namespace td
