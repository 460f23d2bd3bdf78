/*
 * Carries a projectile from launch to impact. An initialiser gathers a level's values in a Source,
 * and Init copies them, with the tower's rolls, into the component; the shooter must have filled
 * the tower, target and start fields by then. Each FixedUpdate refreshes the aim, moves pos_ and
 * tests for arrival, while Line shots report their hits through OnTriggerEnter2D. Both routes meet
 * in ExplodeBullet, which picks one hit rule and reaches creeps through BasicSkills. The searches
 * for targets and splash victims share the buffer hits_.
 */
#include "battle/BulletBehavior.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "battle/TowerAttack.h"
#include "battle/TowerRuntime.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/HookCalls.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"

namespace td {

namespace {

// The manager registered in this scene, without searching the scene when
// there is none (hot paths run every fixed step).
template <class T>
T* Registered() {
  return T::HasInstance() ? T::InstanceIfAny() : nullptr;
}

constexpr char kEnemyCreepTag[] = "EnemyCreep";
constexpr char kAliedCreepTag[] = "AliedCreep";
const std::string kEnemyCreep = kEnemyCreepTag;
const std::string kAliedCreep = kAliedCreepTag;

// `go` carries the tag `tag`; with the tag's length known here, the compare
// is a few loads, not a call.
template <std::size_t N>
bool Tagged(const engine::GameObject& go, const char (&tag)[N]) {
  // N counts the terminating zero, so the text has N - 1 characters: "EnemyCreep" gives N = 11 and
  // a length of 10.
  return std::string_view(go.tag) == std::string_view(tag, N - 1);
}
constexpr int kInstantAttempts = 10;

engine::Vector3 MoveTowards(engine::Vector3 cur, engine::Vector3 target, float maxDelta) {
  const engine::Vector3 d = target - cur;
  const float dist = d.Magnitude();
  // Returns the target itself when it is within reach, not a computed point near it. The arrival
  // tests compare positions with ==, so rounding here would keep a flight from ending. The zero
  // test also guards the division below.
  if (dist <= maxDelta || dist == 0.f) return target;
  return cur + d / dist * maxDelta;
}

// Degrees of the rotation about z that turns `from` onto `to`.
float FromToAngle(engine::Vector3 from, engine::Vector3 to) {
  // A difference of two angles, counterclockwise positive and not wrapped to a half turn: from up
  // (0, 1) to right (1, 0) gives 0 - 90 = -90.
  return (std::atan2(to.y, to.x) - std::atan2(from.y, from.x)) * engine::mathf::kRad2Deg;
}

const engine::AudioClip* Clip(const SoundRef& ref) { return ref.empty() ? nullptr : engine::LoadAudioClip(ref); }

}  // namespace

// What the three initialisers take from their source (tower level or
// projectile level), and the damage each computes.
struct BulletBehavior::Source {
  bool trail = false;
  const TemplateRef* trailPrefab = nullptr;
  const SpriteRef* sprite = nullptr;
  const std::vector<Skills>* skills = nullptr;
  int32_t damage = 0;
  float speedBulet = 0;
  int32_t bulletArea = 0;
  bool slowBullet = false;
  BulletBehaviour weaponType = BulletBehaviour::Missile;
  bool animationExplode = false;
  const AnimatorRef* explosionAnimator = nullptr;
  const SoundRef* explosionSound = nullptr;
  int32_t distanceTravel = 0;

