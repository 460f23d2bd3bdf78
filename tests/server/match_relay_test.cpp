// Online matches through a real td-server: matchmaking, the session
// connection's join, the relay's filter and the session script's steps, and
// the result on both accounts. Two wire clients play the two players.
#include <gtest/gtest.h>

#include <memory>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "server/PgStorage.h"
#include "server/SqliteStorage.h"
#include "tests/server/relay_player.h"
#include "tests/support/pg_process.h"

namespace td::testing {
namespace {

using kit::RTData;
using nlohmann::json;

// Short clocks keep the tests quick; the shipped defaults are the game's.
constexpr const char* kQuick =
    "search_seconds = 1\ntoken_seconds = 5\npause_seconds = 1\nchoice_seconds = 30\nprobe_seconds = 0.3\n"
    "lag_seconds = 1\nlives_grace_seconds = 0.5\n";

class MatchRelay : public ::testing::Test {
 protected:
  explicit MatchRelay(const char* config = kQuick) : server(config), tls(WireClient::Tls(server.cert())) {}

  void Make() {
    a = std::make_unique<Player>(server, io, *tls, "Ann");
    b = std::make_unique<Player>(server, io, *tls, "Bob");
  }
  // Both search the same room and are matched.
  void Matched(const json& search = kCompetitivePath) {
    if (!a) Make();
    MatchPair(*a, *b, search);
  }
  void Joined() { JoinPair(*a, *b); }
  // Through the choice and the loading into play.
  void Playing() {
    if (!a) Make();
    PlayingPair(*a, *b);
  }

