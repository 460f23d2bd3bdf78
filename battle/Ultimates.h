#pragma once
// Ultimates: the eleven ultimate abilities a tower gains at its ultimate level
// (index 5), picked by the `skilltype` of the level's ultimate record:
// CannonBomb, FreezeScreen, Frenzy, LightScreen, ElephantStrike, MagicHorn,
// SuperMissile, CircleFire, LifePack, GorillaRage and ProfitBox.
//
// The state (flags, records, `lastTimeUlt`, `maxTargets`, bonus records) is
// TowerRuntime's; these operations act on a TowerRuntime. Every timed part
// (the reload, Frenzy's duration, CircleFire's pulses, the particle ends)
// runs as a routine on that TowerRuntime, so a level change or the tower's
// removal ends it; the routines keep the tower only as a weak handle and
// check it after every wait.
//
// Both sides run the same code. On an own tower (`alied`) firing needs the
// ultimate loaded and its own checks; it is then announced (SendUltimateUse)
// and the build slot's ready count follows. On an opponent tower, fired by the
// opponent's message, the checks are skipped and nothing is announced.
//
// What the ultimates need of the match comes through `Ultimates::hooks`; an
// unset hook falls back to the running match's real managers where one
// exists (MatchManager, SparkManager), and otherwise does nothing. The board's
// creeps are the tower's own (TowerRuntimeHooks::boardCreeps, else
// MatchManager's enemiesInMap for an own tower, aliedInMap for an opponent's).
#include <cstdint>
#include <functional>
#include <vector>

#include "core/content/BulletData.h"
#include "core/content/Skills.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace td {

class MoveCreep;
class TowerData;
class TowerRuntime;
struct TowerRuntimeHooks;

struct UltimateHooks {
  // MatchManager.gold (ProfitBox reads the local player's gold).
  std::function<int64_t()> gold;
  // MatchManager.desl_enemy.
  std::function<engine::Vector2()> deslEnemy;
  // MatchManager.AddUltimateCount / RemoveUltimateCount (build-slot counts).
  std::function<void(int32_t prefabID)> addUltimateCount;
  std::function<void(int32_t prefabID, bool forced)> removeUltimateCount;
  // SparkManager.SendUltimateUse.
  std::function<void(int32_t instanceId)> sendUltimateUse;
  // SelectManager: is this tower the selected object; select it again.
  std::function<bool(TowerData&)> isSelected;
  std::function<void(TowerData&)> selectTower;
  // Skill shots (as ultimates). Unset: the tower's TowerCombat component
  // fires them through SkillShots, when it has one.
  std::function<void(TowerRuntime&, MoveCreep&, const BulletLevel&, const Skills&)> shootSingle;
  std::function<void(TowerRuntime&, const std::vector<MoveCreep*>&, const BulletLevel&, const Skills&)> shootMultishot;
  std::function<void(TowerRuntime&, const std::vector<engine::Vector3>&, const BulletLevel&, const Skills&)>
      shootPoints;
};

struct Ultimates {
  inline static UltimateHooks hooks;

  // --- life cycle ---
  // Fires the tower's ultimate (only at level index 5); true when it fired.
  static bool ActiveUltimate(TowerRuntime& tower);
  // Starts the reload routine of the tower's ultimate kind; any other kind
  // starts nothing.
  static void StartUltimateCooldown(TowerRuntime& tower);
  // The reload of one record (TowerRuntimeHooks::startUltimateReload).
  static void StartReload(TowerRuntime& tower, Skills& record);
  // A sold tower gives back its loaded ultimate (forced count removal).
  static void TryRemoveUltFromCount(TowerRuntime& tower);
  // Puts the reload, the count removal and the resource drops into a tower
  // runtime hook set.
  static void InstallRuntimeHooks(TowerRuntimeHooks& h);

  // --- the eleven ultimates (true when fired) ---
  static bool ActiveCannonBomb(TowerRuntime& tower);
  static bool ActiveFreezeScreen(TowerRuntime& tower);
  static bool ActiveFrenesi(TowerRuntime& tower);
  static bool ActiveLightScreen(TowerRuntime& tower);
  static bool ActiveElephantStrike(TowerRuntime& tower);
  static bool ActiveMagicHorn(TowerRuntime& tower);
  static bool ActiveSuperMissile(TowerRuntime& tower);
  static bool ActiveCircleFire(TowerRuntime& tower);
  static bool ActiveLifePack(TowerRuntime& tower);
  static bool ActiveGorillaRage(TowerRuntime& tower);
  static bool ActiveProfiteBox(TowerRuntime& tower);

  // --- routines (on the tower's runtime) ---
  static engine::Routine ReloadRoutine(engine::Ref<TowerRuntime> tower, Skills* record);
  static engine::Routine FrenesiTime(engine::Ref<TowerRuntime> tower, Skills* record);
  static engine::Routine CircleFireRoutine(engine::Ref<TowerRuntime> tower, Skills* record);
  static engine::Routine DisableParticleUltRoutine(engine::Ref<TowerRuntime> tower, float time);

  // --- rules exposed for tests ---
  // origin + radius x (cos, sin) of the angle in degrees.
  static engine::Vector2 CirclePos(float angle, float radius, engine::Vector3 origin);
  // trunc(gold x 0.01) x percent, capped at maxResource (64-bit).
  static int64_t ProfitValue(int64_t gold, int32_t profitePercent, int32_t maxResource);
  // The aim angles of a ring of n shots: k x (360 div n).
  static void GorillaAngles(int32_t n, std::vector<float>& out);
  // The ultimate record of the tower's current kind, nullptr when none.
  static Skills* UltimateRecord(TowerRuntime& tower);
  // The skill's projectile level, nullptr when it names none.
  static const BulletLevel* BulletLevelOf(const Skills& skill);
  // Adds timed damage to a creep (LightScreen): the rate it adds is never
  // negative, and its end never takes the creep's rate below zero.
  static void ApplyLightScreen(MoveCreep& creep, float duration, int32_t dps);
};

}  // namespace td