  // A projectile level and a tower level carry the same projectile fields.
  template <class Level>
  static Source Of(const Level& b) {
    // The pointers borrow from the level, so a Source must not outlive it; the initialisers use it
    // up before they return. damage stays 0 here because each initialiser computes it in its own
    // way.
    Source s;
    s.trail = b.trail;
    s.trailPrefab = &b.trailPrefab;
    s.sprite = &b.bulletSprite;
    s.skills = &b.skills;
    s.speedBulet = b.speedBulet;
    s.bulletArea = b.bulletArea;
    s.slowBullet = b.slowBullet;
    s.weaponType = b.weaponType;
    s.animationExplode = b.animationExplode;
    s.explosionAnimator = &b.explosionAnimator;
    s.explosionSound = &b.explosionSound;
    s.distanceTravel = b.distanceTravel;
    return s;
  }
};

const std::string& BulletBehavior::EnemyTag() const { return alied ? kEnemyCreep : kAliedCreep; }

// Makes the same choice as EnemyTag, but on the character arrays, whose length Tagged knows.
bool BulletBehavior::IsEnemy(const engine::GameObject& go) const {
  return alied ? Tagged(go, kEnemyCreepTag) : Tagged(go, kAliedCreepTag);
}

void BulletBehavior::Awake() {
  sprite_ = GetComponent<engine::SpriteRenderer>();
  trail = GetComponent<engine::TrailRenderer>();
  if (trail) {
    trail->SetSortingLayer("Bullet");
    trail->sortingOrder = 2;
  }
  TDType kind = TDType::Path;
  if (resources.mapType) kind = resources.mapType();
  // Multiplies into the scale of each later launch. Without a mapType hook the kind stays Path and
  // the factor 1.
  size = kind == TDType::Maze ? 1.8f : 1.f;
  // Looked up for the Line template alone. Init takes a null collider as the sign that the
  // object's position may lag behind pos_ between frames.
  if (Line) collider = GetComponent<engine::CircleCollider2D>();
  hits_.reserve(32);
  enemyHitedLaser.reserve(8);
  enemyHitedBounce.reserve(8);
}

// A pooled projectile comes back with the lists of its last flight, and creeps left in them would
// be skipped as already hit. Setting active lets OnTriggerEnter2D accept contacts again.
void BulletBehavior::OnEnable() {
  active = true;
  enemyHitedLaser.clear();
  enemyHitedBounce.clear();
}

// ---------------------------------------------------------------- set-up

void BulletBehavior::InitTurret(bool showCrit) {
  TowerData* td = towerData.get();
  if (!td || !towerRuntime) return;
  const TowerLevel& lv = td->CurrentLevel();
  Source s = Source::Of(lv);
  // The tower supplies this damage ready for use; the other two initialisers work it out from the
  // projectile level and the tower's bonuses.
  s.damage = towerRuntime->GetFinalDamage();
  Init(s, false, showCrit);
}

void BulletBehavior::InitTurret(const BulletLevel& bulletLevel, bool showCrit) {
  if (!towerData || !towerRuntime) return;
  Source s = Source::Of(bulletLevel);
  // The flat bonus is added first, then the percentage applies to the sum, rounded down: damage
  // 40, flat 10 and 25 percent give 1.25 * 50 = 62.5, so 62.
  const float p = 1.f + static_cast<float>(towerRuntime->GetBonusDamage()) / 100.f;
  s.damage = static_cast<int32_t>(
      std::floor(p * static_cast<float>(bulletLevel.damage + towerRuntime->GetAbsoluteBonusDamage())));
  Init(s, true, showCrit);
}

void BulletBehavior::InitSpell(const BulletLevel& bulletLevel, const Skills& skill, bool showCrit) {
  if (!towerData || !towerRuntime) return;
  Source s = Source::Of(bulletLevel);
  // Same formula as for a turret shot, fed with the tower's magic bonuses.
  const float p = 1.f + static_cast<float>(towerRuntime->GetBonusMagicDamage()) / 100.f;
  s.damage = static_cast<int32_t>(
      std::floor(p * static_cast<float>(bulletLevel.damage + towerRuntime->GetAbsoluteMagicDamage())));
  Init(s, false, false);
  if (skill.skilltype == SkillType::LineStrike) {
    // Comes after Init, which refills turretSkills from the level. A LineStrike then flies as a
    // laser that may hit as many creeps as the level has targets.
    turretSkills.laser = true;
    turretSkills.laserSkill = Skills{};
    turretSkills.laserSkill.skilltype = SkillType::LaserBeam;
    turretSkills.laserSkill.targetsLaser = bulletLevel.targets;
    turretSkills.nothing = false;
  }
  TryShowCrit(showCrit);
}

void BulletBehavior::Init(const Source& src, bool keepAimWithoutTarget, bool showCrit) {
  // Used without a null test, like towerRuntime below: the three initialisers return early when
  // either is missing.
  TowerData* td = towerData.get();
  // 1. Trail.
  if (trail) {
    const engine::TrailRenderer* look =
        (src.trail && resources.trailLook && src.trailPrefab) ? resources.trailLook(*src.trailPrefab) : nullptr;
    if (src.trail) {
      // Without a known template the trail keeps the look it had before.
      if (look) {
        trail->time = look->time;
        trail->startWidth = look->startWidth;
        trail->endWidth = look->endWidth;
        trail->startColor = look->startColor;
        trail->endColor = look->endColor;
        trail->minVertexDistance = look->minVertexDistance;
      }
      // Drops the points of the previous flight, so a reused projectile does not start with an old
      // streak.
      trail->Clear();
      trail->SetEnabled(true);
    } else {
      trail->SetEnabled(false);
    }
  }
  // 2. Sprite.
  if (sprite_ && src.sprite) sprite_->sprite = src.sprite->empty() ? nullptr : engine::LoadSprite(*src.sprite);
  // 3. Skills with the tower's rolls.
  const ShotRolls& rolls = towerRuntime->Rolls();
  turretSkills.UpdateBulletSkills(src.skills, rolls.stunHit, rolls.criticalHit, rolls.blindHit);
  // 4. Damage.
  damage = src.damage;
  // damage is the base value and newDamage the working value: BasicSkills adds the extras to
  // newDamage for one hit, then sets it back to damage.
  newDamage = src.damage;
  // 5. Flight values.
  speed = src.speedBulet;
  bulletArea = src.bulletArea;
  slowBullet = src.slowBullet;
  weaponType = src.weaponType;
  explosionAnim = src.animationExplode;
  // Assigned on every launch, null included, so a reused projectile cannot show the explosion of
  // an earlier shot.
  explosionAnimation = (src.explosionAnimator && resources.animatorController && !src.explosionAnimator->empty())
                           ? resources.animatorController(*src.explosionAnimator)
                           : nullptr;
  explosionSound = src.explosionSound ? Clip(*src.explosionSound) : nullptr;
  rangeTower = towerRuntime->GetFinalRange();
  alied = td->alied;
  centerTower = towerRuntime->RotationCentre();
  // A copy for shots that outlive their tower; CritFactor falls back to it.
  critFactor_ = towerRuntime->GetCritDmg();
  // 6. Scale and place.
  const float k = size * static_cast<float>(bulletArea) / 100.f;
  // bulletArea is a percentage of the map's size factor: 1.8 with an area of 50 gives a scale of
  // 0.9.
  transform().localScale = {k, k, 1};
  transform().SetPosition(startPosition);
  pos_ = transform().position();
  positionHeld_ = collider == nullptr;
  // 7. Aim.
  engine::GameObject* t = target.get();
  // Kept apart from target because a creep may vanish in flight. FixedUpdate needs to tell a lost
  // creep, which ends the flight, from a shot aimed at a bare point, which flies on.
  hadTarget_ = t != nullptr;
  if (t) {
    TakeName(*t);
  } else if (!keepAimWithoutTarget) {
    targetName = "Ha";
    nameSeen_ = 0;
  }
  // A Line shot ignores the creep's position and flies along its own rotation, so the shooter has
  // to set the rotation before initialising.
  if (weaponType == BulletBehaviour::Line) {
    SetEndPointLine(src.distanceTravel);
  } else if (t) {
    const engine::Vector3 p = t->transform().position();
    // Takes the creep's x and y but keeps the projectile's depth. With no creep, the point the
    // shooter stored stays the aim.
    targetPosition = {p.x, p.y, pos_.z};
  }
  // 8. Instant shots are not drawn.
  if (sprite_) sprite_->SetEnabled(weaponType != BulletBehaviour::Instant);
  // 10. Critical text (skill shots show it after their laser set-up).
  if (showCrit) TryShowCrit(true);
}

void BulletBehavior::SetEndPointLine(int32_t distanceTravel) {
  const float r = static_cast<float>(distanceTravel) / 100.f;
  // Rotation 0 means facing up, hence the extra 90 degrees. With distanceTravel 300 and rotation 0
  // the end lies 3 units above centerTower; the distance counts from the tower's centre, not from
  // startPosition.
  const float a = (transform().rotation() + 90.f) * engine::mathf::kDeg2Rad;
  targetPosition = {centerTower.x + r * std::cos(a), centerTower.y + r * std::sin(a), 0};
}

// Prefers the tower's present factor, so a change during the flight still counts on the hit.
float BulletBehavior::CritFactor() const {
  return (towerData && towerRuntime) ? towerRuntime->GetCritDmg() : critFactor_;
}

// Repeats the sum of BasicSkills without hitting or changing anything, so the two must stay in
// step. newDamage 50 with slow damage 10 and a critical factor of 2 gives 120.
int32_t BulletBehavior::GetFinalDmg() const {
  float d = static_cast<float>(newDamage);
  if (turretSkills.slow) d += static_cast<float>(turretSkills.slowSkill.slowDamage);
  if (turretSkills.stunHit && turretSkills.stun) d += static_cast<float>(turretSkills.stunSkill.stunDamage);
  if (turretSkills.criticalHit) d *= CritFactor();
  return static_cast<int32_t>(d);
}

// The number comes from GetFinalDmg, so damage and skills must be set before this call. The text
// appears at the tower, offset by half its size, not at the projectile.
void BulletBehavior::TryShowCrit(bool showCrit) {
  if (!showCrit || !turretSkills.criticalHit) return;
  TowerData* td = towerData.get();
  AudioManager* audio = Registered<AudioManager>();
  if (!td || !audio) return;
  const engine::Vector3 p = td->transform().position();
  const Vec2f s = td->size();
  audio->PlaySoundAnimation(nullptr, std::to_string(GetFinalDmg()) + "!", 1.f,
                            {p.x + s.x * 0.5f, p.y + s.y * 0.5f, p.z}, ConstantsTD::RedColor, 1.f);
}

// ---------------------------------------------------------------- flight

bool BulletBehavior::NameMatches(const engine::GameObject& t) const {
  if (t.name != targetName) return false;
  // Remembering the stamp lets NamedAsAimed answer with one integer compare until the name
  // changes. A mismatch leaves the old stamp alone.
  nameSeen_ = t.name.revision();
  return true;
}

void BulletBehavior::TakeName(const engine::GameObject& t) {
  targetName = t.name;
  nameSeen_ = t.name.revision();
}

bool BulletBehavior::TargetValid() const {
  engine::GameObject* t = target.get();
  return t && t->activeInHierarchy() && NamedAsAimed(*t);
}

// Leads to OnDisable, which gives the object its final position.
void BulletBehavior::Deactivate() { gameObject()->SetActive(false); }

void BulletBehavior::FixedUpdate() {
  engine::GameObject* t = target.get();
  // 1. Aim update.
  switch (weaponType) {
    case BulletBehaviour::Missile:
      // When the creep is inactive but keeps its name, the last aim point stands and the missile
      // flies on to where the creep was last seen.
      if (t && NamedAsAimed(*t) && t->activeInHierarchy()) {
        const engine::Vector3 p = t->transform().position();
        targetPosition = {p.x, p.y, pos_.z};
      }
      break;
    case BulletBehaviour::SuperMissile:
      // Picks another creep instead of flying on. NewTarget leaves targetPosition alone, so the
      // new creep's position is taken over on the next step. If nothing is found, the old target
      // stays and the name test below decides.
      if (!TargetValid()) {
        NewTarget();
        t = target.get();
      } else {
        const engine::Vector3 p = t->transform().position();
        targetPosition = {p.x, p.y, pos_.z};
      }
      break;
    case BulletBehaviour::Line:
      // The end point was reached in the step before. The exact compare works because MoveTowards
      // returns the target itself.
      if (pos_ == targetPosition) {
        Deactivate();
        return;
      }
      break;
    case BulletBehaviour::Instant: break;
  }
  // 2. A target reused under a new name (or destroyed) ends the flight; the
  // rest of the step still runs. A shot launched without a target at a point
  // has no name to lose.
  if (weaponType != BulletBehaviour::Line && hadTarget_ && !(t && NamedAsAimed(*t))) Deactivate();
  // 3. Facing turn.
  if (slowBullet) RotateBullet();
  // 4. Move.
  pos_ = MoveTowards(pos_, targetPosition, StepLength());
  // (A flight ended earlier in this step still moves its object.)
  if (!positionHeld_) gameObject()->transform().SetPosition(pos_);
  // 5. Attack test.
  switch (weaponType) {
    case BulletBehaviour::Missile:
    case BulletBehaviour::SuperMissile:
      // An arriving shot hits its creep even if that is inactive by now, as long as the name still
      // matches.
      if (pos_ == targetPosition) {
        t = target.get();
        if (t && NamedAsAimed(*t)) {
          ExplodeBullet(t);
        } else if (!hadTarget_) {
          // A point shot without a creep has nothing to hit there.
          Deactivate();
        }
      }
      break;
    case BulletBehaviour::Instant:
      // The first pass usually finds the target valid and hits it. Otherwise NewTarget supplies
      // one and the next pass tests it. Returning without Deactivate leaves the end to
      // ExplodeBullet, so a bouncing Instant shot stays alive and strikes its next creep on the
      // following step.
      for (int i = 0; i < kInstantAttempts; ++i) {
        if (TargetValid()) {
          ExplodeBullet(target.get());
          return;
        }
        // A search that found nothing would find nothing again: nothing has
        // moved since, so the remaining attempts cannot change the outcome.
        if (!NewTarget()) break;
      }
      Deactivate();
      break;
    case BulletBehaviour::Line: break;
  }
}

void BulletBehavior::Update() {
  if (positionHeld_) gameObject()->transform().SetPosition(pos_);
}

void BulletBehavior::OnDisable() {
  if (!positionHeld_) return;
  // Clearing the flag makes the rest of a FixedUpdate that ended the flight write pos_ straight to
  // the object, since no Update will do it any more.
  positionHeld_ = false;
  gameObject()->transform().SetPosition(pos_);
}

// Turns by the angle between the tower's up direction and the line to the creep; without an active
// creep the last rotation stays. slowBullet switches this turning on for each step and does not
// change the speed.
void BulletBehavior::RotateBullet() {
  engine::GameObject* t = target.get();
  if (!t || !t->activeInHierarchy()) return;
  direction = t->transform().position() - pos_;
  newAngle = FromToAngle(from, direction);
  transform().SetRotation(newAngle);
}

void BulletBehavior::FaceTarget() { RotateBullet(); }

// Searches around the projectile, not the tower, with the tower's range in hundredths: 250 gives a
// radius of 2.5. Success replaces the target and its name, but not targetPosition.
bool BulletBehavior::NewTarget() {
  engine::Physics2D::OverlapCircleAll(pos_.xy(), rangeTower * 0.01f, engine::physics::LayerBit(ConstantsTD::layerCreep),
                                      hits_);
  engine::GameObject* best = nullptr;
  int32_t bestGold = 0;
  for (engine::Collider2D* c : hits_) {
    engine::GameObject* go = c->gameObject();
    if (!IsEnemy(*go)) continue;
    CreepData* cd = go->GetComponent<CreepData>();
    // A creep without level data counts as 0 gold but can still be chosen, because the first enemy
    // found is accepted whatever its reward. On equal gold the earlier one stays.
    const int32_t gold = (cd && cd->HasLevel()) ? cd->currentLevel().rewardGold : 0;
    if (!best || gold > bestGold) {
      best = go;
      bestGold = gold;
    }
  }
  if (!best) return false;
  target = best;
  // A shot launched at a bare point now has a creep to lose, so the name test in FixedUpdate
  // applies to it from here on.
  hadTarget_ = true;
  TakeName(*best);
  FaceTarget();
  return true;
}

// ---------------------------------------------------------------- hits

void BulletBehavior::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!active || !other) return;
  engine::GameObject* go = other->gameObject();
  if (!IsEnemy(*go)) return;
  CreepData* cd = go->GetComponent<CreepData>();
  // Tested before the dead check below because LaserContact has its own, and because a laser must
  // stay active for further creeps.
  if (turretSkills.laser) {
    LaserContact(go, cd);
    return;
  }
  if (cd && !cd->dead) {
    ExplodeBullet(go);
    // One contact uses up a shot that is not a laser: a second creep touched in the same physics
    // step is ignored. OnEnable sets the flag again.
    active = false;
  }
}