  ServerProcess server;
  asio::io_context io;
  std::unique_ptr<asio::ssl::context> tls;
  std::unique_ptr<Player> a, b;
};

// The five fields of a result packet.
std::vector<int32_t> ResultFields(const kit::RTPacket& p) {
  std::vector<int32_t> out;
  for (int i : {1, 3, 4, 5, 6}) out.push_back(p.data.GetInt(i).value_or(-999));
  return out;
}

TEST_F(MatchRelay, MatchFoundCarriesEverythingAndJoinAdmitsOnlyTheBoundPlayer) {
  Matched();
  // Both hear the same match, with their own tokens.
  EXPECT_EQ(a->matchId, b->matchId);
  EXPECT_NE(a->token, b->token);
  EXPECT_EQ(a->peer, 1);
  EXPECT_EQ(b->peer, 2);

  Player eve(server, io, *tls, "Eve");
  eve.matchId = a->matchId;
  const json refused = {{"RTJOIN", "REFUSED"}};
  EXPECT_EQ(eve.Join("made-up-token")["errors"], refused) << "an outsider";
  EXPECT_TRUE(Pump(io, [&] { return eve.rt->closed(); }, 3)) << "a refused join is closed";
  Player wrongMatch(server, io, *tls, "Wim");
  wrongMatch.matchId = "no-such-match";
  EXPECT_EQ(wrongMatch.Join(a->token)["errors"], refused) << "a token for another match";

  json joined = a->Join();
  EXPECT_EQ(joined["data"]["peerId"], 1);
  EXPECT_EQ(joined["data"]["peers"], json::array({0}));
  // The same token again while its player is connected.
  eve.matchId = a->matchId;
  EXPECT_EQ(eve.Join(a->token)["errors"], refused) << "a used token";

  joined = b->Join();
  EXPECT_EQ(joined["data"]["peers"], json::array({0, 1}));
  std::optional<json> peerPush;
  Pump(io, [&] { return (peerPush = a->rt->TakePush(wire::kPushRTPeer)).has_value(); });
  ASSERT_TRUE(peerPush);
  EXPECT_EQ(peerPush->at("data"), (json{{"peerId", 2}, {"connected", true}}));

  // A session connection takes no other message.
  a->rt->Request(wire::kAccountDetails, json::object());
  EXPECT_TRUE(Pump(io, [&] { return a->rt->closed(); }, 3));
}

TEST_F(MatchRelay, TheChoiceSkipsOnceAndLoadsWhenBothAreReady) {
  Matched();
  Joined();
  // Nothing is relayed into a phase it does not belong to.
  a->ToPeer(b->peer, op::Upgrade, RTData().SetInt(1, 3));
  a->ToScript(op::SessionConnect);
  EXPECT_TRUE(a->Silent(op::SessionConnect)) << "the map waits for both";
  b->ToScript(op::SessionConnect);
  auto mapA = a->Wait(op::SessionConnect), mapB = b->Wait(op::SessionConnect);
  ASSERT_TRUE(mapA && mapB);
  EXPECT_EQ(mapA->data.GetInt(1), mapB->data.GetInt(1));
  EXPECT_GE(*mapA->data.GetInt(1), 1);
  EXPECT_LE(*mapA->data.GetInt(1), 5) << "a Path room plays Path maps";
  EXPECT_FALSE(b->rt->TakePacket(op::Upgrade)) << "no play before the match";

  // A's ready mark is void after the skip.
  a->ToPeer(b->peer, op::Ready);
  ASSERT_TRUE(b->Wait(op::Ready));
  a->ToScript(op::Skip);
  auto skipA = a->Wait(op::Skip), skipB = b->Wait(op::Skip);
  ASSERT_TRUE(skipA && skipB);
  EXPECT_NE(skipA->data.GetInt(1), mapA->data.GetInt(1));
  a->ToScript(op::Skip);
  EXPECT_TRUE(b->Silent(op::Skip)) << "one skip per player";
  b->ToPeer(a->peer, op::Ready);
  EXPECT_TRUE(a->Silent(op::LoadMatch)) << "only B is ready for this map";
  a->ToPeer(b->peer, op::Ready);
  EXPECT_TRUE(a->Wait(op::LoadMatch) && b->Wait(op::LoadMatch));
  b->ToScript(op::Skip);
  EXPECT_TRUE(a->Silent(op::Skip)) << "no skip once loading";
}

TEST_F(MatchRelay, TheRelayDropsWhatAPeerMayNotSendAndStampsTheSender) {
  Playing();
  struct Case {
    const char* name;
    std::vector<int32_t> targets;
    int32_t op;
    RTData data;
  };
  const std::vector<Case> dropped = {
      {"a forged win", {2}, op::Win, RTData().SetInt(1, 10).SetInt(3, 0).SetInt(4, 0).SetInt(5, 0).SetInt(6, 1)},
      {"a forged opponent gone", {2}, op::OpponentGone, {}},
      {"a forged clock offset", {2}, op::ClockOffset, RTData().SetLong(1, 5000)},
      {"a forged pause", {2}, op::OpponentAway, RTData().SetLong(1, 0)},
      {"op 120", {2}, op::Data, RTData().SetInt(1, 1)},
      {"a peer op to the script", {0}, op::Upgrade, RTData().SetInt(1, 1)},
      {"lives out of range", {2}, op::LifeLost, RTData().SetInt(1, 1001)},
      {"an unknown tower kind", {2}, op::Tower, RTData().SetVector(1, {3, 4}).SetInt(2, 999)},
      {"an unknown creep kind", {2}, op::Creep, RTData().SetFloat(1, 0.5f).SetInt(2, 1).SetInt(3, 999).SetInt(4, 1)},
      {"a zero spacing", {2}, op::Creep, RTData().SetFloat(1, 0).SetInt(2, 1).SetInt(3, 1).SetInt(4, 1)},
      {"a rematch before the result", {2}, op::PlayAgain, {}},
      {"chat of 81 characters", {2}, op::Chat, RTData().SetString(1, std::string(81, 'x'))},
      {"chat with a control character", {2}, op::Chat, RTData().SetString(1, "hi\x01")},
      {"phrase 36", {2}, op::ChatText, RTData().SetInt(1, 36)},
      {"emoji 16", {2}, op::ChatEmoji, RTData().SetInt(1, 16)},
      {"a report of someone else", {0}, op::Report, RTData().SetString(1, "12345")},
      {"a skip in play", {0}, op::Skip, {}},
  };
  for (const Case& c : dropped) a->rt->SendPacket(c.targets, c.op, c.data);
  // The session goes on: a good op after them arrives, stamped with A's peer id.
  a->ToPeer(b->peer, op::Upgrade, RTData().SetInt(1, 7));
  auto upgrade = b->Wait(op::Upgrade);
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->sender, a->peer);
  EXPECT_EQ(upgrade->data.GetInt(1), 7);
  for (const Case& c : dropped) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(b->rt->TakePacket(c.op));
  }
  EXPECT_FALSE(a->rt->TakePacket(op::Skip));

  // One chat message per interval, of any kind.
  a->ToPeer(b->peer, op::ChatText, RTData().SetInt(1, 35));
  a->ToPeer(b->peer, op::Chat, RTData().SetString(1, "again"));
  ASSERT_TRUE(b->Wait(op::ChatText));
  EXPECT_TRUE(b->Silent(op::Chat));
  // A real tower and a real creep send pass.
  a->ToPeer(b->peer, op::Tower, RTData().SetVector(1, {3, -4}).SetInt(2, 1));
  a->ToPeer(b->peer, op::Creep, RTData().SetFloat(1, 0.5f).SetInt(2, 2).SetInt(3, 1).SetInt(4, 3));
  EXPECT_TRUE(b->Wait(op::Tower) && b->Wait(op::Creep));

