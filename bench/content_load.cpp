// Time to load and validate all shipped content (assets/DB), as start-up
// does it. Goal: under 200 ms.
#include <chrono>
#include <cstdio>

#include "core/ResourcesManager.h"
#include "core/content/ContentStore.h"
#include "engine/log.h"

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr int kRuns = 10;
  // The high start value lets the first run set the best time.
  double best = 1e9, total = 0;
  size_t errors = 0, towers = 0, creeps = 0, items = 0, rooms = 0, maps = 0, waves = 0, langs = 0;
  engine::SetLogLevel(engine::LogLevel::Error);  // content problems are printed (each run)
  for (int run = 0; run < kRuns; ++run) {
    // Emptied before the clock starts, so each run fills the store anew and the clearing is not
    // timed.
    td::ContentStore::Get().Clear();
    const auto start = Clock::now();
    // Built inside the timed span, but destroyed at the end of the loop body, after the time is
    // taken.
    td::ResourcesManager rm;
    rm.Load("English");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    best = ms < best ? ms : best;
    total += ms;
    // Overwritten by each run, so the printed counts are those of the last one, not sums.
    errors = rm.contentErrors.size();
    towers = rm.towerList.size();
    creeps = rm.creepList.size();
    items = rm.itemList.size();
    rooms = rm.roomList.size();
    maps = rm.mapList.size();
    waves = rm.waveList.size();
    langs = rm.langList.size();
  }
  std::printf("content load: %zu towers, %zu creeps, %zu items, %zu rooms, %zu maps, %zu wave packs, %zu languages\n",
              towers, creeps, items, rooms, maps, waves, langs);
  std::printf("content load: best %.2f ms, mean %.2f ms over %d runs (goal < 200 ms); %zu content errors\n", best,
              total / kRuns, kRuns, errors);
  // Content errors and a missed goal show only in the printed text, not in the exit code.
  return 0;
}
