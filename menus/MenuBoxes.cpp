#include "menus/MenuBoxes.h"

#include "flow/RoomManager.h"
#include "engine/render/sprite.h"
#include "engine/scene.h"
#include "flow/FlowHooks.h"

namespace td {

void MenuBoxes::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void MenuBoxes::OnDestroy() { Release(this); }

void MenuBoxes::ClearSelectedTowers() {
  for (TowerBt* b : towerButtons)
    if (b) b->selected = false;
}

void MenuBoxes::ClearSlots() {
  for (TowerSlot* s : slots)
    if (s) s->ClearSlot();
}

void MenuBoxes::ClearSelectedTower(int32_t towerId) {
  for (TowerBt* b : towerButtons)
    if (b && b->tower && b->tower->prefabID == towerId) {
      b->selected = false;
      return;
    }
}

void MenuBoxes::RedrawSlots() {
  ClearSlots();
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  size_t i = 0;
  for (const auto& t : rooms->towers) {
    if (i >= slots.size()) break;
    if (slots[i]) slots[i]->SetTower(t);
    ++i;
  }
}

void MenuBoxes::updateMapInfo() {
  RoomManager* rooms = RoomManager::Instance();
  MapData* map = rooms ? rooms->GetMapData() : nullptr;
  if (stageImage && map) stageImage->sprite = map->mapIcon.empty() ? nullptr : engine::LoadSprite(map->mapIcon);
}

void MenuBoxes::DisableSkip() {
  if (skipBt) skipBt->SetActive(false);
}

void MenuBoxes::EnableSkip() {
  if (skipBt) skipBt->SetActive(true);
}

// The session managers' ways to the boxes.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  FlowHooks& f = Flow();
  f.boxesMapOnline = [] {
    if (MenuBoxes* boxes = MenuBoxes::Instance()) {
      boxes->updateMapInfo();
      boxes->timePreMatch = 30;
    }
  };
  f.boxesSkip = [](bool playerSkipped) {
    MenuBoxes* boxes = MenuBoxes::InstanceIfAny();
    if (!boxes) return;
    if (playerSkipped)
      boxes->DisableSkip();
    else
      boxes->EnableSkip();
  };
  f.boxesRedrawSlots = [] {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->RedrawSlots();
  };
  f.boxesTowerRemoved = [](int32_t prefabID) {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
      boxes->ClearSelectedTower(prefabID);
      boxes->RedrawSlots();
    }
  };
  f.boxesTowersCleared = [] {
    if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) {
      boxes->ClearSelectedTowers();
      boxes->ClearSlots();
    }
  };
  return true;
}();

}  // namespace td
