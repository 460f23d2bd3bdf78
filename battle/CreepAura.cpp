// The aura side of MoveCreep: support auras received from Support creeps,
// slow / damage / stun auras received from AOE towers, and the routines of
// AOE and Support creeps.
#include "battle/CreepAura.h"

#include <algorithm>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerAura.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"

namespace td {

bool AuraCreepSkills::SameSupportAuras(const AuraCreepSkills& o) const {
  return hasteAura == o.hasteAura && regenAura == o.regenAura && imuneAura == o.imuneAura &&
         (!hasteAura || hasteSkill == o.hasteSkill) && (!regenAura || regenAuraSkill == o.regenAuraSkill) &&
         (!imuneAura || imuneAuraSkill == o.imuneAuraSkill);
}

void AuraCreepSkills::ClearFlags() {
  hasteAura = regenAura = imuneAura = weaknessAura = coldAura = blindAura = false;
  nothing = true;
}

void AuraCreepSkills::Clear() {
  if (hasteAura || regenAura || imuneAura) SupportAurasChanged();
  ClearFlags();
}

void AuraCreepSkills::UpdateAuraSkills(const std::shared_ptr<std::vector<CreepSkills>>& skillList) {
  // A pooled creep mostly comes back as the kind and level it was: the
  // buffs worked out from it then stay right.
  const AuraCreepSkills before = *this;
  ClearFlags();
  skills = skillList;
  if (skillList) {
    for (const CreepSkills& s : *skillList) {
      switch (s.skillCreeptype) {
        case SkillCreepType::WeaknessAura: weaknessAura = true; weaknessSkill = s; break;
        case SkillCreepType::BlindAura: blindAura = true; blindSkill = s; break;
        case SkillCreepType::ColdAura: coldAura = true; coldSkill = s; break;
        case SkillCreepType::ImuneAura: imuneAura = true; imuneAuraSkill = s; break;
        case SkillCreepType::HasteAura: hasteAura = true; hasteSkill = s; break;
        case SkillCreepType::RegenAura: regenAura = true; regenAuraSkill = s; break;
        default: continue;
      }
      nothing = false;
    }
  }
  if (!SameSupportAuras(before)) SupportAurasChanged();
}

TowerCreepAuras TowerCreepAuras::Of(const TowerData& tower) {
  TowerCreepAuras a;
  if (tower.currentLevelIndex() < 0 || tower.currentLevelIndex() >= static_cast<int32_t>(tower.levels.size())) return a;
  for (const Skills& s : tower.CurrentLevel().skills) {
    switch (s.skilltype) {
      case SkillType::SlowAura: a.slowAuraSkill = &s; break;
      case SkillType::DmgCreepAura:
        a.dmgCreepSkill = &s;
        ++a.dmgCreepAuraCount;
        break;
      case SkillType::StunAura: a.stunAuraSkill = &s; break;
      default: break;
    }
  }
  return a;
}

namespace {

// The movement component of a support source, whose auras it carries.
MoveCreep* SourceOf(const CreepData& c) { return c.movement ? c.movement : c.GetComponent<MoveCreep>(); }

// Drops the sources whose creep is gone, keeping the others' order.
void DropEmptyHandles(SupportSources& list) {
  list.EraseIf([](const engine::Ref<CreepData>& c) { return !c; });
}

template <class List, class Kind>
bool Has(const List& list, Kind k) {
  return std::find(list.begin(), list.end(), k) != list.end();
}

// Index of the applied support record of a kind, -1 when none.
int BuffRecord(const ObservedList<CreepSkills>& records, SkillCreepType kind) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].skillCreeptype == kind) return static_cast<int>(i);
  return -1;
}

int DebuffRecord(const ObservedList<Skills>& records, SkillType kind) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].skilltype == kind) return static_cast<int>(i);
  return -1;
}

