#pragma once
// One player of an online match on plain wire clients: its main connection,
// signed in with a device account at once, and the match session's
// connection once a match is found. Each call drives the shared io_context
// until its answer arrives.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace td::testing {

inline const nlohmann::json kCompetitivePath = {
    {"short_code", "competitive_path"}, {"match_group", "1115"}, {"room_id", 18}, {"td_type", 3}};

struct Player {
  Player(const ServerProcess &server, asio::io_context &io, asio::ssl::context &tls, const std::string &name)
      : server(server), io(io), tls(tls), main(io, tls, server.port()) {
    const nlohmann::json reply = Call(main, wire::kDeviceAuthentication,
                                      {{"displayName", name},
                                       {"deviceId", "install-" + name + "-0123456789abcdef"},
                                       {"deviceSecret", "secret-of-" + name + "-0123456789abcdef0123456789"}});
    id = reply["data"].value("userId", "");
  }

  nlohmann::json Call(WireClient &c, const std::string &op, const nlohmann::json &data) {
    const int64_t n = c.Request(op, data);
    std::optional<nlohmann::json> reply;
    Pump(io, [&] { return (reply = c.TakeReply(n)).has_value(); });
    EXPECT_TRUE(reply) << "no reply to " << op;
    return reply.value_or(nlohmann::json::object());
  }
  nlohmann::json Event(const std::string &key, const nlohmann::json &attributes) {
    return Call(main, wire::kLogEvent, {{"eventKey", key}, {"attributes", attributes}});
  }
  std::optional<nlohmann::json> WaitPush(const std::string &kind, double seconds = 5) {
    std::optional<nlohmann::json> got;
    Pump(
        io, [&] { return (got = main.TakePush(kind)).has_value(); }, seconds);
    return got;
  }
  // The account details' currencies and counters.
  nlohmann::json Details() {
    return Call(main, wire::kAccountDetails, {{"scriptData", {{"currentVersion", "0.1.0"}}}})["data"];
  }

  // Opens the match session with `token` (this player's own by default).
  nlohmann::json Join(const std::string &token = "") {
    rt = std::make_unique<WireClient>(io, tls, server.port());
    return Call(*rt, wire::kRTJoin, {{"accessToken", token.empty() ? this->token : token}, {"matchId", matchId}});
  }
  void Found(const nlohmann::json &push) {
    matchId = push["data"]["matchId"];
    token = push["data"]["accessToken"];
    for (const auto &p : push["data"]["participants"])
      if (p["id"] == id) peer = p["peerId"];
  }

  void ToScript(int32_t op, const kit::RTData &data = {}) { rt->SendPacket({0}, op, data); }
  void ToPeer(int32_t peerId, int32_t op, const kit::RTData &data = {}) { rt->SendPacket({peerId}, op, data); }
  std::optional<kit::RTPacket> Wait(int32_t op, double seconds = 5) {
    std::optional<kit::RTPacket> got;
    Pump(
        io, [&] { return (got = rt->TakePacket(op)).has_value(); }, seconds);
    return got;
  }
  // True when no packet of `op` arrives within `seconds`.
  bool Silent(int32_t op, double seconds = 0.5) { return !Wait(op, seconds); }

  const ServerProcess &server;
  asio::io_context &io;
  asio::ssl::context &tls;
  WireClient main;
  std::unique_ptr<WireClient> rt;
  std::string id, matchId, token;
  int32_t peer = 0;
};

// Both search with `search` and are matched with each other.
inline void MatchPair(Player &a, Player &b, const nlohmann::json &search = kCompetitivePath) {
  ASSERT_FALSE(a.Event("Match_FindRoom", search).contains("errors"));
  ASSERT_FALSE(b.Event("Match_FindRoom", search).contains("errors"));
  auto fa = a.WaitPush(wire::kPushMatchFound), fb = b.WaitPush(wire::kPushMatchFound);
  ASSERT_TRUE(fa && fb);
  a.Found(*fa);
  b.Found(*fb);
}
// Both open their match session.
inline void JoinPair(Player &a, Player &b) {
  ASSERT_EQ(a.Join()["data"].value("peerId", -1), a.peer);
  ASSERT_EQ(b.Join()["data"].value("peerId", -1), b.peer);
}
// Matched, joined, through the tower choice and the loading into play.
inline void PlayingPair(Player &a, Player &b, const nlohmann::json &search = kCompetitivePath) {
  MatchPair(a, b, search);
  JoinPair(a, b);
  a.ToScript(op::SessionConnect);
  b.ToScript(op::SessionConnect);
  ASSERT_TRUE(a.Wait(op::SessionConnect) && b.Wait(op::SessionConnect));
  a.ToPeer(b.peer, op::Ready);
  b.ToPeer(a.peer, op::Ready);
  ASSERT_TRUE(a.Wait(op::LoadMatch) && b.Wait(op::LoadMatch));
  a.ToScript(op::PlayerLoad, kit::RTData().SetInt(1, 1));
  b.ToScript(op::PlayerLoad, kit::RTData().SetInt(1, 1));
  ASSERT_TRUE(a.Wait(op::PlayerLoad) && b.Wait(op::PlayerLoad));
  ASSERT_TRUE(a.Wait(op::StartAnalytics) && b.Wait(op::StartAnalytics));
}

}  // namespace td::testing
