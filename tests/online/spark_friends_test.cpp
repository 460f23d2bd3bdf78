// The backend client's social half over a loopback backend: the counted
// throttles of searches and friend requests, the search query, the shared
// friend entries, accepting and declining, the leaderboards and the bug
// report's answer.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "kit/LoopbackKit.h"
#include "kit/WireProtocol.h"
#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;
using nlohmann::json;

// A reply with the error flag set and one error entry. Tests put it behind an event key to drive
// the client's failure path for that request.
kit::EventReply Error() {
  kit::EventReply r;
  r.hasErrors = true;
  r.errors = {{"DETAILS", "INVALID"}};
  return r;
}

// A reply carrying the data as script data and no errors. The argument is taken by value and
// moved, so a test can pass a temporary json literal.
kit::EventReply Script(json data) {
  kit::EventReply r;
  r.scriptData = std::move(data);
  return r;
}

// Drives the client through a kit attached to an in-process hub. The hub asks the handler for an
// answer at the moment a request is sent, but the client sees that answer only at Pump(). A test
// must therefore set its reply before the call, and check results that depend on it after pumping.
class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub.eventHandler = [this](kit::LoopbackKit&, const std::string& key, const json& attributes) {
      // The lookup runs per request, so a test can swap a reply halfway through. A key without an
      // entry gets a default reply, which the client takes as success.
      auto it = replies.find(key);
      return it == replies.end() ? kit::EventReply{} : it->second(attributes);
    };
    ResourcesManager::Instance()->assets.error = "test/error-cue";
    // The clip has the same name as the error asset above, so the pointer kept here is the one to
    // find on the audio source once the client plays its error cue.
    errorClip = engine::MakeSilentClip("test/error-cue", 1);
    spark().audioSource = spark().gameObject()->AddComponent<engine::AudioSource>();
    spark().SetKit(kit);
    Advance(1);  // engine time 0 reads as "never" to the once-per-window clocks
  }
  SparkManager& spark() { return *s.spark(); }
  void Pump() { kit->Pump(); }
  // Moves only the clock's time, which is what the throttles compare. It does not run the engine
  // for that long.
  void Advance(double seconds) { s.eng.clock().time += seconds; }
  int Sent(const std::string& key) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise. The count covers what the hub has
    // recorded since its event list was last cleared.
    for (const auto& e : hub.events) n += e.eventKey == key;
    return n;
  }
  // Whether the error cue sounded since the last call.
  bool ErrorCue() {
    engine::AudioSource* a = spark().audioSource;
    const bool heard = a && a->clip == errorClip;
    // Clearing the clip makes the next call report only a newer cue. Without it, one error would
    // satisfy later checks too.
    if (a) a->clip = nullptr;
    return heard;
  }
  // Searches the full friend list, not the online list, and gives null for an unknown id. It
  // returns the shared pointer itself, so tests can compare identity as well as contents.
  std::shared_ptr<FriendPlayer> Friend(const std::string& id) {
    for (auto& f : spark().friendList)
      if (f->playerID == id) return f;
    return nullptr;
  }

  SessionFixture s;
  kit::LoopbackHub hub;
  // Built from the hub, so it must stay declared after it: members are initialised in declaration
  // order.
  std::shared_ptr<kit::LoopbackKit> kit = std::make_shared<kit::LoopbackKit>(hub, "ann");
  std::map<std::string, std::function<kit::EventReply(const json&)>> replies;
  const engine::AudioClip* errorClip = nullptr;
};

// Each step: seconds to wait, then one call, and whether it went out.
struct ThrottleCase {
  const char* name;
  bool search;  // else friend requests
  std::vector<std::pair<double, bool>> steps;
};

