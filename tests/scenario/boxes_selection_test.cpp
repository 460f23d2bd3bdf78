// The information boxes in a real training match: a placed tower and a creep
// on the road are selected and their boxes read back through the driver's
// dump; the boxes' buttons upgrade, give the ultimate and sell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/ResourcesManager.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "match/SelectManager.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"
#include "match_ui/ButtonsManager.h"
#include "tests/scenario/boxes_fixture.h"

namespace {

// Selects a placed tower or a creep on the road, compares the shown texts with the game data
// behind them, then presses buttons and checks that the data follows. Tower cases set the gold
// before building, select, and run a few frames before reading. Most texts come from a dump of the
// running game, while button states and buff icons are read from their objects.
TEST_F(BoxesMatch, SelectedTowerShowsItsLevelTheNextOneAndItsSellValue) {
  match->SetGold(100000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  td::SelectManager::Instance()->SelectTower(tower->gameObject());
  game.Run("frames 2");
  const td::TowerLevel& l0 = tower->levels[0];
  const td::TowerLevel& l1 = tower->levels[1];
  EXPECT_EQ(Label("TowerInfo/TowerName"), tower->towerName);
  EXPECT_EQ(Label("TowerInfo/AttackPriority"), "First");
  EXPECT_EQ(Label("TowerInfo/DamageLabel"), std::to_string(l0.damage));
  EXPECT_EQ(Label("TowerInfo/RangeLabel"), std::to_string(l0.range));
  EXPECT_EQ(Label("TowerInfo/UpgradeSellCanvas/Upgrade/NewDamage/Value"), std::to_string(l1.damage));
  EXPECT_EQ(Label("TowerInfo/SellBox/SellTowerBt/SellText"), "Sell");
  EXPECT_EQ(Label("TowerInfo/SellBox/SellTowerBt/GoldSell/Value"), std::to_string(tower->GetTowerSellGold()));
  // The in-map buttons over the tower: upgrade price and sell value.
  EXPECT_EQ(Label("InMapButtons/SellInMap/PriceTag/Price"), "$ " + std::to_string(tower->GetTowerSellGold()));
  // Only the presence of a price is checked here; its amount is compared in the case that presses
  // the in-map buttons.
  EXPECT_NE(Label("InMapButtons/UpgradeInMap/PriceTag/Price"), "<none>");
  EXPECT_EQ(game.Dump()["ui"]["tower"], tower->instanceId);

  // The in-map buttons close after 4 s; the box stays (auto-hide is off).
  game.Run("wait 4.2");
  // One snapshot serves both checks, so the missing button and the remaining box belong to the
  // same moment.
  nlohmann::json l = Labels();
  EXPECT_FALSE(l.contains("InMapButtons/SellInMap/PriceTag/Price")) << l.dump();
  EXPECT_TRUE(l.contains("TowerInfo/TowerName"));
}

// The arrows beside the priority name step the tower's priority and the name
// follows at once, while the box stays open; both ends wrap.
TEST_F(BoxesMatch, PriorityArrowsRewriteTheNameInTheOpenBox) {
  match->SetGold(100000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  Select(tower);
  ASSERT_EQ(Label("TowerInfo/AttackPriority"), "First");
  // Each step starts where the last one ended: First, Last, Closest, back to Last and First, then
  // back once more to Strong and forward to First. The final two steps cross the ends of the list.
  // The button strings are object names and must match them letter for letter.
  const struct {
    const char* button;
    const char* shown;
  } steps[] = {{"NextAttackModeBt", "Last"},       {"NextAttackModeBt", "Closest"},
               {"PreviusAttackModeBt", "Last"},    {"PreviusAttackModeBt", "First"},
               {"PreviusAttackModeBt", "Strong"},  {"NextAttackModeBt", "First"}};
  for (const auto& step : steps) {
    ASSERT_EQ(game.Run(std::string("click ") + step.button), 0) << step.button;
    game.Run("frames 1");
    EXPECT_EQ(Label("TowerInfo/AttackPriority"), step.shown) << step.button;
  }
  // The tower itself is asked as well, so a label that changed alone would not pass.
  EXPECT_EQ(tower->GetComponent<td::TowerRuntime>()->targetPriority(), td::TargetPriority::First);
}

TEST_F(BoxesMatch, UpgradeButtonFollowsGold) {
  td::TowerData* tower = nullptr;
  match->SetGold(100000);
  tower = Build(1);
  ASSERT_NE(tower, nullptr);
  td::ButtonsManager* buttons = td::ButtonsManager::Instance();
  ASSERT_TRUE(buttons && buttons->upgradeBt && buttons->upgradeBt1);
  const float f = match->roomLevel.towerCostFactor;
  // The price is rounded up after the factor is applied: a cost of 25 at a factor of 0.9 is 22.5
  // and becomes 23.
  const auto cost = static_cast<int64_t>(std::ceil(f * static_cast<float>(tower->levels[1].cost)));
  // These two amounts sit on either side of the limit: exact gold is enough, one less is not.
  const int64_t goldCases[] = {cost, cost - 1};
  for (int64_t gold : goldCases) {
    // Gold is set before the tower is selected again, so the buttons are read after a selection
    // made with the new amount.
    match->SetGold(gold);
    td::SelectManager::Instance()->SelectTower(tower->gameObject());
    game.Run("frames 1");
    EXPECT_EQ(buttons->upgradeBt->interactable, gold >= cost) << gold;
    EXPECT_EQ(buttons->upgradeBt1->interactable, gold >= cost) << gold;
  }
}

TEST_F(BoxesMatch, SelectedCreepShowsNameHealthAndReward) {
  game.Run("wait 3");
  // The wait gives creeps time to enter; without this check, front() on an empty list would be
  // undefined.
  ASSERT_FALSE(match->enemiesInMap.empty());
  td::MoveCreep* creep = match->enemiesInMap.front();
  engine::GameObject* go = creep->gameObject();
  ui->ShowCreepInfo(go);
  game.Run("frames 2");
  auto* data = go->GetComponent<td::CreepData>();
  const td::CreepLevel& level = data->currentLevel();
  EXPECT_EQ(Label("CreepInfo/RewardLabel"), "$" + std::to_string(level.rewardGold));
  const std::string health = Label("CreepInfo/HealthInfoCreep");
  // Only the part from the slash on is compared, leaving the current health free to differ. A
  // label without a slash would make substr throw, because find returns npos.
  EXPECT_EQ(health.substr(health.find('/')), "/" + std::to_string(level.maxHealth)) << health;
  EXPECT_EQ(game.Dump()["ui"]["creep"], data->instanceID);
  ui->HideCreepInfo();
  // No frame runs after the hide call, so the box must leave the dump at once.
  EXPECT_FALSE(Labels().contains("CreepInfo/RewardLabel"));
}

}  // namespace

namespace {

TEST_F(BoxesMatch, BoxButtonsUpgradeGiveTheUltimateAndSell) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  Select(tower);
  // Three single upgrades lead to level 3, from which the ultimate can be given.
  for (int level = 1; level <= 3; ++level) {
    game.Run("click UpgradeTowerBt\nframes 2");
    EXPECT_EQ(tower->currentLevelIndex(), level);
    // The upgrade selects the tower again: the box shows the new level.
    EXPECT_EQ(Label("TowerInfo/DamageLabel"), std::to_string(tower->levels[level].damage));
  }
  game.Run("click UltimateUpgradeBt\nframes 2");
  // The ultimate jumps from level 3 to 5 and passes over level 4.
  EXPECT_EQ(tower->currentLevelIndex(), 5);
  EXPECT_TRUE(td::ButtonsManager::Instance()->ultimateBt->gameObject()->activeInHierarchy());
  const int64_t gold = match->Gold();
  // The refund is read before the sale, since the tower must not be touched once it is sold.
  const int32_t refund = tower->GetTowerSellGold();
  game.Run("click SellTowerBt\nframes 2");
  EXPECT_EQ(match->Gold(), gold + refund);
  EXPECT_TRUE(match->aliedTowers.empty());
  EXPECT_FALSE(Labels().contains("TowerInfo/TowerName"));
}

TEST_F(BoxesMatch, InMapButtonsActOnTheSecondPress) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  Select(tower);
  game.Run("click UpgradeInMapBt\nframes 2");
  // The level must still be 0: a first press that upgraded at once would fail here, not at the
  // next check.
  EXPECT_EQ(tower->currentLevelIndex(), 0);  // armed: the check mark shows
  game.Run("click UpgradeInMapBt\nframes 2");
  EXPECT_EQ(tower->currentLevelIndex(), 1);
  // Reselected: the buttons show again, disarmed, with the next price.
  EXPECT_EQ(Label("InMapButtons/UpgradeInMap/PriceTag/Price"),
            "$ " + std::to_string(static_cast<int>(tower->levels[2].cost * match->roomLevel.towerCostFactor)));
  // Selling takes its own two presses; the earlier upgrade presses do not count towards them. The
  // frames between the clicks let the first be handled before the second arrives.
  game.Run("click SellInMapBt\nframes 2\nclick SellInMapBt\nframes 2");
  EXPECT_TRUE(match->aliedTowers.empty());
}

}  // namespace

namespace {

TEST_F(BoxesMatch, StunMarkerIsShownOnceAndGoesWithTheStun) {
  game.Run("wait 3");
  ASSERT_FALSE(match->enemiesInMap.empty());
  td::MoveCreep* creep = match->enemiesInMap.front();
  ui->ShowCreepInfo(creep->gameObject());
  // The sprite's path tells the stun marker from other icons in the same pool.
  const std::string stun = td::ResourcesManager::Instance()->assets.stunIcon;
  auto markers = [&] {
    int n = 0;
    // Icons in the pool may be inactive or lack a sprite, so both are tested before the path is
    // read.
    for (engine::GameObject* icon : ui->creepBuffPooler) {
      auto* img = icon->GetComponent<engine::ui::Image>();
      n += icon->activeSelf() && img && img->sprite && img->sprite->path == stun;
    }
    return n;
  };
  EXPECT_EQ(markers(), 0);
  creep->stunned(true);
  // Stunning an already stunned creep must not add a second marker.
  creep->stunned(true);
  EXPECT_EQ(markers(), 1);
  // One release is enough after two stuns, so the calls are not counted against each other.
  creep->stunned(false);
  EXPECT_EQ(markers(), 0);
}

}  // namespace
