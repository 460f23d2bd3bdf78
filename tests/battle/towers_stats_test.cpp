// Tower stats: level values changed by the bonus records, with the rounding
// of each formula, the -99 % floor of percentage bonuses, the fire-rate floor
// and the refresh of the cached critical values on level and item changes.
#include <gtest/gtest.h>

#include "tests/battle/towers_fixture.h"

using namespace td;
using namespace td::towers_test;

namespace {

struct StatCase {
  const char* name;
  int32_t damage;
  float dmgAbs;
  int32_t dmgPct;
  int32_t expectDamage;
  int32_t range;  // before the grid widening of +50
  float rangeAbs;
  int32_t rangePct;
  float expectRange;
  float fireRate;
  float rateAbs;
  int32_t ratePct;
  float expectRate;
};

const StatCase kCases[] = {
    // nearest(7.5) = 8 and nearest(1.2 x 58 = 69.6) = 70; range 2.75 with +10 %
    {"halfUpToEven", 50, 7.5f, 20, 70, 200, 0, 10, 2.75f, 1.0f, 0.2f, 25, 0.64f},
    // nearest(2.5) = 2: halves go to the even neighbour
    {"halfDownToEven", 50, 2.5f, 0, 52, 250, 0, 0, 3.0f, 1.0f, 1.0f, 0, 0.06f},
    // the 0.06 s floor comes before the percentage: 0.06 / 1.25
    {"floorThenPercent", 50, 0, 0, 50, 250, 0, 0, 3.0f, 1.0f, 1.0f, 25, 0.048f},
    // -150 % counts as -99 %: 1 % of the absolute values
    {"percentFloor", 100, 0, -150, 1, 250, 50, -150, 0.035f, 1.0f, 0, -150, 100.0f},
    // a negative absolute range can only shrink to 0
    {"rangeNotBelowZero", 10, -3.5f, 0, 6, 100, -500, 0, 0.0f, 0.5f, -0.5f, 0, 1.0f},
};

}  // namespace

class TowerStats : public TowerBoard {};

TEST_F(TowerStats, FinalStatsFollowTheirRoundingRules) {
  for (const StatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto def = TowerDef({c.fireRate}, c.range);
    def->levels[0].damage = c.damage;
    TowerRuntime* rt = Place(*def);
    rt->dmgBonus.buff.Add(c.dmgAbs, c.dmgPct);
    rt->rangeBonus.equip.Add(c.rangeAbs, c.rangePct);
    rt->fireRateBonus.aura.buff.Add(c.rateAbs, c.ratePct);
    rt->UpdateBonusStatus();
    EXPECT_EQ(rt->finalDmg, c.expectDamage);
    EXPECT_EQ(rt->GetFinalDamage(), c.expectDamage);
    // Single precision: 0.01 x 350 / 100 is 0.034999967, 1 / 0.01 is 100.0001.
    EXPECT_NEAR(rt->GetFinalRange(), c.expectRange, 1e-5f * (1 + c.expectRange));
    EXPECT_NEAR(rt->finalFireRate, c.expectRate, 1e-5f * (1 + c.expectRate));
  }
}

TEST_F(TowerStats, MagicAccuracyAndCooldownHaveTheirOwnBases) {
  auto def = TowerDef();
  def->levels[0].accuracy = 30;
  TowerRuntime* rt = Place(*def);
  rt->magicDmgBonus.buff.Add(12.5f, 10);      // nearest(12.5) = 12, nearest(13.2) = 13
  rt->accuracyBonus.debuff.Add(-0.5f, 0);     // debuffs subtract: +0.5 rounds to 0
  rt->cooldownReducerBonus.equip.Add(3.5f, 50);  // nearest(3.5) = 4, nearest(6) = 6
  rt->UpdateBonusStatus();
  EXPECT_EQ(rt->GetAbsoluteMagicDamage(), 12);
  EXPECT_FLOAT_EQ(rt->finalMagicDmg, 13);
  EXPECT_FLOAT_EQ(rt->finalAccuracy, 30);
  EXPECT_FLOAT_EQ(rt->finalCooldownReducer, 6);
  EXPECT_EQ(rt->GetAbsoluteBonusDamage(), 0);
}

