/*
 * Turns each frame's keys and pointer state into match actions. Update runs the shortcuts first,
 * then PointerHandler splits the pointer into press, hold and release. A press picks a drag mode,
 * holds move the map or the tower preview, and the release decides between tap, camera drag and
 * placement. These steps share the hit list, the canvas tag and the click point, which SetRaycast
 * refreshes, plus the placing flags. Start installs the callbacks through which the neighbouring
 * managers reach placement and selection, so Awake must have claimed the singleton first.
 */
#include "match/InputManager.h"

#include <nlohmann/json.hpp>

#include "battle/ResourceDrop.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_view.h"
#include "match/CameraManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/MenuItems.h"
#include "match/SelectManager.h"
#include "match/TowerBuildSlotManager.h"
#include "match/MatchUiHooks.h"

namespace td {

namespace {

constexpr float kTapThreshold = 0.2f;  // squared camera travel that still counts as a tap

// These lookups run at each use instead of being cached, and the result can be null, so callers
// test it before using it.
DragPlaceTower* Place() { return DragPlaceTower::InstanceIfAny(); }
SelectManager* Select() { return SelectManager::InstanceIfAny(); }
CameraManager* Camera() { return CameraManager::InstanceIfAny(); }

engine::Vector3 At(engine::Vector2 p) { return {p.x, p.y, 0}; }

void HideItemBoxes() {
  if (MenuItems* items = MenuItems::InstanceIfAny()) {
    items->HideStoreBox();
    items->HideItemInfoBox();
  }
}

const char* DragStateName(DragState s) {
  switch (s) {
    case DragState::Tower: return "Tower";
    case DragState::MoveMap: return "MoveMap";
    case DragState::Nothing: return "Nothing";
  }
  // Reached only if the value matches none of the cases. With no default label, compilers can warn
  // when a new enumerator is not handled.
  return "Nothing";
}

}  // namespace

// --------------------------------------------------------------- lifetime

void InputManager::Awake() {
  // A duplicate removes its own component and leaves the rest of the game object alone. Its owner_
  // stays false, which makes Start, Update and OnDestroy return early, so it cannot clear hooks
  // that the first instance installed.
  if (!Claim(this)) {
    engine::Destroy(static_cast<engine::Component*>(this));
    return;
  }
  owner_ = true;
  desktop = engine::Application::deviceType() == engine::DeviceType::Desktop;
}

void InputManager::Start() {
  if (!owner_) return;
  mainCamera = engine::Camera::main();
  dragState = DragState::Nothing;
  moveMapFactor = 0.3f;
  screenshotCounter = 0;
  WireNeighbours();
}

void InputManager::OnDestroy() {
  if (!owner_) return;
  UnwireNeighbours();
  Release(this);
}

// Callbacks that need this object capture a weak Ref instead of the raw pointer, so one still
// stored elsewhere after destruction does nothing. The others capture nothing and look up
// SelectManager when they are called.
void InputManager::WireNeighbours() {
  engine::Ref<InputManager> self(this);
  auto cancel = [self] {
    if (self) self->CancelPlaceTower();
  };
  if (MenuGenerator* gen = MenuGenerator::InstanceIfAny()) {
    gen->cancelPlaceTower = cancel;
    // A scroll area that was assigned earlier is kept.
    if (!scrollGenerator) scrollGenerator = gen->scrollArea;
  }
  // The view is a copy, so the callback takes effect only once SetBoards hands it back. Boards
  // whose mapRect.x is zero or less are left untouched.
  if (CameraManager* cam = Camera(); cam && cam->boards().mapRect.x > 0) {
    MatchView view = cam->boards();
    view.cancelPlaceTower = cancel;
    cam->SetBoards(view);
  }
  CallHook(MatchUi().setShowingPlace, [self](bool on) {
    if (self) self->showingPlace = on;
  });
  TowerBuildSlotManager::selectTowerButton = [](engine::GameObject& slot) {
    if (SelectManager* sel = Select()) sel->SelectTowerButton(&slot);
  };
  if (DragPlaceTower* place = Place()) {
    place->hooks.deselect = [] {
      if (SelectManager* sel = Select()) sel->Deselect();
    };
    place->hooks.selectTower = [](TowerData& t) {
      if (SelectManager* sel = Select()) sel->SelectTower(t.gameObject());
    };
    place->hooks.deselectTower = [] {
      if (SelectManager* sel = Select()) sel->DeselectTower();
    };
    place->hooks.isSelected = [](TowerData& t) {
      SelectManager* sel = Select();
      return sel && sel->SelectedTower() == t.gameObject();
    };
  }
}

// Clears the static slot hook and gives the interface an empty callback. The cancel callbacks held
// by the menu generator and the camera need no clearing, since their weak Ref goes null with this
// object.
void InputManager::UnwireNeighbours() {
  TowerBuildSlotManager::selectTowerButton = nullptr;
  CallHook(MatchUi().setShowingPlace, nullptr);
}

void InputManager::Update() {
  if (!owner_) return;
  // The end of the match clears the selection and any placement once.
  if (!endHandled_) {
    MatchManager* mm = MatchManager::InstanceIfAny();
    if (mm && mm->gameOver) {
      // Latched before the calls, so the cleanup runs in one frame only, although gameOver may
      // stay true.
      endHandled_ = true;
      if (SelectManager* sel = Select()) sel->Deselect();
      CancelPlaceTower();
    }
  }
  // Keys go before the pointer, so a slot chosen by a digit key is already selected when a press
  // in the same frame is handled.
  ShortcutHandler();
  PointerHandler();
}

// ------------------------------------------------------------ helpers

bool InputManager::EnemyCamOn() const {
  CameraManager* cam = Camera();
  return cam && cam->areEnemyCamOn;
}

bool InputManager::SlotSelected() const {
  SelectManager* sel = Select();
  return sel && sel->towerButtonSelected.get();
}

// The interface tag and the world colliders are tested together, so several tags can match at
// once: over a button in front of a tower, both "Canvas" and "Tower" may be hits. Callers that
// want the map alone therefore also test HitsCanvas.
bool InputManager::HitsTag(const char* tag) const {
  if (canvasTag_ == tag) return true;
  for (engine::Collider2D* c : hits)
    if (c && c->gameObject()->CompareTag(tag)) return true;
  return false;
}

bool InputManager::HitsNamed(const std::string& name) const {
  for (engine::Collider2D* c : hits)
    if (c && c->gameObject()->name == name) return true;
  return false;
}

// Uses a separate buffer so that probing the preview's position does not overwrite the hits under
// the pointer.
bool InputManager::Probe(engine::Vector2 point) {
  engine::Physics2D::OverlapPointAll(point, engine::Physics2D::AllLayers, probeScratch_);
  return !probeScratch_.empty();
}

void InputManager::SetRaycast(bool withCanvas) {
  // The camera is looked up again while none is known. Without one, the screen coordinates stand
  // in for world coordinates.
  if (!mainCamera) mainCamera = engine::Camera::main();
  const engine::Vector3 w =
      mainCamera ? mainCamera->ScreenToWorldPoint({screen_.x, screen_.y, 0}) : engine::Vector3{screen_.x, screen_.y, 0};
  clickPoint = {w.x, w.y};
  engine::Physics2D::OverlapPointAll(clickPoint, engine::Physics2D::AllLayers, hits);
  // Must be refreshed together with hits, because DropDestroyedHits rebuilds the raw list from
  // these handles.
  hitRefs_.assign(hits.begin(), hits.end());
  if (!withCanvas) return;
  if (engine::ui::PointerOverCanvas(screen_, &canvasTag_)) {
    // Any other tag becomes "Canvas", so an untagged button blocks map input. "CanvasInfo" and
    // "Scroll" stay distinct and do not satisfy HitsCanvas, which is why PointerPress tests all
    // three.
    if (canvasTag_ != "CanvasInfo" && canvasTag_ != "Scroll") canvasTag_ = "Canvas";
  } else {
    canvasTag_.clear();
  }
}

// The raw pointers may dangle by now, so they are discarded unread and the list is refilled from
// the handles that still resolve, in the same order.
void InputManager::DropDestroyedHits() {
  hits.clear();
  for (const engine::Ref<engine::Collider2D>& r : hitRefs_)
    if (engine::Collider2D* c = r.get()) hits.push_back(c);
}

void InputManager::GetResources() {
  // An empty list or a null first entry ends the pickup at once; null entries further on are just
  // skipped.
  if (hits.empty() || !hits.front()) return;
  for (engine::Collider2D* c : hits) {
    if (!c || !c->gameObject()->CompareTag("Resource")) continue;
    if (auto* drop = c->gameObject()->GetComponent<ResourceData>()) drop->OnGetMouse();
  }
}

void InputManager::CheckDoubleClick() {
  const float now = engine::Time::realtimeSinceStartup();
  doubleClick = now - lastTimeClick < intervalDoubleClick;
  lastTimeClick = now;
}

void InputManager::HideConfirmPlaceTower() {
  CallHook(MatchUi().hideConfirmPlaceTower);
  showingPlace = false;
}

void InputManager::DisableScrollVertical() {
  if (scrollGenerator) scrollGenerator->vertical = false;
}

void InputManager::EnableScrollVertical() {
  if (scrollGenerator) scrollGenerator->vertical = true;
}

// ------------------------------------------------------------ placing

void InputManager::SelectNewGenerator(engine::GameObject* towerSlot) {
  auto* slot = towerSlot ? towerSlot->GetComponent<TowerBuildSlotManager>() : nullptr;
  if (!slot) return;
  currentTower = slot->tower;
  DragPlaceTower* place = Place();
  canBuildTower = place && currentTower && place->CanBuildTower(*currentTower);
  // Keeps the slot list from scrolling under the drag. FinishPlaceTower and StopPlaceTower turn it
  // back on.
  DisableScrollVertical();
  arePlacingTower = true;
  // A press that began on the slot carries on as a drag of the new tower. A
  // kind chosen without a press (a digit key) starts no drag, so that the
  // hover, Escape and the next press act as they do for a tapped slot.
  if (ReadPointer().held) {
    dragState = DragState::Tower;
    isDragging = true;
  }
}

void InputManager::InstantiateTower() {
  DragPlaceTower* place = Place();
  // Asked again here because the answer may have changed since the slot was chosen. A refusal
  // drops the slot.
  canBuildTower = place && currentTower && place->CanBuildTower(*currentTower);
  if (!canBuildTower || EnemyCamOn()) {
    if (SelectManager* sel = Select()) sel->DeselectTowerButton();
    return;
  }
  towerCreated = true;
  CallHook(MatchUi().hideTowerInfo);
  const engine::Vector3 p = At(clickPoint);
  if (!place->InstantiateTower(*currentTower, p)) {
    // A kind whose object cannot be made ends placing like a refused one.
    towerCreated = false;
    if (SelectManager* sel = Select()) sel->DeselectTowerButton();
    return;
  }
  place->CheckTowerPosition(p);
  place->CreateRay();
  // PointerPress compares this name with the hits to tell a press on the preview from one beside
  // it.
  currentTowerName = place->GetNewTowerName();
}

void InputManager::PlaceTower() {
  DragPlaceTower* place = Place();
  if (arePlacingTower && !EnemyCamOn() && place) {
    // A preview that may not stand here stays up, so the player can move it and try again.
    if (!place->CheckTowerStatus()) return;
    FinishPlaceTower();
    MenuGenerator* gen = MenuGenerator::InstanceIfAny();
    if (gen && gen->holdTower && gen->holdTower->isOn()) {
      // With hold on, the slot stays selected for another tower of the same kind. If the kind can
      // no longer be built, the flags stay as FinishPlaceTower left them.
      canBuildTower = currentTower && place->CanBuildTower(*currentTower);
      if (canBuildTower) {
        if (SelectManager* sel = Select()) sel->Deselect();
        // Written after Deselect, so these values stand whatever deselecting changed. With
        // towerCreated false, the next hover or press makes a fresh preview.
        towerCreated = false;
        arePlacingTower = true;
      }
      return;
    }
  }
  // Reached after a normal placement with hold off, and also when nothing is being placed, the
  // enemy camera is on or DragPlaceTower is absent. Each of these drops the slot.
  CancelPlaceTower();
}

void InputManager::FinishPlaceTower() {
  if (EnemyCamOn()) {
    CancelPlaceTower();
    return;
  }
  if (DragPlaceTower* place = Place(); place && currentTower) place->EndDragTower(*currentTower);
  HideConfirmPlaceTower();
  // Zeroing the time keeps the next press from pairing with the one that placed the tower and
  // being read as a double press.
  lastTimeClick = 0;
  EnableScrollVertical();
  towerCreated = false;
  arePlacingTower = false;
  dragTowerByMap = false;
}

// Changes no placing flag itself; it only asks the selection to drop the slot, and does nothing
// without a SelectManager.
void InputManager::CancelPlaceTower() {
  if (SelectManager* sel = Select()) sel->DeselectTowerButton();
}

void InputManager::StopPlaceTower() {
  // Makes repeated calls harmless: once placing has ended, nothing below runs again.
  if (!arePlacingTower) return;
  CallHook(MatchUi().hideRangeIndicator);
  if (DragPlaceTower* place = Place()) place->CancelBuild();
  HideConfirmPlaceTower();
  CallHook(MatchUi().hideTowerInfo);
  EnableScrollVertical();
  // PointerHandler then ignores the hold and release of a press that is still down.
  isDragging = false;
  arePlacingTower = false;
  dragTowerByMap = false;
  towerCreated = false;
}

// ------------------------------------------------------------ pointer

InputManager::PointerFrame InputManager::ReadPointer() const {
  PointerFrame p;
  if (!desktop && engine::Input::touchSupported() && engine::Input::touchCount() > 0) {
    const engine::Touch t = engine::Input::GetTouch(0);
    p.screen = t.position;
    p.down = t.phase == engine::TouchPhase::Began;
    p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  p.screen = engine::Input::mousePosition();
  p.down = engine::Input::GetMouseButtonDown(0);
  p.held = engine::Input::GetMouseButton(0);
  p.up = engine::Input::GetMouseButtonUp(0);
  return p;
}

void InputManager::PointerHandler() {
  const PointerFrame p = ReadPointer();
  screen_ = p.screen;
  // Separate tests, not an else chain: a press that starts a drag gets its first hold in the same
  // frame, and a very short click can press and release in one. A drag already started from a
  // build slot skips PointerPress.
  if (p.down && !isDragging) PointerPress();
  if (p.held && isDragging) PointerHold();
  if (p.up && isDragging) PointerRelease();
}

void InputManager::PointerPress() {
  CheckDoubleClick();
  SetRaycast();
  GetResources();
  SelectManager* sel = Select();
  if (sel && sel->towerButtonSelected.get()) {
    if (doubleClick) {
      sel->DeselectTowerButton();
      return;
    }
    // Pressing a tower while a slot is selected drops the slot and selects that tower instead of
    // placing.
    if (HitsTower() && !HitsCanvas()) {
      sel->DeselectTowerButton();
      sel->SelectTower(hits);
      return;
    }
    if (!towerCreated && !HitsCanvas()) InstantiateTower();
    DragPlaceTower* place = Place();
    // Tested after InstantiateTower, because a refusal there deselects the slot and may have ended
    // placing.
    if (!arePlacingTower || HitsCanvas() || EnemyCamOn() || !place) return;
    // The release compares against this position to recognise a preview that was not moved.
    lastTowerLocation = initialTowerPos = place->GetNewTowerPosition();
    firstClickPoint = At(clickPoint);
    isDragging = true;
    dragState = DragState::Tower;
    HideConfirmPlaceTower();
    // A press beside the preview drags it relative to the first click point, so it need not be
    // under the finger. A press on the preview makes it follow the pointer directly.
    if (!HitsNamed(currentTowerName)) {
      dragTowerByMap = true;
    } else {
      dragTowerByMap = false;
      place->CheckTowerPosition(At(clickPoint));
    }
    place->CreateRay();
    return;
  }
  if (HitsTag("CanvasInfo") || HitsCanvas() || HitsTag("Scroll")) return;
  // A tap starts as a map drag too; PointerRelease decides which it was by how far the camera
  // travelled.
  dragState = DragState::MoveMap;
  isDragging = true;
  if (CameraManager* cam = Camera()) cam->InitMoveMap(At(clickPoint));
}

void InputManager::PointerHold() {
  SetRaycast();
  GetResources();
  if (dragState == DragState::MoveMap) {
    if (CameraManager* cam = Camera()) cam->MoveMap(At(clickPoint));
    return;
  }
  if (dragState != DragState::Tower) return;
  DragPlaceTower* place = Place();
  if (!place) return;
  towerLocation = place->GetNewTowerPosition().xy();
  const bool onMap = Probe(towerLocation);
  // The preview of a tower dragged out of the build panel appears only once the pointer is over
  // the grid.
  if (canBuildTower && HitsGrid() && !towerCreated) InstantiateTower();
  if (!towerCreated || EnemyCamOn()) return;
  if (!onMap) {
    // The preview has left the map.
    if (SelectManager* sel = Select()) sel->DeselectTowerButton();
    return;
  }
  if (dragTowerByMap)
    place->MoveNewTower(At(clickPoint), firstClickPoint);
  else
    place->CheckTowerPosition(At(clickPoint));
  const engine::Vector3 now = place->GetNewTowerPosition();
  // The ray is rebuilt only when the preview has actually moved, not on each held frame.
  if (now != lastTowerLocation) place->CreateRay();
  lastTowerLocation = now;
}

void InputManager::PointerRelease() {
  // No new raycast is made, so the release acts on the hits of the last press or hold. The
  // destroyed ones must go before GetResources dereferences the list.
  DropDestroyedHits();
  GetResources();
  SelectManager* sel = Select();
  if (dragState == DragState::MoveMap) {
    CameraManager* cam = Camera();
    // The order sets the priority: a real camera drag wins over a tap, a tower over a creep, and a
    // tap on neither clears the current selection. Without a CameraManager the release is treated
    // as a tap.
    if (cam && cam->CheckDelta(kTapThreshold)) {
      cam->EndDrag();
    } else if (sel && HitsTower()) {
      sel->SelectTower(hits);
    } else if (sel && (HitsTag("EnemyCreep") || HitsTag("AliedCreep"))) {
      sel->SelectCreep(hits);
      HideItemBoxes();
    } else if (sel && sel->selectedType != SelectType::Nothing) {
      sel->Deselect();
      HideItemBoxes();
    } else {
      CallHook(MatchUi().hideTowerInfo);
      if (cam) cam->EndDrag();
    }
  } else if (dragState == DragState::Tower && towerCreated) {
    DragPlaceTower* place = Place();
    if (place && HitsGrid()) {
      // The preview has not moved since the press, so this was a tap: with the preview at (3, -4)
      // and a tap at (6, -4), it is sent to the tapped point before being placed.
      if (place->GetNewTowerPosition() == initialTowerPos) {
        place->MoveNewTower(clickPoint);
        place->CreateRay();
        towerLocation = place->GetNewTowerPosition().xy();
      }
      PrefsManager* prefs = PrefsManager::InstanceIfAny();
      // With confirmation on, the preview waits and PlaceTower is left to a later step such as the
      // return key. Without a PrefsManager the tower is placed at once.
      if (prefs && prefs->ConfirmPlace()) {
        if (MatchUi().showConfirmPlaceTower) {
          const Vec2f size = place->GetNewTowerSize();
          MatchUi().showConfirmPlaceTower(At(towerLocation), {size.x, size.y});
        }
      } else {
        PlaceTower();
      }
    } else if (sel) {
      sel->DeselectTowerButton();
    }
  }
  isDragging = false;
  dragState = DragState::Nothing;
}

// ------------------------------------------------------------ state

nlohmann::json InputManager::Dump() const {
  nlohmann::json j;
  j["arePlacingTower"] = arePlacingTower;
  j["towerCreated"] = towerCreated;
  j["isDragging"] = isDragging;
  j["dragState"] = DragStateName(dragState);
  j["showingPlace"] = showingPlace;
  j["currentTower"] = currentTower ? nlohmann::json(currentTower->prefabID) : nlohmann::json(nullptr);
  SelectManager* sel = Select();
  engine::GameObject* slot = sel ? sel->towerButtonSelected.get() : nullptr;
  j["slot"] = slot ? nlohmann::json(slot->name) : nlohmann::json(nullptr);
  const SelectType type = sel ? sel->selectedType : SelectType::Nothing;
  j["selected"] = type == SelectType::Tower ? "Tower" : type == SelectType::Creep ? "Creep" : "Nothing";
  engine::GameObject* obj = sel ? sel->objectSelected.get() : nullptr;
  j["selectedObject"] = obj ? nlohmann::json(obj->name) : nlohmann::json(nullptr);
  nlohmann::json preview(nullptr);
  DragPlaceTower* place = Place();
  engine::GameObject* ghost = place ? place->newTower.get() : nullptr;
  // The object counts as a preview only while it carries the "Temporary" tag; otherwise the dump
  // reports null.
  if (ghost && ghost->CompareTag("Temporary")) {
    const engine::Vector3 p = ghost->transform().position();
    preview = nlohmann::json::object();
    preview["name"] = ghost->name;
    preview["position"] = {p.x, p.y};
    preview["range"] = place->range;
    nlohmann::json cells = nlohmann::json::object();
    if (engine::GameObject* status = place->newTowerStatus.get())
      for (engine::Transform* c : status->transform().children()) {
        auto* r = c->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
        if (!r) continue;
        // Colours must match exactly, so a tint between the two constants is reported as "other".
        // Cells without a renderer are left out.
        cells[c->gameObject()->name] = r->color == ConstantsTD::GreenAlpha ? "green"
                                       : r->color == ConstantsTD::RedAlpha ? "red"
                                                                           : "other";
      }
    preview["cells"] = cells;
  }
  j["preview"] = preview;
  return j;
}

// ------------------------------------------------------------ scene

void BuildInputManagers(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateObject("InputManager");
  go->AddComponent<SelectManager>();
  go->AddComponent<InputManager>();
}

}  // namespace td
