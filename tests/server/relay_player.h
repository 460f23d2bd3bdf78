#pragma once
// Online match players of the one server under test, and the steps that
// bring two of them into play.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_player.h"

namespace td::testing {

inline const nlohmann::json kCompetitivePath = {
    {"short_code", "competitive_path"}, {"match_group", "1115"}, {"room_id", 18}, {"td_type", 3}};

// A player of one server under test.
struct Player : WirePlayer {
  Player(const ServerProcess &server, asio::io_context &io, asio::ssl::context &tls, const std::string &name)
      : WirePlayer(server.port(), io, tls, name), server(server) {}

  const ServerProcess &server;
};

// Both search with `search` and are matched with each other.
inline void MatchPair(WirePlayer &a, WirePlayer &b, const nlohmann::json &search = kCompetitivePath) {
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
