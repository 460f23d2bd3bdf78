// Tower auras: support buffs (strongest source of a kind wins, ties keep the
// first, recomputed only by the side's support check), creep debuffs on a
// tower, and the AOE tower's 0.25 s check of the creeps around it.
#include "battle/TowerAura.h"
#include "tests/battle/projectiles_fixture.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::ScriptedTower;

class ProjectilesAura : public Battlefield {
 protected:
  TowerAura* Aura(ScriptedTower* t) {
    auto* a = t->gameObject()->AddComponent<TowerAura>();
    a->ApplyLevel(t->GetComponent<TowerData>()->levels[0].skills);
    return a;
  }
  ScriptedTower* Support(engine::Vector2 at, Skills s) {
    ScriptedTower* t = Tower(at, {TowerType::Support}, {s});
    Aura(t);
    return t;
  }
  static Skills Damage(int32_t v) {
    Skills s = Skill(SkillType::DamageAura);
    s.damageAmplification = v;
    return s;
  }
  static int32_t AuraBuff(ScriptedTower* t, BuffType k) { return t->BonusRecord(k).aura.buff.percentage(); }
  static int32_t AuraDebuff(ScriptedTower* t, BuffType k) { return t->BonusRecord(k).aura.debuff.percentage(); }
  static void Check(std::vector<ScriptedTower*> side) {
    std::vector<TowerData*> list;
    for (ScriptedTower* t : side) list.push_back(t->GetComponent<TowerData>());
    TowerAura::CheckSupportTowers(list);
  }
  CreepData* AuraCreep(const std::string& name, SkillCreepType type, int32_t rate) {
    CreepSkills s;
    s.skillCreeptype = type;
    s.weaknessRate = s.coldRate = s.blindRate = rate;
    return Creep(name, {50, 50}, true, 1, CreepType::AOE, {s})->GetComponent<CreepData>();
  }
};

TEST_F(ProjectilesAura, OnlyTheStrongestSupportAuraOfAKindApplies) {
  ScriptedTower* s10 = Support({0, 0}, Damage(10));
  ScriptedTower* s15 = Support({1, 0}, Damage(15));
  ScriptedTower* turret = Tower({0, 1}, {TowerType::Turret});
  Aura(turret);
  Check({s10, s15, turret});
  EXPECT_EQ(AuraBuff(turret, BuffType::dmgBonus), 15);
  EXPECT_EQ(AuraBuff(s10, BuffType::dmgBonus), 15);  // support towers buff themselves too
  EXPECT_EQ(AuraBuff(s15, BuffType::dmgBonus), 15);
  ASSERT_EQ(turret->GetComponent<TowerAura>()->buffSkills.size(), 1u);

  // The 15 one is sold: the next support check leaves the 10.
  s15->gameObject()->SetActive(false);
  Check({s10, turret});
  EXPECT_EQ(AuraBuff(turret, BuffType::dmgBonus), 10);
  EXPECT_EQ(turret->GetComponent<TowerAura>()->towersBuff.size(), 1u);
}

TEST_F(ProjectilesAura, SupportSourcesCompareByTheirKindsValueAndTiesKeepTheFirst) {
  Skills critA = Skill(SkillType::CriticalAura);
  critA.critDamage = 20;
  critA.chance = 5;
  Skills critB = critA;
  critB.chance = 30;  // same critical damage: compared equal
  Skills swiftA = Skill(SkillType::SwiftnessAura);
  swiftA.swiftnessAmplification = 12.5f;
  Skills swiftB = Skill(SkillType::SwiftnessAura);
  swiftB.swiftnessAmplification = 12.7f;  // stronger as a real number, same whole percent
  ScriptedTower* a = Tower({0, 0}, {TowerType::Support}, {critA, swiftA});
  ScriptedTower* b = Tower({1, 0}, {TowerType::Support}, {critB, swiftB});
  Aura(a);
  Aura(b);
  Check({a, b});
  EXPECT_EQ(AuraBuff(a, BuffType::criticalRateBonus), 5);
  EXPECT_EQ(AuraBuff(a, BuffType::criticalDmgBonus), 20);
  EXPECT_EQ(AuraBuff(a, BuffType::fireRateBonus), 12);
  const auto& applied = a->GetComponent<TowerAura>()->buffSkills;
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].skilltype, SkillType::SwiftnessAura);
  EXPECT_FLOAT_EQ(applied[0].swiftnessAmplification, 12.7f);  // replaced by the stronger record
  EXPECT_EQ(applied[1].chance, 5);                           // the tie kept the first
}

TEST_F(ProjectilesAura, BuffsFollowOnlyTheSideSupportCheck) {
  ScriptedTower* s = Support({0, 0}, Damage(10));
  ScriptedTower* far = Tower({10, 0}, {TowerType::Turret});
  Aura(far);
  Check({s, far});
  EXPECT_EQ(AuraBuff(far, BuffType::dmgBonus), 0);  // out of range
  ScriptedTower* late = Tower({1, 1}, {TowerType::Turret});
  Aura(late);
  EXPECT_EQ(AuraBuff(late, BuffType::dmgBonus), 0);  // built later: nothing until the next check
  Check({s, far, late});
  EXPECT_EQ(AuraBuff(late, BuffType::dmgBonus), 10);
  // A check of the same side again does not stack.
  Check({s, far, late});
  EXPECT_EQ(AuraBuff(late, BuffType::dmgBonus), 10);
  // An inactive support tower buffs nobody.
  s->GetComponent<TowerData>()->towerState = TowerState::Inactive;
  Check({s, far, late});
  EXPECT_EQ(AuraBuff(late, BuffType::dmgBonus), 0);
}

