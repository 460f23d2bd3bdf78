#pragma once
// The end state of a match as a few exact numbers: every active object's
// world position hashed bit for bit in scene order, both lives, the gold,
// the creeps made and the shots fired. Two builds that simulate alike give
// the same; the golden runs and the match benchmark print it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "match/MatchManager.h"

namespace td::testing {

struct EndState {
  long activeObjects = 0;
  std::uint64_t positionHash = 0;
  int life = 0, enemyLife = 0;
  long long gold = 0;
  long creepsMade = 0;   // the spawner's creeps, waves and sends together
  long shotsFired = 0;   // projectiles taken from the two bullet pools

  // One "name: value" line per figure.
  std::string Text() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "active objects: %ld\nposition hash: %016llx\nlife: %d\nenemy life: %d\ngold: %lld\n"
                  "creeps made: %ld\nshots fired: %ld\n",
                  activeObjects, static_cast<unsigned long long>(positionHash), life, enemyLife, gold, creepsMade,
                  shotsFired);
    return buf;
  }
};

inline EndState ReadEndState(engine::Engine& eng) {
  EndState s;
  // FNV-1a over the positions' bits.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  if (engine::Scene* scene = eng.scenes().active())
    for (const auto& o : scene->objects()) {
      if (!o->activeInHierarchy()) continue;
      ++s.activeObjects;
      const engine::Vector3 p = o->transform().position();
      for (float f : {p.x, p.y, p.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
      }
    }
  s.positionHash = h;
  if (MatchManager* m = MatchManager::InstanceIfAny()) {
    s.life = m->Life();
    s.enemyLife = m->EnemyLife();
    s.gold = m->Gold();
  }
  if (SpawCreep* spawn = SpawCreep::InstanceIfAny()) s.creepsMade = spawn->totalCreepCreated;
  if (ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny())
    for (ObjectPooler* p : {pools->BulletPooler.get(), pools->BulletLinePooler.get()})
      if (p) s.shotsFired += p->handedOut;
  return s;
}

}  // namespace td::testing
