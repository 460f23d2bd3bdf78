// TowerData: clone rules, grid fitting, prices, upgrade and ultimate index
// rules, refunds and selling, against hand-made definitions and a recording
// stand-in for the match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"

using namespace td;

namespace {

// The match as the tower rules see it: funds, room facts and a log of calls.
struct FakeMatch {
  // Funds start far above the prices in MakeDefinition, so tests that are not about money are
  // never refused for lack of it. Tests about money set their own amounts.
  int64_t gold = 100000;
  int32_t food = 1000;
  int64_t botGold = 0;
  int32_t botFood = 0;
  float factor = 1.0f;
  float generalSize = 1.0f;
  bool maze = false;
  bool tutorial = false;
  bool bot = false;
  std::vector<std::string> calls;
  std::vector<std::string> texts;

  // The lambdas capture this, so the record reads and writes the live fields: a test that changes
  // gold or factor is seen at once by towers already made. The FakeMatch must outlive each call
  // through the record and must not be moved.
  std::shared_ptr<TowerMatchHooks> Hooks() {
    auto h = std::make_shared<TowerMatchHooks>();
    h->towerCostFactor = [this] { return factor; };
    h->generalSize = [this] { return generalSize; };
    h->isMaze = [this] { return maze; };
    h->isTutorial = [this] { return tutorial; };
    h->isBotRoom = [this] { return bot; };
    h->gold = [this] { return gold; };
    h->setGold = [this](int64_t v) { gold = v; };
    h->food = [this] { return food; };
    h->setFood = [this](int32_t v) { food = v; };
    // Amounts are summed with their sign. A purchase by the bot arrives negative and a refund
    // positive, so the totals show the net change from zero.
    h->addBotResources = [this](int64_t g, int32_t f) {
      botGold += g;
      botFood += f;
    };
    // These entries go into one shared log, so comparing the whole vector checks the order of
    // calls as well as their presence.
    h->deselect = [this] { calls.push_back("deselect"); };
    h->selectTower = [this](TowerData&) { calls.push_back("select"); };
    h->deselectTower = [this] { calls.push_back("deselectTower"); };
    h->sendUpgrade = [this](int32_t id) { calls.push_back("sendUpgrade " + std::to_string(id)); };
    h->sendUpgradeUltimate = [this](int32_t id) { calls.push_back("sendUltimate " + std::to_string(id)); };
    h->sendSell = [this](int32_t id) { calls.push_back("sendSell " + std::to_string(id)); };
    h->playUpgradeTower = [this] { calls.push_back("upgradeSound"); };
    h->playSellTower = [this] { calls.push_back("sellSound"); };
    h->removeIndividualList = [this](TowerData&) { calls.push_back("slotList"); };
    // The side is written into the entry, so a call with the wrong alied flag fails the comparison
    // instead of passing as the right event.
    h->removeTower = [this](TowerData&, bool alied) { calls.push_back(alied ? "removeAlied" : "removeEnemy"); };
    h->unbuildTower = [this](bool alied, Vec2f, engine::Vector3) { calls.push_back(alied ? "unbuildOwn" : "unbuildEnemy"); };
    h->showFloatingText = [this](const std::string& t, engine::Vector3, Color, float, bool) { texts.push_back(t); };
    return h;
  }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Six levels, costs and food per level; level 0 has one skill.
std::shared_ptr<ScriptableTower> MakeDefinition(std::vector<int32_t> costs = {100, 50, 50, 50, 80, 300},
                                                std::vector<int32_t> food = {1, 1, 1, 1, 2, 3}) {
  // Costs decide how many levels exist. Passing five entries gives levels 0 to 4, a kind without
  // the ultimate level 5.
  auto def = std::make_shared<ScriptableTower>();
  def->prefabID = 4;
  def->towerName = "Archer";
  def->size = {1, 1};
  def->towerType->push_back(TowerType::Turret);
  for (size_t i = 0; i < costs.size(); ++i) {
    TowerLevel l(static_cast<int>(i));
    l.cost = costs[i];
    // A food list shorter than the costs is allowed; the remaining levels need no food.
    l.food = i < food.size() ? food[i] : 0;
    l.range = 300;
    // The x position differs per level, 0.1 times the index, so a test can tell from the fire
    // point which level was applied.
    l.firePoint1Pos = {0.1f * static_cast<float>(i), 0.2f};
    // Every level gets its own defaults object, which lets a test compare pointers to see whether
    // a copy shares the record or duplicates it.
    l.defaults = std::make_shared<CharacterDefaults>();
    Skills s;
    s.skilltype = SkillType::Splash;
    s.AOE = 50;
    // Every level receives this Splash entry, and the skill's own fields are what the clone test
    // changes to prove that the list is copied in depth.
    l.skills.push_back(s);
    def->levels.push_back(l);
  }
  return def;
}

class TowerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(1.0 / 60);
    hooks = match.Hooks();
  }

