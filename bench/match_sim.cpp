// The real match scene, headless, under a mid-game load on both boards, at
// time scale 12. By default, per board: 40 towers of mixed kinds, 150 creeps
// on the road and 300 projectiles in flight, the creeps and projectiles
// topped up before every frame (the frame then ends with about 250 per board
// in flight: shots land). After a warm-up it times N frames of 1/60 s with
// the game work done between them to hold the load (the spawns and the
// shots of the top-ups), prints the loads it held, and counts heap
// allocations made inside each frame. --scaling prints how the cost grows
// with each count.
// Goals: >= 500 simulated seconds per CPU second; 0 allocations per frame
// once warm.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/TowerAttack.h"
#include "battle/TowerData.h"
#include "battle/SpawCreep.h"
#include "core/ResourcesManager.h"
#include "engine/engine.h"
#include "engine/heap.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/time.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "tests/support/headless_game.h"

namespace {
std::atomic<long> g_allocs{0};

// With TD_ALLOC_SITES set, the call stacks of allocations made inside
// measured frames are kept (up to kMaxSites) and printed, most frequent first.
constexpr int kDepth = 10;
constexpr int kMaxSites = 200000;
struct Site {
  void* pc[kDepth];
  int n;
};
Site* g_sites = nullptr;
int g_siteCount = 0;
bool g_recording = false;
thread_local bool t_inRecord = false;

void RecordSite() {
  if (!g_recording || t_inRecord || g_siteCount >= kMaxSites) return;
  t_inRecord = true;
  Site& s = g_sites[g_siteCount++];
  s.n = backtrace(s.pc, kDepth);
  t_inRecord = false;
}
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  RecordSite();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  RecordSite();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kMapW = 26, kMapH = 15;
constexpr int kCreepKinds = 10;
// Mid-game creeps: the kinds' third level, which the towers do not melt at once.
constexpr int kCreepLevel = 3;
// Pooled objects per creep kind made before the run (see main).
constexpr int kCreepPoolSize = 80;
constexpr float kTimeScale = 12;
constexpr double kFrame = 1.0 / 60;

// Projectiles in flight; `side` 0: the player's towers' (alied), 1: the opponent's,
// -1: both. The pools' bullet components are looked up once and again only
// when a pool has grown, so counting after every extra shot stays cheap.
struct PooledBullet {
  const engine::GameObject* object;
  const td::BulletBehavior* bullet;
};
std::vector<PooledBullet> g_bullets;
size_t g_bulletPoolSizes[2] = {0, 0};

const std::vector<PooledBullet>& PooledBullets() {
  auto* pools = td::ObjectPoolerManager::Instance();
  if (!pools) {
    g_bullets.clear();
    return g_bullets;
  }
  td::ObjectPooler* lists[2] = {pools->BulletPooler.get(), pools->BulletLinePooler.get()};
  bool same = true;
  for (int i = 0; i < 2; ++i) same = same && (lists[i] ? lists[i]->PooledObjects.size() : 0) == g_bulletPoolSizes[i];
  if (same) return g_bullets;
  g_bullets.clear();
  for (int i = 0; i < 2; ++i) {
    g_bulletPoolSizes[i] = lists[i] ? lists[i]->PooledObjects.size() : 0;
    if (!lists[i]) continue;
    for (const auto& o : lists[i]->PooledObjects)
      if (o) g_bullets.push_back({o.get(), o->GetComponent<td::BulletBehavior>()});
  }
  return g_bullets;
}

int ActiveProjectiles(int side = -1) {
  if (!td::ObjectPoolerManager::Instance()) return -1;
  int n = 0;
  for (const PooledBullet& p : PooledBullets()) {
    if (!p.object->activeInHierarchy()) continue;
    if (side < 0 || (p.bullet && p.bullet->alied == (side == 0))) ++n;
  }
  return n;
}

// The towers alone keep only a few dozen projectiles in the air. To hold the
// stated load, the towers of each board whose shots fly fire extra ordinary
// shots, in turn, at the creep of their road farthest from them (long
// flights), until the board has `perBoard` in flight before the frame.
// Returns the shots fired (ShootSingle calls); `launched` gains the
// projectiles they added and `shotMs` the time spent in the shots alone.
// Choosing the shooter and the target and counting the projectiles after
// each shot are the benchmark's own bookkeeping, left out of that time. The
// shots are timed one by one on the steady clock: a read of a CPU-time clock
// costs about 1 us here, as much as a shot.
int TopUpProjectiles(td::MatchManager& match, size_t& nextTower, int perBoard, long& launched, double& shotMs) {
  int calls = 0;
  for (int side = 0; side < 2; ++side) {
    const std::vector<td::TowerData*>& towers = side == 0 ? match.aliedTowers : match.enemyTowers;
    const std::vector<td::MoveCreep*>& creeps = side == 0 ? match.enemiesInMap : match.aliedInMap;
    if (towers.empty() || creeps.empty()) continue;
    int have = ActiveProjectiles(side);
    int idle = 0;  // towers in a row that launched nothing
    while (have < perBoard && idle < static_cast<int>(towers.size())) {
      td::TowerData* t = towers[nextTower++ % towers.size()];
      td::TowerAttack* attack = t ? t->GetComponent<td::TowerAttack>() : nullptr;
      // Only projectiles that fly stay in the air (an Instant shot hits at once).
      const bool flies = attack && t->currentLevelIndex() >= 0 &&
                         t->currentLevelIndex() < static_cast<int32_t>(t->levels.size()) &&
                         t->CurrentLevel().weaponType != td::BulletBehaviour::Instant;
      if (!flies || !t->gameObject()->activeInHierarchy()) {
        ++idle;
        continue;
      }
      const engine::Vector3 at = t->transform().position();
      td::MoveCreep* far = nullptr;
      float best = -1;
      for (td::MoveCreep* c : creeps) {
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        const float d = engine::Vector3::Distance(at, c->transform().position());
        if (d > best) best = d, far = c;
      }
      if (!far) break;
      engine::Collider2D* target = far->GetComponent<engine::Collider2D>();
      const auto s0 = std::chrono::steady_clock::now();
      attack->ShootSingle(target);
      shotMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
      ++calls;
      const int now = ActiveProjectiles(side);
      idle = now > have ? 0 : idle + 1;
      launched += now > have ? now - have : 0;
      have = now;
    }
  }
  return calls;
}

// Brings both roads up to the target count, kinds in turn, at kCreepLevel.
// Returns the creeps made.
int TopUpCreeps(td::SpawCreep& spawn, td::MatchManager& match, int& nextKind, int perBoard) {
  int made = 0;
  while (static_cast<int>(match.enemiesInMap.size()) < perBoard) {
    const size_t before = match.enemiesInMap.size();
    spawn.CreateCreepEnemy(nextKind, kCreepLevel, spawn.Path1Player);
    nextKind = nextKind % kCreepKinds + 1;
    if (match.enemiesInMap.size() == before) break;
    ++made;
  }
  while (static_cast<int>(match.aliedInMap.size()) < perBoard) {
    const size_t before = match.aliedInMap.size();
    spawn.CreateCreepAlied(nextKind, kCreepLevel, spawn.Path1Enemy);
    nextKind = nextKind % kCreepKinds + 1;
    if (match.aliedInMap.size() == before) break;
    ++made;
  }
  return made;
}

// Creeps reaching either road's end must not end the match.
void KeepPlaying(td::MatchManager& match) {
  match.SetGold(1000000000);
  match.SetLife(1000000);
  match.SetEnemyLife(1000000);
}

uintptr_t FileOffset(void* pc) {
  Dl_info info{};
  uintptr_t a = reinterpret_cast<uintptr_t>(pc) - 1;
  if (dladdr(pc, &info) && info.dli_fbase) a -= reinterpret_cast<uintptr_t>(info.dli_fbase);
  return a;
}

// Groups the recorded allocations by the first frame in this program's own
// sources (not the standard library's headers) and its caller, resolved by
// addr2line, and prints the most frequent groups.
void PrintSites(const char* exe) {
  std::map<uintptr_t, std::pair<std::string, std::string>> names;  // offset -> function, file:line
  for (int i = 0; i < g_siteCount; ++i)
    for (int f = 2; f < g_sites[i].n; ++f) names[FileOffset(g_sites[i].pc[f])];
  const std::string list = "/tmp/match_sim_pcs.txt", out = "/tmp/match_sim_syms.txt";
  if (FILE* fp = std::fopen(list.c_str(), "w")) {
    for (auto& [off, _] : names) std::fprintf(fp, "0x%lx\n", static_cast<unsigned long>(off));
    std::fclose(fp);
  }
  const std::string cmd = std::string("addr2line -C -f -s -e ") + exe + " < " + list + " > " + out;
  if (std::system(cmd.c_str()) != 0) return;
  if (FILE* fp = std::fopen(out.c_str(), "r")) {
    char fn[4096], where[1024];
    for (auto& [off, nm] : names) {
      if (!std::fgets(fn, sizeof fn, fp) || !std::fgets(where, sizeof where, fp)) break;
      fn[std::strcspn(fn, "\n")] = 0;
      where[std::strcspn(where, "\n")] = 0;
      nm = {fn, where};
    }
    std::fclose(fp);
  }
  auto isStd = [](const std::pair<std::string, std::string>& nm) {
    const std::string& w = nm.second;
    const bool ownSource = w.find(".cpp:") != std::string::npos || w.find("Definition.h") != std::string::npos ||
                           (w.find(".h:") != std::string::npos && nm.first.find("td::") != std::string::npos) ||
                           (w.find(".h:") != std::string::npos && nm.first.find("engine::") != std::string::npos);
    return !ownSource;
  };
  // By the innermost function of the game itself (td::).
  std::map<std::string, int> byGame;
  for (int i = 0; i < g_siteCount; ++i) {
    std::string key = "(engine only)";
    for (int f = 2; f < g_sites[i].n; ++f) {
      const std::string& fn = names[FileOffset(g_sites[i].pc[f])].first;
      if (fn.rfind("td::", 0) == 0 && fn.find("AddComponent") == std::string::npos) {
        key = fn.substr(0, fn.find('('));
        break;
      }
    }
    ++byGame[key];
  }
  std::vector<std::pair<int, std::string>> gameOrder;
  for (auto& [k, n] : byGame) gameOrder.push_back({n, k});
  std::sort(gameOrder.begin(), gameOrder.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::printf("\nallocations in measured frames by innermost game function (%d recorded):\n", g_siteCount);
  for (size_t i = 0; i < gameOrder.size() && i < 15; ++i)
    std::printf("%7d  %s\n", gameOrder[i].first, gameOrder[i].second.c_str());

  std::map<std::string, int> groups;
  for (int i = 0; i < g_siteCount; ++i) {
    std::string key;
    int taken = 0;
    for (int f = 2; f < g_sites[i].n && taken < 2; ++f) {
      const auto& nm = names[FileOffset(g_sites[i].pc[f])];
      if (isStd(nm)) continue;
      std::string fn = nm.first.substr(0, nm.first.find('('));
      key += (taken ? "\n      <- " : "") + fn + " (" + nm.second + ")";
      ++taken;
    }
    ++groups[key.empty() ? "(unresolved)" : key];
  }
  std::vector<std::pair<int, std::string>> order;
  for (auto& [k, n] : groups) order.push_back({n, k});
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::printf("\nallocations in measured frames by call site (%d recorded):\n", g_siteCount);
  for (size_t i = 0; i < order.size() && i < 25; ++i)
    std::printf("%7d  %s\n", order[i].first, order[i].second.c_str());
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

namespace {

// The load and the length of one run.
struct Options {
  int frames = 3000;
  double warmSim = 150;  // match seconds of warm-up
  int creeps = 150;      // creeps per road
  int towers = 40;       // towers tried per board
  int projectiles = 300;  // projectiles per board in flight before each frame
};

// What one run measured, as the scaling table shows it.
struct Result {
  Options load;
  int towersBuilt = 0;
  double creepsHeld = 0;       // per road, mean after the frames
  double projectilesHeld = 0;  // per board, mean after the frames
  double cpuMsPerFrame = 0;    // the frame and the top-ups before it
  double simPerCpu = 0;
  bool ok = false;
};

Result Run(const Options& opt, const char* exe, bool print) {
  Result out;
  out.load = opt;
  const int frames = opt.frames;
  td::testing::HeadlessGame game;
  if (!game.Start({2, 5, 0})) {
    std::fprintf(stderr, "match did not start\n");
    return out;
  }
  game.Run("wait 1");
  auto* place = td::DragPlaceTower::Instance();
  auto* res = td::ResourcesManager::Instance();
  auto* match = td::MatchManager::Instance();
  auto* spawn = td::SpawCreep::Instance();
  engine::Engine* eng = engine::Engine::Current();
  if (!place || !res || !match || !spawn || !eng) {
    std::fprintf(stderr, "match scene incomplete\n");
    return out;
  }

  // Player's towers: kinds 1..16 in turn on every cell that takes one; the
  // opponent gets the same kinds on the same cells of its own board.
  struct Built {
    int kind;
    engine::Vector3 cell;
  };
  std::vector<Built> built;
  int kind = 1;
  for (int y = 0; y > -kMapH && static_cast<int>(built.size()) < opt.towers; --y) {
    for (int x = 0; x < kMapW && static_cast<int>(built.size()) < opt.towers; ++x) {
      // Try each kind at this cell, starting at the next one in turn.
      for (int k = 0; k < 16; ++k) {
        const int id = (kind - 1 + k) % 16 + 1;
        const td::ScriptableTower* t = res->GetTower(id);
        if (!t) continue;
        match->SetGold(1000000000);
        const engine::Vector3 cell{static_cast<float>(x), static_cast<float>(y), 0};
        if (!place->InstantiateTower(*t, cell)) continue;
        if (place->BuildAlliedTower(*t)) {
          built.push_back({id, cell});
          kind = id % 16 + 1;
          break;
        }
      }
    }
  }
  int enemyBuilt = 0;
  for (const Built& b : built)
    enemyBuilt += place->ReceiveTower(engine::Vector2{b.cell.x, b.cell.y}, b.kind) ? 1 : 0;

  // A match grows its creep pools by one object whenever every pooled creep
  // of a kind is out, and a creep object's first lives size its own lists;
  // both are one-time costs of each new peak. The load here keeps shifting
  // its mix of kinds for minutes, so the pools are brought to a working size
  // up front, each object bound to its kind twice, as two lives would.
  const int poolSize = std::max(kCreepPoolSize, opt.creeps * 2 * 8 / (kCreepKinds * 3));
  if (auto* pools = td::ObjectPoolerManager::Instance()) {
    for (const auto& ref : pools->CreepPooler) {
      td::ObjectPooler* pool = ref.get();
      if (!pool) continue;
      while (static_cast<int>(pool->PooledObjects.size()) < poolSize) pool->CreateObjectInPool();
      for (const auto& obj : pool->PooledObjects)
        if (td::CreepData* cd = obj ? obj->GetComponent<td::CreepData>() : nullptr)
          for (int life = 0; life < 2; ++life) cd->SetCreep(kCreepLevel, pool->id);
    }
  }

  // Load both roads: a queued batch of each kind per road, then a direct top-up.
  for (int c = 1; c <= kCreepKinds; ++c) {
    spawn->ReceiveCreepEnemy(0.1f, 20, c, kCreepLevel);
    spawn->ReceiveCreepAlied(0.1f, 20, c, kCreepLevel);
  }
  int nextKind = 1;
  size_t nextTower = 0;
  KeepPlaying(*match);
  engine::Time::SetTimeScale(kTimeScale);

  // Warm-up: 150 s of match time by default (750 frames at scale 12), so the
  // creep and projectile pools reach their working size; creeps and
  // projectiles are topped up before every frame.
  double simT = 0;
  while (simT < opt.warmSim) {
    KeepPlaying(*match);
    TopUpCreeps(*spawn, *match, nextKind, opt.creeps);
    long launched = 0;
    double shotMs = 0;
    TopUpProjectiles(*match, nextTower, opt.projectiles, launched, shotMs);
    eng->Frame(kFrame);
    simT += kFrame * engine::Time::timeScale();
  }

  if (print)
    std::fprintf(stderr, "match_sim: after warm-up: gameOver %d running %d life %d enemyLife %d creeps %zu/%zu\n",
                 match->gameOver, match->running, match->Life(), match->EnemyLife(), match->enemiesInMap.size(),
                 match->aliedInMap.size());
  // Each measured frame is the game work between two frames that holds the
  // load (the creeps spawned and the shots fired to top it up) and the
  // frame itself. The benchmark's own bookkeeping (choosing shooters and
  // targets, counting projectiles) is left out of the timer.
  std::vector<double> wallMs, cpuMs, frameCpuMs;
  std::vector<long> allocs;
  wallMs.reserve(frames);
  cpuMs.reserve(frames);
  frameCpuMs.reserve(frames);
  allocs.reserve(frames);
  long topUpAllocs = 0, topUpCreeps = 0, topUpShots = 0, topUpCalls = 0;
  double sim = 0;
  long minE = 1 << 30, minA = 1 << 30, sumE = 0, sumA = 0;
  long minP = 1 << 30, sumP = 0, sumBefore = 0;
  auto cpuNow = [] { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  for (int i = 0; i < frames; ++i) {
    // The creeps' top-up (timed; its bookkeeping is a size compare).
    long a0 = g_allocs.load();
    const double c0 = cpuNow();
    const auto w0 = std::chrono::steady_clock::now();
    KeepPlaying(*match);
    topUpCreeps += TopUpCreeps(*spawn, *match, nextKind, opt.creeps);
    double cpu = cpuNow() - c0;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    // The shots' top-up (the shots alone timed, see TopUpProjectiles).
    double shotMs = 0;
    topUpCalls += TopUpProjectiles(*match, nextTower, opt.projectiles, topUpShots, shotMs);
    topUpAllocs += g_allocs.load() - a0;
    const long inFlight = ActiveProjectiles();
    // The frame (timed).
    const double scale = engine::Time::timeScale();
    const long f0 = g_allocs.load();
    const double c1 = cpuNow();
    const auto w1 = std::chrono::steady_clock::now();
    g_recording = g_sites != nullptr;
    eng->Frame(kFrame);
    g_recording = false;
    const double frameCpu = cpuNow() - c1;
    wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w1).count();
    allocs.push_back(g_allocs.load() - f0);
    cpu += shotMs + frameCpu;
    wall += shotMs;
    wallMs.push_back(wall);
    cpuMs.push_back(cpu);
    frameCpuMs.push_back(frameCpu);
    const double dt = kFrame * scale;
    sim += dt;
    simT += dt;
    const long e = static_cast<long>(match->enemiesInMap.size()), a = static_cast<long>(match->aliedInMap.size());
    const long p = ActiveProjectiles();
    minP = std::min(minP, p);
    sumP += p;
    sumBefore += inFlight;
    minE = std::min(minE, e);
    minA = std::min(minA, a);
    sumE += e;
    sumA += a;
  }

  double wallSum = 0, cpuSum = 0, frameCpuSum = 0, allocSum = 0;
  long allocMax = 0, zeroFrames = 0;
  for (int i = 0; i < frames; ++i) {
    wallSum += wallMs[i];
    cpuSum += cpuMs[i];
    frameCpuSum += frameCpuMs[i];
    allocSum += static_cast<double>(allocs[i]);
    allocMax = std::max(allocMax, allocs[i]);
    zeroFrames += allocs[i] == 0 ? 1 : 0;
  }
  out.towersBuilt = static_cast<int>(match->aliedTowers.size());
  out.creepsHeld = static_cast<double>(sumE + sumA) / (2.0 * frames);
  out.projectilesHeld = static_cast<double>(sumP) / (2.0 * frames);
  out.cpuMsPerFrame = cpuSum / frames;
  out.simPerCpu = sim / (cpuSum / 1000.0);
  out.ok = true;
  if (!print) return out;

  char stated[64];
  std::printf("match_sim: room 5 level 0, map 1, time scale %.0f, %d frames of 1/60 s after %.0f s warm-up\n",
              engine::Time::timeScale(), frames, opt.warmSim);
  std::printf("load per board: %d towers tried, %d creeps on the road, %d projectiles in flight before each frame\n",
              opt.towers, opt.creeps, opt.projectiles);
  std::printf("timed: the frame and the top-up spawns and shots before it\n");
  std::printf("%-44s %14s %14s\n", "figure", "measured", "goal");
  std::printf("%-44s %14.1f %14s\n", "simulated s per CPU s (std::clock)", sim / (cpuSum / 1000.0), ">= 500");
  std::printf("%-44s %14.1f %14s\n", "simulated s per wall s (steady_clock)", sim / (wallSum / 1000.0), ">= 500");
  std::printf("%-44s %14.3f %14s\n", "cost per frame mean, wall ms", wallSum / frames, "");
  std::printf("%-44s %14.3f %14s\n", "cost per frame p99, wall ms", Percentile(wallMs, 0.99), "");
  std::printf("%-44s %14.3f %14s\n", "cost per frame mean, CPU ms", cpuSum / frames, "");
  std::printf("%-44s %14.3f %14s\n", "cost per frame p99, CPU ms", Percentile(cpuMs, 0.99), "");
  std::printf("%-44s %14.3f %14s\n", "  of which the frame alone, CPU ms", frameCpuSum / frames, "");
  std::printf("%-44s %14.3f %14s\n", "  of which the top-ups, CPU ms", (cpuSum - frameCpuSum) / frames, "");
  std::printf("%-44s %14.1f %14s\n", "allocations per frame, mean", allocSum / frames, "0");
  std::printf("%-44s %14ld %14s\n", "allocations per frame, max", allocMax, "0");
  std::printf("%-44s %14ld %14s\n", "frames with 0 allocations", zeroFrames, "");
  std::printf("%-44s %14ld %14s\n", "top-up creeps made between frames", topUpCreeps, "");
  std::printf("%-44s %14ld %14s\n", "top-up shots between frames (ShootSingle)", topUpCalls, "");
  std::printf("%-44s %14ld %14s\n", "top-up projectiles launched by them", topUpShots, "");
  std::printf("%-44s %14ld %14s\n", "allocations in those top-ups", topUpAllocs, "");
  std::snprintf(stated, sizeof stated, "%d", opt.towers);
  std::printf("%-44s %10zu/%-3d %14s\n", "player towers (built/tried cells)", match->aliedTowers.size(),
              static_cast<int>(built.size()), stated);
  std::printf("%-44s %10zu/%-3d %14s\n", "opponent towers (live/received)", match->enemyTowers.size(), enemyBuilt,
              stated);
  std::snprintf(stated, sizeof stated, "%d", opt.creeps);
  std::printf("%-44s %14ld %14s\n", "creeps on player's road, mean", sumE / frames, stated);
  std::printf("%-44s %14ld %14s\n", "creeps on player's road, min", minE, "");
  std::printf("%-44s %14ld %14s\n", "creeps on opponent's road, mean", sumA / frames, stated);
  std::printf("%-44s %14ld %14s\n", "creeps on opponent's road, min", minA, "");
  std::snprintf(stated, sizeof stated, "%d", 2 * opt.projectiles);
  std::printf("%-44s %14ld %14s\n", "projectiles in flight (both), before frame", sumBefore / frames, stated);
  std::printf("%-44s %14ld %14s\n", "projectiles in flight (both), after frame", sumP / frames, "");
  std::printf("%-44s %14ld %14s\n", "projectiles in flight (both), after, min", minP, "");
  if (auto rt = engine::physics::PhysicsRuntime::Current())
    std::printf("%-44s %8d / %-5d %14s\n", "colliders / trigger contacts at the end", rt->world().ColliderCount(),
                rt->world().ContactPairCount(), "");
  {
    // Fingerprint of the end state: every live object's world position, bit
    // for bit, in scene order. Two builds that simulate alike print the same.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
      h ^= v;
      h *= 1099511628211ull;
    };
    long live = 0;
    if (engine::Scene* s = eng->scenes().active())
      for (const auto& o : s->objects()) {
        if (!o->activeInHierarchy()) continue;
        ++live;
        const engine::Vector3 p = o->transform().position();
        for (float f : {p.x, p.y, p.z}) {
          std::uint32_t bits;
          std::memcpy(&bits, &f, sizeof bits);
          mix(bits);
        }
      }
    std::printf("%-44s %6ld %016llx %14s\n", "end state: active objects, position hash", live,
                static_cast<unsigned long long>(h), "");
    std::printf("%-44s %6d / %-7d %14s\n", "end state: life / enemy life", match->Life(), match->EnemyLife(), "");
  }
  if (g_sites) PrintSites(exe);
  return out;
}

// Runs each load in a child process of its own (a match scene per process)
// and prints how the cost per frame grows with each count.
int Scaling(const Options& base, const char* exe) {
  std::vector<Options> loads;
  auto with = [&](int Options::*field, int v) {
    Options o = base;
    o.*field = v;
    loads.push_back(o);
  };
  loads.push_back(base);
  with(&Options::creeps, base.creeps / 2);
  with(&Options::creeps, base.creeps * 2);
  with(&Options::creeps, base.creeps * 4);
  with(&Options::towers, base.towers / 2);
  with(&Options::towers, base.towers * 2);
  with(&Options::projectiles, base.projectiles / 2);
  with(&Options::projectiles, base.projectiles * 2);
  std::vector<Result> results;
  for (const Options& o : loads) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      close(fds[0]);
      const Result r = Run(o, exe, false);
      const ssize_t w = write(fds[1], &r, sizeof r);
      _exit(w == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    Result r;
    const ssize_t got = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof r)) r = Result{}, r.load = o;
    results.push_back(r);
  }
  const Result& b = results.front();
  std::printf("match_sim scaling: %d frames of 1/60 s after %.0f s warm-up each; counts per board; cost = CPU ms per\n"
              "frame (the frame and its top-ups); x base = cost / the first row's cost\n",
              base.frames, base.warmSim);
  std::printf("%8s %8s %8s | %8s %8s %8s | %9s %7s %9s\n", "creeps", "towers", "in air", "creeps", "towers",
              "in air", "cost ms", "x base", "sim/CPU");
  std::printf("%8s %8s %8s | %8s %8s %8s |\n", "(asked)", "", "(before)", "(held)", "(built)", "(after)");
  for (const Result& r : results) {
    if (!r.ok) {
      std::printf("%8d %8d %8d | run failed\n", r.load.creeps, r.load.towers, r.load.projectiles);
      continue;
    }
    std::printf("%8d %8d %8d | %8.0f %8d %8.0f | %9.3f %7.2f %9.1f\n", r.load.creeps, r.load.towers,
                r.load.projectiles, r.creepsHeld, r.towersBuilt, r.projectilesHeld, r.cpuMsPerFrame,
                b.ok ? r.cpuMsPerFrame / b.cpuMsPerFrame : 0.0, r.simPerCpu);
  }
  return 0;
}

}  // namespace

