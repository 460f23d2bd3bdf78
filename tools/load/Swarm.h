#pragma once
// What the players of the load swarm share: the run's settings, the counters
// every thread adds to, the samples each thread keeps for itself, and the
// directory of the players in each match (to find an opponent's send times
// when its op arrives).
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/TlsGroups.h"

namespace td::load {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline int64_t Ns(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A public room the players search, as the game names it.
struct Room {
  int id = 0;
  std::string shortCode;
  int tdType = 0;  // 1 casual Path, 2 casual Maze, 3 competitive Path, 4 competitive Maze
  int startLives = 20;
  bool competitive() const { return tdType >= 3; }
  bool maze() const { return tdType % 2 == 0; }
  // The account details' counter names of this kind.
  std::string Counter(const char* what) const {
    return std::string(competitive() ? "competitive" : "casual") + (maze() ? "Maze" : "Path") + what;
  }
};

struct Settings {
  std::vector<asio::ip::tcp::endpoint> servers;
  std::vector<std::string> caFiles;
  int players = 2000;
  double matchSeconds = 60;
  double runSeconds = 120;
  double rampSeconds = 20;
  int threads = 4;
  std::string tag;  // makes this run's device ids its own
  // A real match's op rates (seconds between two of a kind, on average).
  double boardOpSeconds = 1.0;  // tower, upgrade, sell, creep send
  double livesSeconds = 8;
  double chatSeconds = 25;
  // The time a player takes in the tower choice and the loading.
  double choiceSeconds = 2, loadSeconds = 1;
  std::vector<Room> rooms;
  std::vector<int> towers;
  std::vector<std::pair<int, int>> creeps;  // kind, most per send
  std::map<int, std::pair<int, int>> boards;  // map id -> width, height in cells
  // The nuts a result gives, as td-server ships them.
  int64_t casualWinNuts = 5, casualLossNuts = 1, competitiveWinNuts = 2, competitiveLossNuts = 0;
};

// One thread's TLS settings: a context per server, each trusting that
// server's certificate (instances that made their own certificates share a
// subject name, which one trust store cannot tell apart), or one for all
// when a single certificate is given.
class TlsSet {
 public:
  explicit TlsSet(const Settings& s) : servers_(s.servers) {
    for (const auto& file : s.caFiles) {
      auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
      tls->load_verify_file(file);
      tls->set_verify_mode(asio::ssl::verify_peer);
      // The swarm's own handshakes stay cheap enough not to be what limits it.
      kit::UseFastKeyExchange(tls->native_handle());
      contexts_.push_back(std::move(tls));
    }
  }
  asio::ssl::context& For(const asio::ip::tcp::endpoint& at) {
    for (size_t i = 0; i < servers_.size() && i < contexts_.size(); ++i)
      if (servers_[i] == at) return *contexts_[i];
    return *contexts_.front();
  }

 private:
  const std::vector<asio::ip::tcp::endpoint>& servers_;
  std::vector<std::unique_ptr<asio::ssl::context>> contexts_;
};

// Counters and error kinds of the whole swarm.
class Stats {
 public:
  std::atomic<int64_t> signIns{0}, searches{0}, matchesFound{0}, matchesStarted{0}, results{0}, inPlay{0},
      relayed{0}, sent{0}, done{0};

  void Error(const std::string& kind) {
    std::lock_guard lock(m_);
    ++errors_[kind];
  }
  std::map<std::string, int64_t> Errors() const {
    std::lock_guard lock(m_);
    return errors_;
  }

 private:
  mutable std::mutex m_;
  std::map<std::string, int64_t> errors_;
};

// What one thread measured; only that thread writes it.
struct Shard {
  std::vector<float> relayMs;   // sender's send to the opponent's receipt
  std::vector<float> echoMs;    // a time sample to the script and back
  std::vector<float> signInMs;  // connect to the sign-in's reply
};

class Player;

// The players of each match by match id and peer id: a match id is unique
// across instances, where account ids of separate databases are not.
class Directory {
 public:
  void Add(const std::string& id, Player* p) {
    std::lock_guard lock(m_);
    byId_[id] = p;
  }
  Player* Find(const std::string& id) const {
    std::lock_guard lock(m_);
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex m_;
  std::unordered_map<std::string, Player*> byId_;
};

// A player's device credentials: its own id and secret.
inline std::string DeviceId(const std::string& tag, const std::string& who) {
  return "load-" + tag + "-" + who + "-0123456789abcdef";
}
inline std::string DeviceSecret(const std::string& tag, const std::string& who) {
  return "secret-" + tag + "-" + who + "-0123456789abcdef0123456789abcdef";
}

}  // namespace td::load