  // The script echoes op 80 unchanged, probes, and takes a report of the opponent.
  a->ToScript(op::Time, RTData().SetLong(1, 1234567890123));
  auto echo = a->Wait(op::Time);
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->sender, 0);
  EXPECT_EQ(echo->data.GetLong(1), 1234567890123);
  EXPECT_TRUE(b->Wait(op::TimeProbe, 2));
  a->ToScript(op::Report, RTData().SetString(1, b->id));
  a->ToScript(op::Time, RTData().SetLong(1, 1));
  ASSERT_TRUE(a->Wait(op::Time));
  server.Stop();
  td::server::SqliteStorage db(server.db());
  EXPECT_EQ(db.CountReports(std::stoll(b->id)), 1);
  EXPECT_EQ(db.CountReports(12345), 0);
}

TEST_F(MatchRelay, LivesZeroDecidesTheMatchAndBothAccountsKeepIt) {
  Playing();
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 3));
  ASSERT_TRUE(b->Wait(op::LifeLost));
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 0));
  auto lose = a->Wait(op::Lose), win = b->Wait(op::Win);
  ASSERT_TRUE(lose && win);
  // Equal ratings (0): 10 points; nuts before the match (0); reason 1.
  EXPECT_EQ(ResultFields(*win), (std::vector<int32_t>{10, 0, 0, 0, 1}));
  EXPECT_EQ(ResultFields(*lose), (std::vector<int32_t>{10, 0, 0, 0, 1}));
  // Decided once: a later lives report changes nothing.
  b->ToPeer(a->peer, op::LifeLost, RTData().SetInt(1, 0));
  EXPECT_TRUE(b->Silent(op::Lose));

  auto expectStanding = [&](Player& p, int64_t rating, int64_t nuts, int64_t wins) {
    const json d = p.Details();
    EXPECT_EQ(d["currencies"]["6"], rating) << p.id;
    EXPECT_EQ(d["currencies"]["2"], nuts) << p.id;
    EXPECT_EQ(d["scriptData"]["competitivePathMatches"], 1) << p.id;
    EXPECT_EQ(d["scriptData"]["competitivePathWin"], wins) << p.id;
    EXPECT_EQ(d["scriptData"]["casualPathMatches"], 0) << p.id;
  };
  expectStanding(*b, 10, 2, 1);
  expectStanding(*a, -10, 0, 0);

  // Rematch: both ask, both get one fresh group, and it pairs them again.
  a->ToPeer(b->peer, op::PlayAgain);
  EXPECT_TRUE(a->Silent(op::Rematch, 0.3));
  b->ToPeer(a->peer, op::PlayAgain);
  auto ga = a->Wait(op::Rematch), gb = b->Wait(op::Rematch);
  ASSERT_TRUE(ga && gb);
  EXPECT_EQ(ga->data.GetString(1), gb->data.GetString(1));
  json rematch = kCompetitivePath;
  rematch["match_group"] = *ga->data.GetString(1);
  Player eve(server, io, *tls, "Eve");
  EXPECT_TRUE(eve.Event("Match_FindRoom", rematch).contains("errors")) << "the group is theirs alone";
  const std::string firstMatch = a->matchId;
  Matched(rematch);
  EXPECT_NE(a->matchId, firstMatch);
  EXPECT_EQ(a->matchId, b->matchId);

  // A restarted server keeps the result.
  server.Restart();
  Player again(server, io, *tls, "Bob");
  EXPECT_EQ(again.id, b->id);
  const json d = again.Details();
  EXPECT_EQ(d["currencies"]["6"], 10);
  EXPECT_EQ(d["scriptData"]["competitivePathWin"], 1);
}

// Every packet of `op` that arrived, in order, once a marker sent after them is in.
std::vector<kit::RTPacket> ArrivedBefore(Player& from, Player& to, int32_t op) {
  from.ToPeer(to.peer, op::Upgrade, RTData().SetInt(1, 99999));
  EXPECT_TRUE(to.Wait(op::Upgrade));
  std::vector<kit::RTPacket> out;
  while (auto p = to.rt->TakePacket(op)) out.push_back(*p);
  return out;
}

