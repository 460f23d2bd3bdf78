// The tower boxes by level, their bonus labels, the timers that close them,
// the range circle's survival of a sale, and tower kinds shorter than the
// boxes expect.
#include <string>
#include <vector>

#include "battle/TowerRuntime.h"
#include "core/ConstantsTD.h"
#include "engine/ui/rect_transform.h"
#include "match_ui/ButtonsManager.h"
#include "tests/scenario/boxes_fixture.h"

namespace {

// Builds towers in a running match, edits their level, level data or bonuses directly, and reads
// back which boxes are shown and what their labels hold. An edited value is read only after a new
// selection or an explicit label refresh, so edits come first and checks last. The timer cases
// stop just short of four seconds and then just past them. Other cases destroy a tower outside a
// sale and check what the interface and the match still hold.
TEST_F(BoxesMatch, BoxesAndMarksFollowTheLevel) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  // Level 5 is reached by index below, so a kind with fewer than six levels must stop the test
  // here.
  ASSERT_GE(tower->levels.size(), 6u);
  struct Case {
    int level;
    bool upgrade, ultimate, ultimateButton;
    const char* marks;
  };
  // Each character of marks is one level mark, in list order. Marks up to the current level are
  // lit, so level 2 gives "111000". Level 5 gives "111101": it is reached from level 3, and the
  // mark of the skipped level 4 stays dark. Level 3 is the one row that offers both upgrades.
  const Case cases[] = {
      {0, true, false, false, "100000"}, {2, true, false, false, "111000"}, {3, true, true, false, "111100"},
      {4, false, false, false, "111110"}, {5, false, false, true, "111101"},
  };
  td::ButtonsManager* buttons = td::ButtonsManager::Instance();
  ASSERT_TRUE(buttons && buttons->ultimateBt);
  for (const Case& c : cases) {
    tower->SetLevel(c.level);
    Select(tower);
    EXPECT_EQ(Shown(ui->upgradeInfoCanvas), c.upgrade) << c.level;
    EXPECT_EQ(Shown(ui->ultimateUpgradeCanvas), c.ultimate) << c.level;
    EXPECT_EQ(buttons->ultimateBt->gameObject()->activeSelf(), c.ultimateButton) << c.level;
    EXPECT_EQ(Shown(ui->upgradeUltimate), c.ultimate) << c.level;  // in-map ultimate button
    // Comparing one string checks the number of marks as well as their state.
    std::string marks;
    for (engine::GameObject* m : ui->levelMark) marks += m->activeSelf() ? '1' : '0';
    EXPECT_EQ(marks, c.marks) << c.level;
    if (c.ultimate)
      EXPECT_EQ(Label("TowerInfo/UpgradeSellCanvas/UltimateUpgrade/NewDamage/Value"),
                std::to_string(tower->levels[5].damage));
  }
}

TEST_F(BoxesMatch, ShortTowerKindHidesWhatItLacks) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  // The list is cut before the selection, so the box is filled from the short kind. With all its
  // levels, level 3 offers both upgrades, so what is hidden here is hidden for want of the
  // entries.
  tower->levels.resize(4);  // no level 4 or 5
  tower->SetLevel(3);
  Select(tower);
  EXPECT_TRUE(Shown(ui->towerInfoBox));
  EXPECT_FALSE(Shown(ui->upgradeInfoCanvas));
  EXPECT_FALSE(Shown(ui->ultimateUpgradeCanvas));
  EXPECT_FALSE(Shown(ui->upgradeUltimate));
  td::ButtonsManager* buttons = td::ButtonsManager::Instance();
  // Gold was set high beforehand, so that the price is not what turns these buttons off.
  EXPECT_FALSE(buttons->upgradeUltimateBt->interactable);
  EXPECT_FALSE(buttons->upgradeBt->interactable);
}

