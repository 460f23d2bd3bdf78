// td-server's social requests over real connections, with the game's own
// backend client where it matters: player search matched literally, friend
// requests pushed, accepted and rejected, presence, the leaderboards built
// from the competitive ratings, bug reports, and the per-account limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kit/WireProtocol.h"
#include "server/SqliteStorage.h"
#include "tests/online/game_install.h"
#include "tests/server/server_fixture.h"

namespace td::testing {
namespace {

using nlohmann::json;

// Compared with ErrorText, which dumps JSON without spaces, so these texts must be spelled just as
// compactly.
constexpr const char* kInvalid = R"({"DETAILS":"INVALID"})";
constexpr const char* kTooOften = R"({"DETAILS":"TOO_OFTEN"})";

// Player ids are decimal strings on the wire and integers in the storage. std::stoll throws on an
// empty id, so the client has to be signed in first.
int64_t IdOf(const std::string& playerId) { return std::stoll(playerId); }

// A signed-in raw client.
std::unique_ptr<Client> SignedIn(ServerProcess& server, const std::string& install, const std::string& name) {
  // On the heap because the Client's listeners hold its address, and so that a test can drop the
  // connection with reset(). The checks are EXPECT because a function with a return value cannot
  // use ASSERT.
  auto c = std::make_unique<Client>(server, install);
  EXPECT_TRUE(c->WaitAvailable());
  EXPECT_EQ(ErrorText(c->Device(name)), "ok");
  return c;
}

// Keeps the order of the reply, so comparing with a list checks the server's sorting as well.
std::vector<std::string> Names(const kit::EventReply& r) {
  std::vector<std::string> names;
  for (const auto& p : r.scriptData["playerList"]) names.push_back(p["displayName"]);
  return names;
}

// The first push with this code, or null if none has arrived, which makes it usable as a wait
// condition. The pointer goes into c.scripts, so pumping the client again may invalidate it.
const kit::ScriptMessage* Heard(const Client& c, const std::string& code) {
  for (const auto& m : c.scripts)
    if (m.extCode == code) return &m;
  return nullptr;
}

// Players sign in over real connections, get their locations straight from the database, and are
// then looked up by separate seeker accounts.
TEST(ServerSocial, SearchFindsByNameCityAndCountryAndMatchesPatternCharactersLiterally) {
  ServerProcess server;
  struct Player {
    const char* name;
    const char* country;
    const char* city;
  };
  // The names are near misses of each other: "ana.maria" would also find AnaXMaria if the dot were
  // a wildcard, and an unescaped "%" would find all five players instead of 50%_off alone.
  const Player players[] = {{"Ana.Maria", "PT", "Porto"},  {"AnaXMaria", "BR", "Sao Paulo"}, {"50%_off", "FR", "Lyon"},
                            {"5000 off", "FR", "Paris"}, {"Star*", "FR", "Porto Alegre"}};
  {
    // A second storage on the running server's own database; the block closes it before the
    // searches begin.
    server::SqliteStorage db(server.db());
    int n = 0;
    for (const auto& p : players) {
      auto c = SignedIn(server, "p" + std::to_string(n++), p.name);
      db.SetLocation(IdOf(c->kit.playerId()), p.country, p.city);
      // Gives this account a login name, so that the later lookup of "anamaria" misses although
      // such a login exists.
      if (std::string(p.name) == "Ana.Maria") {
        ASSERT_EQ(ErrorText(c->Link("anamaria", "pw-ana", p.name)), "ok");
      }
    }
  }
  struct Case {
    const char *displayName, *country, *city;
    std::vector<std::string> found;
  };
  // Results are expected in the order the players were created. Text ignores case and may match a
  // part, so "porto" finds both Porto and Porto Alegre. The country does not: "a" with "FR" would
  // find Star*, while "a" with "fr" finds nobody.
  const Case cases[] = {
      {"ana.maria", "", "", {"Ana.Maria"}},
      {"ANA", "", "", {"Ana.Maria", "AnaXMaria"}},
      {"%", "", "", {"50%_off"}},
      {"_", "", "", {"50%_off"}},
      {"*", "", "", {"Star*"}},
      {"a.*", "", "", {}},
      {"", "FR", "", {"50%_off", "5000 off", "Star*"}},
      {"", "", "porto", {"Ana.Maria", "Star*"}},
      {"", "PT", "PORTO", {"Ana.Maria"}},
      {"a", "fr", "", {}},  // not a country code
      {"\\", "", "", {}},
  };
  // Six searches a window per account: a fresh searcher for each case.
  int n = 0;
  for (const auto& c : cases) {
    // Earlier seekers stay in the database. Their name contains none of the searched texts and
    // they have no location, so they never show up in a later case's result.
    auto seeker = SignedIn(server, "seeker" + std::to_string(n++), "Seeker");
    const auto r = seeker->Event("Player_FindPlayers",
                                 {{"query", SparkManager::PlayerSearchQuery("", c.displayName, c.country, c.city)}});
    ASSERT_EQ(ErrorText(r), "ok") << c.displayName;
    EXPECT_EQ(Names(r), c.found) << c.displayName << " / " << c.country << " / " << c.city;
    for (const auto& p : r.scriptData["playerList"]) EXPECT_EQ(p["userName"], "") << "no login names";
  }

  auto seeker = SignedIn(server, "last", "Seeker");
  // A login-name lookup answers like a miss.
  EXPECT_EQ(Names(seeker->Event("Player_FindPlayers", {{"query", {{"userName", "anamaria"}}}})),
            std::vector<std::string>{});
  // Only data of the four parts' shapes is taken.
  const json bad[] = {json{{"displayName", {{"$where", "1"}}}},
                      json{{"email", "x"}},
                      json{{"city", {{"$regex", "x"}, {"$options", "s"}}}},
                      json{{"displayName", {{"$regex", 5}}}},
                      json{{"displayName", std::string(65, 'a')}},
                      json("ana")};
  for (const auto& q : bad) EXPECT_EQ(ErrorText(seeker->Event("Player_FindPlayers", {{"query", q}})), kInvalid) << q;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ErrorText(seeker->Event("Player_FindPlayers", {{"query", json::object()}})), "ok");
  // The login-name lookup and the five empty queries make six searches, so this seventh one is
  // refused. The six malformed queries above did not count, or the five would not all have been
  // answered "ok".
  EXPECT_EQ(ErrorText(seeker->Event("Player_FindPlayers", {{"query", json::object()}})), kTooOften);
}

// Ann runs the game's own client, while Bo and Cy are raw clients whose replies and pushes can be
// read directly.
TEST(ServerSocial, AFriendRequestIsPushedAcceptedAndBothSeeEachOtherOnline) {
  ServerProcess server;
  Install ann(server, "ann");
  ann.prefs().SetDisplayName("Ann");
  // The user id is empty until the server has signed Ann in. Read too early, it would make Bo's
  // request fail as one to an unknown player.
  ASSERT_TRUE(ann.Until([&] { return !ann.prefs().UserId().empty(); }));
  const std::string annId = ann.prefs().UserId();
  auto bo = SignedIn(server, "bo", "Bo");
  const std::string boId = bo->kit.playerId();
  // Bo's kit has to be pumped too when a wait on Ann depends on a push to Bo. This wraps a
  // condition so that each check pumps Bo first. It refers to bo itself, so it must not be used
  // after bo.reset().
  auto pumpBo = [&](auto done) { return [&, done] { bo->kit.Pump(); return done(); }; };

  const auto sent = bo->Event("Friend_SendRequest", {{"player_id", annId}, {"message", "hi"}});
  ASSERT_EQ(ErrorText(sent), "ok");
  // The flag is the string "true", not a JSON boolean; "playing" further down is a string as well,
  // whereas "online" is a real boolean.
  EXPECT_EQ(sent.scriptData["success"], "true");
  EXPECT_EQ(ErrorText(bo->Event("Friend_SendRequest", {{"player_id", annId}, {"message", "hi"}})),
            R"({"REQUEST":"DUPLICATE"})");
  EXPECT_EQ(ErrorText(bo->Event("Friend_SendRequest", {{"player_id", boId}, {"message", ""}})), kInvalid);
  // A number without an account, a text that is no number and an empty id all get the same answer.
  for (const char* nobody : {"999999", "abc", ""})
    EXPECT_EQ(ErrorText(bo->Event("Friend_SendRequest", {{"player_id", nobody}, {"message", ""}})),
              R"({"player_id":"UNKNOWN"})")
        << nobody;

  SparkManager& spark = *ann.s.spark();
  ASSERT_TRUE(ann.Until([&] { return spark.pendingFriendList.size() == 1; }));
  // A copy, because accepting removes the entry from pendingFriendList while its ids are still
  // needed below.
  const FriendPlayer request = *spark.pendingFriendList[0];
  EXPECT_EQ(request.playerID, boId);
  EXPECT_EQ(request.displayName, "Bo");
  EXPECT_EQ(request.message, "hi");

  // Nor the other way round while it waits.
  std::optional<kit::EventReply> back;
  ann.kit->SendEvent("Friend_SendRequest", {{"player_id", boId}, {"message", ""}},
                     [&](const kit::EventReply& r) { back = r; });
  ASSERT_TRUE(ann.Until([&] { return back.has_value(); }));
  EXPECT_EQ(ErrorText(*back), R"({"REQUEST":"DUPLICATE"})");

  // Another player cannot answer it.
  auto cy = SignedIn(server, "cy", "Cy");
  // Cy uses a real request id and gets the answer for one that does not exist, so the reply does
  // not tell that the request is there.
  EXPECT_EQ(ErrorText(cy->Event("Friend_AcceptRequest", {{"request_id", request.requestID}})),
            R"({"request_id":"UNKNOWN"})");

  spark.AcceptFriendRequest(request.requestID, request.displayName, request.playerID);
  // Waits for both ends: Ann's list is filled on her side, and Bo learns of it by a push that may
  // arrive at another moment.
  ASSERT_TRUE(ann.Until(pumpBo([&] { return !spark.friendList.empty() && Heard(*bo, "friendAcceptedMessage"); })));
  EXPECT_TRUE(spark.pendingFriendList.empty());
  EXPECT_EQ(spark.friendList[0]->playerID, boId);
  EXPECT_TRUE(spark.friendList[0]->online);
  EXPECT_EQ(Heard(*bo, "friendAcceptedMessage")->data, (json{{"playerId", annId}, {"displayName", "Ann"}}));
  const auto boFriends = bo->Details().scriptData["friendsList"];
  ASSERT_EQ(boFriends.size(), 1u);
  EXPECT_EQ(boFriends[0]["friendId"], annId);
  EXPECT_EQ(boFriends[0]["online"], true);
  // Accepted again (from a second device, say): the same answer, one friendship.
  std::optional<kit::EventReply> again;
  ann.kit->SendEvent("Friend_AcceptRequest", {{"request_id", request.requestID}},
                     [&](const kit::EventReply& r) { again = r; });
  ASSERT_TRUE(ann.Until([&] { return again.has_value(); }));
  EXPECT_EQ(ErrorText(*again), "ok");
  EXPECT_EQ(again->scriptData["online"], true);
  EXPECT_EQ(again->scriptData["playing"], "false");
  EXPECT_EQ(spark.friendList.size(), 1u);

  // The account details list Bo online (in both lists); Bo leaves and Ann hears it.
  spark.UpdateAccountDetails();
  ASSERT_TRUE(ann.Until([&] { return spark.onlineFriendList.size() == 1; }));
  // Compares the pointers, not the contents: both lists share one friend object, so a presence
  // change shows in both.
  EXPECT_EQ(spark.onlineFriendList[0], spark.friendList[0]);
  // Destroying the client closes its connection, which is what makes the server tell Ann that Bo
  // went offline.
  bo.reset();
  ASSERT_TRUE(ann.Until([&] { return spark.onlineFriendList.empty(); }));
  EXPECT_FALSE(spark.friendList[0]->online);

  // Cy asks and is declined; the request is gone for good.
  ASSERT_EQ(ErrorText(cy->Event("Friend_SendRequest", {{"player_id", annId}, {"message", "me too"}})), "ok");
  ASSERT_TRUE(ann.Until([&] { return spark.pendingFriendList.size() == 1; }));
  const std::string cyRequest = spark.pendingFriendList[0]->requestID;
  spark.DeclineFriendRequest(cyRequest);
  ASSERT_TRUE(ann.Until([&] { return spark.pendingFriendList.empty(); }));
  std::optional<kit::EventReply> declined;
  // The empty list only shows that the game forgot the request. Rejecting it a second time and
  // getting UNKNOWN shows that the server deleted it.
  ann.kit->SendEvent("Friend_RejectRequest", {{"request_id", cyRequest}}, [&](const kit::EventReply& r) { declined = r; });
  ASSERT_TRUE(ann.Until([&] { return declined.has_value(); }));
  EXPECT_EQ(ErrorText(*declined), R"({"request_id":"UNKNOWN"})");

  // Nine requests a window per account (Cy has sent one).
  for (int i = 0; i < 8; ++i) cy->Event("Friend_SendRequest", {{"player_id", annId}, {"message", ""}});
  // Replies in the loop are not checked, as most repeat a request that is already waiting. Those
  // still use up the allowance: 1 + 8 = 9, and this tenth is refused.
  EXPECT_EQ(ErrorText(cy->Event("Friend_SendRequest", {{"player_id", annId}, {"message", ""}})), kTooOften);
}

// One line per row, such as "1 Bo PT 1700". The score is dumped as JSON, so a score sent as a
// string would show quotes and fail the comparison.
std::vector<std::string> Rows(const kit::EventReply& r) {
  std::vector<std::string> rows;
  for (const auto& row : r.body["data"])
    rows.push_back(std::to_string(row["rank"].get<int64_t>()) + " " + row["userName"].get<std::string>() + " " +
                   row["country"].get<std::string>() + " " + row["score"].dump());
  return rows;
}

// Ratings and match counts are written straight to the database, then read through a raw client
// and through the game's own ladder lists.
TEST(ServerSocial, LaddersRankThePlayersOfEachMapKindByTheirCompetitiveRating) {
  ServerProcess server;
  struct Player {
    const char* name;
    const char* country;
    int64_t path, maze;  // ratings; 0: never played that kind competitively
  };
  const Player players[] = {{"Al", "PT", 1500, 1200}, {"Bo", "PT", 1700, 0}, {"Cy", "FR", 1600, 1300}, {"Di", "PT", 0, 0}};
  std::map<std::string, int64_t> ids;
  {
    server::SqliteStorage db(server.db());
    for (const auto& p : players) {
      auto c = SignedIn(server, p.name, p.name);
      const int64_t id = IdOf(c->kit.playerId());
      ids[p.name] = id;
      db.SetLocation(id, p.country, "");
      // Those who never played a kind get 9999 in it. Di would lead both boards, and Bo the maze
      // board, if the match counter were not required too.
      db.SetCurrency(id, 6, p.path ? p.path : 9999);  // a rating alone puts nobody on a board
      db.SetCurrency(id, 5, p.maze ? p.maze : 9999);
      if (p.path) db.SetCounter(id, 6, 3);  // competitivePathMatches
      if (p.maze) db.SetCounter(id, 2, 4);  // competitiveMazeMatches
    }
  }
  auto viewer = SignedIn(server, "viewer", "Viewer");
  const auto board = [&](const std::string& code, int count = 100) {
    return viewer->Call([&](auto cb) { viewer->kit.LeaderboardData(code, count, cb); });
  };
  struct Case {
    const char* code;
    std::vector<std::string> rows;
  };
  // A leading g is the board of all countries, a leading r with a country code that country's.
  // Ranks are counted within the board: Al is third overall but second in PT. A malformed code
  // gets an empty board, not an error.
  const Case cases[] = {
      {"gPathCLadder", {"1 Bo PT 1700", "2 Cy FR 1600", "3 Al PT 1500"}},
      {"rPathCLadder.country.PT", {"1 Bo PT 1700", "2 Al PT 1500"}},
      {"gMazeCLadder", {"1 Cy FR 1300", "2 Al PT 1200"}},
      {"rMazeCLadder.country.FR", {"1 Cy FR 1300"}},
      {"rMazeCLadder.country.", {}},
      {"rPathCLadder.country.pt", {}},
      {"rPathCLadder.country.PRT", {}},
      {"gPathCLadder' OR 1=1 --", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto r = board(c.code);
    ASSERT_EQ(ErrorText(r), "ok") << c.code;
    EXPECT_EQ(Rows(r), c.rows) << c.code;
  }
  EXPECT_EQ(Rows(board("gPathCLadder", 1)), std::vector<std::string>{"1 Bo PT 1700"});
  EXPECT_EQ(board("gPathCLadder").body["data"][0]["userId"], std::to_string(ids["Bo"]));

  // The game's four lists, from its own country's boards.
  Install game(server, "game");
  ASSERT_TRUE(game.Until([&] { return !game.prefs().UserId().empty(); }));
  // Picks which regional boards the game asks for, so it has to be set before GetAllLadder.
  game.prefs().SetCountry("PT");
  SparkManager& spark = *game.s.spark();
  spark.ClearLadderLists();
  spark.GetAllLadder();
  // The sizes follow from the table: three path players, two of them in PT, and two maze players,
  // one of them in PT.
  ASSERT_TRUE(game.Until([&] { return spark.gcPathLadder.size() == 3 && spark.rcPathLadder.size() == 2 &&
                                      spark.gcMazeLadder.size() == 2 && spark.rcMazeLadder.size() == 1; }));
  EXPECT_EQ(spark.gcPathLadder[0].displayName, "Bo");
  EXPECT_EQ(spark.gcPathLadder[0].score, "1700");
  EXPECT_EQ(spark.gcPathLadder[2].rank, 3);
  EXPECT_EQ(spark.rcMazeLadder[0].displayName, "Al");
  EXPECT_EQ(spark.rcPathLadder[1].category, "Regional Competitive Path");
}

TEST(ServerSocial, ABugReportIsStoredOnlyWhenTheServerTookIt) {
  ServerProcess server;
  Install game(server, "reporter");
  ASSERT_TRUE(game.Until([&] { return !game.prefs().UserId().empty(); }));
  std::vector<bool> answers;
  // The quote and the SQL in the text must be stored as plain data; the count at the end would
  // fail if the table had been dropped.
  game.s.spark()->BugReport("the tower vanished; '); DROP TABLE bug_reports; --", "pc",
                            [&](bool ok) { answers.push_back(ok); });
  // Too long for the server, so its callback gets false and no row is written. Of the two reports,
  // one is left to count.
  game.s.spark()->BugReport(std::string(5000, 'x'), "pc", [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(game.Until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  server::SqliteStorage db(server.db());
  EXPECT_EQ(db.CountBugReports(), 1);
}

}  // namespace
}  // namespace td::testing
