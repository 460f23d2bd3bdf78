#pragma once
// The client kit over the network: one long-lived TLS connection to
// td-server, carrying framed requests, replies and pushed messages. The
// connection runs on a thread of its own (Asio); whatever arrives waits in an
// inbox until Pump(), which hands it to the game on the main thread. Reply
// callbacks never leave the main thread.
//
// The server's certificate is checked against the configured file (the
// certificate of the server this game is set up for), or else against the
// system's authorities, and must name the host connected to.
//
// A lost connection is reported unavailable, every request still waiting is
// answered with {"CONNECTION":"LOST"}, and the kit connects again by itself.
// Sign-out closes the connection, which ends the session on the server.
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kit/ListeningKit.h"

namespace td::kit {

// This install's device credential: an id and a secret, random, made on the
// first run and kept in the protected store by whoever makes the kit.
struct DeviceCredential {
  std::string id, secret;
};

struct NetKitConfig {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string caFile;  // the trusted certificate; empty: the system's authorities
  DeviceCredential device;
  double retrySeconds = 2;  // wait before connecting again after a loss
};

class NetKit final : public ListeningKit {
 public:
  explicit NetKit(NetKitConfig config);
  ~NetKit() override;
  NetKit(const NetKit&) = delete;
  NetKit& operator=(const NetKit&) = delete;

  bool available() const override { return available_; }
  bool authenticated() const override { return !playerId_.empty(); }
  void Reconnect() override;
  void SignOut() override;

  void DeviceAuthentication(const std::string& displayName, ReplyCallback reply) override;
  void Authentication(const std::string& userName, const std::string& password, ReplyCallback reply) override;
  void AccountDetails(const nlohmann::json& scriptData, ReplyCallback reply) override;
  void ChangeUserDetails(const UserDetailsChange& change, ReplyCallback reply) override;
  void SendEvent(const std::string& eventKey, const nlohmann::json& attributes, ReplyCallback reply) override;
  void LeaderboardData(const std::string& shortCode, int32_t entryCount, ReplyCallback reply) override;
  void MatchmakingCancel(const std::string& matchShortCode, const std::string& matchGroup,
                         ReplyCallback reply) override;

  // A match's session is a second TLS connection to the match-found host
  // and port, joined with the match's access token; it is ready once the
  // server has admitted it. A refused join or a lost connection reports
  // not ready once and ends the session.
  void StartRealtimeSession(const RTSessionInfo& info, RTListener listener) override;
  bool realtimeReady() const override { return rtReady_; }
  int32_t ownPeerId() const override { return ownPeer_; }
  SendResult SendRT(int32_t opCode, const RTData& data, const std::vector<int32_t>& peers) override;
  void DisconnectRealtime() override;

  void Pump() override;

  // For the state dump: "offline", "connecting", "connected" or "signed-in".
  std::string state() const;
  const std::string& playerId() const { return playerId_; }
  const std::string& lastRequest() const { return lastRequest_; }
  // "ok", or the errors of the last reply as compact JSON.
  const std::string& lastReply() const { return lastReply_; }

  class Link;  // the connection thread's side

 private:
  void Request(const char* op, nlohmann::json data, ReplyCallback reply, bool signIn = false);
  void OnMessage(const nlohmann::json& msg);
  void OnLost();
  void Inbox(std::function<void()> f);
  void PumpRealtime();
  void OnRealtimeMessage(const nlohmann::json& msg);
  void FailRealtime();
  void LoseRealtime();

  NetKitConfig config_;
  std::shared_ptr<Link> link_;
  // Main thread.
  bool available_ = false;
  std::string playerId_;
  std::string lastRequest_, lastReply_;
  int64_t nextId_ = 1;
  struct Pending {
    std::string op;
    ReplyCallback reply;
    bool signIn;
  };
  std::map<int64_t, Pending> pending_;
  std::deque<std::function<void()>> local_;  // answers made on the main thread
  // The real-time session (main thread). The generation tells a session's
  // pending answers from the next one's.
  std::shared_ptr<Link> rtLink_;
  RTListener rt_;
  RTSessionInfo rtInfo_;
  uint64_t rtGeneration_ = 0;
  bool rtJoining_ = false;
  bool rtReady_ = false;
  int32_t ownPeer_ = kNoPeer;
};

// The "matchFound" push's data; a port or peer id that is absent or out of
// range stays 0 or kNoPeer, which the game reads as missing.
MatchFoundMessage ReadMatchFound(const nlohmann::json& data);

// "HOST:PORT" into its parts; false when malformed.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port);

}  // namespace td::kit
