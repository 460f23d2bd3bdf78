// Clients that hold a connection without using it, and a server killed in
// the middle of its writes: the slow are closed after their limits, a client
// that stops reading is closed without slowing anyone, and a kill, amid
// account writes or amid matches and their results, leaves every account
// whole and every result in both of its accounts or in neither.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "tests/server/raw_client.h"
#include "tests/server/relay_player.h"
#include "tests/server/server_fixture.h"

namespace td::testing {
namespace {

// True when the server closed a plain TCP connection within `seconds`.
bool ClosedByServer(asio::ip::tcp::socket& s, double seconds) {
  s.non_blocking(true);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    char buf[64];
    std::error_code ec;
    s.read_some(asio::buffer(buf), ec);
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ServerFaults, SlowClientsAreClosedAfterTheirLimitsAndOthersCarryOn) {
  ServerProcess server("sign_in_seconds = 1\nframe_seconds = 1\n");
  Client good(server, "good");
  ASSERT_TRUE(good.WaitAvailable());
  ASSERT_EQ(ErrorText(good.Device("Ivy")), "ok");

  asio::io_context io;
  asio::ip::tcp::socket silent(io);  // connects and never sends a byte
  silent.connect({asio::ip::make_address("127.0.0.1"), server.port()});
  RawClient mute(server);  // makes its TLS handshake, then says nothing
  RawClient idle(server);  // signed in, then quiet: a player in the menus
  ASSERT_TRUE(idle.SignInDevice("idle"));
  RawClient trickler(server);  // signed in, then sends a frame a byte at a time
  ASSERT_TRUE(trickler.SignInDevice("trickler"));

  const std::string frame = RawClient::Frame(R"({"id":2,"op":"AccountDetails","data":{}})");
  for (char ch : frame) {
    if (!trickler.Write(std::string(1, ch))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(trickler.ClosedByServer());
  EXPECT_TRUE(mute.ClosedByServer());
  EXPECT_TRUE(ClosedByServer(silent, 2));
  EXPECT_FALSE(idle.ClosedByServer(1.5));

  EXPECT_EQ(ErrorText(good.Details()), "ok");
  const std::string log = server.Log();
  EXPECT_NE(log.find("no sign-in in time"), std::string::npos) << log;
  EXPECT_NE(log.find("a frame took too long to arrive"), std::string::npos) << log;
}

TEST(ServerFaults, AClientThatStopsReadingIsClosedAndSlowsNobody) {
  ServerProcess server("send_queue_kib = 64\n");
  Client good(server, "good");
  ASSERT_TRUE(good.WaitAvailable());
  ASSERT_EQ(ErrorText(good.Device("Ivy")), "ok");

  // Sends requests as fast as it can and never reads a reply.
  RawClient stalled(server, 4096);
  ASSERT_TRUE(stalled.SignInDevice("stalled"));
  std::string batch;
  for (int i = 0; i < 64; ++i) batch += RawClient::Frame(R"({"id":3,"op":"AccountDetails","data":{}})");
  std::atomic<bool> flooding = true;
  bool closed = false;
  std::thread flood([&] {
    for (int i = 0; i < 20000 && !closed; ++i) closed = !stalled.Write(batch);
    flooding = false;
  });

  // Meanwhile another player's requests are answered as promptly as ever.
  double slowest = 0;
  while (flooding) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorText(good.Details()), "ok");
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  flood.join();
  EXPECT_TRUE(closed) << "the server kept every reply for a client that never reads";
  // A loose bound: a reply waiting behind the other client's would take far longer.
  EXPECT_LT(slowest, 3.0);
  EXPECT_NE(server.Log().find("the client does not read its replies"), std::string::npos) << server.Log();
  EXPECT_EQ(ErrorText(good.Details()), "ok");
}

// Rows of the database that a kill must never leave behind.
std::string HalfWrittenRows(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open the database";
  }
  std::string found;
  const struct {
    const char* what;
    const char* sql;
  } checks[] = {
      {"integrity", "SELECT CASE WHEN (SELECT integrity_check FROM pragma_integrity_check) = 'ok' THEN 0 ELSE 1 END"},
      {"accounts without their device",
       "SELECT COUNT(*) FROM accounts a WHERE NOT EXISTS (SELECT 1 FROM devices d WHERE d.account_id = a.id)"},
      {"devices without their account",
       "SELECT COUNT(*) FROM devices d WHERE NOT EXISTS (SELECT 1 FROM accounts a WHERE a.id = d.account_id)"},
      {"a user name without a password or the reverse",
       "SELECT COUNT(*) FROM accounts WHERE (COALESCE(user_name, '') = '') <> (password_hash = '')"},
  };
  for (const auto& c : checks) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, c.sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
      found += std::string(c.what) + ": " + sqlite3_errmsg(db) + "; ";
    } else if (sqlite3_column_int64(st, 0) != 0) {
      found += std::string(c.what) + "; ";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return found;
}

TEST(ServerFaults, AKillDuringAccountWritesLeavesEveryAccountWholeAndAnswered) {
  ServerProcess server;
  struct Player {
    std::unique_ptr<Client> client;
    std::string install, user;
    std::optional<kit::EventReply> signedUp, linked;
  };
  std::vector<std::unique_ptr<Player>> players;
  constexpr int kBatch = 8, kRounds = 3;
  // Each round signs up a new batch while the batch before links its login,
  // all at once; the last round is cut short by SIGKILL with writes in flight.
  for (int round = 0; round < kRounds; ++round) {
    const size_t first = players.size();
    for (int i = 0; i < kBatch; ++i) {
      auto p = std::make_unique<Player>();
      p->install = "r" + std::to_string(round) + "p" + std::to_string(i);
      p->user = "user_" + p->install;
      p->client = std::make_unique<Client>(server, p->install);
      players.push_back(std::move(p));
    }
    for (size_t i = first; i < players.size(); ++i) ASSERT_TRUE(players[i]->client->WaitAvailable());
    // The requests in flight: each player's sign-up or link.
    std::vector<const std::optional<kit::EventReply>*> inFlight;
    for (size_t i = 0; i < players.size(); ++i) {
      Player* p = players[i].get();
      if (i >= first) {
        p->client->kit.DeviceAuthentication("P", [p](const kit::EventReply& r) { p->signedUp = r; });
        inFlight.push_back(&p->signedUp);
      } else if (i + kBatch >= first) {
        p->client->kit.ChangeUserDetails({"pw-" + p->install, std::nullopt, p->user, "Linked"},
                                         [p](const kit::EventReply& r) { p->linked = r; });
        inFlight.push_back(&p->linked);
      }
    }
    const bool last = round == kRounds - 1;
    auto answered = [&] {
      return static_cast<size_t>(std::count_if(inFlight.begin(), inFlight.end(), [](auto* r) { return r->has_value(); }));
    };
    const size_t enough = last ? inFlight.size() / 3 : inFlight.size();
    auto pumpAll = [&] {
      for (auto& p : players) p->client->kit.Pump();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered() < enough && std::chrono::steady_clock::now() < end) {
      pumpAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(answered(), enough);
    if (last) server.Kill();
  }

  EXPECT_EQ(HalfWrittenRows(server.db()), "");
  server.Restart();
  ASSERT_TRUE(server.running());
  // Whatever was answered before the kill is there after it.
  for (auto& p : players) {
    if (p->linked && !p->linked->hasErrors) {
      Client again(server, "fresh-" + p->install);
      ASSERT_TRUE(again.WaitAvailable());
      EXPECT_EQ(ErrorText(again.SignIn(p->user, "pw-" + p->install)), "ok") << p->user;
    } else if (p->signedUp && !p->signedUp->hasErrors) {
      Client again(server, p->install);
      ASSERT_TRUE(again.WaitAvailable());
      const auto r = again.Device("P");
      EXPECT_EQ(r.userId, p->signedUp->userId) << p->install;
      EXPECT_EQ(r.newPlayer, std::optional<bool>(false)) << p->install;
    }
  }
}

// The standing the database holds for one account: Path rating, nuts, and
// competitive Path matches and wins.
std::vector<int64_t> Standing(sqlite3* db, int64_t account) {
  sqlite3_stmt* st = nullptr;
  std::vector<int64_t> out;
  sqlite3_prepare_v2(
      db, "SELECT currency_6, currency_2, competitive_path_matches, competitive_path_win FROM accounts WHERE id = ?1",
      -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, account);
  if (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < 4; ++i) out.push_back(sqlite3_column_int64(st, i));
  sqlite3_finalize(st);
  return out;
}

// The ids of the kept match results; `uneven` names what no result may
// leave: an account whose standing is not exactly its start plus its kept
// results (a result applied in half, or to one of its two accounts only), or
// a result without one of its players. Every match here is a competitive
// Path one: the winner gains the rating change and 2 nuts, the loser loses
// the change.
std::set<std::string> KeptResults(const std::string& file, int64_t startRating, std::string* uneven) {
  sqlite3* db = nullptr;
  std::set<std::string> kept;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *uneven = "cannot open the database";
    sqlite3_close(db);
    return kept;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT match_id FROM matches", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) kept.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  const char* unevenSql =
      "SELECT a.id FROM accounts a LEFT JOIN ("
      "  SELECT id, COUNT(*) AS n, SUM(won) AS w, SUM(CASE WHEN won = 1 THEN delta ELSE -delta END) AS d FROM ("
      "    SELECT winner_id AS id, 1 AS won, delta FROM matches UNION ALL SELECT loser_id, 0, delta FROM matches)"
      "  GROUP BY id) r ON r.id = a.id "
      "WHERE a.competitive_path_matches <> COALESCE(r.n, 0) OR a.competitive_path_win <> COALESCE(r.w, 0) "
      "   OR a.currency_6 <> ?1 + COALESCE(r.d, 0) OR a.currency_2 <> 2 * COALESCE(r.w, 0) "
      "UNION ALL SELECT -1 FROM matches WHERE winner_id IS NULL OR loser_id IS NULL";
  if (sqlite3_prepare_v2(db, unevenSql, -1, &st, nullptr) != SQLITE_OK) *uneven += sqlite3_errmsg(db);
  sqlite3_bind_int64(st, 1, startRating);
  while (sqlite3_step(st) == SQLITE_ROW) *uneven += "account " + std::to_string(sqlite3_column_int64(st, 0)) + "; ";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return kept;
}

TEST(ServerFaults, AKillMidMatchAndMidResultsLeavesEveryResultInBothAccountsOrNeither) {
  constexpr int64_t kStart = 1000;
  ServerProcess server("search_seconds = 30\nstart_rating_path = 1000\nstart_nuts = 0\nsilence_seconds = 120\n");
  asio::io_context io;
  auto tls = WireClient::Tls(server.cert());
  constexpr int kPairs = 12, kRounds = 3, kStaying = 4;
  auto name = [](const char* side, int i) { return side + std::to_string(i); };
  std::vector<std::unique_ptr<Player>> as, bs;
  for (int i = 0; i < kPairs; ++i) {
    as.push_back(std::make_unique<Player>(server, io, *tls, name("Ann", i)));
    bs.push_back(std::make_unique<Player>(server, io, *tls, name("Bob", i)));
  }
  std::set<std::string> played, told, inPlay;  // matches begun; ends a player heard; matches cut off in play
  auto heardEnd = [](const Player& p) {
    return std::any_of(p.rt->packets.begin(), p.rt->packets.end(),
                       [](const kit::RTPacket& k) { return k.opCode == op::Win || k.opCode == op::Lose; });
  };
  // Whole rounds of matches, each decided by one side's lives running out.
  // In the last one a few pairs stay in play and the others all end at once;
  // the server is killed as soon as the first result is heard.
  std::atomic<bool> firstHeard = false;
  std::thread killer;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kPairs; ++i) {
      PlayingPair(*as[i], *bs[i]);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "round " << round << " pair " << i;
      played.insert(as[i]->matchId);
    }
    const bool last = round == kRounds - 1;
    if (last) {
      for (int i = 0; i < kStaying; ++i) inPlay.insert(as[i]->matchId);
      killer = std::thread([&] {
        while (!firstHeard) std::this_thread::yield();
        server.Kill();
      });
    }
    for (int i = last ? kStaying : 0; i < kPairs; ++i) {
      Player& loser = (i + round) % 2 ? *as[i] : *bs[i];
      Player& winner = (i + round) % 2 ? *bs[i] : *as[i];
      loser.ToPeer(winner.peer, op::LifeLost, kit::RTData().SetInt(1, 0));
      if (!last) {
        ASSERT_TRUE(winner.Wait(op::Win) && loser.Wait(op::Lose)) << "round " << round << " pair " << i;
        told.insert(winner.matchId);
        continue;
      }
    }
  }
  Pump(
      io,
      [&] {
        for (int i = kStaying; i < kPairs; ++i)
          if (heardEnd(*as[i]) || heardEnd(*bs[i])) firstHeard = true;
        return firstHeard.load();
      },
      10);
  firstHeard = true;
  killer.join();
  // What the server sent before it died still arrives.
  Pump(io, [] { return false; }, 0.3);
  for (int i = kStaying; i < kPairs; ++i)
    if (heardEnd(*as[i]) || heardEnd(*bs[i])) told.insert(as[i]->matchId);

