// Three td-server instances acting as one through a throw-away Redis, over
// one shared storage (PostgreSQL): presence and pushes reach a player whatever instance
// holds it, a second sign-in elsewhere ends the first session, searchers on
// different instances are paired exactly once and play on one instance, and
// all of it works again after Redis restarts empty.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "tests/server/relay_player.h"
#include "tests/server/server_fixture.h"
#include "tests/support/pg_process.h"
#include "tests/support/redis_process.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_player.h"

namespace td::testing {
namespace {

using kit::RTData;
using nlohmann::json;

// The storage every instance shares, the one place that chooses it: a
// throw-away PostgreSQL database. `db` names the file the instances keep
// their one certificate beside (with SQLite it would be the shared database:
// an empty config and this file).
struct SharedStorage {
  TempDir dir;
  PgProcess pg;
  std::string conninfo = pg.CreateDatabase();
  std::string db() const { return (dir.path() / "td.db").string(); }
  std::string config() const { return "storage = postgres\npostgres = " + conninfo + "\n"; }
};

class ServerCluster : public ::testing::Test {
 protected:
  static constexpr int kInstances = 3;

  explicit ServerCluster(double searchSeconds = 20) {
    for (int i = 0; i < kInstances; ++i)
      servers.push_back(std::make_unique<ServerProcess>(Config(i, searchSeconds), storage.db()));
    tls = WireClient::Tls(servers[0]->cert());
  }

  std::string Config(int i, double searchSeconds) const {
    return "search_seconds = " + std::to_string(searchSeconds) + "\ntoken_seconds = 10\nredis = " +
           redis.address() + "\ninstance_id = " + std::string(1, static_cast<char>('A' + i)) + "\n" +
           storage.config();
  }
  ServerProcess& A() { return *servers[0]; }
  ServerProcess& B() { return *servers[1]; }
  ServerProcess& C() { return *servers[2]; }

  std::unique_ptr<Client> SignedIn(ServerProcess& server, const std::string& install, const std::string& name) {
    auto c = std::make_unique<Client>(server, install);
    EXPECT_TRUE(c->WaitAvailable());
    EXPECT_EQ(ErrorText(c->Device(name)), "ok");
    return c;
  }
  // Pumps `c` until it heard the script message `code`.
  static const kit::ScriptMessage* Hear(Client& c, const std::string& code, double seconds = 5) {
    const kit::ScriptMessage* got = nullptr;
    PumpUntil({&c.kit}, [&] {
      for (const auto& m : c.scripts)
        if (m.extCode == code) got = &m;
      return got != nullptr;
    }, seconds);
    return got;
  }
  // A friend request from `from` to `to`, accepted.
  void MakeFriends(Client& from, Client& to) {
    ASSERT_EQ(ErrorText(from.Event("Friend_SendRequest", {{"player_id", to.kit.playerId()}, {"message", "hi"}})), "ok");
    const auto* request = Hear(to, "friendRequestMessage");
    ASSERT_TRUE(request) << "the request reaches the other instance";
    EXPECT_EQ(request->data["senderId"], from.kit.playerId());
    const auto accepted = to.Event("Friend_AcceptRequest", {{"request_id", request->data["requestId"]}});
    ASSERT_EQ(ErrorText(accepted), "ok");
    EXPECT_EQ(accepted.scriptData["online"], true) << "online on another instance";
    ASSERT_TRUE(Hear(from, "friendAcceptedMessage"));
  }

  // Both search; both must hear the same match at one address.
  void Paired(WirePlayer& a, WirePlayer& b, const json& search = kCompetitivePath) {
    MatchPair(a, b, search);
    EXPECT_EQ(a.found["matchId"], b.found["matchId"]);
    EXPECT_EQ(a.found["port"], b.found["port"]);
    EXPECT_EQ(a.found["host"], b.found["host"]);
    EXPECT_NE(a.found["accessToken"], b.found["accessToken"]);
  }

