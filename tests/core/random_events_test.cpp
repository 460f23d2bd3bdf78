/*
 * Pins down a roll whose odds grow with the attempt number: CfromP turns a rate into a step C,
 * ConstantFor keeps that step in a table by percentage, and PseudoRandomEvent compares a roll with
 * C times the attempt. The threshold tests pass the roll in and are exact, while the long-run test
 * lets it be drawn. The rest checks star, grade and chat look-ups and the spread of
 * GetRandomIndex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/ConstantsTD.h"
#include "core/RandomEvents.h"

namespace td {
namespace {

TEST(RandomEvents, MemoisedConstantEqualsDirectComputation) {
  for (int chance = 1; chance <= 100; ++chance) {
    const float direct = RandomEvents::CfromP(static_cast<float>(chance) / 100.0f);
    const float memo = RandomEvents::ConstantFor(static_cast<float>(chance));
    // CfromP takes a fraction and ConstantFor a percentage. The bytes are compared so that even a
    // difference in the last bit, from dividing in another way, is caught.
    EXPECT_EQ(std::memcmp(&direct, &memo, sizeof(float)), 0) << chance;
    EXPECT_EQ(RandomEvents::ConstantFor(static_cast<float>(chance)), memo);  // second use hits the table
  }
}

TEST(RandomEvents, ReferenceConstants) {
  const std::pair<float, float> refs[] = {{0.05f, 0.003802f}, {0.10f, 0.014746f}, {0.25f, 0.084744f},
                                          {0.50f, 0.302103f}, {0.75f, 0.666667f}, {1.00f, 1.0f}};
  for (auto [p, c] : refs) EXPECT_NEAR(RandomEvents::CfromP(p), c, 2e-6) << p;
}

TEST(RandomEvents, RollThresholds) {
  // 25 %: C x 10000 = 847.44, so attempt 1 succeeds up to r = 847, attempt 4 up to 3389.
  EXPECT_TRUE(RandomEvents::PseudoRandomEvent(25, 1, 847));
  EXPECT_FALSE(RandomEvents::PseudoRandomEvent(25, 1, 848));
  EXPECT_TRUE(RandomEvents::PseudoRandomEvent(25, 4, 3389));
  EXPECT_FALSE(RandomEvents::PseudoRandomEvent(25, 4, 3390));
  // At attempt 12 the threshold is 12 x 847.44 = 10169, above the highest roll of 9999, so success
  // is certain. Attempt 11 reaches only 9321.
  EXPECT_TRUE(RandomEvents::PseudoRandomEvent(25, 12, 9999));
  for (int r : {0, 5000, 9999}) {
    EXPECT_TRUE(RandomEvents::PseudoRandomEvent(100, 1, r));
    EXPECT_TRUE(RandomEvents::PseudoRandomEvent(150, 1, r));
  }
}

TEST(RandomEvents, ZeroOrNegativeChanceNeverSucceeds) {
  EXPECT_EQ(RandomEvents::ConstantFor(0), 0.0f);
  EXPECT_EQ(RandomEvents::CfromP(0), 0.0f);
  EXPECT_EQ(RandomEvents::PfromC(0), 0.0f);
  // 0 is the luckiest roll, and a large attempt count must not build up any odds from a zero or
  // negative chance.
  for (int count : {1, 100, 100000}) {
    EXPECT_FALSE(RandomEvents::PseudoRandomEvent(0, count, 0));
    EXPECT_FALSE(RandomEvents::PseudoRandomEvent(-5, count, 0));
    EXPECT_FALSE(RandomEvents::PseudoRandomEvent(0, count));
  }
}

TEST(RandomEvents, LongRunRateMatchesChance) {
  RandomEvents::SetRandomSource(nullptr);
  int successes = 0, count = 0;
  const int tries = 200000;
  for (int i = 0; i < tries; ++i) {
    ++count;
    if (RandomEvents::PseudoRandomEvent(25, count)) {
      ++successes;
      // The caller owns the attempt count and restarts it after a success. Without the reset,
      // every roll from attempt 12 on would succeed and the rate would approach 1.
      count = 0;
    }
  }
  EXPECT_NEAR(static_cast<double>(successes) / tries, 0.25, 0.01);
}

TEST(ConstantsTD, StarsAndGrades) {
  struct Case {
    float rate;
    int stars;
    const char* grade;
  } cases[] = {
      {1.0f, 3, "A+"},           {17.0f / 20.0f, 2, "B+"}, {9.0f / 10.0f, 3, "A"}, {0.1f, 0, "D"},
      {0.05f, 0, "F"},           {0.0f, 0, "F-"},          {0.36f, 2, "C"},
  };
  // 0.85 earns two stars and 0.9 three, so the step to three lies between them. Stars and grades
  // have separate steps: 0.1, 0.05 and 0 share zero stars but differ in grade.
  for (const Case& c : cases) {
    EXPECT_EQ(ConstantsTD::GetStars(c.rate), c.stars) << c.rate;
    EXPECT_EQ(ConstantsTD::GetGrade(c.rate), c.grade) << c.rate;
  }
}

TEST(ConstantsTD, ChatPacks) {
  EXPECT_EQ(ConstantsTD::GetPackText(7), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(ConstantsTD::GetPackText(1), (std::array<int32_t, 5>{24, 6, 9, 1, 10}));
  EXPECT_EQ(ConstantsTD::GetPackEmoji(2), (std::array<int32_t, 5>{2, 4, 6, 12, 14}));
  // Emoji numbers count from 1, so 2 picks "b", while 0 and 3 fall outside the list and give an
  // empty string.
  EXPECT_EQ(ConstantsTD::ReadChatEmoji({"a", "b"}, 2), "b");
  EXPECT_EQ(ConstantsTD::ReadChatEmoji({"a", "b"}, 3), "");
  EXPECT_EQ(ConstantsTD::ReadChatEmoji({"a", "b"}, 0), "");
}

}  // namespace
}  // namespace td

#include "core/Utils.h"

namespace td {
namespace {

TEST(Utils, GetRandomIndexSpreadsOverUnusedIndexes) {
  std::map<int, int> hits;
  for (int r = 0; r < 100; ++r) ++hits[Utils::GetRandomIndex({}, 4, 0, r)];
  EXPECT_EQ(hits, (std::map<int, int>{{0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 20}}));
  hits.clear();
  // Only 0, 2 and 4 remain. 100 rolls do not divide evenly by three, so just the set of indexes is
  // checked.
  for (int r = 0; r < 100; ++r) ++hits[Utils::GetRandomIndex({1, 3}, 4, 0, r)];
  EXPECT_EQ(hits.size(), 3u);
  EXPECT_TRUE(hits.count(0) && hits.count(2) && hits.count(4));
}

}  // namespace
}  // namespace td
