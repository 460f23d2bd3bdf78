// Creep auras: of the support auras a creep receives only the strongest
// haste and regeneration count, the immune aura and its removal, the slow,
// damage and stun auras of AOE towers (slow strongest-wins, damage stacking
// per tower), and the Support creep routine over the creeps in its range.
#include "tests/battle/creeps_fixture.h"

namespace td::creeps_test {
namespace {

CreepSkills Skill(SkillCreepType t, int rate = 0) {
  CreepSkills s;
  s.skillCreeptype = t;
  s.hasteRate = rate;
  s.regenAuraRate = rate;
  s.regenRate = rate;
  return s;
}

class CreepAuras : public CreepsFixture {
 protected:
  void SetUp() override {
    CreepsFixture::SetUp();
    road = Road({{0, 0, 0}, {1000, 0, 0}});
    road->Init();
  }

  // An AOE tower whose level is named `name` with these skills.
  TowerData* AoeTower(const std::string& name, std::vector<Skills> skills) {
    auto* t = engine::CreateObject("Tower")->AddComponent<TowerData>();
    t->towerType->push_back(TowerType::AOE);
    TowerLevel l;
    l.towerLevelName = name;
    l.skills = std::move(skills);
    t->levels.push_back(l);
    return t;
  }
  static Skills Slow(int ratio) {
    Skills s;
    s.skilltype = SkillType::SlowAura;
    s.slowRatio = ratio;
    return s;
  }
  static Skills Dmg(int dps) {
    Skills s;
    s.skilltype = SkillType::DmgCreepAura;
    s.dpsCreep = dps;
    return s;
  }
  static Skills Stun(int dmg) {
    Skills s;
    s.skilltype = SkillType::StunAura;
    s.stunDamage = dmg;
    return s;
  }

  PathTD* road = nullptr;
};

TEST_F(CreepAuras, StrongestHasteAndRegenAuraWinAndFallBackWhenItLeaves) {
  AddKind({.id = 1, .speed = 1});
  AddKind({.id = 2, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5)}});
  AddKind({.id = 3, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 30), Skill(SkillCreepType::RegenAura, 2)}});
  MoveCreep* c = Walker(1, road);
  MoveCreep* s20 = Walker(2, road);
  MoveCreep* s30 = Walker(3, road);
  c->AddBuffList(*s20->creepData);
  c->AddBuffList(*s30->creepData);
  EXPECT_EQ(c->hasteBuff, 30);
  EXPECT_EQ(c->regenAuraRate, 5);
  EXPECT_EQ(c->buffSkills.size(), 2u);
  c->RemoveBuffList(*s30->creepData);
  EXPECT_EQ(c->hasteBuff, 20);
  c->RemoveBuffList(*s20->creepData);
  EXPECT_EQ(c->hasteBuff, 0);
  EXPECT_EQ(c->regenAuraRate, 0);
  EXPECT_TRUE(c->buffList.empty());
  // A creep that is not a Support creep gives nothing.
  MoveCreep* plain = Walker(1, road);
  c->AddBuffList(*plain->creepData);
  EXPECT_TRUE(c->creepBuff.empty());
}

TEST_F(CreepAuras, ImmuneAuraLeavingRestoresOnlyTheCreepsOwnImmunities) {
  AddKind({.id = 1, .speed = 1, .skills = {Skill(SkillCreepType::ImuneStun)}});
  AddKind({.id = 2, .speed = 1, .skills = {Skill(SkillCreepType::Haste, 10)}});
  AddKind({.id = 9, .type = CreepType::Support, .skills = {Skill(SkillCreepType::ImuneAura)}});
  MoveCreep* own = Walker(1, road);
  MoveCreep* hasted = Walker(2, road);
  MoveCreep* support = Walker(9, road);
  for (MoveCreep* c : {own, hasted}) {
    c->AddBuffList(*support->creepData);
    EXPECT_TRUE(c->imuneSlow);
    EXPECT_TRUE(c->imuneStun);
    c->RemoveBuffList(*support->creepData);
  }
  EXPECT_TRUE(own->imuneStun);
  EXPECT_FALSE(own->imuneSlow);
  // The slow immunity a Haste skill gave is not set again: it can be slowed.
  EXPECT_FALSE(hasted->imuneSlow);
  hasted->SlowCreep(1.0f, 50, false);
  EXPECT_TRUE(hasted->slowed());
}

