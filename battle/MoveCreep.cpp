/*
 * Walks a creep along its path and applies slows, stuns, auras and timed damage on the way. Init
 * places it at the spawn point and ResetCreep clears what the former life left; after that
 * FixedUpdate works out the speed, heals and damages, and Move advances toward endPosition.
 * Arrivals step subWaypointID through the current route and then waypointID through the sections,
 * until CreepData::DieEndPath ends the walk. A changed platform route comes in through
 * OnSubPathChanged and, for a creep on that platform, ends in SetSubPath.
 */
#include "battle/MoveCreep.h"

#include <algorithm>
#include <cmath>

#include "battle/CreepData.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/SpawCreep.h"
#include "battle/path/platform_graph.h"
#include "battle/path/sub_path.h"
#include "core/ConstantsTD.h"
#include "core/Guarded.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"

namespace td {

using engine::Vector3;

void MoveCreep::Awake() {
  thisRigidybody = GetComponent<engine::Rigidbody2D>();
  creepData = GetComponent<CreepData>();
  // Claims the link only while it is free; OnDestroy likewise clears it only if it still names
  // this component.
  if (creepData && !creepData->movement) creepData->movement = this;
  // Turns a layer number into a one-bit mask: layer 3 would give 8.
  maskCreep = 1u << ConstantsTD::layerCreep;
  maskTower = 1u << ConstantsTD::layerTower;
  if (stunImg) stunImg->transform().localPosition = {0, 0.55f, 0};
  // The hook and creepData are tested when the list changes, not here, so a hook set after Awake
  // still gets called.
  buffSkills.Updated.Subscribe([this] {
    if (uiHooks.checkCreepBuffs && creepData) uiHooks.checkCreepBuffs(*creepData);
  });
  debuffSkills.Updated.Subscribe([this] {
    if (uiHooks.checkCreepDebuffs && creepData) uiHooks.checkCreepDebuffs(*creepData);
  });
  auto* del = GetComponent<EnemyDestructionDelegate>();
  if (!del) del = gameObject()->AddComponent<EnemyDestructionDelegate>();
  del->Add(this, [this](engine::GameObject* go) { OnCreepDestroy(go); });
  // Room for a crowded road up front, so the aura lists rarely grow in play.
  hits_.reserve(64);
  ownRoute_.reserve(64);
  creepsAffected.reserve(64);
  nextCreepsAffected_.reserve(64);
  affectedSlots_.reserve(64);
  nextAffectedSlots_.reserve(64);
  towersAffected.reserve(32);
  nextTowersAffected_.reserve(32);
  creepBuff.reserve(16);
  buffList.reserve(8);
  buffSkills.Base().reserve(8);
  towerDebuff.reserve(16);
  debuffList.reserve(8);
  debuffSkills.Base().reserve(8);
}

void MoveCreep::OnDestroy() {
  // Its auras no longer reach the creeps it buffs.
  AuraCreepSkills::SupportAurasChanged();
  if (creepData && creepData->movement == this) creepData->movement = nullptr;
}

void MoveCreep::OnEnable() {
  // The flag pairs each Subscribe with one Unsubscribe, so a repeated call cannot register this
  // creep twice.
  if (!subscribed_) {
    SubPath::onPathChangedE.Subscribe(this, [](void* t, SubPath& sp) { static_cast<MoveCreep*>(t)->OnSubPathChanged(sp); });
    subscribed_ = true;
  }
  // The type is read once per activation, so the creep must be bound to its kind before its object
  // is enabled.
  if (creepData && creepData->creepType == CreepType::AOE) StartRoutine(AOECreepRoutine(), "AOECreepRoutine");
  if (creepData && creepData->creepType == CreepType::Support) StartRoutine(SupportCreepRoutine(), "SupportCreepRoutine");
}

void MoveCreep::OnDisable() {
  if (subscribed_) {
    SubPath::onPathChangedE.Unsubscribe(this);
    subscribed_ = false;
  }
  // Searches this creep asked for would call back into a pooled object.
  if (PathFinder* pf = PathFinder::InstanceIfAny()) pf->core.CancelRequests(this);
  // Stopped routines never reach their closing lines, so slow, stun and timed damage values stay
  // as they are until ResetCreep. The handles are emptied so that the next life does not try to
  // stop a routine of this one.
  StopAllRoutines();
  slowTimer_ = {};
  stunTimer_ = {};
}

void MoveCreep::stunned(bool v) {
  stunned_ = v;
  if (stunImg) stunImg->SetActive(v);
  if (uiHooks.checkCreepState && creepData) {
    Guarded("creep panel", [&] { uiHooks.checkCreepState(stunned_, slowed_, false, *creepData); });
  }
}

void MoveCreep::slowed(bool v) {
  slowed_ = v;
  if (uiHooks.checkCreepState && creepData) {
    Guarded("creep panel", [&] { uiHooks.checkCreepState(stunned_, slowed_, false, *creepData); });
  }
}

// The order matters: the position and route are set before the distance, which is measured from
// them, and ResetCreep comes last because it picks the first target from the same fields. A null
// path is accepted, and FixedUpdate then does nothing.
void MoveCreep::Init(PathTD* p) {
  path = p;
  if (p && p->GetSpawnPoint()) transform().SetPosition(p->GetSpawnPoint()->position());
  waypointID = 1;
  subWaypointID = 0;
  subPath = p ? &p->GetWPSectionPath(1) : nullptr;
  distFromDestination = CalculateDistFromDestination();
  ResetCreep();
}

void MoveCreep::ResetCreep() {
  finalSpeedRate = 0;
  imuneStun = imuneSlow = false;
  hasteBuff = 0;
  regenAuraRate = slowAuraRate = dpsAuraRate = regenRate = 0;
  // Goes through the setters so that the stun image and the creep panel are brought up to date
  // too.
  stunned(false);
  slowed(false);
  timeStun = timeSlow = 0;
  slowRate = 0;
  // The aura state of an earlier life goes with the rates it produced, so a
  // later recomputation cannot take away what this life never received.
  creepBuff.clear();
  buffList.clear();
  buffSkills.Clear();
  appliedBuffsKnown_ = false;
  towerDebuff.clear();
  debuffList.clear();
  debuffSkills.Clear();
  creepsAffected.clear();
  affectedSlots_.clear();
  towersAffected.clear();
  const bool hasLevel = creepData && creepData->HasLevel();
  speed = hasLevel ? creepData->currentLevel().speed : 1.0f;
  skills = hasLevel ? creepData->currentLevel().skills : nullptr;
  auraSkills.UpdateAuraSkills(skills);
  CheckSkills();
  lastSortingPos = position().xy();
  // The unslowed base that FixedUpdate and SlowCreep compute from. Without it, slows would build
  // on an already reduced speed.
  originalSpeed = speed;
  step = speed * engine::Time::fixedDeltaTime();
  SetEndPosition();
}

// Starts from zero, so a repeated call does not count a skill twice. Haste entries add up, 20 and
// 30 giving 50, and also bring immunity to slows, while a later Regen entry replaces an earlier
// one.
void MoveCreep::CheckSkills() {
  hasteBuff = 0;
  imuneStun = imuneSlow = false;
  regenRate = 0;
  if (!skills) return;
  for (const CreepSkills& s : *skills) {
    switch (s.skillCreeptype) {
      case SkillCreepType::ImuneSlow: imuneSlow = true; break;
      case SkillCreepType::ImuneStun: imuneStun = true; break;
      case SkillCreepType::Regen: regenRate = s.regenRate; break;
      case SkillCreepType::Haste:
        hasteBuff += s.hasteRate;
        imuneSlow = true;
        break;
      default: break;
    }
  }
}

void MoveCreep::FixedUpdate() {
  if (!path || !creepData) return;
  // Returns before healing and timed damage as well, so a stunned creep gets neither in this step.
  // Immunity gained during a stun lets it walk on at once.
  if (stunned_ && !imuneStun) return;
  float rate;
  // The two slows multiply and haste is added afterwards. With slowRate 50, slowAuraRate 20 and
  // hasteBuff 10, 50 * 80 * 0.01 leaves 40, the slow part is -60, the rate is -50 and the creep
  // walks at half speed.
  if (imuneSlow)
    rate = static_cast<float>(hasteBuff);
  else
    rate = static_cast<float>(hasteBuff) + ((100.0f - slowRate) * (100.0f - static_cast<float>(slowAuraRate)) * 0.01f - 100.0f);
  finalSpeedRate = rate;
  // The floor of 0 keeps a rate below -100 from giving a negative speed.
  speed = std::max(0.0f, (rate + 100.0f) * originalSpeed * 0.01f);
  const float t = engine::Time::fixedDeltaTime();
  // Rates are per second: 50 with a fixed step of 0.02 s heals 1. Healing comes before the damage,
  // so it counts when Hit decides whether the creep dies.
  if (regenAuraRate >= 1) creepData->Regen(t * static_cast<float>(regenAuraRate));
  if (regenRate >= 1) creepData->Regen(t * static_cast<float>(regenRate));
  if (dpsAuraRate >= 1) creepData->Hit(t * static_cast<float>(dpsAuraRate), gameObject());
  if (!gameObject()->activeInHierarchy()) return;  // the timed damage killed it
  Move();
}

void MoveCreep::Move() {
  const float t = engine::Time::fixedDeltaTime();
  step = speed * t;
  const Vector3 pos = position();
  const engine::Vector2 from = pos.xy();
  const engine::Vector2 to = endPosition.xy();
  const engine::Vector2 d = to - from;
  const float len = d.Magnitude();
  // Stops on the target instead of passing it. It also covers a length of 0, which takes the first
  // branch because step is not negative, so nothing is divided by zero.
  const engine::Vector2 reached = len <= step ? to : from + d * (step / len);
  if (thisRigidybody && thisRigidybody->simulated())
    thisRigidybody->MovePosition(reached);
  else
    transform().SetPosition({reached.x, reached.y, pos.z});
  distFromDestination -= speed * t;
  // At the same height the arrival test's distance is `len` to the bit (the
  // height adds +0 to the same sum): its square root is not taken again.
  if (endPosition.z - pos.z == 0)
    ReachedEndPoint(len);
  else
    CheckEndPoint(endPosition, pos);
}

bool MoveCreep::CheckEndPoint(Vector3 endPoint) { return CheckEndPoint(endPoint, position()); }

bool MoveCreep::CheckEndPoint(Vector3 endPoint, Vector3 pos) {
  return ReachedEndPoint(Vector3::Distance(endPoint, pos));
}

bool MoveCreep::ReachedEndPoint(float distance) {
  // The distance is the one before this step's move. A creep exactly one step away is sent onto
  // the point but counts as arrived only in a later step, and one with a step of 0 never arrives.
  if (!(distance < step)) return false;
  ++subWaypointID;
  const int count = subPath ? static_cast<int>(subPath->size()) : 0;
  // A missing or empty route has a count of 0, so a single arrival completes the section.
  if (subWaypointID >= count) {
    ++waypointID;
    subWaypointID = 0;
    const int wpCount = path->GetPathWPCount();
    if (waypointID > wpCount) {
      creepData->DieEndPath();
      return true;
    }
    // Keeps the current target. With a one-point route and a wpCount of 5, this arrival makes
    // waypointID 5, and the next makes it 6 and ends the walk.
    if (waypointID == wpCount) return true;
    subPath = &path->GetWPSectionPath(waypointID);
  }
  SetEndPosition();
  return true;
}

void MoveCreep::SetEndPosition() {
  if (subPath && subWaypointID >= 0 && subWaypointID < static_cast<int>(subPath->size())) {
    endPosition = (*subPath)[static_cast<std::size_t>(subWaypointID)];
  } else if (path) {
    // No route across the platform: head for the section's own waypoint.
    if (const WPSection* s = path->Section(waypointID)) endPosition = s->point.front();
  }
  // Both facings are derived from endPosition, so they are refreshed only after the new target is
  // set.
  if (rotate) RotateIntoMoveDirection();
  if (platformView) ChangeDirection(GetDirection());
}

// Adds the way to the current point, the rest of this route and the path's length from the next
// waypoint on: 2, 3 and 10 give 15. Without a usable route only the last part counts.
float MoveCreep::CalculateDistFromDestination() const {
  if (!path) return 0;
  float dist = 0;
  if (subPath && subWaypointID >= 0 && subWaypointID < static_cast<int>(subPath->size())) {
    const Route& r = *subPath;
    dist = Vector3::Distance(position(), r[static_cast<std::size_t>(subWaypointID)]);
    for (std::size_t i = static_cast<std::size_t>(subWaypointID) + 1; i < r.size(); ++i) dist += Vector3::Distance(r[i - 1], r[i]);
  }
  return dist + path->GetPathDistance(waypointID + 1);
}

void MoveCreep::RotateIntoMoveDirection() {
  if (!creepData || !creepData->spriteRenderer) return;
  const Vector3 d = endPosition - position();
  // atan2 gives radians and the rotation is set in degrees: a target straight up gives 90.
  creepData->spriteRenderer->transform().localRotation = std::atan2(d.y, d.x) * (180.0f / 3.1415927f);
}

Direction MoveCreep::GetDirection() const {
  const Vector3 d = endPosition - position();
  const Vector3 u = d.Normalized();
  // A clear sideways move decides by itself. A nearly vertical one, such as (0.05, 1), falls
  // through to the look ahead below, so a tiny x offset does not flip the creep.
  if (std::fabs(u.x) >= 0.1f) return d.x > 0 ? Direction::E : Direction::W;
  if (!path || !subPath || subPath->empty()) return Direction::E;
  if (subWaypointID != static_cast<int>(subPath->size()) - 1) return Direction::E;
  if (waypointID >= path->GetPathWPCount() - 1) return Direction::E;
  const WPSection* here = path->Section(waypointID);
  const WPSection* next = path->Section(waypointID + 1);
  if (!here) return Direction::E;
  // On the last point of a route the facing comes from the section ahead: from this section's
  // waypoint to the next one, or to endPosition on a platform or when no next section exists.
  const Vector3 target = here->isPlatform || !next ? endPosition : next->point.front();
  const Vector3 v = target - here->point.front();
  return v.x > 0 ? Direction::E : Direction::W;
}

void MoveCreep::ChangeDirection(Direction d) {
  const bool left = d == Direction::W;
  // The hook is called only when the side changes, not for each new target.
  if (left == faceLeft_) return;
  faceLeft_ = left;
  if (uiHooks.faceLeft && creepData) uiHooks.faceLeft(*creepData, left);
}

// ------------------------------------------------------------------ status

void MoveCreep::SlowCreep(float timeSlowx, float slowRatex, bool forceSlow) {
  if (!gameObject()->activeInHierarchy() || imuneSlow) return;
  if (slowed_ && !forceSlow) return;
  // The running timer must be stopped first, or its SlowEnd would cut the new slow short. Without
  // forceSlow a second slow is ignored and does not extend the first.
  if (forceSlow && slowTimer_) StopRoutine(slowTimer_);
  slowed(true);
  slowRate = slowRatex;
  timeSlow = timeSlowx;
  // Takes effect at once: a rate of 30 on a base speed of 2 gives 1.4. The next FixedUpdate works
  // the speed out again with haste and auras included.
  speed = (100.0f - slowRatex) * originalSpeed / 100.0f;
  slowTimer_ = StartRoutine(SlowEnd(timeSlowx), "SlowEnd");
}

engine::Routine MoveCreep::SlowEnd(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  timeSlow = 0;
  slowRate = 0;
  slowed(false);
  // Emptied at the end so that a later forced slow does not try to stop a finished routine.
  slowTimer_ = {};
}

void MoveCreep::StunCreep(float timeStunned, bool forceStun) {
  if (!gameObject()->activeInHierarchy() || imuneStun) return;
  if (stunned_ && !forceStun) return;
  // Follows the same rule as SlowCreep: only a forced stun replaces a running one, and the old
  // timer goes first so that it cannot end the new stun.
  if (forceStun && stunTimer_) StopRoutine(stunTimer_);
  stunned(true);
  timeStun = timeStunned;
  startPosition = position();
  stunTimer_ = StartRoutine(StunEnd(timeStunned), "StunEnd");
}

engine::Routine MoveCreep::StunEnd(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  timeStun = 0;
  stunned(false);
  startPosition = position();
  stunTimer_ = {};
}

void MoveCreep::HitCreep(int dmg) {
  if (creepData) creepData->Hit(static_cast<int32_t>(dmg), gameObject());
}

// Overlapping effects add up, and each DpsEnd takes back only its own share: 10 and 5 make 15, and
// when the first ends 5 remains, whatever the order.
void MoveCreep::EnableDPS(float duration, int dps) {
  if (!gameObject()->activeInHierarchy()) return;
  dpsAuraRate += dps;
  StartRoutine(DpsEnd(duration, dps), "DpsEnd");
}

engine::Routine MoveCreep::DpsEnd(float seconds, int dps) {
  co_await engine::WaitForSeconds(seconds);
  dpsAuraRate -= dps;
}

float MoveCreep::GetRange() const {
  if (!creepData || !creepData->HasLevel()) return 0;
  // The level stores hundredths: 250 becomes 2.5, and a negative value counts as 0.
  return std::max(0.0f, static_cast<float>(creepData->currentLevel().range) / 100.0f);
}

// -------------------------------------------------------------- re-routing

void MoveCreep::OnSubPathChanged(SubPath& platformSubPath) {
  // Only a creep now walking this platform needs a new route. The others just measure again, as
  // the length of the way ahead may have changed.
  if (platformSubPath.parentPath == path && waypointID == platformSubPath.wpIDPlatform)
    ResetSubPath(platformSubPath);
  else
    distFromDestination = CalculateDistFromDestination();
}

void MoveCreep::ResetSubPath(SubPath& platformSubPath) {
  PlatformGraph* platform = platformSubPath.parentPlatform;
  if (!platform || platform->nodeGraph.empty()) return;
  const int count = subPath ? static_cast<int>(subPath->size()) : 0;
  // Searches from the point after the current target, so the new route starts ahead of the creep
  // and does not pull it back. With 6 points and subWaypointID 2, that is point 3; at
  // subWaypointID 4 too little is left and the creep's own position is used.
  const Vector3 anchor = subWaypointID + 2 < count ? (*subPath)[static_cast<std::size_t>(subWaypointID + 1)] : position();
  const Vector3 probe = anchor + Vector3{0, 0, 0.5f * platform->gridSize()};
  const int start = platform->nodeGraph.GetNearestNode(probe, NearestNodeMode::Walkable);
  // Without a start or end node no search is asked for, and the creep keeps the route it has.
  if (start < 0 || platformSubPath.endN < 0) return;
  platform->pathFinder().GetPath(start, platformSubPath.endN, platform->nodeGraph,
                                 SetPathCallbackTD::Bind<&MoveCreep::SetSubPath>(this));
}

void MoveCreep::SetSubPath(const Route& pathList) {
  // Copied, so subPath points at a list this creep owns and not at the search's result.
  // endPosition is left alone: the creep finishes its current leg, and that arrival moves it on to
  // point 1 of the new route if there is one.
  ownRoute_.assign(pathList.begin(), pathList.end());
  subPath = &ownRoute_;
  subWaypointID = 0;
  distFromDestination = CalculateDistFromDestination();
}

}  // namespace td
