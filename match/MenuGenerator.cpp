/*
 * Runs the match panel that switches between a list of towers to build and a list of creeps to
 * send, and sells the barracks upgrades. InitGenerator fills both lists, pairing a pooled visual
 * slot with a logic object for each enabled definition. The logic objects are kept in two lists,
 * and the update methods simply pass their call on to every entry. Toggles and buttons feed shared
 * state, chiefly creepQuantity and showingTowers, and then refresh the slots or the view. Gold,
 * wave and creep level are read from MatchManager whenever they are needed, so no copy is kept
 * here.
 */
#include "match/MenuGenerator.h"

#include <algorithm>
#include <string>

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "match/CreepSlotManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/TowerBuildSlotManager.h"
#include "match/MatchUiHooks.h"
#include "match/PooledSlots.h"

namespace td {
namespace {

// The label shows the current language's text upper-cased.
void SetUpperText(engine::ui::Text* label, TextKey key) {
  // Without a loaded language the label becomes empty instead of keeping its old text.
  if (!label) return;
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  label->text = res && res->currentLang ? res->currentLang->Get(key) : std::string();
  label->upperCase = true;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

engine::ui::RectTransform* RectOf(engine::GameObject* go) {
  return go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
}

void PlayClick() {
  CallHook(MatchUi().playClick);
}

// The slot logic object: a fresh object under `parent` carrying T.
template <class T>
T* NextManager(std::vector<T*>& list, engine::GameObject* parent, int index, const std::string& name) {
  // Grows the list until index exists. Callers clear the list first and count up from 0, so each
  // call adds one object.
  while (static_cast<int>(list.size()) <= index) {
    engine::GameObject* go = engine::CreateObject(name, parent ? &parent->transform() : nullptr);
    list.push_back(go->AddComponent<T>());
  }
  T* m = list[static_cast<size_t>(index)];
  m->gameObject()->name = name;
  return m;
}

}  // namespace

void MenuGenerator::Awake() {
  // Only one instance may hold the singleton; one whose claim is refused removes itself.
  if (!Claim(this)) engine::Destroy(this);
}

void MenuGenerator::Start() {
  // The listeners must be wired before the Invoke below, or OnToggleCreep5 would not run and
  // creepQuantity would not become 5.
  WireToggles();
  if (toggleCreep5) {
    toggleCreep5->onValueChanged.Invoke(true);
    toggleCreep5->SetIsOn(true, false);
  } else {
    OnToggleCreep5(true);
  }
  showingTowers = true;
  ShowBuildTower();
}

void MenuGenerator::WireToggles() {
  // A second call would add every listener again and run each handler twice. The flag is set even
  // if a toggle is null, so the toggles must be assigned before the first call.
  if (togglesWired_) return;
  togglesWired_ = true;
  if (toggleCreep5) toggleCreep5->onValueChanged.AddListener([this](bool on) { OnToggleCreep5(on); });
  if (toggleCreepAll) toggleCreepAll->onValueChanged.AddListener([this](bool on) { OnToggleCreepAll(on); });
  if (snapGrid) snapGrid->onValueChanged.AddListener([this](bool on) { OnSnapGrid(on); });
  if (showList) showList->onValueChanged.AddListener([this](bool on) { OnShowList(on); });
}

// Switching off falls back to 1 only if the other toggle is off too. When the player moves from 5
// to all and the "all" event comes first, creepQuantity is already -1, and the late "off" of this
// toggle must not overwrite it.
void MenuGenerator::OnToggleCreep5(bool on) {
  if (on) {
    creepQuantity = 5;
  } else if (!toggleCreepAll || !toggleCreepAll->isOn()) {
    creepQuantity = 1;
  } else {
    return;
  }
  UpdateCreepButtons();
}

// Mirror of OnToggleCreep5: -1 is stored as the mark for "all", and switching off leaves the 5
// alone while the other toggle is on.
void MenuGenerator::OnToggleCreepAll(bool on) {
  if (on) {
    creepQuantity = -1;
  } else if (!toggleCreep5 || !toggleCreep5->isOn()) {
    creepQuantity = 1;
  } else {
    return;
  }
  UpdateCreepButtons();
}

void MenuGenerator::OnSnapGrid(bool on) {
  // Switching it off keeps snapping: placement has no free mode in play.
  MatchManager* mm = MatchManager::InstanceIfAny();
  const bool pathMap = mm && mm->room && mm->room->tdType == TDType::Path;
  if (on || pathMap)
    if (DragPlaceTower* drag = DragPlaceTower::InstanceIfAny()) drag->grid = true;
}

void MenuGenerator::OnShowList(bool on) {
  CallHook(MatchUi().showCreepList, on);
}

// ------------------------------------------------------------ set-up

void MenuGenerator::InitGenerator() {
  showingTowers = true;
  ShowBuildTower();
  InitTowerSlot();
  InitMonsterSlot();
  SetButtons();
}

// Sizes the scroll content to its rows, counting one spacing per row, the last included. With
// padding 10 and 10, cells 100 high, spacing 5 and 3 rows, the height is 10 + 105 * 3 + 10 = 335.
// Zero rows leave just the padding.
void MenuGenerator::SetContentHeight(engine::GameObject* content, int rows) {
  engine::ui::RectTransform* rt = RectOf(content);
  if (!rt) return;
  auto* grid = content->GetComponent<engine::ui::GridLayoutGroup>();
  if (!grid) return;
  rt->sizeDelta.y = grid->padding.top + (grid->cellSize.y + grid->spacing.y) * static_cast<float>(rows) +
                    grid->padding.bottom;
}

void MenuGenerator::InitTowerSlot() {
  towerSlotManagerPooler.clear();
  RoomManager* rm = RoomManager::InstanceIfAny();
  int k = 0;
  if (rm) {
    for (const auto& def : rm->towers) {
      // Skipped definitions do not advance k, so slot indexes and names stay without gaps.
      if (!def || def->disabled) continue;
      engine::Transform* content = towerContent ? &towerContent->transform() : nullptr;
      TowerBuildSlot* slot = NextPooledSlot(towerSlotPooler, towerSlotPrefab, content, k);
      if (slot) {
        slot->gameObject()->name = "Tower" + std::to_string(k);
        slot->gameObject()->SetActive(true);
        // Each slot moves to the front, so the list shows the towers in reverse order of the
        // definitions.
        slot->transform().SetSiblingIndex(0);
      }
      TowerBuildSlotManager* logic = NextManager(towerSlotManagerPooler, managersParent, k, "Tower" + std::to_string(k));
      // The logic object is set up even when no visual slot was available, so slot may be null
      // here.
      logic->SetTower(*def, slot);
      ++k;
    }
  }
  SetContentHeight(towerContent, k);
}

void MenuGenerator::InitMonsterSlot() {
  creepSlotManagerPooler.clear();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  int k = 0;
  if (res) {
    for (const auto& def : res->creepList) {
      if (!def || def->disabled) continue;
      engine::Transform* content = creepContent ? &creepContent->transform() : nullptr;
      CreepSlot* slot = NextPooledSlot(creepSlotPooler, creepSlotPrefab, content, k);
      if (slot) {
        slot->gameObject()->name = "Creep" + std::to_string(k);
        slot->gameObject()->SetActive(true);
      }
      CreepSlotManager* logic = NextManager(creepSlotManagerPooler, managersParent, k, "Creep" + std::to_string(k));
      logic->SetCreepSlot(*def, slot);
      ++k;
    }
  }
  // Creeps stand two to a row, rounded up: 5 creeps need (5 + 1) / 2 = 3 rows.
  SetContentHeight(creepContent, (k + 1) / 2);
}

void MenuGenerator::SetButtons() {
  if (generatorBt) {
    // Clearing first lets set-up run again. With two listeners one click would switch the view
    // twice and end where it began.
    generatorBt->onClick.RemoveAllListeners();
    generatorBt->onClick.AddListener([this] {
      ChangeGenerator();
      PlayClick();
    });
  }
  if (upgradeBt) {
    upgradeBt->onClick.RemoveAllListeners();
    upgradeBt->onClick.AddListener([this] { UpgradeBarracksClick(); });
  }
}

// ------------------------------------------------------------ views

void MenuGenerator::ShowBuildTower() {
  // The label names the view the button leads to, not the one on show.
  SetUpperText(generatorLabel, TextKey::monsters);
  SetActive(generatorCanvas, true);
  SetActive(creepContent, false);
  SetActive(towerContent, true);
  // The scroll area must follow the visible list, or dragging would move the hidden one.
  if (scrollArea) scrollArea->content = RectOf(towerContent);
  SetActive(creepSettings, false);
  SetActive(towerSettings, true);
}

void MenuGenerator::ShowSendCreep() {
  SetUpperText(generatorLabel, TextKey::towers);
  SetActive(creepContent, true);
  SetActive(towerContent, false);
  if (scrollArea) scrollArea->content = RectOf(creepContent);
  SetActive(creepSettings, true);
  SetActive(towerSettings, false);
  // The tower list is now hidden, so a placement still in progress is called off.
  if (cancelPlaceTower) cancelPlaceTower();
}

void MenuGenerator::ChangeGenerator() {
  if (showingTowers) {
    showingTowers = false;
    ShowSendCreep();
  } else {
    showingTowers = true;
    ShowBuildTower();
  }
}

void MenuGenerator::SetSendCreepOff() {
  if (generatorBt) generatorBt->interactable = false;
  ShowBuildTower();
  CallHook(MatchUi().setGeneratorText, "Towers");
}

void MenuGenerator::SetSendCreepOn() {
  if (generatorBt) generatorBt->interactable = true;
}

void MenuGenerator::SetCreepQuantity(int32_t v) {
  creepQuantity = v;
  UpdateCreepButtons();
}

void MenuGenerator::SetShowingTowers(bool v) {
  showingTowers = v;
  if (v)
    ShowBuildTower();
  else
    ShowSendCreep();
}

// ------------------------------------------------------------ fan-outs

void MenuGenerator::UpdateCreepButtons() {
  // Does nothing until InitMonsterSlot has filled the list; creepQuantity is stored by then all
  // the same.
  for (CreepSlotManager* s : creepSlotManagerPooler) s->UpdateCreepSlot();
}

void MenuGenerator::UpdateTowerButtons() {
  for (TowerBuildSlotManager* s : towerSlotManagerPooler) s->UpdateThisButton();
}

void MenuGenerator::CheckStockUnlock() {
  for (CreepSlotManager* s : creepSlotManagerPooler) s->CheckStockUnlock();
}

void MenuGenerator::UpgradeBarracks() {
  for (CreepSlotManager* s : creepSlotManagerPooler) s->UpgradeLevel();
}

// ------------------------------------------------------------ barracks

void MenuGenerator::UpdateBarrackButtons() {
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!upgradeBt || !mm) return;
  // Starts from off, so a level, wave or gold amount that meets neither rule below leaves the
  // button disabled.
  upgradeBt->interactable = false;
  const int32_t level = mm->creepLevel();
  const int32_t w = mm->WaveNumber();
  // The same limit as the click's w >= 10. With the default price of 1500, wave 10 and 1500 gold
  // enable the button, while wave 9 does not, whatever the gold.
  if (level == 1 && w > 9) upgradeBt->interactable = mm->Gold() >= mm->goldBarrack2;
  if (level == 2 && w >= 20) upgradeBt->interactable = mm->Gold() >= mm->goldBarrack3;
  if (level == 1) {
    if (generatorGoldLabel) generatorGoldLabel->text = std::to_string(mm->goldBarrack2);
  } else if (level == 2) {
    if (generatorGoldLabel) generatorGoldLabel->text = std::to_string(mm->goldBarrack3);
  } else if (level == 3) {
    // Level 3 is the last one, so price and button disappear; nothing here shows them again.
    SetActive(generatorGold, false);
    upgradeBt->gameObject()->SetActive(false);
  }
}

void MenuGenerator::UpgradeBarracksClick() {
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!mm) return;
  const int32_t level = mm->creepLevel();
  const int32_t w = mm->WaveNumber();
  // Level, wave and gold are checked again at the click, since the button's state dates from the
  // last refresh. At level 1, wave 10 and 1600 gold, the default price leaves 100 gold and level
  // 2. A refused click returns without sound or refresh.
  if (level == 1 && mm->Gold() >= mm->goldBarrack2 && w >= 10) {
    mm->SetGold(mm->Gold() - mm->goldBarrack2);
    mm->SetCreepLevel(2);
  } else if (level == 2 && mm->Gold() >= mm->goldBarrack3 && w >= 20) {
    mm->SetGold(mm->Gold() - mm->goldBarrack3);
    mm->SetCreepLevel(3);
  } else {
    return;
  }
  if (upgradeBt) upgradeBt->interactable = false;
  UpdateBarrackButtons();
  PlayClick();
}

// ------------------------------------------------------------ lookups

TowerBuildSlotManager* MenuGenerator::GetTowerBuildSlot(int32_t towerId) const {
  for (TowerBuildSlotManager* s : towerSlotManagerPooler)
    if (s->towerId == towerId) return s;
  // An unknown id yields the first slot, and null comes back only when the list is empty. Callers
  // that need an exact match must compare towerId themselves.
  return towerSlotManagerPooler.empty() ? nullptr : towerSlotManagerPooler.front();
}

void MenuGenerator::SelectGenerator(engine::GameObject* gen) {
  // Expects the object that carries the slot logic, not the visual slot; anything else is ignored.
  auto* m = gen ? gen->GetComponent<TowerBuildSlotManager>() : nullptr;
  if (m && m->slot && m->slot->towerImage) m->slot->towerImage->color = ConstantsTD::GreenColor;
}

void MenuGenerator::DeselectGenerator(engine::GameObject* gen) {
  auto* m = gen ? gen->GetComponent<TowerBuildSlotManager>() : nullptr;
  if (m && m->slot && m->slot->towerImage) m->slot->towerImage->color = ConstantsTD::WhiteColor;
}

}  // namespace td
