#pragma once
// Creep auras: the aura records a creep level carries (AuraCreepSkills), the
// kinds of support buffs a creep receives and of tower debuffs applied to it,
// and what the creep side needs of a tower in play. The aura operations
// themselves are members of MoveCreep (battle/MoveCreep.h), implemented in
// CreepAura.cpp: AOE creeps weaken the towers around them, Support creeps
// strengthen the creeps around them (themselves included), and a creep keeps
// only the strongest haste / regeneration / slow aura of each kind.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/content/CreepDefinition.h"
#include "core/content/Skills.h"
#include "engine/object.h"

namespace td {

class CreepData;
class TowerData;

enum class CreepBuff : int32_t { RegenRate = 0, RegenAura = 1, Haste = 2, HasteAura = 3, ImuneCrit = 4, ImuneSlow = 5, ImuneStun = 6, ImuneAura = 7 };
enum class CreepDebuff : int32_t { Slow = 0, SlowAura = 1, Stun = 2, StunAura = 3, DmgCreepAura = 4, Poison = 5 };

// The aura flags and records of one creep's current level.
struct AuraCreepSkills {
  std::shared_ptr<std::vector<CreepSkills>> skills;
  bool nothing = true;
  bool hasteAura = false, regenAura = false, imuneAura = false, weaknessAura = false, coldAura = false, blindAura = false;
  CreepSkills hasteSkill, regenAuraSkill, imuneAuraSkill, weaknessSkill, coldSkill, blindSkill;

  // Clears the flags, then sets flag and record of every aura kind in the
  // list (a later skill of a kind replaces an earlier one).
  void UpdateAuraSkills(const std::shared_ptr<std::vector<CreepSkills>>& skillList);
  void Clear();

  // Counts the changes of any creep's support auras (haste, regeneration and
  // immunity, flag and record): a creep's support buffs worked out from its
  // sources stay right while it holds. Write these fields through
  // UpdateAuraSkills and Clear only, which keep the count.
  static std::uint64_t SupportRevision() { return supportRevision_; }
  static void SupportAurasChanged() { ++supportRevision_; }

 private:
  bool SameSupportAuras(const AuraCreepSkills& o) const;
  void ClearFlags();  // every aura flag off, nothing set; the count untouched
  inline static std::uint64_t supportRevision_ = 1;
};

// The slow, damage and stun auras of an AOE tower's current level, as a
// creep reads them (the same records the tower's AuraSkills holds). The
// records point into the tower's level.
struct TowerCreepAuras {
  const Skills* slowAuraSkill = nullptr;
  const Skills* dmgCreepSkill = nullptr;
  const Skills* stunAuraSkill = nullptr;
  int dmgCreepAuraCount = 0;  // DmgCreepAura skills of the level
  static TowerCreepAuras Of(const TowerData& tower);
};

// What an AOE creep needs of the towers it weakens. Unset hooks use the
// tower object's own TowerRuntime (`active`) and TowerAura (its debuff
// lists); tests may install others.
struct CreepTowerHooks {
  // The object carries a TowerRuntime that is `active`.
  std::function<bool(engine::GameObject& tower)> towerActive;
  // TowerRuntime.AddDebuffList / RemoveDebuffList with this creep.
  std::function<void(engine::GameObject& tower, CreepData& creep)> addDebuffList;
  std::function<void(engine::GameObject& tower, CreepData& creep)> removeDebuffList;
};

}  // namespace td