TEST_F(BoxesMatch, BonusLabels) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  auto* rt = tower->GetComponent<td::TowerRuntime>();
  // Round values make the expected texts easy to derive: 20 percent of 50 damage is 10, and a rate
  // of 1 means one second between shots.
  tower->levels[0].damage = 50;
  tower->levels[0].fireRate = 1;
  Select(tower);
  EXPECT_EQ(ui->damageAmplificationLabel->text, "");
  EXPECT_EQ(ui->cooldownAmplificationLabel->text, "");
  rt->dmgBonus.equip._percentage = 20;
  rt->fireRateBonus.equip._percentage = 25;
  rt->rangeBonus.equip._percentage = -10;
  // The bonus fields were written directly, without selecting the tower again, so the labels are
  // refreshed by hand.
  ui->UpdateLabelAmplification();
  EXPECT_EQ(ui->damageAmplificationLabel->text, "+10");
  EXPECT_EQ(ui->damageAmplificationLabel->color, td::ConstantsTD::GreenColor);
  // The label shows time, not rate: 1 s / 1.25 = 0.8 s, which is 0.2 s less. A minus is a gain
  // here and therefore green, while a minus on range is a loss and red.
  EXPECT_EQ(ui->cooldownAmplificationLabel->text, "-0.2s");
  EXPECT_EQ(ui->cooldownAmplificationLabel->color, td::ConstantsTD::GreenColor);
  EXPECT_EQ(ui->rangeAmplificationLabel->text, std::to_string(-tower->levels[0].range / 10));
  EXPECT_EQ(ui->rangeAmplificationLabel->color, td::ConstantsTD::RedColor);
  rt->fireRateBonus.equip._percentage = -50;  // 1 s / 0.5 = 2 s: one second slower
  ui->UpdateLabelAmplification();
  EXPECT_EQ(ui->cooldownAmplificationLabel->text, "+1s");
  EXPECT_EQ(ui->cooldownAmplificationLabel->color, td::ConstantsTD::RedColor);
}

TEST_F(BoxesMatch, BuildPreviewClosesAfterFourSeconds) {
  const td::ScriptableTower* kind = td::ResourcesManager::Instance()->GetTower(1);
  ASSERT_NE(kind, nullptr);
  ui->ShowTowerInfoBuild(kind);
  game.Run("frames 1");
  EXPECT_EQ(Label("TowerInfo/SellBox/SellTowerBt/SellText"), "Build");
  EXPECT_FALSE(Shown(ui->upgradeSellCanvas));
  EXPECT_EQ(ui->towerDataSelected, nullptr);  // a preview selects nothing
  // The two waits bracket the limit: 3.8 s is still inside it, and 0.4 s more makes 4.2 s.
  game.Run("wait 3.8");
  EXPECT_TRUE(Shown(ui->towerInfoBox));
  game.Run("wait 0.4");
  EXPECT_FALSE(Shown(ui->towerInfoBox));
}

TEST_F(BoxesMatch, RangeCircleOutlivesTheSoldTower) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  Select(tower);
  // The address is kept so that later checks can tell the same circle from a newly made one.
  engine::GameObject* circle = ui->rangeIndicator.get();
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->activeSelf());
  // Gone without a deselection first: the circle comes back under the
  // interface before its tower is destroyed.
  engine::Destroy(tower->gameObject());
  game.Run("frames 2");
  EXPECT_EQ(ui->rangeIndicator.get(), circle);
  EXPECT_FALSE(circle->activeSelf());
  EXPECT_EQ(ui->towerDataSelected, nullptr);
  // A second tower on another cell proves that the surviving circle can still be used.
  td::TowerData* second = Build(1, {7, -4, 0});
  ASSERT_NE(second, nullptr);
  Select(second);
  EXPECT_EQ(ui->rangeIndicator.get(), circle);
  EXPECT_TRUE(circle->activeSelf());
}

// A tower destroyed without a sale leaves its side's list: the support check
// of the next build walks the whole list and would reach the freed tower.
TEST_F(BoxesMatch, DestroyedTowerLeavesItsSideList) {
  match->SetGold(1000000);
  td::TowerData* first = Build(1);
  ASSERT_NE(first, nullptr);
  // This makes the empty list below meaningful: the tower was in it before it was destroyed.
  ASSERT_EQ(match->aliedTowers.size(), 1u);
  engine::Destroy(first->gameObject());
  game.Run("frames 2");
  EXPECT_TRUE(match->aliedTowers.empty());
  td::TowerData* second = Build(1, {7, -4, 0});
  ASSERT_NE(second, nullptr);
  // The whole list is compared, so a stale entry fails the test even if the new tower is present.
  EXPECT_EQ(match->aliedTowers, std::vector<td::TowerData*>{second});
}

