// The backend client's sign-in and account against a real td-server: the
// automatic device sign-in, the account mirror, linking, signing in with the
// user name on a second install, failed sign-ins, the account changes; and
// the pushed script messages' effects on the lists.
#include <gtest/gtest.h>

#include <memory>

#include "core/RandomEvents.h"
#include "kit/LoopbackKit.h"
#include "kit/NetKit.h"
#include "tests/core/session_fixture.h"
#include "tests/online/game_install.h"
#include "tests/support/server_process.h"

namespace td {
namespace {

using testing::PumpUntil;
using testing::ServerProcess;
using testing::SessionFixture;
using testing::Install;

TEST(SparkAccount, FirstStartSignsInByDeviceAndMirrorsTheAccount) {
  ServerProcess server;
  std::string userId;
  {
    Install game(server, "first");
    ASSERT_TRUE(game.Until([&] { return game.kit->authenticated() && !game.prefs().UserId().empty(); }));
    EXPECT_TRUE(game.prefs().DeviceAuth());
    EXPECT_TRUE(game.prefs().Registred());
    EXPECT_FALSE(game.prefs().UserNameAuth());
    const std::string& name = game.prefs().DisplayName();
    ASSERT_EQ(name.rfind("_Player_", 0), 0u) << name;
    const int n = std::stoi(name.substr(8));
    EXPECT_GE(n, 1001);
    EXPECT_LE(n, 9998);
    EXPECT_EQ(AppManager::Instance()->GSAuth(), true);
    ASSERT_TRUE(game.Until([&] { return game.kit->lastRequest() == "AccountDetails" && game.kit->lastReply() == "ok"; }));
    userId = game.prefs().UserId();
    EXPECT_EQ(userId, game.kit->playerId());
  }
}

TEST(SparkAccount, LinkOnOneInstallThenSignInWithTheUserNameOnAnother) {
  ServerProcess server;
  std::string userId;
  {
    Install phone(server, "phone");
    ASSERT_TRUE(phone.Until([&] { return !phone.prefs().UserId().empty(); }));
    userId = phone.prefs().UserId();
    phone.s.spark()->ChangeDisplayName("Juno");
    ASSERT_TRUE(phone.Until([&] { return phone.prefs().DisplayName() == "Juno"; }));
    phone.s.spark()->LinkDeviceUserName("juno", "pw-juno");
    ASSERT_TRUE(phone.Until([&] { return phone.prefs().UserNameAuth(); }));
    EXPECT_FALSE(phone.prefs().DeviceAuth());
    EXPECT_EQ(phone.prefs().UserName(), "juno");
    EXPECT_EQ(phone.prefs().Password(), "pw-juno");
    EXPECT_EQ(phone.menu(), MenuState::Login_ManageAccount);
    // A second link is refused with the old-password text.
    phone.s.spark()->LinkDeviceUserName("juno2", "pw-2");
    ASSERT_TRUE(phone.Until([&] { return phone.menu() == MenuState::Login_Error; }));
    EXPECT_EQ(phone.errorText, "the_old_password");
  }
  Install laptop(server, "laptop");
  ASSERT_TRUE(laptop.Until([&] { return laptop.kit->authenticated(); }));
  // A wrong password: the recognised text, the stored login dropped.
  laptop.s.spark()->SignInUserName("juno", "wrong");
  ASSERT_TRUE(laptop.Until([&] { return laptop.menu() == MenuState::Login_Error; }));
  EXPECT_EQ(laptop.errorText, "the_email_password");
  EXPECT_FALSE(laptop.s.spark()->firstTry);
  EXPECT_TRUE(laptop.prefs().DisplayName().empty());
  EXPECT_FALSE(laptop.prefs().UserNameAuth());
  laptop.errorText.clear();
  laptop.s.spark()->SignInUserName("nobody", "wrong");
  ASSERT_TRUE(laptop.Until([&] { return !laptop.errorText.empty(); }));
  EXPECT_EQ(laptop.errorText, "the_email_password") << "an unknown user reads the same";

  laptop.s.spark()->SignInUserName("juno", "pw-juno");
  ASSERT_TRUE(laptop.Until([&] { return laptop.prefs().UserId() == userId; }));
  EXPECT_EQ(laptop.prefs().DisplayName(), "Juno");
  EXPECT_EQ(laptop.prefs().UserName(), "juno");
  EXPECT_TRUE(laptop.prefs().UserNameAuth());
  EXPECT_FALSE(laptop.prefs().DeviceAuth());
  EXPECT_TRUE(laptop.prefs().TutorialCompleted());
  EXPECT_EQ(laptop.menu(), MenuState::Login_ManageAccount);

  // The password change needs the old one.
  laptop.s.spark()->ChangePassword("pw-new", "not-it");
  ASSERT_TRUE(laptop.Until([&] { return laptop.menu() == MenuState::Login_Error; }));
  EXPECT_EQ(laptop.prefs().Password(), "pw-juno");
  laptop.s.spark()->ChangePassword("pw-new", "pw-juno");
  ASSERT_TRUE(laptop.Until([&] { return laptop.prefs().Password() == "pw-new"; }));
}

// Account-details replies made by hand: the order of application and the
// stop at the first missing value.
TEST(SparkAccount, AccountDetailsApplyInOrderAndStopAtAGap) {
  SessionFixture s;
  kit::EventReply r;
  r.userId = "42";
  r.displayName = "Kim";
  r.body = {{"location", {{"country", "PT"}, {"city", "Porto"}}},
            {"currencies", {{"1", 7}, {"2", 4294967301LL}, {"6", 1234}}},  // no "5": Maze is read after Path
            {"externalIds", nlohmann::json::object()}};
  s.spark()->ApplyAccountDetails(r);
  PrefsManager* p = PrefsManager::Instance();
  EXPECT_EQ(p->UserId(), "42");
  EXPECT_EQ(p->City(), "Porto");
  EXPECT_EQ(p->Cookies(), 7);
  EXPECT_EQ(p->Nut(), 5) << "the low 32 bits";
  EXPECT_EQ(p->MMRCompetitivePath(), 1234);
  EXPECT_EQ(p->MMRCompetitiveMaze(), 0);
  EXPECT_EQ(p->mCaM(), 0);
}

TEST(SparkAccount, PushedMessagesUpdateTheListsOnce) {
  SessionFixture s;
  SparkManager& sm = *s.spark();
  auto push = [&](const char* code, nlohmann::json data) { sm.onScriptMessage({code, std::move(data)}); };
  push("friendRequestMessage", {{"displayName", "Lee"}, {"senderId", "7"}, {"requestId", "r1"}, {"message", "hi"}});
  push("friendRequestMessage", {{"displayName", "Lee"}, {"senderId", "7"}, {"requestId", "r2"}, {"message", "hi"}});
  ASSERT_EQ(sm.pendingFriendList.size(), 1u);
  EXPECT_EQ(sm.pendingFriendList[0]->requestID, "r1");

  push("friendOnlineMessage", {{"senderId", "9"}, {"displayName", "Max"}});  // not a friend: still online
  ASSERT_EQ(sm.onlineFriendList.size(), 1u);
  push("friendAcceptedMessage", {{"playerId", "9"}, {"displayName", "Max"}});
  ASSERT_EQ(sm.friendList.size(), 1u);
  push("friendPlayingMessage", {{"senderId", "9"}, {"playing", "true"}});
  EXPECT_EQ(sm.friendList[0]->playing, "true");
  EXPECT_EQ(sm.onlineFriendList[0]->playing, "true");
  push("friendOfflineMessage", {{"senderId", "9"}});
  EXPECT_TRUE(sm.onlineFriendList.empty());
  EXPECT_FALSE(sm.friendList[0]->online);

  push("Match_SendPendingMatches", {});
  EXPECT_EQ(s.app()->pendingMatches(), 0);
  push("Match_SendPendingMatches", {{"matches", 3}});
  EXPECT_EQ(s.app()->pendingMatches(), 3);

  // Versions: 1.15 on a game of 0.1 blocks play; a message lacking one changes nothing.
  push("versionCheck", {{"version", 1150.0}});
  EXPECT_NE(MenuManager::Instance()->menuState, MenuState::UpdateGame);
  push("versionCheck", {{"version", 100.0}, {"lastversion", 160.0}});
  EXPECT_EQ(s.app()->lastVersion, 160.0f);
  EXPECT_NE(MenuManager::Instance()->menuState, MenuState::UpdateGame);
  push("versionCheck", {{"version", 1150.0}, {"lastversion", 1160.0}});
  EXPECT_EQ(MenuManager::Instance()->menuState, MenuState::UpdateGame);
}

}  // namespace
}  // namespace td