const std::string& LevelName(const TowerData& t) {
  static const std::string none;
  if (t.currentLevelIndex() < 0 || t.currentLevelIndex() >= static_cast<int32_t>(t.levels.size())) return none;
  return t.CurrentLevel().towerLevelName;
}

// The tower side of an AOE creep's aura: the installed hooks, else the
// tower's own TowerRuntime and TowerAura components.
bool TowerActive(engine::GameObject& t) {
  if (MoveCreep::towerHooks.towerActive) return MoveCreep::towerHooks.towerActive(t);
  TowerRuntime* r = t.GetComponent<TowerRuntime>();
  return r && r->active();
}

void AddTowerDebuff(engine::GameObject& t, CreepData& creep) {
  if (MoveCreep::towerHooks.addDebuffList) return MoveCreep::towerHooks.addDebuffList(t, creep);
  if (TowerAura* a = t.GetComponent<TowerAura>()) a->AddDebuffList(creep);
}

void RemoveTowerDebuff(engine::GameObject& t, CreepData& creep) {
  if (MoveCreep::towerHooks.removeDebuffList) return MoveCreep::towerHooks.removeDebuffList(t, creep);
  if (TowerAura* a = t.GetComponent<TowerAura>()) a->RemoveDebuffList(creep);
}

}  // namespace

bool MoveCreep::IsAppliedBuff(CreepBuff b) const { return Has(buffList, b); }
bool MoveCreep::IsAppliedDebuff(CreepDebuff d) const { return Has(debuffList, d); }

// --------------------------------------------------------- support auras

bool MoveCreep::ListedTwice(std::uint32_t slot, const CreepData& creep) const {
  return slot != SupportSources::npos && creepBuff.MayRepeat() && creepBuff.Count(&creep) > 1;
}

bool MoveCreep::SourcesAllLive() {
  const std::uint64_t epoch = engine::detail::LifeEpoch();
  if (sourcesSeenLive_ == epoch) return true;
  for (const engine::Ref<CreepData>& c : creepBuff)
    if (!c) return false;
  sourcesSeenLive_ = epoch;
  return true;
}

void MoveCreep::AddBuffList(CreepData& creep) {
  if (creep.creepType != CreepType::Support) return;
  if (ListedTwice(creepBuff.Find(&creep), creep)) return;
  creepBuff.PushBack(&creep);
  UpdateBuffList();
}

void MoveCreep::RemoveBuffList(CreepData& creep) {
  if (creep.creepType != CreepType::Support) return;
  const std::uint32_t at = creepBuff.Find(&creep);
  if (ListedTwice(at, creep)) return;
  if (at != SupportSources::npos) creepBuff.Erase(at);
  UpdateBuffList();
}

bool MoveCreep::BuffNoticesHeard() const {
  if (buffSkills.Updated.Count() > 1 || buffSkills.Changed.Count() > 0) return true;
  return uiHooks.checkCreepBuffs && creepData && !(uiHooks.creepPanelIdle && uiHooks.creepPanelIdle());
}

