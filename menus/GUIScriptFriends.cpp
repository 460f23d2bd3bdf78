// The overlay's friends page: received friend requests, the friend list with
// each friend's online state, and the friend-match dialogs (a new match on a
// Path or a Maze map, waiting for the friend, a received invitation).
#include "core/ConstantsTD.h"
#include "flow/AppManager.h"
#include "flow/RoomManager.h"
#include "menus/GUIScript.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"

namespace td {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAnchor;

// Declines each waiting invitation with the backend, then empties the list. An invitation being
// accepted must be erased before this runs, or it would be declined as well.
void GUIScript::DeclineAnotherMatchRequest() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  if (!spark) return;
  for (const MatchRequest& r : spark->matchRequestList) spark->DeclineFriendRoom(r.friendId);
  spark->matchRequestList.clear();
}

// friendIdMatch must already name the friend, as the list's match button sets it. The level's
// short code and the friend are stored in the RoomManager before the request is sent, then the
// flags swap the map choice for the waiting dialog.
void GUIScript::StartFriendRoom(const char* shortCode, int roomId) {
  Click();
  if (RoomManager* rooms = RoomManager::InstanceIfAny()) {
    rooms->Level().matchShortCode = shortCode;
    rooms->friendId = friendIdMatch;
  }
  if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->CreateFriendRoom(shortCode, friendIdMatch, roomId);
  showFriendMatchRequest = false;
  showWaitingFriendMatch = true;
  messageStatus = T(TextKey::waiting_for_your_friend);
}

