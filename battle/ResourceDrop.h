#pragma once
// ResourceData: a pickup dropped on the board by a resource tower or by the
// LifePack and ProfitBox ultimates, on a pooled object tagged "Resource"
// (sprite renderer, 2D rigid body, circle collider). It flies from the tower
// to its landing spot in one second of match time, then waits to be tapped.
// A tap on an own pickup (`OnGetMouse`, called by the pointer input for each
// "Resource" object under the pointer) collects it on the next physics step:
// its gold and lives go to the player, with floating texts. An uncollected own
// pickup vanishes after its lifetime; an opponent's pickup cannot be tapped
// and vanishes after 3 s with a "$" text, standing for the opponent's pick-up.
// Deactivating the object gives it back to its pool; the use counter
// `resourceID` makes a timer left over from an earlier use harmless.
//
// What collection needs of the match comes through `ResourceData::hooks`;
// an unset hook falls back to MatchManager and AudioManager when present.
#include <cstdint>
#include <functional>
#include <string>

#include "core/content/ContentTypes.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {
class Rigidbody2D;
class CircleCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace td {

struct ResourceDropHooks {
  // MatchManager's gold and lives and their setters.
  std::function<int64_t()> gold;
  std::function<void(int64_t)> setGold;
  std::function<int32_t()> life;
  std::function<void(int32_t)> setLife;
  // AudioManager.PlaySoundAnimation: a floating text with an optional sound.
  std::function<void(const SoundRef& clip, const std::string& text, float seconds, engine::Vector3 position,
                     Color color, float volume)>
      showText;
  // The pointer's current world position (magnet pick-up only).
  std::function<engine::Vector3()> pointerWorld;
};

class ResourceData : public engine::Behaviour {
 public:
  inline static ResourceDropHooks hooks;

  engine::Transform* thisT = nullptr;
  engine::Rigidbody2D* thisRb = nullptr;
  engine::CircleCollider2D* circleCol = nullptr;
  engine::SpriteRenderer* render = nullptr;
  engine::Vector3 initPos;
  engine::Vector3 finalPos;
  int64_t resourceValue = 0;
  int32_t resourceAOE = 0;
  int32_t resourceLife = 0;
  float resourceLifeTime = 0;
  SpriteRef resourceSprite;
  SoundRef resourceSpawnSound;  // kept; not played
  SoundRef resourceGetSound;
  bool active = false;
  float speed = 0;
  bool stopped = false;
  bool captured = false;
  bool capturedFarmer = false;
  bool alied = false;
  int32_t resourceID = 0;
  int32_t magneticAOE = 0;
  int32_t captureTick = 0;

  void Awake() override;
  void FixedUpdate() override;

  // Sets the pooled pickup up and starts it (activates the object).
  void Init(int64_t rsValue, int32_t rsAOE, float rsLifeTime, const SpriteRef& rsSprite, const SoundRef& rsSpawnSound,
            const SoundRef& rsGetSound, engine::Vector3 initPosition, engine::Vector3 finalPosition,
            int32_t magnetic, int32_t life, bool ally);
  // The pointer reached this pickup: an own, uncaptured pickup is captured
  // and its timers stop.
  void OnGetMouse();
  // Starts a magnet pick-up toward the pointer (no flow of the game calls it).
  void OnGetFarmer();
  // The 2D distance to the point is below 1 unit.
  bool CheckEndPoint(engine::Vector3 endPoint) const;
  engine::Routine DisableRoutine(int32_t ID);

  // The pickup object's template: tag "Resource", sprite renderer,
  // kinematic 2D body, trigger circle collider and this component.
  static engine::Prefab Template();

 private:
  void Collect();
  void MoveTowards(engine::Vector3 target, float maxStep);
  engine::RoutineHandle expiry_;
};

}  // namespace td
