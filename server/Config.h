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
  std::string db;                     // database file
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

  // The version as the game counts it: the number times 1000.
  static std::optional<double> VersionTimes1000(const std::string& v);
};

// Reads `text` (a config file's content) into `c`; false with `error` set on a
// line it does not understand.
bool ParseConfigText(const std::string& text, Config& c, std::string& error);
// The command line: --config FILE first, then the other flags over it.
// nullopt (and a message on stderr) on a mistake.
std::optional<Config> ParseCommandLine(int argc, char** argv);
extern const char* const kServerUsage;

}  // namespace td::server