  // Joins, plays through the choice and loading (then `inPlay`), and `loser` runs out of lives.
  void PlayToResult(WirePlayer& loser, WirePlayer& winner, const std::function<void()>& inPlay = {}) {
    ASSERT_EQ(loser.Join()["data"].value("peerId", -1), loser.peer);
    ASSERT_EQ(winner.Join()["data"].value("peerId", -1), winner.peer);
    for (WirePlayer* p : {&loser, &winner}) p->ToScript(op::SessionConnect);
    ASSERT_TRUE(loser.Wait(op::SessionConnect) && winner.Wait(op::SessionConnect));
    loser.ToPeer(winner.peer, op::Ready);
    winner.ToPeer(loser.peer, op::Ready);
    ASSERT_TRUE(loser.Wait(op::LoadMatch) && winner.Wait(op::LoadMatch));
    for (WirePlayer* p : {&loser, &winner}) p->ToScript(op::PlayerLoad, RTData().SetInt(1, 1));
    ASSERT_TRUE(loser.Wait(op::StartAnalytics) && winner.Wait(op::StartAnalytics));
    if (inPlay) inPlay();
    loser.ToPeer(winner.peer, op::LifeLost, RTData().SetInt(1, 0));
    ASSERT_TRUE(loser.Wait(op::Lose) && winner.Wait(op::Win));
    // Each account, read on its own instance, keeps the result.
    const json l = loser.Details(), w = winner.Details();
    EXPECT_EQ(l["scriptData"]["competitivePathMatches"], 1);
    EXPECT_EQ(l["scriptData"]["competitivePathWin"], 0);
    EXPECT_EQ(w["scriptData"]["competitivePathMatches"], 1);
    EXPECT_EQ(w["scriptData"]["competitivePathWin"], 1);
    EXPECT_EQ(w["currencies"]["6"], 10);
    EXPECT_EQ(l["currencies"]["6"], -10);
  }