// Clearing the records and adding them back source by source leaves, once
// done, a state that depends only on the sources: the records of the first
// haste and regeneration aura met (each replaced by the first stronger one)
// and of the first immunity aura, in the order met; the totals less the old
// records' rates plus the new ones'; the immunities of the creep's own
// skills if an immunity aura went, all of them while one applies. When
// nobody hears the steps, that end state is gathered here and written at once.
void MoveCreep::BuffTally::Add(const CreepData& c) {
  const MoveCreep* source = SourceOf(c);
  if (!source) return;
  const AuraCreepSkills& aura = source->auraSkills;
  // The first record of a kind is listed; a later, stronger one replaces it.
  auto strongest = [&](int& at, CreepBuff kind, const CreepSkills& skill, int32_t CreepSkills::*rate) {
    if (at < 0) {
      at = n;
      kinds[n] = kind;
      records[n++] = skill;
    } else if (records[at].*rate < skill.*rate) {
      records[at] = skill;
    } else if (records[at].*rate == skill.*rate && !(records[at] == skill)) {
      sameRecordTies = false;
    }
  };
  if (aura.regenAura && !aura.hasteAura) regenWithoutHaste = true;
  if (aura.imuneAura && !aura.hasteAura) imuneWithoutHaste = true;
  if (aura.imuneAura && !aura.regenAura) imuneWithoutRegen = true;
  if (aura.hasteAura) strongest(haste, CreepBuff::HasteAura, aura.hasteSkill, &CreepSkills::hasteRate);
  if (aura.regenAura) strongest(regen, CreepBuff::RegenAura, aura.regenAuraSkill, &CreepSkills::regenAuraRate);
  if (aura.imuneAura) {
    if (!imune) {
      imune = true;
      imuneAt = n;
      kinds[n] = CreepBuff::ImuneAura;
      records[n++] = aura.imuneAuraSkill;
    } else if (!(records[imuneAt] == aura.imuneAuraSkill)) {
      sameRecordTies = false;
    }
  }
}

// The records are the same for every order of the sources met when (a) of
// each kind, the strongest records met are all equal (the first of them is
// kept) and the immunity records too, and (b) the kinds come in the same
// order whichever source comes first: a source's kinds are listed haste,
// regeneration, immunity, so every source with a later kind that is listed
// must have the earlier ones too.
bool MoveCreep::BuffTally::OrderFree() const {
  if (!sameRecordTies) return false;
  if (haste >= 0 && (regenWithoutHaste || imuneWithoutHaste)) return false;
  if (regen >= 0 && imuneWithoutRegen) return false;
  return true;
}

bool MoveCreep::BuffTally::SameRecords(const BuffTally& o) const {
  return n == o.n && std::equal(kinds, kinds + n, o.kinds) && std::equal(records, records + n, o.records);
}

void MoveCreep::RenewBuffList(CreepData& creep) {
  std::uint32_t slot = SupportSources::npos;
  RenewBuffList(creep, slot);
}

void MoveCreep::RenewBuffList(CreepData& creep, std::uint32_t& slot) {
  if (creep.creepType != CreepType::Support) return;
  // RemoveBuffList then AddBuffList: a source listed more than once stays as
  // it is (both calls leave it); otherwise the pair moves it to the end of
  // the list. Each of the two recomputes the buffs from scratch, so only the
  // second one counts: one recomputation (and one notice to the creep
  // panel) is enough. A listed source's entry is moved to the end: it is
  // the one a new entry would hold, without taking and dropping a share of
  // its life token. The source's slot is looked for only when the caller's
  // is not (or no longer) the source's.
  if (!creepBuff.Holds(slot, &creep)) slot = creepBuff.Find(&creep);
  if (ListedTwice(slot, creep)) return;
  if (BuffNoticesHeard()) {
    if (slot != SupportSources::npos) creepBuff.MoveToBack(slot);
    else slot = creepBuff.PushBack(&creep);
    UpdateBuffListNoticed();
    return;
  }
  if (appliedBuffsKnown_ && appliedOrderFree_ && appliedRevision_ == AuraCreepSkills::SupportRevision()) {
    // The sources' order does not matter to the buffs: a source that was
    // listed once and moves to the end changes nothing but the list's
    // order, unless an entry reads empty.
    if (slot == SupportSources::npos) {
      // A new source, last: the tally of the others (in any order, as it
      // does not matter) goes on with it.
      slot = creepBuff.PushBack(&creep);
      if (!SourcesAllLive()) {
        RecountBuffs();
        return;
      }
      BuffTally t = appliedBuffs_;
      t.Add(creep);
      ApplyBuffTally(t);
      return;
    }
    creepBuff.MoveToBack(slot);
    if (!SourcesAllLive()) {
      RecountBuffs();
      return;
    }
    // Taking the records away and adding them back: the rates come out as
    // they were, the immunity as a present immunity aura leaves it.
    if (appliedImune_) imuneStun = imuneSlow = true;
    return;
  }
  // The order matters: the other living sources are tallied in order, then
  // the source, last.
  BuffTally t;
  bool dead = false;
  for (const engine::Ref<CreepData>& r : creepBuff) {
    CreepData* c = r.get();
    if (c == &creep) continue;
    if (!c) dead = true;
    else t.Add(*c);
  }
  if (slot != SupportSources::npos) creepBuff.MoveToBack(slot);
  else slot = creepBuff.PushBack(&creep);
  // The recomputation drops the handles that read empty.
  if (dead) DropEmptyHandles(creepBuff);
  t.Add(creep);
  ApplyBuffTally(t);
}

