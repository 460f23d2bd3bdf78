// Sign-ins per second on one td-server event-loop thread over loopback TLS,
// with N concurrent clients each keeping one sign-in in flight; p50 and p99
// latency. Two figures: device sign-ins (a keyed hash of the install secret:
// no KDF), and user-name sign-ins checking argon2id at the shipped limits
// (libsodium's interactive limits) on one worker thread; and whole logins:
// a new TCP connection, the TLS handshake and a device sign-in, from N
// client threads.
// Goal: at least 900 sign-ins per second without the KDF, p99 under 50 ms.
//
//   bench_server_auth [SECONDS] [CONNINFO] [--tiny-kdf]
//
// CONNINFO (a libpq connection string to an empty database) runs the server
// on PostgreSQL instead of a fresh SQLite file; --tiny-kdf hashes with the
// smallest argon2id limits, so that the user-name row measures the storage.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <mutex>

#include "kit/NetKit.h"
#include "kit/WireFrame.h"
#include "server/Accounts.h"
#include "server/Server.h"
#include "server/PgStorage.h"
#include "server/SqliteStorage.h"

namespace {

using Clock = std::chrono::steady_clock;
using td::kit::EventReply;
using td::kit::NetKit;

struct Result {
  double perSecond, p50, p99;
  size_t count, errors;
};

// Runs `send` on every client, again at each reply, for `seconds`.
template <class Send>
Result Drive(std::vector<std::unique_ptr<NetKit>>& clients, double seconds, Send send) {
  std::vector<double> ms;
  size_t errors = 0;
  std::vector<Clock::time_point> started(clients.size());
  std::vector<bool> busy(clients.size(), false);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const auto begin = Clock::now();
  while (Clock::now() < end) {
    for (size_t i = 0; i < clients.size(); ++i) {
      if (busy[i]) continue;
      busy[i] = true;
      started[i] = Clock::now();
      send(*clients[i], i, [&, i](const EventReply& r) {
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started[i]).count());
        errors += r.hasErrors;
        busy[i] = false;
      });
    }
    for (auto& c : clients) c->Pump();
    std::this_thread::yield();
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  // Let the last replies land so no callback outlives this frame.
  for (int k = 0; k < 2000 && std::count(busy.begin(), busy.end(), true) > 0; ++k) {
    for (auto& c : clients) c->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  return {ms.size() / elapsed, pct(0.5), pct(0.99), ms.size(), errors};
}

// N threads, each connecting, signing in by device and closing, again and again.
Result Logins(uint16_t port, const std::string& caFile, int n, double seconds) {
  std::mutex m;
  std::vector<double> ms;
  std::atomic<size_t> errors{0};
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const auto begin = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      asio::io_context io;
      asio::ssl::context tls(asio::ssl::context::tls_client);
      tls.load_verify_file(caFile);
      tls.set_verify_mode(asio::ssl::verify_peer);
      const nlohmann::json req = {{"id", 1},
                                  {"op", "DeviceAuthentication"},
                                  {"data",
                                   {{"displayName", "Bench"},
                                    {"deviceId", "bench-login-" + std::to_string(t) + "-0123456789"},
                                    {"deviceSecret", "bench-login-secret-" + std::to_string(t) + "-0123456789abcdef"}}}};
      std::string frame;
      td::kit::AppendFrame(td::kit::FrameKind::Message, req.dump(), frame);
      const asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
      while (Clock::now() < end) {
        const auto start = Clock::now();
        try {
          asio::ssl::stream<asio::ip::tcp::socket> s(io, tls);
          s.lowest_layer().connect(ep);
          s.lowest_layer().set_option(asio::ip::tcp::no_delay(true));
          s.handshake(asio::ssl::stream_base::client);
          asio::write(s, asio::buffer(frame));
          td::kit::FrameDecoder d;
          td::kit::Frame f;
          char buf[4096];
          while (d.Next(f) == td::kit::FrameDecoder::Status::NeedMore) d.Feed(buf, s.read_some(asio::buffer(buf)));
          if (f.payload.find("\"errors\"") != std::string::npos) ++errors;
          std::error_code ec;
          s.lowest_layer().close(ec);
        } catch (const std::exception&) {
          ++errors;
          continue;
        }
        std::lock_guard lock(m);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    });
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  return {ms.size() / elapsed, pct(0.5), pct(0.99), ms.size(), errors.load()};
}

