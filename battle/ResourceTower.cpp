/*
 * Produces pickups from a tower: a routine waits out the level's period, holds until the tower is
 * Active, then calls CreateResource once per pickup due. CreateResource draws an angle and a
 * distance, turns them into a spot with DropOffset, pushes it onto the board with ClampToBoard and
 * hands start and landing points to the pickup's Init. Pickups come from a hook or from a pool
 * built on demand; random draws and the opponent board's offset can be replaced through the same
 * static hooks.
 */
#include "battle/ResourceTower.h"

#include <cmath>
#include <random>

#include "core/ObjectPooler.h"
#include "battle/ResourceDrop.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/RandomEvents.h"

namespace td {

namespace {

int32_t RandomAngle() {
  if (ResourceTower::hooks.randomAngle) return ResourceTower::hooks.randomAngle();
  return RandomEvents::Range(0, 360);
}

float RandomFloat(float lo, float hi) {
  if (ResourceTower::hooks.randomFloat) return ResourceTower::hooks.randomFloat(lo, hi);
  // Catches an empty or reversed range before the distribution, which requires ordered bounds. A
  // tower with range 0 gets distance 0 here, and DropOffset then raises it.
  if (!(hi > lo)) return lo;
  // Both ends included: draw on the closed interval's float grid.
  return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.f))(RandomEvents::Generator());
}

engine::Vector2 DeslEnemy() {
  if (ResourceTower::hooks.deslEnemy) return ResourceTower::hooks.deslEnemy();
  return {100, 100};
}

// The pool of pickups under the match's pool manager, made with its first
// objects on the first drop of a match whose scene set up none. The pool is
// filled here, so its own start (which would start a new list) is left off.
ObjectPooler* ResourcePool(ObjectPoolerManager& pools) {
  if (ObjectPooler* p = pools.ResourcePooler.get()) return p;
  engine::Scene* scene = pools.gameObject()->scene();
  if (!scene) return nullptr;
  engine::GameObject* go = scene->CreateObject("Resources", &pools.transform());
  auto* pool = go->AddComponent<ObjectPooler>();
  pool->SetEnabled(false);
  // Parent, template and length have to be in place before Initialize fills the pool.
  pool->Parent = &go->transform();
  pool->PooledObject = ResourceData::Template();
  pool->PoolLength = 10;
  pool->Initialize();
  // Kept on the manager so that the next drop finds this pool at the top instead of building a
  // second one.
  pools.ResourcePooler = engine::Ref<ObjectPooler>(pool);
  return pool;
}

ResourceData* TakePickup() {
  if (ResourceTower::hooks.takePickup) return ResourceTower::hooks.takePickup();
  ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny();
  ObjectPooler* pool = pools ? ResourcePool(*pools) : nullptr;
  if (!pool) return nullptr;
  engine::GameObject* go = pool->GetPooledObject();
  return go ? go->GetComponent<ResourceData>() : nullptr;
}

}  // namespace

void ResourceTower::Start(TowerRuntime& tower) {
  tower.StartRoutine(ResourceTowerRoutine(engine::Ref<TowerRuntime>(&tower)), "ResourceTowerRoutine");
}

engine::Routine ResourceTower::ResourceTowerRoutine(engine::Ref<TowerRuntime> tower) {
  while (true) {
    TowerRuntime* t = tower.get();
    TowerData* td = t ? t->towerData() : nullptr;
    if (!td || td->levels.empty()) co_return;
    co_await engine::WaitForSeconds(td->CurrentLevel().resourcetimeSpaw);
    // A disabled tower holds its drop until it is Active again.
    while (true) {
      // Fetched again after each suspension: the tower may have been removed during the wait, and
      // a pointer taken before it would dangle.
      t = tower.get();
      td = t ? t->towerData() : nullptr;
      if (!td) co_return;
      if (td->towerState == TowerState::Active) break;
      co_await engine::NextFrame();
    }
    // Read after the waits, so the drop uses the level in force now. A quantity of 0 drops
    // nothing, and the loop goes on to the next period.
    const TowerLevel& lv = td->CurrentLevel();
    for (int32_t i = 0; i < lv.resourceQtSpawn; ++i)
      CreateResource(*t, lv.resourceValue, lv.resourceAOE, lv.resourceLifeTime, lv.resourceSprite,
                     lv.resourceSpawnSound, lv.resourceGetSound, td->GetCenterPos(), lv.magneticAOE, 0, td->alied);
  }
}

engine::Vector2 ResourceTower::DropOffset(engine::Vector3 initPos, int32_t angle, float dist, float sizeX) {
  // The minimum keeps the pickup off the tower itself: with a width of 2, a drawn 0.5 becomes 1.2,
  // and at 90 degrees the spot is 1.2 above the start.
  if (dist < 0.6f * sizeX) dist = 0.6f * sizeX;
  const float a = static_cast<float>(angle) * engine::mathf::kDeg2Rad;
  return {initPos.x + dist * std::cos(a), initPos.y + dist * std::sin(a)};
}

engine::Vector2 ResourceTower::ClampToBoard(engine::Vector2 p, Vec2f mapLimit, bool ally, engine::Vector2 desl) {
  // Shifts all four limits together. For a 10 by 8 board the own side allows x from 0.5 to 9.5 and
  // y from -7.5 to -0.5; with an offset of (100, 100) the opponent's allows 100.5 to 109.5 and
  // 92.5 to 99.5.
  const float dx = ally ? 0.f : desl.x;
  const float dy = ally ? 0.f : desl.y;
  if (p.x < 0.5f + dx) p.x = 0.5f + dx;
  if (p.x > mapLimit.x - 0.5f + dx) p.x = mapLimit.x - 0.5f + dx;
  if (p.y > -0.5f + dy) p.y = -0.5f + dy;
  if (p.y < 0.5f - mapLimit.y + dy) p.y = 0.5f - mapLimit.y + dy;
  return p;
}

ResourceData* ResourceTower::CreateResource(TowerRuntime& tower, int64_t rsValue, int32_t rsAOE, float rsLifeTime,
                                            const SpriteRef& rsSprite, const SoundRef& rsSpawnSound,
                                            const SoundRef& rsGetSound, engine::Vector3 initPos, int32_t magneticAOE,
                                            int32_t resourceLife, bool ally) {
  TowerData* td = tower.towerData();
  if (!td || td->levels.empty()) return nullptr;
  const int32_t angle = RandomAngle();
  // The level's range is in hundredths of a unit: 300 allows a distance of up to 3.
  const float dist = RandomFloat(0.f, static_cast<float>(td->CurrentLevel().range) * 0.01f);
  engine::Vector2 p = DropOffset(initPos, angle, dist, td->size().x);
  // The tower's side picks the board, the dropping tower's `alied`.
  p = ClampToBoard(p, tower.mapLimit, td->alied, DeslEnemy());
  ResourceData* drop = TakePickup();
  // Without a pickup this drop is skipped; the tower's routine ignores the result and tries again
  // next period.
  if (!drop) return nullptr;
  drop->Init(rsValue, rsAOE, rsLifeTime, rsSprite, rsSpawnSound, rsGetSound, initPos, {p.x, p.y, 0.f}, magneticAOE,
             resourceLife, ally);
  return drop;
}

}  // namespace td