namespace td {
namespace {

// Which sign-in ForceLogin chooses for each stored login (the in-process kit
// names its accounts "device-..." and "user-...").
TEST(SparkAccount, ForceLoginChoosesBySignInKindAndFirstTry) {
  struct Case {
    const char* name;
    bool deviceAuth, userNameAuth, facebookAuth, firstTry;
    const char* password;
    const char* expect;  // the signed-in id, or "" for none
  };
  const Case cases[] = {
      {"user name with a stored password", false, true, false, true, "pw", "user-sam"},
      {"device flag wins over stored credentials", true, true, false, true, "pw", "device-me"},
      {"user name without a password", false, true, false, true, "", "device-me"},
      {"social flag alone sends nothing", false, false, true, true, "", ""},
      {"after a failed sign-in always by device", false, true, false, false, "pw", "device-me"},
      {"nothing stored", false, false, false, true, "", "device-me"},
  };
  for (const Case& c : cases) {
    SessionFixture s;
    kit::LoopbackHub hub;
    auto k = std::make_shared<kit::LoopbackKit>(hub, "me");
    std::string signedIn;
    k->AddAuthenticatedListener([&](const std::string& id) { signedIn = id; });
    s.spark()->SetKit(k);
    PrefsManager* p = PrefsManager::Instance();
    p->SetDeviceAuth(c.deviceAuth);
    p->SetUserNameAuth(c.userNameAuth);
    p->SetFacebookAuth(c.facebookAuth);
    p->SetUserName("sam");
    p->SetPassword(c.password);
    s.spark()->firstTry = c.firstTry;
    s.spark()->ForceLogin();
    k->Pump();
    k->Pump();
    EXPECT_EQ(signedIn, c.expect) << c.name;
    if (std::string(c.expect) == "device-me") {
      // A device sign-in not stated old asks to record the device id.
      ASSERT_FALSE(hub.events.empty()) << c.name;
      EXPECT_EQ(hub.events.back().eventKey, "Player_SetDeviceId") << c.name;
      EXPECT_TRUE(p->DeviceAuth()) << c.name;
      EXPECT_TRUE(p->Password().empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace td

namespace td {
namespace {

TEST(SparkAccount, StartLeavesTheFourRoomCountsAtZero) {
  SessionFixture s;
  const std::map<std::string, int64_t> expected = {
      {"casualPath", 0}, {"casualMaze", 0}, {"competitivePath", 0}, {"competitiveMaze", 0}};
  EXPECT_EQ(s.spark()->roomOnlinePlayers, expected);
  EXPECT_EQ(s.spark()->timeFriends, 600.0f);
  EXPECT_TRUE(s.spark()->firstTry);
}

}  // namespace
}  // namespace td

namespace td {
namespace {

// The automatic sign-in runs once: a second call while the first is on its
// way sends nothing, a call once signed in sends nothing, and a call while
// the backend is unreachable neither sends nor shows the error screen.
TEST(SparkAccount, ForceLoginSignsInOnceAndNeverWhileUnreachable) {
  SessionFixture s;
  kit::LoopbackHub hub;
  auto k = std::make_shared<kit::LoopbackKit>(hub, "me");
  int signIns = 0;
  k->AddAuthenticatedListener([&](const std::string&) { ++signIns; });
  s.spark()->SetKit(k);
  MenuManager::Instance()->menuState = MenuState::MainMenu;

  hub.SetAvailable(false);
  s.spark()->ForceLogin();
  k->Pump();
  k->Pump();
  EXPECT_EQ(signIns, 0);
  EXPECT_FALSE(s.spark()->SigningIn());
  EXPECT_TRUE(s.spark()->firstTry);
  EXPECT_EQ(MenuManager::Instance()->menuState, MenuState::MainMenu);

  hub.SetAvailable(true);
  s.spark()->ForceLogin();
  EXPECT_TRUE(s.spark()->SigningIn());
  s.spark()->ForceLogin();
  k->Pump();
  k->Pump();
  EXPECT_EQ(signIns, 1);
  EXPECT_FALSE(s.spark()->SigningIn());
  s.spark()->ForceLogin();
  k->Pump();
  k->Pump();
  EXPECT_EQ(signIns, 1);
}

}  // namespace
}  // namespace td

namespace td {
namespace {

// The room counts: one request per throttle window; the reply fills the four
// rooms in order and the totals, and a missing count stops the reading there.
TEST(SparkRooms, RoomCountsAreThrottledAndReadInOrder) {
  SessionFixture s;
  kit::LoopbackHub hub;
  nlohmann::json counts = {{"casualPathCount", 1}, {"casualMazeCount", 2}, {"competitivePathCount", 3},
                           {"competitiveMazeCount", 4}, {"total", 15}};
  hub.eventHandler = [&](kit::LoopbackKit&, const std::string&, const nlohmann::json&) {
    kit::EventReply r;
    r.scriptData = counts;
    return r;
  };
  auto k = std::make_shared<kit::LoopbackKit>(hub, "me");
  SparkManager* spark = s.spark();
  spark->SetKit(k);
  auto sent = [&] {
    int n = 0;
    for (const auto& e : hub.events) n += e.eventKey == "Player_GetPlayersOnline";
    return n;
  };
  s.eng.Frame(1);  // a clock of 0 reads as "never sent"
  spark->lastTimeRoomPlayers = 0;
  spark->GetRoomPlayers();
  k->Pump();
  ASSERT_EQ(sent(), 1);
  EXPECT_EQ(spark->roomOnlinePlayers["competitiveMaze"], 4);
  EXPECT_EQ(spark->playersPlaying, 10);
  EXPECT_EQ(spark->playersOnline, 15);
  // Within the window nothing more is sent.
  spark->GetRoomPlayers();
  k->Pump();
  EXPECT_EQ(sent(), 1);
  // A reply without the third count keeps the first two only.
  counts.erase("competitivePathCount");
  spark->lastTimeRoomPlayers = 0;
  spark->GetRoomPlayers();
  k->Pump();
  ASSERT_EQ(sent(), 2);
  EXPECT_EQ(spark->roomOnlinePlayers.size(), 2u);
  EXPECT_EQ(spark->roomOnlinePlayers["casualMaze"], 2);
  EXPECT_EQ(spark->playersPlaying, 3);
}

}  // namespace
}  // namespace td