TEST_F(TowerStats, CriticalRateAndDamage) {
  struct {
    int32_t chance, q, critDmg, critPct;
    int32_t rate;
    float mult;
  } cases[] = {
      {10, 20, 50, 25, 28, 1.75f},  // 100 - 80 x 90 div 100
      {0, 0, 0, 0, 0, 1.0f},
      {33, 0, 100, -150, 33, 1.01f},  // critDmg + P with P floored at -99
  };
  for (const auto& c : cases) {
    auto def = TowerDef();
    def->levels[0].critChance = c.chance;
    def->levels[0].critDmg = c.critDmg;
    TowerRuntime* rt = Place(*def);
    rt->critRateBonus.equip.AddProbability(c.q);
    rt->critDmgBonus.buff.AddPercentage(c.critPct);
    rt->UpdateBonusStatus();
    EXPECT_EQ(rt->finalCritRate, c.rate);
    EXPECT_FLOAT_EQ(rt->finalCritDmg, c.mult);
  }
}

TEST_F(TowerStats, CachedCriticalValuesFollowLevelAndEquipmentChanges) {
  auto def = TowerDef({1.0f, 1.0f});
  def->levels[0].critChance = 10;
  def->levels[0].critDmg = 50;
  def->levels[1].critChance = 40;
  def->levels[1].critDmg = 100;
  TowerRuntime* rt = Place(*def);
  TowerData* td = rt->towerData();
  EXPECT_EQ(rt->finalCritRate, 10);
  EXPECT_FLOAT_EQ(rt->finalCritDmg, 1.5f);

  td->SetLevel(1);
  EXPECT_EQ(rt->finalCritRate, 40);
  EXPECT_FLOAT_EQ(rt->finalCritDmg, 2.0f);

  Item ring;
  ring.category = ItemCategory::Ring;
  ring.criticalRateBonus->percentage(50);
  ring.criticalDmgBonus->percentage(20);
  rt->AddEquipment(ring, ItemStruct{9, 0, 1});
  EXPECT_EQ(rt->finalCritRate, 70);  // 100 - 50 x 60 div 100
  EXPECT_FLOAT_EQ(rt->finalCritDmg, 2.2f);

  rt->RemoveEquipment(ItemCategory::Ring);
  EXPECT_EQ(rt->finalCritRate, 40);
  EXPECT_FLOAT_EQ(rt->finalCritDmg, 2.0f);
}

TEST_F(TowerStats, EquipmentCombinesCriticalChancesAndCountsClosedSlots) {
  auto def = TowerDef();
  def->levels[0].itemSlots = {true, false, false, false, false, false};
  TowerRuntime* rt = Place(*def);
  EXPECT_TRUE(rt->equipment[0].enabled);
  EXPECT_FALSE(rt->equipment[4].enabled);
  Item a, b;
  a.category = ItemCategory::Amulet;
  a.criticalRateBonus->percentage(20);
  a.dmgBonus->Add(3, 10);
  b.category = ItemCategory::Ring;  // a closed slot still counts
  b.criticalRateBonus->percentage(30);
  b.dmgBonus->Add(2, 5);
  rt->AddEquipment(a, ItemStruct{1, 0, 1});
  rt->AddEquipment(b, ItemStruct{2, 0, 1});
  EXPECT_EQ(rt->critRateBonus.equip.percentage(), 44);
  EXPECT_FLOAT_EQ(rt->dmgBonus.equip.absolute(), 5);
  EXPECT_EQ(rt->dmgBonus.equip.percentage(), 15);
  EXPECT_EQ(rt->finalDmg, 17);  // nearest(1.15 x 15 = 17.25)
  const EquippedItems held = rt->towerData()->components.equipment();
  EXPECT_EQ(held[0], &a);
  EXPECT_EQ(held[4], &b);
}