TEST_F(SocialTest, CountedWindowsLimitSearchesAndFriendRequests) {
  // The wait comes before the call, and the flag says whether that call reaches the hub.
  std::vector<std::pair<double, bool>> sixThenPast, threePauseThree, nineThenTenth;
  for (int i = 0; i < 6; ++i) sixThenPast.push_back({1, true});
  sixThenPast.push_back({1, false});    // the seventh within the window
  sixThenPast.push_back({600, false});  // past the window: only restarts the count
  sixThenPast.push_back({1, true});
  for (int i = 0; i < 3; ++i) threePauseThree.push_back({1, true});
  // The count survives the pause: three searches before it and three after make six, all sent. The
  // seventh is refused, yet the eighth goes out a second later, because the window had long passed
  // and the refused call restarted the count.
  threePauseThree.push_back({1200, true});
  for (int i = 0; i < 2; ++i) threePauseThree.push_back({1, true});
  threePauseThree.push_back({1, false});
  threePauseThree.push_back({1, true});
  // With no waiting at all, nine requests pass and the tenth is refused, so this limit depends on
  // the count alone and not on spacing.
  for (int i = 0; i < 9; ++i) nineThenTenth.push_back({0, true});
  nineThenTenth.push_back({0, false});
  const ThrottleCase cases[] = {{"seventh search and the restart", true, sixThenPast},
                                {"three, a pause of 20 minutes, three", true, threePauseThree},
                                {"tenth friend request", false, nineThenTenth}};
  for (const auto& c : cases) {
    // Counts and window starts as a new run has them.
    spark().countFindPlayers = spark().countSendFriendRequest = 0;
    // The clock keeps running from case to case, so zero here stands for "never" and not for the
    // present time.
    spark().lastTimeFindPlayers = spark().lastTimeFriendRequest = 0;
    hub.events.clear();
    int expected = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Advance(c.steps[i].first);
      if (c.search)
        spark().FindPlayers("", "ann", "", "");
      else
        spark().FriendRequest("7", "hi");
      // A true flag adds one. Checking the running total after each call names the exact step that
      // went wrong, and no pump is needed because the hub records a request when it is sent.
      expected += c.steps[i].second;
      EXPECT_EQ(static_cast<int>(hub.events.size()), expected) << c.name << ", call " << i + 1;
    }
  }
}

TEST_F(SocialTest, SearchQueryMatchesTypedTextLiterally) {
  struct Case {
    std::string typed, pattern;
  };
  const Case cases[] = {{"ann", "ann"},
                        {"a.b*", "a\\.b\\*"},
                        {R"(\^$.|?*+()[]{})", R"(\\\^\$\.\|\?\*\+\(\)\[\]\{\})"},
                        {"say \"hi\"", "say \"hi\""},
                        {"Zoë-%_", "Zoë-%_"}};
  for (const auto& c : cases) {
    // The same text goes in as display name and city, since both become patterns. Typed "a.b*"
    // must come out as "a\.b\*", so that the dot and star match only themselves. The country stays
    // a plain value, and the empty user name leaves its key out.
    const json q = SparkManager::PlayerSearchQuery("", c.typed, "FR", c.typed);
    EXPECT_EQ(q["displayName"], (json{{"$regex", c.pattern}, {"$options", "i"}})) << c.typed;
    EXPECT_EQ(q["city"], q["displayName"]) << c.typed;
    EXPECT_EQ(q["country"], "FR");
    EXPECT_FALSE(q.contains("userName"));
    // Dumping and parsing again shows that quotes, backslashes and non-ASCII letters survive as
    // JSON text.
    EXPECT_EQ(json::parse(q.dump()), q) << c.typed;
  }
  // With nothing typed the query is an empty object, not null.
  EXPECT_EQ(SparkManager::PlayerSearchQuery("", "", "", ""), json::object());
  EXPECT_EQ(SparkManager::PlayerSearchQuery("bob", "", "", ""), (json{{"userName", "bob"}}));
}

TEST_F(SocialTest, SearchReplyReplacesTheResultsAndAnErrorKeepsThem) {
  // The second record has no user name, city or country and must still be listed.
  replies["Player_FindPlayers"] = [](const json&) {
    return Script({{"playerList",
                    {{{"userName", ""}, {"displayName", "Bo"}, {"city", "Lyon"}, {"country", "FR"}, {"playerId", "2"}},
                     {{"displayName", "Cy"}, {"playerId", "3"}}}}});
  };
  spark().FindPlayers("", "o", "", "");
  Pump();
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(spark().playerSearchList.size(), 2u);
  EXPECT_EQ(spark().playerSearchList[0].displayName, "Bo");
  EXPECT_EQ(spark().playerSearchList[0].countryCode, "FR");
  EXPECT_EQ(spark().playerSearchList[0].city, "Lyon");
  EXPECT_EQ(spark().playerSearchList[1].playerID, "3");
  EXPECT_FALSE(ErrorCue());

  replies["Player_FindPlayers"] = [](const json&) { return Error(); };
  spark().FindPlayers("", "x", "", "");
  Pump();
  // The two earlier results remain: a failed search must not clear the list.
  EXPECT_EQ(spark().playerSearchList.size(), 2u);
  EXPECT_TRUE(ErrorCue());
}

