// InputManager, keys and developer tools: the desktop shortcuts in their
// fixed order, the desktop hover of the placement preview, the back key of
// other devices, the screenshot key and the routines that fill a rectangle
// of cells with towers.
#include <array>
#include <filesystem>
#include <string>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/HookCalls.h"
#include "flow/AppManager.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/render/window.h"
#include "flow/FlowHooks.h"
#include "match/CameraManager.h"
#include "match/CreepSlotManager.h"
#include "match/DragPlaceTower.h"
#include "match/InputManager.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"
#include "match/MenuGenerator.h"
#include "match/SelectManager.h"
#include "match/TowerBuildSlotManager.h"

namespace td {

namespace {

using engine::Input;

bool Pressed(const char* key) { return Input::GetKeyDown(key); }
bool Released(const char* key) { return Input::GetKeyUp(key); }

// The position in each array is the slot index: "f1" sends creep slot 0 and "f10" slot 9. "q" and
// "1" both address tower slot 0, one for its skill and the other for building.
constexpr std::array<const char*, 10> kSendKeys = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
constexpr std::array<const char*, 6> kUltimateKeys = {"q", "w", "e", "r", "t", "y"};
constexpr std::array<const char*, 6> kSlotKeys = {"1", "2", "3", "4", "5", "6"};

// Returns null when the manager, the selection or the component is absent, so callers can use the
// result both as a test and as the target.
TowerData* SelectedTowerData() {
  SelectManager* sel = SelectManager::InstanceIfAny();
  engine::GameObject* go = sel ? sel->SelectedTower() : nullptr;
  return go ? go->GetComponent<TowerData>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------ shortcuts

void InputManager::ShortcutHandler() {
  AppManager* app = AppManager::InstanceIfAny();
  const bool waitingLoad = app && app->gameState() == GameState::WaitingLoad;
  // While loading, or on other devices, the escape key is the only one read, and the hover below
  // is skipped as well.
  if (!desktop || waitingLoad) {
    if (!Pressed("escape")) return;
    // The back key opens the settings: the menu buttons' settings button,
    // or the match's own where the scene has no menu buttons.
    if (ReadHook(Flow().menuPressSettings, false)) return;
    CallHook(MatchUi().pressSettings);
    return;
  }
  if (Pressed("l") && !takingScreenshot) {
    engine::LogInfo("TakingScreen");
    std::error_code ec;
    const std::filesystem::path dir = engine::DataDir() / "screenshots";
    // The error_code overload reports a failure without throwing, so a folder that cannot be
    // created does not interrupt the frame here.
    std::filesystem::create_directories(dir, ec);
    engine::SaveScreenshot((dir / ("screenshot" + std::to_string(screenshotCounter) + ".png")).string());
    // Blocks further screenshots until NewScreenshot clears it a second later.
    takingScreenshot = true;
    ++screenshotCounter;
    StartRoutine(NewScreenshot(), "NewScreenshot");
  }
  // While the chat is open, letters belong to the message. Otherwise typing "s" would upgrade the
  // ultimate of the selected tower.
  if (ReadHook(MatchNet().chatShowing, false)) {
    if (Pressed("return")) CallHook(MatchNet().sendChatMessage);
  } else {
    ShortcutsDesktop();
  }
  // During a drag PointerHold moves the preview, so the hover must stay out of it.
  if (!isDragging) DesktopHover();
}

engine::Routine InputManager::NewScreenshot() {
  co_await engine::WaitForSeconds(1.f);
  takingScreenshot = false;
  engine::LogInfo("Screenshot Finished");
}

void InputManager::ShortcutsDesktop() {
  CameraManager* cam = CameraManager::InstanceIfAny();
  MenuGenerator* gen = MenuGenerator::InstanceIfAny();
  MatchUiHooks& buttons = MatchUi();
  SelectManager* sel = SelectManager::InstanceIfAny();
  const float step = moveMapFactor;
  if (cam) {
    // Held keys pass the step once per frame, and the tests are independent, so up and right
    // together move the map diagonally through two calls.
    if (Input::GetKey("up")) cam->MoveMap(engine::Vector3{0, step, 0}, true);
    if (Input::GetKey("down")) cam->MoveMap(engine::Vector3{0, -step, 0}, true);
    if (Input::GetKey("left")) cam->MoveMap(engine::Vector3{-step, 0, 0}, true);
    if (Input::GetKey("right")) cam->MoveMap(engine::Vector3{step, 0, 0}, true);
  }
  if (Pressed("d")) CallHook(buttons.enemyMiniCamButton);
  if (Pressed("f")) CallHook(buttons.spyButton);
  // Keys beyond the existing slots do nothing: with six creep slots, "f7" to "f10" are ignored.
  for (size_t i = 0; i < kSendKeys.size(); ++i)
    if (Pressed(kSendKeys[i]) && gen && i < gen->creepSlotManagerPooler.size())
      gen->creepSlotManagerPooler[i]->SendCreepFunction();
  if ((Pressed("left alt") || Pressed("right alt")) && gen) gen->ChangeGenerator();
  if (Pressed("tab") && SelectedTowerData()) CallHook(buttons.nextAttackPriority);
  if (Pressed("`") && SelectedTowerData()) CallHook(buttons.previousAttackPriority);
  for (size_t i = 0; i < kUltimateKeys.size(); ++i)
    if (Pressed(kUltimateKeys[i]) && gen && i < gen->towerSlotManagerPooler.size())
      gen->towerSlotManagerPooler[i]->ClickSkillHandler();
  if (Pressed("space"))
    if (TowerData* t = SelectedTowerData())
      if (auto* rt = t->GetComponent<TowerRuntime>()) Ultimates::ActiveUltimate(*rt);
  for (size_t i = 0; i < kSlotKeys.size(); ++i)
    if (Pressed(kSlotKeys[i])) SelectNewGenerator(static_cast<int>(i));
  // The selected tower is looked up again for each key, because an earlier action in the same
  // frame, such as an upgrade that replaces the tower, may have changed it.
  if (Pressed(",") || Pressed("a"))
    if (TowerData* t = SelectedTowerData()) t->UpgradeTower(true);
  if (Pressed(".") || Pressed("s"))
    if (TowerData* t = SelectedTowerData()) t->UpgradeUltimate(true);
  if (Pressed("backspace"))
    if (TowerData* t = SelectedTowerData()) t->SellTower(true);
  if (gen && gen->holdTower) {
    // Pressing shift flips the toggle and releasing it switches hold off. From off, hold is on
    // while shift is down; if it was already on, the press turns it off and the release leaves it
    // off.
    if (Pressed("left shift") || Pressed("right shift")) gen->holdTower->SetIsOn(!gen->holdTower->isOn());
    if (Released("left shift") || Released("right shift")) gen->holdTower->SetIsOn(false);
  }
  if (Pressed("return")) {
    // One key serves two purposes: it confirms a waiting placement if there is one, and opens the
    // chat otherwise.
    if (showingPlace) {
      PlaceTower();
    } else {
      CallHook(MatchNet().showAliedChat);
    }
  }
  // Undoes one step per press: a selected build slot goes first, and a selected tower only when no
  // slot is active. A selected creep is not affected.
  if (Pressed("escape") && !isDragging && sel) {
    if (sel->towerButtonSelected.get())
      sel->DeselectTowerButton();
    else if (sel->selectedType == SelectType::Tower)
      sel->DeselectTower();
  }
}

void InputManager::SelectNewGenerator(int index) {
  MenuGenerator* gen = MenuGenerator::InstanceIfAny();
  SelectManager* sel = SelectManager::InstanceIfAny();
  // An index past the pool is ignored, so a digit key without a matching slot has no effect.
  if (!gen || !sel || index < 0 || static_cast<size_t>(index) >= gen->towerSlotManagerPooler.size()) return;
  sel->SelectTowerButton(gen->towerSlotManagerPooler[static_cast<size_t>(index)]->gameObject());
  // Cleared after the selection so that the hover, which runs later in the same frame, makes a
  // preview of the newly chosen kind.
  towerCreated = false;
}

// ------------------------------------------------------------ hover

void InputManager::DesktopHover() {
  // Read here because the hover runs before PointerHandler, which would otherwise leave last
  // frame's position in use.
  screen_ = Input::mousePosition();
  // Without a selected slot (or with the confirmation showing) the hover
  // only picks up resource drops, which are world colliders: the interface
  // raycast, the costly part, is left out then. Picking up a drop changes
  // neither the slot nor the confirmation.
  SelectManager* sel = SelectManager::InstanceIfAny();
  const bool placing = sel && sel->towerButtonSelected.get() && !showingPlace;
  SetRaycast(placing);
  GetResources();
  if (!placing) return;
  // Over a panel no preview is made. InstantiateTower can also refuse, which is why towerCreated
  // is tested again below.
  if (!towerCreated && !HitsCanvas()) InstantiateTower();
  DragPlaceTower* place = DragPlaceTower::InstanceIfAny();
  if (!towerCreated || !place) return;
  // The probe stands where the preview is now (it follows the pointer).
  if (Probe(place->GetNewTowerPosition().xy())) {
    place->CheckTowerPosition({clickPoint.x, clickPoint.y, 0});
    const engine::Vector3 now = place->GetNewTowerPosition();
    if (now != lastTowerLocation) place->CreateRay();
    lastTowerLocation = now;
  } else {
    sel->DeselectTowerButton();
  }
  // Moving the pointer onto an interface panel ends placing.
  if (HitsCanvas()) sel->DeselectTowerButton();
}

// ------------------------------------------------------------ developer tools

void InputManager::BuildNewTower(std::shared_ptr<ScriptableTower> tower, engine::Vector3 position) {
  DragPlaceTower* place = DragPlaceTower::InstanceIfAny();
  if (!place || !tower) return;
  if (!place->InstantiateTower(*tower, position)) return;
  place->CheckTowerPosition(position);
  place->CreateRay();
  if (place->CheckTowerStatus()) {
    // Must be set before FinishPlaceTower, which passes the current kind to EndDragTower. A failed
    // attempt leaves the previous kind in place.
    currentTower = tower;
    FinishPlaceTower();
    return;
  }
  place->CancelBuild();
  if (SelectManager* sel = SelectManager::InstanceIfAny()) sel->DeselectTowerButton();
}

engine::Routine InputManager::FillTowers(int x0, int x1, int y0, int y1) {
  engine::Ref<InputManager> self(this);
  // The kind is held for the whole run, so choosing another slot meanwhile does not change what
  // gets built.
  std::shared_ptr<ScriptableTower> kind = currentTower;
  if (!kind) co_return;
  // Needs x0 <= x1 and y0 >= y1, otherwise no cell is tried.
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y >= y1; --y) {
      // The component may have been destroyed during the wait, so the weak handle is tested before
      // each attempt.
      if (!self) co_return;
      self->BuildNewTower(kind, {static_cast<float>(x), static_cast<float>(y), 0});
      co_await engine::WaitForSeconds(0.02f);
    }
}

// Columns 1 to 5 and rows -2 to -7 give 5 x 6 = 30 attempts, about 0.6 s of waiting. How many
// towers result depends on which cells accept one.
engine::Routine InputManager::Create20Towers() { return FillTowers(1, 5, -2, -7); }
engine::Routine InputManager::Create40Towers() { return FillTowers(1, 9, -2, -9); }
engine::Routine InputManager::Create60Towers() { return FillTowers(1, 11, -2, -10); }
// Covers 17 x 10 = 170 cells, or about 3.4 s of waiting.
engine::Routine InputManager::Create80Towers() { return FillTowers(0, 16, -1, -10); }

}  // namespace td
