/*
 * Pins the arithmetic of bonuses that come from several sources: plain sums for percentages and
 * absolutes, independent chances for probabilities. The tests write the source fields directly and
 * read the combined getters.
 */
#include <gtest/gtest.h>

#include "core/content/StatModifiers.h"

namespace td {
namespace {

TEST(StatModifiers, PercentageFloorAndAbsoluteSum) {
  BonusAttributes b(BuffType::criticalRateBonus);
  EXPECT_EQ(b.type, BuffType::criticalRateBonus);
  EXPECT_EQ(b.GetPercentage(), 0);
  EXPECT_EQ(b.GetProbability(), 0);
  EXPECT_EQ(b.GetAbsolute(), 0);
  // A debuff of 120 would give -120; the result stops at -99.
  b.aura.debuff._percentage = 120;
  EXPECT_EQ(b.GetPercentage(), -99);

  BonusAttributes a(BuffType::dmgBonus);
  a.aura.buff._absolute = 2.5f;
  a.aura.debuff._absolute = 1;
  a.debuff._absolute = 0.5f;
  a.equip._absolute = 3;
  // 2.5 - 1 - 0.5 + 3 = 4: debuffs subtract.
  EXPECT_FLOAT_EQ(a.GetAbsolute(), 4);
}

TEST(StatModifiers, ProbabilityCombinesSourcesAsIndependent) {
  BonusAttributes b(BuffType::criticalRateBonus);
  b.aura.buff._percentage = 20;
  b.equip._percentage = 50;
  // The chance that both miss is 0.8 * 0.5 = 0.4, which leaves 60, not 70.
  EXPECT_EQ(b.GetProbability(), 60);
  BonusAttributes d(BuffType::criticalRateBonus);
  d.debuff._percentage = 30;
  EXPECT_EQ(d.GetProbability(), 0);
}

TEST(StatModifiers, AddAndRemoveProbability) {
  struct Case {
    int32_t held, add, expected;
  } cases[] = {{0, 50, 50}, {50, 50, 75}, {100, 50, 100}, {20, 50, 60}};
  for (const Case& c : cases) {
    BuffAttributes b;
    b._percentage = c.held;
    b.AddProbability(c.add);
    EXPECT_EQ(b._percentage, c.expected) << c.held << " + " << c.add;
  }
  BuffAttributes b;
  b._percentage = 75;
  b.RemoveProbability(50);
  // Undoes the 50 + 50 = 75 case above: 1 - 0.25 / 0.5 = 0.5.
  EXPECT_EQ(b._percentage, 50);
  // 100 has no inverse: the held value stays, nothing divides by zero.
  b.RemoveProbability(100);
  EXPECT_EQ(b._percentage, 50);
}

}  // namespace
}  // namespace td
