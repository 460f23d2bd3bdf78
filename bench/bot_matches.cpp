// Bot matches played headless to their result: every strategy 2 to 5 on a
// Path map (1) and a Maze map (51), set up through the bot loopback, against
// the same scripted defence of the player's side (it builds and upgrades
// archers, cannons, frost mages and rangers, and never sends creeps).
// Prints per match the result, its length in match seconds, the bot's towers,
// upgrades and creeps sent, and the CPU time per bot decision.
// Goal: under 0.1 ms mean per decision. A harder strategy should last longer
// or win more often against the same defence.
//
//   bench_bot_matches [MAX_MATCH_SECONDS]   (default 1500)
// With TD_BOT_TRACE set, the bot's dump goes to stderr every 60 match seconds.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "bot/FakePlayer.h"
#include "engine/log.h"
#include "match/MatchManager.h"
#include "tests/support/headless_game.h"
#include "tests/support/scripted_defence.h"

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Row {
  int map, strategy;
  std::string result;
  double seconds;
  int towers, upgrades, sent, steps;
  double msPerDecision;
  int life, botLife, wave;
};

Row Play(int map, int strategy, double maxSeconds) {
  td::testing::HeadlessGame game;
  Row row{map, strategy, "none", 0, 0, 0, 0, 0, 0, 0, 0, 0};
  td::StartRequest request;
  request.bot = strategy;
  request.map = map;
  if (!game.Start(request)) {
    row.result = "no start";
    return row;
  }
  td::testing::ScriptedDefence defence({1, 2, 3, 13});
  for (int i = 0; i < 30 && !td::MatchManager::InstanceIfAny(); ++i) game.Run("wait 0.5");
  td::MatchManager* mm = td::MatchManager::InstanceIfAny();
  // The bench runs the bot's decision step itself, once a second of real
  // time as its loop does, to time it on this thread's CPU clock.
  td::FakePlayer* bot = td::FakePlayer::Instance();
  bot->StopRoutine("FakeRoutine");
  double cpu = 0;
  const bool trace = std::getenv("TD_BOT_TRACE") != nullptr;
  int lastTrace = 0;
  while (mm && !mm->gameOver && mm->TotalTime() < maxSeconds) {
    defence.Step();
    const double t0 = ThreadCpuSeconds();
    bot->DecisionStep();
    cpu += ThreadCpuSeconds() - t0;
    game.Run("wait 1");
    mm = td::MatchManager::InstanceIfAny();
    if (trace && mm && mm->TotalTime() >= lastTrace + 60) {
      lastTrace += 60;
      std::fprintf(stderr, "map %d strategy %d at %.0f s: %s\n", map, strategy, mm->TotalTime(),
                   td::FakePlayer::Instance()->Dump().dump().c_str());
    }
  }
  if (!mm) {
    row.result = "no match";
    return row;
  }
  row.result = !mm->gameOver ? "none" : (mm->winner.value_or(false) ? "player" : "bot");
  row.seconds = mm->TotalTime();
  row.towers = bot->towersBuilt;
  row.upgrades = bot->upgradesMade;
  row.sent = bot->creepsSent;
  row.steps = bot->decisionSteps;
  row.msPerDecision = bot->decisionSteps ? cpu * 1000.0 / bot->decisionSteps : 0;
  row.life = mm->Life();
  row.botLife = mm->EnemyLife();
  row.wave = mm->WaveNumber() + 1;
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  const double maxSeconds = argc > 1 ? std::atof(argv[1]) : 1500;
  engine::SetLogLevel(engine::LogLevel::Error);
  std::printf("| map | strategy | winner | match s | wave | lives player/bot | bot towers | upgrades | creeps sent | decisions | ms/decision |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  double totalMs = 0;
  int totalSteps = 0;
  for (int map : {1, 51})
    for (int strategy = 2; strategy <= 5; ++strategy) {
      const Row r = Play(map, strategy, maxSeconds);
      std::printf("| %d | %d | %s | %.0f | %d | %d/%d | %d | %d | %d | %d | %.4f |\n", r.map, r.strategy, r.result.c_str(),
                  r.seconds, r.wave, r.life, r.botLife, r.towers, r.upgrades, r.sent, r.steps, r.msPerDecision);
      std::fflush(stdout);
      totalMs += r.msPerDecision * r.steps;
      totalSteps += r.steps;
    }
  const double mean = totalSteps ? totalMs / totalSteps : 0;
  std::printf("\nmean CPU time per bot decision: %.4f ms over %d decisions (goal < 0.1 ms)\n", mean, totalSteps);
  return 0;
}
