#include "menus/ButtonsMenu.h"

#include "core/Loading.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/scene.h"

namespace td {

void ButtonsMenu::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ButtonsMenu::OnDestroy() { Release(this); }

void ButtonsMenu::TutorialBt() {
  RoomManager* rooms = RoomManager::Instance();
  if (!rooms) return;
  rooms->AddTutorialTowers();
  if (!rooms->StartTutorial(true)) return;
  if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
}

void ButtonsMenu::CompetitiveRoomBt() {
  RoomManager* rooms = RoomManager::Instance();
  ResourcesManager* res = ResourcesManager::Instance();
  const ScriptableRoom* def = res ? res->GetRoom(RoomManager::kCompetitiveRoom) : nullptr;
  if (rooms && def) rooms->SetRoom(*def, 0);
}

}  // namespace td
