// The match relay of td-server, on one event-loop thread over loopback TLS.
//
// 1. Round trip: an op from player A relayed to B, and B's answer relayed
//    back (A -> server -> B -> server -> A), against a raw TLS echo on the
//    same loopback in the same run (A -> echo -> A, twice: the same number
//    of hops and of passes through a process). Goal: at most 1.2x.
// 2. Matches held at once: M matches in play, each player sending the ops of
//    a real match (one board op a second, the latency probes every 2 s and
//    their answers), with the relay's latency from sender to opponent.
//    Goal: at least 1000 matches with p99 under 20 ms.
//
// usage: bench_relay [matches...]   (default 1000 2000)
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "server/Accounts.h"
#include "server/Content.h"
#include "server/Matchmaker.h"
#include "server/Passwords.h"
#include "server/Server.h"
#include "server/SqliteStorage.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wire_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using td::kit::RTData;
using td::testing::Pump;
using td::testing::WireClient;
namespace op = td::op;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts the caller's vector in place, so the original order is lost. The index is p times the
// size, rounded down and clamped to the last element: with 4 samples, p = 0.5 reads index 2 and p
// = 1 reads index 3 instead of 4. An empty vector gives 0.
double Pct(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Reads CPU time used by the thread, not wall time, so only the difference of two readings means
// anything. The thread must not have been joined yet. A failed call gives 0.
double ThreadCpuSeconds(pthread_t t) {
  clockid_t id;
  timespec ts{};
  if (pthread_getcpuclockid(t, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One player: its signed-in connection and its match session.
struct Player {
  // main carries the sign-in and the search, rt is a second connection opened once a match is
  // found.
  std::unique_ptr<WireClient> main, rt;
  std::string matchId, token;
  int32_t peer = 0, opponent = 0;
};

// Runs the io_context until the reply to this request arrives. On a timeout it returns an empty
// object, so callers can test for a key without a separate error path.
json Await(asio::io_context& io, WireClient& c, int64_t id) {
  std::optional<json> r;
  Pump(io, [&] { return (r = c.TakeReply(id)).has_value(); }, 30);
  return r.value_or(json::object());
}

// Signs in, searches and plays `matches` matches up to the start of play.
std::vector<Player> StartMatches(asio::io_context& io, asio::ssl::context& tls, uint16_t port, int matches,
                                 int& nextInstall) {
  std::vector<Player> players(static_cast<size_t>(2 * matches));
  for (auto& p : players) {
    p.main = std::make_unique<WireClient>(io, tls, port);
    // The counter is shared by all calls in the process, so no device id repeats: the round trip
    // takes 0 and 1, and a following run of 1000 matches takes 2 to 2001.
    const std::string name = "bench" + std::to_string(nextInstall++);
    const int64_t id = p.main->Request(td::wire::kDeviceAuthentication,
                                       {{"displayName", "B"},
                                        {"deviceId", "install-" + name + "-0123456789abcdef"},
                                        {"deviceSecret", "secret-" + name + "-0123456789abcdef0123456789"}});
    Await(io, *p.main, id);
  }
  const json search = {{"short_code", "casual_path"}, {"match_group", "1115"}, {"room_id", 3}, {"td_type", 1}};
  for (auto& p : players) {
    Await(io, *p.main, p.main->Event("Match_FindRoom", search));
  }
  // Collecting the pushes needs its own loop after all searches are in, because the first player
  // of a pair has no opponent until the second one has searched.
  for (auto& p : players) {
    std::optional<json> found;
    Pump(io, [&] { return (found = p.main->TakePush(td::wire::kPushMatchFound)).has_value(); }, 30);
    if (!found) continue;
    p.matchId = (*found)["data"]["matchId"];
    p.token = (*found)["data"]["accessToken"];
    p.rt = std::make_unique<WireClient>(io, tls, port);
    const json joined = Await(io, *p.rt, p.rt->Request(td::wire::kRTJoin, {{"accessToken", p.token}, {"matchId", p.matchId}}));
    p.peer = joined.contains("data") ? joined["data"].value("peerId", 0) : 0;
    if (p.peer == 0) std::fprintf(stderr, "a join was refused: %s\n", joined.dump().c_str());
    // The two peers of a match are numbered 1 and 2, so 3 - 1 = 2 and 3 - 2 = 1.
    p.opponent = 3 - p.peer;
  }
  // Waits for the players one by one, but all connections share one io_context, so packets for
  // later players are received during earlier waits and are taken when their turn comes.
  auto all = [&](int32_t code) {
    for (auto& p : players)
      Pump(io, [&] { return p.rt->TakePacket(code).has_value(); }, 30);
  };
  // From here each stage is sent by all players and then awaited by all before the next begins, so
  // nobody gets ahead of the start sequence.
  for (auto& p : players) p.rt->SendPacket({0}, op::SessionConnect);
  all(op::SessionConnect);
  for (auto& p : players) p.rt->SendPacket({p.opponent}, op::Ready);
  all(op::LoadMatch);
  for (auto& p : players) p.rt->SendPacket({0}, op::PlayerLoad, RTData().SetInt(1, 1));
  all(op::PlayerLoad);
  // Drops packets left from the start sequence so that measurements begin with empty queues.
  for (auto& p : players) p.rt->packets.clear();
  return players;
}

// A TLS echo: every byte read is written back.
class Echo {
 public:
  // Port 0 lets the system choose a free port, which port() then reports. The acceptor is already
  // listening when the constructor returns, so a client may connect at once.
  Echo(const std::string& cert, const std::string& key)
      : tls_(asio::ssl::context::tls_server), acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    tls_.use_certificate_chain_file(cert);
    tls_.use_private_key_file(key, asio::ssl::context::pem);
    // The accept is not repeated, so one Echo serves a single connection.
    acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
      if (ec) return;
      // Turns off Nagle's algorithm, which could hold back small frames and inflate the baseline.
      s.set_option(asio::ip::tcp::no_delay(true));
      stream_ = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket>>(std::move(s), tls_);
      stream_->async_handshake(asio::ssl::stream_base::server, [this](const std::error_code& e) {
        if (!e) Read();
      });
    });
    // Started last, when the accept is already pending: run() returns as soon as it has no work.
    thread_ = std::thread([this] { io_.run(); });
  }
  // Stopping first makes run() return even with a read pending. After the join no handler can
  // touch the members being destroyed.
  ~Echo() {
    io_.stop();
    thread_.join();
  }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  // The next read starts only after the whole write has finished, so buf_ is never overwritten
  // while it is being sent. Any error ends the chain.
  void Read() {
    stream_->async_read_some(asio::buffer(buf_), [this](const std::error_code& ec, size_t n) {
      if (ec) return;
      asio::async_write(*stream_, asio::buffer(buf_.data(), n), [this](const std::error_code& e, size_t) {
        if (!e) Read();
      });
    });
  }
  // Declared before the acceptor and the stream so that it outlives them, as members are destroyed
  // in reverse order.
  asio::io_context io_;
  asio::ssl::context tls_;
  asio::ip::tcp::acceptor acceptor_;
  std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> stream_;
  std::array<char, 16 * 1024> buf_{};
  std::thread thread_;
};

void RoundTrip(asio::io_context& io, asio::ssl::context& tls, uint16_t port, const td::testing::TempDir& dir,
               int& nextInstall) {
  constexpr int kRounds = 3000;
  auto players = StartMatches(io, tls, port, 1, nextInstall);
  Player& a = players[0];
  Player& b = players[1];
  // B answers each op at once.
  b.rt->onPacket = [&](const td::kit::RTPacket& p) {
    if (p.opCode != op::Upgrade) return false;
    b.rt->SendPacket({b.opponent}, op::Upgrade, p.data);
    return true;
  };
  std::vector<double> relay, echo;
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = Clock::now();
    a.rt->SendPacket({a.opponent}, op::Upgrade, RTData().SetInt(1, i % 100000));
    Pump(io, [&] { return a.rt->TakePacket(op::Upgrade).has_value(); }, 5);
    relay.push_back(Ms(Clock::now() - t0));
  }

  // Uses td-server's own certificate and key, because the client's TLS context was built from that
  // certificate.
  Echo server((dir.path() / "td.db.crt").string(), (dir.path() / "td.db.key").string());
  WireClient c(io, tls, server.port());
  // A frame about the size of the relayed one, out and back, twice.
  for (int i = 0; i < kRounds; ++i) {
    const auto t0 = Clock::now();
    for (int leg = 0; leg < 2; ++leg) {
      c.SendFrame(td::kit::FrameKind::Message, "{\"p\":" + std::to_string(i) + "}");
      Pump(io, [&] { return !c.messages.empty(); }, 5);
      // Without this the second leg would see the first echo and stop waiting at once.
      c.messages.clear();
    }
    echo.push_back(Ms(Clock::now() - t0));
  }
  const double r50 = Pct(relay, 0.5), e50 = Pct(echo, 0.5);
  std::printf("\nround trip, %d rounds (ms)\n", kRounds);
  std::printf("| path | p50 | p99 |\n|---|---|---|\n");
  std::printf("| relayed op A -> td-server -> B -> td-server -> A | %.3f | %.3f |\n", r50, Pct(relay, 0.99));
  std::printf("| raw TLS echo A -> echo -> A, twice | %.3f | %.3f |\n", e50, Pct(echo, 0.99));
  // The guard avoids dividing by a zero median. As an example, 0.30 ms against 0.25 ms prints
  // 1.20x.
  std::printf("ratio of the p50s: %.2fx (goal <= 1.2x)\n", e50 > 0 ? r50 / e50 : 0);
}