  RedisProcess redis;
  SharedStorage storage;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  asio::io_context io;
  std::unique_ptr<asio::ssl::context> tls;
};

TEST_F(ServerCluster, FriendRequestsAndPresenceReachAPlayerOnAnotherInstance) {
  auto bo = SignedIn(B(), "bo", "Bo");
  std::string annId;
  {
    auto ann = SignedIn(A(), "ann", "Ann");
    annId = ann->kit.playerId();
    MakeFriends(*ann, *bo);
    EXPECT_EQ(ErrorText(bo->Details()), "ok");
  }
  const auto* offline = Hear(*bo, "friendOfflineMessage");
  ASSERT_TRUE(offline) << "ann left instance A";
  EXPECT_EQ(offline->data["senderId"], annId);

  bo->scripts.clear();
  auto ann = SignedIn(C(), "ann", "Ann");
  const auto* online = Hear(*bo, "friendOnlineMessage");
  ASSERT_TRUE(online) << "ann came back on instance C";
  EXPECT_EQ(online->data["displayName"], "Ann");
  const auto details = bo->Details();
  ASSERT_EQ(details.scriptData["friendsList"].size(), 1u);
  EXPECT_EQ(details.scriptData["friendsList"][0]["online"], true);

  // Every instance counts both players, once each instance's count is in.
  int64_t total = 0;
  for (int i = 0; i < 40 && total != 2; ++i) {
    total = ann->Event("Player_GetPlayersOnline", json::object()).scriptData.value("total", int64_t{0});
    if (total != 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(total, 2);
}

TEST_F(ServerCluster, ASecondSignInOnAnotherInstanceEndsTheFirstSession) {
  auto friendOfBoth = SignedIn(C(), "carl", "Carl");
  auto first = SignedIn(A(), "dup", "Dup");
  MakeFriends(*friendOfBoth, *first);
  friendOfBoth->scripts.clear();
  const std::string id = first->kit.playerId();

  auto second = std::make_unique<Client>(B().KitConfig("dup"));
  ASSERT_TRUE(second->WaitAvailable());
  ASSERT_EQ(ErrorText(second->Device("Dup")), "ok");
  EXPECT_EQ(second->kit.playerId(), id);
  EXPECT_TRUE(PumpUntil({&first->kit}, [&] { return first->terminated == 1; }, 5)) << "session terminated on A";
  EXPECT_EQ(second->terminated, 0);

  // Still online, on B: the friend hears no offline, and pushes go to B.
  PumpUntil({&friendOfBoth->kit}, [] { return false; }, 0.5);
  EXPECT_FALSE(Hear(*friendOfBoth, "friendOfflineMessage", 0.1));
  auto other = SignedIn(A(), "eve", "Eve");
  ASSERT_EQ(ErrorText(other->Event("Friend_SendRequest", {{"player_id", id}, {"message", "hello"}})), "ok");
  EXPECT_TRUE(Hear(*second, "friendRequestMessage"));
}

TEST_F(ServerCluster, SearchersOnTwoInstancesPlayOneMatchOnOne) {
  WirePlayer ann(A().port(), io, *tls, "Ann"), bob(B().port(), io, *tls, "Bob");
  // Ann's friend, on the third instance, follows her match.
  auto carl = SignedIn(C(), "carl", "Carl");
  ASSERT_FALSE(ann.Event("Friend_SendRequest", {{"player_id", carl->kit.playerId()}}).contains("errors"));
  const auto* request = Hear(*carl, "friendRequestMessage");
  ASSERT_TRUE(request);
  ASSERT_EQ(ErrorText(carl->Event("Friend_AcceptRequest", {{"request_id", request->data["requestId"]}})), "ok");

  Paired(ann, bob);
  // The instance that completed the pair runs the match: B, where Bob searched second.
  EXPECT_EQ(ann.found["port"], B().port());
  PlayToResult(ann, bob, [&] {
    const auto* playing = Hear(*carl, "friendPlayingMessage");
    ASSERT_TRUE(playing) << "pushed from B to C";
    EXPECT_EQ(playing->data["playing"], "true");
    EXPECT_EQ(carl->Details().scriptData["friendsList"][0]["playing"], "true") << "read on C";
    carl->scripts.clear();
  });
  const auto* ended = Hear(*carl, "friendPlayingMessage");
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->data["playing"], "false");
  EXPECT_EQ(carl->Details().scriptData["friendsList"][0]["playing"], "false");

  // The rematch group B issued pairs the two again, each searching on its own instance.
  ann.ToPeer(bob.peer, op::PlayAgain);
  bob.ToPeer(ann.peer, op::PlayAgain);
  auto ga = ann.Wait(op::Rematch), gb = bob.Wait(op::Rematch);
  ASSERT_TRUE(ga && gb);
  json rematch = kCompetitivePath;
  rematch["match_group"] = *ga->data.GetString(1);
  WirePlayer eve(C().port(), io, *tls, "Eve");
  EXPECT_TRUE(eve.Event("Match_FindRoom", rematch).contains("errors")) << "the group is theirs alone";
  const json first = ann.found;
  Paired(ann, bob, rematch);
  EXPECT_NE(ann.found["matchId"], first["matchId"]);
}

TEST_F(ServerCluster, AFriendRoomInvitationCrossesInstances) {
  WirePlayer ann(A().port(), io, *tls, "Ann"), bob(B().port(), io, *tls, "Bob");
  ASSERT_FALSE(ann.Event("Friend_SendRequest", {{"player_id", bob.id}}).contains("errors"));
  auto request = bob.WaitScript("friendRequestMessage");
  ASSERT_TRUE(request);
  ASSERT_FALSE(bob.Event("Friend_AcceptRequest", {{"request_id", (*request)["requestId"]}}).contains("errors"));
  ASSERT_FALSE(ann.Event("MatchFriend_CreateRoom", {{"short_code", "path_friend"}, {"friendId", bob.id}, {"room_id", 1}})
                   .contains("errors"));
  auto invite = bob.WaitScript("friendMatchRequest");
  ASSERT_TRUE(invite) << "the invitation reaches B";
  const json group = (*invite)["group"];
  EXPECT_TRUE(bob.Event("MatchFriend_JoinRoom", {{"short_code", "path_friend"}, {"friendId", ann.id}, {"groupId", "999"}})
                  .contains("errors"));
  ASSERT_FALSE(bob.Event("MatchFriend_JoinRoom", {{"short_code", "path_friend"}, {"friendId", ann.id}, {"groupId", group}})
                   .contains("errors"));
  EXPECT_TRUE(ann.WaitScript("friendMatchAccept")) << "the acceptance reaches A";
  auto fa = ann.WaitPush(wire::kPushMatchFound), fb = bob.WaitPush(wire::kPushMatchFound);
  ASSERT_TRUE(fa && fb);
  EXPECT_EQ((*fa)["data"]["matchData"]["room_id"], 1);
  EXPECT_EQ((*fa)["data"]["matchId"], (*fb)["data"]["matchId"]);
  EXPECT_EQ((*fa)["data"]["port"], B().port()) << "where the pair was completed";
}

TEST_F(ServerCluster, ManySearchersOverThreeInstancesEachPairExactlyOnce) {
  constexpr int kPlayers = 24;
  std::vector<std::unique_ptr<WirePlayer>> players;
  for (int i = 0; i < kPlayers; ++i)
    players.push_back(std::make_unique<WirePlayer>(servers[i % kInstances]->port(), io, *tls, "P" + std::to_string(i)));
  // All at once: the searches race each other on the three instances.
  for (auto& p : players) p->main.Event("Match_FindRoom", kCompetitivePath);
  std::map<std::string, std::set<std::string>> matches;  // match id -> players told
  std::map<std::string, int> heard;
  Pump(io, [&] {
    for (auto& p : players)
      while (auto f = p->main.TakePush(wire::kPushMatchFound)) {
        ++heard[p->id];
        matches[(*f)["data"]["matchId"]].insert(p->id);
      }
    return static_cast<int>(heard.size()) == kPlayers;
  }, 20);
  EXPECT_EQ(static_cast<int>(heard.size()), kPlayers) << "everyone is paired";
  for (const auto& [id, n] : heard) EXPECT_EQ(n, 1) << id << " heard more than one match";
  EXPECT_EQ(static_cast<int>(matches.size()), kPlayers / 2);
  for (const auto& [id, told] : matches) EXPECT_EQ(told.size(), 2u) << "match " << id;
  // Nobody is left queued to pair with a ghost: a newcomer waits alone.
  WirePlayer late(C().port(), io, *tls, "Late");
  ASSERT_FALSE(late.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  EXPECT_FALSE(late.WaitPush(wire::kPushMatchFound, 1));
}

TEST_F(ServerCluster, ACancelledOrAbandonedSearchNeverPairsLater) {
  {
    WirePlayer gone(A().port(), io, *tls, "Gone");
    ASSERT_FALSE(gone.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  }
  // Its connection's close reaches A.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  WirePlayer ann(A().port(), io, *tls, "Ann");
  ASSERT_FALSE(ann.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  ASSERT_FALSE(ann.Call(ann.main, wire::kMatchmakingCancel,
                        {{"matchShortCode", "competitive_path"}, {"matchGroup", "1115"}})
                   .contains("errors"));
  WirePlayer bob(B().port(), io, *tls, "Bob");
  ASSERT_FALSE(bob.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  EXPECT_FALSE(bob.WaitPush(wire::kPushMatchFound, 1)) << "nobody left to pair with";
  EXPECT_FALSE(ann.WaitPush(wire::kPushMatchFound, 0.1));
}

class ShortSearches : public ServerCluster {
 protected:
  ShortSearches() : ServerCluster(1) {}
};

TEST_F(ShortSearches, ASearchThatTimedOutLeavesNothingBehind) {
  WirePlayer ann(A().port(), io, *tls, "Ann");
  ASSERT_FALSE(ann.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  ASSERT_TRUE(ann.WaitPush(wire::kPushMatchNotFound, 3));
  WirePlayer bob(B().port(), io, *tls, "Bob");
  ASSERT_FALSE(bob.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  EXPECT_FALSE(bob.WaitPush(wire::kPushMatchFound, 0.5)) << "Ann's search is over";
  // Searching again, as the game does, pairs them.
  ASSERT_FALSE(ann.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  ASSERT_TRUE(ann.WaitPush(wire::kPushMatchFound) && bob.WaitPush(wire::kPushMatchFound));
  EXPECT_FALSE(bob.WaitPush(wire::kPushMatchNotFound, 1.5)) << "a paired search hears no time-out";
}

TEST_F(ServerCluster, ASearcherWhoseInstanceDiedIsNeverPaired) {
  WirePlayer ghost(A().port(), io, *tls, "Ghost");
  ASSERT_FALSE(ghost.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  A().Kill();
  // Its instance's mark expires within seconds; after that nobody meets it.
  std::this_thread::sleep_for(std::chrono::seconds(7));
  WirePlayer ann(B().port(), io, *tls, "Ann"), bob(C().port(), io, *tls, "Bob");
  Paired(ann, bob);
  const auto& participants = ann.found["participants"];
  for (const auto& p : participants) EXPECT_NE(p["id"], ghost.id);
}

TEST_F(ServerCluster, AfterRedisRestartsPushesAndPairingWorkAgain) {
  auto bo = SignedIn(B(), "bo", "Bo");
  auto carl = SignedIn(C(), "carl", "Carl");
  MakeFriends(*carl, *bo);
  WirePlayer ann(A().port(), io, *tls, "Ann"), dan(C().port(), io, *tls, "Dan");

  redis.Stop();
  // Meanwhile a search fails cleanly: "match not found" soon, and the game searches again.
  ASSERT_FALSE(ann.Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  EXPECT_TRUE(ann.WaitPush(wire::kPushMatchNotFound, 8));
  // A rematch group cannot be checked now: that search ends the same way.
  json rematch = kCompetitivePath;
  rematch["match_group"] = "4242";
  ASSERT_FALSE(dan.Event("Match_FindRoom", rematch).contains("errors"));
  EXPECT_TRUE(dan.WaitPush(wire::kPushMatchNotFound, 8));
  EXPECT_EQ(ErrorText(bo->Details()), "ok") << "requests that need no Redis still work";

  redis.Restart();
  // Each instance reconnects, subscribes again and writes its accounts back:
  // B's player shows online to a friend on C.
  bool seen = false;
  for (int i = 0; i < 40 && !seen; ++i) {
    const auto details = carl->Details();
    seen = details.scriptData["friendsList"].size() == 1 && details.scriptData["friendsList"][0]["online"] == true;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(seen) << "presence rebuilt";
  auto eve = SignedIn(A(), "eve", "Eve");
  ASSERT_EQ(ErrorText(eve->Event("Friend_SendRequest", {{"player_id", bo->kit.playerId()}, {"message", "hi"}})), "ok");
  EXPECT_TRUE(Hear(*bo, "friendRequestMessage")) << "a push reaches B again";
  Paired(ann, dan);
}

}  // namespace
}  // namespace td::testing