void MoveCreep::ApplyBuffTally(const BuffTally& t) {
  if (appliedBuffsKnown_) {
    // What ClearBuffList takes away, as the lists hold it...
    const BuffTally& old = appliedBuffs_;
    if (old.haste >= 0) hasteBuff -= old.records[old.haste].hasteRate;
    if (old.regen >= 0) regenAuraRate -= old.records[old.regen].regenAuraRate;
    if (old.imune) UpdateImuneAura(true);
  } else {
    TakeAwayListedBuffs();
  }
  // ...and what the records added back bring.
  if (t.haste >= 0) hasteBuff += t.records[t.haste].hasteRate;
  if (t.regen >= 0) regenAuraRate += t.records[t.regen].regenAuraRate;
  if (t.imune) UpdateImuneAura(false);
  appliedOrderFree_ = t.OrderFree();
  appliedRevision_ = AuraCreepSkills::SupportRevision();
  appliedImune_ = t.imune;
  // The whole tally is kept, so that a source added later can go on from it.
  const bool same = appliedBuffsKnown_ && t.SameRecords(appliedBuffs_);
  appliedBuffs_ = t;
  appliedBuffsKnown_ = true;
  if (same) return;
  buffList.assign(t.kinds, t.kinds + t.n);
  buffSkills.Base().assign(t.records, t.records + t.n);
}

void MoveCreep::UpdateBuffList() {
  if (BuffNoticesHeard()) {
    UpdateBuffListNoticed();
    return;
  }
  RecountBuffs();
}

void MoveCreep::RecountBuffs() {
  DropEmptyHandles(creepBuff);
  sourcesSeenLive_ = engine::detail::LifeEpoch();
  creepBuff.CheckRepeats();
  BuffTally t;
  for (const engine::Ref<CreepData>& c : creepBuff) t.Add(*c);
  ApplyBuffTally(t);
}

void MoveCreep::UpdateBuffListNoticed() {
  ClearBuffList();
  DropEmptyHandles(creepBuff);
  sourcesSeenLive_ = engine::detail::LifeEpoch();
  for (const engine::Ref<CreepData>& c : creepBuff) {
    MoveCreep* source = SourceOf(*c);
    if (!source) continue;
    const AuraCreepSkills& aura = source->auraSkills;
    if (aura.hasteAura) {
      const int i = BuffRecord(buffSkills, SkillCreepType::HasteAura);
      if (!IsAppliedBuff(CreepBuff::HasteAura) || i < 0) {
        buffList.push_back(CreepBuff::HasteAura);
        buffSkills.Add(aura.hasteSkill);
        hasteBuff += aura.hasteSkill.hasteRate;
      } else if (buffSkills[static_cast<std::size_t>(i)].hasteRate < aura.hasteSkill.hasteRate) {
        hasteBuff -= buffSkills[static_cast<std::size_t>(i)].hasteRate;
        buffSkills.Set(static_cast<std::size_t>(i), aura.hasteSkill);
        hasteBuff += aura.hasteSkill.hasteRate;
      }
    }
    if (aura.regenAura) {
      const int i = BuffRecord(buffSkills, SkillCreepType::RegenAura);
      if (!IsAppliedBuff(CreepBuff::RegenAura) || i < 0) {
        buffList.push_back(CreepBuff::RegenAura);
        buffSkills.Add(aura.regenAuraSkill);
        regenAuraRate += aura.regenAuraSkill.regenAuraRate;
      } else if (buffSkills[static_cast<std::size_t>(i)].regenAuraRate < aura.regenAuraSkill.regenAuraRate) {
        regenAuraRate -= buffSkills[static_cast<std::size_t>(i)].regenAuraRate;
        buffSkills.Set(static_cast<std::size_t>(i), aura.regenAuraSkill);
        regenAuraRate += aura.regenAuraSkill.regenAuraRate;
      }
    }
    if (aura.imuneAura && !IsAppliedBuff(CreepBuff::ImuneAura)) {
      buffList.push_back(CreepBuff::ImuneAura);
      buffSkills.Add(aura.imuneAuraSkill);
      UpdateImuneAura(false);
    }
  }
}

