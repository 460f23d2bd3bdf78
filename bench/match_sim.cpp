// The real match scene, headless, under a mid-game load on both boards:
// about 40 towers of mixed kinds per board, about 150 creeps alive and about
// 300 projectiles in flight per board, at time scale 12. After a warm-up it
// times N frames of 1/60 s and counts heap allocations made inside each
// frame (the creep and shot top-ups between frames are not counted).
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
#include <map>
#include <new>
#include <string>
#include <vector>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/ObjectPooler.h"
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
constexpr int kTowersPerBoard = 40;
constexpr int kCreepsPerBoard = 150;
constexpr int kProjectilesPerBoard = 300;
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
// flights), until the board has kProjectilesPerBoard in flight. Returns the
// projectiles added.
int TopUpProjectiles(td::MatchManager& match, size_t& nextTower) {
  int fired = 0;
  for (int side = 0; side < 2; ++side) {
    const std::vector<td::TowerData*>& towers = side == 0 ? match.aliedTowers : match.enemyTowers;
    const std::vector<td::MoveCreep*>& creeps = side == 0 ? match.enemiesInMap : match.aliedInMap;
    if (towers.empty() || creeps.empty()) continue;
    int have = ActiveProjectiles(side);
    int idle = 0;  // towers in a row that launched nothing
    while (have < kProjectilesPerBoard && idle < static_cast<int>(towers.size())) {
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
      attack->ShootSingle(far->GetComponent<engine::Collider2D>());
      const int now = ActiveProjectiles(side);
      idle = now > have ? 0 : idle + 1;
      fired += now > have ? now - have : 0;
      have = now;
    }
  }
  return fired;
}

