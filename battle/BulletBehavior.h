#pragma once
// BulletBehavior: the component on every pooled projectile. A shooter takes
// an inactive projectile from a pool, fills in who fired it, at what and from
// where, calls one of the three initialisers and activates the object. The
// projectile then flies on every fixed physics step, hits by arriving at its
// aim point (Missile, SuperMissile), at once (Instant) or by touching creeps
// (Line), applies its hit skills (splash, bounce, laser pierce, slow, stun,
// critical damage, blind miss) and deactivates itself, which hands it back to
// its pool.
//
// Sides: an own tower's projectile acts on creeps tagged "EnemyCreep", an
// opponent tower's on creeps tagged "AliedCreep". Both run the same code.
//
// Once warm a flight allocates nothing: the hit lists and the query buffer
// keep their capacity across activations.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/TurretSkills.h"
#include "core/content/BulletData.h"
#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
class AnimatorController;
class AudioClip;
class CircleCollider2D;
class Collider2D;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace td {

struct BulletLaunch;
class CreepData;
class TowerCombat;
class TowerData;

// What projectiles and the shots that make them ask of the running match and
// its resources; the match installs them, an unset hook finds nothing (no
// map kind: Path; not over; own board on screen).
struct BulletResourceHooks {
  std::function<std::shared_ptr<const engine::AnimatorController>(const AnimatorRef&)> animatorController;
  // The trail look of a trail template (its TrailRenderer), nullptr when unknown.
  std::function<const engine::TrailRenderer*(const TemplateRef&)> trailLook;
  // The map kind of the running match (sets the projectile size once).
  std::function<TDType()> mapType;
  // The running match is over: no more shots, sounds or explosions.
  std::function<bool()> gameOver;
  // The camera shows the opponent's board (sounds and explosions follow it).
  std::function<bool()> enemyCamOn;
};

class BulletBehavior final : public engine::Behaviour {
  // The fields every flight step reads are declared first, together: the
  // stamp and the position begin in the behaviour's own cache line, the rest
  // and the target handle's pointer and count share the next one (hundreds
  // of projectiles fly at once). Fields the shooter fills and flight state
  // are mixed there.
  // The stamp (ObjectName::revision) of a name seen equal to targetName, 0
  // for none: while the target's name still carries it, the name is known
  // unchanged without comparing the text.
  mutable std::uint64_t nameSeen_ = 0;
  engine::Vector3 pos_;  // the flight's own position (exact aim tests)

 public:
  engine::Vector3 targetPosition;  // filled by the shooter
  // Flight state.
  float speed = 1;
  BulletBehaviour weaponType = BulletBehaviour::Missile;
  bool slowBullet = false;

 private:
  bool hadTarget_ = false;  // launched at a creep rather than at a point
  // From the launch to the end of a flight, the steps keep the position in
  // pos_ alone, and the object takes it once a frame (Update) and when the
  // flight ends (OnDisable). What reads a flying projectile's object (its
  // drawing and trail) does so once a frame, after Update; the steps no
  // longer touch the object's line for each of hundreds of projectiles.
  // Not for a projectile with a collider, which the physics follows step by
  // step.
  bool positionHeld_ = false;

 public:
  // --- filled by the shooter before initialising ---
  engine::Ref<engine::GameObject> target;  // creep aimed at, or none
  engine::Vector3 from{0, 1, 0};           // the firing tower's up direction

  // --- flight state ---
  // The target's name at launch (written only by this class, together with
  // nameSeen_).
  std::string targetName;

  // --- filled by the shooter before initialising ---
  engine::Ref<engine::Behaviour> towerAttack;  // the firing tower's TowerAttack (not read here)
  engine::Ref<TowerData> towerData;
  TowerCombat* towerRuntime = nullptr;         // valid while `towerData` is
  engine::Vector3 startPosition;

