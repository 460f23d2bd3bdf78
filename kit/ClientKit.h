#pragma once
// The client kit: the one interface through which the game talks to the game
// backend. It signs the player in, sends custom events with attributes and
// hands back their replies, reports the backend's messages (match found or
// not, script messages, session terminated) and availability, and opens the
// real-time session of a match, whose packets carry an op code and numbered
// fields and go reliably to a list of peers (peer 0 is the server's session
// script).
//
// Nothing is called back from inside a request: every reply, message and
// packet waits in the kit until Pump(), which the game calls once per frame
// on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/RTData.h"

namespace td::kit {

inline constexpr int32_t kServerPeer = 0;
inline constexpr int32_t kNoPeer = -1;

// Reply to a request or custom event. `errors` is the error object as sent
// (compared as whole JSON texts by the callers); `scriptData` the event's data.
struct EventReply {
  bool hasErrors = false;
  nlohmann::json errors = nlohmann::json::object();
  nlohmann::json scriptData = nlohmann::json::object();
  std::string userId;       // sign-in replies
  std::string displayName;  // sign-in replies
  std::optional<bool> newPlayer;  // sign-in replies: absent when not stated
  // The reply's whole data (account details: "location", "currencies",
  // "externalIds").
  nlohmann::json body = nlohmann::json::object();
};
using ReplyCallback = std::function<void(const EventReply&)>;

// A change of the signed-in account's login or name; absent parts stay.
// Linking a device account sends a user name and a new password; changing
// the password or the user name needs the old password.
struct UserDetailsChange {
  std::optional<std::string> newPassword, oldPassword, userName, displayName;
};

struct MatchParticipant {
  std::string id;
  std::string displayName;
  int32_t peerId = kNoPeer;
};

// The backend's "match found" message.
struct MatchFoundMessage {
  std::string matchId;
  std::string matchShortCode;
  std::string accessToken;
  std::string host;
  int32_t port = 0;
  std::vector<MatchParticipant> participants;
  nlohmann::json matchData = nlohmann::json::object();  // "room_id" and the session script's data
};

struct MatchNotFoundMessage {
  std::string matchShortCode;
};

// A message pushed by a server-side script: its code and data.
struct ScriptMessage {
  std::string extCode;
  nlohmann::json data = nlohmann::json::object();
};

struct SessionTerminatedMessage {
  std::string reason;
};

// What the real-time session reports to its owner.
struct RTListener {
  std::function<void(int32_t peerId)> onPlayerConnect;
  std::function<void(int32_t peerId)> onPlayerDisconnect;
  std::function<void(bool ready)> onReady;
  std::function<void(const RTPacket&)> onPacket;
};

struct RTSessionInfo {
  std::string host;
  int32_t port = 0;
  std::string accessToken;
  std::string matchId;
};

// Result codes of SendRT.
enum class SendResult { Ok, NotReady, NoSuchPeer, TooLarge };

class ClientKit {
 public:
  virtual ~ClientKit() = default;

  // --- connection ---
  virtual bool available() const = 0;
  virtual bool authenticated() const = 0;
  virtual void Reconnect() = 0;
  virtual void SignOut() = 0;

  // --- sign-in and account ---
  // Signs in with this install's device credential (kept by the kit); the
  // display name is the new account's when the device is new.
  virtual void DeviceAuthentication(const std::string& displayName, ReplyCallback reply) = 0;
  virtual void Authentication(const std::string& userName, const std::string& password, ReplyCallback reply) = 0;
  // The account details; `scriptData` goes with the request ("currentVersion").
  virtual void AccountDetails(const nlohmann::json& scriptData, ReplyCallback reply) = 0;
  virtual void ChangeUserDetails(const UserDetailsChange& change, ReplyCallback reply) = 0;

  // The top `entryCount` rows of a leaderboard; the reply's body "data" is
  // the list of rows {"rank", "score", "userId", "userName", "country"}.
  virtual void LeaderboardData(const std::string& shortCode, int32_t entryCount, ReplyCallback reply) = 0;

  // --- custom events ---
  virtual void SendEvent(const std::string& eventKey, const nlohmann::json& attributes, ReplyCallback reply) = 0;
  // Leaves the matchmaking queue of a short code and group.
  virtual void MatchmakingCancel(const std::string& matchShortCode, const std::string& matchGroup,
                                 ReplyCallback reply) = 0;

  // --- backend messages (listeners add up; none is removed) ---
  virtual void AddAvailabilityListener(std::function<void(bool)> f) = 0;
  virtual void AddAuthenticatedListener(std::function<void(const std::string& playerId)> f) = 0;
  virtual void AddMatchFoundListener(std::function<void(const MatchFoundMessage&)> f) = 0;
  virtual void AddMatchNotFoundListener(std::function<void(const MatchNotFoundMessage&)> f) = 0;
  virtual void AddMatchUpdatedListener(std::function<void()> f) = 0;
  virtual void AddScriptMessageListener(std::function<void(const ScriptMessage&)> f) = 0;
  virtual void AddSessionTerminatedListener(std::function<void(const SessionTerminatedMessage&)> f) = 0;

  // --- real-time session ---
  virtual void StartRealtimeSession(const RTSessionInfo& info, RTListener listener) = 0;
  virtual bool realtimeReady() const = 0;
  virtual int32_t ownPeerId() const = 0;
  // Sends reliably to each listed peer.
  virtual SendResult SendRT(int32_t opCode, const RTData& data, const std::vector<int32_t>& peers) = 0;
  virtual void DisconnectRealtime() = 0;

  // Delivers every waiting reply, message and packet (main thread).
  virtual void Pump() = 0;
};

}  // namespace td::kit
