// Clients that hold a connection without using it, and a server killed in
// the middle of its writes: the slow are closed after their limits, a client
// that stops reading is closed without slowing anyone, and a kill leaves
// every account whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/server/raw_client.h"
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

}  // namespace
}  // namespace td::testing