// Brings both roads up to the target count, kinds in turn, at kCreepLevel.
// Returns the creeps made.
int TopUpCreeps(td::SpawCreep& spawn, td::MatchManager& match, int& nextKind) {
  int made = 0;
  while (static_cast<int>(match.enemiesInMap.size()) < kCreepsPerBoard) {
    const size_t before = match.enemiesInMap.size();
    spawn.CreateCreepEnemy(nextKind, kCreepLevel, spawn.Path1Player);
    nextKind = nextKind % kCreepKinds + 1;
    if (match.enemiesInMap.size() == before) break;
    ++made;
  }
  while (static_cast<int>(match.aliedInMap.size()) < kCreepsPerBoard) {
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

// Usage: bench_match_sim [frames=3000] [warm-up match seconds=150]
// TD_ALLOC_SITES=1 also prints where the measured frames allocate (slower).
int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
  // As the game does (td's main).
  engine::PreferHugeHeapPages();
  engine::SetLogLevel(engine::LogLevel::Warning);
  if (std::getenv("TD_ALLOC_SITES")) {
    g_sites = static_cast<Site*>(std::calloc(kMaxSites, sizeof(Site)));
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before any recording
  }

  td::testing::HeadlessGame game;
  if (!game.Start({2, 5, 0})) {
    std::fprintf(stderr, "match did not start\n");
    return 1;
  }
  game.Run("wait 1");
  auto* place = td::DragPlaceTower::Instance();
  auto* res = td::ResourcesManager::Instance();
  auto* match = td::MatchManager::Instance();
  auto* spawn = td::SpawCreep::Instance();
  engine::Engine* eng = engine::Engine::Current();
  if (!place || !res || !match || !spawn || !eng) {
    std::fprintf(stderr, "match scene incomplete\n");
    return 1;
  }

  // Player's towers: kinds 1..16 in turn on every cell that takes one; the
  // opponent gets the same kinds on the same cells of its own board.
  struct Built {
    int kind;
    engine::Vector3 cell;
  };
  std::vector<Built> built;
  int kind = 1;
  for (int y = 0; y > -kMapH && static_cast<int>(built.size()) < kTowersPerBoard; --y) {
    for (int x = 0; x < kMapW && static_cast<int>(built.size()) < kTowersPerBoard; ++x) {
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
  if (auto* pools = td::ObjectPoolerManager::Instance()) {
    for (const auto& ref : pools->CreepPooler) {
      td::ObjectPooler* pool = ref.get();
      if (!pool) continue;
      while (static_cast<int>(pool->PooledObjects.size()) < kCreepPoolSize) pool->CreateObjectInPool();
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
  const double warmSim = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 150.0;
  while (simT < warmSim) {
    KeepPlaying(*match);
    TopUpCreeps(*spawn, *match, nextKind);
    TopUpProjectiles(*match, nextTower);
    eng->Frame(kFrame);
    simT += kFrame * engine::Time::timeScale();
  }

  std::fprintf(stderr, "match_sim: after warm-up: gameOver %d running %d life %d enemyLife %d creeps %zu/%zu\n",
               match->gameOver, match->running, match->Life(), match->EnemyLife(), match->enemiesInMap.size(),
               match->aliedInMap.size());
  std::vector<double> wallMs, cpuMs;
  std::vector<long> allocs;
  wallMs.reserve(frames);
  cpuMs.reserve(frames);
  allocs.reserve(frames);
  long topUpAllocs = 0, topUpCreeps = 0, topUpShots = 0;
  double sim = 0;
  long minE = 1 << 30, minA = 1 << 30, sumE = 0, sumA = 0;
  long minP = 1 << 30, sumP = 0, samplesP = 0;
  for (int i = 0; i < frames; ++i) {
    {
      const long a0 = g_allocs.load();
      KeepPlaying(*match);
      topUpCreeps += TopUpCreeps(*spawn, *match, nextKind);
      topUpShots += TopUpProjectiles(*match, nextTower);
      topUpAllocs += g_allocs.load() - a0;
    }
    const double scale = engine::Time::timeScale();
    const long a0 = g_allocs.load();
    const std::clock_t c0 = std::clock();
    const auto w0 = std::chrono::steady_clock::now();
    g_recording = g_sites != nullptr;
    eng->Frame(kFrame);
    g_recording = false;
    const auto w1 = std::chrono::steady_clock::now();
    const std::clock_t c1 = std::clock();
    allocs.push_back(g_allocs.load() - a0);
    wallMs.push_back(std::chrono::duration<double, std::milli>(w1 - w0).count());
    cpuMs.push_back(1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
    const double dt = kFrame * scale;
    sim += dt;
    simT += dt;
    const long e = static_cast<long>(match->enemiesInMap.size()), a = static_cast<long>(match->aliedInMap.size());
    if (i % 10 == 0) {
      const long p = ActiveProjectiles();
      minP = std::min(minP, p);
      sumP += p;
      ++samplesP;
    }
    minE = std::min(minE, e);
    minA = std::min(minA, a);
    sumE += e;
    sumA += a;
  }

  double wallSum = 0, cpuSum = 0, allocSum = 0;
  long allocMax = 0, zeroFrames = 0;
  for (int i = 0; i < frames; ++i) {
    wallSum += wallMs[i];
    cpuSum += cpuMs[i];
    allocSum += static_cast<double>(allocs[i]);
    allocMax = std::max(allocMax, allocs[i]);
    zeroFrames += allocs[i] == 0 ? 1 : 0;
  }

  std::printf("match_sim: room 5 level 0, map 1, time scale %.0f, %d frames of 1/60 s after %.0f s warm-up\n",
              engine::Time::timeScale(), frames, warmSim);
  std::printf("%-44s %14s %14s\n", "figure", "measured", "goal");
  std::printf("%-44s %14.1f %14s\n", "simulated s per CPU s (std::clock)", sim / (cpuSum / 1000.0), ">= 500");
  std::printf("%-44s %14.1f %14s\n", "simulated s per wall s (steady_clock)", sim / (wallSum / 1000.0), ">= 500");
  std::printf("%-44s %14.3f %14s\n", "frame cost mean, wall ms", wallSum / frames, "");
  std::printf("%-44s %14.3f %14s\n", "frame cost p99, wall ms", Percentile(wallMs, 0.99), "");
  std::printf("%-44s %14.3f %14s\n", "frame cost mean, CPU ms", cpuSum / frames, "");
  std::printf("%-44s %14.3f %14s\n", "frame cost p99, CPU ms", Percentile(cpuMs, 0.99), "");
  std::printf("%-44s %14.1f %14s\n", "allocations per frame, mean", allocSum / frames, "0");
  std::printf("%-44s %14ld %14s\n", "allocations per frame, max", allocMax, "0");
  std::printf("%-44s %14ld %14s\n", "frames with 0 allocations", zeroFrames, "");
  std::printf("%-44s %14ld %14s\n", "top-up creeps made between frames", topUpCreeps, "");
  std::printf("%-44s %14ld %14s\n", "top-up shots fired between frames", topUpShots, "");
  std::printf("%-44s %14ld %14s\n", "  allocations in those top-ups (not counted)", topUpAllocs, "");
  std::printf("%-44s %10zu/%-3d %14s\n", "player towers (built/tried cells)", match->aliedTowers.size(),
              static_cast<int>(built.size()), "~40");
  std::printf("%-44s %10zu/%-3d %14s\n", "opponent towers (live/received)", match->enemyTowers.size(), enemyBuilt,
              "~40");
  std::printf("%-44s %14ld %14s\n", "creeps on player's road, mean", sumE / frames, "~150");
  std::printf("%-44s %14ld %14s\n", "creeps on player's road, min", minE, "");
  std::printf("%-44s %14ld %14s\n", "creeps on opponent's road, mean", sumA / frames, "~150");
  std::printf("%-44s %14ld %14s\n", "creeps on opponent's road, min", minA, "");
  std::printf("%-44s %14ld %14s\n", "projectiles in flight (both boards), mean", sumP / std::max(1L, samplesP),
              "~600");
  std::printf("%-44s %14ld %14s\n", "projectiles in flight (both boards), min", minP, "");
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
  if (g_sites) PrintSites(argv[0]);
  return 0;
}
