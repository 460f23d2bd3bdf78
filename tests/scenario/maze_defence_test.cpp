// A Maze training match (map 51: a 24 x 20 platform crossed from the left
// gap in row 10 to the right one) defended by towers placed by code: a wall
// of Stone Walls down column 6 with one gap at the bottom, built while the
// first wave walks in, turns the creeps' route through that gap; turrets
// beside the detour kill them. The cell that would close the gap is
// refused by the block test.
#include <gtest/gtest.h>

#include <vector>

#include "battle/MoveCreep.h"
#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "tests/scenario/tower_kinds_watch.h"
#include "tests/support/headless_game.h"

namespace td {
namespace {

using testing::HeadlessGame;

constexpr int kWallKind = 16;  // Stone Wall
constexpr float kWallX = 6;    // lower-left corners (x, y), y downward from 0
constexpr int kFirstRow = 1, kLastRow = 17, kGapRow = 18;

engine::Vector3 Corner(float x, int row) { return {x, -static_cast<float>(row + 1), 0}; }

bool InWall(engine::Vector3 p) {
  return p.x > kWallX + 0.15f && p.x < kWallX + 0.85f && p.y < -(kFirstRow + 0.15f) && p.y > -(kLastRow + 0.85f);
}
bool InGap(engine::Vector3 p) {
  return p.x > kWallX && p.x < kWallX + 1 && p.y < -static_cast<float>(kGapRow) && p.y > -(kGapRow + 1.f);
}

TEST(MazeDefence, WallAndTurretsPlacedByCodeRerouteAndKillTheCreeps) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 6, 0}));
  auto* place = DragPlaceTower::Instance();
  auto* res = ResourcesManager::Instance();
  auto* match = MatchManager::Instance();
  ASSERT_TRUE(place && res && match);
  for (int i = 0; i < 60 * 20 && match->enemiesInMap.empty(); ++i) game.engine().RunFrames(1);
  ASSERT_FALSE(match->enemiesInMap.empty()) << "the first wave walks in";
  match->SetGold(1000000);
  match->SetFood(1000);
  PlatformTD* platform = SpawCreep::Instance()->platformPlayer;
  ASSERT_NE(platform, nullptr);
  ASSERT_TRUE(platform->IsWalkable());

  auto build = [&](int kind, engine::Vector3 corner) {
    const ScriptableTower* def = res->GetTower(kind);
    if (!def || platform->CheckForBlock(corner, def->size)) return false;
    return place->InstantiateTower(*def, corner) && place->BuildAlliedTower(*def);
  };
  for (int row = kFirstRow; row <= kLastRow; ++row) EXPECT_TRUE(build(kWallKind, Corner(kWallX, row))) << row;
  EXPECT_TRUE(platform->CheckForBlock(Corner(kWallX, kGapRow), {1, 1})) << "the gap is the only way through";
  EXPECT_FALSE(build(kWallKind, Corner(kWallX, kGapRow)));
  // Turrets on both sides of the detour: Archer, Cannon, Frost Mage, Ranger.
  const struct {
    int kind;
    float x;
    int row;
  } turrets[] = {{1, 4, 15}, {2, 4, 12}, {3, 8, 15}, {13, 8, 12}};
  for (const auto& t : turrets) EXPECT_TRUE(build(t.kind, Corner(t.x, t.row))) << t.kind;
  ASSERT_EQ(match->aliedTowers.size(), static_cast<size_t>(kLastRow - kFirstRow + 1 + 4));

  testing::HarmWatch watch;
  const int lifeBefore = game.Dump()["match"]["life"];
  int throughGap = 0, inWall = 0;
  game.engine().RunFrames(30);  // creeps on a cell as it was taken step off it
  for (int i = 0; i < 60 * 40; ++i) {
    game.engine().RunFrames(1);
    watch();
    for (const MoveCreep* c : match->enemiesInMap) {
      const engine::Vector3 p = c->transform().position();
      inWall += InWall(p) ? 1 : 0;
      throughGap += InGap(p) ? 1 : 0;
    }
  }
  EXPECT_EQ(inWall, 0) << "no creep walks through the wall";
  EXPECT_GT(throughGap, 0) << "the creeps take the gap";
  EXPECT_GT(watch.Killed(), 0) << "the turrets kill creeps";
  auto d = game.Dump();
  EXPECT_EQ(d["match"]["life"], lifeBefore) << "the first waves never reach the exit";
}

}  // namespace
}  // namespace td
