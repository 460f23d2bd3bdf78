// Shot rolls and aiming of a tower in play.
#include <cmath>

#include "battle/MoveCreep.h"
#include "battle/TowerRuntime.h"
#include "battle/TowerSkillBehavior.h"

namespace td {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

engine::Vector3 CreepPosition(MoveCreep& c) { return c.transform().position(); }
}  // namespace

void TowerRuntime::RandomAttacks() {
  // Both flags are cleared first because their rolls below may be skipped; an earlier shot's hit
  // would otherwise carry over.
  rolls.criticalHit = false;
  rolls.stunHit = false;
  if (finalCritRate > 0) rolls.criticalHit = TowerSkillBehavior::TryCritical(finalCritRate, rolls.critCount);
  // A stun chance of 0 can never succeed: it is not rolled and its counter
  // does not grow.
  if (stunEnabled && stunSkill && stunSkill->chance > 0)
    rolls.stunHit = TowerSkillBehavior::TryStun(stunSkill->chance, rolls.stunCount);
  const int32_t blind = blindRate();
  if (blind > 0)
    rolls.blindHit = TowerSkillBehavior::TryStun(blind, rolls.blindCount);
  else
    rolls.blindHit = false;
}

bool TowerRuntime::CriticalAttack(int32_t critChance) {
  return TowerSkillBehavior::TryCritical(critChance, rolls.critCount);
}
// Shares its counter with RandomAttacks. The tests run left to right, so a disabled stun or a
// chance of 0 leaves the counter alone.
bool TowerRuntime::StunAttack(int32_t stunChance) {
  return stunEnabled && stunChance > 0 && TowerSkillBehavior::TryStun(stunChance, rolls.stunCount);
}
bool TowerRuntime::BlindAttack(int32_t blindChance) {
  return blindRate() > 0 && TowerSkillBehavior::TryStun(blindChance, rolls.blindCount);
}

// Counter-clockwise angle in degrees from one direction to the other, in [0, 360); z is ignored
// and a zero vector gives 0. Up (0, 1) to right (1, 0): 0 - 90 = -90, which becomes 270.
float TowerRuntime::FromToAngle(engine::Vector3 from, engine::Vector3 to) {
  if ((to.x == 0 && to.y == 0) || (from.x == 0 && from.y == 0)) return 0;
  float a = (std::atan2(to.y, to.x) - std::atan2(from.y, from.x)) * kRadToDeg;
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float; this wraps it to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

// The tower's own up axis in the world: rotation 0 gives (0, 1), rotation 90 gives (-1, 0).
engine::Vector3 TowerRuntime::Up() const {
  const float r = transform().rotation() * kDegToRad;
  return engine::Vector3(-std::sin(r), std::cos(r), 0);
}

engine::Vector3 TowerRuntime::Right() const {
  const float r = transform().rotation() * kDegToRad;
  return engine::Vector3(std::cos(r), std::sin(r), 0);
}

// `rotate` wins when both flags are set. With neither, direction and newAngle keep their old
// values.
void TowerRuntime::RotateFlipTower(MoveCreep& target) {
  TowerData* td = towerData();
  if (!td) return;
  if (td->rotate)
    RotateTower(target);
  else if (td->flip)
    FlipTower(target);
}

// The fire point matters only to a rotating tower; flipping measures from startPositionRotation.
void TowerRuntime::RotateFlipTower(MoveCreep& target, engine::Vector3 firePoint) {
  TowerData* td = towerData();
  if (!td) return;
  if (td->rotate)
    RotateTower(target, firePoint);
  else if (td->flip)
    FlipTower(target);
}

void TowerRuntime::RotateTower(MoveCreep& target) { RotateTower(target, startPositionRotation); }

void TowerRuntime::RotateTower(MoveCreep& target, engine::Vector3 firePoint) {
  direction = CreepPosition(target) - firePoint;
  newAngle = FromToAngle(Up(), direction);
  TowerData* td = towerData();
  if (td && td->visual) {
    td->visual->transform().SetRotation(newAngle);
    lastRotation = td->visual->transform().rotation();
  }
}

// Leaves the flip itself to the hook; direction and newAngle are updated even when no hook is set.
void TowerRuntime::FlipTower(MoveCreep& target) {
  const engine::Vector3 p = CreepPosition(target);
  direction = p - startPositionRotation;
  newAngle = FromToAngle(Up(), direction);
  TowerData* td = towerData();
  if (td && hooks && hooks->flipTower) hooks->flipTower(*td, newAngle, p);
}

// Works out the angle and stores it without turning the visual.
float TowerRuntime::RotateShoot(MoveCreep& target) {
  direction = CreepPosition(target) - startPositionRotation;
  newAngle = FromToAngle(Up(), direction);
  return newAngle;
}

float TowerRuntime::RotateShoot(engine::Vector2 point) {
  direction = engine::Vector3(point.x, point.y, 0) - startPositionRotation;
  newAngle = FromToAngle(Up(), direction);
  return newAngle;
}

// Both angles are in degrees and count from +x. With angle -10, startAngle 90, radius 300 and
// centre (0, 0), the point lies at 80 degrees, about (52.1, 295.4).
engine::Vector2 TowerRuntime::CirclePos(float angle, float startAngle, float radius, engine::Vector3 orign) {
  const float a = (angle + startAngle) * kDegToRad;
  return engine::Vector2(orign.x + radius * std::cos(a), orign.y + radius * std::sin(a));
}

}  // namespace td