  // A tower object as the templates lay it out: the look "Animation" with its
  // four points, a box collider and the TowerData.
  TowerData* MakeTower(const ScriptableTower& def, engine::Vector3 at = {3, 4, 0}) {
    engine::GameObject* go = engine::CreateObject("Tower");
    go->transform().localPosition = at;
    engine::GameObject* anim = engine::CreateObject("Animation", &go->transform());
    // The uneven scale shows whether fitting multiplies the look's own scale or overwrites it: at
    // general size 2 the x scale has to become 1.6, not 2.
    anim->transform().localScale = {0.8f, 0.9f, 1};
    // The points must exist under the look before CopyData runs, because it picks them up by then;
    // a point that is missing stays an empty handle.
    for (const char* n : {"FirePoint1", "FirePoint2", "FirePoint3", "SpellPoint"})
      engine::CreateObject(n, &anim->transform());
    go->AddComponent<engine::BoxCollider2D>();
    auto* t = go->AddComponent<TowerData>();
    t->match = hooks;
    t->CopyData(&def);
    return t;
  }
  TowerData* MakePlaced(const ScriptableTower& def, int32_t id = 1, bool alied = true) {
    // SetSize widens the ranges, so towers from here report 350 where the definition says 300,
    // while towers from MakeTower alone have not been fitted.
    TowerData* t = MakeTower(def);
    t->SetSize();
    t->Init(id, alied);
    return t;
  }

  engine::Engine engine;
  FakeMatch match;
  std::shared_ptr<TowerMatchHooks> hooks;
};

// Two towers are made from one definition, then only the first is changed. Whatever shows up in
// the second tower or the definition must come from a shared object.
TEST_F(TowerDataTest, PlacedTowerLevelDataIsPrivateWhileSharedRecordsStayShared) {
  auto def = MakeDefinition();
  TowerData* a = MakePlaced(*def, 1);
  TowerData* b = MakePlaced(*def, 2);

  a->levels[0].range = 999;
  a->levels[0].skills[0].AOE = 7;
  a->levels[0].skills[0].loaded = true;
  a->levels[0].itemSlots[2] = true;
  a->levels.push_back(TowerLevel(6));

  // Three records are checked: the asset, the second tower's clone and the changed tower's own
  // clone. The last one shows that a tower works on a further copy of its levels.
  for (const ScriptableTower* other : {def.get(), b->scriptableTower.get(), a->scriptableTower.get()}) {
    ASSERT_EQ(other->levels.size(), 6u);
    EXPECT_EQ(other->levels[0].range, 300);  // the clone inside the tower is not widened either
    EXPECT_EQ(other->levels[0].skills[0].AOE, 50);
    EXPECT_FALSE(other->levels[0].skills[0].loaded);
    EXPECT_FALSE(other->levels[0].itemSlots[2]);
  }
  EXPECT_EQ(b->levels[0].range, 350);
  EXPECT_EQ(b->levels[0].skills[0].AOE, 50);
  EXPECT_EQ(b->levels.size(), 6u);

  // Roles, ultimate record and look records are the asset's own objects.
  EXPECT_EQ(a->towerType.get(), def->towerType.get());
  EXPECT_EQ(a->ultimateSkill.get(), def->ultimateSkill.get());
  EXPECT_EQ(a->levels[1].defaults.get(), def->levels[1].defaults.get());
  // The role list is one object for the asset and its towers, so adding a role through one tower
  // changes all of them. Code that wants a role for a single tower cannot write it here.
  a->towerType->push_back(TowerType::Mine);
  EXPECT_TRUE(b->HasType(TowerType::Mine));
}

