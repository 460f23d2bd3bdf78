#pragma once
// One player of an online match in a test, speaking the wire: signed in on
// its main connection with a device credential of its own, and a second
// connection for the match session once a match found named it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "tests/support/wire_client.h"

namespace td::testing {

struct WirePlayer {
  WirePlayer(uint16_t port, asio::io_context& io, asio::ssl::context& tls, const std::string& name)
      : io(io), tls(tls), main(io, tls, port), joinPort(port) {
    const nlohmann::json reply = Call(main, wire::kDeviceAuthentication,
                                      {{"displayName", name},
                                       {"deviceId", "install-" + name + "-0123456789abcdef"},
                                       {"deviceSecret", "secret-of-" + name + "-0123456789abcdef0123456789"}});
    id = reply["data"].value("userId", "");
  }

  nlohmann::json Call(WireClient& c, const std::string& op, const nlohmann::json& data) {
    const int64_t n = c.Request(op, data);
    std::optional<nlohmann::json> reply;
    Pump(io, [&] { return (reply = c.TakeReply(n)).has_value(); });
    EXPECT_TRUE(reply) << "no reply to " << op;
    return reply.value_or(nlohmann::json::object());
  }
  nlohmann::json Event(const std::string& key, const nlohmann::json& attributes) {
    return Call(main, wire::kLogEvent, {{"eventKey", key}, {"attributes", attributes}});
  }
  std::optional<nlohmann::json> WaitPush(const std::string& kind, double seconds = 5) {
    std::optional<nlohmann::json> got;
    Pump(io, [&] { return (got = main.TakePush(kind)).has_value(); }, seconds);
    return got;
  }
  // The data of the script message `code`, once it arrives.
  std::optional<nlohmann::json> WaitScript(const std::string& code, double seconds = 5) {
    std::optional<nlohmann::json> got;
    Pump(io, [&] {
      got = main.Take([&](const nlohmann::json& m) {
        return m.value("push", "") == wire::kPushScript && m["data"].value("extCode", "") == code;
      });
      return got.has_value();
    }, seconds);
    if (got) return (*got)["data"]["data"];
    return std::nullopt;
  }
  // The account details' currencies and counters.
  nlohmann::json Details() {
    return Call(main, wire::kAccountDetails, {{"scriptData", {{"currentVersion", "0.1.0"}}}})["data"];
  }

  // Opens the match session with `token` (this player's own by default),
  // where the match found said.
  nlohmann::json Join(const std::string& token = "") {
    rt = std::make_unique<WireClient>(io, tls, joinPort);
    return Call(*rt, wire::kRTJoin, {{"accessToken", token.empty() ? this->token : token}, {"matchId", matchId}});
  }
  void Found(const nlohmann::json& push) {
    found = push["data"];
    matchId = found["matchId"];
    token = found["accessToken"];
    joinPort = static_cast<uint16_t>(found.value("port", static_cast<int>(joinPort)));
    for (const auto& p : found["participants"])
      if (p["id"] == id) peer = p["peerId"];
  }

  void ToScript(int32_t op, const kit::RTData& data = {}) { rt->SendPacket({0}, op, data); }
  void ToPeer(int32_t peerId, int32_t op, const kit::RTData& data = {}) { rt->SendPacket({peerId}, op, data); }
  std::optional<kit::RTPacket> Wait(int32_t op, double seconds = 5) {
    std::optional<kit::RTPacket> got;
    Pump(io, [&] { return (got = rt->TakePacket(op)).has_value(); }, seconds);
    return got;
  }
  // True when no packet of `op` arrives within `seconds`.
  bool Silent(int32_t op, double seconds = 0.5) { return !Wait(op, seconds); }

  asio::io_context& io;
  asio::ssl::context& tls;
  WireClient main;
  std::unique_ptr<WireClient> rt;
  std::string id, matchId, token;
  nlohmann::json found;  // the match found's data
  uint16_t joinPort;
  int32_t peer = 0;
};

}  // namespace td::testing