TEST_F(MatchRelay, ATowerIsRelayedOnlyOnTheSendersOwnBoard) {
  Playing();
  // Positions in the sender's own coordinates: its board runs right and down
  // from the origin; the smallest map is 24 x 15 cells, the widest 36.
  struct Case {
    const char* name;
    kit::RTVector at;
    bool relayed;
  } cases[] = {
      {"the first cell", {0, 0}, true},
      {"inside every map", {23.5f, -14.5f}, true},
      {"on the copy of the opponent's board", {103, 97}, false},
      {"what lands on the opponent's own board", {-97, -103}, false},
      {"above the board", {3, 0.5f}, false},
      {"left of the board", {-0.5f, -3}, false},
      {"past the widest map", {40, -3}, false},
  };
  std::vector<kit::RTVector> expected;
  for (const Case& c : cases) {
    a->ToPeer(b->peer, op::Tower, RTData().SetVector(1, c.at).SetInt(2, 1));
    if (c.relayed) expected.push_back(c.at);
  }
  std::vector<kit::RTVector> got;
  for (const auto& p : ArrivedBefore(*a, *b, op::Tower)) got.push_back(*p.data.GetVector(1));
  EXPECT_EQ(got, expected);
}

TEST_F(MatchRelay, LivesOnlyFallExceptByWhatAFiredLifePackCanGive) {
  Playing();
  auto lives = [](int n) { return RTData().SetInt(1, n); };
  auto tower = [](int32_t kind) { return RTData().SetVector(1, {2, -2}).SetInt(2, kind); };
  auto number = [](int32_t n) { return RTData().SetInt(1, n); };
  // The Alchemist's ultimate drops a pickup of 2 to 5 lives, once a minute;
  // the Archer's gives none.
  constexpr int32_t kAlchemist = 8, kArcher = 1;
  struct Step {
    int32_t op;
    RTData data;
    int expectLives;  // the lives relayed for an op 40, or -1 when dropped / another op
  } steps[] = {
      {op::LifeLost, lives(36), -1},  // above the room's start
      {op::LifeLost, lives(35), 35},
      {op::LifeLost, lives(30), 30},
      {op::LifeLost, lives(31), -1},  // no pickup yet
      {op::Tower, tower(kArcher), -1},
      {op::UpgradeUltimate, number(1), -1},
      {op::UltimateUse, number(1), -1},
      {op::LifeLost, lives(31), -1},  // an Archer gives no lives
      {op::Tower, tower(kAlchemist), -1},
      {op::UltimateUse, number(2), -1},  // not its ultimate yet
      {op::LifeLost, lives(31), -1},
      {op::UpgradeUltimate, number(2), -1},
      {op::UltimateUse, number(2), -1},
      {op::LifeLost, lives(34), 34},  // 4 of the 5 it may give
      {op::UltimateUse, number(2), -1},  // still reloading: nothing more
      {op::LifeLost, lives(36), -1},
      {op::LifeLost, lives(35), 35},  // the last one
      {op::LifeLost, lives(20), 20},
  };
  std::vector<int> expected;
  for (const Step& st : steps) {
    a->ToPeer(b->peer, st.op, st.data);
    if (st.expectLives >= 0) expected.push_back(st.expectLives);
  }
  std::vector<int> got;
  for (const auto& p : ArrivedBefore(*a, *b, op::LifeLost)) got.push_back(p.data.GetInt(1).value_or(-1));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(b->Silent(op::Win, 0.3)) << "no lives at 0, no result";
}

TEST_F(MatchRelay, AViewOfLivesAtZeroAgainstAPlayersOwnReportEndsWithoutAResultUnlessAReportOfZeroComesFirst) {
  Make();
  struct Case {
    const char* name;
    bool bobReportsZeroInTheGrace;  // then Bob's own 0 decides: Ann wins
  } cases[] = {{"Ann hides her lost lives, or Bob forges his view", false},
               {"Bob's view ran ahead of his own loss", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Playing();
    // Ann keeps reporting lives; Bob's copy of her board sees none left.
    a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 35).SetInt(2, 35));
    b->ToPeer(a->peer, op::LifeLost, RTData().SetInt(1, 20).SetInt(2, 10));
    EXPECT_TRUE(a->Silent(op::Lose, 0.8)) << "a view above 0 decides nothing";
    b->ToPeer(a->peer, op::LifeLost, RTData().SetInt(1, 20).SetInt(2, 0));
    a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 35).SetInt(2, 35));
    if (c.bobReportsZeroInTheGrace) {
      b->ToPeer(a->peer, op::LifeLost, RTData().SetInt(1, 0).SetInt(2, 0));
      auto win = a->Wait(op::Win, 3), lose = b->Wait(op::Lose, 3);
      ASSERT_TRUE(win && lose);
      EXPECT_EQ(win->data.GetInt(6), 1);
    } else {
      // Nobody can tell which of the two lies: no result, both sessions closed.
      EXPECT_TRUE(Pump(io, [&] { return a->rt->closed() && b->rt->closed(); }, 4)) << "the session ends";
      EXPECT_FALSE(a->rt->TakePacket(op::Win) || a->rt->TakePacket(op::Lose));
      EXPECT_FALSE(b->rt->TakePacket(op::Win) || b->rt->TakePacket(op::Lose));
      for (Player* p : {a.get(), b.get()}) EXPECT_EQ(p->Details()["scriptData"]["competitivePathMatches"], 0) << p->id;
    }
    // The view is the script's alone: the opponent hears the lives only.
    for (auto* p : {a.get(), b.get()})
      while (auto l = p->rt->TakePacket(op::LifeLost)) EXPECT_FALSE(l->data.Has(2));
  }
}