TEST_F(TowerDataTest, CopyDataTakesLookPointsAndStartsAtLevelZeroInactive) {
  auto def = MakeDefinition();
  def->towerVisual = Visual::CharacterEditor;
  int towerUpdates = 0;
  engine::GameObject* go = engine::CreateObject("Tower");
  engine::GameObject* anim = engine::CreateObject("Animation", &go->transform());
  engine::CreateObject("FirePoint1", &anim->transform());
  auto* t = go->AddComponent<TowerData>();
  // The callback is installed before CopyData, so an update made while copying would be counted
  // too.
  t->components.towerUpdate = [&] { ++towerUpdates; };
  ASSERT_TRUE(t->CopyData(def.get()));
  EXPECT_FALSE(t->rotate);
  EXPECT_TRUE(t->flip);
  EXPECT_EQ(t->currentLevelIndex(), 0);
  EXPECT_EQ(t->towerState, TowerState::Inactive);
  EXPECT_EQ(towerUpdates, 0);  // not Active: nothing applied
  ASSERT_TRUE(t->firePoint1);
  EXPECT_FALSE(t->firePoint2);
  t->Init(1, true);
  // Init makes the tower active, and from then on a level change is applied to the object. The
  // count of one covers both calls.
  EXPECT_TRUE(t->SetLevel(2));
  EXPECT_EQ(towerUpdates, 1);
  EXPECT_FLOAT_EQ(t->firePoint1->transform().localPosition.x, 0.2f);

  engine::LogCapture log;
  // Six levels have indices 0 to 5, so 6 is the first invalid one. The refusal must leave the
  // index at 2 and write a log message.
  EXPECT_FALSE(t->SetLevel(6));
  EXPECT_EQ(t->currentLevelIndex(), 2);
  EXPECT_TRUE(log.Contains("does not exist"));
  EXPECT_FALSE(t->CopyData(nullptr));
}

TEST_F(TowerDataTest, SetSizeFitsFootprintRangeLookAndCollider) {
  struct Case {
    float generalSize;
    Vec2f footprint;
    int32_t range;
    Vec2f size;
  };
  // Size is the footprint times the general size. The 1.5 by 1 footprint widens the range by the
  // same 50 as 1 by 1, while a 2 by 2 footprint at general size 2 adds 200.
  for (const Case& c : {Case{1, {1, 1}, 350, {1, 1}}, Case{2, {1, 1}, 400, {2, 2}}, Case{1, {1.5f, 1}, 350, {1.5f, 1}},
                        Case{2, {2, 2}, 500, {4, 4}}}) {
    // The general size has to be set before the tower is placed, since SetSize asks the hooks for
    // it during placement.
    match.generalSize = c.generalSize;
    auto def = MakeDefinition();
    def->size = c.footprint;
    TowerData* t = MakePlaced(*def);
    SCOPED_TRACE(c.generalSize);
    for (const TowerLevel& l : t->levels) EXPECT_EQ(l.range, c.range);
    EXPECT_EQ(t->size(), c.size);
    auto* box = t->GetComponent<engine::BoxCollider2D>();
    EXPECT_FLOAT_EQ(box->size().x, c.size.x);
    // The tower's origin lies at the bottom left corner of its footprint, so the box is shifted by
    // half its size: 2 for a height of 4.
    EXPECT_FLOAT_EQ(box->offset().y, c.size.y / 2);
    EXPECT_FLOAT_EQ(t->visual->transform().localScale.x, c.generalSize * 0.8f);
    // The look's offset follows the general size alone. A footprint 1.5 wide still gives 0.5,
    // although the centre of the tower moves to 0.75 from its origin.
    EXPECT_FLOAT_EQ(t->visual->transform().localPosition.x, c.generalSize * 0.5f);
    EXPECT_FLOAT_EQ(t->GetCenterPos().x, 3 + c.size.x / 2);
  }
}

