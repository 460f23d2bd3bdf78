/*
 * Turns text settings into a Config, from a file of "key = value" lines and from command-line
 * flags. Both routes end in one table of keys that parses, range-checks and stores a value, so a
 * setting obeys the same rules wherever it comes from. Files are applied before flags, and each
 * step writes into the same Config, so the later value wins. Checks that involve two settings wait
 * until both sources are in.
 */
#include "server/Config.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

namespace td::server {

// Goes to stdout for --help and to stderr after most command-line mistakes. The extern declaration
// in the header gives this const pointer external linkage; without it the name would be local to
// this unit.
const char* const kServerUsage =
    "usage: td-server --db FILE [--listen HOST:PORT] [--config FILE]\n"
    "                 [--cert FILE --key FILE] [--port-file FILE] [--content DIR]\n"
    "                 [--storage sqlite|postgres] [--postgres CONNINFO]\n"
    "                 [--redis HOST:PORT --instance-id NAME]\n"
    "                 [--session-host HOST --session-port PORT]\n"
    "  --storage sqlite     accounts and results in the SQLite file --db (the default)\n"
    "  --storage postgres   in the PostgreSQL database --postgres names, a libpq\n"
    "                       connection string such as \"host=/tmp/pg port=5433 dbname=td user=td\";\n"
    "                       --db still names the file the certificate is kept beside\n"
    "Every flag is also a config-file key: storage = postgres, postgres = ... (a password,\n"
    "if one is needed, goes there, in a file outside the repository, or in PGPASSFILE).\n";

namespace {

// Carriage return is in the set so that files with CRLF line ends parse alike, since getline
// leaves it on the line. A blank string gives an empty one.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole text must be the number: "12" passes, while "", "12x", " 12" and "+12" fail, as does a
// value outside T's range or a minus sign for an unsigned T. After "12x" `out` already holds 12,
// so callers must go by the result.
template <class T>
bool Number(const std::string& v, T& out) {
  const char* end = v.data() + v.size();
  auto [p, ec] = std::from_chars(v.data(), end, out);
  return ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan"; the upper bound turns away the first, and the second
// fails both comparisons.
bool Seconds(const std::string& v, double& out) { return Number(v, out) && out >= 0 && out < 1e7; }

}  // namespace

// `host` and `port` are written only on success. The split is at the last colon, so "::1:8080"
// gives host "::1" and port 8080; brackets, if given, stay in the host.
bool ParseHostPort(const std::string& address, std::string& host, uint16_t& port) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  // Parsed wider than 16 bits, so that 70000 is seen and refused by the range test here.
  unsigned p = 0;
  if (!Number(address.substr(colon + 1), p) || p > 65535) return false;
  host = address.substr(0, colon);
  port = static_cast<uint16_t>(p);
  return true;
}

namespace {

// Sets one key; false when the key is unknown or its value malformed.
bool Apply(Config& c, const std::string& key, const std::string& v) {
  // The lambdas hold references to this call's `c` and `v`, so the table must be rebuilt on each
  // call and cannot be made static. Many entries store before they check, which means a refused
  // value may remain in `c`.
  const std::map<std::string, std::function<bool()>> keys = {
      {"db", [&] { c.db = v; return !v.empty(); }},
      {"listen", [&] { return ParseHostPort(v, c.host, c.port); }},
      {"cert", [&] { c.certFile = v; return true; }},
      {"key", [&] { c.keyFile = v; return true; }},
      {"min_version", [&] { c.minVersion = v; return Config::VersionTimes1000(v).has_value(); }},
      {"last_version", [&] { c.lastVersion = v; return Config::VersionTimes1000(v).has_value(); }},
      {"kdf_ops", [&] { return Number(v, c.kdfOps); }},
      {"kdf_mem_kib", [&] { return Number(v, c.kdfMemKiB); }},
      {"kdf_threads", [&] { return Number(v, c.kdfThreads) && c.kdfThreads >= 1; }},
      {"failures_per_account", [&] { return Number(v, c.failuresPerAccount) && c.failuresPerAccount >= 1; }},
      {"failures_per_address", [&] { return Number(v, c.failuresPerAddress) && c.failuresPerAddress >= 1; }},
      {"failure_window_seconds", [&] { return Number(v, c.failureWindowSeconds) && c.failureWindowSeconds >= 1; }},
      {"lock_seconds", [&] { return Number(v, c.lockSeconds) && c.lockSeconds >= 1; }},
      {"start_cookies", [&] { return Number(v, c.startCookies); }},
      {"start_nuts", [&] { return Number(v, c.startNuts); }},
      {"start_rating_maze", [&] { return Number(v, c.startRatingMaze); }},
      {"start_rating_path", [&] { return Number(v, c.startRatingPath); }},
      {"port_file", [&] { c.portFile = v; return true; }},
      {"sign_in_seconds", [&] { return Number(v, c.signInSeconds) && c.signInSeconds >= 1; }},
      {"frame_seconds", [&] { return Number(v, c.frameSeconds) && c.frameSeconds >= 1; }},
      {"send_queue_kib", [&] { return Number(v, c.sendQueueKiB) && c.sendQueueKiB >= 1; }},
      {"content", [&] { c.contentDir = v; return !v.empty(); }},
      {"storage", [&] { c.storage = v; return v == "sqlite" || v == "postgres"; }},
      {"postgres", [&] { c.postgres = v; return !v.empty(); }},
      {"session_host", [&] { c.sessionHost = v; return true; }},
      {"session_port", [&] { return Number(v, c.sessionPort); }},
      {"redis", [&] {
         // Parsed into locals just to check the form; the address is kept as one string. Port 0 is
         // refused here, unlike for "listen", because this is an address to connect to. Empty is
         // accepted and means no Redis.
         std::string host;
         uint16_t port = 0;
         c.redis = v;
         return v.empty() || (ParseHostPort(v, host, port) && port != 0);
       }},
      {"instance_id", [&] { c.instanceId = v; return v.size() <= 64 && v.find_first_of(" \t:") == std::string::npos; }},
      {"search_seconds", [&] { return Seconds(v, c.searchSeconds); }},
      {"token_seconds", [&] { return Seconds(v, c.tokenSeconds); }},
      {"join_seconds", [&] { return Seconds(v, c.joinSeconds); }},
      {"choice_seconds", [&] { return Seconds(v, c.choiceSeconds); }},
      {"choice_grace_seconds", [&] { return Seconds(v, c.choiceGraceSeconds); }},
      {"load_seconds", [&] { return Seconds(v, c.loadSeconds); }},
      {"probe_seconds", [&] { return Seconds(v, c.probeSeconds); }},
      {"choice_clock_seconds", [&] { return Seconds(v, c.choiceClockSeconds); }},
      {"pause_seconds", [&] { return Seconds(v, c.pauseSeconds); }},
      {"silence_seconds", [&] { return Seconds(v, c.silenceSeconds); }},
      {"high_ping_seconds", [&] { return Seconds(v, c.highPingSeconds); }},
      {"lag_seconds", [&] { return Seconds(v, c.lagSeconds); }},
      {"lives_grace_seconds", [&] { return Seconds(v, c.livesGraceSeconds); }},
      {"idle_seconds", [&] { return Seconds(v, c.idleSeconds); }},
      {"chat_seconds", [&] { return Seconds(v, c.chatSeconds); }},
      {"emoji_count", [&] { return Number(v, c.emojiCount) && c.emojiCount >= 1; }},
      {"casual_win_nuts", [&] { return Number(v, c.casualWinNuts); }},
      {"casual_loss_nuts", [&] { return Number(v, c.casualLossNuts); }},
      {"competitive_win_nuts", [&] { return Number(v, c.competitiveWinNuts); }},
      {"competitive_loss_nuts", [&] { return Number(v, c.competitiveLossNuts); }},
  };
  auto it = keys.find(key);
  return it != keys.end() && it->second();
}

}  // namespace

// "0.1" gives 100. A form with two dots such as "1.2.3" is no single number and gives nullopt.
std::optional<double> Config::VersionTimes1000(const std::string& v) {
  double d = 0;
  if (v.empty() || !Number(v, d) || d < 0) return std::nullopt;
  return d * 1000;
}

// Keys that `text` does not mention keep their value in `c`, and a repeated key takes its last
// value. On failure the lines before the bad one have already been applied.
bool ParseConfigText(const std::string& text, Config& c, std::string& error) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in an error matches the one an editor
    // shows.
    ++n;
    const auto hash = line.find('#');
    // The cut is at the first '#' anywhere in the line, quoted or not, so no value can contain
    // one.
    if (hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    // Only the first '=' separates: "postgres = host=/tmp/pg port=5433" gives the key "postgres"
    // and the value "host=/tmp/pg port=5433".
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      error = "line " + std::to_string(n) + ": expected key = value";
      return false;
    }
    const std::string key = Trim(line.substr(0, eq));
    if (!Apply(c, key, Trim(line.substr(eq + 1)))) {
      error = "line " + std::to_string(n) + ": unknown key or bad value for '" + key + "'";
      return false;
    }
  }
  return true;
}