// Usage: bench_match_sim [frames=3000] [warm-up match seconds=150]
//          [--creeps N=150] [--towers N=40] [--projectiles N=300] [--scaling]
// The counts are per board: creeps on the road, towers tried, projectiles in
// flight after each top-up (the frame then ends with fewer: shots land).
// --scaling runs the given load and loads with each count halved and
// doubled (creeps also four times), and prints the table.
// TD_ALLOC_SITES=1 also prints where the measured frames allocate (slower).
int main(int argc, char** argv) {
  Options opt;
  bool scaling = false;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto count = [&](int& field) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a number\n", a.c_str());
        std::exit(2);
      }
      field = std::max(0, std::atoi(argv[++i]));
    };
    if (a == "--creeps") count(opt.creeps);
    else if (a == "--towers") count(opt.towers);
    else if (a == "--projectiles") count(opt.projectiles);
    else if (a == "--scaling") scaling = true;
    else if (positional == 0 && !a.empty() && a[0] != '-') opt.frames = std::max(1, std::atoi(argv[i])), ++positional;
    else if (positional == 1 && !a.empty() && a[0] != '-') opt.warmSim = std::max(0.0, std::atof(argv[i])), ++positional;
    else {
      std::fprintf(stderr,
                   "usage: %s [frames] [warm-up s] [--creeps N] [--towers N] [--projectiles N] [--scaling]\n",
                   argv[0]);
      return 2;
    }
  }
  // As the game does (td's main).
  engine::PreferHugeHeapPages();
  engine::SetLogLevel(engine::LogLevel::Warning);
  if (scaling) return Scaling(opt, argv[0]);
  if (std::getenv("TD_ALLOC_SITES")) {
    g_sites = static_cast<Site*>(std::calloc(kMaxSites, sizeof(Site)));
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before any recording
  }
  return Run(opt, argv[0], true).ok ? 0 : 1;
}