TEST_F(TowerDataTest, PriceIsTruncatedButAffordabilityUsesTheUnroundedProduct) {
  match.factor = 1.2f;
  auto def = MakeDefinition({100, 83, 50, 50, 80, 300}, {0, 2, 0, 0, 0, 0});
  // 83 x 1.2 is 99.6. The charge drops the fraction and is 99, but the funds are compared with
  // 99.6, so 99 gold is not enough and 100 gold leaves 1.
  EXPECT_EQ(TowerData::LevelGold(def->levels[1], 1.2f), 99);
  EXPECT_FALSE(TowerData::Affordable(def->levels[1], 1.2f, 99, 5));
  EXPECT_TRUE(TowerData::Affordable(def->levels[1], 1.2f, 100, 5));
  EXPECT_FALSE(TowerData::Affordable(def->levels[1], 1.2f, 100, 1));  // food short

  TowerData* t = MakePlaced(*def, 7);
  match.gold = 99;
  match.food = 5;
  EXPECT_FALSE(t->CanUpgradeTower());
  EXPECT_FALSE(t->UpgradeTower(true));
  EXPECT_EQ(t->currentLevelIndex(), 0);
  EXPECT_EQ(match.calls, (std::vector<std::string>{"deselect", "select"}));  // refused, reselected, nothing sent

  match.calls.clear();
  match.gold = 100;
  EXPECT_TRUE(t->CanUpgradeTower());
  EXPECT_TRUE(t->UpgradeTower(true));
  EXPECT_EQ(match.gold, 1);
  EXPECT_EQ(match.food, 3);
  EXPECT_EQ(t->currentLevelIndex(), 1);
  // The selection is dropped before the upgrade and restored last, after the message and the
  // sound.
  EXPECT_EQ(match.calls, (std::vector<std::string>{"deselect", "sendUpgrade 7", "upgradeSound", "select"}));
}

TEST_F(TowerDataTest, OwnUpgradeWhileIndexAtMostThreeUltimateOnlyFromThree) {
  auto def = MakeDefinition();
  for (int32_t from = 0; from <= 5; ++from) {
    SCOPED_TRACE(from);
    // Each starting index needs two fresh towers, because a successful upgrade moves the index and
    // would spoil the ultimate check.
    TowerData* up = MakePlaced(*def);
    up->SetLevel(from);
    EXPECT_EQ(up->UpgradeTower(true), from <= 3);
    EXPECT_EQ(up->currentLevelIndex(), from <= 3 ? from + 1 : from);

    TowerData* ult = MakePlaced(*def);
    ult->SetLevel(from);
    EXPECT_EQ(ult->UpgradeUltimate(true), from == 3);
    // The ultimate jumps from 3 straight to 5. Level 4 belongs to the ordinary path and is
    // skipped, which the refund later has to respect.
    EXPECT_EQ(ult->currentLevelIndex(), from == 3 ? 5 : from);
  }
  // The ultimate is charged at level 5's price.
  TowerData* t = MakePlaced(*def, 9);
  t->SetLevel(3);
  // Exactly the price of level 5, so ending at zero proves that neither level 4's 80 gold nor its
  // 2 food was added.
  match.gold = 300;
  match.food = 3;
  match.calls.clear();
  EXPECT_TRUE(t->UpgradeUltimate(true));
  EXPECT_EQ(match.gold, 0);
  EXPECT_EQ(match.food, 0);
  EXPECT_EQ(match.Count("sendUltimate 9"), 1);
  // At index 4 the upgrade button still prices level 5; at the last level there is nothing to price.
  t->SetLevel(4);
  match.gold = 300;
  match.food = 3;
  // CanUpgradeTower only answers whether the next level exists and can be paid for. It is true at
  // index 4, where UpgradeTower itself refuses.
  EXPECT_TRUE(t->CanUpgradeTower());
  t->SetLevel(5);
  EXPECT_FALSE(t->CanUpgradeTower());
}

