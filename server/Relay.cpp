/*
 * Matches are created, joined, ticked and dropped here, all on the server's loop thread.
 * CreateMatch stores a session and two tokens and pushes a token to each player; Join trades a
 * token for a slot and points the connection's packet and close callbacks at the session. Tick
 * advances the sessions, erases closed ones and later the tokens that named them. The session
 * reports back through hooks, which pass on rematches and tell friends and the cluster who is
 * playing.
 */
#include "server/Relay.h"

#include <sodium.h>

#include "kit/WireProtocol.h"
#include "server/Log.h"
#include "server/MatchResult.h"
#include "server/Server.h"

namespace td::server {

namespace {
using nlohmann::json;
constexpr auto kTick = std::chrono::milliseconds(50);
// 20 ticks of 50 ms make one token sweep a second.
constexpr int kTicksPerSweep = 20;
const json kRefused = {{"RTJOIN", "REFUSED"}};
}  // namespace

// Each byte gives two digits, so 12 bytes become 24 characters and the byte 0xA7 becomes "a7". The
// loop variable must be unsigned: a negative char shifted right would index before the table.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

Relay::Relay(Server& server, const Content& content) : server_(server), content_(content), timer_(server.io()) {}

// Hooks the relay into the server and starts the timer chain. The callbacks hold a bare `this`, so
// the relay has to live as long as the server may call them.
void Relay::Register() {
  server_.AddHandler(wire::kRTJoin, false,
                     [this](const ConnPtr& c, int64_t id, const json& d) { Join(c, id, d); });
  server_.playingByKind = [this] { return PlayersByKind(); };
  if (Cluster* cluster = server_.cluster()) {
    // Written again with the accounts, should Redis have lost them.
    cluster->localPlaying = [this] {
      std::vector<int64_t> ids;
      for (const auto& [id, m] : matches_)
        if (m->phase() == MatchSession::Phase::Playing)
          for (int i = 0; i < 2; ++i) ids.push_back(m->player(i).accountId);
      return ids;
    };
  }
  server_.inMatch = [this](int64_t accountId) {
    for (const auto& [id, m] : matches_)
      if (m->phase() == MatchSession::Phase::Playing &&
          (m->player(0).accountId == accountId || m->player(1).accountId == accountId))
        return true;
    // A match on another instance.
    return server_.cluster() && server_.cluster()->Playing(accountId);
  };
  Tick();
}

// Both players are checked before anything is stored, so a false return leaves no match or token
// behind. `first` gets slot 0 and peer 1, `second` slot 1 and peer 2.
bool Relay::CreateMatch(const OnlineRoom& room, int64_t first, int64_t second) {
  const int64_t ids[2] = {first, second};
  std::array<MatchPlayer, 2> players;
  for (size_t i = 0; i < 2; ++i) {
    // The other player may be signed in on another instance: its match
    // found travels as a push, and it plays here.
    auto a = server_.storage().FindAccount(ids[i]);
    if (!a || !server_.IsOnline(ids[i])) return false;
    players[i] = {a->id, a->displayName, static_cast<int32_t>(i + 1), a->currencies[RatingSlot(room)],
                  a->currencies[kNutsSlot]};
  }
  const double now = server_.Now();
  const std::string matchId = RandomHex(12);
  json participants = json::array();
  for (const auto& p : players)
    participants.push_back({{"id", std::to_string(p.accountId)}, {"displayName", p.displayName}, {"peerId", p.peer}});
  const auto& cfg = server_.config();
  const std::string host = cfg.sessionHost.empty() ? cfg.host : cfg.sessionHost;
  // An unset session port falls back to the port really bound, which may differ from the
  // configured one when that is 0.
  const int port = cfg.sessionPort ? cfg.sessionPort : server_.port();
  MatchSession::Hooks hooks;
  hooks.rematch = [this](const std::string& g, int64_t a, int64_t b) {
    if (onRematch) onRematch(g, a, b);
  };
  hooks.playing = [this](const MatchSession& m, bool playing) { PlayingChanged(m, playing); };
  matches_[matchId] = std::make_unique<MatchSession>(server_, content_, std::move(hooks), matchId, room, players, now);
  for (size_t i = 0; i < 2; ++i) {
    const std::string token = RandomHex(24);
    tokens_[token] = {matchId, static_cast<int>(i), now + cfg.tokenSeconds, false};
    server_.Push(ids[i], wire::kPushMatchFound, {{"matchId", matchId},
                                           {"matchShortCode", room.shortCode},
                                           {"accessToken", token},
                                           {"host", host},
                                           {"port", port},
                                           {"participants", participants},
                                           {"matchData", {{"room_id", room.id}}}});
  }
  Log("match " + matchId + " in room " + std::to_string(room.id) + ": players " + std::to_string(first) + " and " +
      std::to_string(second));
  return true;
}

// Nothing is changed until every check has passed, so a refused attempt does not use up the token.
void Relay::Join(const ConnPtr& conn, int64_t id, const json& d) {
  auto refuse = [&](const char* why) {
    conn->ReplyError(id, kRefused);
    conn->Close(std::string("match join refused: ") + why);
  };
  // Only the first frame of a connection that never signed in.
  if (conn->framesIn() != 1 || conn->accountId != 0 || conn->onPacket) return refuse("not a fresh connection");
  auto token = d.find("accessToken");
  auto match = d.find("matchId");
  if (token == d.end() || !token->is_string() || match == d.end() || !match->is_string())
    return refuse("no token");
  auto t = tokens_.find(token->get<std::string>());
  if (t == tokens_.end() || t->second.matchId != match->get<std::string>()) return refuse("unknown token");
  auto m = matches_.find(t->second.matchId);
  // A closed match can still be in the map until the next Tick erases it.
  if (m == matches_.end() || m->second->closed()) return refuse("match over");
  MatchSession& session = *m->second;
  const int slot = t->second.slot;
  const double now = server_.Now();
  if (!t->second.used) {
    // The expiry limits the first use alone. A player who joined in time may come back with the
    // same token later, as long as the match is in play.
    if (now > t->second.expires) return refuse("token expired");
  } else {
    // A used token lets its own player back into a match in play after a
    // drop, never next to a live connection.
    if (session.Connected(slot) || session.phase() != MatchSession::Phase::Playing) return refuse("token used");
  }
  t->second.used = true;
  const std::string matchId = session.id();
  // The callbacks keep the match's id and look it up each time, because Tick may erase the session
  // while the connection is still open. Packets that arrive after that are dropped.
  conn->onPacket = [this, matchId, slot](std::string_view body) {
    auto it = matches_.find(matchId);
    if (it != matches_.end()) it->second->Packet(slot, body, server_.Now());
  };
  conn->onClose = [this, matchId, slot] {
    auto it = matches_.find(matchId);
    if (it != matches_.end()) it->second->Left(slot, server_.Now());
  };
  // The list holds 0 and, when connected, the other player's peer: slot 1 joining after slot 0 is
  // told [0, 1], slot 0 joining first is told [0].
  json peers = json::array({0});
  if (session.Connected(1 - slot)) peers.push_back(session.player(1 - slot).peer);
  // The reply goes out before Joined, so the client knows its peer number before the session
  // starts to use the connection.
  conn->Reply(id, {{"peerId", session.player(slot).peer}, {"peers", std::move(peers)}});
  session.Joined(slot, conn, now);
}

void Relay::Tick() {
  const double now = server_.Now();
  // erase returns the next iterator, so a closed match is removed without breaking the walk.
  for (auto it = matches_.begin(); it != matches_.end();) {
    it->second->Tick(now);
    if (it->second->closed()) {
      it = matches_.erase(it);
    } else {
      ++it;
    }
  }
  // A token of a closed match is refused at once anyway; they go once a
  // second, not on every tick (two lookups per match, twenty times a second).
  if (++ticksSinceSweep_ < kTicksPerSweep) return Again();
  ticksSinceSweep_ = 0;
  // Tokens stay as long as their match, used or expired, since a used one is still needed for
  // coming back after a drop.
  for (auto it = tokens_.begin(); it != tokens_.end();) {
    if (!matches_.count(it->second.matchId)) {
      it = tokens_.erase(it);
    } else {
      ++it;
    }
  }
  Again();
}

// The delay starts when the tick's work is done, so the period is 50 ms plus that work. A
// cancelled wait does not set the timer again, which ends the chain.
void Relay::Again() {
  timer_.expires_after(kTick);
  timer_.async_wait([this](const std::error_code& ec) {
    if (!ec) Tick();
  });
}

// Counts from creation on, so players still on their way into the match are included, unlike in
// inMatch. tdType 1..4 maps to index 0..3: two matches of type 3 give {0, 0, 4, 0}.
std::array<int64_t, 4> Relay::PlayersByKind() const {
  std::array<int64_t, 4> n{};
  for (const auto& [id, m] : matches_)
    if (m->phase() != MatchSession::Phase::Ended && !m->closed()) n[static_cast<size_t>(m->room().tdType() - 1)] += 2;
  return n;
}

// Uses the same test as PlayersByKind, so the two agree on which matches count.
std::unordered_set<int64_t> Relay::PlayersInMatches() const {
  std::unordered_set<int64_t> out;
  for (const auto& [id, m] : matches_)
    if (m->phase() != MatchSession::Phase::Ended && !m->closed()) {
      out.insert(m->player(0).accountId);
      out.insert(m->player(1).accountId);
    }
  return out;
}

// The cluster is told before the friends are looked up, so a storage error costs one player's
// notices but not the shared playing state.
void Relay::PlayingChanged(const MatchSession& m, bool playing) {
  for (int i = 0; i < 2; ++i) {
    const int64_t who = m.player(i).accountId;
    if (server_.cluster()) server_.cluster()->SetPlaying(who, playing);
    // The friends' notice is not worth the match: without the database it
    // is left out, and the match goes on to its start or its result.
    std::vector<FriendRecord> friends;
    try {
      friends = server_.storage().Friends(who);
    } catch (const StorageError& e) {
      Log("match " + m.id() + ": friends of player " + std::to_string(who) + " not told: " + e.what());
      continue;
    }
    for (const auto& f : friends)
      server_.PushScript(f.friendId, "friendPlayingMessage",
                         {{"senderId", std::to_string(who)}, {"playing", playing ? "true" : "false"}});
  }
}

}  // namespace td::server