TEST_F(CreepAuras, TowerAurasSlowStrongestWinsDamageStacksStunRecordOnly) {
  AddKind({.id = 1, .speed = 1});
  MoveCreep* c = Walker(1, road);
  TowerData* slowA = AoeTower("Frost I", {Slow(20)});
  TowerData* slowB = AoeTower("Frost II", {Slow(40)});
  c->AddDebuffList(*slowA);
  c->AddDebuffList(*slowB);
  EXPECT_EQ(c->slowAuraRate, 40);
  c->RemoveDebuffList(*slowB);
  EXPECT_EQ(c->slowAuraRate, 20);
  c->RemoveDebuffList(*slowA);
  EXPECT_EQ(c->slowAuraRate, 0);

  TowerData* fire1 = AoeTower("Fire I", {Dmg(7)});
  TowerData* fire2 = AoeTower("Fire I", {Dmg(7)});
  c->AddDebuffList(*fire1);
  c->AddDebuffList(*fire2);
  EXPECT_EQ(c->dpsAuraRate, 14);
  // The tower routine's remove-then-add keeps one entry per damage tower.
  c->RemoveDebuffList(*fire1);
  c->AddDebuffList(*fire1);
  EXPECT_EQ(c->dpsAuraRate, 14);
  c->RemoveDebuffList(*fire1);
  EXPECT_EQ(c->dpsAuraRate, 7);

  TowerData* stun = AoeTower("Stone", {Stun(3)});
  c->AddDebuffList(*stun);
  EXPECT_FALSE(c->stunned());
  ASSERT_EQ(c->debuffSkills.size(), 1u);
  EXPECT_EQ(c->debuffSkills[0].stunDamage, 3);
}

TEST_F(CreepAuras, SoldTowersHandleReadsEmptyAndItsAuraGoes) {
  AddKind({.id = 1, .speed = 1});
  MoveCreep* c = Walker(1, road);
  TowerData* a = AoeTower("Frost I", {Slow(20)});
  TowerData* b = AoeTower("Frost II", {Slow(40)});
  c->AddDebuffList(*a);
  c->AddDebuffList(*b);
  engine::Destroy(b->gameObject());
  Step();  // destroyed at the end of the frame
  c->UpdateDebuffList();
  EXPECT_EQ(c->slowAuraRate, 20);
  EXPECT_EQ(c->towerDebuff.size(), 1u);
}

TEST_F(CreepAuras, SupportRoutineBuffsCreepsInRangeItselfIncludedAndDeathClearsAtOnce) {
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 2, .speed = 0, .range = 300, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 25)}});
  MoveCreep* near = Walker(1, road);
  MoveCreep* support = Walker(2, road);
  Step(20);  // past the routine's first 0.25 s
  EXPECT_EQ(near->hasteBuff, 25);
  EXPECT_EQ(support->hasteBuff, 25);
  support->creepData->Die();
  EXPECT_EQ(near->hasteBuff, 0);
  EXPECT_TRUE(near->buffList.empty());
}

// What a renewal must leave as the remove-then-add pair leaves it: the
// totals, the immunities, the records in order and the sources in order.
void ExpectSameBuffs(const MoveCreep& renew, const MoveCreep& pair) {
  auto kinds = [](const MoveCreep& m) {
    std::vector<SkillCreepType> k;
    for (size_t i = 0; i < m.buffSkills.size(); ++i) k.push_back(m.buffSkills[i].skillCreeptype);
    return k;
  };
  auto sources = [](const MoveCreep& m) {
    std::vector<CreepData*> s;
    for (const auto& r : m.creepBuff) s.push_back(r.get());
    return s;
  };
  EXPECT_EQ(renew.hasteBuff, pair.hasteBuff);
  EXPECT_EQ(renew.regenAuraRate, pair.regenAuraRate);
  EXPECT_EQ(renew.imuneSlow, pair.imuneSlow);
  EXPECT_EQ(renew.imuneStun, pair.imuneStun);
  EXPECT_EQ(renew.buffList, pair.buffList);
  EXPECT_EQ(kinds(renew), kinds(pair));
  EXPECT_EQ(sources(renew), sources(pair));
  if (renew.buffSkills.size() == pair.buffSkills.size()) {
    for (size_t i = 0; i < pair.buffSkills.size(); ++i) EXPECT_TRUE(renew.buffSkills[i] == pair.buffSkills[i]) << i;
  }
}

// `renew` renews `src`; `pair` gets the remove-then-add that stands for it.
void RenewBeside(MoveCreep& pair, MoveCreep& renew, MoveCreep& src) {
  pair.RemoveBuffList(*src.creepData);
  pair.AddBuffList(*src.creepData);
  renew.RenewBuffList(*src.creepData);
  ExpectSameBuffs(renew, pair);
}

