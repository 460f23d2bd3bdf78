// Towers placed by code defend the Path board of a training match: they
// scan, fire pooled projectiles, and creeps die with rewards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

TEST(Defence, TowersPlacedByCodeKillCreepsForGold) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  game.Run("wait 1");
  auto* place = td::DragPlaceTower::Instance();
  auto* res = td::ResourcesManager::Instance();
  auto* match = td::MatchManager::Instance();
  ASSERT_TRUE(place && res && match);
  match->SetGold(100000);
  // The four free build cells beside map 1's road that the tutorial uses.
  const engine::Vector3 cells[] = {{4, -2, 0}, {7, -4, 0}, {5, -8, 0}, {2, -4, 0}};
  int kinds[] = {1, 2, 3, 13};
  int built = 0;
  for (int i = 0; i < 4; ++i) {
    const td::ScriptableTower* t = res->GetTower(kinds[i]);
    ASSERT_NE(t, nullptr);
    place->InstantiateTower(*t, cells[i]);
    built += place->BuildAlliedTower(*t) ? 1 : 0;
  }
  EXPECT_EQ(built, 4);
  auto d = game.Dump();
  ASSERT_EQ(d["match"]["aliedTowers"].size(), 4u) << d["match"].dump();
  const long long goldAfterBuild = d["match"]["gold"];
  const int lifeBefore = d["match"]["life"];
  game.Run("wait 14");
  if (const char* shot = std::getenv("TD_TEST_SHOT")) game.Run(std::string("screenshot ") + shot);
  game.Run("wait 26");
  d = game.Dump();
  const long long income = d["match"]["income"];
  // More gold than the income ticks alone: creeps died with rewards.
  EXPECT_GT(d["match"]["gold"].get<long long>(), goldAfterBuild + income * 4) << d["match"].dump();
  EXPECT_EQ(d["match"]["life"], lifeBefore) << "the first waves never reach the road's end";
}

}  // namespace