// serverCpu is a fraction of elapsed time, 0.4 for a thread busy 4 s out of 10. late counts the
// ops that took 20 ms or longer.
struct Held {
  int matches;
  double seconds, opsPerSecond, p50, p99, serverCpu;
  size_t late;
};

// M matches in play for `seconds`, each player at a real match's op rates.
Held HoldMatches(asio::io_context& io, asio::ssl::context& tls, uint16_t port, int matches, double seconds,
                 pthread_t serverThread, int& nextInstall) {
  auto players = StartMatches(io, tls, port, matches, nextInstall);
  const size_t n = players.size();
  // For each player, a ring of its last 256 send times, indexed by the number carried in the op.
  // At one op a second a slot is reused after 256 s, so the run must stay shorter than that.
  std::vector<std::vector<Clock::time_point>> sent(n, std::vector<Clock::time_point>(256));
  std::vector<double> latency;
  // Room for a fifth more than the expected ops, so the vector need not grow while measuring: 10 s
  // with 4000 players reserves 48,000.
  latency.reserve(static_cast<size_t>(seconds * static_cast<double>(n) * 1.2));
  size_t relayed = 0;
  for (size_t i = 0; i < n; ++i) {
    Player& p = players[i];
    // Pairs neighbours: 0 with 1, 2 with 3. This relies on consecutive searches landing in the
    // same match, otherwise the handler would read another player's send time.
    const size_t opponent = i ^ 1;
    // i and opponent are captured by value because they change or end with each loop pass. The
    // rest are references to locals of this function.
    p.rt->onPacket = [&, i, opponent](const td::kit::RTPacket& pk) {
      WireClient& me = *players[i].rt;
      switch (pk.opCode) {
        case op::Upgrade:
          // Sender and receiver live in the same process, so one clock times both ends.
          latency.push_back(Ms(Clock::now() - sent[opponent][static_cast<size_t>(*pk.data.GetInt(1)) % 256]));
          ++relayed;
          break;
        // Probe traffic is answered to 0 rather than to the opponent, and it adds load without
        // entering latency or relayed.
        case op::TimeProbe:
          me.SendPacket({0}, op::Time, RTData().SetLong(1, 1));
          break;
        case op::Time:
          me.SendPacket({0}, op::TimeProbe, RTData().SetFloat(1, 1.0f));
          break;
        default:
          break;
      }
      return true;
    };
  }
  // Each player sends one board op a second, spread over the second.
  std::vector<Clock::time_point> next(n);
  std::vector<int> seq(n, 0);
  const auto begin = Clock::now();
  // Staggers the first sends evenly: with 2000 players they are 500 microseconds apart, and player
  // 500 starts at 250 ms.
  for (size_t i = 0; i < n; ++i) next[i] = begin + std::chrono::microseconds(1000000 * i / n);
  const double cpu0 = ThreadCpuSeconds(serverThread);
  const auto end = begin + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    // An io_context that ran out of work stays stopped, and run_for would then return at once
    // without a restart.
    if (io.stopped()) io.restart();
    // Short slices, so that a send that has come due waits little longer than this.
    io.run_for(std::chrono::microseconds(500));
    const auto now = Clock::now();
    for (size_t i = 0; i < n; ++i) {
      if (now < next[i]) continue;
      // Moves the schedule on from the due time, not from now, so delays don't add up: an op due
      // at 3.200 s but sent at 3.203 s is followed by one due at 4.200 s.
      next[i] += std::chrono::seconds(1);
      const int s = seq[i]++ % 256;
      // Takes a fresh time instead of reusing now, as sends to earlier players in this pass have
      // already used some. It is stored before the send, so the cost of sending counts as latency.
      sent[i][static_cast<size_t>(s)] = Clock::now();
      players[i].rt->SendPacket({players[i].opponent}, op::Upgrade, RTData().SetInt(1, s));
    }
  }
  // Measured again because the last pass can run beyond the requested seconds.
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  const double cpu = ThreadCpuSeconds(serverThread) - cpu0;
  size_t late = 0;
  for (double l : latency) late += l >= 20;
  Held h{matches, elapsed, static_cast<double>(relayed) / elapsed, Pct(latency, 0.5), Pct(latency, 0.99),
         cpu / elapsed, late};
  for (auto& p : players) {
    // The handlers refer to locals of this function, so they are removed before the connections
    // are pumped again.
    p.rt->onPacket = nullptr;
    p.rt->Close();
    p.main->Close();
  }
  // The condition is never true, so this pumps for the full time and lets the closes go through
  // before the next size starts.
  Pump(io, [] { return false; }, 0.5);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 2000};
  // Line buffering makes each table row appear as it is finished, even when the output goes to a
  // pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!td::server::Passwords::Init()) return 1;
  td::testing::TempDir dir;
  td::server::Config config;
  config.db = (dir.path() / "td.db").string();
  // Each match signs in two new players one after another, so the cost of one key derivation is
  // multiplied by 4000 for 2000 matches.
  config.kdfOps = 1;
  config.kdfMemKiB = 8192;
  // Players who sign in first stay silent while all the others sign in.
  config.idleSeconds = 600;
  // Thousands of sequential handshakes on a busy machine outlast the shipped token life.
  config.tokenSeconds = 600;
  config.joinSeconds = 600;
  td::server::Content content;
  std::string error;
  if (!td::server::Content::Load(config.contentDir, content, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  td::server::SqliteStorage storage(config.db);
  td::server::Server server(config, storage);
  td::server::AddAccountHandlers(server);
  td::server::AddMatchHandlers(server, content);
  // Done before the thread exists, so a failure can return without a thread to join.
  if (!server.Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::thread loop([&] { server.Run(); });
  const pthread_t serverThread = loop.native_handle();

  asio::io_context io;
  // main never writes this file, so it is read only after the server has started.
  auto tls = WireClient::Tls((dir.path() / "td.db.crt").string());
  int nextInstall = 0;
  std::printf("td-server match relay: one event-loop thread, loopback TLS\n");
  RoundTrip(io, *tls, server.port(), dir, nextInstall);

  constexpr double kSeconds = 10;
  std::printf("\nmatches held at once, %.0f s each, one board op a second per player plus the probes\n", kSeconds);
  std::printf("| matches | relayed ops/s | p50 ms | p99 ms | ops >= 20 ms | server thread busy |\n");
  std::printf("|---|---|---|---|---|---|\n");
  // All sizes run against the same server and database, so accounts from earlier sizes are still
  // there.
  for (int m : sizes) {
    const Held h = HoldMatches(io, *tls, server.port(), m, kSeconds, serverThread, nextInstall);
    std::printf("| %d | %.0f | %.2f | %.2f | %zu | %.0f%% |\n", h.matches, h.opsPerSecond, h.p50, h.p99, h.late,
                100 * h.serverCpu);
    std::fflush(stdout);
  }
  // Posted so that Stop runs on the server's own loop thread. The join then waits for Run to
  // return before server and storage are destroyed.
  asio::post(server.io(), [&] { server.Stop(); });
  loop.join();
  return 0;
}