// Hits a living creep at most once per flight, and ends the flight when the list is full: with
// targetsLaser 3 the third creep is the last.
bool BulletBehavior::LaserContact(engine::GameObject* go, CreepData* cd) {
  if ((cd && cd->dead) || std::find(enemyHitedLaser.begin(), enemyHitedLaser.end(), go) != enemyHitedLaser.end())
    return false;
  // ExplodeBullet sends laser hits back to this method unless the flag is set, so without it the
  // two would call each other endlessly.
  laserRule_ = true;
  ExplodeBullet(go);
  laserRule_ = false;
  enemyHitedLaser.push_back(go);
  if (static_cast<int32_t>(enemyHitedLaser.size()) >= turretSkills.laserSkill.targetsLaser) {
    active = false;
    Deactivate();
  }
  return true;
}

void BulletBehavior::ExplodeBullet(engine::GameObject* enemy) {
  if (!enemy) return;
  // The order of these tests is the priority: a miss cancels every effect, and laser goes before
  // splash, splash before bounce. One projectile applies one of these rules.
  if (turretSkills.blindHit) {
    Deactivate();
    engine::LogInfo("Miss!!");
    return;
  }
  if (turretSkills.laser) {
    // A laser that arrives on its target (a flight other than Line) counts
    // that creep like a touched one, and once it has hit it, has nothing
    // more to do there.
    if (!laserRule_) {
      if (!LaserContact(enemy, enemy->GetComponent<CreepData>())) Deactivate();
      return;
    }
    BasicSkills(enemy);
    return;
  }
  if (turretSkills.splash) {
    // The creep that set off the splash gets no separate hit; it is hurt by being inside the
    // circle like the others.
    CheckColisionSplash(turretSkills.splashSkill.AOE);
    PlayExplosionAnimation();
    Deactivate();
    return;
  }
  if (turretSkills.bounce) {
    // Checked on arrival, before the hit. With bounceTargets 3 three creeps are hit, and a fourth
    // arrival just ends the flight.
    if (static_cast<int32_t>(enemyHitedBounce.size()) >= turretSkills.bounceSkill.bounceTargets) {
      Deactivate();
      return;
    }
    BasicSkills(enemy);
    // Listed before the search, which would otherwise find the creep just hit as the nearest one.
    enemyHitedBounce.push_back(enemy);
    NewTargetBounce(turretSkills.bounceSkill.AOE, turretSkills.bounceSkill.bounceDmgReduction);
    return;
  }
  BasicSkills(enemy);
  Deactivate();
}