// RenewBuffList is the Support routine's remove-then-add of a source still
// in range: from every starting list it must leave what the pair leaves.
TEST_F(CreepAuras, RenewLeavesWhatRemoveThenAddLeaves) {
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 2, .speed = 0, .skills = {Skill(SkillCreepType::Haste, 10)}});
  AddKind({.id = 3, .speed = 0, .skills = {Skill(SkillCreepType::ImuneStun)}});
  AddKind({.id = 7, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5)}});
  AddKind({.id = 8, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 30)}});
  AddKind({.id = 9, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::ImuneAura)}});
  MoveCreep* weak = Walker(7, road);
  MoveCreep* strong = Walker(8, road);
  MoveCreep* immune = Walker(9, road);
  MoveCreep* plain = Walker(1, road);
  struct Case {
    int receiverKind;
    std::vector<MoveCreep*> before;  // sources added first, in order
    MoveCreep* renewed;
  };
  const std::vector<Case> cases = {
      {1, {}, weak},
      {1, {weak}, weak},
      {1, {weak, weak}, weak},          // listed twice: both calls leave it
      {1, {weak, strong}, weak},        // moves behind the stronger one
      {1, {strong, weak}, strong},
      {2, {immune}, immune},            // the Haste creep's own slow immunity
      {2, {immune, weak}, weak},
      {3, {weak}, immune},
      {3, {immune, immune}, immune},
      {1, {weak}, plain},               // not a Support creep: nothing
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& c = cases[i];
    MoveCreep* pair = Walker(c.receiverKind, road);
    MoveCreep* renew = Walker(c.receiverKind, road);
    for (MoveCreep* src : c.before) {
      pair->AddBuffList(*src->creepData);
      renew->AddBuffList(*src->creepData);
    }
    RenewBeside(*pair, *renew, *c.renewed);
  }
}

// Renewals in a row (as the passes of several Support creeps come) walk the
// receiver's own copy of its source list; each must still leave what the
// pair leaves, also once a listed source has been destroyed meanwhile.
TEST_F(CreepAuras, RenewalsInARowLeaveWhatThePairsLeave) {
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 7, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5)}});
  AddKind({.id = 8, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 30)}});
  AddKind({.id = 9, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::ImuneAura), Skill(SkillCreepType::RegenAura, 9)}});
  MoveCreep* weak = Walker(7, road);
  MoveCreep* strong = Walker(8, road);
  MoveCreep* immune = Walker(9, road);
  MoveCreep* pair = Walker(1, road);
  MoveCreep* renew = Walker(1, road);
  auto both = [&](MoveCreep* src) { RenewBeside(*pair, *renew, *src); };
  const std::vector<MoveCreep*> order = {weak, strong, weak, immune, strong, strong, weak, immune};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE("renewal " + std::to_string(i));
    both(order[i]);
  }
  EXPECT_EQ(renew->hasteBuff, 30);
  // The strong source goes while listed: its handle reads empty, and the
  // next renewal drops it and its haste.
  engine::Destroy(strong->gameObject());
  engine.DestroyQueuedNow();
  for (MoveCreep* src : {weak, immune, weak}) {
    SCOPED_TRACE("after the destruction");
    both(src);
  }
  EXPECT_EQ(renew->hasteBuff, 20);
  EXPECT_EQ(renew->creepBuff.size(), 2u);
}