TEST_F(MatchRelay, LeavingForfeitsAndADropPausesUntilTheCountdownEnds) {
  Playing();
  // A drops: B is paused, and resumed when A is back.
  a->rt->Close();
  auto away = b->Wait(op::OpponentAway);
  ASSERT_TRUE(away);
  std::optional<json> gone;
  Pump(io, [&] { return (gone = b->rt->TakePush(wire::kPushRTPeer)).has_value(); });
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->at("data"), (json{{"peerId", 1}, {"connected", false}}));
  EXPECT_TRUE(away->data.GetLong(1).has_value());
  a->Join();
  ASSERT_TRUE(b->Wait(op::OpponentBack));
  // A minimised pauses B the same way.
  a->ToScript(op::Minimize);
  ASSERT_TRUE(b->Wait(op::OpponentAway));
  a->ToScript(op::Maximize);
  ASSERT_TRUE(b->Wait(op::OpponentBack));
  // Asked while nobody is away, the script resumes the asker.
  b->ToScript(op::CheckOpponent);
  ASSERT_TRUE(b->Wait(op::OpponentBack));

  // A drops for good: past the limit B's check gives it the match.
  a->rt->Close();
  ASSERT_TRUE(b->Wait(op::OpponentAway));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  b->ToScript(op::CheckOpponent);
  ASSERT_TRUE(b->Wait(op::OpponentGone, 3));
  auto win = b->Wait(op::Win);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->data.GetInt(6), 2);
  EXPECT_EQ(b->Details()["scriptData"]["competitivePathWin"], 1);
}

TEST_F(MatchRelay, LeavingOrASessionErrorInPlayLosesTheMatch) {
  for (int32_t code : {op::Disconnect, op::SessionError}) {
    SCOPED_TRACE(code);
    Playing();
    a->ToPeer(b->peer, code);
    ASSERT_TRUE(b->Wait(code)) << "relayed";
    auto win = b->Wait(op::Win), lose = a->Wait(op::Lose);
    ASSERT_TRUE(win && lose);
    EXPECT_EQ(win->data.GetInt(6), 2);
    EXPECT_EQ(lose->data.GetInt(6), 2);
  }
  EXPECT_EQ(b->Details()["scriptData"]["competitivePathWin"], 2);
}

TEST_F(MatchRelay, TheClockThatRunsAheadIsToldToSlow) {
  Playing();
  a->ToScript(op::TimeProbe, RTData().SetFloat(1, 20.0f));
  b->ToScript(op::TimeProbe, RTData().SetFloat(1, 17.5f));
  auto offset = a->Wait(op::ClockOffset);
  ASSERT_TRUE(offset);
  EXPECT_NEAR(static_cast<double>(*offset->data.GetLong(1)), 2500, 150);
  EXPECT_TRUE(b->Silent(op::ClockOffset)) << "only the leader slows";
  // Still ahead after the lag limit: the clock ahead wins on lag time.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  a->ToScript(op::TimeProbe, RTData().SetFloat(1, 22.0f));
  auto win = a->Wait(op::Win), lose = b->Wait(op::Lose);
  ASSERT_TRUE(win && lose);
  EXPECT_EQ(win->data.GetInt(6), 4);
}

class MatchRelayShortTimes : public MatchRelay {
 protected:
  MatchRelayShortTimes()
      : MatchRelay(
            "search_seconds = 0.6\ntoken_seconds = 1.5\nchoice_seconds = 0.5\nchoice_grace_seconds = 0.5\n"
            "choice_clock_seconds = 0.2\nload_seconds = 1.5\njoin_seconds = 2\nsilence_seconds = 1.5\n") {}
};