void MoveCreep::TakeAwayListedBuffs() {
  if (IsAppliedBuff(CreepBuff::HasteAura)) {
    const int i = BuffRecord(buffSkills, SkillCreepType::HasteAura);
    if (i >= 0) hasteBuff -= buffSkills[static_cast<std::size_t>(i)].hasteRate;
  }
  if (IsAppliedBuff(CreepBuff::RegenAura)) {
    const int i = BuffRecord(buffSkills, SkillCreepType::RegenAura);
    if (i >= 0) regenAuraRate -= buffSkills[static_cast<std::size_t>(i)].regenAuraRate;
  }
  if (IsAppliedBuff(CreepBuff::ImuneAura)) UpdateImuneAura(true);
}

void MoveCreep::ClearBuffList() {
  appliedBuffsKnown_ = false;
  TakeAwayListedBuffs();
  buffList.clear();
  buffSkills.Clear();
}

void MoveCreep::UpdateImuneAura(bool remove) {
  if (!remove) {
    imuneStun = imuneSlow = true;
    return;
  }
  imuneStun = imuneSlow = false;
  if (!skills) return;
  for (const CreepSkills& s : *skills) {
    if (s.skillCreeptype == SkillCreepType::ImuneSlow) imuneSlow = true;
    if (s.skillCreeptype == SkillCreepType::ImuneStun) imuneStun = true;
  }
}

// ------------------------------------------------------------ tower auras

int MoveCreep::SameNameCount(const TowerData& t) const {
  const std::string& name = LevelName(t);
  return static_cast<int>(std::count_if(towerDebuff.begin(), towerDebuff.end(), [&](const TowerRef& r) { return r && LevelName(*r) == name; }));
}

void MoveCreep::AddDebuffList(TowerData& towerRem) {
  if (!towerRem.HasType(TowerType::AOE)) return;
  if (SameNameCount(towerRem) > 1) {
    const int n = TowerCreepAuras::Of(towerRem).dmgCreepAuraCount;
    for (int i = 0; i < n; ++i) {
      towerDebuff.emplace_back(&towerRem);
      UpdateDebuffList();
    }
    return;
  }
  towerDebuff.emplace_back(&towerRem);
  UpdateDebuffList();
}

void MoveCreep::RemoveDebuffList(TowerData& towerRem) {
  if (!towerRem.HasType(TowerType::AOE)) return;
  const int dmgSkills = TowerCreepAuras::Of(towerRem).dmgCreepAuraCount;
  auto removeSelf = [&] {
    auto it = std::find_if(towerDebuff.begin(), towerDebuff.end(), [&](const TowerRef& r) { return r.get() == &towerRem; });
    if (it != towerDebuff.end()) towerDebuff.erase(it);
  };
  if (SameNameCount(towerRem) > 1) {
    for (int i = 0; i < dmgSkills; ++i) {
      removeSelf();
      UpdateDebuffList();
    }
    return;
  }
  if (dmgSkills > 0) {
    removeSelf();
  } else {
    const std::string& name = LevelName(towerRem);
    auto it = std::find_if(towerDebuff.begin(), towerDebuff.end(), [&](const TowerRef& r) { return r && LevelName(*r) == name; });
    if (it != towerDebuff.end()) towerDebuff.erase(it);
  }
  UpdateDebuffList();
}