TEST_F(SocialTest, FriendEntriesAreSharedBetweenTheFriendAndOnlineLists) {
  // Note the types: "online" is a boolean while "playing" is a string.
  const json details = json::array({{{"friendId", "1"}, {"displayName", "Al"}, {"online", true}, {"playing", "false"}},
                                    {{"friendId", "2"}, {"displayName", "Bo"}, {"online", false}, {"playing", "false"}}});
  spark().ReadFriendList(details);
  ASSERT_EQ(spark().onlineFriendList.size(), 1u);
  EXPECT_EQ(spark().onlineFriendList[0], Friend("1"));  // the very same entry
  spark().onScriptMessage({"friendPlayingMessage", {{"senderId", "1"}, {"playing", "true"}}});
  EXPECT_EQ(Friend("1")->playing, "true");

  // A second sign-in's list neither empties the online list nor adds Al twice.
  spark().ReadFriendList(details);
  EXPECT_EQ(spark().onlineFriendList.size(), 1u);

  // Bo comes online by a pushed message: a separate entry, kept in step by the later messages.
  spark().onScriptMessage({"friendOnlineMessage", {{"senderId", "2"}, {"displayName", "Bo"}}});
  ASSERT_EQ(spark().onlineFriendList.size(), 2u);
  // Holding a shared pointer lets the test watch the online list's own entry separately from the
  // friend list's.
  const auto bo = spark().onlineFriendList[1];
  EXPECT_NE(bo, Friend("2"));
  EXPECT_TRUE(Friend("2")->online);
  // Bo now has two entries, so one message has to update both. Changing only the first match would
  // leave the other stale.
  spark().onScriptMessage({"friendPlayingMessage", {{"senderId", "2"}, {"playing", "true"}}});
  EXPECT_EQ(bo->playing, "true");
  EXPECT_EQ(Friend("2")->playing, "true");
  spark().onScriptMessage({"friendOfflineMessage", {{"senderId", "2"}}});
  EXPECT_FALSE(Friend("2")->online);
  EXPECT_EQ(spark().onlineFriendList.size(), 1u);

  // A record without its online flag ends the list there.
  EXPECT_THROW(spark().ReadFriendList(json::array({{{"friendId", "5"}, {"displayName", "E"}, {"online", false}},
                                                    {{"friendId", "6"}, {"displayName", "F"}}})),
               json::exception);
  // The old friends are gone and the record read before the bad one stays, so the list is replaced
  // as it is read and not rolled back on an exception.
  ASSERT_EQ(spark().friendList.size(), 1u);
  EXPECT_EQ(spark().friendList[0]->playerID, "5");
}

TEST_F(SocialTest, AcceptAddsTheFriendEvenWhenTheRequestIsGoneAndDeclineErrorsAreQuiet) {
  spark().ReadPendingList(json::array({{{"playerId", "4"}, {"displayName", "Di"}, {"requestId", "r4"}, {"message", "hi"}},
                                       {{"playerId", "5"}, {"displayName", "Ed"}, {"requestId", "r5"}, {"message", ""}}}));
  // The reply holds only the online and playing values; the new friend's id and name have to come
  // from the call's arguments.
  replies["Friend_AcceptRequest"] = [](const json&) { return Script({{"online", true}, {"playing", "false"}}); };
  spark().AcceptFriendRequest("r4", "Di", "4");
  spark().AcceptFriendRequest("gone", "Fay", "6");  // answered elsewhere already
  Pump();
  // Only r4 was removed. The id "gone" matches no pending request, which must neither fail nor
  // touch r5.
  ASSERT_EQ(spark().pendingFriendList.size(), 1u);
  EXPECT_EQ(spark().pendingFriendList[0]->requestID, "r5");
  ASSERT_TRUE(Friend("4") && Friend("6"));
  EXPECT_TRUE(Friend("6")->online);
  // Accepting sets the friend's online flag but does not put the friend on the online list.
  EXPECT_TRUE(spark().onlineFriendList.empty());

  replies["Friend_RejectRequest"] = [](const json&) { return Error(); };
  spark().DeclineFriendRequest("r5");
  Pump();
  // A refused decline keeps the request pending, so the player can try again, as the successful
  // second attempt shows.
  EXPECT_EQ(spark().pendingFriendList.size(), 1u);
  EXPECT_FALSE(ErrorCue());
  replies["Friend_RejectRequest"] = [](const json&) { return kit::EventReply{}; };
  spark().DeclineFriendRequest("r5");
  Pump();
  EXPECT_TRUE(spark().pendingFriendList.empty());

  replies["Friend_AcceptRequest"] = [](const json&) { return Error(); };
  spark().AcceptFriendRequest("r9", "Gus", "9");
  Pump();
  EXPECT_TRUE(ErrorCue());
  EXPECT_FALSE(Friend("9"));
}

