// td_load: a bounded, self-stopping swarm of simulated players against one or
// several td-server instances. It measures sign-ins per second (a sign-in-only
// phase, then during play), matches held at once, the relay's latency from a
// sender to its opponent, and errors by kind; after the run it reads every
// account back and checks that each finished match reached both accounts.
// Exit status: 0 when nothing was lost, 1 on a loss (or when no match ended),
// 2 on a usage mistake. See tools/load/README.md.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/Content.h"
#include "server/Config.h"
#include "tools/load/Player.h"
#include "tools/load/Probe.h"
#include "tools/load/Swarm.h"

namespace {

using namespace td::load;
using nlohmann::json;

const char* const kUsage =
    "usage: td_load --servers HOST:PORT[,HOST:PORT...] --ca CERT[,CERT...]\n"
    "               [--players N] [--match-seconds S] [--run-seconds S] [--ramp S]\n"
    "               [--signins N] [--signin-concurrency N] [--threads N] [--rooms T[,T...]]\n"
    "               [--board-op-seconds S] [--server-pid PID[,PID...]] [--content DIR] [--tag TEXT]\n"
    "               [--nuts CASUAL_WIN,CASUAL_LOSS,COMPETITIVE_WIN,COMPETITIVE_LOSS]\n";

// Cuts at each `by` and drops empty parts, so "a,,b" gives a and b, and an empty string gives an
// empty list rather than one empty entry.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) out.push_back(part);
  return out;
}

struct Options {
  Settings settings;
  int signIns = 5000;
  int signInConcurrency = 256;
  std::vector<int> serverPids;
  std::vector<int> roomTypes = {1, 2, 3, 4};
  std::string contentDir = td::server::Config().contentDir;
};

// Takes flags strictly in pairs, so a flag without a value fails, as does an unknown one. False
// makes main print the usage and exit with 2. Numbers that std::stoi or its relatives refuse
// throw, and the catch turns that into the same answer.
bool Parse(int argc, char** argv, Options& o) {
  Settings& s = o.settings;
  std::string servers;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    try {
      if (flag == "--servers") servers = v;
      else if (flag == "--ca") s.caFiles = Split(v, ',');
      else if (flag == "--players") s.players = std::stoi(v);
      else if (flag == "--match-seconds") s.matchSeconds = std::stod(v);
      else if (flag == "--run-seconds") s.runSeconds = std::stod(v);
      else if (flag == "--ramp") s.rampSeconds = std::stod(v);
      else if (flag == "--threads") s.threads = std::stoi(v);
      else if (flag == "--board-op-seconds") s.boardOpSeconds = std::stod(v);
      else if (flag == "--signins") o.signIns = std::stoi(v);
      else if (flag == "--signin-concurrency") o.signInConcurrency = std::stoi(v);
      else if (flag == "--tag") s.tag = v;
      else if (flag == "--nuts") {
        const auto n = Split(v, ',');
        if (n.size() != 4) return false;
        s.casualWinNuts = std::stoll(n[0]);
        s.casualLossNuts = std::stoll(n[1]);
        s.competitiveWinNuts = std::stoll(n[2]);
        s.competitiveLossNuts = std::stoll(n[3]);
      }
      else if (flag == "--content") o.contentDir = v;
      else if (flag == "--server-pid") {
        o.serverPids.clear();
        for (const auto& p : Split(v, ',')) o.serverPids.push_back(std::stoi(p));
      } else if (flag == "--rooms") {
        o.roomTypes.clear();
        for (const auto& t : Split(v, ',')) o.roomTypes.push_back(std::stoi(t));
      } else {
        return false;
      }
    } catch (const std::exception&) {
      return false;
    }
  }
  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  for (const auto& hp : Split(servers, ',')) {
    // The last colon splits host from port, so a host may hold colons itself: "::1:7000" gives
    // "::1" and "7000".
    const auto colon = hp.rfind(':');
    if (colon == std::string::npos) return false;
    std::error_code ec;
    auto found = resolver.resolve(hp.substr(0, colon), hp.substr(colon + 1), ec);
    if (ec || found.empty()) return false;
    // Only the first address found is used. With a certificate per server, the order of this list
    // decides which certificate goes with which server.
    s.servers.push_back(*found.begin());
  }
  // One certificate for all the servers, or one each.
  const bool caFits = s.caFiles.size() == 1 || s.caFiles.size() == s.servers.size();
  // Two players are the least that can meet in a match. A ramp of 0 starts everyone at once, and 0
  // sign-ins skips that phase.
  return !s.servers.empty() && caFits && s.players >= 2 && s.threads >= 1 && s.matchSeconds > 0 &&
         s.runSeconds > 0 && s.rampSeconds >= 0 && s.boardOpSeconds > 0 && o.signIns >= 0 && o.signInConcurrency >= 1;
}