TEST_F(TowerDataTest, OpponentReplayFollowsTheIndexRulesAndTheBotPaysWithoutAFundsTest) {
  auto def = MakeDefinition();
  match.bot = true;
  // With no gold on either side, a funds test anywhere in the replay would make these upgrades
  // fail. The bot's balance goes below zero instead.
  match.gold = 0;
  TowerData* t = MakePlaced(*def, 3, false);
  t->SetLevel(3);
  EXPECT_TRUE(t->UpgradeTower(false));
  EXPECT_EQ(match.botGold, -80);
  EXPECT_EQ(match.botFood, -2);
  EXPECT_FALSE(t->UpgradeTower(false));  // index 4
  EXPECT_EQ(t->currentLevelIndex(), 4);
  EXPECT_EQ(match.gold, 0);               // the player's funds are untouched
  EXPECT_EQ(match.Count("deselect"), 0);  // the player's selection is untouched

  TowerData* u = MakePlaced(*def, 4, false);
  EXPECT_TRUE(u->UpgradeUltimate(false));  // whatever the current index
  EXPECT_EQ(u->currentLevelIndex(), 5);
  // 80 for the first tower's level 4 plus 300 for this tower's ultimate.
  EXPECT_EQ(match.botGold, -380);

  // A copy whose kind has no ultimate level ignores the message.
  auto shortDef = MakeDefinition({100, 50, 50, 50, 80});
  TowerData* s = MakePlaced(*shortDef, 5, false);
  engine::LogCapture log;
  // Level 5 does not exist in a five-level kind. The refusal comes before the payment, so the
  // bot's balance stays as it was.
  EXPECT_FALSE(s->UpgradeUltimate(false));
  EXPECT_EQ(s->currentLevelIndex(), 0);
  EXPECT_EQ(match.botGold, -380);
}

TEST_F(TowerDataTest, RefundTable) {
  Item price10;
  price10.gameStorePrice = 10;
  Item price7;
  price7.gameStorePrice = 7;
  struct Case {
    std::vector<int32_t> costs;
    float factor;
    int32_t index;
    EquippedItems items;
    int32_t gold;
    int32_t food;
  };
  // The refund is three quarters of what was paid, each level's price truncated first, plus three
  // quarters of the items' store prices, and the sum is rounded down once. At index 5 the paid
  // levels are 0 to 3 and 5: 550 gold gives 412.5, so 412. Food comes back in full.
  const std::vector<Case> cases = {
      {{100, 50, 50, 50, 80, 300}, 1.0f, 0, {}, 75, 1},                        // floor(75)
      {{100, 50, 50, 50, 80, 300}, 1.0f, 5, {}, 412, 7},                       // level 4 not counted
      {{100, 50, 50, 50, 80, 300}, 1.0f, 4, {}, 247, 6},                       // floor(247.5)
      {{0, 0, 0, 0, 0, 0}, 1.0f, 0, {&price10}, 7, 1},                         // floor(7.5)
      {{83, 0, 0, 0, 0, 0}, 1.2f, 0, {}, 74, 1},                               // 0.75 x 99 = 74.25
      {{83, 83, 0, 0, 0, 0}, 1.2f, 1, {&price10, nullptr, &price7}, 161, 2},   // 0.75 x 17 + 0.75 x 198 = 161.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    match.factor = c.factor;
    auto def = MakeDefinition(c.costs);
    TowerData* t = MakePlaced(*def);
    // The equipment is supplied through the component callback as pointers to the items above. An
    // empty slot is a null pointer and adds nothing.
    t->components.equipment = [&c] { return c.items; };
    t->SetLevel(c.index);
    EXPECT_EQ(t->GetTowerSellGold(), c.gold);
    EXPECT_EQ(t->GetTowerSellFood(), c.food);
  }
  // Single precision: 0.75 x 16777213 is 12582909.75, which a float rounds to 12582910.
  EXPECT_EQ(TowerData::SellGold(16777213, {}), 12582910);
}

