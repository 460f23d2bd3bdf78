/*
 * Runs a turret's attacks with two coroutines that Init starts. One looks for creeps every 0.1 s
 * and leaves its choice in `target`, or in `targets` for multishot; the other waits for that
 * choice, aims, fires and sleeps out the fire period. They meet in the runtime's towerAttackState:
 * while it is Cooldown, the scan pauses. Every bullet goes through Launch, which takes a pooled
 * projectile, describes the shot in a BulletLaunch, hands that to the initBullet hook and then
 * activates the projectile. Lateness between shots is carried over, so that the average rate keeps
 * to the fire period.
 */
#include "battle/TowerAttack.h"

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "core/ObjectPooler.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "engine/physics/collider_2d.h"

namespace td {

namespace {
constexpr float kScanPeriod = 0.1f;
// A creep without data counts as alive.
bool IsDead(const MoveCreep& c) { return c.creepData && c.creepData->dead; }
}  // namespace

// Cached at the first successful lookup; a failed one is tried again on the next call.
TowerRuntime* TowerAttack::towerRuntime() {
  if (!towerRuntime_ && gameObject()) towerRuntime_ = GetComponent<TowerRuntime>();
  return towerRuntime_;
}

TowerData* TowerAttack::towerData() {
  if (!towerData_ && gameObject()) towerData_ = GetComponent<TowerData>();
  return towerData_;
}

double TowerAttack::Now() {
  TowerRuntime* rt = towerRuntime();
  return rt ? static_cast<double>(rt->TotalTime()) : 0.0;
}

void TowerAttack::Init() {
  TowerData* td = towerData();
  // AttackRoutine uses the tower data and runtime without null tests, so neither routine may start
  // unless both exist.
  if (!td || !towerRuntime() || !td->HasType(TowerType::Turret)) return;
  ResetAttack();
  inRange_.reserve(16);
  StartRoutine(ScanRoutine(), "ScanRoutine");
  StartRoutine(AttackRoutine(), "AttackRoutine");
}

void TowerAttack::ResetAttack() {
  errorShotTime = 0;
  // The first shot's interval is measured from here.
  lastShotTime = Now();
  if (ObjectPoolerManager* pm = ObjectPoolerManager::InstanceIfAny()) {
    bulletPooler = pm->BulletPooler;
    bulletLinePooler = pm->BulletLinePooler;
  }
  firePoint = 1;
  TowerData* td = towerData();
  currentFirepoint = td ? td->firePoint1.get() : nullptr;
  if (TowerRuntime* rt = towerRuntime()) rt->towerAttackState = TowerAttackState::Ready;
}

engine::Vector3 TowerAttack::FirePointPosition() const {
  if (currentFirepoint) return currentFirepoint->transform().position();
  return transform().position();
}

// --- scan ---

engine::Routine TowerAttack::ScanRoutine() {
  while (true) {
    ScanForTarget();
    co_await engine::WaitForSeconds(kScanPeriod);
    // Polling each frame lets the next scan follow the end of a cooldown promptly, and keeps
    // `targets` unchanged until the attack routine clears it.
    while (towerRuntime() && towerRuntime()->towerAttackState == TowerAttackState::Cooldown)
      co_await engine::NextFrame();
  }
}

void TowerAttack::ScanForTarget() {
  TowerData* td = towerData();
  TowerRuntime* rt = towerRuntime();
  if (!td || !rt || td->towerState != TowerState::Active) return;
  if (MoveCreep* t = target.get()) {
    // Keeping: from the tower object's position (the footprint's corner) to
    // the creep's position.
    const float d = engine::Vector3::Distance(transform().position(), t->transform().position());
    // Only drops the creep; a replacement is chosen by a later scan, not in this pass.
    if (IsDead(*t) || d > rt->GetFinalRange()) target.reset();
    return;
  }
  target.reset();
  rt->ScanRange(rt->GetFinalRange(), inRange_);
  if (inRange_.empty()) {
    // Tells CheckErrorFireRate that the gap before the next shot was idle time, not lateness.
    noTargets = true;
    return;
  }
  if (rt->multiShotEnabled) {
    rt->ChooseMultishotTarget(inRange_, rt->targetPriority(), rt->maxTargets, choice_);
    // The swap publishes the new choice without allocating; the old storage serves as scratch for
    // a later scan.
    targets.Swap(choice_);
  } else {
    target = rt->ChooseSingleTarget(inRange_, rt->targetPriority());
  }
}

// --- attack ---

engine::Routine TowerAttack::AttackRoutine() {
  while (true) {
    TowerData* td = towerData();
    TowerRuntime* rt = towerRuntime();
    while (td->towerState != TowerState::Active) co_await engine::NextFrame();
    while (rt->multiShotEnabled && targets.empty()) co_await engine::NextFrame();
    while (!rt->multiShotEnabled && !target) co_await engine::NextFrame();

    // The multishot flag can change during the waits above. If neither branch fits, the loop
    // returns to the waits.
    if (target && !rt->multiShotEnabled) {
      // One roll covers all bullets of this shot. It comes before the animation because the hook
      // is told whether the hit is critical.
      rt->RandomAttacks();
      rt->RotateFlipTower(*target);
      if (rt->hooks && rt->hooks->attackAnimation)
        rt->hooks->attackAnimation(*td, rt->rolls.criticalHit);
      else
        td->animationDelay = 0;
      co_await engine::WaitForSeconds(td->animationDelay);
      // The state is still Ready during the delay, so a scan may have dropped the creep, or it may
      // be gone.
      CheckAnimationTarget();
      // With nobody left to shoot, no cooldown starts and lastShotTime stays as it was.
      if (!FinalizeAttack()) continue;
      rt->towerAttackState = TowerAttackState::Cooldown;
      const double period = rt->GetFinalFireRate();
      // The next shot has its own animation delay, so that is taken off here along with the
      // carried lateness. Period 1.0, delay 0.2 and error 0.05 give a wait of 0.75; a target found
      // at once is then shot 0.95 after this one.
      co_await engine::WaitForSeconds(static_cast<float>(period - errorShotTime - td->animationDelay));
      // Cleared before the state turns Ready, so the resumed scan chooses afresh by priority
      // instead of keeping this creep.
      target.reset();
      rt->towerAttackState = TowerAttackState::Ready;
    } else if (rt->multiShotEnabled && !targets.empty()) {
      rt->towerAttackState = TowerAttackState::Cooldown;
      if (const TargetMap::Entry* first = targets.First(); first && first->creep)
        rt->RotateFlipTower(*first->creep);
      SelectFirePoint();
      ShootMultishot(targets);
      CheckErrorFireRate();
      lastShotTime = Now();
      const double period = rt->GetFinalFireRate();
      // Multishot plays no attack animation, so only the carried lateness shortens this wait.
      co_await engine::WaitForSeconds(static_cast<float>(period - errorShotTime));
      targets.Clear();
      rt->towerAttackState = TowerAttackState::Ready;
    }
  }
}

void TowerAttack::CheckAnimationTarget() {
  if (!target) ScanForTarget();
}

bool TowerAttack::FinalizeAttack() {
  MoveCreep* t = target.get();
  if (!t) return false;
  TowerRuntime* rt = towerRuntime();
  // The creep may have moved during the animation, or be a different one, so the tower aims again.
  rt->RotateFlipTower(*t, FirePointPosition());
  ShootSingle(t->GetComponent<engine::Collider2D>());
  // Must run before lastShotTime is overwritten, since it measures the interval since the previous
  // shot.
  CheckErrorFireRate();
  lastShotTime = Now();
  return true;
}

void TowerAttack::CheckErrorFireRate() {
  TowerRuntime* rt = towerRuntime();
  if (!noTargets) {
    const double period = rt->GetFinalFireRate();
    // With a period of 1.0, an interval of 1.05 adds 0.05. The shortened wait then gives about
    // 0.95, which adds -0.05 and brings the sum back to 0.
    errorShotTime += (Now() - lastShotTime) - period;
  } else {
    errorShotTime = 0;
  }
  noTargets = false;
}

// --- shots ---

void TowerAttack::Launch(int32_t bulletNumber, engine::GameObject* targetObj, engine::Vector3 aim, float rotation) {
  TowerData* td = towerData();
  TowerRuntime* rt = towerRuntime();
  // May be null when there is no pool or it yields no object; the hook is still called, with a
  // null projectile.
  engine::GameObject* projectile = GetNewBullet(bulletNumber);
  BulletLaunch l;
  l.projectile = projectile;
  l.bulletNumber = bulletNumber;
  l.towerAttack = this;
  l.towerRuntime = rt;
  l.towerData = td;
  l.target = targetObj;
  // Keeps the projectile's own z, so the aim differs from it only in the plane.
  l.targetPosition = engine::Vector3(aim.x, aim.y, projectile ? projectile->transform().position().z : 0.0f);
  l.from = rt->Up();
  l.startPosition = FirePointPosition();
  l.rotation = rotation;
  if (projectile) projectile->transform().SetRotation(rotation);
  InitNewBullet(bulletNumber, l);
  if (projectile) projectile->SetActive(true);
}

void TowerAttack::ShootSingle(engine::Collider2D* targetCollider) {
  TowerData* td = towerData();
  const int32_t shoots = td->CurrentLevel().shoots;
  // With neither a collider nor a target, the bullets get a null target and aim at the origin.
  engine::GameObject* obj = targetCollider ? targetCollider->gameObject() : (target ? target->gameObject() : nullptr);
  const engine::Vector3 aim = obj ? obj->transform().position() : engine::Vector3{};
  for (int32_t i = 0; i < shoots; ++i) {
    // Must precede FirePointPosition: it sets currentFirepoint, from which this bullet's rotation
    // and start are taken.
    const int32_t n = CheckFirePoint();
    PlayBulletSound(AudioShoot(n));
    const float rotation = RotateShoot(FirePointPosition());
    Launch(n, obj, aim, rotation);
  }
}

void TowerAttack::ShootMultishot(const TargetMap& volley) {
  TowerData* td = towerData();
  TowerRuntime* rt = towerRuntime();
  const TowerLevel& level = td->CurrentLevel();
  if (td->alied) PlayBulletSound(level.bulletSound);
  // One roll serves the whole volley, including the extra line shots below, which do not roll
  // again.
  rt->RandomAttacks();
  volley.ForEach([&](const TargetMap::Entry& e) {
    if (!e.creep) return;
    for (int32_t i = 0; i < level.shoots; ++i) {
      const int32_t n = CheckFirePoint();
      const float rotation = RotateShoot(*e.creep, FirePointPosition());
      Launch(n, e.creep->gameObject(), e.creep->transform().position(), rotation);
    }
  });
  if (level.weaponType == BulletBehaviour::Line) {
    // Line weapons still fire the shots for which no creep was found, as a fan around the first
    // creep's direction.
    const int32_t extra = rt->maxTargets - static_cast<int32_t>(volley.size());
    const TargetMap::Entry* first = volley.First();
    if (extra > 0 && first && first->creep) {
      const float start = FindStartAngle(*first->creep, FirePointPosition());
      // Integer half, in steps of 10 degrees: 3 extra shots go to -10, 0 and 10; 4 go to -20, -10,
      // 0 and 10.
      float a = -10.0f * static_cast<float>(extra / 2);
      fanPoints_.clear();
      for (int32_t i = 0; i < extra; ++i) {
        fanPoints_.push_back(TowerRuntime::CirclePos(a, start, 300, rt->startPositionRotation));
        a += 10;
      }
      ShootMultishot(fanPoints_);
    }
  }
}

void TowerAttack::ShootMultishot(const std::vector<engine::Vector2>& points) {
  TowerData* td = towerData();
  TowerRuntime* rt = towerRuntime();
  const TowerLevel& level = td->CurrentLevel();
  PlayBulletSound(level.bulletSound);
  for (const engine::Vector2& p : points) {
    for (int32_t i = 0; i < level.shoots; ++i) {
      const int32_t n = CheckFirePoint();
      const float rotation = rt->RotateShoot(p);
      // These shots have no target object, only a point to fly towards.
      Launch(n, nullptr, engine::Vector3(p.x, p.y, 0), rotation);
    }
  }
}

// Selects the current fire point, returns the bullet number to use there, then advances for the
// next call. With three fire points, successive calls use 1, 2, 3, 1.
int32_t TowerAttack::CheckFirePoint() {
  TowerData* td = towerData();
  const TowerLevel& level = td->CurrentLevel();
  int32_t n = 1;
  switch (firePoint) {
    case 1:
      currentFirepoint = td->firePoint1.get();
      n = 1;
      break;
    case 2:
      currentFirepoint = td->firePoint2.get();
      // Without a second bullet of its own, the level fires its main bullet, number 1, from this
      // point.
      n = level.newBullet2 ? 2 : 1;
      break;
    case 3:
      currentFirepoint = td->firePoint3.get();
      n = level.newBullet3 ? 3 : 1;
      break;
    default: return 1;
  }
  SelectFirePoint();
  return n;
}

// Any count other than 2 or 3 leaves firePoint unchanged.
void TowerAttack::SelectFirePoint() {
  const int32_t points = towerData()->CurrentLevel().firePoints;
  if (points == 2) {
    if (firePoint == 1)
      firePoint = 2;
    else if (firePoint == 2)
      firePoint = 1;
  } else if (points == 3) {
    if (firePoint == 1)
      firePoint = 2;
    else if (firePoint == 2)
      firePoint = 3;
    else if (firePoint == 3)
      firePoint = 1;
  }
}

namespace {
// Any n other than 2 means the third bullet, so callers rule out 1 first. Missing data or a level
// index out of range gives null.
const BulletLevel* BulletLevelOf(const TowerLevel& level, int32_t n) {
  const std::shared_ptr<BulletData>& data = n == 2 ? level.bullet2 : level.bullet3;
  const int32_t i = n == 2 ? level.bullet2Level : level.bullet3Level;
  if (!data || i < 0 || i >= static_cast<int32_t>(data->levels.size())) return nullptr;
  return &data->levels[static_cast<size_t>(i)];
}
}  // namespace

engine::GameObject* TowerAttack::GetNewBullet(int32_t bulletNumber) {
  const TowerLevel& level = towerData()->CurrentLevel();
  BulletBehaviour kind = level.weaponType;
  // A bullet without a level of its own keeps the tower level's weapon type, which decides the
  // pool.
  if (bulletNumber != 1)
    if (const BulletLevel* b = BulletLevelOf(level, bulletNumber)) kind = b->weaponType;
  ObjectPooler* pool = kind == BulletBehaviour::Line ? bulletLinePooler.get() : bulletPooler.get();
  return pool ? pool->GetPooledObject() : nullptr;
}

void TowerAttack::InitNewBullet(int32_t bulletNumber, BulletLaunch& launch) {
  TowerRuntime* rt = towerRuntime();
  const TowerLevel& level = towerData()->CurrentLevel();
  launch.level = &level;
  // Null for the main bullet, and also when the extra bullet's level cannot be found.
  launch.bulletLevel = bulletNumber == 1 ? nullptr : BulletLevelOf(level, bulletNumber);
  if (rt->hooks && rt->hooks->initBullet) rt->hooks->initBullet(launch);
}

const SoundRef& TowerAttack::AudioShoot(int32_t bulletNumber) {
  const TowerLevel& level = towerData()->CurrentLevel();
  if (bulletNumber != 1)
    if (const BulletLevel* b = BulletLevelOf(level, bulletNumber)) return b->bulletSound;
  return level.bulletSound;
}

void TowerAttack::PlayBulletSound(const SoundRef& audio) {
  TowerRuntime* rt = towerRuntime();
  if (!rt || !rt->hooks) return;
  const TowerRuntimeHooks& h = *rt->hooks;
  if (!h.playSound) return;
  if (h.gameOver && h.gameOver()) return;
  const bool enemyCam = h.enemyCamOn && h.enemyCamOn();
  // Plays only for the board in view: an alied tower is heard with the enemy camera off, any other
  // tower with it on. An unset camera hook counts as off.
  if (towerData()->alied != enemyCam) h.playSound(audio, 1.0f);
}

float TowerAttack::FindStartAngle(MoveCreep& creep, engine::Vector3 firePointPos) {
  // Measured from Right, not Up, because CirclePos counts from +x; for an unrotated tower the two
  // zeros coincide.
  return TowerRuntime::FromToAngle(towerRuntime()->Right(), creep.transform().position() - firePointPos);
}

float TowerAttack::RotateShoot(engine::Vector3 firePointPos) {
  TowerRuntime* rt = towerRuntime();
  MoveCreep* t = target.get();
  // Without a target the direction becomes zero, for which FromToAngle returns 0.
  const engine::Vector3 aim = t ? t->transform().position() : firePointPos;
  rt->direction = aim - firePointPos;
  rt->newAngle = TowerRuntime::FromToAngle(rt->Up(), rt->direction);
  return rt->newAngle;
}

float TowerAttack::RotateShoot(MoveCreep& creep, engine::Vector3 firePointPos) {
  TowerRuntime* rt = towerRuntime();
  rt->direction = creep.transform().position() - firePointPos;
  rt->newAngle = TowerRuntime::FromToAngle(rt->Up(), rt->direction);
  return rt->newAngle;
}

}  // namespace td