std::optional<Config> ParseCommandLine(int argc, char** argv) {
  Config c;
  // The file first, wherever --config stands, so that flags win over it.
  for (int i = 1; i + 1 < argc; ++i) {
    // Several --config files are applied in the order given, and `configFile` ends as the last. A
    // --config with nothing after it falls outside this loop and is reported by the flag loop
    // below.
    if (std::string(argv[i]) != "--config") continue;
    c.configFile = argv[i + 1];
    std::ifstream f(c.configFile);
    if (!f) {
      std::cerr << "cannot read the config file " << c.configFile << "\n";
      return std::nullopt;
    }
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    if (!ParseConfigText(text.str(), c, error)) {
      std::cerr << c.configFile << ": " << error << "\n";
      return std::nullopt;
    }
  }
  // Maps each flag to its config key, so Apply checks both alike. Keys not listed here can be set
  // only in a file.
  static const std::map<std::string, std::string> flags = {
      {"--db", "db"}, {"--listen", "listen"}, {"--cert", "cert"}, {"--key", "key"}, {"--port-file", "port_file"},
      {"--content", "content"}, {"--storage", "storage"}, {"--postgres", "postgres"}, {"--redis", "redis"},
      {"--instance-id", "instance_id"}, {"--session-host", "session_host"}, {"--session-port", "session_port"}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kServerUsage;
      std::exit(0);
    }
    // Every option but help takes a value, so a lone last argument is a mistake whatever it is.
    if (i + 1 >= argc) {
      std::cerr << (a.rfind("--", 0) == 0 ? a + " needs a value\n" : "unknown argument " + a + "\n") << kServerUsage;
      return std::nullopt;
    }
    const std::string v = argv[++i];
    // Already read above; its value still had to be stepped over.
    if (a == "--config") continue;
    auto it = flags.find(a);
    if (it == flags.end() || !Apply(c, it->second, v)) {
      std::cerr << (it == flags.end() ? "unknown option " + a : "bad value for " + a + ": " + v) << "\n"
                << kServerUsage;
      return std::nullopt;
    }
  }
  // Tested after both sources, since either may supply it. It is needed with postgres storage too,
  // because the certificate is kept beside this file.
  if (c.db.empty()) {
    std::cerr << "--db FILE is required\n" << kServerUsage;
    return std::nullopt;
  }
  if (c.storage == "postgres" && c.postgres.empty()) {
    std::cerr << "--storage postgres needs --postgres CONNINFO\n" << kServerUsage;
    return std::nullopt;
  }
  // Both empty is fine and selects the default pair beside the database; only one of the two is
  // refused.
  if (c.certFile.empty() != c.keyFile.empty()) {
    std::cerr << "--cert and --key go together\n";
    return std::nullopt;
  }
  return c;
}

}  // namespace td::server