TEST_F(TowerDataTest, SellingPaysOnceFreesTheFootprintAndTheHandleEmpties) {
  match.maze = true;
  auto def = MakeDefinition();
  TowerData* t = MakePlaced(*def, 5);
  int ultCounts = 0;
  // The callback is expected once per sale, even for a tower at level 0 that never had its
  // ultimate.
  t->components.tryRemoveUltFromCount = [&] { ++ultCounts; };
  TowerRef ref(t);
  match.gold = 0;
  match.food = 0;
  match.calls.clear();

  EXPECT_TRUE(t->SellTower(true));
  EXPECT_EQ(match.gold, 75);
  EXPECT_EQ(match.food, 1);
  EXPECT_EQ(t->towerState, TowerState::Inactive);
  EXPECT_EQ(ultCounts, 1);
  EXPECT_EQ(match.calls, (std::vector<std::string>{"deselectTower", "sendSell 5", "removeAlied", "sellSound",
                                                    "unbuildOwn", "slotList"}));
  EXPECT_EQ(match.texts, (std::vector<std::string>{"+ $75!"}));

  // A repeated press before the object is gone pays nothing more.
  EXPECT_FALSE(t->SellTower(true));
  // The first sale left the tower Inactive, and that state has to block the second one, because
  // the object itself still exists until the frame ends.
  EXPECT_EQ(match.gold, 75);
  EXPECT_EQ(match.Count("sendSell 5"), 1);

  EXPECT_TRUE(ref);
  // Destruction is deferred to the frame, so the handle is still valid just after the sale and
  // turns empty only here.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(ref);  // whoever held the tower now sees it gone
}

TEST_F(TowerDataTest, OpponentSaleRefundsTheBotAndMinesKeepTheirFootprint) {
  // The maze flag is on as in the sale above, so the absent unbuild entry is due to the tower and
  // not to the room.
  match.maze = true;
  match.bot = true;
  auto def = MakeDefinition();
  def->towerType->push_back(TowerType::Mine);
  TowerData* t = MakePlaced(*def, 2, false);
  t->SetLevel(1);
  match.calls.clear();
  EXPECT_TRUE(t->SellTower(false));
  EXPECT_EQ(match.botGold, 112);  // floor(0.75 x 150)
  EXPECT_EQ(match.botFood, 2);
  // A replayed sale sends no message back and leaves the player's selection and slot list alone.
  EXPECT_EQ(match.calls, (std::vector<std::string>{"removeEnemy", "sellSound"}));
  EXPECT_TRUE(match.texts.empty());
}

TEST_F(TowerDataTest, TutorialRefusesSellingOnBothSides) {
  match.tutorial = true;
  auto def = MakeDefinition();
  for (bool alied : {true, false}) {
    TowerData* t = MakePlaced(*def, 1, alied);
    TowerRef ref(t);
    match.gold = 10;
    EXPECT_FALSE(t->SellTower(alied));
    EXPECT_EQ(match.gold, 10);
    EXPECT_EQ(t->towerState, TowerState::Active);
    EXPECT_TRUE(match.calls.empty());
    // A destroy request would only take effect during a frame, so the handle is tested after one
    // has run.
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(ref);
  }
}

}  // namespace
