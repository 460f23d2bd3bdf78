#pragma once
// Object pools: everything that comes and goes often in a match (creeps,
// projectiles, explosions, sounds, floating texts, resource drops) is taken
// from a pool instead of being created and destroyed.
//
// ObjectPooler holds inactive copies of one template, hands out the first
// inactive one in creation order, grows by one object when all are in use,
// and never shrinks; an object goes back simply by being deactivated.
// ObjectPoolerManager is the match scene's holder of the pools.
#include <functional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/singleton.h"

namespace td {

// Adds one component of a chosen type to a new pooled object.
using ComponentAdder = std::function<void(engine::GameObject&)>;
template <class T>
ComponentAdder AddComponentOf() {
  return [](engine::GameObject& go) { go.AddComponent<T>(); };
}

class ObjectPooler : public engine::Behaviour {
 public:
  engine::Transform* Parent = nullptr;  // where pooled objects go in the hierarchy
  engine::Prefab PooledObject;          // the template; empty for none
  std::vector<engine::Ref<engine::GameObject>> PooledObjects;
  int id = 0;                           // the creep kind of a creep pool
  int PoolLength = 10;
  std::vector<ComponentAdder> componentsToAdd;
  // Objects handed out by GetPooledObject so far (a bullet pool's: the shots
  // fired), read by the golden runs and the benchmarks.
  long handedOut = 0;

  void Start() override { Initialize(); }

  // A new empty list, then PoolLength new objects.
  void Initialize();
  void Initialize(std::vector<ComponentAdder> components);
  engine::GameObject* CreateObjectInPool();
  // The first object not active in the hierarchy, or a new one appended.
  // The caller activates and configures it; deactivating gives it back.
  engine::GameObject* GetPooledObject();
};

class ObjectPoolerManager : public engine::Behaviour, public engine::Singleton<ObjectPoolerManager> {
 public:
  engine::Ref<ObjectPooler> BulletPooler;
  engine::Ref<ObjectPooler> BulletLinePooler;
  engine::Ref<ObjectPooler> BulletExplosion;
  engine::Transform* creepParent = nullptr;
  std::vector<engine::Ref<ObjectPooler>> CreepPooler;
  engine::Ref<ObjectPooler> AudioPooler;
  engine::Ref<ObjectPooler> AudioTextPooler;
  engine::Ref<ObjectPooler> ResourcePooler;
  float size = 0;  // not read
  // The match's grid factor (1 on Path maps, 2 on Maze maps), read when the
  // pools start to scale the floating texts; filled by the match scene.
  std::function<float()> generalSize;

  void Awake() override;
  void Start() override;
  void OnDestroy() override { Release(this); }
};

}  // namespace td
