#pragma once
// Tower auras, on every tower in play of both sides (a component beside
// TowerData and TowerRuntime on the tower object):
// - an AOE tower debuffs the creeps around it, re-checked every 0.25 s of
//   match time (the creeps' MoveCreep applies the slow, damage and stun auras);
// - a support tower buffs the towers of its side around it, itself included;
//   the buffs are recomputed by CheckSupportTowers when a support tower is set
//   up (built or level change) or sold, and after every tower the player
//   builds;
// - AOE creeps report their weakness, cold and blind auras to the towers
//   around them (AddDebuffList / RemoveDebuffList).
// Of support buffs and of creep debuffs only the strongest source of each kind
// applies; on a tie the first applied source stays. Sources never add up.
#include <cstdint>
#include <vector>

#include "battle/CreepAura.h"
#include "core/ObservedList.h"
#include "core/content/Skills.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {
class Collider2D;
}

namespace td {

class CreepData;
class TowerCombat;
class TowerData;

enum class TowerBuff : int32_t { SwiftnessAura = 0, DmgAura = 1, RangeAura = 2, CriticalAura = 3 };
enum class TowerDebuff : int32_t { WeaknessAura = 0, ColdAura = 1, BlindAura = 2 };

// The aura flags and records of one tower's current level.
struct AuraSkills {
  const std::vector<Skills>* skills = nullptr;
  bool nothing = true;
  bool swiftnessAura = false, damageAura = false, rangeAura = false, criticalAura = false, goldFarm = false,
       slowAura = false, dmgCreepAura = false, stunAura = false;
  Skills swiftnessSkill, damageSkill, rangeSkill, criticalAuraSkill, goldFarmSkill, slowAuraSkill, dmgCreepSkill,
      stunAuraSkill;

  // Clears the flags, then sets flag and record of every aura kind in the list
  // (a later skill of a kind replaces an earlier one; records of absent kinds
  // keep their old values).
  void UpdateAuraSkills(const std::vector<Skills>* skillList);
  void Clear();
};

class TowerAura final : public engine::Behaviour {
 public:
  AuraSkills auraSkills;
  std::vector<engine::Ref<TowerAura>> towersBuff;  // support towers reaching this one
  std::vector<TowerBuff> buffList;
  ObservedList<Skills> buffSkills;
  std::vector<engine::Ref<CreepData>> creepsAffected;  // creeps reached at the last AOE check
  std::vector<engine::Ref<CreepData>> creepsDebuff;    // AOE creeps reaching this tower
  std::vector<TowerDebuff> debuffList;
  ObservedList<CreepSkills> debuffSkills;
  int32_t blindRate = 0;

  TowerAura();

  TowerData* towerData();
  TowerCombat* towerRuntime();

  // --- level update and removal (called by TowerRuntime) ---
  // Stops the AOE routine, refills the aura record from the level's skills,
  // starts the AOE routine for AOE towers and shows the aura circle of AOE and
  // support towers. The support check of the side is the caller's.
  void ApplyLevel(const std::vector<Skills>& levelSkills);
  void StopAuraRoutines();
  // The tower goes: its creeps lose this tower's debuffs.
  void OnTowerRemoved();

  void EnableParticles();
  engine::Routine AOETowerRoutine();
  // One AOE check (step 3-5 of the routine).
  void AOECheck();
  // One support pass over the towers of the tower layer within range.
  void SupportTowerRoutine();

  void AddBuffList(TowerAura& towerRem);
  void RemoveBuffList(TowerAura& towerRem);
  void RemoveAllBuffList();
  void UpdateBuffList();
  void ClearBuffList();
  void UpdateDamageAura(const Skills& skill, bool remove);
  void UpdateSwiftnessAura(const Skills& skill, bool remove);
  void UpdateRangeAura(const Skills& skill, bool remove);
  void UpdateCriticaAura(const Skills& skill, bool remove);

  void AddDebuffList(CreepData& creep);
  void RemoveDebuffList(CreepData& creep);
  void UpdateDebuffList();
  void ClearDebuffList();
  void UpdateWeaknessAura(const CreepSkills& skill, bool remove);
  void UpdateColdAura(const CreepSkills& skill, bool remove);
  void UpdateBlindAura(const CreepSkills& skill, bool remove);

  // Re-applies the support buffs of one side's towers (build order): every
  // tower's buffs cleared, then every support tower's pass, in list order.
  static void CheckSupportTowers(const std::vector<TowerData*>& sideTowers);
  // What AOE creeps call on the towers they reach (for MoveCreep::towerHooks):
  // whether the tower is Active, and its AddDebuffList / RemoveDebuffList.
  static CreepTowerHooks CreepHooks();

 private:
  int SameCreepCount(const CreepData& creep) const;
  engine::RoutineHandle aoeRoutine_;
  std::vector<engine::Collider2D*> hits_;
  std::vector<engine::Ref<CreepData>> previous_;
};

}  // namespace td
