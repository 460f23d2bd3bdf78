// The build/send panel: the deck's build slots with their price and
// affordability, the barracks button, the quantity toggles and the views;
// the ultimate counters of the build slots.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "battle/TowerRuntime.h"
#include "core/content/Skills.h"
#include "tests/match/panel_fixture.h"

namespace td::panel_test {
namespace {

using BuildSendPanel = PanelFixture;

// The pooler keeps deck order while the panel's children run the other way: kind 13, third in the
// deck, sits at pooler index 2, yet the first child is Tower3 and the last Tower0.
TEST_F(BuildSendPanel, DeckIsListedInReverseOrderAndUnknownKindFallsBackToFirstSlot) {
  rooms->towers = {TowerDefWithCost(11, 10), TowerDefWithCost(12, 10), TowerDefWithCost(13, 10),
                   TowerDefWithCost(14, 10)};
  menu->InitGenerator();
  ASSERT_EQ(menu->towerSlotManagerPooler.size(), 4u);
  engine::Transform& content = menu->towerContent->transform();
  ASSERT_EQ(content.childCount(), 4);
  EXPECT_EQ(content.GetChild(0)->gameObject()->name, "Tower3");
  EXPECT_EQ(content.GetChild(3)->gameObject()->name, "Tower0");
  EXPECT_EQ(menu->GetTowerBuildSlot(13), menu->towerSlotManagerPooler[2]);
  // A kind outside the deck yields the first slot rather than null, so a caller cannot detect a
  // wrong kind by testing the result.
  EXPECT_EQ(menu->GetTowerBuildSlot(99), menu->towerSlotManagerPooler[0]);
}

TEST_F(BuildSendPanel, SlotShowsFractionalPriceButChargesItsWholePart) {
  match->roomLevel.towerCostFactor = 1.5f;
  rooms->towers = {TowerDefWithCost(11, 75, 2)};
  menu->InitGenerator();
  TowerBuildSlotManager* slot = menu->towerSlotManagerPooler.at(0);
  // 75 x 1.5 = 112.5 is shown unrounded, while the cases below show that 112 gold is enough to
  // buy.
  EXPECT_EQ(slot->slot->goldLabel->text, "112.5");
  struct Case {
    int64_t gold;
    int32_t food;
    bool affordable;
  };
  // The first case meets both prices exactly; the other two are one gold and one food short, so
  // each resource alone must block the slot.
  for (const Case& c : {Case{112, 2, true}, Case{111, 2, false}, Case{112, 1, false}}) {
    SCOPED_TRACE(::testing::Message() << "gold " << c.gold << " food " << c.food);
    match->SetFood(c.food);
    match->SetGold(c.gold);
    menu->UpdateTowerButtons();
    EXPECT_EQ(slot->slot->towerBt->interactable, c.affordable);
    int selected = 0;
    // The callback is static and captures locals of this test by reference, so it has to be
    // cleared before the test returns or a later press would reach dead variables.
    TowerBuildSlotManager::selectTowerButton = [&](engine::GameObject& go) {
      EXPECT_EQ(&go, slot->gameObject());
      ++selected;
    };
    // The event is invoked directly, even on a disabled button, so greying the button out is not
    // enough: the press itself must be refused when the slot is not affordable.
    slot->slot->towerBt->onPointerDown.Invoke();
    EXPECT_EQ(selected, c.affordable ? 1 : 0);
  }
  TowerBuildSlotManager::selectTowerButton = nullptr;
  // A whole price is printed without a decimal part.
  EXPECT_EQ(TowerBuildSlotManager::PriceText(75, 1.f), "75");
}

TEST_F(BuildSendPanel, BarracksButtonFollowsWaveGoldAndLevel) {
  struct Case {
    int32_t level, wave;
    int64_t gold;
    bool interactable;
    const char* price;
  };
  // Each level has three rows: one wave too early with ample gold, one gold short at the right
  // wave, and both limits met exactly. Level 1 needs wave 10 and 1500 gold, level 2 needs wave 20
  // and 40000. The price is shown even while the button is disabled.
  const Case cases[] = {
      {1, 9, 100000, false, "1500"}, {1, 10, 1499, false, "1500"}, {1, 10, 1500, true, "1500"},
      {2, 19, 100000, false, "40000"}, {2, 20, 39999, false, "40000"}, {2, 20, 40000, true, "40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " wave " << c.wave << " gold " << c.gold);
    match->SetCreepLevel(c.level);
    match->SetWaveNumber(c.wave);
    match->SetGold(c.gold);
    menu->UpdateBarrackButtons();
    EXPECT_EQ(menu->upgradeBt->interactable, c.interactable);
    EXPECT_EQ(menu->generatorGoldLabel->text, c.price);
  }
}

TEST_F(BuildSendPanel, BarracksUpgradePaysAndRaisesTheLevelUntilHiddenAtThree) {
  match->SetCreepLevel(1);
  match->SetWaveNumber(9);
  match->SetGold(50000);
  // Gold is ample here, so the refusal comes from the wave alone. The click handler is called
  // directly and must check the conditions itself instead of relying on the button state.
  menu->UpgradeBarracksClick();  // too early
  EXPECT_EQ(match->creepLevel(), 1);
  EXPECT_EQ(match->Gold(), 50000);

  match->SetWaveNumber(10);
  menu->UpgradeBarracksClick();
  EXPECT_EQ(match->creepLevel(), 2);
  EXPECT_EQ(match->Gold(), 48500);
  EXPECT_FALSE(menu->upgradeBt->interactable);  // level 2 waits for wave 21
  EXPECT_EQ(menu->generatorGoldLabel->text, "40000");
  // 48500 gold would cover the 40000, so again only the wave holds the upgrade back.
  menu->UpgradeBarracksClick();
  EXPECT_EQ(match->creepLevel(), 2);

  match->SetWaveNumber(20);
  menu->UpgradeBarracksClick();
  EXPECT_EQ(match->creepLevel(), 3);
  // 50000 - 1500 - 40000 = 8500.
  EXPECT_EQ(match->Gold(), 8500);
  EXPECT_FALSE(menu->upgradeBt->gameObject()->activeSelf());
  EXPECT_FALSE(menu->generatorGold->activeSelf());
  // Level 3 is the last one: a click that still arrives after the button is hidden must take no
  // gold.
  menu->UpgradeBarracksClick();
  EXPECT_EQ(match->Gold(), 8500);
}

TEST_F(BuildSendPanel, QuantityTogglesAndViews) {
  EXPECT_EQ(menu->creepQuantity, 5);  // the panel starts with the 5 toggle on
  EXPECT_TRUE(menu->toggleCreep5->isOn());
  // creepQuantity holds a count, with -1 standing for as many as can be afforded. Switching the 5
  // toggle off must not overwrite that mode; only when the all toggle goes off as well does the
  // value drop to 1.
  menu->toggleCreepAll->SetIsOn(true);
  EXPECT_EQ(menu->creepQuantity, -1);
  menu->toggleCreep5->SetIsOn(false);  // the all-affordable mode stays
  EXPECT_EQ(menu->creepQuantity, -1);
  menu->toggleCreepAll->SetIsOn(false);
  EXPECT_EQ(menu->creepQuantity, 1);

  int cancelled = 0;
  // Leaving the tower view must cancel a placement in progress, which is counted through this
  // hook.
  menu->cancelPlaceTower = [&] { ++cancelled; };
  EXPECT_TRUE(menu->towerContent->activeSelf());
  menu->ChangeGenerator();
  EXPECT_FALSE(menu->showingTowers);
  EXPECT_TRUE(menu->creepContent->activeSelf());
  EXPECT_FALSE(menu->towerContent->activeSelf());
  // The scroll area has to be pointed at the list now visible, otherwise dragging would scroll the
  // hidden one.
  EXPECT_EQ(menu->scrollArea->content, menu->creepContent->GetComponent<engine::ui::RectTransform>());
  EXPECT_EQ(cancelled, 1);
  menu->ChangeGenerator();
  EXPECT_TRUE(menu->showingTowers);
  EXPECT_TRUE(menu->towerSettings->activeSelf());
  EXPECT_FALSE(menu->creepSettings->activeSelf());

  menu->SetSendCreepOff();
  EXPECT_FALSE(menu->generatorBt->interactable);
  EXPECT_TRUE(menu->towerContent->activeSelf());
}

// --- ultimate counters ---

class UltimateCounterTest : public PanelFixture {
 protected:
  // A player tower of kind `kind` at level index `level` whose current skill
  // list holds one ultimate record, charged or not.
  TowerData* Tower(int32_t kind, bool charged, int32_t level = 5, float lastUlt = 0, float cooldown = 10) {
    engine::GameObject* go = engine::CreateObject("Tower");
    auto* td = go->AddComponent<TowerData>();
    auto* rt = go->AddComponent<TowerRuntime>();
    td->prefabID = kind;
    // Six levels give indices 0 to 5, so the default level index 5 is valid; they must exist
    // before SetLevel selects one.
    td->levels.assign(6, TowerLevel{});
    td->SetLevel(level);
    td->ultimateSkill = std::make_shared<Skills>();
    td->ultimateSkill->cooldown = cooldown;
    // The runtime keeps a raw pointer to this list. Holding each list in its own allocation keeps
    // that pointer valid when a further tower makes the outer vector grow.
    auto& list = skills.emplace_back(std::make_unique<std::vector<Skills>>(1));
    list->front().loaded = charged;
    rt->skills = list.get();
    rt->lastTimeUlt = lastUlt;
    match->aliedTowers.push_back(td);
    // Use only kinds 11 and 12 here: another kind would silently land in the first slot's list.
    menu->GetTowerBuildSlot(kind)->towerList.push_back(td);
    return td;
  }
  void SetUp() override {
    PanelFixture::SetUp();
    rooms->towers = {TowerDefWithCost(11, 10), TowerDefWithCost(12, 10)};
    // The slots exist only after InitGenerator has read the deck, so the lookups must follow it.
    menu->InitGenerator();
    a = menu->GetTowerBuildSlot(11);
    b = menu->GetTowerBuildSlot(12);
  }
  std::vector<std::unique_ptr<std::vector<Skills>>> skills;
  TowerBuildSlotManager* a = nullptr;
  TowerBuildSlotManager* b = nullptr;
};

TEST_F(UltimateCounterTest, RecountCountsEachChargedTowerOnceOnItsSlot) {
  Tower(11, true);
  Tower(11, true);
  Tower(12, false);
  // A recount must replace the stored number, not add to it: 7 becomes 2, the number of charged
  // towers of kind 11.
  a->ultimateCount = 7;  // drifted
  UltimateCounters::UpdateUltimateCounter(*match);
  EXPECT_EQ(a->ultimateCount, 2);
  EXPECT_EQ(a->slot->skillCounter->text, "x2");
  EXPECT_EQ(b->ultimateCount, 0);
  EXPECT_FLOAT_EQ(a->slot->skillCooldown->fillAmount, 0.f);
}

TEST_F(UltimateCounterTest, SellingTheOnlyChargedTowerLeavesADarkIdleOverlay) {
  Tower(11, true);
  UltimateCounters::UpdateUltimateCounter(*match);
  // The tower is still in the match's list and still charged, so the x0 below shows that removal
  // lowers the stored count instead of counting the towers again.
  UltimateCounters::RemoveUltimateCount(*match, 11, true);
  EXPECT_EQ(a->slot->skillCounter->text, "x0");
  EXPECT_FLOAT_EQ(a->slot->skillCooldown->fillAmount, 1.f);
  UltimateCounters::RemoveUltimateCount(*match, 11, true);  // never below 0
  EXPECT_EQ(a->ultimateCount, 0);
  a->ClickSkillHandler();  // "x0": nothing fires
  EXPECT_EQ(a->ultimateCount, 0);
}

TEST_F(UltimateCounterTest, OverlayEmptiesAsTheEarliestRechargeApproaches) {
  const float now = match->TotalTime();
  // This tower is ready at now + 8 and the next one at now + 20, so the overlay must follow this
  // one, taking both its start time and its 10 second cooldown.
  Tower(11, false, 5, now - 2, 10);  // 2 of 10 seconds recharged
  Tower(11, false, 5, now, 20);
  UltimateCounters::AddUltimateCountLate(*match, 11);
  EXPECT_FLOAT_EQ(a->cooldownTime, 10.f);
  EXPECT_NEAR(a->recentLastTime, now - 2, 1e-4);
  Run(0.05);
  // The fill is the share of the cooldown still to wait: (10 - 2.05) / 10 is about 0.8 here, and
  // after 4 more seconds (10 - 6.05) / 10 is about 0.4.
  EXPECT_NEAR(a->slot->skillCooldown->fillAmount, 0.8f, 0.02f);
  Run(4);
  EXPECT_NEAR(a->slot->skillCooldown->fillAmount, 0.4f, 0.03f);
  // The charge arrives: count, label and an empty overlay; the routine ends.
  UltimateCounters::AddUltimateCount(*match, 11);
  EXPECT_EQ(a->slot->skillCounter->text, "x1");
  // A routine still running would write about 0.3 during this second, so the zero below proves
  // that it has stopped.
  Run(1);
  EXPECT_FLOAT_EQ(a->slot->skillCooldown->fillAmount, 0.f);
}

TEST_F(UltimateCounterTest, FirstTimeIgnoresTowersBelowTheUltimateLevel) {
  Tower(11, false, 3, 0, 5);
  EXPECT_FALSE(a->CheckActiveUltimateTower());
  a->cooldownTime = 3;
  // With no tower at the ultimate level the search returns the largest float as its "none" value
  // and leaves cooldownTime untouched. Callers must test for it before using the result as a time.
  EXPECT_EQ(a->FindFirstTime(), std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(a->cooldownTime, 3.f);
}

}  // namespace
}  // namespace td::panel_test
