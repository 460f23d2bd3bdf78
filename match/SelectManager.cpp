/*
 * Keeps two separate selections, a build slot and a map object, and turns each change into calls
 * on the match interface hooks. A build slot press goes through SelectTowerButton, which drops the
 * old slot before the new one reaches the menu generator and input manager. Map selections run
 * Deselect before they store a new object; it uses selectedType to choose the matching clean-up,
 * so selectedType and objectSelected have to change together. Update polls the selected object and
 * runs the same clean-up once it is gone.
 */
#include "match/SelectManager.h"

#include "battle/CreepData.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "engine/physics/collider_2d.h"
#include "match/InputManager.h"
#include "match/MenuGenerator.h"
#include "match/TowerBuildSlotManager.h"
#include "match/MatchUiHooks.h"

namespace td {

namespace {

// The order of the hits decides, not the order of the tags. Null entries are skipped, and an empty
// list gives nullptr.
engine::GameObject* FirstTagged(const std::vector<engine::Collider2D*>& hits, const char* a, const char* b = nullptr) {
  for (engine::Collider2D* c : hits) {
    if (!c) continue;
    engine::GameObject* go = c->gameObject();
    if (go->CompareTag(a) || (b && go->CompareTag(b))) return go;
  }
  return nullptr;
}

}  // namespace

void SelectManager::Awake() {
  if (!Claim(this)) {
    engine::Destroy(static_cast<engine::Component*>(this));
    return;
  }
  owner_ = true;
}

void SelectManager::Start() { selectedType = SelectType::Nothing; }

void SelectManager::OnDestroy() {
  // A rejected second instance gets here with owner_ still false, so its destruction leaves the
  // first instance's claim in place.
  if (owner_) Release(this);
}

void SelectManager::Update() {
  if (selectedType == SelectType::Nothing) return;
  engine::GameObject* go = objectSelected.get();
  if (selectedType == SelectType::Creep) {
    CreepData* creep = go ? go->GetComponent<CreepData>() : nullptr;
    // A creep can be dead or deactivated while its object still exists, so a null check alone
    // would leave its information box open.
    if (!go || !go->activeInHierarchy() || !creep || creep->dead) DeselectCreep();
  } else if (!go || go->destroyPending()) {
    DeselectTower();
  }
}

// ------------------------------------------------------------ build slot

void SelectManager::SelectTowerButton(engine::GameObject* towerButton) {
  if (!towerButton) return;
  if (engine::GameObject* current = towerButtonSelected.get()) {
    // Slots are told apart by object name, so the names must be distinct: two slots sharing one
    // would switch each other off instead of changing the selection.
    const bool same = current->name == towerButton->name;
    DeselectTowerButton();
    if (same) return;
  }
  SelectTowerButtonInternal(towerButton);
}

void SelectManager::SelectTowerButtonInternal(engine::GameObject* towerButton) {
  towerButtonSelected = towerButton;
  // Clears the map selection only; the build slot stored above stays selected.
  Deselect();
  if (MenuGenerator* gen = MenuGenerator::InstanceIfAny()) gen->SelectGenerator(towerButton);
  auto* slot = towerButton->GetComponent<TowerBuildSlotManager>();
  if (slot && slot->tower) CallHook(MatchUi().showTowerInfoBuild, slot->tower.get());
  if (InputManager* input = InputManager::InstanceIfAny()) input->SelectNewGenerator(towerButton);
}

void SelectManager::DeselectTowerButton() {
  engine::GameObject* current = towerButtonSelected.get();
  if (!current) {
    towerButtonSelected.reset();
    return;
  }
  if (InputManager* input = InputManager::InstanceIfAny()) input->StopPlaceTower();
  if (MenuGenerator* gen = MenuGenerator::InstanceIfAny()) gen->DeselectGenerator(current);
  towerButtonSelected.reset();
}

// ------------------------------------------------------------ map

void SelectManager::SelectTower(const std::vector<engine::Collider2D*>& hits) {
  // Without a tower among the hits the present selection stays, whereas SelectCreep clears it in
  // any case.
  if (engine::GameObject* tower = FirstTagged(hits, "Tower")) SelectTower(tower);
}

void SelectManager::SelectTower(engine::GameObject* selected) {
  // Runs before the argument is examined, so null or an object without TowerData ends with nothing
  // selected.
  Deselect();
  TowerData* td = selected ? selected->GetComponent<TowerData>() : nullptr;
  if (!td) return;
  objectSelected = selected;
  MatchUiHooks& ui = MatchUi();
  auto* rt = selected->GetComponent<TowerRuntime>();
  if (rt) CallHook(ui.showRangeIndicator, td->GetCenterPos(), rt->GetFinalRange(), selected);
  selectedType = SelectType::Tower;
  CallHook(ui.showTowerInfo, td);
  const Vec2f size = td->size();
  // Anchors the buttons half the tower's width to the right and its full height above its
  // position: a size of 2 by 3 shifts them by (1, 3).
  CallHook(ui.showTowerSellUpgradeInMap, selected->transform().position() + engine::Vector3{size.x * 0.5f, size.y, 0}, td);
  CallHook(ui.fillUpgradeMark, td->currentLevelIndex());
}

void SelectManager::SelectCreep(const std::vector<engine::Collider2D*>& hits) {
  Deselect();
  engine::GameObject* go = FirstTagged(hits, "EnemyCreep", "AliedCreep");
  CreepData* creep = go ? go->GetComponent<CreepData>() : nullptr;
  if (!creep) return;
  objectSelected = go;
  creep->selected = true;
  MatchUiHooks& ui = MatchUi();
  // Only these two kinds show a range circle, and HasLevel guards the read of currentLevel. The
  // stored range is divided by 100, so 250 is passed on as 2.5.
  if ((creep->creepType == CreepType::AOE || creep->creepType == CreepType::Support) && creep->HasLevel())
    CallHook(ui.showRangeIndicator, go->transform().position(), static_cast<float>(creep->currentLevel().range) / 100.f, go);
  selectedType = SelectType::Creep;
  CallHook(ui.showCreepInfo, go);
}

void SelectManager::Deselect() {
  switch (selectedType) {
    case SelectType::Creep: DeselectCreep(); break;
    case SelectType::Tower: DeselectTower(); break;
    case SelectType::Nothing: break;
  }
}

void SelectManager::DeselectTower() {
  selectedType = SelectType::Nothing;
  objectSelected.reset();
  MatchUiHooks& ui = MatchUi();
  CallHook(ui.hideRangeIndicator);
  CallHook(ui.hideTowerInfo);
  CallHook(ui.hideTowerSellUpgradeInMap);
}

void SelectManager::DeselectCreep() {
  // Fetched before the reference is reset, because the creep's flag and kind are still needed
  // below.
  engine::GameObject* go = objectSelected.get();
  CreepData* creep = go ? go->GetComponent<CreepData>() : nullptr;
  if (creep) creep->selected = false;
  selectedType = SelectType::Nothing;
  CallHook(MatchUi().hideCreepInfo);
  if (creep && (creep->creepType == CreepType::AOE || creep->creepType == CreepType::Support))
    CallHook(MatchUi().hideRangeIndicator);
  objectSelected.reset();
}

engine::GameObject* SelectManager::SelectedTower() const {
  return selectedType == SelectType::Tower ? objectSelected.get() : nullptr;
}

}  // namespace td
