#pragma once
// One simulated player of the swarm: it signs in with its own device
// credentials, reads its account, searches a room, joins the match session it
// is sent to and plays it at a real match's op rates until one side reports
// its last life, then searches again until the run is over, and signs out.
// It keeps what each finished match should have added to its account, for
// the check after the run. All of it runs on its own thread's io_context.
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/RTData.h"
#include "tools/load/Link.h"
#include "tools/load/Swarm.h"

namespace td::load {

// Account values the swarm follows: counters by name, nuts and ratings.
struct Standing {
  std::map<std::string, int64_t> counters;
  int64_t nuts = 0, ratingMaze = 0, ratingPath = 0;
};

class Player {
 public:
  Player(int index, const Settings& settings, Stats& stats, Shard& shard, Directory& directory, asio::io_context& io,
         TlsSet& tls);

  // Signs in at `at`; from any thread.
  void Start(Clock::time_point at);
  // The run is over: no new search; a search under way is left. From any thread.
  void Stop();
  // The last deadline: whatever is still open is closed. From any thread.
  void Abort();

  std::string who() const { return std::to_string(index_); }
  const asio::ip::tcp::endpoint& server() const;
  // Read after the threads have stopped.
  const std::string& accountId() const { return id_; }
  const Standing& baseline() const { return baseline_; }
  const Standing& gained() const { return gained_; }
  int results() const { return results_; }
  // Matches that may or may not have reached the account (no result seen).
  int uncertain() const { return uncertain_; }

  // When each numbered op was sent, by its number (read by the opponent's thread).
  static constexpr int kRing = 1024;
  std::array<std::atomic<int64_t>, kRing> sentAt{};

 private:
  enum class State { Idle, SigningIn, Searching, Joining, Choosing, Loading, Playing, Done };
  using ReplyFn = std::function<void(nlohmann::json&&)>;
  struct Conn {
    std::shared_ptr<Link> link;
    std::map<int64_t, ReplyFn> waiting;
  };

  void SignIn();
  void Call(Conn& c, const std::string& op, nlohmann::json data, ReplyFn done);
  void OnMessage(Conn& c, nlohmann::json&& msg);
  void Search();
  void Found(const nlohmann::json& data);
  void OnPacket(int32_t sender, int32_t op, kit::RTData&& data);
  void StartPlay();
  void Tick();
  void BoardOp();
  kit::RTData Lives(int own) const;
  void Result(bool won, const kit::RTData& data);
  void LeaveMatch();
  void SignOut();
  void Retry(const std::string& error);
  // Runs `f` after `seconds` unless the player moved on (a new epoch) first.
  void After(double seconds, std::function<void()> f);
  void ToOpponent(int32_t op, const kit::RTData& data = {});
  void ToScript(int32_t op, const kit::RTData& data = {});
  double Jitter(double mean);

  const int index_;
  const Settings& settings_;
  Stats& stats_;
  Shard& shard_;
  Directory& directory_;
  asio::io_context& io_;
  TlsSet& tls_;
  asio::steady_timer timer_;
  std::mt19937 rng_;
  const Room& room_;

  State state_ = State::Idle;
  bool stopping_ = false, baselineRead_ = false;
  uint64_t epoch_ = 0;
  Conn main_, rt_;
  std::string id_;
  Standing baseline_, gained_;
  int results_ = 0, uncertain_ = 0;

  // The match under way.
  std::string matchId_;
  Player* opponent_ = nullptr;
  int32_t peer_ = 0, opponentPeer_ = 0;
  bool loser_ = false, lastLifeSent_ = false, resultSeen_ = false, highPing_ = false;
  Clock::time_point playStart_, matchEnd_, nextLives_, nextChat_;
  int lives_ = 20, seq_ = 0, towersBuilt_ = 0, map_ = 0;
  std::optional<int> opponentLives_;  // as its own reports said
};

}  // namespace td::load