TEST_F(ProjectilesAura, CreepAurasOnATowerTakeTheStrongestOfEachKindWithoutAGap) {
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret});
  TowerAura* aura = Aura(t);
  CreepData* w1 = AuraCreep("w1", SkillCreepType::WeaknessAura, 20);
  CreepData* w2 = AuraCreep("w2", SkillCreepType::WeaknessAura, 20);
  CreepData* w3 = AuraCreep("w3", SkillCreepType::WeaknessAura, 30);
  CreepData* cold = AuraCreep("cold", SkillCreepType::ColdAura, 15);
  CreepData* blind = AuraCreep("blind", SkillCreepType::BlindAura, 25);
  aura->AddDebuffList(*w1);
  aura->AddDebuffList(*w2);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 20);  // once, not twice
  aura->RemoveDebuffList(*w1);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 20);  // the other stays applied
  aura->AddDebuffList(*w3);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 30);
  aura->AddDebuffList(*cold);
  aura->AddDebuffList(*blind);
  EXPECT_EQ(AuraDebuff(t, BuffType::fireRateBonus), 15);
  EXPECT_EQ(aura->blindRate, 25);
  for (CreepData* c : {w2, w3, cold, blind}) aura->RemoveDebuffList(*c);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 0);
  EXPECT_EQ(AuraDebuff(t, BuffType::fireRateBonus), 0);
  EXPECT_EQ(aura->blindRate, 0);
  EXPECT_TRUE(aura->debuffList.empty());

  // A creep that is not an AOE creep is never listed.
  CreepData* plain = Creep("plain", {50, 50})->GetComponent<CreepData>();
  aura->AddDebuffList(*plain);
  EXPECT_TRUE(aura->creepsDebuff.empty());
  // The count rule: a creep listed twice (added twice without a removal) is
  // not taken out by one removal while it stands there twice.
  aura->AddDebuffList(*w1);
  aura->AddDebuffList(*w1);
  aura->AddDebuffList(*w1);
  EXPECT_EQ(aura->creepsDebuff.size(), 2u);
  aura->RemoveDebuffList(*w1);
  EXPECT_EQ(aura->creepsDebuff.size(), 2u);
}

TEST_F(ProjectilesAura, AOETowerChecksItsCreepsEveryQuarterSecond) {
  Skills slow = Skill(SkillType::SlowAura);
  slow.slowRatio = 30;
  ScriptedTower* t = Tower({0, 0}, {TowerType::AOE}, {slow});
  t->finalRange = 2;
  TowerAura* aura = Aura(t);
  MoveCreep* in = Creep("in", {1.5f, 0.5f});
  MoveCreep* walker = Creep("walker", {0.5f, 1.5f});
  Step(10);  // 0.2 s: no check yet
  EXPECT_TRUE(in->towerDebuff.empty());
  Step(3);
  ASSERT_EQ(in->towerDebuff.size(), 1u);
  EXPECT_EQ(walker->towerDebuff.size(), 1u);
  EXPECT_EQ(aura->creepsAffected.size(), 2u);

  walker->transform().localPosition = {9, 9, 0};  // walks out of range
  Step(13);
  EXPECT_TRUE(walker->towerDebuff.empty());
  EXPECT_EQ(in->towerDebuff.size(), 1u);  // refreshed, still once

  in->transform().localPosition = {-9, 9, 0};  // the last creep leaves
  Step(13);
  EXPECT_TRUE(in->towerDebuff.empty());
  EXPECT_TRUE(aura->creepsAffected.empty());

  // A disabled tower checks nothing until it is active again.
  in->transform().localPosition = {1.5f, 0.5f, 0};
  t->GetComponent<TowerData>()->towerState = TowerState::Inactive;
  Step(26);
  EXPECT_TRUE(in->towerDebuff.empty());
  t->GetComponent<TowerData>()->towerState = TowerState::Active;
  Step(2);
  EXPECT_EQ(in->towerDebuff.size(), 1u);

  // Removal takes the tower's auras off its creeps.
  aura->OnTowerRemoved();
  EXPECT_TRUE(in->towerDebuff.empty());
}

TEST_F(ProjectilesAura, AnAOECreepWeakensTheTowersAroundItThroughTheInstalledHooks) {
  const CreepTowerHooks saved = MoveCreep::towerHooks;
  MoveCreep::towerHooks = TowerAura::CreepHooks();
  ScriptedTower* t = Tower({0, 0}, {TowerType::Turret});
  Aura(t);
  CreepData* w = AuraCreep("w", SkillCreepType::WeaknessAura, 20);
  w->levels[0].range = 300;  // 3 units
  w->transform().localPosition = {2, 0.5f, 0};
  Step(13);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 20);
  w->transform().localPosition = {20, 0.5f, 0};
  Step(13);
  EXPECT_EQ(AuraDebuff(t, BuffType::dmgBonus), 0);
  MoveCreep::towerHooks = saved;
}

}  // namespace
}  // namespace td