// A receiver renewed again and again may keep what it worked out while the
// order of its sources cannot matter; it must not once the order does (two
// equally strong haste records that differ: the first one met is kept) or
// once a listed source comes back with other auras.
TEST_F(CreepAuras, RenewalsFollowTheOrderWhereItMattersAndChangedSourceAuras) {
  CreepSkills otherHaste = Skill(SkillCreepType::HasteAura, 20);
  otherHaste.AOE = 1;
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 6, .speed = 0, .type = CreepType::Support, .skills = {otherHaste}});
  AddKind({.id = 7, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20)}});
  AddKind({.id = 8, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5)}});
  AddKind({.id = 9, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::RegenAura, 9)}});
  MoveCreep* pair = Walker(1, road);
  MoveCreep* renew = Walker(1, road);
  auto both = [&](MoveCreep* src) { RenewBeside(*pair, *renew, *src); };
  {
    SCOPED_TRACE("equal rates, different records");
    MoveCreep* a = Walker(6, road);
    MoveCreep* b = Walker(7, road);
    for (MoveCreep* src : {a, b, a, b, b, a}) both(src);
    EXPECT_EQ(renew->buffSkills[0].AOE, 0);  // b was met first
    both(b);
    EXPECT_EQ(renew->buffSkills[0].AOE, 1);
    for (MoveCreep* src : {a, b}) {
      pair->RemoveBuffList(*src->creepData);
      renew->RemoveBuffList(*src->creepData);
    }
  }
  {
    SCOPED_TRACE("a listed source's auras change");
    MoveCreep* a = Walker(8, road);
    MoveCreep* b = Walker(8, road);
    for (MoveCreep* src : {a, b, a, b}) both(src);
    ASSERT_TRUE(b->creepData->SetCreep(1, 9));
    b->ResetCreep();
    both(b);
    EXPECT_EQ(renew->regenAuraRate, 9);
    both(a);
    EXPECT_EQ(renew->buffList, (std::vector<CreepBuff>{CreepBuff::RegenAura, CreepBuff::HasteAura}));
  }
}

// A Support creep keeps, beside each creep it buffs, its slot in that
// creep's list of sources. A kept slot may have been given to another source
// since (the first one left, a new one came); a renewal through it must
// still leave what the remove-then-add pair leaves.
TEST_F(CreepAuras, RenewalsThroughKeptSlotsLeaveWhatThePairsLeave) {
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 7, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5)}});
  AddKind({.id = 8, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 30)}});
  AddKind({.id = 9, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::ImuneAura)}});
  MoveCreep* weak = Walker(7, road);
  MoveCreep* strong = Walker(8, road);
  MoveCreep* immune = Walker(9, road);
  MoveCreep* pair = Walker(1, road);
  MoveCreep* renew = Walker(1, road);
  std::map<MoveCreep*, std::uint32_t> slots;  // as the Support creeps keep them
  for (MoveCreep* src : {weak, strong, immune}) slots[src] = SupportSources::npos;
  auto both = [&](MoveCreep* src) {
    pair->RemoveBuffList(*src->creepData);
    pair->AddBuffList(*src->creepData);
    renew->RenewBuffList(*src->creepData, slots[src]);
    ExpectSameBuffs(*renew, *pair);
  };
  auto leave = [&](MoveCreep* src) {
    pair->RemoveBuffList(*src->creepData);
    renew->RemoveBuffList(*src->creepData);
    ExpectSameBuffs(*renew, *pair);
  };
  for (MoveCreep* src : {weak, strong, immune, weak, strong}) both(src);
  EXPECT_EQ(renew->hasteBuff, 30);
  leave(strong);  // its slot is free...
  both(immune);   // ...and taken by nobody yet
  both(strong);   // comes back through its old slot
  leave(weak);
  leave(strong);
  both(strong);   // may now hold weak's old slot
  both(weak);     // its kept slot is another's or free
  for (MoveCreep* src : {immune, strong, weak, weak}) both(src);
  EXPECT_EQ(renew->creepBuff.size(), 3u);
  EXPECT_EQ(renew->hasteBuff, 30);
  EXPECT_EQ(renew->regenAuraRate, 5);
  EXPECT_TRUE(renew->imuneSlow);
  // A source listed twice stays as it is, whatever slot is kept for it.
  renew->AddBuffList(*weak->creepData);
  pair->AddBuffList(*weak->creepData);
  both(weak);
  both(strong);
}