  EXPECT_EQ(HalfWrittenRows(server.db()), "");
  std::string uneven;
  const std::set<std::string> kept = KeptResults(server.db(), kStart, &uneven);
  EXPECT_EQ(uneven, "") << "results not whole in both accounts";
  for (const auto& m : told) EXPECT_TRUE(kept.count(m)) << "a result told to its players is lost: " << m;
  for (const auto& m : kept) EXPECT_TRUE(played.count(m)) << m;
  for (const auto& m : inPlay) EXPECT_FALSE(kept.count(m)) << "a match cut off in play has a result: " << m;
  EXPECT_GE(kept.size(), static_cast<size_t>(kPairs * (kRounds - 1) + 1));

  // After the restart every account signs in and reads as the database keeps it...
  server.Restart();
  ASSERT_TRUE(server.running());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(server.db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::unique_ptr<Player>> again;
  for (int i = 0; i < kPairs; ++i)
    for (const std::string& n : {name("Ann", i), name("Bob", i)}) {
      auto p = std::make_unique<Player>(server, io, *tls, n);
      ASSERT_FALSE(p->id.empty()) << n;
      const nlohmann::json d = p->Details();
      const std::vector<int64_t> read = {
          d["currencies"].value("6", int64_t{-1}), d["currencies"].value("2", int64_t{-1}),
          d["scriptData"].value("competitivePathMatches", int64_t{-1}),
          d["scriptData"].value("competitivePathWin", int64_t{-1})};
      EXPECT_EQ(read, Standing(db, std::stoll(p->id))) << n;
      again.push_back(std::move(p));
    }
  sqlite3_close(db);
  // ...and two players cut off in play are matched again and play to a result.
  Player& ann = *again[0];
  Player& bob = *again[1];
  const int64_t before = ann.Details()["scriptData"].value("competitivePathMatches", int64_t{-1});
  PlayingPair(ann, bob);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ann.ToPeer(bob.peer, op::LifeLost, kit::RTData().SetInt(1, 0));
  EXPECT_TRUE(ann.Wait(op::Lose) && bob.Wait(op::Win));
  EXPECT_EQ(ann.Details()["scriptData"].value("competitivePathMatches", int64_t{-1}), before + 1);
}

}  // namespace
}  // namespace td::testing