template <class Send>
void Once(NetKit& k, Send send) {
  bool done = false;
  send([&](const EventReply&) { done = true; });
  while (!done) {
    k.Pump();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  std::string conninfo;
  bool tinyKdf = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--tiny-kdf")
      tinyKdf = true;
    else if (a.find('=') != std::string::npos)
      conninfo = a;
    else
      seconds = std::atof(argv[i]);
  }
  namespace fs = std::filesystem;
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("td-bench-auth-" + std::to_string(rd()));
  fs::create_directories(dir);
  td::server::Passwords::Init();
  td::server::Config config;
  config.db = (dir / "td.db").string();
  config.kdfThreads = 1;
  config.failuresPerAddress = 1 << 30;
  if (tinyKdf) {
    config.kdfOps = 1;
    config.kdfMemKiB = 8;
  }
  std::unique_ptr<td::server::Storage> storage;
  if (conninfo.empty())
    storage = std::make_unique<td::server::SqliteStorage>(config.db);
  else
    storage = std::make_unique<td::server::PgStorage>(conninfo);
  td::server::Server server(config, *storage);
  td::server::AddAccountHandlers(server);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::thread loop([&] { server.Run(); });

  std::printf("td-server sign-ins on %s, one event-loop thread, loopback TLS, %.0f s per row\n",
              conninfo.empty() ? "SQLite" : "PostgreSQL", seconds);
  const char* userRow = tinyKdf ? "user name (tiny argon2id, 1 worker)" : "user name (argon2id, 1 worker)";
  std::printf("%-34s %8s %12s %9s %9s\n", "kind", "clients", "sign-ins/s", "p50 ms", "p99 ms");
  for (int n : {1, 8, 32}) {
    std::vector<std::unique_ptr<NetKit>> clients;
    for (int i = 0; i < n; ++i) {
      td::kit::NetKitConfig c;
      c.port = server.port();
      c.caFile = config.db + ".crt";
      c.device = {"bench-device-" + std::to_string(n) + "-" + std::to_string(i) + "-0123456789",
                  "bench-secret-" + std::to_string(i) + "-0123456789abcdef0123456789abcdef"};
      clients.push_back(std::make_unique<NetKit>(c));
    }
    for (auto& c : clients)
      while (!c->available()) {
        c->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    // Each client's account, with a login for the second figure.
    for (int i = 0; i < n; ++i) {
      Once(*clients[i], [&](auto cb) { clients[i]->DeviceAuthentication("Bench", cb); });
      const std::string user = "bench" + std::to_string(n) + "x" + std::to_string(i);
      Once(*clients[i], [&](auto cb) { clients[i]->ChangeUserDetails({"bench-password", {}, user, {}}, cb); });
    }
    const Result device = Drive(clients, seconds, [](NetKit& k, size_t, auto cb) { k.DeviceAuthentication("Bench", cb); });
    std::printf("%-34s %8d %12.0f %9.2f %9.2f%s\n", "device (no KDF)", n, device.perSecond, device.p50, device.p99,
                device.errors ? "  (errors!)" : "");
    const Result user = Drive(clients, seconds, [n](NetKit& k, size_t i, auto cb) {
      k.Authentication("bench" + std::to_string(n) + "x" + std::to_string(i), "bench-password", cb);
    });
    std::printf("%-34s %8d %12.1f %9.2f %9.2f%s\n", userRow, n, user.perSecond, user.p50,
                user.p99, user.errors ? "  (errors!)" : "");
    const Result login = Logins(server.port(), config.db + ".crt", n, seconds);
    std::printf("%-34s %8d %12.0f %9.2f %9.2f%s\n", "connect + TLS + device sign-in", n, login.perSecond, login.p50,
                login.p99, login.errors ? "  (errors!)" : "");
  }
  server.Stop();
  loop.join();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
