/*
 * Runs one online match between two players as a state machine that goes from joining through the
 * tower choice, loading and play to the result, then closes. Packet takes in what a client sends:
 * ops for the server go to ToScript, while ops for the opponent pass RelayAllowed, are forwarded
 * and then reach Observe for their effect on the match. Tick drives the deadlines; no clock is
 * read here, since callers pass `now`, and every interval depends on those values sharing one time
 * base. A result comes from Decide alone, which stores it before telling the players; Close and
 * Abandon end the session without one.
 */
#include "server/MatchSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/ByteCodec.h"
#include "kit/OpTable.h"
#include "kit/RelayFrame.h"
#include "kit/WireFrame.h"
#include "kit/WireProtocol.h"
#include "server/Log.h"
#include "server/MatchResult.h"
#include "server/Server.h"

namespace td::server {

namespace {

using kit::RTData;

// The peer number that stands for the server itself, both as the sender of its own messages and as
// a target in a client's packet.
constexpr int32_t kScript = 0;

// Rounds to the nearest millisecond instead of cutting off: 1.2346 s gives 1235.
int64_t Ms(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000)); }

bool IsChat(int32_t op) { return op == op::Chat || op == op::ChatText || op == op::ChatEmoji; }

// Relies on the play ops being numbered without a gap from Tower to RemoveItem: an op added inside
// that range becomes play-only in RelayAllowed. LifeLost is tested separately there.
bool PlayOp(int32_t op) { return op >= op::Tower && op <= op::RemoveItem; }

// What a client may have relayed to its opponent.
bool Relayable(int32_t op) {
  // An op missing from this list gets no opponent spec in Packet, so it is not forwarded even if
  // the op table has a client-to-opponent entry for it.
  switch (op) {
    case op::PlayAgain: case op::DontPlayAgain: case op::Tower: case op::Upgrade: case op::Sell: case op::Creep:
    case op::UpgradeUltimate: case op::UltimateUse: case op::EquipItem: case op::RemoveItem: case op::LifeLost:
    case op::SessionError: case op::Ready: case op::Disconnect: case op::Chat: case op::ChatText:
    case op::ChatEmoji:
      return true;
    default:
      return false;
  }
}