TEST_F(MatchRelayShortTimes, SearchesTokensAndTheChoiceRunOutOnTheirClocks) {
  Make();
  // "Not found" only after the search period.
  ASSERT_FALSE(a->Event("Match_FindRoom", kCompetitivePath).contains("errors"));
  EXPECT_FALSE(a->WaitPush(wire::kPushMatchNotFound, 0.3));
  auto notFound = a->WaitPush(wire::kPushMatchNotFound, 2);
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->at("data")["matchShortCode"], "competitive_path");

  // A token not used in time is refused.
  Matched();
  std::this_thread::sleep_for(std::chrono::milliseconds(1700));
  EXPECT_EQ(a->Join()["errors"], (json{{"RTJOIN", "REFUSED"}}));

  // The choice clock: op 66 on the way, op 67 at the end, op 63 after the grace.
  Matched();
  Joined();
  a->ToScript(op::SessionConnect);
  b->ToScript(op::SessionConnect);
  ASSERT_TRUE(a->Wait(op::SessionConnect));
  EXPECT_TRUE(a->Wait(op::PreMatchClock, 2));
  auto end = a->Wait(op::PreMatchEnd, 2);
  ASSERT_TRUE(end);
  EXPECT_GE(*end->data.GetLong(1), 500);
  EXPECT_TRUE(b->Wait(op::LoadMatch, 2)) << "loads anyway after the grace";
  ASSERT_TRUE(a->Wait(op::LoadMatch));
  // Only A loads: in time it starts alone and wins.
  a->ToScript(op::PlayerLoad, RTData().SetInt(1, 1));
  ASSERT_TRUE(a->Wait(op::OpponentGone, 4));
  auto win = a->Wait(op::Win);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->data.GetInt(6), 2);
  EXPECT_TRUE(b->Wait(op::Lose));

  // Before the choice, a missing player sends the other back to the menus.
  Matched();
  ASSERT_FALSE(a->Join().contains("errors"));
  a->ToScript(op::SessionConnect);
  EXPECT_TRUE(a->Wait(op::OpponentGone, 5));
  EXPECT_TRUE(Pump(io, [&] { return a->rt->closed(); }, 3)) << "and the session closes";
}

TEST_F(MatchRelayShortTimes, APlayerSilentInPlayLosesAsHighPing) {
  Playing();
  // A keeps answering; B sends nothing more.
  std::optional<kit::RTPacket> win;
  Pump(io, [&] {
    a->ToScript(op::Time, RTData().SetLong(1, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return (win = a->rt->TakePacket(op::Win)).has_value();
  }, 5);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->data.GetInt(6), 3);
  auto lose = b->Wait(op::Lose);
  ASSERT_TRUE(lose);
  EXPECT_EQ(lose->data.GetInt(6), 3);
}

TEST_F(MatchRelay, FriendsHearAndSeeWhoIsPlaying) {
  Make();
  Player cat(server, io, *tls, "Cat");
  {
    td::server::SqliteStorage db(server.db());
    db.AddFriendship(std::stoll(a->id), std::stoll(cat.id));
  }
  auto playing = [&]() -> std::optional<std::string> {
    std::optional<json> m;
    Pump(io, [&] {
      m = cat.main.Take([](const json& x) {
        return x.value("push", "") == "script" && x["data"]["extCode"] == "friendPlayingMessage";
      });
      return m.has_value();
    });
    if (!m) return std::nullopt;
    EXPECT_EQ((*m)["data"]["data"]["senderId"], a->id);
    return (*m)["data"]["data"]["playing"].get<std::string>();
  };
  Playing();
  EXPECT_EQ(playing(), "true");
  EXPECT_EQ(cat.Details()["scriptData"]["friendsList"][0]["playing"], "true");
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 0));
  EXPECT_EQ(playing(), "false");
  EXPECT_EQ(cat.Details()["scriptData"]["friendsList"][0]["playing"], "false");
}