void MoveCreep::UpdateDebuffList() {
  ClearDebuffList();
  // A sold tower's handle reads empty: its auras are gone with it.
  std::erase_if(towerDebuff, [](const TowerRef& r) { return !r; });
  for (const TowerRef& r : towerDebuff) {
    const TowerCreepAuras a = TowerCreepAuras::Of(*r);
    if (a.slowAuraSkill) {
      const Skills& slow = *a.slowAuraSkill;
      const int i = DebuffRecord(debuffSkills, SkillType::SlowAura);
      if (!IsAppliedDebuff(CreepDebuff::SlowAura) || i < 0) {
        debuffList.push_back(CreepDebuff::SlowAura);
        debuffSkills.Add(slow);
        slowAuraRate += slow.slowRatio;
      } else if (debuffSkills[static_cast<std::size_t>(i)].slowRatio < slow.slowRatio) {
        slowAuraRate -= debuffSkills[static_cast<std::size_t>(i)].slowRatio;
        debuffSkills.Set(static_cast<std::size_t>(i), slow);
        slowAuraRate += slow.slowRatio;
      }
    }
    if (a.dmgCreepSkill) {
      if (!IsAppliedDebuff(CreepDebuff::DmgCreepAura)) debuffList.push_back(CreepDebuff::DmgCreepAura);
      dpsAuraRate += a.dmgCreepSkill->dpsCreep;
    }
    if (a.stunAuraSkill) {
      const Skills& stun = *a.stunAuraSkill;
      const int i = DebuffRecord(debuffSkills, SkillType::StunAura);
      if (!IsAppliedDebuff(CreepDebuff::StunAura) || i < 0) {
        debuffList.push_back(CreepDebuff::StunAura);
        debuffSkills.Add(stun);
      } else if (debuffSkills[static_cast<std::size_t>(i)].stunDamage < stun.stunDamage) {
        debuffSkills.Set(static_cast<std::size_t>(i), stun);
      }
    }
  }
}

void MoveCreep::ClearDebuffList() {
  if (IsAppliedDebuff(CreepDebuff::SlowAura)) {
    const int i = DebuffRecord(debuffSkills, SkillType::SlowAura);
    if (i >= 0) slowAuraRate -= debuffSkills[static_cast<std::size_t>(i)].slowRatio;
  }
  if (IsAppliedDebuff(CreepDebuff::DmgCreepAura)) dpsAuraRate = 0;
  debuffList.clear();
  debuffSkills.Clear();
}

// ---------------------------------------------------------------- routines

void MoveCreep::OnCreepDestroy(engine::GameObject*) {
  if (!creepData) return;
  for (const auto& t : towersAffected)
    if (t) RemoveTowerDebuff(*t, *creepData);
  for (const auto& c : creepsAffected)
    if (c) c->RemoveBuffList(*creepData);
}