// Slow and stun damage are added first and a critical hit multiplies the sum: 40 with slow 10,
// stun 5 and factor 2 deals 110. The extra damage counts even when the creep has no mover to slow
// or stun.
void BulletBehavior::BasicSkills(engine::GameObject* enemy) {
  // A stun roll only stuns when the projectile carries a stun record.
  const bool stuns = turretSkills.stunHit && turretSkills.stun;
  // Only a slow or a stun needs the creep's mover.
  MoveCreep* move = (turretSkills.slow || stuns) ? enemy->GetComponent<MoveCreep>() : nullptr;
  if (turretSkills.slow) {
    newDamage += turretSkills.slowSkill.slowDamage;
    if (move)
      move->SlowCreep(turretSkills.slowSkill.slowDuration, static_cast<float>(turretSkills.slowSkill.slowRatio),
                      false);
  }
  if (stuns) {
    newDamage += turretSkills.stunSkill.stunDamage;
    if (move) move->StunCreep(turretSkills.stunSkill.stunDuration, true);
  }
  if (turretSkills.criticalHit) newDamage = static_cast<int32_t>(static_cast<float>(newDamage) * CritFactor());
  HitEnemy(enemy, newDamage);
  // A splash calls this method once per creep; without the reset the extras would pile up from one
  // creep to the next.
  newDamage = damage;
}