TEST_F(MatchRelay, FriendRoomsPairOnlyFriendsByInvitation) {
  Make();
  Player cat(server, io, *tls, "Cat");
  {
    td::server::SqliteStorage db(server.db());
    db.AddFriendship(std::stoll(a->id), std::stoll(b->id));
  }
  const json invite = {{"short_code", "path_friend"}, {"friendId", b->id}, {"room_id", 1}};
  EXPECT_TRUE(cat.Event("MatchFriend_CreateRoom", invite).contains("errors")) << "Cat is nobody's friend";
  ASSERT_FALSE(a->Event("MatchFriend_CreateRoom", invite).contains("errors"));
  std::optional<json> request;
  Pump(io, [&] {
    request = b->main.Take([](const json& m) { return m.value("push", "") == "script" && m["data"]["extCode"] == "friendMatchRequest"; });
    return request.has_value();
  });
  ASSERT_TRUE(request);
  const json data = (*request)["data"]["data"];
  EXPECT_EQ(data["senderId"], a->id);
  EXPECT_EQ(data["group"], a->id + b->id);
  EXPECT_EQ(data["short_code"], "path_friend");
  // Only the invited player, with the invitation's group, may join.
  EXPECT_TRUE(cat.Event("MatchFriend_JoinRoom", {{"short_code", "path_friend"}, {"friendId", a->id}, {"groupId", data["group"]}})
                  .contains("errors"));
  EXPECT_TRUE(b->Event("MatchFriend_JoinRoom", {{"short_code", "path_friend"}, {"friendId", a->id}, {"groupId", "999"}})
                  .contains("errors"));
  ASSERT_FALSE(b->Event("MatchFriend_JoinRoom", {{"short_code", "path_friend"}, {"friendId", a->id}, {"groupId", data["group"]}})
                   .contains("errors"));
  auto fa = a->WaitPush(wire::kPushMatchFound), fb = b->WaitPush(wire::kPushMatchFound);
  ASSERT_TRUE(fa && fb);
  EXPECT_EQ((*fa)["data"]["matchData"]["room_id"], 1);
  EXPECT_EQ((*fa)["data"]["matchId"], (*fb)["data"]["matchId"]);
}

TEST_F(MatchRelay, BadSearchesAreRefused) {
  Make();
  struct Case {
    const char* name;
    json attributes;
  };
  const std::vector<Case> cases = {
      {"kind and room disagree", {{"short_code", "casual_path"}, {"match_group", "1115"}, {"room_id", 18}, {"td_type", 1}}},
      {"no such room", {{"short_code", "x"}, {"match_group", "1115"}, {"room_id", 999}, {"td_type", 3}}},
      {"a group never issued", {{"short_code", "competitive_path"}, {"match_group", "4242"}, {"room_id", 18}, {"td_type", 3}}},
      {"a friend room in public", {{"short_code", "path_friend"}, {"match_group", "1115"}, {"room_id", 1}, {"td_type", 1}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(a->Event("Match_FindRoom", c.attributes).contains("errors")) << c.name;
  // Quick match pairs with a regular search and takes its room.
  ASSERT_FALSE(b->Event("Match_FindRoom", {{"short_code", "casual_maze"}, {"match_group", "1115"}, {"room_id", 4},
                                           {"td_type", 2}})
                   .contains("errors"));
  // The idle player hears how many wait, and the counts show the search.
  std::optional<json> pending;
  Pump(io, [&] {
    pending = a->main.Take([](const json& m) {
      return m.value("push", "") == "script" && m["data"]["extCode"] == "Match_SendPendingMatches";
    });
    return pending.has_value();
  });
  ASSERT_TRUE(pending);
  EXPECT_EQ((*pending)["data"]["data"]["matches"], 1);
  const json counts = a->Event("Player_GetPlayersOnline", json::object())["data"]["scriptData"];
  EXPECT_EQ(counts["casualMazeCount"], 1);
  EXPECT_EQ(counts["competitivePathCount"], 0);
  EXPECT_EQ(counts["total"], 2);
  ASSERT_FALSE(a->Event("Match_FindRoomGeneral", {{"short_code", "competitive_path"}, {"match_group", "1115"},
                                                  {"room_id", 18}})
                   .contains("errors"));
  auto found = a->WaitPush(wire::kPushMatchFound);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->at("data")["matchData"]["room_id"], 4);
  EXPECT_EQ(found->at("data")["matchShortCode"], "casual_maze");
  EXPECT_EQ(found->at("data")["port"], server.port());
  EXPECT_EQ(found->at("data")["participants"].size(), 2u);
}

TEST_F(MatchRelay, BotResultsAreClampedAndLimited) {
  Make();
  EXPECT_TRUE(a->Event("MatchPlayer_UpdateStatisticsFake", {{"delta", "3"}}).contains("errors"));
  for (int d : {9, -4}) EXPECT_FALSE(a->Event("MatchPlayer_UpdateStatisticsFake", {{"delta", d}}).contains("errors"));
  const json d = a->Details();
  EXPECT_EQ(d["currencies"]["6"], 0) << "bot matches stay out of the ratings";
  for (int i = 0; i < 12; ++i) a->Event("MatchPlayer_UpdateStatisticsFake", {{"delta", 2}});
  EXPECT_TRUE(a->Event("MatchPlayer_UpdateStatisticsFake", {{"delta", 2}}).contains("errors")) << "rate limited";
  server.Stop();
  td::server::SqliteStorage db(server.db());
  const auto results = db.BotResults(std::stoll(a->id));
  ASSERT_GE(results.size(), 2u);
  EXPECT_EQ(results[0], 5);
  EXPECT_EQ(results[1], -4);
}

// The same server on a PostgreSQL database of its own.
struct WithPostgres {
  WithPostgres() : conninfo(pg.CreateDatabase()), config(std::string(kQuick) + "storage = postgres\npostgres = " + conninfo + "\n") {}
  PgProcess pg;
  std::string conninfo, config;
};

class MatchRelayOnPostgres : protected WithPostgres, public MatchRelay {
 protected:
  MatchRelayOnPostgres() : MatchRelay(config.c_str()) {}

  // Both players' accounts as the database holds them.
  std::pair<td::server::Account, td::server::Account> Stored() {
    td::server::PgStorage db(conninfo);
    return {*db.FindAccount(std::stoll(a->id)), *db.FindAccount(std::stoll(b->id))};
  }
};

TEST_F(MatchRelayOnPostgres, SignInPlayAndTheResultIsInBothAccounts) {
  ASSERT_TRUE(server.running()) << server.Log();
  Playing();
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 0));
  ASSERT_TRUE(a->Wait(op::Lose) && b->Wait(op::Win));
  EXPECT_EQ(b->Details()["scriptData"]["competitivePathWin"], 1);
  const auto [sa, sb] = Stored();
  EXPECT_EQ(sa.currencies[3], -10);
  EXPECT_EQ(sb.currencies[3], 10);
  EXPECT_EQ(sa.counters[6], 1);
  EXPECT_EQ(sb.counters[7], 1);
  td::server::PgStorage db(conninfo);
  const auto m = db.FindMatch(a->matchId);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->winnerId, std::stoll(b->id));

  // A restarted server signs the same install in to the same account.
  server.Restart();
  Player again(server, io, *tls, "Bob");
  EXPECT_EQ(again.id, b->id);
  EXPECT_EQ(again.Details()["currencies"]["6"], 10);
}

