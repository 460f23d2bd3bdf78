// Every tower kind of the shipped content, each built by code on a training
// board of its own, doing its thing against the first waves: turrets and the
// fire aura hurt creeps, support towers buff a neighbour, the Gold Mine drops
// a pickup that pays when tapped, the Spike Trap hurts from the road without
// blocking it, the Stone Wall turns a maze route, the launchers fire; then
// every kind is raised to its ultimate level and fires its ultimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/CreepData.h"
#include "battle/Launcher.h"
#include "battle/MoveCreep.h"
#include "battle/PlatformTD.h"
#include "battle/ResourceDrop.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/ResourcesManager.h"
#include "engine/scene.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "tests/scenario/tower_kinds_watch.h"
#include "tests/support/headless_game.h"

namespace td {
namespace {

using testing::BuildOwnTower;
using testing::HarmWatch;
using testing::HeadlessGame;

enum class Does { Hits, Aura, Drop, Mine, Block, Launcher };

struct Kind {
  int id;
  const char* name;
  Does does;
  int level = 0;  // the level index the check runs at
};

// Map 1 (room 5): a free cell just above the road's first leg, a road cell
// on that leg, and the free cell beside the first.
const engine::Vector3 kBeside{4, -4, 0}, kOnRoad{3, -6, 0}, kNeighbour{5, -4, 0};
// Map 51 (room 6): three cells across the straight route from the left gap
// (row 10) at column 5.
const engine::Vector3 kAcrossRoute[] = {{5, -10, 0}, {5, -11, 0}, {5, -12, 0}};

bool AnyAura(TowerRuntime& t) {
  for (const BonusAttributes* b : {&t.dmgBonus, &t.rangeBonus, &t.fireRateBonus, &t.magicDmgBonus,
                                   &t.accuracyBonus, &t.critRateBonus, &t.critDmgBonus})
    if (b->aura.buff._absolute != 0 || b->aura.buff._percentage != 0) return true;
  return false;
}

// Runs frames until `done` holds or `seconds` of match time passed.
template <class F>
bool PlayUntil(HeadlessGame& game, float seconds, F&& done) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    game.engine().RunFrames(1);
  }
  return done();
}

class TowerKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(TowerKinds, BuiltOnABoardItDoesItsThingAndFiresItsUltimate) {
  const Kind k = GetParam();
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, k.does == Does::Block ? 6 : 5, 0}));
  MatchManager* mm = MatchManager::Instance();
  ASSERT_TRUE(PlayUntil(game, 20, [&] { return !mm->enemiesInMap.empty(); })) << "the first wave walks in";
  mm->SetGold(1000000);
  mm->SetFood(1000);
  PlatformTD* platform = SpawCreep::Instance()->platformPlayer;

  if (k.does == Does::Block) {
    MoveCreep* lead = mm->enemiesInMap.front();
    ASSERT_LT(lead->transform().position().x, 4.f);
    const float before = lead->distFromDestination;
    for (engine::Vector3 c : kAcrossRoute) {
      ASSERT_FALSE(platform->CheckForBlock(c, {1, 1}));
      ASSERT_NE(BuildOwnTower(k.id, c), nullptr);
    }
    game.engine().RunFrames(2);
    // The lead creep walked for two frames yet its way to the end grew.
    EXPECT_GT(lead->distFromDestination, before) << k.name << ": the route goes round the wall";
  }
  TowerData* tower = k.does == Does::Block ? mm->aliedTowers.back() : BuildOwnTower(k.id, k.does == Does::Mine ? kOnRoad : kBeside);
  ASSERT_NE(tower, nullptr) << k.name;
  TowerRuntime* rt = tower->GetComponent<TowerRuntime>();
  ASSERT_NE(rt, nullptr);
  if (k.level > 0) ASSERT_TRUE(tower->SetLevel(k.level));

  HarmWatch harmed;
  switch (k.does) {
    case Does::Hits:
      EXPECT_TRUE(PlayUntil(game, 20, harmed)) << k.name;
      break;
    case Does::Mine:
      EXPECT_FALSE(platform->IsWalkable() && platform->CheckForBlock(kOnRoad)) << "a mine blocks nothing";
      EXPECT_TRUE(PlayUntil(game, 20, harmed)) << k.name;
      break;
    case Does::Aura: {
      TowerData* archer = BuildOwnTower(1, kNeighbour);
      ASSERT_NE(archer, nullptr);
      TowerRuntime* art = archer->GetComponent<TowerRuntime>();
      EXPECT_TRUE(PlayUntil(game, 3, [&] { return AnyAura(*art); })) << k.name << " buffs its neighbour";
      break;
    }
    case Does::Drop: {
      auto pickups = [] {
        std::vector<ResourceData*> out;
        for (ResourceData* r : engine::FindObjectsOfType<ResourceData>())
          if (r->gameObject()->activeInHierarchy()) out.push_back(r);
        return out;
      };
      ASSERT_TRUE(PlayUntil(game, 20, [&] { return !pickups().empty(); })) << k.name << " drops a pickup";
      game.engine().RunFrames(70);  // it lands
      const int64_t gold = mm->Gold();
      pickups().front()->OnGetMouse();
      game.engine().RunFrames(3);
      EXPECT_GT(mm->Gold(), gold) << "the tapped pickup pays";
      break;
    }
    case Does::Block:
      EXPECT_FALSE(PlayUntil(game, 5, harmed)) << "a wall does not fight";
      break;
    case Does::Launcher: {
      auto* l = tower->GetComponent<Launcher>();
      ASSERT_NE(l, nullptr);
      ASSERT_TRUE(l->globalMissileLauncher || l->rangeMissileLauncher || l->lineStrike) << k.name;
      auto fired = [&] {
        if (l->globalMissileLauncher) return l->TryGlobal();
        if (l->rangeMissileLauncher) return l->TryRange();
        return l->TryLine();
      };
      EXPECT_TRUE(PlayUntil(game, 20, fired)) << k.name << " launches";
      EXPECT_TRUE(PlayUntil(game, 5, harmed)) << k.name;
      break;
    }
  }

  // The ultimate level: three upgrades then the ultimate upgrade.
  while (tower->currentLevelIndex() < 3) ASSERT_TRUE(tower->UpgradeTower(true)) << k.name;
  if (tower->currentLevelIndex() == 4) ASSERT_TRUE(tower->SetLevel(3));
  ASSERT_TRUE(tower->UpgradeUltimate(true)) << k.name;
  ASSERT_EQ(tower->currentLevelIndex(), 5);
  Skills* record = Ultimates::UltimateRecord(*rt);
  ASSERT_NE(record, nullptr) << k.name;
  // Loaded at once rather than after its reload (the reload has its own tests).
  record->loaded = true;
  if (tower->ultimateSkill) tower->ultimateSkill->loaded = true;
  // Ultimates that aim at creeps wait, loaded, until one is in reach.
  EXPECT_TRUE(PlayUntil(game, 30, [&] { return Ultimates::ActiveUltimate(*rt); }))
      << k.name << ": " << static_cast<int>(record->skilltype);
  EXPECT_FALSE(record->loaded) << k.name << ": the ultimate is spent";
  game.engine().RunFrames(60);
}

const Kind kKinds[] = {
    {1, "Archer", Does::Hits},
    {2, "Cannon", Does::Hits},
    {3, "FrostMage", Does::Hits},
    {4, "Knight", Does::Hits},
    {5, "TeslaCoil", Does::Launcher, 2},  // line strike from level 2
    {6, "Barbarian", Does::Hits},
    {7, "Rogue", Does::Hits},
    {8, "Alchemist", Does::Hits},
    {9, "WarDrum", Does::Aura},
    {10, "Shrine", Does::Aura},
    {11, "FireBrazier", Does::Hits},  // its creep-damage aura
    {12, "GoldMine", Does::Drop},
    {13, "Ranger", Does::Launcher, 3},       // range missiles from level 3
    {14, "MissileSilo", Does::Launcher, 2},  // global missiles from level 2
    {15, "SpikeTrap", Does::Mine},
    {16, "StoneWall", Does::Block},
};

INSTANTIATE_TEST_SUITE_P(Shipped, TowerKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

TEST(TowerKindsTable, CoversEveryShippedKind) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({1}));
  std::vector<int> shipped, covered;
  for (const auto& t : ResourcesManager::Instance()->towerList)
    if (t && !t->disabled) shipped.push_back(t->prefabID);
  for (const Kind& k : kKinds) covered.push_back(k.id);
  std::sort(shipped.begin(), shipped.end());
  EXPECT_EQ(shipped, covered);
}

}  // namespace
}  // namespace td