// Draws the page in a fixed order, with each dialog ruled by its own flag. A press acts at once,
// so a flag it changes already counts for the steps below it in the same call, while the steps
// above follow on the next. Without the backend client nothing is drawn.
void GUIScript::DrawFriend() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  if (!spark) return;
  const float L = startX2, W = static_cast<float>(width), H = static_cast<float>(height);
  // The width right of the requests' column, less the side band on both sides: at 960 wide with
  // startX2 0 it is 610.
  const float R = W - S(350) - 2 * L;

  // 1-2. Styles and the requests' box.
  label_.fontSize = Font(2, 5);
  label_.alignment = TextAnchor::UpperLeft;
  label_.textColor = engine::Color::Black();
  field_.fontSize = button_.fontSize = box_.fontSize = Font(3, 5);
  button_.alignment = TextAnchor::MiddleCenter;
  gui::Box({L, 0, S(350), H}, T(TextKey::pending_requests), box_);

  // 3. Received requests.
  if (!spark->pendingFriendList.empty() && showRequestList) {
    const auto requests = spark->pendingFriendList;  // a press may change the list under the loop
    // Rows are 35 high at a pitch of 40, so three requests need 3 * 40 + 5 = 125. Row positions
    // are relative to the scrolled content and so leave out L.
    BeginList({L, S(50), S(350), S(320)}, scrollPos3, S(330), S(40.f * static_cast<float>(requests.size()) + 5));
    gui::GUIStyle name = label_;
    name.alignment = TextAnchor::MiddleCenter;
    name.wordWrap = false;
    gui::GUIStyle small = button_;
    small.fontSize = Font(3, 10);
    small.wordWrap = false;
    for (size_t i = 0; i < requests.size(); ++i) {
      const FriendPlayer& p = *requests[i];
      const float y = S(40.f * static_cast<float>(i));
      gui::Label({S(7), y, S(150), S(35)}, p.displayName, name);
      if (gui::Button({S(162), y, S(85), S(35)}, T(TextKey::view), small)) {
        Click();
        // The request is copied into the instance's fields, so the view below keeps its text and
        // ids even if the list changes before an answer.
        requestID = p.requestID;
        messageRequest = p.message;
        displayNameRequest = p.displayName;
        playerIDRequest = p.playerID;
        showMessageRequest = true;
        showRequestList = false;
      }
      if (gui::Button({S(254), y, S(85), S(35)}, T(TextKey::reject), small)) {
        BackSound();
        spark->DeclineFriendRequest(p.requestID);
      }
    }
    EndList();
  }

  // 4. The request being viewed.
  if (showMessageRequest) {
    button_.fontSize = label_.fontSize = Font(2, 5);
    label_.alignment = TextAnchor::UpperCenter;
    label_.wordWrap = true;
    gui::Box({L, S(80), S(350), S(270)}, displayNameRequest, box_);
    gui::Label({L + S(10), S(120), S(330), S(180)}, messageRequest, label_);
    if (gui::Button({L + S(20), S(300), S(100), S(40)}, T(TextKey::accept), button_)) {
      SuccessSound();
      spark->AcceptFriendRequest(requestID, displayNameRequest, playerIDRequest);
      showRequestList = true;
      showMessageRequest = false;
    }
    if (gui::Button({L + S(130), S(300), S(100), S(40)}, T(TextKey::reject), button_)) {
      BackSound();
      spark->DeclineFriendRequest(requestID);
      showRequestList = true;
      showMessageRequest = false;
    }
    // Later sends no answer to the backend; it just closes the view and brings the list back.
    if (gui::Button({L + S(240), S(300), S(100), S(40)}, T(TextKey::later), button_)) {
      Click();
      showRequestList = true;
      showMessageRequest = false;
    }
  }

  // 5. Return and add-friend; both refused while an invitation waits.
  button_.fontSize = Font(2, 5);
  button_.wordWrap = true;
  if (gui::Button({L + S(10), H - S(80), S(130), S(70)}, T(TextKey::return_), button_)) {
    if (!spark->matchRequestList.empty()) {
      ErrorSound();
    } else {
      Click();
      if (MenuManager* m = MenuManager::InstanceIfAny()) m->PreviusState();
      // The menu is leaving this page, so the remaining steps are neither drawn nor able to take a
      // press.
      return;
    }
  }
  if (gui::Button({L + S(150), H - S(80), S(190), S(70)}, T(TextKey::add_friend), button_)) {
    if (!spark->matchRequestList.empty()) {
      ErrorSound();
    } else {
      currentUi = GUIState::SearchFriend;
      Click();
    }
  }

  // 6. No friends yet.
  if (spark->friendList.empty()) {
    label_.fontSize = Font(2, 5);
    label_.alignment = TextAnchor::UpperCenter;
    gui::Label({L + S(350), S(10), R, S(40)}, T(TextKey::you_dont_have_friends_yet), label_);
  }

  // 7. The friend list.
  if (!spark->friendList.empty() && showFriendList) {
    const auto friends = spark->friendList;
    box_.fontSize = Font(2, 5);
    label_.fontSize = Font(3, 10);
    // The two boxes are the backdrop of the first two columns: content x 0 falls on 360 and x 230
    // on 590, matching the name and online labels in the rows.
    gui::Box({L + S(360), S(10), S(230), H - S(20)}, T(TextKey::display_name), box_);
    gui::Box({L + S(590), S(10), S(80), H - S(20)}, "Online", box_);
    button_.fontSize = Font(3, 10);
    // The view starts below the column titles. Ten friends at a pitch of 35 need 10 * 35 + 10 =
    // 360 of content height.
    BeginList({L + S(360), S(45), R - S(20), H - S(65)}, scrollPos2, R - S(40),
              S(35.f * static_cast<float>(friends.size()) + 10));
    gui::GUIStyle row = label_;
    row.alignment = TextAnchor::MiddleCenter;
    for (size_t i = 0; i < friends.size(); ++i) {
      const FriendPlayer& f = *friends[i];
      const float y = S(35.f * static_cast<float>(i));
      row.textColor = ConstantsTD::SemiBlackColor;
      gui::Label({0, y, S(230), S(30)}, f.displayName, row);
      row.textColor = f.online ? ConstantsTD::GreenColor : ConstantsTD::RedColor;
      gui::Label({S(230), y, S(80), S(30)}, f.online ? T(TextKey::yes) : T(TextKey::no), row);
      row.textColor = engine::Color::Black();
      // The order of the tests matters: an offline friend gets no button, while for an online one
      // the button is drawn before the invitation test, so it stays visible but its press is
      // ignored while an invitation waits.
      if (f.online && gui::Button({S(320), y, S(90), S(30)}, T(TextKey::match), button_) &&
          spark->matchRequestList.empty()) {
        Click();
        friendDisplayNameMatch = f.displayName;
        friendIdMatch = f.playerID;
        showFriendMatchRequest = true;
        showFriendList = false;
      }
      // No operation removes a friend: the button only answers the press.
      if (gui::Button({S(420), y, S(90), S(30)}, T(TextKey::remove), button_)) Click();
    }
    EndList();
  }

  // 8. A new match with the chosen friend.
  if (showFriendMatchRequest) {
    gui::Box({S(400), S(100), S(500), S(200)}, T(TextKey::play_with) + " " + friendDisplayNameMatch, box_);
    button_.fontSize = Font(2, 5);
    // The short code and the room id go together as a pair for each map. In the else-if chain a
    // pressed button keeps the later ones from being handled in the same call.
    if (gui::Button({S(460), S(150), S(150), S(70)}, "Path", button_)) StartFriendRoom("path_friend", 1);
    else if (gui::Button({S(690), S(150), S(150), S(70)}, "Maze", button_)) StartFriendRoom("maze_friend", 2);
    else if (gui::Button({S(570), S(240), S(160), S(50)}, T(TextKey::cancel), button_)) {
      BackSound();
      showFriendMatchRequest = false;
      showFriendList = true;
    }
  }

  // 9. Waiting for the friend (or for the session after an answer).
  label_.alignment = TextAnchor::MiddleCenter;
  label_.fontSize = Font(3, 5);
  // StartFriendRoom may have set this flag just above, in which case the dialog appears in the
  // same call.
  if (showWaitingFriendMatch) {
    gui::Box({S(400), S(100), S(500), S(200)}, T(TextKey::play_with) + " " + friendDisplayNameMatch, box_);
    gui::GUIStyle status = label_;
    status.fontSize = Font(2, 5);
    status.wordWrap = true;
    gui::Label({S(460), S(150), S(380), S(80)}, messageStatus, status);
    if (gui::Button({S(570), S(240), S(160), S(50)}, T(TextKey::cancel), button_)) {
      BackSound();
      if (AppManager* app = AppManager::InstanceIfAny()) app->SetGameState(GameState::Menu);
      // friendIdMatch names the friend invited or, after an accepted invitation, the inviter, so
      // one cancel serves both cases.
      spark->CancelFriendRoom(friendIdMatch);
      showWaitingFriendMatch = false;
      showFriendList = true;
    }
  }

  // 10. The oldest received invitation. The friend list is hidden while its
  // elements are laid out and shown again after them, so from the next
  // frame on the list stands beneath the dialog.
  box_.fontSize = Font(3, 5);
  button_.fontSize = Font(2, 5);
  if (showPendingMatches && !spark->matchRequestList.empty()) {
    showFriendList = false;
    // Copied, because the list may change during the calls below and the entry itself is erased,
    // which would leave a reference dangling.
    const MatchRequest invite = spark->matchRequestList.front();
    gui::Box({S(400), S(100), S(500), S(200)}, T(TextKey::play_with) + " " + invite.displayName, box_);
    if (gui::Button({S(460), S(190), S(150), S(70)}, T(TextKey::accept), button_)) {
      SuccessSound();
      if (RoomManager* rooms = RoomManager::InstanceIfAny()) {
        rooms->Level().matchShortCode = invite.short_code;
        rooms->friendId = invite.friendId;
        rooms->groupId = invite.group;
      }
      spark->JoinFriendRoom(invite.short_code, invite.group, invite.friendId);
      // The waiting dialog names the inviter, and its cancel leaves their room.
      friendIdMatch = invite.friendId;
      friendDisplayNameMatch = invite.displayName;
      showPendingMatches = false;
      showFriendMatchRequest = false;
      showWaitingFriendMatch = true;
      messageStatus = T(TextKey::your_friend_accept) + " " + T(TextKey::loading_session);
      // The accepted entry is removed first so that only the others are declined: of three
      // invitations, two are declined and the list ends empty.
      spark->matchRequestList.erase(spark->matchRequestList.begin());
      DeclineAnotherMatchRequest();
    } else if (gui::Button({S(690), S(190), S(150), S(70)}, T(TextKey::decline), button_)) {
      BackSound();
      spark->DeclineFriendRoom(invite.friendId);
      // The next invitation, if there is one, moves to the front and is shown on the next call.
      spark->matchRequestList.erase(spark->matchRequestList.begin());
    }
    showFriendList = true;
  }

  // 11.
  if (spark->matchRequestList.empty()) showPendingMatches = false;
}

}  // namespace td