TEST_F(SocialTest, LadderFetchesOncePerWindowUnlessClearedAndKeepsOneCopyOfEachBoard) {
  // Must come before the fetch, because the regional boards' short codes end in the country.
  PrefsManager::Instance()->SetCountry("PT");
  std::vector<std::string> codes;
  replies[wire::kLeaderboardData] = [&](const json& a) {
    codes.push_back(a["shortCode"]);
    kit::EventReply r;
    // Scores arrive as a number or as a string and both are kept as text. The third record has
    // none, so a board ends with two entries.
    r.body["data"] = json::array({{{"rank", 1}, {"score", 1600}, {"userId", "1"}, {"userName", "Al"}, {"country", "PT"}},
                                  {{"rank", 2}, {"score", "1500"}, {"userId", "2"}, {"userName", "Bo"}, {"country", "PT"}},
                                  {{"rank", 3}, {"userId", "3"}, {"userName", "Cy"}}});  // no score: the list ends
    return r;
  };
  spark().GetAllLadder();
  spark().GetAllLadder();
  // Four codes after two calls: the second call falls within the window and sends nothing.
  EXPECT_EQ(codes, (std::vector<std::string>{"gPathCLadder", "gMazeCLadder", "rMazeCLadder.country.PT",
                                             "rPathCLadder.country.PT"}));
  // The ladder button twice before any reply: all four fetched again, each shown once.
  spark().ClearLadderLists();
  spark().GetAllLadder();
  EXPECT_EQ(codes.size(), 8u);
  // Eight replies arrive here, two for each of the four boards. Appending them all would give four
  // entries a board, but the expected size is two.
  Pump();
  ASSERT_EQ(spark().gcPathLadder.size(), 2u);
  EXPECT_EQ(spark().gcPathLadder[0].score, "1600");
  EXPECT_EQ(spark().gcPathLadder[1].score, "1500");
  EXPECT_EQ(spark().gcPathLadder[1].displayName, "Bo");
  EXPECT_EQ(spark().rcMazeLadder[0].category, "Regional Competitive Maze");
  EXPECT_EQ(spark().rcPathLadder.size(), 2u);
  EXPECT_EQ(spark().gcMazeLadder.size(), 2u);

  replies[wire::kLeaderboardData] = [](const json&) { return Error(); };
  spark().ClearLadderLists();
  spark().GetAllLadder();
  Pump();
  EXPECT_TRUE(spark().gcPathLadder.empty());
  // Unlike a failed search, a failed leaderboard fetch makes no sound.
  EXPECT_FALSE(ErrorCue());
}

TEST_F(SocialTest, BugReportTellsWhetherTheBackendTookIt) {
  std::vector<bool> answers;
  const auto done = [&](bool ok) { answers.push_back(ok); };
  spark().BugReport("the tower vanished", "pc", done);
  spark().BugReport("  \n", "pc", done);  // blank: nothing sent
  replies["Player_BugReport"] = [](const json&) { return Error(); };
  spark().BugReport("again", "pc", done);
  Pump();
  // The blank report is answered at once, before any pump, so its false comes first. The first
  // report then gives true, because its reply was chosen before the error was installed, and the
  // last gives false.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Sent("Player_BugReport"), 2);
}

TEST_F(SocialTest, AFriendMatchInvitationWhileSearchingCancelsTheSearchFirst) {
  std::vector<std::string> opened;
  // Records the searching flag at the moment the screen opens, which pins the order of the steps
  // and not just their outcome.
  spark().account.ShowPendingMatches = [&] {
    opened.push_back(s.app()->searchingGame ? "shown while searching" : "shown");
  };
  s.rooms()->SetRoom(18, 0);
  s.rooms()->Level().matchShortCode = "compPath";
  s.app()->SetGameState(GameState::FindingMatch);
  s.app()->searchingGame = true;
  const json invite = {{"senderId", "7"}, {"displayName", "Al"}, {"short_code", "path_friend"}, {"group", "37"}};
  spark().onScriptMessage({"friendMatchRequest", invite});
  // The cancel goes out with the level's short code before the screen opens;
  // its reply clears the searching flag.
  EXPECT_EQ(opened, std::vector<std::string>{"shown while searching"});
  // Asserted so that the next line can rely on the list having a last event.
  ASSERT_EQ(Sent(wire::kMatchmakingCancel), 1);
  EXPECT_EQ(hub.events.back().attributes.value("matchShortCode", ""), "compPath");
  // The state returns to the menu at once, while the searching flag waits for the cancel's reply
  // at the pump below.
  EXPECT_EQ(s.app()->gameState(), GameState::Menu);
  Pump();
  EXPECT_FALSE(s.app()->searchingGame);
  ASSERT_EQ(spark().matchRequestList.size(), 1u);
  EXPECT_EQ(spark().matchRequestList[0].group, "37");
  // From the same friend again: no second invitation, the screen not reopened.
  spark().onScriptMessage({"friendMatchRequest", invite});
  EXPECT_EQ(spark().matchRequestList.size(), 1u);
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace td
