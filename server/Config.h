#pragma once
// td-server's settings: from a file of "key = value" lines (# starts a
// comment), then the command line over it. Nothing secret is built in: the
// certificate and its key come from files named here, or are made on first
// start beside the database.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace td::server {

struct Config {
  std::string db;                     // database file (and beside it the certificate)
  // Where accounts and results are kept: "sqlite" (the file `db`) or
  // "postgres" (the server `postgres` names, a libpq connection string; a
  // password, if one is needed, comes in it from the config file or from
  // PGPASSFILE, never from here).
  std::string storage = "sqlite";
  std::string postgres;
  std::string host = "127.0.0.1";     // listen address
  uint16_t port = 0;                  // 0: any free port (printed at start)
  std::string certFile, keyFile;      // empty: <db>.crt / <db>.key, made when missing
  std::string configFile;             // the file read, for reloads
  std::string minVersion = "0.1";     // lowest version that may still play
  std::string lastVersion = "0.1";    // latest published version
  unsigned long long kdfOps = 0;      // 0: the shipped argon2id limits
  size_t kdfMemKiB = 0;
  int kdfThreads = 2;                 // password hashing workers
  // Sign-in lock-out: this many failures within the window lock for the time.
  int failuresPerAccount = 5;
  int failuresPerAddress = 20;
  int failureWindowSeconds = 900;
  int lockSeconds = 900;
  // Starting currencies of a new account: cookies, nuts, Maze and Path ratings.
  int64_t startCookies = 0, startNuts = 0, startRatingMaze = 0, startRatingPath = 0;
  std::string portFile;               // when set, the bound port is written there
  // Slow clients: a connection not signed in this long after it was accepted
  // is closed, and so is one whose frame, once begun, takes longer to arrive.
  int signInSeconds = 30;
  int frameSeconds = 15;
  // Replies and pushes queued for a client that does not read are capped.
  size_t sendQueueKiB = 1024;

  // The game's content folder: its online rooms, maps, towers, creeps and
  // items, so that room ids, map lists and packet checks agree with the game.
  std::string contentDir = TD_SERVER_CONTENT;
  // Where clients open their match sessions; empty / 0: this listener.
  std::string sessionHost;
  uint16_t sessionPort = 0;

  // Several instances as one: Redis as "HOST:PORT" (empty: this instance
  // alone), and this instance's name among them (empty: a random one).
  std::string redis;
  std::string instanceId;

  // Matchmaking: a search waits this long before "match not found"; a match
  // token must be used this soon.
  double searchSeconds = 45;
  double tokenSeconds = 30;
  // The session script's time-outs (seconds).
  double joinSeconds = 15;        // both connected and session-ready
  double choiceSeconds = 30;      // the tower choice
  double choiceGraceSeconds = 5;  // after the choice time, load anyway
  double loadSeconds = 15;        // both loaded
  double probeSeconds = 2;        // latency probes
  double choiceClockSeconds = 5;  // pre-match clock updates
  double pauseSeconds = 40;       // a player away this long loses
  double silenceSeconds = 15;     // a player silent this long in play loses
  double highPingSeconds = 5;     // a high ping this long before leaving ends as high ping
  double lagSeconds = 60;         // a clock behind by a second or more this long loses
  double livesGraceSeconds = 10;  // lives at 0 in the opponent's view only, this long: no result
  double idleSeconds = 300;       // a session without any packet is closed
  double chatSeconds = 6;         // one chat message per player in this time
  int emojiCount = 15;
  // Nuts for a win and a loss, casual and competitive.
  int64_t casualWinNuts = 5, casualLossNuts = 1, competitiveWinNuts = 2, competitiveLossNuts = 0;

  // The version as the game counts it: the number times 1000.
  static std::optional<double> VersionTimes1000(const std::string& v);
};

// "HOST:PORT" split (port 0 allowed: the system picks); false when malformed.
bool ParseHostPort(const std::string& address, std::string& host, uint16_t& port);
// Reads `text` (a config file's content) into `c`; false with `error` set on a
// line it does not understand.
bool ParseConfigText(const std::string& text, Config& c, std::string& error);
// The command line: --config FILE first, then the other flags over it.
// nullopt (and a message on stderr) on a mistake.
std::optional<Config> ParseCommandLine(int argc, char** argv);
extern const char* const kServerUsage;

}  // namespace td::server