void BulletBehavior::HitEnemy(engine::GameObject* enemy, int32_t dmg) {
  // A tagged object without CreepData takes no damage and raises no error.
  if (CreepData* cd = enemy->GetComponent<CreepData>()) cd->Hit(dmg, enemy);
}

// aoe is a diameter in hundredths, so 200 gives a radius of 1.
void BulletBehavior::CheckColisionSplash(int32_t aoe) {
  engine::Physics2D::OverlapCircleAll(pos_.xy(), static_cast<float>(aoe) * 0.005f,
                                      engine::physics::LayerBit(ConstantsTD::layerCreep), hits_);
  // The loop walks the shared buffer, so nothing called from it may start another search on this
  // projectile.
  for (engine::Collider2D* c : hits_) {
    engine::GameObject* go = c->gameObject();
    if (IsEnemy(*go)) BasicSkills(go);
  }
}

// Aims at the nearest enemy in the circle that this flight has not hit yet; on equal distance the
// first one found stays. The radius follows the same rule as for a splash.
void BulletBehavior::NewTargetBounce(int32_t bounceAoe, int32_t damageReduction) {
  engine::Physics2D::OverlapCircleAll(pos_.xy(), static_cast<float>(bounceAoe) * 0.005f,
                                      engine::physics::LayerBit(ConstantsTD::layerCreep), hits_);
  engine::GameObject* best = nullptr;
  float bestDist = 0;
  for (engine::Collider2D* c : hits_) {
    engine::GameObject* go = c->gameObject();
    if (!IsEnemy(*go)) continue;
    if (std::find(enemyHitedBounce.begin(), enemyHitedBounce.end(), go) != enemyHitedBounce.end()) continue;
    const float d = engine::Vector3::Distance(go->transform().position(), pos_);
    if (!best || d < bestDist) {
      best = go;
      bestDist = d;
    }
  }
  // With no fresh creep in reach the flight ends here, even if bounces are left.
  if (!best) {
    Deactivate();
    return;
  }
  target = best;
  hadTarget_ = true;
  TakeName(*best);
  startPosition = pos_;
  const engine::Vector3 p = best->transform().position();
  targetPosition = {p.x, p.y, pos_.z};
  FaceTarget();
  damage = static_cast<int32_t>(
      std::floor((1.f - static_cast<float>(damageReduction) / 100.f) * static_cast<float>(damage)));
}

