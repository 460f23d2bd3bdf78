/*
 * Runs both directions of a tower's auras. An AOE tower polls physics on a timer and hands its
 * debuffs to the creeps it finds, while a support tower makes one pass over nearby towers and
 * registers itself with them. On the receiving tower, sources collect in towersBuff and
 * creepsDebuff, and a change to either list withdraws what was applied and rebuilds it from the
 * remaining sources, keeping one record per kind. The results go into the aura part of
 * TowerCombat's bonus records, except blindness, which is summed in this component. ApplyLevel has
 * to run first, since the aura flags and the AOE routine come from it.
 */
#include "battle/TowerAura.h"

#include <algorithm>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerCombat.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/particles.h"

namespace td {

namespace {

// In seconds; used both as the delay before the first check and as the gap between checks.
constexpr float kAuraPeriod = 0.25f;

SkillType SkillOf(TowerBuff b) {
  switch (b) {
    case TowerBuff::SwiftnessAura: return SkillType::SwiftnessAura;
    case TowerBuff::DmgAura: return SkillType::DamageAura;
    case TowerBuff::RangeAura: return SkillType::RangeAura;
    case TowerBuff::CriticalAura: return SkillType::CriticalAura;
  }
  // Reached only if the value is none of the enumerators; the switch covers all four kinds.
  return SkillType::DamageAura;
}

SkillCreepType SkillOf(TowerDebuff d) {
  switch (d) {
    case TowerDebuff::WeaknessAura: return SkillCreepType::WeaknessAura;
    case TowerDebuff::ColdAura: return SkillCreepType::ColdAura;
    case TowerDebuff::BlindAura: return SkillCreepType::BlindAura;
  }
  return SkillCreepType::WeaknessAura;
}

// The value by which two support sources of a kind are compared.
float Strength(TowerBuff b, const Skills& s) {
  switch (b) {
    case TowerBuff::DmgAura: return static_cast<float>(s.damageAmplification);
    case TowerBuff::SwiftnessAura: return s.swiftnessAmplification;
    case TowerBuff::RangeAura: return static_cast<float>(s.rangeAmplification);
    // Critical auras are ranked by critDamage alone, though chance is applied with it. A source
    // with chance 5 and critDamage 60 therefore beats one with chance 20 and critDamage 50, and
    // its lower chance comes along.
    case TowerBuff::CriticalAura: return static_cast<float>(s.critDamage);
  }
  return 0;
}

int32_t Strength(TowerDebuff d, const CreepSkills& s) {
  switch (d) {
    case TowerDebuff::WeaknessAura: return s.weaknessRate;
    case TowerDebuff::ColdAura: return s.coldRate;
    case TowerDebuff::BlindAura: return s.blindRate;
  }
  return 0;
}

// The source's record of a kind, nullptr when its flag is clear.
const Skills* RecordOf(const AuraSkills& a, TowerBuff b) {
  switch (b) {
    case TowerBuff::DmgAura: return a.damageAura ? &a.damageSkill : nullptr;
    case TowerBuff::SwiftnessAura: return a.swiftnessAura ? &a.swiftnessSkill : nullptr;
    case TowerBuff::RangeAura: return a.rangeAura ? &a.rangeSkill : nullptr;
    case TowerBuff::CriticalAura: return a.criticalAura ? &a.criticalAuraSkill : nullptr;
  }
  return nullptr;
}

// The flag has to be tested before the record is used, because a record may still hold values from
// an earlier level after its flag was cleared.
const CreepSkills* RecordOf(const AuraCreepSkills& a, TowerDebuff d) {
  switch (d) {
    case TowerDebuff::WeaknessAura: return a.weaknessAura ? &a.weaknessSkill : nullptr;
    case TowerDebuff::ColdAura: return a.coldAura ? &a.coldSkill : nullptr;
    case TowerDebuff::BlindAura: return a.blindAura ? &a.blindSkill : nullptr;
  }
  return nullptr;
}

// The order in which the kinds of one source are tried, and so the order in which they enter
// buffList. It differs from the numbering of the enum.
constexpr TowerBuff kBuffOrder[] = {TowerBuff::DmgAura, TowerBuff::SwiftnessAura, TowerBuff::RangeAura,
                                    TowerBuff::CriticalAura};
constexpr TowerDebuff kDebuffOrder[] = {TowerDebuff::WeaknessAura, TowerDebuff::ColdAura, TowerDebuff::BlindAura};

// Climbs from the object through its parents and returns the nearest TowerAura, so a collider on a
// child object still leads to its tower. Gives nullptr for a null object or when no ancestor has
// the component.
TowerAura* AuraOf(engine::GameObject* go) {
  for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (auto* a = t->gameObject()->GetComponent<TowerAura>()) return a;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- records

void AuraSkills::Clear() {
  swiftnessAura = damageAura = rangeAura = criticalAura = goldFarm = slowAura = dmgCreepAura = stunAura = false;
  nothing = true;
}

void AuraSkills::UpdateAuraSkills(const std::vector<Skills>* skillList) {
  Clear();
  // The list is kept by pointer and read again by EnableParticles, so the caller's vector must
  // outlive its use here. The records below are copies and do not depend on it.
  skills = skillList;
  if (!skillList) return;
  for (const Skills& s : *skillList) {
    switch (s.skilltype) {
      case SkillType::SwiftnessAura: swiftnessAura = true; swiftnessSkill = s; break;
      case SkillType::RangeAura: rangeAura = true; rangeSkill = s; break;
      case SkillType::CriticalAura: criticalAura = true; criticalAuraSkill = s; break;
      case SkillType::DamageAura: damageAura = true; damageSkill = s; break;
      case SkillType::SlowAura: slowAura = true; slowAuraSkill = s; break;
      case SkillType::DmgCreepAura: dmgCreepAura = true; dmgCreepSkill = s; break;
      case SkillType::StunAura: stunAura = true; stunAuraSkill = s; break;
      case SkillType::GoldFarm: goldFarm = true; goldFarmSkill = s; break;
      // Continues the loop, not the switch, so a skill that is no aura leaves `nothing` true.
      default: continue;
    }
    nothing = false;
  }
}

// ---------------------------------------------------------------- set-up

// AOE creeps come and go next to a tower all match long: its debuff lists are
// sized up front, so that their first creeps cost the match no allocation.
// They hold one entry per debuff kind; the creep list holds two creeps per
// creep level at most, and has room for two levels before it grows.
TowerAura::TowerAura() {
  creepsDebuff.reserve(4);
  debuffList.reserve(std::size(kDebuffOrder));
  debuffSkills.Base().reserve(std::size(kDebuffOrder));
}

TowerData* TowerAura::towerData() { return GetComponent<TowerData>(); }
TowerCombat* TowerAura::towerRuntime() { return gameObject()->GetComponent<TowerCombat>(); }

void TowerAura::StopAuraRoutines() {
  if (aoeRoutine_) StopRoutine(aoeRoutine_);
  aoeRoutine_ = {};
}

void TowerAura::ApplyLevel(const std::vector<Skills>& levelSkills) {
  // The old routine has to end before a new one starts, otherwise an AOE tower would gain one more
  // checking loop with each level. It also ends the loop when the new level is not AOE.
  StopAuraRoutines();
  auraSkills.UpdateAuraSkills(&levelSkills);
  TowerData* td = towerData();
  if (!td) return;
  hits_.reserve(32);
  if (td->HasType(TowerType::AOE)) {
    aoeRoutine_ = StartRoutine(AOETowerRoutine(), "AOETowerRoutine");
    EnableParticles();
  }
  if (td->HasType(TowerType::Support)) EnableParticles();
}

void TowerAura::EnableParticles() {
  TowerData* td = towerData();
  TowerCombat* rt = towerRuntime();
  if (!td || !rt || !auraSkills.skills) return;
  bool any = false;
  for (const Skills& s : *auraSkills.skills) {
    const auto t = static_cast<int32_t>(s.skilltype);
    // Relies on the aura kinds lying between SwiftnessAura and StunAura in the numbering of
    // SkillType. A kind placed outside that span would not bring up the circle by itself.
    if (t >= static_cast<int32_t>(SkillType::SwiftnessAura) && t <= static_cast<int32_t>(SkillType::StunAura)) {
      any = true;
      break;
    }
  }
  engine::GameObject* particles = td->particleAura.get();
  if (!any || !particles) return;
  // The final range is a radius and the particle size a diameter, so a range of 3 gives a size of
  // 6. It is set before the object is activated, so the circle starts at the right size.
  if (auto* ps = particles->GetComponent<engine::ParticleSystem>()) ps->startSize = 2.f * rt->GetFinalRange();
  particles->SetActive(true);
}

void TowerAura::OnTowerRemoved() {
  // The routine stops first, so no later check can hand the debuffs out again after they are
  // withdrawn below.
  StopAuraRoutines();
  TowerData* td = towerData();
  if (!td) return;
  for (const auto& ref : creepsAffected)
    if (CreepData* cd = ref.get())
      if (auto* mc = cd->GetComponent<MoveCreep>()) mc->RemoveDebuffList(*td);
}

// ---------------------------------------------------------------- AOE tower

engine::Routine TowerAura::AOETowerRoutine() {
  co_await engine::WaitForSeconds(kAuraPeriod);
  // The tower's state is read again after each wait. While it is not Active the loop polls once
  // per frame, so the check comes on the first frame that finds it Active and the quarter second
  // is counted from there.
  while (true) {
    while (!towerData() || towerData()->towerState != TowerState::Active) co_await engine::NextFrame();
    AOECheck();
    co_await engine::WaitForSeconds(kAuraPeriod);
  }
}

void TowerAura::AOECheck() {
  TowerData* td = towerData();
  TowerCombat* rt = towerRuntime();
  if (!td || !rt) return;
  engine::Physics2D::OverlapCircleAll(td->GetCenterPos().xy(), rt->GetFinalRange(),
                                      engine::physics::LayerBit(ConstantsTD::layerCreep), hits_);
  if (!hits_.empty()) {
    // previous_ takes the creeps of the last check, and those found again are struck from it, so
    // what remains has left the range. With A, B, C before and B, C, D now, A remains and loses
    // the debuffs. Swapping also lets both vectors keep their storage between checks.
    previous_.swap(creepsAffected);
    creepsAffected.clear();
    for (engine::Collider2D* c : hits_) {
      auto* mc = c->gameObject()->GetComponent<MoveCreep>();
      CreepData* cd = c->gameObject()->GetComponent<CreepData>();
      // A dead creep is skipped before it can be struck from previous_, so one that was affected
      // earlier is treated as having left and loses the debuffs below.
      if (!mc || !cd || cd->dead) continue;
      auto it = std::find_if(previous_.begin(), previous_.end(), [cd](const auto& r) { return r.get() == cd; });
      if (it != previous_.end()) previous_.erase(it);
      // Removing before adding renews the debuffs at each check, so a creep that stays in range
      // gets them from the tower's current state.
      mc->RemoveDebuffList(*td);
      mc->AddDebuffList(*td);
      creepsAffected.emplace_back(cd);
    }
    for (const auto& ref : previous_)
      if (CreepData* cd = ref.get())
        if (auto* mc = cd->GetComponent<MoveCreep>()) mc->RemoveDebuffList(*td);
    previous_.clear();
  } else if (!creepsAffected.empty()) {
    for (const auto& ref : creepsAffected)
      if (CreepData* cd = ref.get())
        if (auto* mc = cd->GetComponent<MoveCreep>()) mc->RemoveDebuffList(*td);
    creepsAffected.clear();
  }
}

// ---------------------------------------------------------------- support buffs

void TowerAura::SupportTowerRoutine() {
  TowerData* td = towerData();
  TowerCombat* rt = towerRuntime();
  if (!td || !rt || td->towerState != TowerState::Active) return;
  // hits_ is shared with AOECheck. Both refill it before reading, so nothing may rely on its
  // contents from one call to the next.
  engine::Physics2D::OverlapCircleAll(td->GetCenterPos().xy(), rt->GetFinalRange(),
                                      engine::physics::LayerBit(ConstantsTD::layerTower), hits_);
  for (engine::Collider2D* c : hits_)
    if (TowerAura* other = AuraOf(c->gameObject())) other->AddBuffList(*this);
}

void TowerAura::CheckSupportTowers(const std::vector<TowerData*>& sideTowers) {
  // All towers are cleared before any support tower makes its pass. In a single loop, clearing a
  // later tower would wipe the buff that an earlier support tower had just given it.
  for (TowerData* t : sideTowers)
    if (TowerAura* a = t ? t->GetComponent<TowerAura>() : nullptr) a->RemoveAllBuffList();
  for (TowerData* t : sideTowers)
    if (t && t->HasType(TowerType::Support))
      if (TowerAura* a = t->GetComponent<TowerAura>()) a->SupportTowerRoutine();
}

// The hooks capture nothing and look up the components on the tower they are given, so one set
// serves any tower. A tower without a TowerAura counts as not active, and its add and remove calls
// do nothing.
CreepTowerHooks TowerAura::CreepHooks() {
  CreepTowerHooks h;
  h.towerActive = [](engine::GameObject& tower) {
    TowerData* td = tower.GetComponent<TowerData>();
    return td && tower.GetComponent<TowerAura>() && td->towerState == TowerState::Active;
  };
  h.addDebuffList = [](engine::GameObject& tower, CreepData& creep) {
    if (TowerAura* a = tower.GetComponent<TowerAura>()) a->AddDebuffList(creep);
  };
  h.removeDebuffList = [](engine::GameObject& tower, CreepData& creep) {
    if (TowerAura* a = tower.GetComponent<TowerAura>()) a->RemoveDebuffList(creep);
  };
  return h;
}

void TowerAura::AddBuffList(TowerAura& towerRem) {
  TowerData* src = towerRem.towerData();
  if (!src || !src->HasType(TowerType::Support)) return;
  // A source counts once, even if several colliders of this tower are hit in one pass. A repeated
  // pass also returns here without a rebuild, so a source whose level changed takes effect only
  // after the list is cleared, as CheckSupportTowers does.
  for (const auto& r : towersBuff)
    if (r.get() == &towerRem) return;
  towersBuff.emplace_back(&towerRem);
  UpdateBuffList();
}

void TowerAura::RemoveBuffList(TowerAura& towerRem) {
  TowerData* src = towerRem.towerData();
  if (!src || !src->HasType(TowerType::Support)) return;
  auto it = std::find_if(towersBuff.begin(), towersBuff.end(), [&](const auto& r) { return r.get() == &towerRem; });
  if (it == towersBuff.end()) return;
  towersBuff.erase(it);
  UpdateBuffList();
}

void TowerAura::RemoveAllBuffList() {
  towersBuff.clear();
  // With towersBuff already empty, the rebuild stops after ClearBuffList. That works because the
  // withdrawal reads buffSkills, not the sources.
  UpdateBuffList();
  if (TowerCombat* rt = towerRuntime()) rt->UpdateBonusStatus();
}

// Withdraws the applied buffs by adding their negated values. It uses the records in buffSkills
// rather than the sources' current ones, which may have changed or gone since. buffList and
// buffSkills must therefore stay in step, with one record for each listed kind.
void TowerAura::ClearBuffList() {
  for (TowerBuff kind : buffList) {
    const SkillType st = SkillOf(kind);
    for (const Skills& s : buffSkills) {
      if (s.skilltype != st) continue;
      switch (kind) {
        case TowerBuff::DmgAura: UpdateDamageAura(s, true); break;
        case TowerBuff::SwiftnessAura: UpdateSwiftnessAura(s, true); break;
        case TowerBuff::RangeAura: UpdateRangeAura(s, true); break;
        case TowerBuff::CriticalAura: UpdateCriticaAura(s, true); break;
      }
      // Leaves the record loop, where the breaks above leave only the switch: a kind has one
      // record, so the search is over.
      break;
    }
  }
  buffList.clear();
  buffSkills.Clear();
  if (TowerCombat* rt = towerRuntime()) rt->UpdateBonusStatus();
}

void TowerAura::UpdateBuffList() {
  // Starting from nothing lets the next strongest source take over when the strongest has left,
  // since weaker ones leave no trace in buffSkills.
  ClearBuffList();
  if (towersBuff.empty()) return;
  for (const auto& ref : towersBuff) {
    TowerAura* source = ref.get();
    if (!source) continue;
    for (TowerBuff kind : kBuffOrder) {
      const Skills* rec = RecordOf(source->auraSkills, kind);
      if (!rec) continue;
      auto applied = std::find(buffList.begin(), buffList.end(), kind);
      auto apply = [&](const Skills& s, bool remove) {
        switch (kind) {
          case TowerBuff::DmgAura: UpdateDamageAura(s, remove); break;
          case TowerBuff::SwiftnessAura: UpdateSwiftnessAura(s, remove); break;
          case TowerBuff::RangeAura: UpdateRangeAura(s, remove); break;
          case TowerBuff::CriticalAura: UpdateCriticaAura(s, remove); break;
        }
      };
      if (applied == buffList.end()) {
        apply(*rec, false);
        buffList.push_back(kind);
        buffSkills.Add(*rec);
        continue;
      }
      const SkillType st = SkillOf(kind);
      for (size_t i = 0; i < buffSkills.size(); ++i) {
        if (buffSkills[i].skilltype != st) continue;
        // The strict comparison keeps the earlier source on a tie. With damage sources of 10, 25
        // and 25, the first adds 10, the second takes 10 off and adds 25, and the third changes
        // nothing, so the bonus is 25 and not 60.
        if (Strength(kind, buffSkills[i]) < Strength(kind, *rec)) {
          apply(buffSkills[i], true);
          apply(*rec, false);
          // The stored record must follow the swap, or the next ClearBuffList would subtract the
          // replaced value and leave a remainder in the bonus.
          buffSkills.Set(i, *rec);
        }
        break;
      }
    }
  }
}

void TowerAura::UpdateDamageAura(const Skills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  const int32_t v = skill.damageAmplification;
  // Adds to a running sum instead of setting it, so each application needs one removal with the
  // same record.
  rt->BonusRecord(BuffType::dmgBonus).aura.buff.AddPercentage(remove ? -v : v);
  rt->UpdateBonusStatus();
}

void TowerAura::UpdateSwiftnessAura(const Skills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  // The fraction is dropped, so 12.9 adds 12. Removal converts the same way and cancels it
  // exactly.
  const auto v = static_cast<int32_t>(skill.swiftnessAmplification);
  rt->BonusRecord(BuffType::fireRateBonus).aura.buff.AddPercentage(remove ? -v : v);
  rt->UpdateBonusStatus();
}

void TowerAura::UpdateRangeAura(const Skills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  const int32_t v = skill.rangeAmplification;
  rt->BonusRecord(BuffType::rangeBonus).aura.buff.AddPercentage(remove ? -v : v);
  rt->UpdateBonusStatus();
}

void TowerAura::UpdateCriticaAura(const Skills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  const int32_t c = skill.chance, d = skill.critDamage;
  rt->BonusRecord(BuffType::criticalRateBonus).aura.buff.AddPercentage(remove ? -c : c);
  rt->BonusRecord(BuffType::criticalDmgBonus).aura.buff.AddPercentage(remove ? -d : d);
  rt->UpdateBonusStatus();
}

// ---------------------------------------------------------------- creep debuffs

int TowerAura::SameCreepCount(const CreepData& creep) const {
  if (!creep.HasLevel()) return 0;
  // Levels are matched by the address of their name object, not by its text. A creep without a
  // level counts as 0.
  const auto* names = creep.currentLevel().creepLevelName.get();
  int n = 0;
  for (const auto& ref : creepsDebuff) {
    const CreepData* e = ref.get();
    if (e && e->HasLevel() && e->currentLevel().creepLevelName.get() == names) ++n;
  }
  return n;
}

void TowerAura::AddDebuffList(CreepData& creep) {
  if (creep.creepType != CreepType::AOE) return;
  // The new creep is not in the count yet, so counts of 0 and 1 let it in and a third creep of the
  // same level is turned away.
  if (SameCreepCount(creep) > 1) return;
  creepsDebuff.emplace_back(&creep);
  UpdateDebuffList();
}

void TowerAura::RemoveDebuffList(CreepData& creep) {
  if (creep.creepType != CreepType::AOE) return;
  if (SameCreepCount(creep) > 1) return;
  const auto* names = creep.HasLevel() ? creep.currentLevel().creepLevelName.get() : nullptr;
  auto it = std::find_if(creepsDebuff.begin(), creepsDebuff.end(), [names](const auto& ref) {
    const CreepData* e = ref.get();
    return e && e->HasLevel() && e->currentLevel().creepLevelName.get() == names;
  });
  if (it != creepsDebuff.end()) creepsDebuff.erase(it);
  UpdateDebuffList();
}

// The counterpart of ClearBuffList: debuffList and debuffSkills have to agree in the same way for
// the sums to return to where they were.
void TowerAura::ClearDebuffList() {
  for (TowerDebuff kind : debuffList) {
    const SkillCreepType st = SkillOf(kind);
    for (const CreepSkills& s : debuffSkills) {
      if (s.skillCreeptype != st) continue;
      switch (kind) {
        case TowerDebuff::WeaknessAura: UpdateWeaknessAura(s, true); break;
        case TowerDebuff::ColdAura: UpdateColdAura(s, true); break;
        case TowerDebuff::BlindAura: UpdateBlindAura(s, true); break;
      }
      break;
    }
  }
  debuffList.clear();
  debuffSkills.Clear();
  if (TowerCombat* rt = towerRuntime()) rt->UpdateBonusStatus();
}

void TowerAura::UpdateDebuffList() {
  ClearDebuffList();
  if (creepsDebuff.empty()) return;
  for (const auto& ref : creepsDebuff) {
    CreepData* cd = ref.get();
    MoveCreep* mc = cd ? cd->GetComponent<MoveCreep>() : nullptr;
    // Entries whose creep is gone or has no MoveCreep are passed over, not erased, so they add
    // nothing to the rebuild.
    if (!mc) continue;
    for (TowerDebuff kind : kDebuffOrder) {
      const CreepSkills* rec = RecordOf(mc->auraSkills, kind);
      if (!rec) continue;
      auto apply = [&](const CreepSkills& s, bool remove) {
        switch (kind) {
          case TowerDebuff::WeaknessAura: UpdateWeaknessAura(s, remove); break;
          case TowerDebuff::ColdAura: UpdateColdAura(s, remove); break;
          case TowerDebuff::BlindAura: UpdateBlindAura(s, remove); break;
        }
      };
      if (std::find(debuffList.begin(), debuffList.end(), kind) == debuffList.end()) {
        apply(*rec, false);
        debuffList.push_back(kind);
        debuffSkills.Add(*rec);
        continue;
      }
      const SkillCreepType st = SkillOf(kind);
      for (size_t i = 0; i < debuffSkills.size(); ++i) {
        if (debuffSkills[i].skillCreeptype != st) continue;
        // Same rule as for buffs: only a strictly stronger record replaces the applied one, and
        // the old value is withdrawn first. Cold rates of 20 and then 30 leave 30, not 50.
        if (Strength(kind, debuffSkills[i]) < Strength(kind, *rec)) {
          apply(debuffSkills[i], true);
          apply(*rec, false);
          debuffSkills.Set(i, *rec);
        }
        break;
      }
    }
  }
}

void TowerAura::UpdateWeaknessAura(const CreepSkills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  const int32_t v = skill.weaknessRate;
  // Goes into the debuff half of the aura record, apart from the support buffs, so that clearing
  // one side leaves the other untouched. The rate is added with the sign it has in the skill.
  rt->BonusRecord(BuffType::dmgBonus).aura.debuff.AddPercentage(remove ? -v : v);
  rt->UpdateBonusStatus();
}

void TowerAura::UpdateColdAura(const CreepSkills& skill, bool remove) {
  TowerCombat* rt = towerRuntime();
  if (!rt) return;
  const int32_t v = skill.coldRate;
  rt->BonusRecord(BuffType::fireRateBonus).aura.debuff.AddPercentage(remove ? -v : v);
  rt->UpdateBonusStatus();
}

void TowerAura::UpdateBlindAura(const CreepSkills& skill, bool remove) {
  // Kept in this component rather than in a bonus record, so it changes even when the tower has no
  // TowerCombat.
  blindRate += remove ? -skill.blindRate : skill.blindRate;
  if (TowerCombat* rt = towerRuntime()) rt->UpdateBonusStatus();
}

}  // namespace td
