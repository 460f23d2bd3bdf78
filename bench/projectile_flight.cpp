// Projectile flight on one board: 200 creeps in a band, a tower firing a mix
// of Missile (splash), Missile (bounce), SuperMissile, Instant and Line laser
// shots from the two pools, 10 a step, which holds about 300 projectiles in
// flight (an Instant shot lands at once). Fixed step 0.02 s. The count in
// flight is taken after every step, outside the timer.
//
// Prints wall time per simulated second, projectile steps per second, and
// heap allocations per fixed step once the pools are warm (the goal is 0).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "battle/BulletBehavior.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/scene.h"
#include "bench/alloc_counter.h"

// Heap allocations are counted to show that warm work makes none.

namespace {

using namespace td;

// Stands in for a real tower by answering TowerCombat's questions with constants. The targeting
// methods find nothing because fire() hands each shot its target directly.
struct BenchTower : engine::Behaviour, TowerCombat {
  // BonusRecord indexes this array with the numeric value of a BuffType and does no range check,
  // so the values passed in must stay within 0 to 10.
  BonusAttributes records[11];
  ShotRolls rolls;
  TowerData* combatTowerData() override { return GetComponent<TowerData>(); }
  int32_t GetFinalDamage() override { return 1; }
  int32_t GetAbsoluteBonusDamage() override { return 0; }
  int32_t GetBonusDamage() override { return 0; }
  int32_t GetAbsoluteMagicDamage() override { return 0; }
  int32_t GetBonusMagicDamage() override { return 0; }
  float GetFinalRange() override { return 300; }
  float GetCritDmg() override { return 1.5f; }
  int32_t GetCritRate() override { return 0; }
  void UpdateBonusStatus() override {}
  BonusAttributes& BonusRecord(BuffType t) override { return records[static_cast<int>(t)]; }
  ShotRolls& Rolls() override { return rolls; }
  engine::Vector3 RotationCentre() override { return {0.5f, 0.5f, 0}; }
  TargetPriority CurrentPriority() override { return TargetPriority::First; }
  MoveCreep* ChooseSingleTargetScreen() override { return nullptr; }
  void ChooseMultishotTargetScreen(int32_t, std::vector<MoveCreep*>&) override {}
  void ScanRange(std::vector<MoveCreep*>&) override {}
  MoveCreep* ChooseSingleTarget(const std::vector<MoveCreep*>&, TargetPriority) override { return nullptr; }
  void ChooseMultishotTarget(const std::vector<MoveCreep*>&, TargetPriority, int32_t,
                             std::vector<MoveCreep*>&) override {}
  void RotateFlipTower(MoveCreep&) override {}
};

// Speed, area, travel distance, target count and damage are the same for each level, so the levels
// differ only in weapon kind and in the single skill pushed here.
BulletLevel Level(BulletBehaviour kind, Skills s) {
  BulletLevel l;
  l.weaponType = kind;
  l.damage = 1;
  l.speedBulet = 8;
  l.bulletArea = 100;
  l.distanceTravel = 1200;
  l.targets = 4;
  l.skills.push_back(s);
  return l;
}

}  // namespace

