/*
 * Sends the menus' sign-in and match search requests through the online kit and keeps the app
 * state, menu state and search buttons in step with them. A search first prepares the room and the
 * searching box, then sends its event; the reply marks the app as searching and unlocks the
 * buttons. Managers are looked up at each use, also inside the replies, because they may be
 * missing by then.
 */
#include "menus/OnlineCalls.h"

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "core/ConstantsTD.h"
#include "core/PrefsManager.h"
#include "core/RoomManager.h"
#include "engine/log.h"
#include "menus/AnalyticsManager.h"
#include "menus/ButtonsMenu.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"

namespace td::OnlineCalls {

namespace {

// Null when there is no SparkManager or it holds no kit, so callers must test the result.
kit::ClientKit* Kit() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  return spark ? spark->kit() : nullptr;
}

// The back button and the searching box's button, locked while a search
// request is on its way.
void LockSearchButtons(bool locked) {
  if (ButtonsMenu* bm = ButtonsMenu::InstanceIfAny(); bm && bm->previusMenuBt) bm->previusMenuBt->interactable = !locked;
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny(); boxes && boxes->waitingBt) boxes->waitingBt->interactable = !locked;
}

}  // namespace

bool Available() {
  kit::ClientKit* k = Kit();
  return k && k->available();
}

bool Authenticated() {
  kit::ClientKit* k = Kit();
  return k && k->authenticated();
}

// Does nothing unless the kit is available and the preferences, which supply the user id, exist.
// The signed-in flag is set only by a reply without errors; a failed sign-in is logged and leaves
// the flag alone.
void ForceLogin() {
  kit::ClientKit* k = Kit();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!k || !k->available() || !prefs) return;
  k->DeviceAuthentication(prefs->UserId(), [](const kit::EventReply& reply) {
    if (reply.hasErrors) {
      engine::LogWarning("Device sign-in failed: " + reply.errors.dump());
      return;
    }
    if (AppManager* app = AppManager::InstanceIfAny()) app->SetGSAuth(true);
  });
}

void FindRoomGeneral(const std::string& matchShortCode, int roomId) {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  // The room has to be accepted before Level() is written below. A refused room ends the call with
  // menu and buttons untouched.
  if (!rooms || !rooms->SetRoom(roomId, 0)) return;
  rooms->Level().matchShortCode = matchShortCode;
  if (MenuManager* menu = MenuManager::InstanceIfAny()) menu->ChangeMenuState(MenuState::Online_SearchingBox);
  // Each way out from here has to unlock again: at once when there is no kit, otherwise in the
  // reply.
  LockSearchButtons(true);
  AnalyticsManager::LogEventName("SearchGeneralMatch");
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny(); boxes && boxes->estimatedTimeLabel)
    boxes->estimatedTimeLabel->text.clear();
  kit::ClientKit* k = Kit();
  if (!k) {
    LockSearchButtons(false);
    return;
  }
  // The match group travels as text, the room id as a number.
  k->SendEvent("Match_FindRoomGeneral",
               {{"short_code", matchShortCode},
                {"match_group", std::to_string(ConstantsTD::match_group)},
                {"room_id", roomId}},
               [](const kit::EventReply&) {
                 // The app counts as searching from the reply on, not from the moment of sending.
                 if (AppManager* app = AppManager::InstanceIfAny()) {
                   app->SetGameState(GameState::FindingMatch);
                   app->searchingGame = true;
                 }
                 LockSearchButtons(false);
                 // Requested a second time, so the searching box is the menu state even if the
                 // menu moved while the request was under way.
                 if (MenuManager* menu = MenuManager::InstanceIfAny())
                   menu->ChangeMenuState(MenuState::Online_SearchingBox);
               });
}

void CancelFindRoom(const std::string& matchShortCode) {
  // The game state returns to Menu before the menu itself changes, and searchingGame is cleared
  // last, so code run by the menu change still finds it set.
  if (AppManager* app = AppManager::InstanceIfAny()) app->SetGameState(GameState::Menu);
  if (MenuManager* menu = MenuManager::InstanceIfAny()) menu->ChangeMenuState(MenuState::MainMenu);
  AnalyticsManager::LogEventName("CancelSearch");
  // The kit has no matchmaking cancel request yet: the search is left on
  // this side only.
  (void)matchShortCode;
  if (AppManager* app = AppManager::InstanceIfAny()) app->searchingGame = false;
}

void GetRoomPlayers() {
  // The per-room counts are shown by no screen of the menus yet.
}

}  // namespace td::OnlineCalls