// The cast matters where char is signed: without it the bytes of non-ASCII UTF-8 text would be
// negative, compare below 0x20 and count as controls.
bool HasControls(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

// Both created_ and lastPacket_ start at `now`, so the join deadline and the idle limit count from
// the session's creation even if nobody ever connects.
MatchSession::MatchSession(Server& server, const Content& content, Hooks hooks, std::string id,
                           const OnlineRoom& room, std::array<MatchPlayer, 2> players, double now)
    : server_(server),
      content_(content),
      hooks_(std::move(hooks)),
      id_(std::move(id)),
      room_(room),
      lives_(content, room.startLives),
      rng_(std::random_device{}()),
      created_(now),
      lastPacket_(now) {
  for (size_t i = 0; i < 2; ++i) players_[i].info = std::move(players[i]);
}

// Gives -1 for a peer that is neither player. Test for it before passing the slot on: the other
// methods index players_ without a check.
int MatchSession::SlotOf(int32_t peer) const {
  for (int i = 0; i < 2; ++i)
    if (players_[static_cast<size_t>(i)].info.peer == peer) return i;
  return -1;
}

// --- Sending ---------------------------------------------------------------

void MatchSession::Send(int slot, int32_t sender, int32_t op, const RTData& data) {
  // A message for a player without a connection is lost, not queued, and one that cannot be
  // encoded is skipped silently. Callers can therefore send to both seats without asking who is
  // present.
  Seat& s = players_[static_cast<size_t>(slot)];
  if (!s.conn) return;
  std::string body;
  if (kit::EncodeRelayDelivery(sender, op, data, body)) s.conn->SendPacket(body);
}

void MatchSession::SendBoth(int32_t op, const RTData& data) {
  Send(0, kScript, op, data);
  Send(1, kScript, op, data);
}

// The sender is the player's own peer number, not kScript, so the opponent can tell a relayed op
// from one of the server's.
void MatchSession::Forward(int slot, int32_t op, const RTData& data) {
  Send(slot == 0 ? 1 : 0, players_[static_cast<size_t>(slot)].info.peer, op, data);
}

// Only logs: the sender is not told and the match goes on. Op -1 marks a packet that could not be
// decoded.
void MatchSession::Drop(int slot, int32_t op, const std::string& why) {
  Log("match " + id_ + ": op " + std::to_string(op) + " from peer " +
      std::to_string(players_[static_cast<size_t>(slot)].info.peer) + " dropped: " + why);
}

// --- Connections -----------------------------------------------------------

void MatchSession::Joined(int slot, const ConnPtr& conn, double now) {
  // `returning` must be read before everJoined is set, or a first join would look like a return.
  // Joining does not advance the phase; that waits for both players' SessionConnect.
  Seat& s = players_[static_cast<size_t>(slot)];
  const bool returning = s.everJoined;
  s.conn = conn;
  s.everJoined = true;
  s.lastHeard = now;
  lastPacket_ = now;
  if (other(slot).conn)
    other(slot).conn->Push(wire::kPushRTPeer, {{"peerId", s.info.peer}, {"connected", true}});
  // Ends the pause that Left or Minimize began. In other phases a new connection just takes the
  // seat.
  if (returning && phase_ == Phase::Playing && s.away) Returned(slot, now);
}

// Handles a lost connection by phase: before loading it closes the session, during loading the
// other player wins, and during play it starts a pause that Tick ends after pauseSeconds. The
// seat's connection is cleared first, so a second call returns at once and nothing more is sent to
// it.
void MatchSession::Left(int slot, double now) {
  Seat& s = players_[static_cast<size_t>(slot)];
  if (!s.conn) return;
  s.conn = nullptr;
  if (other(slot).conn)
    other(slot).conn->Push(wire::kPushRTPeer, {{"peerId", s.info.peer}, {"connected", false}});
  switch (phase_) {
    case Phase::Joining:
    case Phase::Choosing:
      // Before the match: the other backs out to the menus.
      Send(1 - slot, kScript, op::OpponentGone);
      Close("a player left before the match");
      return;
    case Phase::Loading:
      OpponentGone(1 - slot, now);
      return;
    case Phase::Playing:
      if (!other(slot).conn) {
        Abandon("both players left");
        return;
      }
      GoneAway(slot, now);
      return;
    case Phase::Ended:
      // One remaining player keeps the session open, as the result may still be on its way from
      // storage.
      if (!other(slot).conn) Close("both players left");
      return;
    case Phase::Closed:
      return;
  }
}

// Can be called repeatedly; the first call wins. The phase becomes Closed before any connection is
// touched, so whatever comes in afterwards finds a finished session. The playing hook is told
// false only from Playing, which pairs it with the true of StartPlay; Decide does the same on its
// own way out.
void MatchSession::Close(const std::string& why) {
  if (phase_ == Phase::Closed) return;
  if (phase_ == Phase::Playing && hooks_.playing) hooks_.playing(*this, false);
  phase_ = Phase::Closed;
  Log("match " + id_ + " closed: " + why);
  for (Seat& s : players_) {
    if (auto c = std::move(s.conn)) {
      s.conn = nullptr;
      // Cleared before closing, so that the connection does not report its end back to this
      // session.
      c->onClose = nullptr;
      c->Close("");
    }
  }
}

void MatchSession::Abandon(const std::string& why) { Close(why + "; no result"); }

// --- Packets ---------------------------------------------------------------

void MatchSession::Packet(int slot, std::string_view body, double now) {
  if (phase_ == Phase::Closed) return;
  Seat& s = players_[static_cast<size_t>(slot)];
  // Noted before decoding, so even a malformed packet counts as a sign of life for the silence and
  // idle limits.
  s.lastHeard = now;
  lastPacket_ = now;
  std::vector<int32_t> targets;
  int32_t op = 0;
  RTData data;
  if (!kit::DecodeRelayRequest({reinterpret_cast<const uint8_t*>(body.data()), body.size()}, targets, op, data))
    return Drop(slot, -1, "malformed targets or packet");
  const size_t n = targets.size();

  // No target list: the script and the opponent, each as the op allows.
  bool toScript = n == 0, toOpponent = n == 0;
  // Targets other than the script and the opponent are passed over; a list naming nobody else
  // fails the test below and the packet is dropped.
  for (size_t i = 0; i < n; ++i) {
    if (targets[i] == kScript) toScript = true;
    else if (targets[i] == other(slot).info.peer) toOpponent = true;
  }
  const OpSpec* scriptSpec = FindOp(op, OpDirection::ClientToServer);
  const OpSpec* peerSpec = Relayable(op) ? FindOp(op, OpDirection::ClientToOpponent) : nullptr;
  if (n > 0 && !(toScript && scriptSpec) && !(toOpponent && peerSpec))
    return Drop(slot, op, "not an op this client may send there");
  // The script comes first: an op that both it and the opponent may receive, sent to both, is
  // handled here and not forwarded.
  if (scriptSpec && toScript) {
    std::string why;
    if (!CheckPayload(*scriptSpec, data, &why)) return Drop(slot, op, why);
    return ToScript(slot, op, data, now);
  }
  if (peerSpec && toOpponent) {
    std::string why;
    if (!RelayAllowed(slot, op, data, now, why)) return Drop(slot, op, why);
    // The view of the opponent's lives is for this script alone.
    Forward(slot, op, op == op::LifeLost ? RTData().SetInt(1, *data.GetInt(1)) : data);
    // After Forward on purpose: the opponent gets the packet itself before what follows from it,
    // for example the second Ready before LoadMatch.
    Observe(slot, op, data, now);
    return;
  }
  Drop(slot, op, "not an op this client may send");
}

// More than a test: an accepted LifeLost is entered in lives_ and an accepted chat starts its
// interval, so call it once per packet and forward when it returns true.
bool MatchSession::RelayAllowed(int slot, int32_t op, const RTData& data, double now, std::string& why) {
  // The spec exists because Packet found it before calling. The unchecked dereferences below rest
  // on CheckPayload having passed; LifeLost's field 2 is optional and is tested.
  const OpSpec& spec = *FindOp(op, OpDirection::ClientToOpponent);
  if (!CheckPayload(spec, data, &why)) return false;
  Seat& s = players_[static_cast<size_t>(slot)];
  auto fail = [&](const char* what) {
    why = what;
    return false;
  };
  if (PlayOp(op) || op == op::LifeLost) {
    if (phase_ != Phase::Playing) return fail("only while playing");
  }
  switch (op) {
    case op::Tower: {
      if (!content_.towers.count(*data.GetInt(2))) return fail("unknown tower kind");
      // In the sender's own coordinates: its board lies at the origin.
      const kit::RTVector at = *data.GetVector(1);
      if (!content_.OnBoard(map_, at.x, at.y)) return fail("a position off the sender's board");
      break;
    }
    case op::LifeLost: {
      const auto seen = data.GetInt(2);
      int disagreement = -1;
      // A refused report fails the whole packet, so the opponent does not hear it either. `why` is
      // filled by Report.
      if (!lives_.Report(slot, *data.GetInt(1), seen ? std::optional<int>(*seen) : std::nullopt, now, why,
                         &disagreement))
        return false;
      // Stays -1 unless this report began a disagreement. That is merely logged here; CheckLives
      // acts on it once the grace time is over.
      if (disagreement >= 0)
        Log("match " + id_ + ": player " + std::to_string(players_[static_cast<size_t>(disagreement)].info.accountId) +
            " reports lives left, the opponent's view none; no result in " +
            std::to_string(server_.config().livesGraceSeconds) + " s unless a report of 0 comes first");
      break;
    }
    case op::EquipItem:
    case op::RemoveItem:
      if (!content_.items.count(*data.GetInt(2))) return fail("unknown item");
      break;
    case op::Creep: {
      auto it = content_.creepStock.find(*data.GetInt(3));
      if (it == content_.creepStock.end()) return fail("unknown creep kind");
      // The limit is per send, not per match: with a stock of 20, a packet of 20 passes and one of
      // 21 is refused.
      if (*data.GetInt(2) > it->second) return fail("more creeps than the kind's stock");
      // Written as a negated comparison so that NaN is refused too; `<= 0` would let it through.
      if (!(*data.GetFloat(1) > 0)) return fail("spacing not above zero");
      break;
    }
    // A Ready that arrives after loading has begun is refused, so it cannot start loading twice.
    case op::Ready:
      if (phase_ != Phase::Choosing) return fail("only during the tower choice");
      break;
    case op::PlayAgain:
    case op::DontPlayAgain:
      if (phase_ != Phase::Ended) return fail("only after the result");
      break;
    case op::Chat: {
      const std::string text = *data.GetString(1);
      const long units = kit::Utf16Length(text);
      // Counted in UTF-16 units, so a character outside the basic plane takes two and at most 40
      // of those fit.
      if (units < 1 || units > 80 || HasControls(text)) return fail("text of 1..80 characters without controls");
      break;
    }
    case op::ChatText:
      if (*data.GetInt(1) > 35) return fail("unknown phrase");
      break;
    case op::ChatEmoji:
      if (*data.GetInt(1) > server_.config().emojiCount) return fail("unknown emoji");
      break;
    default:
      break;
  }
  // With chatSeconds at 3, a message 2.6 s after the last one passes and one after 2.4 s is
  // refused. The three chat ops share the interval.
  if (IsChat(op)) {
    // The game allows one message in its interval; arrival jitters a little.
    if (now - s.lastChat < server_.config().chatSeconds - 0.5) return fail("chat too often");
    // Set for accepted messages alone, so a refused one does not lengthen the wait.
    s.lastChat = now;
  }
  return true;
}

void MatchSession::ToScript(int slot, int32_t op, const RTData& data, double now) {
  Seat& s = players_[static_cast<size_t>(slot)];
  switch (op) {
    case op::SessionConnect:
      s.sessionReady = true;
      // The phase test keeps a repeated SessionConnect, as after a reconnect, from choosing a new
      // map in a running match.
      if (phase_ == Phase::Joining && players_[0].sessionReady && players_[1].sessionReady) {
        map_ = ChooseMap(0);
        StartChoice(now);
        SendBoth(op::SessionConnect, RTData().SetInt(1, map_));
      }
      return;
    case op::Skip:
      if (phase_ != Phase::Choosing) return Drop(slot, op, "only during the tower choice");
      if (s.skipped) return Drop(slot, op, "one skip per player");
      // StartChoice does not clear this flag, so the map changes at most twice by skips. Each skip
      // gives the full choice time again.
      s.skipped = true;
      map_ = ChooseMap(map_);
      StartChoice(now);
      SendBoth(op::Skip, RTData().SetInt(1, map_));
      return;
    case op::PlayerLoad:
      if (phase_ != Phase::Loading) return;
      s.loaded = true;
      // StartPlay leaves Loading, so a repeated PlayerLoad is ignored by the phase test above.
      if (players_[0].loaded && players_[1].loaded) StartPlay(now);
      return;
    case op::Time:
      Send(slot, kScript, op::Time, data);
      return;
    case op::TimeProbe:
      s.hasSample = true;
      s.sample = *data.GetFloat(1);
      // The arrival time is kept with the sample so that ClockSample can carry it forward to the
      // moment the other player's sample arrives.
      s.sampleAt = now;
      ClockSample(slot, now);
      return;
    case op::HighLatency:
      // Repeated reports keep the first time, so the duration counts from the start of the bad
      // spell; -1 means there is none.
      if (s.highPingSince < 0) s.highPingSince = now;
      return;
    case op::LatencyRecovered:
      s.highPingSince = -1;
      return;
    case op::Minimize:
      if (phase_ == Phase::Playing && !s.away) GoneAway(slot, now);
      return;
    case op::Maximize:
      // A maximize without a connection does not end the pause; the player must be back on the
      // session first.
      if (phase_ == Phase::Playing && s.away && s.conn) Returned(slot, now);
      return;
    case op::CheckOpponent: {
      if (phase_ != Phase::Playing) return;
      Seat& o = other(slot);
      if (!o.away) {
        // Nobody is away: the asker resumes.
        Send(slot, kScript, op::OpponentBack, RTData().SetLong(1, 0));
      } else if (now - o.awaySince >= server_.config().pauseSeconds - 1) {
        // The asker's clock may reach the end of the pause a little before the server's, hence the
        // second of tolerance: with a pause of 60 s, asking at 59.2 s wins the match, while at 58
        // s nothing happens and Tick decides later.
        OpponentGone(slot, now);
      }
      return;
    }
    case op::Report:
      if (*data.GetString(1) != std::to_string(other(slot).info.accountId))
        return Drop(slot, op, "a report of someone else");
      if (s.reported) return;
      // One report per player and session; further ones are ignored without a log line.
      s.reported = true;
      server_.storage().AddReport(s.info.accountId, other(slot).info.accountId, id_);
      Log("match " + id_ + ": player " + std::to_string(s.info.accountId) + " reported the opponent");
      return;
    default:
      return;
  }
}

void MatchSession::Observe(int slot, int32_t op, const RTData& data, double now) {
  Seat& s = players_[static_cast<size_t>(slot)];
  switch (op) {
    case op::Ready:
      s.ready = true;
      if (players_[0].ready && players_[1].ready) StartLoading(now);
      return;
    case op::LifeLost:
      CheckLives(now);
      return;
    case op::Tower:
      // lives_ numbers towers by the order of these calls, so every relayed Tower must get here.
      // If one were left out, later sell and ultimate ops would hit the wrong tower.
      lives_.TowerBuilt(slot, *data.GetInt(2));
      return;
    case op::Sell:
      lives_.TowerSold(slot, *data.GetInt(1));
      return;
    case op::UpgradeUltimate:
      lives_.UltimateUpgraded(slot, *data.GetInt(1), now);
      return;
    case op::UltimateUse:
      lives_.UltimateUsed(slot, *data.GetInt(1), now);
      return;
    case op::Disconnect:
    case op::SessionError:
      switch (phase_) {
        case Phase::Joining:
        case Phase::Choosing:
          if (op == op::Disconnect) Send(1 - slot, kScript, op::OpponentGone);
          Close("a player left before the match");
          return;
        case Phase::Loading:
          OpponentGone(1 - slot, now);
          return;
        case Phase::Playing: {
          // A client that gives up after a long high ping ends as high ping.
          const bool highPing =
              s.highPingSince >= 0 && now - s.highPingSince >= server_.config().highPingSeconds;
          // With highPingSeconds at 20 and high ping since 100 s, giving up at 125 s is reason 3
          // and at 110 s reason 2. The opponent wins either way.
          Decide(1 - slot, highPing ? 3 : 2, now);
          return;
        }
        default:
          return;
      }
    case op::PlayAgain:
      s.wantsRematch = true;
      if (players_[0].wantsRematch && players_[1].wantsRematch) {
        // Cleared so that another rematch takes a fresh request from both players.
        players_[0].wantsRematch = players_[1].wantsRematch = false;
        std::string group = "r";
        static const char* hex = "0123456789abcdef";
        for (int i = 0; i < 24; ++i) group.push_back(hex[rng_() % 16]);
        // Called before the clients learn the group, so the receiver of the hook knows it before
        // either player can use it.
        if (hooks_.rematch) hooks_.rematch(group, players_[0].info.accountId, players_[1].info.accountId);
        SendBoth(op::Rematch, RTData().SetString(1, group));
      }
      return;
    default:
      return;
  }
}

// --- The script's steps ----------------------------------------------------

int MatchSession::ChooseMap(int avoid) {
  // Works on a copy, so the erase leaves the content alone. A lone map is kept even when it is the
  // one to avoid, and the list must not be empty or the remainder divides by zero. With maps 3, 5
  // and 8, avoiding 5 leaves 3 or 8.
  std::vector<int> maps = content_.Maps(room_);
  if (maps.size() > 1) maps.erase(std::remove(maps.begin(), maps.end(), avoid), maps.end());
  return maps[rng_() % maps.size()];
}

// Used for the first map and again after each skip. Clearing timeUp_ lets a skip made during the
// grace time start a full new choice.
void MatchSession::StartChoice(double now) {
  phase_ = Phase::Choosing;
  phaseStart_ = lastClock_ = now;
  timeUp_ = false;
  // Readiness belongs to the map it was given for.
  for (Seat& s : players_) s.ready = false;
}

// Reached when both players are ready or when the grace time after the choice runs out.
void MatchSession::StartLoading(double now) {
  phase_ = Phase::Loading;
  phaseStart_ = now;
  SendBoth(op::LoadMatch);
}

void MatchSession::StartPlay(double now) {
  phase_ = Phase::Playing;
  phaseStart_ = now;
  // Matches started together probe at different moments.
  lastProbe_ = now - server_.config().probeSeconds * std::uniform_real_distribution<double>(0, 1)(rng_);
  // The time spent loading must not count as silence, and clock samples from before play must not
  // be compared.
  for (Seat& s : players_) {
    s.lastHeard = now;
    s.hasSample = false;
  }
  SendBoth(op::PlayerLoad);
  SendBoth(op::StartAnalytics);
  if (hooks_.playing) hooks_.playing(*this, true);
}

void MatchSession::GoneAway(int slot, double now) {
  Seat& s = players_[static_cast<size_t>(slot)];
  // A player who minimizes and then loses the connection comes through here twice; awaySince keeps
  // the first moment, so the pause is not extended. Minimized at 100 s and disconnected at 110 s,
  // the opponent is told 10000 ms the second time.
  if (!s.away) {
    s.away = true;
    s.awaySince = now;
  }
  Send(1 - slot, kScript, op::OpponentAway, RTData().SetLong(1, Ms(now - s.awaySince)));
}

void MatchSession::Returned(int slot, double now) {
  Seat& s = players_[static_cast<size_t>(slot)];
  s.away = false;
  s.lastHeard = now;
  // Tick skips the silence check during a pause, so both players may have old times by now;
  // without this the one who waited could lose at once.
  other(slot).lastHeard = now;
  Send(1 - slot, kScript, op::OpponentBack, RTData().SetLong(1, Ms(now - s.awaySince)));
}

// Compares the two match clocks and slows the one ahead. Example: a sample of 50.0 s now against
// one of 48.0 s taken 0.5 s ago gives 50.0 - 48.5, a lead of 1.5 s, so the sender is told an
// offset of 1500 ms.
void MatchSession::ClockSample(int slot, double now) {
  if (phase_ != Phase::Playing) return;
  Seat& s = players_[static_cast<size_t>(slot)];
  Seat& o = other(slot);
  if (!s.hasSample || !o.hasSample || s.away || o.away) return;
  // Both clocks brought to this moment.
  const double lead = (s.sample + (now - s.sampleAt)) - (o.sample + (now - o.sampleAt));
  Seat* ahead = lead > 0 ? &s : &o;
  const int aheadSlot = lead > 0 ? slot : 1 - slot;
  const double by = std::fabs(lead);
  // A lead under a second is tolerated and ends any lag being timed.
  if (by < 1.0) {
    lagLeader_ = -1;
    return;
  }
  // A lag the slow-downs do not remove ends the match for the clock ahead.
  if (lagLeader_ != aheadSlot) {
    // The lag is timed per leader: when the other clock takes the lead, counting starts over.
    lagLeader_ = aheadSlot;
    lagSince_ = now;
  } else if (now - lagSince_ >= server_.config().lagSeconds) {
    Decide(aheadSlot, 4, now);
    return;
  }
  // Holds back just the message; the lag above goes on being timed. A lead of 1.5 s with
  // probeSeconds at 5 gives 1 + 10 = 11 quiet seconds.
  if (now < ahead->offsetQuietUntil) return;
  // The client slows for whole seconds of the offset; wait that out.
  ahead->offsetQuietUntil = now + std::trunc(by) + 2 * server_.config().probeSeconds;
  Send(aheadSlot, kScript, op::ClockOffset, RTData().SetLong(1, Ms(by)));
}

void MatchSession::OpponentGone(int stayer, double now) {
  players_[static_cast<size_t>(stayer)].toldGone = true;
  // Sent at once, whereas the Win that Decide leads to waits for storage.
  Send(stayer, kScript, op::OpponentGone);
  Decide(stayer, 2, now);
}

// The first decision stands: the phase is Ended before the write is queued, so a later cause, such
// as the connection closing after a Disconnect, finds nothing left to decide. Reasons as passed
// here: 1 lives at 0, 2 opponent gone, 3 high ping or silence, 4 lasting clock lead.
void MatchSession::Decide(int winner, int reason, double now) {
  if (phase_ != Phase::Loading && phase_ != Phase::Playing) return;
  if (phase_ == Phase::Playing && hooks_.playing) hooks_.playing(*this, false);
  phase_ = Phase::Ended;
  phaseStart_ = now;
  const int loser = 1 - winner;
  const MatchPlayer& w = players_[static_cast<size_t>(winner)].info;
  const MatchPlayer& l = players_[static_cast<size_t>(loser)].info;
  // Uses the ratings the session was given, not those in storage. A winner at 1000 against 1350
  // has a ratio of 1.35, which reaches two steps, so the change is 12; with the result reversed it
  // is 8.
  const int64_t delta = room_.competitive ? RatingDelta(w.rating, l.rating) : 0;
  auto fields = [&](const MatchPlayer& self, const MatchPlayer& opp) {
    return RTData()
        .SetInt(1, static_cast<int32_t>(delta))
        .SetInt(3, static_cast<int32_t>(opp.rating))
        .SetInt(4, static_cast<int32_t>(self.nuts))
        .SetInt(5, static_cast<int32_t>(opp.nuts))
        .SetInt(6, reason);
  };
  // The result is kept before either player hears it: a server that dies in
  // between leaves a match nobody was told the end of, never a result told
  // and lost. The commit runs on the storage writer, so the other matches on
  // this loop go on meanwhile; the accounts are read there too, after any
  // earlier result of the same players.
  const MatchRecord record{id_, room_.id, w.accountId, l.accountId, reason, delta};
  // The first function gets copies of all it needs because it runs on the storage writer, apart
  // from the session. The second holds `this` and tests life_ before touching a member, since the
  // session may be gone by then.
  server_.writer().Write(
      [record, room = room_, config = server_.config()](Storage& db) {
        auto wa = db.FindAccount(record.winnerId);
        auto la = db.FindAccount(record.loserId);
        if (!wa || !la) return;
        ApplyResult(room, config, record.delta, *wa, *la);
        db.RecordMatch(record, *wa, *la);
      },
      [this, life = std::weak_ptr<char>(life_), winner, loser, won = fields(w, l), lost = fields(l, w),
       record](const std::optional<std::string>& error) {
        // A session closed meanwhile tells nobody; the result stands or not all the same.
        if (life.expired() || phase_ != Phase::Ended) return;
        // On a storage error neither player is told a result; the session just closes.
        if (error) {
          Log("match " + id_ + ": the result could not be stored: " + *error);
          return Close("result not stored");
        }
        Send(winner, kScript, op::Win, won);
        Send(loser, kScript, op::Lose, lost);
        Log("match " + id_ + ": player " + std::to_string(record.winnerId) + " won (reason " +
            std::to_string(record.reason) + ", rating change " + std::to_string(record.delta) + ")");
      });
}

// Called for each relayed LifeLost and from Tick, which is needed because the grace time can run
// out without a new report.
void MatchSession::CheckLives(double now) {
  if (phase_ != Phase::Playing) return;
  // Comes before the pause test: a player's own report of 0 decides the match even while someone
  // is away.
  if (auto out = lives_.OutByOwnReport()) return Decide(1 - *out, 1, now);
  // A paused match waits: the player away cannot report.
  if (players_[0].away || players_[1].away) return;
  // The two clients disagree and the server cannot tell which one lies: a
  // hidden loss and a forged view look the same from here. Giving the match
  // to either would reward one of the two cheats, so it ends without a result.
  if (auto out = lives_.OutByView(now, server_.config().livesGraceSeconds)) {
    Log("match " + id_ + ": lives disputed: player " +
        std::to_string(players_[static_cast<size_t>(*out)].info.accountId) +
        " still reports lives left, the opponent's view none");
    Abandon("lives disputed");
  }
}

void MatchSession::Tick(double now) {
  const Config& cfg = server_.config();
  if (phase_ == Phase::Closed) return;
  // Counts packets from either player, so one active client keeps the session from idling out.
  if (now - lastPacket_ >= cfg.idleSeconds) {
    if (phase_ == Phase::Playing) {
      Abandon("no packets for " + std::to_string(cfg.idleSeconds) + " s");
    } else {
      Close("idle");
    }
    return;
  }
  switch (phase_) {
    case Phase::Joining:
      if (now - created_ >= cfg.joinSeconds) {
        SendBoth(op::OpponentGone);
        Close("the players did not both join in time");
      }
      return;
    case Phase::Choosing: {
      const double elapsed = now - phaseStart_;
      // With 30 s of choice, a clock every 5 s and 3 s of grace, the clock goes out at about 5 to
      // 25 s, PreMatchEnd at 30 s and loading starts at 33 s. The end is tested first, so no clock
      // message follows it.
      if (!timeUp_ && elapsed >= cfg.choiceSeconds) {
        timeUp_ = true;
        timeUpAt_ = now;
        SendBoth(op::PreMatchEnd, RTData().SetLong(1, Ms(elapsed)));
      } else if (timeUp_ && now - timeUpAt_ >= cfg.choiceGraceSeconds) {
        StartLoading(now);
      } else if (!timeUp_ && now - lastClock_ >= cfg.choiceClockSeconds) {
        lastClock_ = now;
        SendBoth(op::PreMatchClock, RTData().SetLong(1, Ms(elapsed)));
      }
      return;
    }
    case Phase::Loading:
      if (now - phaseStart_ >= cfg.loadSeconds) {
        // Both loaded cannot occur here, as the second PlayerLoad already started play. One loaded
        // player wins; with none the session closes without a result.
        if (players_[0].loaded != players_[1].loaded) {
          OpponentGone(players_[0].loaded ? 0 : 1, now);
        } else {
          SendBoth(op::OpponentGone);
          Close("neither player loaded in time");
        }
      }
      return;
    case Phase::Playing: {
      if (now - lastProbe_ >= cfg.probeSeconds) {
        lastProbe_ = now;
        SendBoth(op::TimeProbe);
      }
      for (int i = 0; i < 2; ++i) {
        const Seat& s = players_[static_cast<size_t>(i)];
        if (s.away && now - s.awaySince >= cfg.pauseSeconds) return OpponentGone(1 - i, now);
      }
      // During a pause neither lives nor silence are judged; the pause limit above is what ends
      // it.
      if (players_[0].away || players_[1].away) return;
      CheckLives(now);
      // CheckLives may have decided or abandoned the match, and the silence check must not run on
      // a finished one.
      if (phase_ != Phase::Playing) return;
      for (int i = 0; i < 2; ++i) {
        // A client that stopped answering gives up by itself; decide here too.
        if (now - players_[static_cast<size_t>(i)].lastHeard >= cfg.silenceSeconds) return Decide(1 - i, 3, now);
      }
      return;
    }
    case Phase::Ended:
    case Phase::Closed:
      return;
  }
}

}  // namespace td::server
