/*
 * Fires projectiles for skills: each Shoot function takes pooled bullets, plays one sound, makes
 * one set of stun and critical rolls and passes every bullet through Launch. The rolls are written
 * to the tower's shared ShotRolls, whose try counters carry over from shot to shot. Launch turns
 * the bullet, fills its fields and activates it last. A missing tower data, pool or bullet ends
 * the shot quietly.
 */
#include "battle/SkillShots.h"

#include <cmath>

#include "battle/BulletBehavior.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/AudioManager.h"
#include "core/RandomEvents.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider_2d.h"
#include "core/HookCalls.h"

namespace td {

namespace {

// The manager registered in this scene, without searching the scene when
// there is none (hot paths run every fixed step).
template <class T>
T* Registered() {
  return T::HasInstance() ? T::InstanceIfAny() : nullptr;
}

// The pseudo-random roll shared by critical and stun tries: the count of
// tries grows until a success resets it.
bool Try(int32_t chance, int32_t& count) {
  // Counted before the roll, so the first try after a success passes 1 and a try after three
  // failures passes 4.
  ++count;
  if (RandomEvents::PseudoRandomEvent(static_cast<float>(chance), count)) {
    count = 0;
    return true;
  }
  return false;
}

engine::Vector3 UpOf(const TowerData& td) {
  // Rotation 0 means facing up, while cosine and sine measure from the x axis, hence the 90
  // degrees: rotation 0 gives (0, 1).
  const float a = (td.transform().rotation() + 90.f) * engine::mathf::kDeg2Rad;
  return {std::cos(a), std::sin(a), 0};
}

engine::Vector3 SpellPoint(TowerData& td, TowerCombat& tower) {
  if (engine::GameObject* sp = td.spellPoint.get()) return sp->transform().position();
  return tower.RotationCentre();
}

engine::Vector3 ColliderPosition(MoveCreep& creep) {
  engine::Vector3 p = creep.transform().position();
  if (auto* c = creep.GetComponent<engine::Collider2D>()) {
    p.x += c->offset().x;
    p.y += c->offset().y;
  }
  return p;
}

// Fills and launches one projectile; `target` may be null (a point shot).
void Launch(TowerCombat& tower, TowerData& td, BulletBehavior& b, engine::GameObject* target, engine::Vector3 aim,
            const BulletLevel& bulletLevel, const Skills& skill, bool showCrit) {
  b.transform().SetRotation(SkillShots::RotateShoot(tower.RotationCentre(), aim));
  // The bullet is reused, so the field is cleared rather than left with a value from an earlier
  // shot.
  b.towerAttack = nullptr;
  b.towerRuntime = &tower;
  b.towerData = &td;
  b.startPosition = SpellPoint(td, tower);
  b.target = target;
  // Keeps the bullet's own z, so the aim changes its course in the plane and not its depth.
  b.targetPosition = {aim.x, aim.y, b.transform().position().z};
  b.from = UpOf(td);
  b.InitSpell(bulletLevel, skill, showCrit);
  // Comes last, so the bullet is not active while its fields are half filled.
  b.gameObject()->SetActive(true);
}

}  // namespace

float SkillShots::RotateShoot(engine::Vector3 origin, engine::Vector3 point) {
  const engine::Vector3 d = point - origin;
  // atan2 measures from the x axis and the bullet points up at rotation 0, so 90 is taken off: a
  // point straight above gives 0, one to the right -90, one to the left 90.
  return std::atan2(d.y, d.x) * engine::mathf::kRad2Deg - 90.f;
}

BulletBehavior* SkillShots::TakeBullet(BulletBehaviour weaponType) {
  ObjectPoolerManager* pools = Registered<ObjectPoolerManager>();
  if (!pools) return nullptr;
  ObjectPooler* pool = (weaponType == BulletBehaviour::Line ? pools->BulletLinePooler : pools->BulletPooler).get();
  engine::GameObject* go = pool ? pool->GetPooledObject() : nullptr;
  return go ? go->GetComponent<BulletBehavior>() : nullptr;
}

void SkillShots::PlayBulletSound(TowerCombat& tower, const BulletLevel& bulletLevel, bool ultimate) {
  AudioManager* audio = Registered<AudioManager>();
  if (!audio || bulletLevel.bulletSound.empty()) return;
  const engine::AudioClip* clip = engine::LoadAudioClip(bulletLevel.bulletSound);
  if (!ultimate) {
    if (ReadHook(BulletBehavior::resources.gameOver, false)) return;
    TowerData* td = tower.combatTowerData();
    // The two flags differ when the tower's board is on view: an own tower (true) is heard while
    // the enemy camera is off (false), and an opponent's while it is on.
    if (!td || td->alied == ReadHook(BulletBehavior::resources.enemyCamOn, false)) return;
  }
  audio->PlaySound(clip, 1.f);
}

void SkillShots::RandomAttacks(TowerCombat& tower, const BulletLevel& bulletLevel) {
  ShotRolls& r = tower.Rolls();
  // Cleared first, since a level without a Stun skill never reaches the roll and would keep the
  // last shot's result.
  r.stunHit = false;
  for (const Skills& s : bulletLevel.skills) {
    if (s.skilltype != SkillType::Stun) continue;
    r.stunHit = Try(s.chance, r.stunCount);
    break;
  }
  const int32_t critRate = tower.GetCritRate();
  // A rate of 0 skips the roll altogether, so it does not advance the critical counter.
  r.criticalHit = critRate > 0 ? Try(critRate, r.critCount) : false;
}

void SkillShots::ShootSingle(TowerCombat& tower, MoveCreep& target, const BulletLevel& bulletLevel,
                             const Skills& skill, bool ultimate) {
  TowerData* td = tower.combatTowerData();
  if (!td) return;
  BulletBehavior* b = TakeBullet(bulletLevel.weaponType);
  // The bullet is taken before the sound and the rolls, so a shot without one makes no noise and
  // uses up no try.
  if (!b) return;
  PlayBulletSound(tower, bulletLevel, ultimate);
  RandomAttacks(tower, bulletLevel);
  Launch(tower, *td, *b, target.gameObject(), target.transform().position(), bulletLevel, skill, true);
}

void SkillShots::ShootMultishot(TowerCombat& tower, const std::vector<MoveCreep*>& targets,
                                const BulletLevel& bulletLevel, const Skills& skill, bool ultimate) {
  TowerData* td = tower.combatTowerData();
  if (!td) return;
  PlayBulletSound(tower, bulletLevel, ultimate);
  RandomAttacks(tower, bulletLevel);
  bool first = true;
  for (MoveCreep* creep : targets) {
    // A null entry is skipped without touching `first`, so the critical text goes to the first
    // bullet really launched.
    if (!creep) continue;
    BulletBehavior* b = TakeBullet(bulletLevel.weaponType);
    // With no bullet left the remaining creeps get none; those already launched fly on.
    if (!b) return;
    Launch(tower, *td, *b, creep->gameObject(), ColliderPosition(*creep), bulletLevel, skill, first);
    first = false;
  }
}

void SkillShots::ShootMultishot(TowerCombat& tower, const std::vector<engine::Vector3>& points,
                                const BulletLevel& bulletLevel, const Skills& skill, bool ultimate) {
  TowerData* td = tower.combatTowerData();
  if (!td) return;
  PlayBulletSound(tower, bulletLevel, ultimate);
  RandomAttacks(tower, bulletLevel);
  bool first = true;
  for (const engine::Vector3& p : points) {
    BulletBehavior* b = TakeBullet(bulletLevel.weaponType);
    if (!b) return;
    // Null target: the bullet is given just the point to aim at.
    Launch(tower, *td, *b, nullptr, p, bulletLevel, skill, first);
    first = false;
  }
}

}  // namespace td
