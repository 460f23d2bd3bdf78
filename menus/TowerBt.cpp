/*
 * Both presses go through RoomManager's list of chosen towers: a button marks itself only after
 * the list has taken its kind, and an empty slot does nothing.
 */
#include "menus/TowerBt.h"

#include "flow/RoomManager.h"
#include "menus/MenuManager.h"

namespace td {

bool TowerBt::OnClick() {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms || !rooms->AddTowerToList(tower)) {
    if (MenuManager* menu = MenuManager::Instance()) menu->PlayError();
    return false;
  }
  selected = true;
  return true;
}

void TowerSlot::OnClick() {
  if (!tower) return;
  if (RoomManager* rooms = RoomManager::Instance()) rooms->RemoveTowerFromList(tower);
}

}  // namespace td
