// Target scans and attacks of a busy board: 40 turrets (half multishot)
// over 200 creeps. Measures the time of one scan per turret and counts heap
// allocations in the warm scan and shot paths. Goal: 0 allocations per scan
// and per shot once warm.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerAttack.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/ConstantsTD.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "bench/alloc_counter.h"

// Heap allocations are counted to show that warm work makes none.

using namespace td;

// Each result is a difference of two readings around a warm loop: the buffers are filled first,
// then the allocation counter is read, the work repeated and the counter read again. Setup
// allocations therefore stay out of the figures.
int main() {
  engine::SetLogLevel(engine::LogLevel::Error);
  engine::Engine eng;
  eng.scenes().Register(0, "Match", [](engine::Scene&) {});
  eng.scenes().LoadScene(0);
  eng.Frame(1.0 / 60);

  auto hooks = std::make_shared<TowerRuntimeHooks>();
  long launched = 0;
  // The hook counts the launch and does nothing more, so no bullet work enters the shot figures.
  hooks->initBullet = [&launched](BulletLaunch&) { ++launched; };

  auto single = std::make_shared<ScriptableTower>();
  single->size = {1, 1};
  single->towerType->push_back(TowerType::Turret);
  TowerLevel l(0);
  l.range = 350;
  l.fireRate = 0.5f;
  l.critChance = 20;
  single->levels.push_back(l);
  // The copy is taken after the level is pushed, since the Multishot skill goes into levels[0]. It
  // has its own level vector, so the single-shot definition stays without the skill.
  auto multi = std::make_shared<ScriptableTower>(*single);
  Skills ms;
  ms.skilltype = SkillType::Multishot;
  ms.multiShotTargets = 4;
  multi->levels[0].skills.push_back(ms);

  std::vector<TowerAttack*> turrets;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* go = engine::CreateObject("Tower");
    // Ten columns by four rows, 3 units apart: turret 37 stands at (21, 9).
    go->transform().localPosition = {static_cast<float>(i % 10) * 3.0f, static_cast<float>(i / 10) * 3.0f, 0};
    engine::GameObject* anim = engine::CreateObject("Animation", &go->transform());
    for (const char* n : {"FirePoint1", "FirePoint2", "FirePoint3", "SpellPoint"})
      engine::CreateObject(n, &anim->transform());
    auto* td = go->AddComponent<TowerData>();
    go->AddComponent<TowerRuntime>()->hooks = hooks;
    auto* atk = go->AddComponent<TowerAttack>();
    go->AddComponent<TowerSellDelegate>();
    // Odd indices take the multishot definition, which makes 20 of the 40 turrets.
    td->CopyData(i % 2 ? multi.get() : single.get());
    td->SetSize();
    td->Init(i, true);
    td->GetComponent<TowerRuntime>()->Init();
    atk->Init();
    turrets.push_back(atk);
  }
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* go = engine::CreateObject("Creep");
    go->layer = ConstantsTD::layerCreep;
    // The creeps span x 0 to 28.5 and y 0 to 10.8, which covers the turret grid of 0 to 27 by 0 to
    // 9.
    go->transform().localPosition = {static_cast<float>(i % 20) * 1.5f, static_cast<float>(i / 20) * 1.2f, 0};
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
    auto* cd = go->AddComponent<CreepData>();
    cd->levels.push_back(CreepLevel{});
    cd->CurrentHealth(static_cast<float>(100 + i % 7));
    auto* mc = go->AddComponent<MoveCreep>();
    mc->creepData = cd;
    // Scatters the distances so that they don't follow creation order: creeps 0, 1, 2, 3 get 0,
    // 37, 74, 10. Values repeat after 101 creeps.
    mc->distFromDestination = static_cast<float>((i * 37) % 101);
  }

  auto scanAll = [&] {
    for (TowerAttack* a : turrets) {
      // Drops the held target so that each measured scan starts without one.
      a->target.reset();
      a->ScanForTarget();
    }
  };
  for (int i = 0; i < 5; ++i) scanAll();  // warm the buffers

  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 2000;
  long before = td::bench::HeapAllocations();
  const auto start = Clock::now();
  for (int r = 0; r < kRounds; ++r) scanAll();
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  const long scanAllocs = td::bench::HeapAllocations() - before;

  // Shots: a single-target attack and a volley per turret.
  for (TowerAttack* a : turrets) a->ScanForTarget();
  auto shootAll = [&] {
    for (TowerAttack* a : turrets) {
      TowerRuntime* rt = a->towerRuntime();
      if (rt->multiShotEnabled) {
        // A volley goes at the target list left by the scan just before; the shot rounds don't
        // scan again.
        a->ShootMultishot(a->targets);
      } else if (a->target) {
        rt->RandomAttacks();
        a->FinalizeAttack();
      }
    }
  };
  // One unmeasured round warms the shot path. It also raises the launch count, hence the second
  // snapshot below.
  shootAll();
  before = td::bench::HeapAllocations();
  const long launchedBefore = launched;
  for (int r = 0; r < 200; ++r) shootAll();
  const long shotAllocs = td::bench::HeapAllocations() - before;
  // Counts launches that reached the hook, so every bullet of a volley counts and a turret without
  // a target adds nothing.
  const long shots = launched - launchedBefore;

  // The 40 here and in the divisor must follow the turret loop. 2000 rounds make 80000 scans, so
  // 160000 us would print as 2.000.
  std::printf("tower targeting: %d turrets x 200 creeps, %.3f us per turret scan\n", 40,
              us / (kRounds * 40.0));
  std::printf("tower targeting: %ld allocations in %d warm scans (goal 0)\n", scanAllocs, kRounds * 40);
  std::printf("tower targeting: %ld allocations in %ld warm shots (goal 0)\n", shotAllocs, shots);
  // The exit code is 0 even when a goal is missed; the result has to be read from the output.
  return 0;
}