// Rooms, towers and creeps from the game's content, so every op is one the relay passes.
bool ReadContent(Options& o, std::string& error) {
  td::server::Content content;
  if (!td::server::Content::Load(o.contentDir, content, error)) return false;
  for (int t : o.roomTypes) {
    const auto* room = content.RoomOfType(t);
    if (!room) {
      error = "no public room of kind " + std::to_string(t);
      return false;
    }
    o.settings.rooms.push_back({room->id, room->shortCode, t, room->startLives > 0 ? room->startLives : 20});
  }
  o.settings.towers.assign(content.towers.begin(), content.towers.end());
  o.settings.boards = content.boards;
  for (const auto& [kind, most] : content.creepStock) o.settings.creeps.emplace_back(kind, most);
  if (o.settings.towers.empty() || o.settings.creeps.empty()) {
    error = "the content names no tower or no creep";
    return false;
  }
  return true;
}

// Picks the sample at index p * n, cut down to a whole number and held to the last one: of 10
// samples, p 0.5 takes index 5 and p 0.99 index 9, the largest. It sorts only as far as that index
// needs, which reorders the caller's vector. No samples give 0.
double Pct(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// CPU seconds the server processes have used (user + system).
double ServerCpu(const std::vector<int>& pids) {
  double total = 0;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (int pid : pids) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    // The process name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted from the last one. A process that has gone leaves the line empty and adds nothing.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Fields after the name: state is 3rd overall; utime and stime are 14th and 15th.
    for (int i = 3; i <= 13; ++i) rest >> field;
    // The loop above has read eleven fields, 3 to 13, so the next two are the user and system
    // times.
    double utime = 0, stime = 0;
    rest >> utime >> stime;
    total += (utime + stime) / tick;
  }
  return total;
}

double SelfCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

// CPU use over a phase: the servers' (in cores) and the swarm's.
struct Meter {
  // The members are set in this order, and `server0` reads `pids`, so the reference must come
  // first. The caller's list must outlive the Meter.
  const std::vector<int>& pids;
  Clock::time_point t0 = Clock::now();
  double server0 = ServerCpu(pids), self0 = SelfCpu();
  // Divides CPU seconds by the seconds passed, so 30 CPU seconds in 10 s read as 3.00 cores. What
  // the servers used before the phase is taken off through `server0`.
  std::string Line() const {
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    char out[160];
    if (pids.empty())
      std::snprintf(out, sizeof out, "swarm %.2f cores", (SelfCpu() - self0) / wall);
    else
      std::snprintf(out, sizeof out, "server %.2f cores, swarm %.2f cores", (ServerCpu(pids) - server0) / wall,
                    (SelfCpu() - self0) / wall);
    return out;
  }
};