  // --- flight state ---
  engine::TrailRenderer* trail = nullptr;
  int32_t damage = 1;
  int32_t newDamage = 1;
  int32_t bulletArea = 100;
  float rangeTower = 0;
  bool alied = false;
  engine::Vector3 centerTower;
  std::shared_ptr<const engine::AnimatorController> explosionAnimation;
  const engine::AudioClip* explosionSound = nullptr;
  bool explosionAnim = false;
  float size = 1;
  bool Line = false;  // set on the Line template
  engine::CircleCollider2D* collider = nullptr;
  bool active = false;
  std::vector<engine::GameObject*> enemyHitedLaser;
  std::vector<engine::GameObject*> enemyHitedBounce;
  engine::Vector3 direction;
  float newAngle = 0;

  inline static BulletResourceHooks resources;

  // --- initialisers (`showCrit` asks for the critical-damage text) ---
  // A tower's own shot, from its current level.
  void InitTurret(bool showCrit);
  // A tower's second or third projectile kind.
  void InitTurret(const BulletLevel& bulletLevel, bool showCrit);
  // A shot of an ultimate or launcher skill.
  void InitSpell(const BulletLevel& bulletLevel, const Skills& skill, bool showCrit);

  // The damage the next hit would deal.
  int32_t GetFinalDmg() const;
  void ExplodeBullet(engine::GameObject* enemy);
  void BasicSkills(engine::GameObject* enemy);
  void HitEnemy(engine::GameObject* enemy, int32_t dmg);
  void CheckColisionSplash(int32_t aoe);
  // Aims at the richest enemy creep touching the projectile; false when
  // there is none (the aim is then unchanged).
  bool NewTarget();
  void NewTargetBounce(int32_t bounceAoe, int32_t damageReduction);
  void RotateBullet();
  void PlayExplosionAnimation();
  void TryShowCrit(bool showCrit);
  // The tag of the creeps this projectile acts on.
  const std::string& EnemyTag() const;
  // `go` carries EnemyTag().
  bool IsEnemy(const engine::GameObject& go) const;

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  struct Source;  // the values an initialiser reads
  void Init(const Source& src, bool keepAimWithoutTarget, bool showCrit);
  void SetEndPointLine(int32_t distanceTravel);
  void FaceTarget();
  bool TargetValid() const;  // exists, active and still carries targetName
  // `t` (not null) still carries targetName. A stamp belongs to one name
  // state of one object, so an equal stamp is the very name seen equal
  // before; only another stamp needs the text compared.
  bool NamedAsAimed(const engine::GameObject& t) const {
    return t.name.revision() == nameSeen_ || NameMatches(t);
  }
  bool NameMatches(const engine::GameObject& t) const;
  // The distance flown per fixed step: speed times the match's fixed step
  // (MatchManager::FixedDeltaGameTime, which is the engine's).
  float StepLength() const { return speed * engine::Time::fixedDeltaTime(); }
  // Aims at `t` (not null) under its present name.
  void TakeName(const engine::GameObject& t);
  void Deactivate();
  void HitOne(engine::GameObject* enemy);
  float CritFactor() const;
  // The laser rule for one creep; false when it was ignored (dead or hit
  // before).
  bool LaserContact(engine::GameObject* enemy, CreepData* creep);

  engine::SpriteRenderer* sprite_ = nullptr;
  bool laserRule_ = false;     // inside the laser rule
  float critFactor_ = 1;  // the tower's factor at launch, used when the tower is gone
  std::vector<engine::Collider2D*> hits_;

 public:
  // Declared last: the skill records are large and read only on hits, so
  // the fields every flight step reads stay together in a few cache lines.
  TurretSkills turretSkills;
};

// Fills the projectile of a turret shot from the attack loop's hand-off and
// initialises it (the level's own shot for number 1, the second or third
// projectile kind otherwise), with the critical text shown. The caller has
// set its rotation and activates it. (TowerRuntimeHooks::initBullet.)
void InitTurretBullet(BulletLaunch& launch);

// Templates of the two projectile pools: the ordinary projectile and the Line
// projectile (which carries a trigger circle collider and hits by contact).
engine::Prefab BulletPrefab();
engine::Prefab BulletLinePrefab();

}  // namespace td