void BulletBehavior::PlayExplosionAnimation() {
  if (!explosionAnim) return;
  if (ReadHook(resources.gameOver, false)) return;
  // Plays just for the board on screen: an own shot is silent while the camera shows the opponent,
  // an opponent's shot while it does not. With the hook unset, own shots play.
  if (alied == ReadHook(resources.enemyCamOn, false)) return;
  if (AudioManager* audio = Registered<AudioManager>())
    audio->PlayExplosionAnimation(explosionSound, explosionAnimation, turretSkills.splashSkill.AOE, pos_, 1.f);
}

// ---------------------------------------------------------------- hand-off

void InitTurretBullet(BulletLaunch& launch) {
  // Anything missing leaves the projectile as it was, so a reused one keeps the values of its last
  // flight.
  BulletBehavior* b = launch.projectile ? launch.projectile->GetComponent<BulletBehavior>() : nullptr;
  if (!b || !launch.towerRuntime || !launch.towerData) return;
  b->towerAttack = static_cast<engine::Behaviour*>(launch.towerAttack);
  b->towerRuntime = launch.towerRuntime;
  b->towerData = launch.towerData;
  // Init reads the target and both positions, so these fields must be filled before the calls
  // below.
  b->target = launch.target;
  b->targetPosition = launch.targetPosition;
  b->startPosition = launch.startPosition;
  b->from = launch.from;
  // Number 1 uses the tower's current level, as does a higher number that comes without a level of
  // its own.
  if (launch.bulletNumber != 1 && launch.bulletLevel) {
    b->InitTurret(*launch.bulletLevel, true);
  } else {
    b->InitTurret(true);
  }
}

