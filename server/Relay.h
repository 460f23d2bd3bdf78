#pragma once
// The match relay: the matches in play, the single-use tokens that let their
// two players in, and the session connections. A client opens a connection
// of its own for a match and sends "RTJoin" as its first frame; from then on
// that connection carries packets for its match's session script alone.
// One timer on the server's loop drives every match's clocks.
#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "server/Content.h"
#include "server/MatchSession.h"

namespace td::server {

class Server;

class Relay {
 public:
  Relay(Server& server, const Content& content);

  void Register();

  // A new match between two signed-in players; each gets "matchFound"
  // with its own token. False when either is no longer signed in.
  bool CreateMatch(const OnlineRoom& room, int64_t first, int64_t second);
  // Players in a match that has not ended, by the room's search kind (1..4).
  std::array<int64_t, 4> PlayersByKind() const;
  // The players of matches that have not ended.
  std::unordered_set<int64_t> PlayersInMatches() const;
  size_t liveMatches() const { return matches_.size(); }

  // A rematch group for two players (the matchmaker keeps it).
  std::function<void(const std::string& group, int64_t a, int64_t b)> onRematch;

 private:
  struct Token {
    std::string matchId;
    int slot = 0;
    double expires = 0;
    bool used = false;
  };
  void Join(const ConnPtr& conn, int64_t id, const nlohmann::json& data);
  void Tick();
  void Again();  // the next tick
  void PlayingChanged(const MatchSession& m, bool playing);

  Server& server_;
  const Content& content_;
  asio::steady_timer timer_;
  std::unordered_map<std::string, std::unique_ptr<MatchSession>> matches_;
  std::unordered_map<std::string, Token> tokens_;
  int ticksSinceSweep_ = 0;
};

// A random id of `bytes` bytes in hex.
std::string RandomHex(size_t bytes);

}  // namespace td::server