// Changes two preferences for the case below: the information box may close by itself, and the
// in-map buttons stay away, so the box is timed on its own.
class BoxesAutoHide : public BoxesMatch {
  void MorePrefs() override {
    game.Pref("_autoHideInfo", "1");
    game.Pref("_upgradeInMap", "0");
  }
};

TEST_F(BoxesAutoHide, SelectedTowerBoxClosesAfterFourSecondsWithoutInMapButtons) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  Select(tower);
  EXPECT_TRUE(Shown(ui->towerInfoBox));
  EXPECT_FALSE(Shown(ui->towerSellUpgradeCanvas));
  game.Run("wait 3.8");
  EXPECT_TRUE(Shown(ui->towerInfoBox));
  game.Run("wait 0.4");
  EXPECT_FALSE(Shown(ui->towerInfoBox));
  // Closing by the timer also ends the selection, not just the display.
  EXPECT_EQ(ui->towerDataSelected, nullptr);
}

}  // namespace

namespace {

TEST_F(BoxesMatch, SkillListHeightFollowsTheRowCount) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  const td::ScriptableTower* kind = td::ResourcesManager::Instance()->GetTower(1);
  ASSERT_NE(kind, nullptr);
  // A copy, because the skill lists are changed below and the shared kind must keep its own.
  td::ScriptableTower preview = *kind;
  auto height = [&] { return ui->towerSkillContent->GetComponent<engine::ui::RectTransform>()->sizeDelta.y; };
  // Only active rows count, since the pool can also hold rows that are switched off.
  auto rows = [&] {
    int n = 0;
    for (engine::GameObject* r : ui->towerSkillPooler) n += r->activeSelf();
    return n;
  };
  struct Case {
    int skills;
    float selected, build;
  };
  // From two skills on, the selected box is 75 + 27 * (n - 2) high, so five give 156. The build
  // preview follows the same steps two rows later: 75 at four and 102 at five. Below those counts
  // both stay at 85.
  const Case cases[] = {{0, 85, 85}, {1, 85, 85}, {2, 75, 85}, {3, 102, 85}, {4, 129, 75}, {5, 156, 102}};
  for (const Case& c : cases) {
    tower->levels[0].skills.assign(static_cast<size_t>(c.skills), td::Skills{});
    Select(tower);
    EXPECT_EQ(height(), c.selected) << c.skills;
    EXPECT_EQ(rows(), c.skills);
    preview.levels[0].skills.assign(static_cast<size_t>(c.skills), td::Skills{});
    // The selection is dropped first so that the preview is measured without a selected tower.
    td::SelectManager::Instance()->Deselect();
    ui->ShowTowerInfoBuild(&preview);
    EXPECT_EQ(height(), c.build) << c.skills;
    EXPECT_EQ(rows(), c.skills);
  }
}

}  // namespace

namespace {

TEST_F(BoxesMatch, ChaosAttackShowsPiercingInTheBoxAndNothingInTheUpgrade) {
  match->SetGold(1000000);
  td::TowerData* tower = Build(1);
  ASSERT_NE(tower, nullptr);
  // Both levels need the type: level 0 feeds the box's icon and level 1 the icon of the upgrade.
  tower->levels[0].attackType = td::AttackType::Chaos;
  tower->levels[1].attackType = td::AttackType::Chaos;
  Select(tower);
  const auto& assets = td::ResourcesManager::Instance()->assets;
  ASSERT_NE(ui->towerAttackIcon->sprite, nullptr);
  EXPECT_EQ(ui->towerAttackIcon->sprite->path, assets.PiercingAttackSprite);
  EXPECT_EQ(ui->newAttackIcon->sprite, nullptr);
  // A missing sprite is not enough; the image itself must be off too.
  EXPECT_FALSE(ui->newAttackIcon->enabled());
}

}  // namespace