// ---------------------------------------------------------------- templates

namespace {
// Adds BulletBehavior last, after the renderer, trail and collider that its Awake looks up. The
// trail starts disabled and Init turns it on for shots that have one.
void BuildBullet(engine::GameObject& root, bool line) {
  root.tag = "Bullet";
  root.layer = ConstantsTD::layerBullet;
  root.AddComponent<engine::SpriteRenderer>()->SetSortingLayer("Bullet");
  root.AddComponent<engine::TrailRenderer>()->SetEnabled(false);
  if (line) {
    auto* c = root.AddComponent<engine::CircleCollider2D>();
    // A trigger reports contacts through OnTriggerEnter2D without pushing the creeps it passes
    // through.
    c->SetIsTrigger(true);
    c->SetRadius(0.15f);
    root.AddComponent<engine::Rigidbody2D>();
  }
  root.AddComponent<BulletBehavior>()->Line = line;
}
}  // namespace

engine::Prefab BulletPrefab() {
  return {"Bullet", [](engine::GameObject& root) { BuildBullet(root, false); }};
}
// The collider on this template makes its projectiles write their position on every fixed step, so
// contacts are tested where the shot really is.
engine::Prefab BulletLinePrefab() {
  return {"BulletLine", [](engine::GameObject& root) { BuildBullet(root, true); }};
}

}  // namespace td
