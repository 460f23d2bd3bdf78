#pragma once
// MoveCreep: the movement and status of every pooled creep object. Each fixed
// physics step it works out the speed from slows, hastes and auras, applies
// regeneration and damage over time, and walks toward the next route point:
// waypoint by waypoint on plain road sections, along the platform sub-path's
// points on a Maze platform. It keeps the distance left to the road's end
// (the towers rank targets by it), re-routes when a platform route changes
// (every enabled creep listens to SubPath::onPathChangedE), takes slows,
// stuns, hits and timed damage, and hands the creep to CreepData's road's-end
// rule once it has passed the last waypoint. The aura side (support buffs
// received, tower auras received, the AOE and Support routines) is
// implemented in CreepAura.cpp.
//
// A creep walking a plain section reads the road's own one-point list; on a
// platform section it reads the sub-path's live route until the creep asks for
// its own route from where it stands (ResetSubPath), which it then keeps.
#include <cstdint>
#include <functional>
#include <vector>


#include "battle/CreepAura.h"
#include "battle/SupportSources.h"
#include "battle/TowerData.h"
#include "battle/path/path_finder_core.h"
#include "core/ObservedList.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {
class Rigidbody2D;
}

namespace td {

class CreepData;
class PathTD;
class SubPath;

enum class Direction : int32_t { E = 0, W = 1, N = 2, S = 3 };

// What the creep's movement needs of the match interface (UIManager); the
// match installs them, an unset hook does nothing.
struct MoveCreepUiHooks {
  // UIManager.CheckCreepState(stunned, slowed, false, creep).
  std::function<void(bool stunned, bool slowed, bool, CreepData&)> checkCreepState;
  // UIManager.CheckCreepBuffs / CheckCreepDebuffs for the creep panel.
  std::function<void(CreepData&)> checkCreepBuffs;
  std::function<void(CreepData&)> checkCreepDebuffs;
  // True while the two above would do nothing at all (no creep is selected):
  // the buff lists may then be rebuilt without telling them of each step.
  std::function<bool()> creepPanelIdle;
  // Flips the creep's animation: true to face left (CharControl).
  std::function<void(CreepData&, bool left)> faceLeft;
};

class MoveCreep final : public engine::Behaviour {
  // The fields read on every step come first, in two cache lines: the first
  // one shared with the behaviour's own fields, the next one whole.
  bool stunned_ = false;

 public:
  bool imuneStun = false, imuneSlow = false;

 private:
  bool slowed_ = false;

 public:
  // --- movement ---
  int hasteBuff = 0;
  float slowRate = 0;
  int slowAuraRate = 0;
  int regenRate = 0;
  engine::Rigidbody2D* thisRigidybody = nullptr;
  CreepData* creepData = nullptr;
  PathTD* path = nullptr;
  engine::Vector3 endPosition;
  int regenAuraRate = 0, dpsAuraRate = 0;
  float distFromDestination = 0;
  float speed = 1, originalSpeed = 1, step = 0;
  float finalSpeedRate = 0;
  // (The fields above are those of every step; a step reads the next ones
  // only at the end of a leg.)
  int waypointID = 0;
  const Route* subPath = nullptr;  // the section's points (see above)
  int subWaypointID = 0;
  engine::Ref<engine::GameObject> stunImg;
  float timeStun = 0, timeSlow = 0;
  engine::Vector3 startPosition;
  bool rotate = true;
  bool platformView = false;
  Direction direction = Direction::E;
  engine::Vector2 lastSortingPos;
  int sortFactor = 1;
  uint32_t maskCreep = 0, maskTower = 0;
  std::shared_ptr<std::vector<CreepSkills>> skills;

  // --- auras (CreepAura.cpp) ---
  std::vector<engine::Ref<MoveCreep>> creepsAffected;      // creeps this Support creep buffs
  // A support pass reads, of every creep in range, the subscribers of
  // buffSkills (at its start), the fields below and creepBuff: declared
  // together, so that they take few cache lines.
  ObservedList<CreepSkills> buffSkills;

 private:
  // Support passes, numbered across all creeps; a creep in range of a pass
  // carries its number.
  std::uint64_t supportPass_ = 0;
  // appliedBuffs_ (below) came from sources whose order does not matter, at
  // this support revision (AuraCreepSkills::SupportRevision): while it
  // holds and no source is added, dropped or emptied, moving a source within
  // creepBuff leaves the buffs as they are.
  std::uint64_t appliedRevision_ = 0;
  bool appliedBuffsKnown_ = false;
  bool appliedOrderFree_ = false;
  bool appliedImune_ = false;  // appliedBuffs_.imune

 public:
  // Support creeps buffing this one. Held inside the component: every
  // support pass walks the lists of all the creeps around it. Written by the
  // aura operations only.
  SupportSources creepBuff;
  std::vector<CreepBuff> buffList;
  std::vector<engine::Ref<engine::GameObject>> towersAffected;  // towers this AOE creep weakens
  std::vector<TowerRef> towerDebuff;                       // AOE towers reaching this creep
  std::vector<CreepDebuff> debuffList;
  ObservedList<Skills> debuffSkills;
  AuraCreepSkills auraSkills;

  inline static MoveCreepUiHooks uiHooks;
  inline static CreepTowerHooks towerHooks;

  bool stunned() const { return stunned_; }
  void stunned(bool v);
  bool slowed() const { return slowed_; }
  void slowed(bool v);

