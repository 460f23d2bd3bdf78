#pragma once
// Resource towers: a tower whose types contain Resource drops gold pickups
// around itself every `resourcetimeSpaw` seconds of match time (the first one
// period after it is built or changes level), `resourceQtSpawn` at a time,
// each at its own random spot on the tower's board. The drop placement
// `CreateResource` is shared with the LifePack and ProfitBox ultimates.
//
// The routine runs on the tower's TowerRuntime (a level change restarts it
// with the new level's values; the tower's removal ends it) and keeps the
// tower only as a weak handle.
#include <cstdint>
#include <functional>

#include "core/content/ContentTypes.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace td {

class ResourceData;
class TowerRuntime;

struct ResourceTowerHooks {
  // MatchManager.desl_enemy (the opponent board's offset); (100, 100) unset.
  std::function<engine::Vector2()> deslEnemy;
  // An inactive pickup from the resource pool; unset: the match's
  // ObjectPoolerManager.ResourcePooler.
  std::function<ResourceData*()> takePickup;
  // Random whole degrees in [0, 360) and a float in [lo, hi] (both ends);
  // unset: RandomEvents.Range and the library generator.
  std::function<int32_t()> randomAngle;
  std::function<float(float lo, float hi)> randomFloat;
};

struct ResourceTower {
  inline static ResourceTowerHooks hooks;

  // Starts the drop routine on the tower (TowerRuntimeHooks::startResource).
  static void Start(TowerRuntime& tower);
  static engine::Routine ResourceTowerRoutine(engine::Ref<TowerRuntime> tower);

  // Places one pickup on the dropping tower's board; nullptr when no pickup
  // object is to be had.
  static ResourceData* CreateResource(TowerRuntime& tower, int64_t rsValue, int32_t rsAOE, float rsLifeTime,
                                      const SpriteRef& rsSprite, const SoundRef& rsSpawnSound,
                                      const SoundRef& rsGetSound, engine::Vector3 initPos, int32_t magneticAOE,
                                      int32_t resourceLife, bool ally);

  // The landing spot for an angle (degrees) and distance, before the board
  // clamp: the distance is raised to 0.6 x the tower's width at least.
  static engine::Vector2 DropOffset(engine::Vector3 initPos, int32_t angle, float dist, float sizeX);
  // Keeps a spot 0.5 units inside the board (own board from (0, 0) right and
  // down over `mapLimit`; the opponent's shifted by `desl`).
  static engine::Vector2 ClampToBoard(engine::Vector2 p, Vec2f mapLimit, bool ally, engine::Vector2 desl);
};

}  // namespace td