// The threads of the swarm, each with its io_context and TLS settings.
class Threads {
 public:
  // The vectors the threads use are filled before the first thread starts. The threads hold
  // references into `ios_`, and players are given references to shards, so neither vector may grow
  // afterwards.
  Threads(int n, const Settings& settings) {
    for (int i = 0; i < n; ++i) {
      ios_.push_back(std::make_unique<asio::io_context>());
      tls_.push_back(std::make_unique<TlsSet>(settings));
      // Without a guard, run() would return at once on a context with no work yet, and its thread
      // would end before the first phase.
      guards_.emplace_back(asio::make_work_guard(*ios_.back()));
      shards_.emplace_back();
    }
    for (auto& io : ios_) threads_.emplace_back([&io] { io->run(); });
  }
  ~Threads() { Join(); }
  // Stops the contexts without waiting for what is still queued, then waits for the threads. main
  // calls it before it reads the shards and the destructor calls it again, which joinable()
  // allows.
  void Join() {
    for (auto& g : guards_) g.reset();
    for (auto& io : ios_) io->stop();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  size_t size() const { return ios_.size(); }
  asio::io_context& io(size_t i) { return *ios_[i]; }
  TlsSet& tls(size_t i) { return *tls_[i]; }
  Shard& shard(size_t i) { return shards_[i]; }
  std::vector<asio::io_context*> ios() {
    std::vector<asio::io_context*> out;
    for (auto& io : ios_) out.push_back(io.get());
    return out;
  }
  std::vector<TlsSet*> tlss() {
    std::vector<TlsSet*> out;
    for (auto& t : tls_) out.push_back(t.get());
    return out;
  }
  // Drops the samples kept so far.
  void ClearShards() {
    for (auto& s : shards_) s = {};
  }

 private:
  std::vector<std::unique_ptr<asio::io_context>> ios_;
  std::vector<std::unique_ptr<TlsSet>> tls_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
  std::vector<Shard> shards_;
  std::vector<std::thread> threads_;
};

// Probes still out point at the phase's locals: a phase that overran ends the run.
[[noreturn]] void Give(const char* why) {
  std::printf("td_load: %s; stopping\n", why);
  // _Exit runs no destructors, so nothing is torn down under probes still in flight, but it may
  // also drop buffered output, hence the flush.
  std::fflush(stdout);
  std::_Exit(1);
}

struct SignInFigures {
  double perSecond = 0, p50 = 0, p99 = 0;
  int ok = 0, failed = 0;
  std::string cpu;
};

// N sign-ins as fast as the concurrency allows, each on a fresh connection.
SignInFigures SignInPhase(Threads& threads, const Options& o, Stats& stats) {
  const Settings& s = o.settings;
  std::mutex m;
  std::vector<float> ms;
  SignInFigures f;
  const ProbeStart start = [&](int i, asio::io_context& io, TlsSet& tls, std::function<void()> done) {
    // The name depends only on `i`, and the id on that and the run's tag, so a second call of this
    // phase uses the same accounts as the first; main relies on that to compare new accounts with
    // returning ones.
    const std::string who = "signin" + std::to_string(i);
    // Probes go round the servers in turn: with 3 servers, probe 7 goes to the one at index 1, in
    // both calls.
    Probe(io, tls, s.servers[static_cast<size_t>(i) % s.servers.size()], DeviceId(s.tag, who), DeviceSecret(s.tag, who),
          false, [&, done](ProbeResult&& r) {
            {
              std::lock_guard lock(m);
              if (r.error.empty()) {
                ++f.ok;
                ms.push_back(static_cast<float>(r.ms));
              } else {
                ++f.failed;
              }
            }
            if (!r.error.empty()) stats.Error("sign-in phase: " + r.error);
            // This comes last: once every probe has called it, RunProbes may return and the locals
            // captured here go out of scope.
            done();
          });
  };
  Meter meter{o.serverPids};
  const auto t0 = Clock::now();
  if (!RunProbes(threads.ios(), threads.tlss(), o.signIns, o.signInConcurrency, 120, start)) Give("the sign-in phase did not end within 120 s");
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  std::lock_guard lock(m);
  f.perSecond = f.ok / wall;
  f.p50 = Pct(ms, 0.5);
  f.p99 = Pct(ms, 0.99);
  f.cpu = meter.Line();
  return f;
}

struct Check {
  int accounts = 0, lost = 0, unreadable = 0, uncertainAccounts = 0;
  std::vector<std::string> examples;
};

// Compares one account's details with what its results should have added;
// "" when it carries them all.
std::string Compare(const Player& p, const json& details) {
  // `base` is what the account held before, `got` what the results seen should have added, and
  // `slack` how many matches have no known result.
  const Standing& base = p.baseline();
  const Standing& got = p.gained();
  const int slack = p.uncertain();
  std::string out;
  // With every result seen the values must match. Otherwise more is allowed, as an unseen match
  // may have counted: with 10 before, 3 gained and a slack of 1, 13 and 14 pass, 12 fails, and 15
  // is caught by the counter loop below.
  auto expect = [&](const std::string& what, int64_t have, int64_t want, bool exact) {
    const bool ok = exact || slack == 0 ? have == want : have >= want;
    if (!ok) out += " " + what + " " + std::to_string(have) + " (expected " + std::to_string(want) + ")";
  };
  // If the details have no such object, an empty one stands in, and each expected counter is then
  // reported missing.
  const json& script = details.value("scriptData", json::object());
  for (const auto& [name, before] : base.counters) {
    const auto it = got.counters.find(name);
    const int64_t gained = it == got.counters.end() ? 0 : it->second;
    if (!script.contains(name) || !script[name].is_number_integer()) {
      out += " " + name + " missing";
      continue;
    }
    const int64_t have = script[name].get<int64_t>();
    expect(name, have, before + gained, false);
    if (slack > 0 && have > before + gained + slack) out += " " + name + " more than the matches played";
  }
  // A currency that is absent reads as 0. When results are uncertain, nuts are held to a lower
  // bound only, since what an unseen match pays depends on how it ended.
  const json& cur = details.value("currencies", json::object());
  expect("nuts", cur.value("2", 0), base.nuts + got.nuts, false);
  // A rating moves both ways, so it is only exact when every result was seen.
  if (slack == 0) {
    expect("maze rating", cur.value("5", 0), base.ratingMaze + got.ratingMaze, true);
    expect("path rating", cur.value("6", 0), base.ratingPath + got.ratingPath, true);
  }
  return out;
}

Check CheckAccounts(Threads& threads, const Options& o, const std::vector<std::unique_ptr<Player>>& players,
                    Stats& stats) {
  std::vector<const Player*> played;
  for (const auto& p : players)
    if (p->results() > 0 || p->uncertain() > 0) played.push_back(p.get());
  Check c;
  std::mutex m;
  const ProbeStart start = [&](int i, asio::io_context& io, TlsSet& tls, std::function<void()> done) {
    const Player& p = *played[static_cast<size_t>(i)];
    // The account is read at the player's own server, because separate instances may keep separate
    // databases.
    Probe(io, tls, p.server(), DeviceId(o.settings.tag, p.who()), DeviceSecret(o.settings.tag, p.who()), true,
          [&, done](ProbeResult&& r) {
            std::lock_guard lock(m);
            ++c.accounts;
            if (p.uncertain() > 0) ++c.uncertainAccounts;
            if (!r.error.empty()) {
              ++c.unreadable;
              stats.Error("check: " + r.error);
            } else if (const std::string diff = Compare(p, r.details); !diff.empty()) {
              ++c.lost;
              if (c.examples.size() < 10) c.examples.push_back("player " + p.accountId() + ":" + diff);
            }
            done();
          });
  };
  if (!RunProbes(threads.ios(), threads.tlss(), static_cast<int>(played.size()), 64, 300, start))
    Give("not every account was read back within 300 s");
  // The callbacks call `done` while holding the lock, so RunProbes can return before the last one
  // has released it; taking it here waits for that.
  std::lock_guard lock(m);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // `o` comes before `threads`: each TlsSet keeps a reference to the server list in it, so the
  // settings must outlive them and the list must stay as Parse left it.
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  if (!ReadContent(o, error)) {
    std::fprintf(stderr, "td_load: %s\n", error.c_str());
    return 2;
  }
  Settings& s = o.settings;
  // A random tag gives each run its own accounts. Passing the same --tag again leads to the same
  // device ids.
  if (s.tag.empty()) s.tag = std::to_string(std::random_device{}() % 1000000000u);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Stats stats;
  Threads threads(s.threads, s);

  std::string command = "td_load";
  for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
  std::printf("%s\n", command.c_str());
  std::printf("td_load: %zu server(s), %d swarm threads, run tag %s\n", s.servers.size(), s.threads, s.tag.c_str());
  SignInFigures fresh, again;
  if (o.signIns > 0) {
    fresh = SignInPhase(threads, o, stats);
    std::printf("sign-in phase, new accounts: %.0f/s (%d ok, %d failed); %s; load %s\n", fresh.perSecond, fresh.ok,
                fresh.failed, fresh.cpu.c_str(), LoadAverage().c_str());
    again = SignInPhase(threads, o, stats);
    std::printf("sign-in phase, returning accounts: %.0f/s (%d ok, %d failed); %s; load %s\n", again.perSecond,
                again.ok, again.failed, again.cpu.c_str(), LoadAverage().c_str());
  }

  // The swarm: players start over the ramp, play until the run's end, then
  // finish the match they are in; the last deadline closes whatever is left.
  Directory directory;
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < s.players; ++i) {
    // A player's context, TLS settings and shard all belong to one thread, which is what lets the
    // shard go without a lock. With 4 threads, players 0, 4 and 8 share the first.
    const size_t t = static_cast<size_t>(i) % threads.size();
    players.push_back(std::make_unique<Player>(i, s, stats, threads.shard(t), directory, threads.io(t), threads.tls(t)));
  }
  const int64_t signInsBefore = stats.signIns;
  Meter meter{o.serverPids};
  const auto begin = Clock::now();
  const auto dur = [](double secs) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secs));
  };
  // Starts are spread evenly over the ramp: 2000 players over 20 s begin 10 ms apart, the last at
  // 19.99 s.
  for (int i = 0; i < s.players; ++i)
    players[static_cast<size_t>(i)]->Start(begin + dur(s.rampSeconds * i / s.players));
  const auto rampEnd = begin + dur(s.rampSeconds);
  const auto runEnd = begin + dur(s.runSeconds);
  // With the default 120 s run and 60 s matches this is 240 s after the start, so a match begun
  // just before the run's end has time to finish, with a minute to spare.
  const auto lastDeadline = runEnd + dur(s.matchSeconds + 60);
  int64_t peak = 0, sumHeld = 0, samples = 0;
  bool stopped = false, aborted = false;
  std::string steadyCpu;
  while (stats.done < s.players) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto now = Clock::now();
    // `inPlay` counts players, two to a match; a side counted before its opponent is rounded away.
    const int64_t held = stats.inPlay / 2;
    peak = std::max(peak, held);
    // Only the stretch between the last start and the order to stop goes into the mean. A run
    // shorter than the ramp gives no samples.
    if (now >= rampEnd && now < runEnd) {
      sumHeld += held;
      ++samples;
    }
    // The flag lets this happen once. The CPU line is taken before the players are told to stop,
    // so the winding down stays out of it.
    if (!stopped && now >= runEnd) {
      stopped = true;
      steadyCpu = meter.Line();
      for (auto& p : players) p->Stop();
    }
    if (!aborted && now >= lastDeadline) {
      aborted = true;
      for (auto& p : players) p->Abort();
    }
    if (now >= lastDeadline + std::chrono::seconds(10)) break;
  }
  const double swarmSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  const std::string loadDuringRun = LoadAverage();
  // Empty when all players were done before the run's end; the figure then covers the time so far.
  if (steadyCpu.empty()) steadyCpu = meter.Line();

  // The order matters: the check's probes need the threads running, and the shards below may be
  // read without a lock only once the threads have ended.
  const Check check = CheckAccounts(threads, o, players, stats);
  threads.Join();

  std::vector<float> relay, echo, signInMs;
  for (size_t t = 0; t < threads.size(); ++t) {
    const Shard& sh = threads.shard(t);
    relay.insert(relay.end(), sh.relayMs.begin(), sh.relayMs.end());
    echo.insert(echo.end(), sh.echoMs.begin(), sh.echoMs.end());
    signInMs.insert(signInMs.end(), sh.signInMs.begin(), sh.signInMs.end());
  }
  size_t late = 0;
  for (float v : relay) late += v >= 20;

  std::printf("\n| figure | value |\n|---|---|\n");
  if (o.signIns > 0) {
    std::printf("| sign-ins/s, sign-in-only phase, new accounts (%d) | %.0f (p50 %.1f ms, p99 %.1f ms) |\n", o.signIns,
                fresh.perSecond, fresh.p50, fresh.p99);
    std::printf("| sign-ins/s, sign-in-only phase, returning accounts | %.0f (p50 %.1f ms, p99 %.1f ms) |\n",
                again.perSecond, again.p50, again.p99);
  }
  // The ramp is the divisor; below one second, one second stands in, so --ramp 0 does not divide
  // by zero.
  std::printf("| sign-ins/s during the swarm (over the %.0f s ramp) | %.0f (p50 %.1f ms, p99 %.1f ms) |\n",
              s.rampSeconds, static_cast<double>(stats.signIns - signInsBefore) / std::max(s.rampSeconds, 1.0),
              Pct(signInMs, 0.5), Pct(signInMs, 0.99));
  std::printf("| players, match length, run | %d, %.0f s, %.0f s (swarm ended after %.0f s) |\n", s.players,
              s.matchSeconds, s.runSeconds, swarmSeconds);
  std::printf("| matches held at once, peak | %" PRId64 " |\n", peak);
  std::printf("| matches held at once, mean from the ramp's end to the run's | %.0f |\n",
              samples ? static_cast<double>(sumHeld) / static_cast<double>(samples) : 0.0);
  // Both players of a match add to each counter, so half of it is the number of matches.
  std::printf("| matches found / started / with a result | %" PRId64 " / %" PRId64 " / %" PRId64 " |\n",
              stats.matchesFound.load() / 2, stats.matchesStarted.load() / 2, stats.results.load() / 2);
  std::printf("| peer ops sent / relayed to the opponent | %" PRId64 " / %" PRId64 " |\n", stats.sent.load(),
              stats.relayed.load());
  std::printf("| relay latency, sender to opponent (%zu ops) | p50 %.2f ms, p99 %.2f ms, %zu at 20 ms or more |\n",
              relay.size(), Pct(relay, 0.5), Pct(relay, 0.99), late);
  std::printf("| time sample to the session script and back | p50 %.0f ms, p99 %.0f ms |\n", Pct(echo, 0.5),
              Pct(echo, 0.99));
  std::printf("| CPU from the start to the run's end | %s |\n", steadyCpu.c_str());
  std::printf("| machine load average (1, 5, 15 min) at the run's end | %s |\n", loadDuringRun.c_str());
  std::printf("| accounts checked / lost a result / unreadable | %d / %d / %d |\n", check.accounts, check.lost,
              check.unreadable);
  if (check.uncertainAccounts > 0)
    std::printf("| accounts with a match whose result never arrived (checked as at least) | %d |\n",
                check.uncertainAccounts);
  const auto errors = stats.Errors();
  std::printf("\nerrors by kind:%s\n", errors.empty() ? " none" : "");
  for (const auto& [kind, n] : errors) std::printf("  %8" PRId64 "  %s\n", n, kind.c_str());
  for (const auto& e : check.examples) std::printf("lost: %s\n", e.c_str());

  // An account that could not be read counts as a loss, since nothing shows that its results
  // arrived.
  const bool lost = check.lost > 0 || check.unreadable > 0;
  if (lost) std::printf("\nLOST: %d account(s) do not carry their results\n", check.lost + check.unreadable);
  else if (stats.results == 0) std::printf("\nno match ended: nothing was measured\n");
  else std::printf("\nnothing lost: every finished match is on both accounts\n");
  // A run in which no match ended also exits with 1, so an empty measurement does not pass for a
  // good one.
  return lost || stats.results == 0 ? 1 : 0;
}
