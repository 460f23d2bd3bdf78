#pragma once
// An in-process backend for tests and offline runs: a hub plays the backend
// for any number of LoopbackKit clients in the same process. Requests are
// answered by the hub's handlers, matches are made by the hub when told, and
// real-time packets are encoded with the byte codec, relayed to the named
// peers and decoded on arrival; packets to peer 0 go to the hub's session
// script. Everything a client receives waits in its inbox until its Pump().
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/ListeningKit.h"

namespace td::kit {

class LoopbackKit;

class LoopbackHub {
 public:
  LoopbackHub() = default;
  // Clients that outlive the hub lose their backend: unavailable, no session.
  ~LoopbackHub();
  LoopbackHub(const LoopbackHub&) = delete;
  LoopbackHub& operator=(const LoopbackHub&) = delete;
  // Custom events: the reply for an event; the default accepts everything.
  std::function<EventReply(LoopbackKit& from, const std::string& eventKey, const nlohmann::json& attributes)>
      eventHandler;
  // Packets to peer 0 of a match.
  std::function<void(LoopbackHub& hub, const std::string& matchId, const RTPacket& packet)> sessionScript;

  // Every event the hub has answered, in order (tests read it).
  struct EventRecord {
    std::string client, eventKey;
    nlohmann::json attributes;
  };
  std::vector<EventRecord> events;
  // Every packet sent to peer 0, in order.
  std::vector<RTPacket> serverInbox;

  // Availability for every client (each is told through its listeners).
  void SetAvailable(bool available);
  bool available() const { return available_; }

  // Makes a match of `clients` (peers 1, 2, ... in order) and tells each.
  std::string MakeMatch(const std::vector<LoopbackKit*>& clients, const nlohmann::json& matchData,
                        const std::string& shortCode);
  void PushMatchNotFound(LoopbackKit& client, const std::string& shortCode);
  void PushScriptMessage(LoopbackKit& client, const ScriptMessage& message);
  void TerminateSession(LoopbackKit& client, const std::string& reason);
  // A packet from the session script (peer 0) to one peer of a match.
  SendResult SendFromServer(const std::string& matchId, int32_t toPeer, int32_t opCode, const RTData& data);

 private:
  friend class LoopbackKit;
  struct Match {
    std::vector<LoopbackKit*> clients;  // index i is peer i + 1
    std::vector<bool> joined;
  };
  void Attach(LoopbackKit* k) { clients_.push_back(k); }
  void Detach(LoopbackKit* k);
  SendResult Relay(const std::string& matchId, int32_t fromPeer, int32_t opCode, const RTData& data,
                   const std::vector<int32_t>& peers);
  void Join(LoopbackKit& k, const std::string& matchId);
  void Leave(LoopbackKit& k, const std::string& matchId);

  bool available_ = true;
  std::vector<LoopbackKit*> clients_;
  std::map<std::string, Match> matches_;
  int nextMatch_ = 1;
};

class LoopbackKit final : public ListeningKit {
 public:
  LoopbackKit(LoopbackHub& hub, std::string name);
  ~LoopbackKit() override;

  const std::string& name() const { return name_; }

  bool available() const override { return hub_ && hub_->available(); }
  bool authenticated() const override { return authenticated_; }
  void Reconnect() override;
  void SignOut() override { authenticated_ = false; }

  void DeviceAuthentication(const std::string& displayName, ReplyCallback reply) override;
  void Authentication(const std::string& userName, const std::string& password, ReplyCallback reply) override;
  void AccountDetails(const nlohmann::json& scriptData, ReplyCallback reply) override;
  void ChangeUserDetails(const UserDetailsChange& change, ReplyCallback reply) override;
  void SendEvent(const std::string& eventKey, const nlohmann::json& attributes, ReplyCallback reply) override;
  void LeaderboardData(const std::string& shortCode, int32_t entryCount, ReplyCallback reply) override;
  // Recorded among the hub's events under the request's name.
  void MatchmakingCancel(const std::string& matchShortCode, const std::string& matchGroup,
                         ReplyCallback reply) override;

  void StartRealtimeSession(const RTSessionInfo& info, RTListener listener) override;
  bool realtimeReady() const override { return rtReady_; }
  int32_t ownPeerId() const override { return peerId_; }
  SendResult SendRT(int32_t opCode, const RTData& data, const std::vector<int32_t>& peers) override;
  void DisconnectRealtime() override;

  void Pump() override;
  size_t pending() const { return inbox_.size(); }

 private:
  friend class LoopbackHub;
  void Post(std::function<void()> f) { inbox_.push_back(std::move(f)); }
  void SignIn(const std::string& userId, const std::string& displayName, ReplyCallback reply);

  LoopbackHub* hub_;
  std::string name_;
  bool authenticated_ = false;
  std::string userId_;
  std::deque<std::function<void()>> inbox_;
  // Real-time session.
  RTListener rt_;
  std::string matchId_;
  int32_t peerId_ = kNoPeer;
  bool rtReady_ = false;
};

}  // namespace td::kit
