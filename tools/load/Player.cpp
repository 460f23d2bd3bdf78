/*
 * Drives one simulated player as a state machine: sign in, search, join, choose, load, play, and
 * search again. Server pushes and session packets move the state on, while After supplies the
 * player's own pauses through a single timer. main_ carries the account's requests and rt_ the
 * session of one match, which LeaveMatch must tear down before the next Search. epoch_ is raised
 * when a phase is left behind, so that a pause begun in it has no effect. Start, Stop and Abort
 * post to the io_context, so the state needs no lock; sentAt is atomic because the opponent's
 * thread reads it during play.
 */
#include "tools/load/Player.h"

#include <algorithm>
#include <cmath>

#include "kit/OpTable.h"
#include "kit/WireProtocol.h"

namespace td::load {

namespace {

using nlohmann::json;
using kit::RTData;

// Pause before a new sign-in or after a refused search, so that a failing server is not called in
// a tight loop.
constexpr double kRetrySeconds = 1;
// A result must follow the last life this soon, or the match counts as lost in transit.
constexpr double kResultSeconds = 15;

// Wall time, because these values are exchanged with the session's script; a steady clock's zero
// point means nothing outside its own machine.
int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Clock::time_point In(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Tick draws an index from 0 to 4, so its range must follow the length of this list.
const char* const kChatLines[] = {"gl hf", "nice one", "wow", "that was close", "gg"};

}  // namespace

// Rooms are dealt out by index: with 3 rooms, players 0, 3 and 6 share the first. The list must
// not be empty, and settings must outlive the player because room_ refers into it. The seed
// depends on the index alone, so a player's random generator starts the same in each run, and the
// odd factor gives different players different seeds.
Player::Player(int index, const Settings& settings, Stats& stats, Shard& shard, Directory& directory,
               asio::io_context& io, TlsSet& tls)
    : index_(index),
      settings_(settings),
      stats_(stats),
      shard_(shard),
      directory_(directory),
      io_(io),
      tls_(tls),
      timer_(io),
      rng_(static_cast<uint32_t>(index) * 2654435761u + 12345u),
      room_(settings.rooms[static_cast<size_t>(index) % settings.rooms.size()]) {}

const asio::ip::tcp::endpoint& Player::server() const {
  return settings_.servers[static_cast<size_t>(index_) % settings_.servers.size()];
}

// The handlers hold a bare this, so the player must outlive the work on its io_context. The state
// is tested when the timer fires because Stop may have come in between.
void Player::Start(Clock::time_point at) {
  asio::post(io_, [this, at] {
    timer_.expires_at(at);
    timer_.async_wait([this](const std::error_code& ec) {
      if (!ec && state_ == State::Idle && !stopping_) SignIn();
    });
  });
}

// Players that are joining or in a match are left alone: their match ends in Search, which sees
// stopping_ and signs out.
void Player::Stop() {
  asio::post(io_, [this] {
    stopping_ = true;
    if (state_ == State::Idle || state_ == State::Searching || state_ == State::SigningIn) SignOut();
  });
}

void Player::Abort() {
  asio::post(io_, [this] {
    stopping_ = true;
    if (state_ == State::Done) return;
    if (state_ == State::Loading || state_ == State::Playing) {
      stats_.Error("match unfinished at the deadline");
      // In these two states no result has been seen yet, so the account may or may not have been
      // credited.
      ++uncertain_;
    }
    SignOut();
  });
}

double Player::Jitter(double mean) {
  // Exponential gaps, clipped so that a run of bad luck stays plausible.
  std::exponential_distribution<double> gap(1.0 / mean);
  // With a mean of 2 seconds the gap lies between 0.1 and 10 seconds. The mean must be above zero.
  return std::clamp(gap(rng_), mean * 0.05, mean * 5);
}

// Setting a new expiry cancels the wait before it, so at most one pause is pending per player.
// Cancelling cannot recall a handler that is already queued to run; the epoch comparison catches
// that case.
void Player::After(double seconds, std::function<void()> f) {
  const uint64_t epoch = epoch_;
  timer_.expires_at(In(seconds));
  timer_.async_wait([this, epoch, f = std::move(f)](const std::error_code& ec) {
    if (!ec && epoch == epoch_) f();
  });
}

// Without a link the request is dropped and done is never called, so the caller must not count on
// an answer.
void Player::Call(Conn& c, const std::string& op, json data, ReplyFn done) {
  if (!c.link) return;
  c.waiting[c.link->Request(op, std::move(data))] = std::move(done);
}

void Player::OnMessage(Conn& c, json&& msg) {
  if (msg.is_discarded()) return stats_.Error("unreadable message");
  if (msg.contains("id")) {
    auto it = c.waiting.find(msg["id"].get<int64_t>());
    if (it == c.waiting.end()) return;
    // The handler is moved out and its entry erased before the call, because it may add requests
    // to the map or, through Retry, clear it.
    ReplyFn f = std::move(it->second);
    c.waiting.erase(it);
    return f(std::move(msg));
  }
  const std::string push = msg.value("push", "");
  // Pushes count only while searching; a match found that arrives in another state is ignored.
  if (push == wire::kPushMatchFound && state_ == State::Searching) return Found(msg["data"]);
  if (push == wire::kPushMatchNotFound && state_ == State::Searching) return Search();
  if (push == wire::kPushSessionTerminated) stats_.Error("session terminated");
}

// Starts over from sign-in after a failure of the main connection or a refused sign-in, giving up
// any match under way. Closing the links also silences their onClosed, so one failure does not
// lead to a second retry.
void Player::Retry(const std::string& error) {
  stats_.Error(error);
  for (Conn* c : {&main_, &rt_}) {
    if (c->link) c->link->Close();
    c->link.reset();
    // Each new Link numbers its requests from 1 again, so an old entry could otherwise take the
    // reply to a new request.
    c->waiting.clear();
  }
  if (state_ == State::Playing) --stats_.inPlay;
  if ((state_ == State::Loading || state_ == State::Playing) && !resultSeen_) ++uncertain_;
  ++epoch_;
  state_ = State::Idle;
  if (stopping_) return SignOut();
  After(kRetrySeconds, [this] { SignIn(); });
}

// Opens the main connection, authenticates, and on the first success reads the account before
// searching. The time recorded covers connect, handshake and authentication together.
void Player::SignIn() {
  state_ = State::SigningIn;
  const auto t0 = Clock::now();
  main_.link = std::make_shared<Link>(io_, tls_.For(server()));
  main_.link->onMessage = [this](json&& m) { OnMessage(main_, std::move(m)); };
  main_.link->onClosed = [this] { Retry("connection lost"); };
  main_.link->Open(server(), [this, t0](bool ok, const char* failed) {
    if (!ok) return Retry(std::string("sign-in: ") + failed + " failed");
    Call(main_, wire::kDeviceAuthentication,
         {{"displayName", "Load" + who()},
          {"deviceId", DeviceId(settings_.tag, who())},
          {"deviceSecret", DeviceSecret(settings_.tag, who())}},
         [this, t0](json&& r) {
           if (r.contains("errors")) return Retry("sign-in refused: " + r["errors"].dump());
           shard_.signInMs.push_back(static_cast<float>(Ms(Clock::now() - t0)));
           ++stats_.signIns;
           id_ = r["data"].value("userId", "");
           // The baseline must date from before the first match. Reading it again after a
           // reconnect would count the matches already in gained_ twice.
           if (baselineRead_) return Search();
           // The game asks for its account details after every sign-in.
           Call(main_, wire::kAccountDetails, {{"scriptData", {{"currentVersion", "0.1.0"}}}}, [this](json&& d) {
             if (d.contains("errors")) return Retry("account details refused: " + d["errors"].dump());
             const json& data = d["data"];
             for (const auto& [name, v] : data["scriptData"].items())
               if (v.is_number_integer()) baseline_.counters[name] = v.get<int64_t>();
             baseline_.nuts = data["currencies"].value("2", 0);
             baseline_.ratingMaze = data["currencies"].value("5", 0);
             baseline_.ratingPath = data["currencies"].value("6", 0);
             baselineRead_ = true;
             Search();
           });
         });
  });
}

// Each way out of a match leads here, which makes it the place where a stopping player leaves. An
// accepted request only starts the search; the outcome comes later as a push to OnMessage.
void Player::Search() {
  if (stopping_) return SignOut();
  state_ = State::Searching;
  ++stats_.searches;
  Call(main_, wire::kLogEvent,
       {{"eventKey", "Match_FindRoom"},
        {"attributes",
         {{"short_code", room_.shortCode}, {"match_group", "1115"}, {"room_id", room_.id}, {"td_type", room_.tdType}}}},
       [this](json&& r) {
         if (r.contains("errors")) {
           stats_.Error("search refused: " + r["errors"].dump());
           After(kRetrySeconds, [this] { Search(); });
         }
       });
}

void Player::Found(const json& data) {
  state_ = State::Joining;
  ++stats_.matchesFound;
  // Drops the retry of a refused search, which could otherwise start a new search during this
  // match.
  ++epoch_;
  matchId_ = data.value("matchId", "");
  for (const auto& p : data["participants"]) {
    if (p.value("id", "") == id_) {
      peer_ = p.value("peerId", 0);
    } else {
      opponentPeer_ = p.value("peerId", 0);
    }
  }
  // The opponent's thread finds this player under the same key, such as "m1/2" for peer 2 of match
  // m1, to read its sentAt.
  directory_.Add(matchId_ + "/" + std::to_string(peer_), this);
  opponent_ = nullptr;
  // One side loses, chosen by the match so that both agree.
  loser_ = peer_ == static_cast<int32_t>(1 + std::hash<std::string>{}(matchId_) % 2);
  lastLifeSent_ = resultSeen_ = highPing_ = false;
  lives_ = room_.startLives;
  opponentLives_.reset();
  towersBuilt_ = 0;

  // The session may run on another instance than the one signed in to.
  asio::ip::tcp::endpoint at = server();
  std::error_code ec;
  const auto host = asio::ip::make_address(data.value("host", ""), ec);
  // If the host is not a valid address, the session is tried on the sign-in server.
  if (!ec) at = {host, static_cast<uint16_t>(data.value("port", 0))};
  rt_.waiting.clear();
  rt_.link = std::make_shared<Link>(io_, tls_.For(at));
  rt_.link->onMessage = [this](json&& m) { OnMessage(rt_, std::move(m)); };
  rt_.link->onPacket = [this](int32_t sender, int32_t op, RTData&& d) { OnPacket(sender, op, std::move(d)); };
  // Runs only when the far side ends the session; LeaveMatch closes the link itself, which does
  // not call this.
  rt_.link->onClosed = [this] {
    if (state_ == State::Loading || state_ == State::Playing) ++uncertain_;
    stats_.Error(state_ == State::Playing ? "session closed in play without a result"
                                          : "session closed before play");
    LeaveMatch();
    Search();
  };
  const std::string token = data.value("accessToken", "");
  rt_.link->Open(at, [this, token](bool ok, const char* failed) {
    if (!ok) {
      stats_.Error(std::string("session: ") + failed + " failed");
      LeaveMatch();
      return Search();
    }
    Call(rt_, wire::kRTJoin, {{"accessToken", token}, {"matchId", matchId_}}, [this](json&& r) {
      if (r.contains("errors")) {
        stats_.Error("join refused: " + r["errors"].dump());
        LeaveMatch();
        return Search();
      }
      // The state must be set before the script is greeted, since its SessionConnect answer starts
      // the tower choice only in Choosing.
      state_ = State::Choosing;
      ToScript(op::SessionConnect);
    });
  });
}

// Counts towards stats_.sent, unlike ToScript, whose packets go to target 0.
void Player::ToOpponent(int32_t op, const RTData& data) {
  if (!rt_.link) return;
  ++stats_.sent;
  rt_.link->Packet({opponentPeer_}, op, data);
}
void Player::ToScript(int32_t op, const RTData& data) {
  if (rt_.link) rt_.link->Packet({0}, op, data);
}

// Sender 0 is the session's script. Each case checks whether the op came from it or from the
// opponent, and mostly also the state, so late or repeated packets do not move the match on twice.
void Player::OnPacket(int32_t sender, int32_t op, RTData&& data) {
  const bool script = sender == 0;
  switch (op) {
    case op::SessionConnect:
    case op::Skip:
      // A map (again): choose the towers, then say ready.
      if (script) map_ = data.GetInt(1).value_or(0);
      if (script && state_ == State::Choosing)
        After(settings_.choiceSeconds * std::uniform_real_distribution<double>(0.5, 1.5)(rng_),
              [this] { ToOpponent(op::Ready); });
      return;
    case op::PreMatchEnd:
      if (script && state_ == State::Choosing) ToOpponent(op::Ready);
      return;
    case op::LoadMatch:
      if (!script || state_ != State::Choosing) return;
      state_ = State::Loading;
      // Taking over the timer also drops a Ready that was still waiting to be sent.
      After(settings_.loadSeconds, [this] { ToScript(op::PlayerLoad, RTData().SetInt(1, 1)); });
      return;
    case op::PlayerLoad:
      if (script && state_ == State::Loading) StartPlay();
      return;
    case op::TimeProbe:
      if (script) ToScript(op::Time, RTData().SetLong(1, WallMs()));
      return;
    case op::Time: {
      if (!script || state_ != State::Playing) return;
      // Clocks on two machines may differ, so a negative difference counts as 0.
      const int64_t latency = std::max<int64_t>(0, WallMs() - data.GetLong(1).value_or(0));
      shard_.echoMs.push_back(static_cast<float>(latency));
      const float matchTime = static_cast<float>(std::chrono::duration<double>(Clock::now() - playStart_).count());
      ToScript(op::TimeProbe, RTData().SetFloat(1, matchTime - static_cast<float>(3 * latency / 1000)));
      // Only a change is reported: readings of 1200, 1300 and 900 ms send one HighLatency and then
      // one LatencyRecovered.
      if (latency > 1100 && !highPing_) ToScript(op::HighLatency, RTData().SetLong(1, latency));
      if (latency <= 1099 && highPing_) ToScript(op::LatencyRecovered, RTData().SetLong(1, latency));
      highPing_ = latency > 1100;
      return;
    }
    case op::Upgrade:
    case op::Sell:
      if (script) return;
      ++stats_.relayed;
      // Looked up on first need and tried again while missing, as the opponent may not have
      // registered yet. The pointer is kept until the match is left.
      if (!opponent_) opponent_ = directory_.Find(matchId_ + "/" + std::to_string(opponentPeer_));
      if (opponent_) {
        const int64_t at = opponent_->sentAt[static_cast<size_t>(data.GetInt(1).value_or(0)) % kRing].load();
        // Zero means that slot has never been written, so there is no time to measure from. The
        // factor turns nanoseconds into milliseconds.
        if (at > 0) shard_.relayMs.push_back(static_cast<float>(static_cast<double>(Ns(Clock::now()) - at) * 1e-6));
      }
      return;
    case op::LifeLost:
      if (script) return;
      ++stats_.relayed;
      opponentLives_ = data.GetInt(1);
      return;
    case op::Tower:
    case op::Creep:
    case op::Chat:
    case op::ChatText:
    case op::ChatEmoji:
      if (!script) ++stats_.relayed;
      return;
    case op::Win:
    case op::Lose:
      if (script) Result(op == op::Win, data);
      return;
    case op::OpponentGone:
      if (!script) return;
      stats_.Error("opponent gone (op 7)");
      if (state_ == State::Playing) ToOpponent(op::Disconnect);
      return;
    case op::OpponentAway:
    case op::OpponentAway2:
      if (script) stats_.Error("opponent away (pause)");
      return;
    default:
      return;
  }
}

// Starts the match clocks when the script confirms loading. The raised inPlay is lowered again by
// LeaveMatch or Retry, whichever ends the match.
void Player::StartPlay() {
  state_ = State::Playing;
  ++stats_.inPlay;
  ++stats_.matchesStarted;
  playStart_ = Clock::now();
  matchEnd_ = In(settings_.matchSeconds);
  nextLives_ = In(Jitter(settings_.livesSeconds));
  nextChat_ = In(Jitter(settings_.chatSeconds));
  ++epoch_;
  After(Jitter(settings_.boardOpSeconds), [this] { Tick(); });
}

void Player::Tick() {
  if (state_ != State::Playing) return;
  const auto now = Clock::now();
  // Past the end there are no more moves. The loser reports 0 lives once, and both sides look
  // again each second until Result leaves the match or kResultSeconds have passed.
  if (now >= matchEnd_) {
    if (loser_ && !lastLifeSent_) {
      lastLifeSent_ = true;
      ToOpponent(op::LifeLost, Lives(0));
    }
    if (now >= matchEnd_ + std::chrono::seconds(static_cast<int>(kResultSeconds))) {
      stats_.Error("no result after the last life");
      ++uncertain_;
      LeaveMatch();
      return Search();
    }
    return After(1, [this] { Tick(); });
  }
  BoardOp();
  if (now >= nextLives_) {
    nextLives_ = In(Jitter(settings_.livesSeconds));
    // Stays at 1 or more, so that 0 lives is reported only at the planned end: from 2 lives, a
    // loss of 2 still gives 1.
    lives_ = std::max(1, lives_ - std::uniform_int_distribution<int>(1, 2)(rng_));
    ToOpponent(op::LifeLost, Lives(lives_));
  }
  if (now >= nextChat_) {
    // With chatSeconds at 5 the floor of 7 applies, and the next line comes 5.6 to 10.5 seconds
    // later.
    nextChat_ = In(std::max(settings_.chatSeconds, 7.0) * std::uniform_real_distribution<double>(0.8, 1.5)(rng_));
    switch (std::uniform_int_distribution<int>(0, 2)(rng_)) {
      case 0:
        ToOpponent(op::Chat, RTData().SetString(1, kChatLines[std::uniform_int_distribution<int>(0, 4)(rng_)]));
        break;
      case 1:
        ToOpponent(op::ChatText, RTData().SetInt(1, std::uniform_int_distribution<int>(1, 35)(rng_)));
        break;
      default:
        ToOpponent(op::ChatEmoji, RTData().SetInt(1, std::uniform_int_distribution<int>(1, 15)(rng_)));
        break;
    }
  }
  // Wakes just after the end at the latest: with 2 seconds left, a drawn gap of 3 becomes 2.01.
  After(std::min(Jitter(settings_.boardOpSeconds), Ms(matchEnd_ - now) / 1000 + 0.01), [this] { Tick(); });
}

// One move on the board: a tower placed, upgraded or sold, or creeps sent.
void Player::BoardOp() {
  // The roll sets the mix: 0 to 29 places a tower, 30 to 67 upgrades, 68 to 74 sells, and 75 to 99
  // sends creeps. The first move is a tower whatever the roll, so that there is something to
  // upgrade.
  const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
  if (roll < 30 || towersBuilt_ == 0) {
    ++towersBuilt_;
    const int kind = settings_.towers[static_cast<size_t>(roll) % settings_.towers.size()];
    // A cell of the sender's own board: x rightward from 0, y downward from 0.
    const auto board = settings_.boards.find(map_);
    // A map without a known board gets a single cell, so towers go to column 0, row 0.
    const auto [w, h] = board == settings_.boards.end() ? std::pair<int, int>{1, 1} : board->second;
    const float x = static_cast<float>(std::uniform_int_distribution<int>(0, w - 1)(rng_));
    const float y = -static_cast<float>(std::uniform_int_distribution<int>(0, h - 1)(rng_));
    return ToOpponent(op::Tower, RTData().SetVector(1, {x, y}).SetInt(2, kind));
  }
  if (roll < 75) {
    // Upgrades and sales carry a number: the opponent looks up when it was sent.
    const int number = seq_++ % kRing;
    // Stored before the op is sent, or the opponent could read the slot's old time.
    sentAt[static_cast<size_t>(number)].store(Ns(Clock::now()));
    return ToOpponent(roll < 68 ? op::Upgrade : op::Sell, RTData().SetInt(1, number));
  }
  const auto& [kind, most] = settings_.creeps[static_cast<size_t>(roll) % settings_.creeps.size()];
  ToOpponent(op::Creep, RTData()
                            .SetFloat(1, 0.5f)
                            .SetInt(2, std::uniform_int_distribution<int>(1, std::min(most, 5))(rng_))
                            .SetInt(3, kind)
                            .SetInt(4, std::uniform_int_distribution<int>(1, 3)(rng_)));
}

// The op 40 report: own lives, and the opponent's as this side has seen them.
RTData Player::Lives(int own) const {
  RTData d;
  d.SetInt(1, own);
  if (opponentLives_) d.SetInt(2, *opponentLives_);
  return d;
}

// Books the first result of a match and ignores repeats. The nuts check has to come before the
// additions, since field 4 describes the account before this match: with a baseline of 50 and 10
// gained earlier, it must be 60. Once a match is uncertain the expected sum is unknown, and the
// check is left out.
void Player::Result(bool won, const RTData& data) {
  if (resultSeen_) return;
  resultSeen_ = true;
  ++stats_.results;
  // Field 4: this player's nuts at the match's start, as the server read them.
  if (uncertain_ == 0 && data.GetInt(4).value_or(-1) != baseline_.nuts + gained_.nuts)
    stats_.Error("nuts before the match disagree with the results so far");
  ++gained_.counters[room_.Counter("Matches")];
  if (won) ++gained_.counters[room_.Counter("Win")];
  if (room_.competitive()) {
    gained_.nuts += won ? settings_.competitiveWinNuts : settings_.competitiveLossNuts;
    const int64_t delta = data.GetInt(1).value_or(0);
    (room_.maze() ? gained_.ratingMaze : gained_.ratingPath) += won ? delta : -delta;
  } else {
    gained_.nuts += won ? settings_.casualWinNuts : settings_.casualLossNuts;
  }
  ++results_;
  LeaveMatch();
  Search();
}

// Ends the match on this side and leaves the player in Searching, but sends no search; the caller
// does that or signs out. inPlay is lowered only from Playing, as joining and loading never raised
// it.
void Player::LeaveMatch() {
  if (state_ == State::Playing) --stats_.inPlay;
  ++epoch_;
  timer_.cancel();
  if (rt_.link) rt_.link->Close();
  rt_.link.reset();
  rt_.waiting.clear();
  opponent_ = nullptr;
  state_ = State::Searching;
}

void Player::SignOut() {
  // Done is final; this check keeps stats_.done at one count per player, even when Stop and Abort
  // both arrive.
  if (state_ == State::Done) return;
  if (rt_.link) LeaveMatch();
  ++epoch_;
  timer_.cancel();
  if (main_.link) main_.link->Close();
  main_.link.reset();
  main_.waiting.clear();
  state_ = State::Done;
  ++stats_.done;
}

}  // namespace td::load
