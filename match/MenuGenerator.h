#pragma once
// The in-match build/send panel: two views in one scroll area (the build
// view, one build slot per tower kind of the deck; the send view, one send
// slot per creep kind), the button that switches them, the barracks upgrade
// button with its price, and the panel settings (hold-tower, snap-to-grid,
// the send quantity toggles 5 and all, the outgoing-queue list toggle).
// It also fans out the match's refresh calls to all slots and finds the
// build slot of a tower kind.
//
// The match's setters call the fan-outs: gold -> UpdateCreepButtons,
// UpdateTowerButtons, UpdateBarrackButtons; wood -> UpdateCreepButtons;
// wave -> CheckStockUnlock; barracks level -> UpgradeBarracks.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/scene.h"
#include "engine/singleton.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

class TowerBuildSlotManager;
class TowerBuildSlot;
class CreepSlotManager;
class CreepSlot;
class CreepListSend;

class MenuGenerator : public engine::Behaviour, public engine::Singleton<MenuGenerator> {
 public:
  // --- fields, in declaration order ("editor": set by the scene layout) ---
  engine::ui::Button* upgradeBt = nullptr;       // editor: barracks upgrade
  engine::ui::Button* generatorBt = nullptr;     // editor: view switch
  engine::GameObject* generatorCanvas = nullptr; // editor: the panel
  engine::ui::Text* generatorLabel = nullptr;    // editor: switch label
  engine::GameObject* managersParent = nullptr;  // editor: parent of slot logic
  engine::ui::Toggle* holdTower = nullptr;
  engine::ui::Toggle* snapGrid = nullptr;
  engine::ui::Toggle* toggleCreepAll = nullptr;
  engine::ui::Toggle* toggleCreep5 = nullptr;
  engine::ui::Toggle* fastCreep = nullptr;
  engine::ui::Toggle* slowCreep = nullptr;
  engine::ui::Toggle* showList = nullptr;
  engine::GameObject* towerContent = nullptr;   // editor: build slots (grid layout)
  engine::GameObject* towerSettings = nullptr;  // editor: build settings row
  engine::Prefab towerSlotPrefab;               // editor: carries a TowerBuildSlot
  std::vector<TowerBuildSlotManager*> towerSlotManagerPooler;
  std::vector<TowerBuildSlot*> towerSlotPooler;
  float timeSpawCreep = 0.2f;
  engine::GameObject* creepContent = nullptr;
  engine::GameObject* creepSettings = nullptr;
  engine::Prefab creepSlotPrefab;  // editor: carries a CreepSlot
  std::vector<CreepSlotManager*> creepSlotManagerPooler;
  std::vector<CreepSlot*> creepSlotPooler;
  engine::ui::Text* generatorGoldLabel = nullptr;  // editor: barracks price
  engine::GameObject* generatorGold = nullptr;     // editor: its display
  engine::GameObject* creepListView = nullptr;
  std::vector<CreepListSend*> creepList;
  int32_t creepQuantity = 1;
  bool showingTowers = true;
  // editor: the scroll area shared by the two views.
  engine::ui::ScrollRect* scrollArea = nullptr;

  // InputManager.CancelPlaceTower (the match scene sets it).
  std::function<void()> cancelPlaceTower;

  void Awake() override;
  void Start() override;
  void OnDestroy() override { Release(this); }

  // Match set-up: build view, both slot lists, the buttons.
  void InitGenerator();
  void InitTowerSlot();
  void InitMonsterSlot();
  void SetButtons();

  // --- views ---
  void ChangeGenerator();
  void ShowBuildTower();
  void ShowSendCreep();
  void SetSendCreepOff();
  void SetSendCreepOn();

  // --- fan-outs, in list order ---
  void UpdateCreepButtons();
  void UpdateTowerButtons();
  void CheckStockUnlock();
  void UpgradeBarracks();

  // --- barracks ---
  void UpdateBarrackButtons();
  // The barracks button's click.
  void UpgradeBarracksClick();

  // The first build slot of the kind; the first slot when none has it.
  TowerBuildSlotManager* GetTowerBuildSlot(int32_t towerId) const;
  void SelectGenerator(engine::GameObject* gen);
  void DeselectGenerator(engine::GameObject* gen);

  int32_t CreepQuantity() const { return creepQuantity; }
  void SetCreepQuantity(int32_t v);
  bool ShowingTowers() const { return showingTowers; }
  void SetShowingTowers(bool v);

 private:
  void WireToggles();
  void OnToggleCreep5(bool on);
  void OnToggleCreepAll(bool on);
  void OnSnapGrid(bool on);
  void OnShowList(bool on);
  void SetContentHeight(engine::GameObject* content, int rows);
  bool togglesWired_ = false;
};

// Builds the panel's objects (views, slots' templates, settings, buttons)
// under a canvas transform, wires them into a new MenuGenerator and returns
// it. Pictures come from assets/Sprites (UI, Towers, Creeps).
MenuGenerator* BuildMenuGenerator(engine::Transform* canvas);

}  // namespace td