int main() {
  engine::SetLogLevel(engine::LogLevel::Warning);
  engine::Engine eng;
  eng.scenes().Register(0, "Bench", [](engine::Scene&) {});
  eng.scenes().LoadScene(0);
  eng.Frame(0);
  engine::physics::InstallPhysics(eng);

  auto* pools = engine::CreateObject("Pools")->AddComponent<ObjectPoolerManager>();
  // Each pool gets its own object and starts from a length of 50, well under the number in flight,
  // which is why the warm-up has to come before any counting.
  auto makePool = [](const char* name, engine::Prefab p) {
    auto* pool = engine::CreateObject(name)->AddComponent<ObjectPooler>();
    pool->PoolLength = 50;
    pool->PooledObject = std::move(p);
    return pool;
  };
  pools->BulletPooler = makePool("Bullets", BulletPrefab());
  pools->BulletLinePooler = makePool("Lines", BulletLinePrefab());

  engine::GameObject* towerObj = engine::CreateObject("Tower");
  auto* td = towerObj->AddComponent<TowerData>();
  td->levels.resize(1);
  td->alied = true;
  td->towerState = TowerState::Active;
  auto* tower = towerObj->AddComponent<BenchTower>();

  std::vector<engine::GameObject*> creeps;
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* go = engine::CreateObject("Creep" + std::to_string(i));
    go->tag = "EnemyCreep";
    go->layer = ConstantsTD::layerCreep;
    // Lays the creeps out as 20 columns by 10 rows, half a unit apart, with x from 2 to 11.5 and y
    // from 0 to 4.5. Creep 37 is in column 17 of row 1, at (10.5, 0.5).
    go->transform().localPosition = {2.f + static_cast<float>(i % 20) * 0.5f, static_cast<float>(i / 20) * 0.5f, 0};
    auto* cd = go->AddComponent<CreepData>();
    cd->levels.resize(1);
    // About 1.07 billion. The run fires 24,000 shots at a level damage of 1, so no creep comes
    // near death and the set of targets stays constant. A power of two also converts to float
    // exactly.
    cd->levels[0].maxHealth = 1 << 30;
    cd->levels[0].creepLevelName = std::make_shared<std::vector<std::string>>();
    cd->levels[0].skills = std::make_shared<std::vector<CreepSkills>>();
    cd->CurrentHealth(static_cast<float>(1 << 30));
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
    go->AddComponent<MoveCreep>();
    creeps.push_back(go);
  }
  eng.Frame(0);

  Skills splash, bounce, none, laser;
  splash.skilltype = SkillType::Splash;
  splash.AOE = 150;
  bounce.skilltype = SkillType::Bounce;
  bounce.AOE = 150;
  bounce.bounceTargets = 4;
  bounce.bounceDmgReduction = 10;
  // This one carries a slow, and both the SuperMissile and the Instant level use it.
  none.skilltype = SkillType::Slow;
  none.slowRatio = 10;
  none.slowDuration = 0.5f;
  laser.skilltype = SkillType::LaserBeam;
  laser.targetsLaser = 4;
  // fire() picks from this array by shot number modulo 5, so the length here and that 5 must
  // change together.
  const BulletLevel levels[] = {Level(BulletBehaviour::Missile, splash), Level(BulletBehaviour::Missile, bounce),
                                Level(BulletBehaviour::SuperMissile, none), Level(BulletBehaviour::Instant, none),
                                Level(BulletBehaviour::Line, laser)};

  // Twice the number of levels, so each step fires every level exactly two times: eight shots from
  // BulletPooler and two from BulletLinePooler.
  constexpr int kShotsPerStep = 10;
  int shot = 0;
  auto fire = [&] {
    for (int k = 0; k < kShotsPerStep; ++k, ++shot) {
      const BulletLevel& lv = levels[shot % 5];
      ObjectPooler* pool = (lv.weaponType == BulletBehaviour::Line ? pools->BulletLinePooler : pools->BulletPooler).get();
      auto* b = pool->GetPooledObject()->GetComponent<BulletBehavior>();
      // 37 shares no factor with 200, so any 200 shots in a row aim at each creep once: shots 0, 1
      // and 2 take creeps 0, 37 and 74, and shot 6 takes 222 % 200 = 22. As 5 divides 200, a given
      // creep is always the target of the same level.
      engine::GameObject* target = creeps[static_cast<size_t>(shot * 37) % creeps.size()];
      b->towerRuntime = tower;
      b->towerData = td;
      b->target = target;
      b->targetPosition = target->transform().position();
      b->startPosition = {0.5f, 0.5f, 0};
      const engine::Vector3 d = target->transform().position() - b->startPosition;
      // The 90 degrees are taken off because angle 0 means pointing straight up here: a target
      // directly above gives 90 - 90 = 0, one directly to the right gives -90.
      b->transform().SetRotation(std::atan2(d.y, d.x) * engine::mathf::kRad2Deg - 90.f);
      b->InitTurret(lv, false);
      // Activation comes last, so the pooled object turns active with its tower, target, start
      // point and level already replaced. It also makes the shot count in inFlight.
      b->gameObject()->SetActive(true);
    }
  };
  // Walks all slots of both pools and counts the active ones, since idle objects stay in the pool.
  // The cost grows with pool size, not with the number in flight.
  auto inFlight = [&] {
    int n = 0;
    for (ObjectPooler* p : {pools->BulletPooler.get(), pools->BulletLinePooler.get()})
      for (const auto& r : p->PooledObjects)
        if (r && r->activeSelf()) ++n;
    return n;
  };

  for (int i = 0; i < 400; ++i) {  // warm-up: the pools grow to their working size
    fire();
    eng.Frame(engine::Clock::kFixedDelta);
  }
  const int steps = 2000;
  long flights = 0;
  double secs = 0;
  // Read after the warm-up so that pool growth is left out. The span up to the second reading also
  // covers inFlight, which allocates nothing itself.
  const long a0 = td::bench::HeapAllocations();
  for (int i = 0; i < steps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fire();
    eng.Frame(engine::Clock::kFixedDelta);
    secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Adds the count of each step, so the sum is in projectile steps: 300 in flight over 2000
    // steps gives 600,000. It serves both the average and the rate printed below.
    flights += inFlight();
  }
  const long allocs = td::bench::HeapAllocations() - a0;
  // 2000 steps of 0.02 s make 40 simulated seconds, so 2 s of wall time would print as 50 ms per
  // simulated second.
  const double simulated = steps * engine::Clock::kFixedDelta;
  std::printf("projectile_flight: %d steps, ~%ld projectiles in flight on average\n", steps, flights / steps);
  std::printf("  wall time per simulated second: %.3f ms\n", secs / simulated * 1000.0);
  std::printf("  projectile steps per second:    %.0f\n", static_cast<double>(flights) / secs);
  std::printf("  heap allocations per step once warm: %.3f (%ld in total)\n",
              static_cast<double>(allocs) / steps, allocs);
  eng.DestroyAll();
  return 0;
}
