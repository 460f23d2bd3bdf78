#pragma once
// Several td-server instances acting as one, through Redis: which instance
// holds each signed-in account, messages to another instance (a push for one
// of its accounts, or the end of a session taken over elsewhere), and each
// instance's own counts for the players-online figures.
//
// Keys:
//   td:online:<account>   the instance holding the account; expires unless
//                         refreshed, so a crashed instance's accounts go
//   td:instance:<name>    a live instance's counts (sessions, players in
//                         matches by kind k1..k4); expires within seconds
//   td:instances          the names of instances seen
//   td:playing:<account>  the instance where the account plays a match
// Channel td:push:<name>: JSON messages for that instance.
//
// Every call runs on the loop thread; the subscriber's thread only posts.
#include <asio.hpp>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Redis.h"

namespace td::server {

class Cluster {
 public:
  Cluster(asio::io_context& io, const std::string& host, uint16_t port, std::string instance);
  ~Cluster();

  // Starts listening and the heartbeat.
  void Start();
  void Stop();

  const std::string& instance() const { return instance_; }
  RedisLink& link() { return link_; }

  // Marks the account as held here; the instance that held it before ("" for
  // none), or nullopt when Redis is out of reach.
  std::optional<std::string> Claim(int64_t accountId);
  // Forgets the account if this instance holds it; false when another one
  // does (a sign-in elsewhere took it over).
  bool Release(int64_t accountId);
  // The instance holding the account: "" for none, nullopt when out of reach.
  std::optional<std::string> Holder(int64_t accountId);
  // Whether the account plays a match on some instance (td:playing:<account>).
  void SetPlaying(int64_t accountId, bool playing);
  bool Playing(int64_t accountId);
  // A message to another instance; false when it could not be sent.
  bool Send(const std::string& instance, const nlohmann::json& message);

  struct Totals {
    int64_t sessions = 0;
    std::array<int64_t, 4> playing{};  // players in matches by kind 1..4
  };
  // The sums over every live instance.
  std::optional<Totals> Sum();

  // Set by the server: its signed-in accounts, the accounts playing a match
  // here, and its counts.
  std::function<std::vector<int64_t>()> localAccounts;
  std::function<std::vector<int64_t>()> localPlaying;
  std::function<Totals()> localTotals;
  // A message from another instance, on the loop thread.
  std::function<void(const nlohmann::json&)> onMessage;

 private:
  void Beat();
  void Refresh(bool presence);
  // The live instance that `key` names: "" for none, nullopt when out of reach.
  std::optional<std::string> LiveHolder(const std::string& key);

  asio::io_context& io_;
  std::string instance_;
  std::string host_;
  uint16_t port_;
  RedisLink link_;
  std::unique_ptr<RedisSubscriber> subscriber_;
  asio::steady_timer timer_;
  int beats_ = 0;
  // Shared with the subscriber's posts, so that none outlives the cluster.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace td::server
