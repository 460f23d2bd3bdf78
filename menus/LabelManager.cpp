/*
 * Writes the menu's texts for the player's name, ratings, currencies, connection and matchmaking.
 * On enabling, Refresh puts in the stored values first and then lets the sign-in or connection
 * state replace the name where needed. Other parts reach the labels through the account's callback
 * and the FlowHooks entries filled at the end, which look up the current instance at each call.
 * Most of the labels belong to MenuBoxes, so a missing box or label is skipped.
 */
#include "menus/LabelManager.h"

#include <string>

#include "flow/AppManager.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "menus/MenuBoxes.h"
#include "online/SparkManager.h"
#include "flow/FlowHooks.h"

namespace td {

namespace {

// Gives an empty text while no language is loaded, so a label filled at that time goes blank until
// it is written again.
std::string Text(TextKey key) {
  ResourcesManager* res = ResourcesManager::Instance();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

void Set(engine::ui::Text* label, const std::string& s) {
  if (label) label->text = s;
}

kit::ClientKit* Kit() {
  SparkManager* spark = SparkManager::Instance();
  return spark ? spark->kit() : nullptr;
}

}  // namespace

void LabelManager::Awake() {
  // A second instance removes its whole game object, not just this component.
  if (!Claim(this)) engine::Destroy(gameObject());
}

void LabelManager::OnDestroy() { Release(this); }

void LabelManager::OnEnable() {
  // A duplicate that failed to claim the place must not take over the account callback.
  if (Instance() != this) return;
  if (SparkManager* spark = SparkManager::InstanceIfAny())
    spark->account.UpdateDisplayName = [] {
      // Looks the instance up when called instead of holding this, so a late call after the labels
      // are gone does nothing.
      if (LabelManager* labels = LabelManager::InstanceIfAny()) labels->UpdateDisplayName();
    };
  Refresh();
}

void LabelManager::Refresh() {
  // Must come first: the steps below may replace the name with a login or connection text, and
  // running this after them would put the stored name back.
  UpdateDisplayName();
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
    kit::ClientKit* k = Kit();
    if (k && k->available())
      PlayerLogin();
    else
      ConnectionLost();
  } else {
    NoInternetConnection();
    engine::LogInfo("Error. Check internet connection!");
  }
}

void LabelManager::PlayerLogin() {
  kit::ClientKit* k = Kit();
  if (!k || !k->available()) return;
  // A signed-in player sees the stored name; otherwise the login word goes to both the general
  // label and the player box.
  if (k->authenticated()) {
    UpdateDisplayName();
    return;
  }
  const std::string login = Text(TextKey::login);
  Set(displayNameGeneralLabel, login);
  if (MenuBoxes* boxes = MenuBoxes::Instance()) Set(boxes->playerDisplayName, login);
}

// Reads the values from the local preferences, not from the backend, so it also works without a
// connection.
void LabelManager::UpdateDisplayName() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  Set(displayNameGeneralLabel, prefs->DisplayName());
  if (MenuBoxes* boxes = MenuBoxes::Instance()) {
    Set(boxes->playerDisplayName, prefs->DisplayName());
    Set(boxes->rankMazeLabel, std::to_string(prefs->MMRCompetitiveMaze()));
    Set(boxes->rankPathLabel, std::to_string(prefs->MMRCompetitivePath()));
    Set(boxes->nutLabel, std::to_string(prefs->Nut()));
    Set(boxes->cookiesLabel, std::to_string(prefs->Cookies()));
  }
}

void LabelManager::ConnectionLost() { Set(displayNameGeneralLabel, Text(TextKey::trying_to_connect)); }

void LabelManager::NoInternetConnection() { Set(displayNameGeneralLabel, Text(TextKey::check_your_connection)); }

// Sets the matchmaking texts for the current game state. Cancel and try again match what
// MenuBoxes::WaitButton does in the same two states, so the two must change together. States not
// listed leave the labels as they are.
void LabelManager::SwitchStateWaitingRoom() {
  AppManager* app = AppManager::Instance();
  MenuBoxes* boxes = MenuBoxes::Instance();
  if (!app || !boxes) return;
  auto bots = [&](bool shown) {
    if (boxes->botBtParent) boxes->botBtParent->SetActive(shown);
    if (boxes->playWithBotsLabel) boxes->playWithBotsLabel->gameObject()->SetActive(shown);
  };
  switch (app->gameState()) {
    case GameState::FindingMatch:
      Set(boxes->waitingLabel, Text(TextKey::cancel));
      Set(boxes->statusLabel, Text(TextKey::searching));
      bots(true);
      break;
    case GameState::MatchNotFound:
      Set(boxes->waitingLabel, Text(TextKey::try_again));
      Set(boxes->statusLabel, Text(TextKey::match_not_found));
      bots(true);
      break;
    case GameState::MatchFound:
      Set(boxes->waitingLabel, Text(TextKey::loading) + "...");
      Set(boxes->statusLabel, Text(TextKey::match_found) + "!");
      bots(false);
      break;
    case GameState::MatchFoundWaitEnemy:
      Set(boxes->waitingLabel, Text(TextKey::waiting_enemy) + "...");
      Set(boxes->statusLabel, Text(TextKey::match_found) + "!");
      bots(false);
      break;
    // Here just the two names are filled in and the bot offer is hidden; the waiting and status
    // texts stay.
    case GameState::PreMatch: {
      RoomManager* rooms = RoomManager::Instance();
      PrefsManager* prefs = PrefsManager::Instance();
      if (rooms) Set(boxes->enemyDisplayName, rooms->enemyDisplayName);
      if (prefs) Set(boxes->playerDisplayName, prefs->DisplayName());
      bots(false);
      break;
    }
    default: break;
  }
}

// The session managers' ways to the labels.
[[maybe_unused]] const bool kFlowHooksFilled = [] {
  // Runs once while the constant is initialised, so the hooks need no set-up call.
  FlowHooks& f = Flow();
  f.labelsWaitingRoom = [] {
    if (LabelManager* labels = LabelManager::Instance()) labels->SwitchStateWaitingRoom();
  };
  f.labelsPlayerLogin = [] {
    if (LabelManager* labels = LabelManager::Instance()) labels->PlayerLogin();
  };
  f.labelsConnectionLost = [] {
    if (LabelManager* labels = LabelManager::Instance()) labels->ConnectionLost();
  };
  f.labelsNoInternet = [] {
    if (LabelManager* labels = LabelManager::Instance()) labels->NoInternetConnection();
  };
  return true;
}();

}  // namespace td