// PostgreSQL restarted under a running server: requests fail cleanly while
// it is away, a match decided then leaves both accounts as they were, and
// once it is back the next requests and matches work on new connections.
TEST_F(MatchRelayOnPostgres, ADatabaseRestartFailsRequestsCleanlyAndLosesNothing) {
  Playing();
  pg.Stop();
  const json refused = a->Call(a->main, wire::kAccountDetails, {{"scriptData", {{"currentVersion", "0.1.0"}}}});
  EXPECT_NE(refused.dump().find("SERVER"), std::string::npos) << "answered with an error, not success: " << refused;
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 0));  // decided while the database is away
  // Nobody is told a result that was not kept: the match session closes.
  EXPECT_TRUE(Pump(io, [&] { return a->rt->closed() && b->rt->closed(); }, 5)) << server.Log();
  EXPECT_FALSE(a->rt->TakePacket(op::Lose) || b->rt->TakePacket(op::Win));
  EXPECT_NE(server.Log().find("the result could not be stored"), std::string::npos) << server.Log();
  pg.Start();
  ASSERT_TRUE(pg.running());
  ASSERT_TRUE(server.running());

  const json d = b->Details();
  EXPECT_EQ(d["scriptData"]["competitivePathMatches"], 0) << "the result was not taken as stored";
  const auto [sa, sb] = Stored();
  EXPECT_EQ(sa.counters, (std::array<int64_t, 8>{})) << "neither account half-written";
  EXPECT_EQ(sb.counters, (std::array<int64_t, 8>{}));
  EXPECT_EQ(td::server::PgStorage(conninfo).FindMatch(a->matchId), std::nullopt);

  // Working again: a new match is recorded in both accounts.
  a->rt.reset();
  b->rt.reset();
  Playing();
  a->ToPeer(b->peer, op::LifeLost, RTData().SetInt(1, 0));
  ASSERT_TRUE(a->Wait(op::Lose) && b->Wait(op::Win));
  EXPECT_EQ(b->Details()["scriptData"]["competitivePathWin"], 1);
  EXPECT_EQ(a->Details()["scriptData"]["competitivePathMatches"], 1);
  EXPECT_NE(server.Log().find("unreachable"), std::string::npos) << server.Log();

  // Restarted between two requests: the stale connection is replaced and
  // the next request succeeds at once.
  pg.Stop();
  pg.Start();
  EXPECT_EQ(a->Details()["scriptData"]["competitivePathMatches"], 1);
}

}  // namespace
}  // namespace td::testing