  void Init(PathTD* p);
  void ResetCreep();
  void CheckSkills();

  void SlowCreep(float timeSlowx, float slowRatex, bool forceSlow);
  void StunCreep(float timeStunned, bool forceStun);
  void HitCreep(int dmg);
  void EnableDPS(float duration, int dps);

  float GetRange() const;
  float GetDistFromDestination() const { return distFromDestination; }

  void OnSubPathChanged(SubPath& platformSubPath);
  void ResetSubPath(SubPath& platformSubPath);
  void SetSubPath(const Route& pathList);

  float CalculateDistFromDestination() const;
  bool CheckEndPoint(engine::Vector3 endPoint);
  void SetEndPosition();
  void RotateIntoMoveDirection();
  Direction GetDirection() const;
  void ChangeDirection(Direction d);
  engine::Vector3 position() const { return transform().position(); }

  // --- auras ---
  void AddBuffList(CreepData& creep);
  void RemoveBuffList(CreepData& creep);
  // RemoveBuffList then AddBuffList with the same Support creep (a source
  // still in range), with the same result.
  void RenewBuffList(CreepData& creep);
  // The same, given the source's slot in creepBuff as last seen (npos for
  // none); `slot` is left as the source's slot.
  void RenewBuffList(CreepData& creep, std::uint32_t& slot);
  void UpdateBuffList();
  void ClearBuffList();
  void UpdateImuneAura(bool remove);
  void AddDebuffList(TowerData& towerRem);
  void RemoveDebuffList(TowerData& towerRem);
  void UpdateDebuffList();
  void ClearDebuffList();
  void OnCreepDestroy(engine::GameObject* creepDie);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  // One step along the road (FixedUpdate's).
  void Move();
  engine::Routine SlowEnd(float seconds);
  engine::Routine StunEnd(float seconds);
  engine::Routine DpsEnd(float seconds, int dps);
  engine::Routine AOECreepRoutine();
  engine::Routine SupportCreepRoutine();
  // Arrival test against the position read before this step's move.
  bool CheckEndPoint(engine::Vector3 endPoint, engine::Vector3 pos);
  // The same, for the distance from that position to the end point.
  bool ReachedEndPoint(float distance);
  bool IsAppliedBuff(CreepBuff b) const;
  // Takes the rates and immunity of the listed support buffs off the creep
  // (the lists themselves stay).
  void TakeAwayListedBuffs();
  // Someone hears each change of buffSkills: a subscriber of the list other
  // than this creep's own, or a creep panel the hook would refresh.
  bool BuffNoticesHeard() const;
  // UpdateBuffList step by step, telling the list's subscribers of each step.
  void UpdateBuffListNoticed();
  // The end state of an unheard recomputation of the support buffs: the
  // records it leaves, in order, at most one of each of the three kinds.
  struct BuffTally {
    CreepBuff kinds[3];
    CreepSkills records[3];
    int n = 0, haste = -1, regen = -1, imuneAt = -1;
    bool imune = false;
    // Whether the sources met so far could come in any order and leave the
    // same records (see OrderFree in CreepAura.cpp).
    bool sameRecordTies = true;
    bool regenWithoutHaste = false, imuneWithoutHaste = false, imuneWithoutRegen = false;
    // Takes the next source's auras (CreepAura.cpp).
    void Add(const CreepData& c);
    bool SameRecords(const BuffTally& o) const;
    bool OrderFree() const;
  };
  void ApplyBuffTally(const BuffTally& t);
  // The unheard recomputation: drops the handles that read empty, tallies
  // the sources in order and applies the tally.
  void RecountBuffs();
  // Whether the source at `slot` (npos: not listed) is listed twice.
  bool ListedTwice(std::uint32_t slot, const CreepData& creep) const;
  // Whether every entry of creepBuff reads alive; known without a walk while
  // no object has been destroyed since the last walk.
  bool SourcesAllLive();
  bool IsAppliedDebuff(CreepDebuff d) const;
  int SameNameCount(const TowerData& t) const;

  inline static std::uint64_t supportPasses_ = 0;  // see supportPass_
  bool faceLeft_ = false;
  bool subscribed_ = false;
  engine::RoutineHandle slowTimer_, stunTimer_;
  Route ownRoute_;  // a route found for this creep alone
  std::vector<CreepSkills> buffRecords_;
  // What buffList and buffSkills hold, kept beside them while
  // appliedBuffsKnown_ (the lists are written only by the aura operations):
  // an unheard recomputation takes the old rates from here and leaves lists
  // that would not change untouched, without reaching their storage; a
  // source added while the order does not matter goes on from this tally.
  BuffTally appliedBuffs_;  // with appliedBuffsKnown_ (above)
  std::vector<engine::Collider2D*> hits_;
  // Scratch of the AOE and Support routines, swapped with the affected lists.
  std::vector<engine::Ref<engine::GameObject>> nextTowersAffected_;
  std::vector<engine::Ref<MoveCreep>> nextCreepsAffected_;
  // Beside creepsAffected: this creep's slot in each one's creepBuff.
  std::vector<std::uint32_t> affectedSlots_, nextAffectedSlots_;
  // The destroy count (engine::detail::LifeEpoch) at which every entry of
  // creepBuff last read alive.
  std::uint64_t sourcesSeenLive_ = 0;
};

}  // namespace td
