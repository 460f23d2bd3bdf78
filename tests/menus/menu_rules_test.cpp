// The menus' arithmetic: the pre-match clock's ticks, the version label and
// the card grids' width.
#include <gtest/gtest.h>

#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"

namespace {

using td::PreMatchTick;
using Sound = PreMatchTick::Sound;
using Next = PreMatchTick::Next;

TEST(PreMatchClock, EachTickBySecondsRemaining) {
  struct Case {
    int64_t remaining;
    bool bot, skipped;
    Sound sound;
    bool skipUsable, fill;
  } cases[] = {
      {30, false, false, Sound::Normal, true, false}, {6, false, false, Sound::Normal, true, false},
      {6, false, true, Sound::Normal, false, false},  {5, false, false, Sound::Five, false, false},
      {1, true, false, Sound::Five, false, false},    {0, false, false, Sound::Final, false, false},
      {0, true, false, Sound::Final, false, true},    {-3, true, false, Sound::Final, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    const PreMatchTick t = PreMatchTick::Before(c.remaining, c.bot, c.skipped);
    EXPECT_EQ(t.sound, c.sound);
    EXPECT_EQ(t.skipInteractable, c.skipUsable);
    EXPECT_EQ(t.fillAndConfirm, c.fill);
  }
}

TEST(PreMatchClock, WhatFollowsEachTick) {
  // Online: 30 .. 1 tick on, then the connection check; leaving the tower
  // choice stops the clock. A bot clock runs on below zero.
  EXPECT_EQ(PreMatchTick::After(1, true, false), Next::Tick);
  EXPECT_EQ(PreMatchTick::After(0, true, false), Next::ConnectionCheck);
  EXPECT_EQ(PreMatchTick::After(12, false, false), Next::Stop);
  EXPECT_EQ(PreMatchTick::After(0, true, true), Next::Tick);
  EXPECT_EQ(PreMatchTick::After(-5, true, true), Next::Tick);
  EXPECT_EQ(PreMatchTick::After(-5, false, true), Next::Tick);
  EXPECT_EQ(PreMatchTick::After(4, false, true), Next::Stop);
  // The label never shows a negative count.
  EXPECT_EQ(PreMatchTick::Label(30), "30");
  EXPECT_EQ(PreMatchTick::Label(1), "1");
  EXPECT_EQ(PreMatchTick::Label(0), "0");
  EXPECT_EQ(PreMatchTick::Label(-2), "0");
  // The elapsed counter is 64-bit: a server jump far past the length is fine.
  EXPECT_EQ(PreMatchTick::Label(30 - int64_t{5000000000}), "0");
}

TEST(VersionLabel, ComparesWithTheFactorAndWritesThePointWhateverTheLocale) {
  EXPECT_FLOAT_EQ(td::MenuManager::AppVersion("1.23"), 1.23f);
  EXPECT_FLOAT_EQ(td::MenuManager::AppVersion("0.1.0"), 0.1f);
  EXPECT_EQ(td::MenuManager::VersionText("1.23", 0), "v.1.23");
  EXPECT_EQ(td::MenuManager::VersionText("1.23", 1230), "v.1.23") << "equal to version x 1000 is not newer";
  EXPECT_EQ(td::MenuManager::VersionText("1.23", 1231), "<color=green>Update available (v.1.231)</color>\nv.1.23");
  EXPECT_EQ(td::MenuManager::VersionText("1.23", 2000), "<color=green>Update available (v.2)</color>\nv.1.23");
  EXPECT_EQ(td::MenuManager::VersionText("1.23", 1300), "<color=green>Update available (v.1.3)</color>\nv.1.23");
}

TEST(CardGrid, WidthGrowsByColumnsOfTwo) {
  td::CardGrid g;
  g.cell = {100, 80};
  g.spacing = {10, 10};
  g.left = g.right = 5;
  EXPECT_FLOAT_EQ(g.Width(5), 340);
  EXPECT_FLOAT_EQ(g.Width(6), 340);
  EXPECT_FLOAT_EQ(g.Width(1), 120);
  EXPECT_FLOAT_EQ(g.Width(0), 10);
}

}  // namespace
