// Messages the backend pushes at any time: version checks, friend requests
// and presence, friend-match invitations and their answers, the count of
// pending online matches; and the end of a session closed by the server.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "flow/AppManager.h"
#include "core/HookCalls.h"
#include "engine/log.h"
#include "engine/object.h"
#include "flow/FlowHooks.h"
#include "flow/RoomManager.h"
#include "online/SparkManager.h"
#include "kit/JsonRead.h"
#include "match_ui/Learn.h"

namespace td {

namespace {

// The key is a pointer to member applied with .*, so this fits lists that hold their elements by
// value, such as matchRequestList; lists of shared_ptr go through FindPlayer instead.
template <class List, class Key>
auto FindBy(List& list, Key key, const std::string& id) {
  return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.*key == id; });
}

// The first friend entry of a list with that player id.
auto FindPlayer(std::vector<std::shared_ptr<FriendPlayer>>& list, const std::string& id) {
  return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->playerID == id; });
}

// Makes a new object on each call. An entry added to onlineFriendList this way is separate from
// the same player's entry in friendList, so a change of presence has to be written to both lists.
std::shared_ptr<FriendPlayer> OnlineFriend(const std::string& displayName, const std::string& id) {
  return std::make_shared<FriendPlayer>(FriendPlayer::Friend(displayName, id, true, "false"));
}

}  // namespace

// Picks a branch by extCode; a code that matches none has no effect. Entries are matched by
// senderId, except that friendAcceptedMessage carries the new friend's id in playerId.
void SparkManager::onScriptMessage(const kit::ScriptMessage& message) {
  const std::string& code = message.extCode;
  const nlohmann::json& d = message.data;
  const std::string sender = kit::StringOf(d, "senderId");
  if (code == "versionCheck") {
    try {
      // at() throws when a field is missing and get() when it is not a number. Both values are
      // read before the hook is called, so a message with version but no lastversion never reaches
      // the menu.
      const float playVersion = d.at("version").get<float>();
      const float lastVersion = d.at("lastversion").get<float>();
      CallHook(Flow().menuCheckVersion, playVersion, lastVersion);
    } catch (...) {
    }
  } else if (code == "friendRequestMessage") {
    // A repeated request from the same sender is dropped before the notification, and the entry
    // already listed keeps its first requestId and message.
    if (FindPlayer(pendingFriendList, sender) != pendingFriendList.end()) return;
    PlayNotification();
    pendingFriendList.push_back(std::make_shared<FriendPlayer>(FriendPlayer::Pending(
        kit::StringOf(d, "displayName"), sender, kit::StringOf(d, "requestId"), kit::StringOf(d, "message"))));
  } else if (code == "friendAcceptedMessage") {
    const std::string id = kit::StringOf(d, "playerId");
    if (FindPlayer(friendList, id) != friendList.end()) return;
    PlayNotification();
    friendList.push_back(OnlineFriend(kit::StringOf(d, "displayName"), id));
  } else if (code == "friendOnlineMessage") {
    // The flag is set before the duplicate check on onlineFriendList, whose return would otherwise
    // skip it for a player already listed there.
    if (auto f = FindPlayer(friendList, sender); f != friendList.end()) {
      PlayNotification();
      (*f)->online = true;
    }
    if (FindPlayer(onlineFriendList, sender) != onlineFriendList.end()) return;
    PlayNotification();
    onlineFriendList.push_back(OnlineFriend(kit::StringOf(d, "displayName"), sender));
  } else if (code == "friendOfflineMessage") {
    PlayNotification();
    auto o = FindPlayer(onlineFriendList, sender);
    if (o == onlineFriendList.end()) return;
    PlayNotification();
    onlineFriendList.erase(o);
    // Erasing the online entry leaves friendList as it was, so the flag is cleared there
    // separately.
    if (auto f = FindPlayer(friendList, sender); f != friendList.end()) (*f)->online = false;
  } else if (code == "friendPlayingMessage") {
    auto o = FindPlayer(onlineFriendList, sender);
    if (o == onlineFriendList.end()) return;
    PlayNotification();
    const std::string playing = kit::StringOf(d, "playing");
    (*o)->playing = playing;
    if (auto f = FindPlayer(friendList, sender); f != friendList.end()) (*f)->playing = playing;
  } else if (code == "friendMatchRequest") {
    AppManager* app = AppManager::Instance();
    // An invitation is dropped without notice unless the player is in the menu or searching for a
    // match, and not playing.
    if (!app || app->playing ||
        (app->gameState() != GameState::Menu && app->gameState() != GameState::FindingMatch))
      return;
    PlayNotification();
    // One invitation is kept per friend: a second from the same sender plays the notification but
    // leaves the first entry and its short code in place.
    if (FindBy(matchRequestList, &MatchRequest::friendId, sender) != matchRequestList.end()) return;
    matchRequestList.push_back({sender, kit::StringOf(d, "displayName"), kit::StringOf(d, "short_code"), kit::StringOf(d, "group")});
    // A search already under way is cancelled under the short code of the current level; without a
    // room there is no code to cancel by.
    if (app->gameState() == GameState::FindingMatch)
      if (RoomManager* rooms = RoomManager::Instance(); rooms && rooms->room) CancelFindRoom(rooms->Level().matchShortCode);
    // The menu is switched to its GUI state before the pending matches are shown on it.
    CallHook(Flow().menuChangeState, MenuState::GUI);
    if (account.ShowPendingMatches) account.ShowPendingMatches();
  } else if (code == "friendMatchAccept") {
    PlayNotification();
    if (account.ShowAcceptMessage) account.ShowAcceptMessage();
  } else if (code == "friendMatchDecline") {
    PlayNotification();
    if (account.ShowDeclineMessage) account.ShowDeclineMessage();
  } else if (code == "friendMatchCancel") {
    PlayNotification();
    auto m = FindBy(matchRequestList, &MatchRequest::friendId, sender);
    if (m == matchRequestList.end()) return;
    PlayNotification();
    matchRequestList.erase(m);
  } else if (code == "Match_SendPendingMatches") {
    auto it = d.find("matches");
    // The count must be a JSON integer: 3 passes, while "3" and 3.0 are ignored along with a
    // message that has no matches field.
    if (it == d.end() || !it->is_number_integer()) return;
    if (AppManager* app = AppManager::Instance()) app->SetPendingMatches(it->get<int32_t>());
    PlayNotification();
  }
}

// Ends local online activity after the server has closed the session. SendDisconnect is called
// before DisconnectRealtime, and the search flag is cleared so that the app no longer counts as
// searching.
void SparkManager::onSessionTerminateMessage(const kit::SessionTerminatedMessage& message) {
  engine::LogInfo("Session terminated: " + message.reason);
  PlayNotification();
  SendDisconnect();
  AppManager* app = AppManager::Instance();
  if (app) app->searchingGame = false;
  if (kit_) kit_->DisconnectRealtime();
  // The persistent overlay of the help panel's object, over either scene.
  Learn* learn = Learn::InstanceIfAny();
  if (learn && learn->disconnectedCanvas) learn->disconnectedCanvas->SetActive(true);
}

}  // namespace td
