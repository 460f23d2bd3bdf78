#pragma once
// One online match on the relay: its two players (peers 1 and 2; peer 0 is
// this script), the packets they send each other, checked and stamped with
// the true sender, and the script's own part: the map and its skips, the
// readiness and loading steps, latency probes and clock offsets, pauses,
// the result decided here and written to both accounts, rematch and reports.
//
// Everything runs on the server's loop; time is passed in (steady seconds).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "kit/RTData.h"
#include "server/Connection.h"
#include "server/Content.h"
#include "server/LivesWatch.h"
#include "server/Storage.h"

namespace td::server {

class Server;

struct MatchPlayer {
  int64_t accountId = 0;
  std::string displayName;
  int32_t peer = 0;
  // Standing at the start of the match, for the result's fields.
  int64_t rating = 0, nuts = 0;
};

class MatchSession {
 public:
  enum class Phase { Joining, Choosing, Loading, Playing, Ended, Closed };

  struct Hooks {
    // A rematch group for the two players.
    std::function<void(const std::string& group, int64_t a, int64_t b)> rematch;
    // Play started (true) or stopped (false) for both players.
    std::function<void(const MatchSession&, bool playing)> playing;
  };

  MatchSession(Server& server, const Content& content, Hooks hooks, std::string id, const OnlineRoom& room,
               std::array<MatchPlayer, 2> players, double now);

  const std::string& id() const { return id_; }
  const OnlineRoom& room() const { return room_; }
  Phase phase() const { return phase_; }
  bool closed() const { return phase_ == Phase::Closed; }
  const MatchPlayer& player(int index) const { return players_[static_cast<size_t>(index)].info; }
  // The peer's slot (0 or 1); -1 for another id.
  int SlotOf(int32_t peer) const;
  bool Connected(int slot) const { return players_[static_cast<size_t>(slot)].conn != nullptr; }
  bool EverJoined(int slot) const { return players_[static_cast<size_t>(slot)].everJoined; }

  void Joined(int slot, const ConnPtr& conn, double now);
  void Left(int slot, double now);
  // One packet frame from a player: target peers, then the packet.
  void Packet(int slot, std::string_view body, double now);
  void Tick(double now);
  // Ends the session: its connections are closed.
  void Close(const std::string& why);

 private:
  struct Seat {
    MatchPlayer info;
    ConnPtr conn;
    bool everJoined = false;
    bool sessionReady = false, skipped = false, ready = false, loaded = false;
    bool away = false;
    double awaySince = 0;
    double lastHeard = 0;
    bool hasSample = false;
    double sample = 0, sampleAt = 0;  // match time reported, and when
    double offsetQuietUntil = 0;
    double highPingSince = -1;
    double lastChat = -1e18;
    bool toldGone = false, wantsRematch = false, reported = false;
  };

  Seat& other(int slot) { return players_[static_cast<size_t>(1 - slot)]; }
  void Send(int slot, int32_t sender, int32_t op, const kit::RTData& data = {});
  void SendBoth(int32_t op, const kit::RTData& data = {});
  // Relays a checked op to the other player, stamped with the sender's peer id.
  void Forward(int slot, int32_t op, const kit::RTData& data);
  void Drop(int slot, int32_t op, const std::string& why);

  void ToScript(int slot, int32_t op, const kit::RTData& data, double now);
  bool RelayAllowed(int slot, int32_t op, const kit::RTData& data, double now, std::string& why);
  void Observe(int slot, int32_t op, const kit::RTData& data, double now);

  int ChooseMap(int avoid);
  void StartChoice(double now);
  void StartLoading(double now);
  void StartPlay(double now);
  void GoneAway(int slot, double now);
  void Returned(int slot, double now);
  void ClockSample(int slot, double now);
  // Tells `stayer` its opponent is gone and gives it the match.
  void OpponentGone(int stayer, double now);
  void Decide(int winner, int reason, double now);
  // Ends the match when a player's lives have run out.
  void CheckLives(double now);
  void Abandon(const std::string& why);

  Server& server_;
  const Content& content_;
  Hooks hooks_;
  std::string id_;
  OnlineRoom room_;
  std::array<Seat, 2> players_;
  LivesWatch lives_;
  std::mt19937 rng_;
  Phase phase_ = Phase::Joining;
  double created_, phaseStart_ = 0, lastClock_ = 0, lastProbe_ = 0, lastPacket_;
  bool timeUp_ = false;
  int lagLeader_ = -1;  // the slot whose clock has led since lagSince_
  double lagSince_ = 0;
  double timeUpAt_ = 0;
  int map_ = 0;
  // Expires with the session: a write's outcome arriving later finds it gone.
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace td::server
