// The menus' overlay screens, drawn by the immediate-mode GUI: each page
// opened and closed by clicks, the friends page's lists and dialogs, the
// player search's country picker and dialogs, the shared drag-to-scroll, the
// ladder's boards and the bug form. The backend client's lists are filled
// directly here; the road through a real server is in the social tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "engine/scene.h"
#include "flow/AppManager.h"
#include "flow/RoomManager.h"
#include "core/ConstantsTD.h"
#include "menus/GUIScript.h"
#include "menus/MenuManager.h"
#include "online/SparkManager.h"
#include "kit/LoopbackKit.h"
#include "tests/scenario/menu_support.h"

namespace td::testing {
namespace {

namespace gui = engine::gui;

// Opens an overlay page the way its callers do: menu state GUI, then the page.
void OpenPage(MenuGame& g, GUIState page) {
  // The GUI state and the page are separate settings: the state turns the overlay on and currentUi
  // picks what it draws. Frames must run before anything is looked up, since the gui lookups read
  // the last drawn pass. A failing ASSERT here only leaves this helper, and the calling test goes
  // on.
  MenuManager::Instance()->ChangeMenuState(MenuState::GUI);
  GUIScript::currentUi = page;
  ASSERT_EQ(g.Run("frames 2"), 0);
}

// Looks the component up anew at each call and gives nullptr when the object is not in the scene.
// A pointer kept by a test is good only while the same scene stays loaded.
GUIScript* Overlay() {
  engine::GameObject* go = engine::FindObject("GUIScriptObject");
  return go ? go->GetComponent<GUIScript>() : nullptr;
}

// The centre of the n-th (from 1) text field of the last GUI pass.
std::string TapField(int nth) {
  // The counter goes down only for text fields, because && stops at other kinds of element. Fields
  // therefore count in drawing order. The result is script text ending in a newline, so callers
  // can append a "type" or "key" command that goes to the tapped field.
  for (const gui::Element& e : gui::LastFrame())
    if (e.kind == gui::Element::Kind::TextField && --nth == 0)
      return "tap " + std::to_string(static_cast<int>(e.rect.center().x)) + " " +
             std::to_string(static_cast<int>(e.rect.center().y)) + "\nframes 1\n";
  // The failure is recorded, but a harmless script is still returned so that the caller's Run has
  // something valid to execute.
  ADD_FAILURE() << "no such text field";
  return "frames 1\n";
}

bool Shows(const std::string& text) { return gui::FindElement(text) != nullptr; }
// Compares the whole text and returns the first match in drawing order. The pointer leads into the
// stored frame, so read it before running more frames.
const gui::Element* Exactly(const std::string& text) {
  for (const gui::Element& e : gui::LastFrame())
    if (e.text == text) return &e;
  return nullptr;
}
bool ShowsButton(const std::string& text) { return gui::FindButton(text) != nullptr; }

// Leaves requestID and message at their defaults; a pending request needs those too and is built
// by hand in its own test.
FriendPlayer Friend(const std::string& name, const std::string& id, bool online) {
  FriendPlayer f;
  f.displayName = name;
  f.playerID = id;
  f.online = online;
  return f;
}

// Fills one of the backend client's lists of shared entries.
void Fill(std::vector<std::shared_ptr<FriendPlayer>>& list, const std::vector<FriendPlayer>& entries) {
  // Clearing first makes the list hold exactly the given entries. Each one is copied into its own
  // shared object, so the argument may be a temporary.
  list.clear();
  for (const FriendPlayer& e : entries) list.push_back(std::make_shared<FriendPlayer>(e));
}

class MenuOverlay : public ::testing::Test {
 protected:
  // The GUIScript values set here are static and would carry over from an earlier test in the same
  // process, so they are reset before the menu opens. Tests that need a preference set before Open
  // cannot use this fixture.
  void SetUp() override {
    GUIScript::FriendsReset();
    GUIScript::BugReset();
    GUIScript::currentUi = GUIState::Friend;
    ASSERT_TRUE(g.Open());
    spark = SparkManager::Instance();
  }
  // gtest builds a new fixture for each test, so every test gets its own MenuGame. The spark
  // pointer below refers to the shared instance and owns nothing.
  MenuGame g;
  SparkManager* spark = nullptr;
};

// Runs one table of pages through the same open, look and close steps, then checks the real
// buttons that lead to some of them.
TEST_F(MenuOverlay, EachPageOpensAndClosesByClicks) {
  struct Case {
    GUIState page;
    const char* shows;
    const char* close;
  };
  // Each row pairs a page with a text that identifies it and the button that closes it. The bug
  // form is the one closed by "Cancel" instead of "Back".
  const Case cases[] = {
      {GUIState::News, "Changelog", "Back"},          {GUIState::About, "About this game", "Back"},
      {GUIState::Language, "Current: English", "Back"}, {GUIState::Bug, "Please describe the error", "Cancel"},
      {GUIState::Ladder, "Ladder Type", "Back"},      {GUIState::Friend, "Pending requests", "Back"},
  };
  for (const Case& c : cases) {
    OpenPage(g, c.page);
    EXPECT_TRUE(Shows(c.shows)) << GUIStateName(c.page);
    ASSERT_TRUE(g.Click({c.close}));
    EXPECT_EQ(g.State(), "MainMenu") << GUIStateName(c.page);
    // The state alone would not prove that the page is gone, so its text must have left the last
    // pass as well.
    EXPECT_FALSE(Shows(c.shows));
  }
  // The main menu's and the settings panel's buttons lead to their pages.
  ASSERT_TRUE(g.Click({"newsBt"}));
  EXPECT_TRUE(g.HasLabel("Changelog"));
  EXPECT_EQ(g.Menu()["overlay"], "News");
  // Clicks run in order: Back leaves the changelog, then the settings panel opens, and its about
  // button leads to the page.
  ASSERT_TRUE(g.Click({"Back", "settingsBt", "aboutBt"}));
  EXPECT_TRUE(g.HasLabel("Thanks for play this game =)"));
  // The search page goes back to the friends page, not to the menu.
  OpenPage(g, GUIState::Friend);
  ASSERT_TRUE(g.Click({"Add_friend"}));
  EXPECT_TRUE(Shows("Search player"));
  ASSERT_TRUE(g.Click({"Back"}));
  // The state stays GUI here because only the page changes, from the search to the friends list.
  EXPECT_EQ(g.State(), "GUI");
  EXPECT_TRUE(Shows("Pending requests"));
}

// No click is made: the two frames run by OpenPage are enough for the page to return to the main
// menu by itself.
TEST_F(MenuOverlay, TheSocialNetworkPageGoesBackAtOnce) {
  OpenPage(g, GUIState::Facebook);
  EXPECT_EQ(g.State(), "MainMenu");
}

// Uses one online and one offline friend, so each state shows up once and the number of match
// buttons tells who can be invited.
TEST_F(MenuOverlay, FriendsShowTheirOnlineStateAndOnlyOnlineOnesCanBeInvited) {
  Fill(spark->friendList, {Friend("Ana", "p-ana", true), Friend("Bea", "p-bea", false)});
  // The friend list is drawn only while this flag is set, so the test opens it directly instead of
  // clicking its header.
  GUIScript::showFriendList = true;
  OpenPage(g, GUIState::Friend);
  EXPECT_NE(Exactly("Ana"), nullptr);
  EXPECT_NE(Exactly("Bea"), nullptr);
  EXPECT_FALSE(Shows("You don't have friends yet"));
  const gui::Element* yes = Exactly("Yes");
  const gui::Element* no = Exactly("No");
  // An ASSERT, because both pointers are dereferenced next.
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(yes->style.textColor, ConstantsTD::GreenColor);
  EXPECT_EQ(no->style.textColor, ConstantsTD::RedColor);
  EXPECT_NE(gui::FindButton("Match"), nullptr);
  // The second argument asks for the second button with that text. Two friends with one online
  // must give exactly one.
  EXPECT_EQ(gui::FindButton("Match", 2), nullptr) << "the offline friend has no match button";
  // Match, then Path: the waiting dialog with the friend's name.
  ASSERT_TRUE(g.Click({"Match"}));
  EXPECT_TRUE(Shows("Play with Ana"));
  EXPECT_EQ(GUIScript::friendIdMatch, "p-ana");
  ASSERT_TRUE(g.Click({"Path"}));
  EXPECT_TRUE(Shows("Waiting for your friend"));
  // Choosing Path hands the friend's id to RoomManager and sets the level whose short code is
  // "path_friend"; the dialog's text alone would not show that.
  EXPECT_EQ(RoomManager::Instance()->friendId, "p-ana");
  EXPECT_EQ(RoomManager::Instance()->Level().matchShortCode, "path_friend");
  ASSERT_TRUE(g.Click({"Cancel"}));
  EXPECT_FALSE(Shows("Waiting for your friend"));
  // Cancel closes the dialog only; the list beneath stays open.
  EXPECT_TRUE(GUIScript::showFriendList);
}

// Walks through three waiting invitations: the first is declined, the second accepted, and the
// third has to disappear with that acceptance.
TEST_F(MenuOverlay, AnInvitationMustBeAnsweredAndAcceptingDeclinesTheOthers) {
  Fill(spark->friendList, {Friend("Ana", "p-ana", true)});
  // The entries are in order of arrival. Every group id differs, so the check on RoomManager's
  // groupId below can tell which invitation was accepted.
  spark->matchRequestList = {{"p-ana", "Ana", "path_friend", "g-1"},
                             {"p-bea", "Bea", "maze_friend", "g-2"},
                             {"p-cid", "Cid", "path_friend", "g-3"}};
  MenuManager::Instance()->ChangeMenuState(MenuState::GUI);
  GUIScript::ShowPendingMatches();
  ASSERT_EQ(g.Run("frames 3"), 0);
  EXPECT_TRUE(Shows("Play with Ana")) << "the oldest invitation first";
  EXPECT_NE(Exactly("Ana"), nullptr) << "the friend list stands beneath the dialog";
  // Neither back nor the player search while it waits.
  ASSERT_TRUE(g.Click({"Back", "Add_friend"}));
  // Both clicks are delivered, yet the page must not react to either while an invitation is
  // unanswered.
  EXPECT_EQ(g.State(), "GUI");
  EXPECT_FALSE(Shows("Search player"));
  // Declining shows the next one at once.
  ASSERT_TRUE(g.Click({"Decline"}));
  EXPECT_TRUE(Shows("Play with Bea"));
  // Declining removes just the answered invitation: three become two, with Bea's now in front.
  ASSERT_EQ(spark->matchRequestList.size(), 2u);
  ASSERT_TRUE(g.Click({"Accept"}));
  // Accepting Bea's takes the list from two to zero, so Cid's goes without a dialog of its own.
  EXPECT_TRUE(spark->matchRequestList.empty()) << "the others are declined with it";
  EXPECT_EQ(RoomManager::Instance()->groupId, "g-2");
  // The map kind comes from the accepted invitation: Bea's was a maze, while Ana's and Cid's were
  // paths.
  EXPECT_EQ(RoomManager::Instance()->Level().matchShortCode, "maze_friend");
  EXPECT_TRUE(Shows("Your friend accepted! Loading session"));
  EXPECT_NE(Exactly("Play with Bea"), nullptr) << "the waiting dialog names the inviter";
  EXPECT_EQ(GUIScript::friendIdMatch, "p-bea");
  EXPECT_FALSE(GUIScript::showPendingMatches);
  // The session's start closes the dialogs.
  GUIScript::FriendsReset();
  // Frames are needed after the reset, as the lookups would otherwise still see the pass drawn
  // with the dialog.
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_FALSE(Shows("Loading session"));
}

// The friend list is left empty on purpose, so its "no friends yet" text is checked alongside the
// request.
TEST_F(MenuOverlay, ARequestIsViewedAndAnsweredFromItsDialog) {
  FriendPlayer r;
  r.displayName = "Dan";
  r.playerID = "p-dan";
  r.requestID = "rq-1";
  r.message = "good game, add me";
  Fill(spark->pendingFriendList, {r});
  GUIScript::showRequestList = GUIScript::showFriendList = true;
  OpenPage(g, GUIState::Friend);
  EXPECT_TRUE(Shows("Dan"));
  EXPECT_TRUE(Shows("You don't have friends yet"));
  ASSERT_TRUE(g.Click({"View"}));
  EXPECT_TRUE(Shows("good game, add me"));
  EXPECT_FALSE(ShowsButton("View")) << "the list gives way to the dialog";
  ASSERT_TRUE(g.Click({"Later"}));
  // "Later" answers nothing: the request stays in the list and can be viewed again.
  EXPECT_TRUE(ShowsButton("View"));
  EXPECT_FALSE(Shows("good game, add me"));
}

TEST_F(MenuOverlay, TheCountryFieldOnlyFiltersThePickerAndAPressPicks) {
  OpenPage(g, GUIState::SearchFriend);
  GUIScript* o = Overlay();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(ShowsButton("All"));
  // The country is the third field of the search page. TapField reads its position from the last
  // pass before the script runs, so the page must already have been drawn.
  ASSERT_EQ(g.Run(TapField(3) + "type Germ\nframes 2"), 0);
  EXPECT_EQ(o->searchCountryText, "Germ");
  // Georgia stays listed for "Germ", so the filter is looser than a plain prefix match. Ghana and
  // the "All" entry drop out.
  EXPECT_TRUE(ShowsButton("Georgia"));
  EXPECT_TRUE(ShowsButton("Germany"));
  EXPECT_FALSE(ShowsButton("Ghana"));
  EXPECT_FALSE(ShowsButton("All"));
  EXPECT_TRUE(o->searchCountryCode.empty()) << "typing never picks";
  ASSERT_TRUE(g.Click({"Germany"}));
  EXPECT_EQ(o->searchCountryCode, "DE");
  // A pick also completes the typed text, from "Germ" to the full name.
  EXPECT_EQ(o->searchCountryText, "Germany");
  // Cleared, the field lists every country again; the pick stays.
  ASSERT_EQ(g.Run(TapField(3) + "key backspace\nkey backspace\nkey backspace\nkey backspace\n"
                  "key backspace\nkey backspace\nkey backspace\nframes 2"),
            0);
  // Seven backspaces remove the seven letters of "Germany". Text and code are separate values, so
  // an empty field does not mean that no country is chosen.
  EXPECT_TRUE(o->searchCountryText.empty());
  EXPECT_TRUE(ShowsButton("All"));
  EXPECT_EQ(o->searchCountryCode, "DE");
  ASSERT_TRUE(g.Click({"All"}));
  // "All" is stored as an empty code, the same value as before any pick.
  EXPECT_EQ(o->searchCountryCode, "");
}

// A plain TEST, not the fixture, because the stored country must be set before the menu opens and
// the fixture's SetUp opens it.
TEST(MenuOverlayCountry, TheSearchCountryStartsAsTheStoredOne) {
  struct Case {
    const char* stored;
    const char* code;
    const char* text;
  };
  // Covers a known code, no stored country, and a code without a country. "QQ" is kept as the code
  // while the text and name stay empty.
  const Case cases[] = {{"str:FR", "FR", "France"}, {"str:", "", ""}, {"str:QQ", "QQ", ""}};
  for (const Case& c : cases) {
    // A new game for each row, so that each stored value is read at a fresh menu start.
    MenuGame g;
    g.Pref("country", c.stored);
    ASSERT_TRUE(g.Open());
    OpenPage(g, GUIState::SearchFriend);
    GUIScript* o = Overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->searchCountryCode, c.code) << c.stored;
    EXPECT_EQ(o->searchCountryText, c.text) << c.stored;
    EXPECT_EQ(o->searchCountryName, c.text) << c.stored;
  }
}

TEST_F(MenuOverlay, AFoundPlayerGetsARequestWithAMessageAndTheListHidesUnderTheDialogs) {
  // Results are put in place beforehand; the Search click then only has to reveal them.
  spark->playerSearchList = {FriendPlayer::SearchResult("", "Eve", "PT", "Porto", "p-eve"),
                             FriendPlayer::SearchResult("", "Fay", "BR", "Rio", "p-fay")};
  OpenPage(g, GUIState::SearchFriend);
  EXPECT_FALSE(Shows("Eve")) << "results show after a search";
  ASSERT_TRUE(g.Click({"Search"}));
  EXPECT_TRUE(Shows("Eve"));
  EXPECT_TRUE(Shows("BR"));
  // "#2" picks the second button of that name, which belongs to Fay. Without a number, as further
  // down, the first one is taken, which is Eve's.
  ASSERT_TRUE(g.Click({"Add_friend#2"}));
  EXPECT_TRUE(Shows("Write a message to Fay"));
  EXPECT_FALSE(Shows("Eve"));
  ASSERT_TRUE(g.Click({"Cancel"}));
  EXPECT_TRUE(Shows("Eve"));
  ASSERT_TRUE(g.Click({"Add_friend"}));
  // The dialog's message field is the fourth, since the page's three search fields are still drawn
  // before it.
  ASSERT_EQ(g.Run(TapField(4) + "type hi there\nframes 1"), 0);
  ASSERT_TRUE(g.Click({"Add"}));
  EXPECT_TRUE(Shows("Request sent successfully"));
  // The list also stays hidden under the confirmation and returns once "Ok" is pressed.
  EXPECT_FALSE(Shows("Eve"));
  ASSERT_TRUE(g.Click({"Ok"}));
  EXPECT_TRUE(Shows("Eve"));
  EXPECT_EQ(Overlay()->friendID, "p-eve");
  EXPECT_EQ(Overlay()->friendMessage, "hi there") << "the message stays for the next request";
}

TEST_F(MenuOverlay, OneDragMovesEveryListOfThePage) {
  spark->playerSearchList.clear();
  // Forty rows give the result list enough length to follow the whole drag; a short list could
  // stop earlier and fail the comparison below.
  for (int i = 0; i < 40; ++i)
    spark->playerSearchList.push_back(FriendPlayer::SearchResult("", "P" + std::to_string(i), "PT", "", "id"));
  OpenPage(g, GUIState::SearchFriend);
  ASSERT_TRUE(g.Click({"Search"}));
  GUIScript* o = Overlay();
  // Upwards inside the country list (1280 x 720: sf and hf 4/3), between
  // its two columns so that the release picks no country: 120 px of finger
  // travel move the content by 1.5 x 120 / (4/3) = 135 px.
  ASSERT_EQ(g.Run("drag 230 500 230 380 0.3\nframes 1"), 0);
  // The tolerance of 2 px leaves room for the drag being split into frames.
  EXPECT_NEAR(o->scrollPos1.y, 135, 2);
  EXPECT_NEAR(o->scrollPos2.y, 135, 2) << "the result list follows the same drag";
  EXPECT_FALSE(o->isDragging);
  // A drag begun outside every list moves nothing.
  ASSERT_EQ(g.Run("drag 1270 700 1270 600 0.3\nframes 1"), 0);
  // The offset must stay at the 135 px left by the first drag, not return to zero.
  EXPECT_NEAR(o->scrollPos1.y, 135, 2);
}

TEST_F(MenuOverlay, TheLadderShowsTheChosenBoard) {
  // Only two boards are filled, global path and regional maze, so every name seen shows which
  // board is drawn.
  spark->gcPathLadder = {PlayerLadder(1, "1500", "a", "Ana", "PT", "gc"), PlayerLadder(2, "1400", "b", "Bea", "BR", "gc")};
  spark->rcMazeLadder = {PlayerLadder(1, "1300", "c", "Cid", "PT", "rc")};
  OpenPage(g, GUIState::Ladder);
  EXPECT_TRUE(Shows("Leaderboard Global Path Competitive"));
  EXPECT_TRUE(Shows("Ana"));
  EXPECT_TRUE(Shows("1400"));
  ASSERT_TRUE(g.Click({"Maze_Competitive"}));
  // The global maze board was left empty, which makes this the empty-board case.
  EXPECT_TRUE(Shows("Leaderboard Global Maze Competitive"));
  EXPECT_TRUE(Shows("MMR")) << "an empty board keeps its title and headers";
  EXPECT_FALSE(Shows("Ana"));
  ASSERT_TRUE(g.Click({"Regional"}));
  // Changing the region keeps the chosen type, so the maze board of the region appears.
  EXPECT_TRUE(Shows("Cid"));
  // The region is set directly. For Friends neither a title nor rows are drawn, unlike an empty
  // board.
  GUIScript::currentLadderRegion = LadderRegion::Friends;
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_FALSE(Shows("Leaderboard"));
  EXPECT_FALSE(Shows("Cid"));
}

// The fixture attaches no kit, so the form is used signed out. Of 250 typed characters the last 50
// are dropped.
TEST_F(MenuOverlay, TheBugFormKeeps200CharactersAndSendsNothingSignedOut) {
  OpenPage(g, GUIState::Bug);
  ASSERT_EQ(g.Run(TapField(1) + "type " + std::string(250, 'x') + "\nframes 2"), 0);
  EXPECT_EQ(GUIScript::bugText, std::string(200, 'x'));
  ASSERT_TRUE(g.Click({"Send"}));
  EXPECT_FALSE(GUIScript::bugEnviado);
  EXPECT_FALSE(Shows("Thanks"));
  EXPECT_TRUE(ShowsButton("Send"));
  EXPECT_EQ(GUIScript::bugText, std::string(200, 'x')) << "the text stays for another try";
}

// Separates what lives in static values from what begins anew with the menu: a dialog and a
// half-written report are set up next to a typed search and a ladder choice, then a whole match is
// played in between.
TEST_F(MenuOverlay, DialogsAndTheReportOutliveAMatchWhileTypedSearchesAndTheLadderChoiceStartAfresh) {
  OpenPage(g, GUIState::SearchFriend);
  ASSERT_EQ(g.Run(TapField(1) + "type Zed\nframes 1"), 0);
  ASSERT_EQ(Overlay()->searchDisplayName, "Zed");
  OpenPage(g, GUIState::Ladder);
  ASSERT_TRUE(g.Click({"Maze_Competitive"}));
  ASSERT_EQ(GUIScript::currentLadderType, LadderType::MazeCompetitive);
  GUIScript::bugText = "half a report";
  // Raised while the ladder page is open; the dialog belongs to the friends page and is looked for
  // only after the match.
  GUIScript::ShowDeclineMessage();
  ASSERT_TRUE(g.Click({"Back"}));
  // A challenge match, won, then back to the menus.
  ASSERT_TRUE(g.Click({"challengeBt", "Room_10", "Level_Hard"}));
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  // The win is called directly, as only the trip through the match scene and back matters here.
  AppManager::Instance()->match.PlayerWinSingleplayer();
  ASSERT_EQ(g.Run("wait 1.5"), 0);
  ASSERT_TRUE(g.Click({"finishExitBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 1);
  // OpenPage is avoided because it would set currentUi itself and hide whether the page had been
  // kept.
  MenuManager::Instance()->ChangeMenuState(MenuState::GUI);
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_TRUE(Shows("Your friend declined")) << "the page and its dialog were kept";
  EXPECT_EQ(GUIScript::bugText, "half a report");
  EXPECT_EQ(GUIScript::currentLadderType, LadderType::PathCompetitive);
  // The component is looked up again, since the menu scene has been loaded anew since the search
  // was typed.
  EXPECT_TRUE(Overlay()->searchDisplayName.empty());
}

TEST_F(MenuOverlay, TheBugFormThanksOnlyForATakenReportAndKeepsARefusedOne) {
  kit::LoopbackHub hub;
  bool refuse = true;
  // Captures refuse by reference, so changing the variable later changes the replies. Only bug
  // reports are refused; other events, sign-in included, get a reply without errors.
  hub.eventHandler = [&refuse](kit::LoopbackKit&, const std::string& key, const nlohmann::json&) {
    kit::EventReply r;
    if (key == "Player_BugReport" && refuse) {
      r.hasErrors = true;
      r.errors = {{"DETAILS", "TOO_OFTEN"}};
    }
    return r;
  };
  auto kit = std::make_shared<kit::LoopbackKit>(hub, "alice");
  spark->SetKit(kit);
  // Sign-in is not complete when this returns. The wait gives it time, and the bug button needs
  // it, as it refuses without a backend.
  spark->ForceLogin();
  ASSERT_EQ(g.Run("wait 1"), 0);
  ASSERT_TRUE(kit->authenticated());
  ASSERT_TRUE(g.Click({"bugBt"}));
  ASSERT_EQ(g.Run(TapField(1) + "type towers vanish\nframes 1"), 0);
  ASSERT_TRUE(g.Click({"Send"}));
  // The reply arrives over the next frames and not within the click, so the outcome is checked
  // only after they have run.
  ASSERT_EQ(g.Run("frames 3"), 0);
  EXPECT_FALSE(Shows("Thanks"));
  EXPECT_TRUE(Shows("Not sent"));
  EXPECT_EQ(GUIScript::bugText, "towers vanish") << "a refused report stays for another try";
  refuse = false;
  ASSERT_TRUE(g.Click({"Send"}));
  ASSERT_EQ(g.Run("frames 3"), 0);
  EXPECT_TRUE(Shows("Thanks"));
  EXPECT_FALSE(Shows("Not sent"));
  int sent = 0;
  for (const auto& e : hub.events) sent += e.eventKey == "Player_BugReport" && e.attributes["message"] == "towers vanish";
  // Both the refused and the accepted attempt reach the hub with the same text, so resending needs
  // no retyping.
  EXPECT_EQ(sent, 2);
}

}  // namespace
}  // namespace td::testing