// Sources of every mix (equal rates with other records, a kind without the
// others) come, are renewed and leave in a long fixed pseudo-random run, as
// the passes of many Support creeps would: after every step the renewed
// receiver must hold what the remove-then-add pairs leave.
TEST_F(CreepAuras, LongRunsOfRenewalsAndLeavesLeaveWhatThePairsLeave) {
  CreepSkills otherHaste = Skill(SkillCreepType::HasteAura, 20);
  otherHaste.AOE = 1;
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 5, .speed = 0, .type = CreepType::Support, .skills = {otherHaste}});
  AddKind({.id = 6, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20)}});
  AddKind({.id = 7, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 20), Skill(SkillCreepType::RegenAura, 5), Skill(SkillCreepType::ImuneAura)}});
  AddKind({.id = 8, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 30), Skill(SkillCreepType::RegenAura, 5), Skill(SkillCreepType::ImuneAura)}});
  AddKind({.id = 9, .speed = 0, .type = CreepType::Support, .skills = {Skill(SkillCreepType::RegenAura, 9)}});
  // Mixes: all alike (the order never matters), then every kind together.
  const std::vector<std::vector<int>> mixes = {{7, 7, 7, 7, 7, 7}, {7, 8, 7, 8, 7, 8}, {5, 6, 7, 8, 9, 6}};
  for (size_t m = 0; m < mixes.size(); ++m) {
    SCOPED_TRACE("mix " + std::to_string(m));
    std::vector<MoveCreep*> sources;
    for (int kind : mixes[m]) sources.push_back(Walker(kind, road));
    MoveCreep* pair = Walker(1, road);
    MoveCreep* renew = Walker(1, road);
    std::vector<std::uint32_t> slots(sources.size(), SupportSources::npos);
    std::uint32_t seed = 12345;
    for (int step = 0; step < 400; ++step) {
      seed = seed * 1664525u + 1013904223u;
      const size_t i = (seed >> 8) % sources.size();
      CreepData& src = *sources[i]->creepData;
      SCOPED_TRACE("step " + std::to_string(step));
      if ((seed >> 20) % 5 == 0) {
        pair->RemoveBuffList(src);
        renew->RemoveBuffList(src);
      } else {
        pair->RemoveBuffList(src);
        pair->AddBuffList(src);
        renew->RenewBuffList(src, slots[i]);
      }
      ExpectSameBuffs(*renew, *pair);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(CreepAuras, SupportRoutineDropsCreepsThatLeaveItsRangeAndKeepsTheOthers) {
  AddKind({.id = 1, .speed = 0});
  AddKind({.id = 5, .speed = 4});
  AddKind({.id = 2, .speed = 0, .range = 300, .type = CreepType::Support, .skills = {Skill(SkillCreepType::HasteAura, 25)}});
  MoveCreep* stays = Walker(1, road);
  MoveCreep* leaves = Walker(5, road);
  MoveCreep* support = Walker(2, road);
  Step(20);  // past the routine's first pass: all three in range
  EXPECT_EQ(leaves->hasteBuff, 25);
  Step(150);  // the walker is far beyond the 3 units by now
  EXPECT_GT(leaves->position().x, 5.f);
  EXPECT_EQ(leaves->hasteBuff, 0);
  EXPECT_TRUE(leaves->creepBuff.empty());
  EXPECT_EQ(stays->hasteBuff, 25);
  EXPECT_EQ(support->hasteBuff, 25);
  ASSERT_EQ(stays->creepBuff.size(), 1u);
  std::vector<MoveCreep*> affected;
  for (const auto& r : support->creepsAffected) affected.push_back(r.get());
  EXPECT_EQ(std::count(affected.begin(), affected.end(), stays), 1);
  EXPECT_EQ(std::count(affected.begin(), affected.end(), support), 1);
  EXPECT_EQ(std::count(affected.begin(), affected.end(), leaves), 0);
}

TEST_F(CreepAuras, AoeRoutineReachesActiveTowersInRangeAndLeavesThemOnDeath) {
  AddKind({.id = 4, .speed = 0, .range = 200, .type = CreepType::AOE, .skills = {Skill(SkillCreepType::WeaknessAura, 10)}});
  std::map<engine::GameObject*, int> applied;  // the tower's entries for this creep
  MoveCreep::towerHooks.towerActive = [](engine::GameObject& t) { return t.name != "Building"; };
  MoveCreep::towerHooks.addDebuffList = [&](engine::GameObject& t, CreepData&) { ++applied[&t]; };
  MoveCreep::towerHooks.removeDebuffList = [&](engine::GameObject& t, CreepData&) {
    if (applied[&t] > 0) --applied[&t];
  };
  auto tower = [](const std::string& name, engine::Vector2 at) {
    engine::GameObject* go = engine::CreateObject(name);
    go->layer = ConstantsTD::layerTower;
    go->transform().localPosition = at;
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    return go;
  };
  engine::GameObject* inRange = tower("Tower", {1, 0});
  engine::GameObject* far = tower("Far", {10, 0});
  engine::GameObject* building = tower("Building", {0, 1});
  MoveCreep* c = Walker(4, road);
  Step(40);
  EXPECT_EQ(applied[inRange], 1);
  EXPECT_EQ(applied[far], 0);
  EXPECT_EQ(applied[building], 0);
  EXPECT_EQ(c->towersAffected.size(), 1u);
  c->creepData->Die();
  EXPECT_EQ(applied[inRange], 0);
}

}  // namespace
}  // namespace td::creeps_test