engine::Routine MoveCreep::AOECreepRoutine() {
  co_await engine::WaitForSeconds(0.25f);
  // The next list lives on the creep, so its storage outlasts this life's routine.
  std::vector<engine::Ref<engine::GameObject>>& next = nextTowersAffected_;
  while (true) {
    while (creepData && creepData->dead) co_await engine::NextFrame();
    hits_.clear();
    const int n = engine::Physics2D::OverlapCircleAll(position().xy(), GetRange(), maskTower, hits_);
    if (n > 0) {
      next.clear();  // empty already, unless a pass was cut short
      for (engine::Collider2D* c : hits_) {
        engine::GameObject* t = c ? c->gameObject() : nullptr;
        if (!t || !TowerActive(*t)) continue;
        std::erase_if(towersAffected, [&](const engine::Ref<engine::GameObject>& r) { return r.get() == t; });
        RemoveTowerDebuff(*t, *creepData);
        AddTowerDebuff(*t, *creepData);
        next.emplace_back(t);
      }
      for (const auto& old : towersAffected)
        if (old && TowerActive(*old)) RemoveTowerDebuff(*old, *creepData);
      towersAffected.swap(next);
      next.clear();  // the last list's handles go while their storage is at hand
    } else {
      for (const auto& old : towersAffected)
        if (old && TowerActive(*old)) RemoveTowerDebuff(*old, *creepData);
      towersAffected.clear();
    }
    co_await engine::WaitForSeconds(0.25f);
  }
}

engine::Routine MoveCreep::SupportCreepRoutine() {
  co_await engine::WaitForSeconds(0.25f);
  std::vector<engine::Ref<MoveCreep>>& next = nextCreepsAffected_;
  std::vector<std::uint32_t>& nextSlots = nextAffectedSlots_;
  while (true) {
    while (creepData && creepData->dead) co_await engine::NextFrame();
    hits_.clear();
    const int n = engine::Physics2D::OverlapCircleAll(position().xy(), GetRange(), maskCreep, hits_);
    if (n > 0) {
      next.clear();  // empty already, unless a pass was cut short
      nextSlots.clear();
      // Creeps still in range carry this pass's mark; the ones that left
      // are those of the last pass without it.
      const std::uint64_t pass = ++supportPasses_;
      // The range mostly finds the creeps of the last pass in the same
      // order: their handles move over from the last list, without taking
      // and dropping shares of their life tokens. (A moved-from handle reads
      // empty, and its creep carries this pass's mark anyway.)
      // A creep met there is also known without the component search: its
      // handle came from that search on the same object, and while that
      // component lives and is not being destroyed it stays the object's
      // first MoveCreep (components are only ever appended). A creep that
      // left the range leaves one handle in the way, so the handle after the
      // cursor is looked at too; handles passed over stay in the last list,
      // where the pass mark sorts them out as before.
      std::size_t cursor = 0;
      for (engine::Collider2D* c : hits_) {
        engine::GameObject* go = c ? c->gameObject() : nullptr;
        if (!go) continue;
        MoveCreep* m = nullptr;
        std::size_t at = cursor;
        for (; at < creepsAffected.size() && at < cursor + 2; ++at) {
          MoveCreep* k = creepsAffected[at].get();
          if (k && k->gameObject() == go && !k->destroyPending()) {
            m = k;
            break;
          }
        }
        const bool known = m != nullptr;
        if (!known) m = go->GetComponent<MoveCreep>();
        if (!m) continue;
        m->supportPass_ = pass;
        // This creep's slot in the creep's list of sources, kept from the
        // last pass.
        std::uint32_t slot = known && at < affectedSlots_.size() ? affectedSlots_[at] : SupportSources::npos;
        m->RenewBuffList(*creepData, slot);
        if (known) {
          next.push_back(std::move(creepsAffected[at]));
          cursor = at + 1;
        } else {
          next.emplace_back(m);
        }
        nextSlots.push_back(slot);
      }
      for (const auto& old : creepsAffected)
        if (MoveCreep* o = old.get(); o && o->supportPass_ != pass) o->RemoveBuffList(*creepData);
      creepsAffected.swap(next);
      affectedSlots_.swap(nextSlots);
      next.clear();  // the last list's handles go while their storage is at hand
      nextSlots.clear();
    } else {
      for (const auto& old : creepsAffected)
        if (old) old->RemoveBuffList(*creepData);
      creepsAffected.clear();
      affectedSlots_.clear();
    }
    co_await engine::WaitForSeconds(0.25f);
  }
}

}  // namespace td
