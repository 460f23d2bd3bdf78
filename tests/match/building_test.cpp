// Tower building on both boards: the player's build pays and numbers by build
// order, the opponent's copy stands at the map displacement with its own
// numbering, the opponent's messages are checked, and a sale through the
// building path refunds with the rounding rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "flow/AppManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_runtime.h"
#include "engine/scene.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

using namespace td;

namespace {

// One build message as handed to the network hook, in the sender's own board coordinates, without
// the displacement.
struct Sent {
  float x, y;
  int32_t id;
};

// Runs the real DragPlaceTower against a bare match state. The hooks stand in for the deck, map,
// network and panel, and record what they are told so that tests can check the side effects of a
// build or sale.
class BuildingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    engine::physics::InstallPhysics(engine);
    app = engine::CreateObject("App")->AddComponent<AppManager>();
    // The match controller's state without its scene set-up.
    engine::GameObject* mmo = engine::CreateObject("Match");
    mm = mmo->AddComponent<MatchManager>();
    mm->SetEnabled(false);
    mm->room = std::make_shared<ScriptableRoom>();
    mm->room->gameNetwork = GameNetwork::Singleplayer;
    mm->room->gameMode = GameMode::Training;
    mm->room->tdType = TDType::Path;
    mm->roomLevel.towerCostFactor = 1;
    mm->SetGold(1000);
    mm->SetFood(50);

    place = engine::CreateObject("DragPlaceTower")->AddComponent<DragPlaceTower>();
    DragPlaceHooks& h = place->hooks;
    // The definition is looked up through the fixture at each call, so a test may replace def
    // after set-up and later messages use the new one. Any other kind yields null, which is how an
    // unknown tower is simulated.
    h.getTower = [this](int32_t id) -> const ScriptableTower* { return id == def->prefabID ? def.get() : nullptr; };
    h.mapDimension = [] { return Vec2f{20, 12}; };
    h.sendTower = [this](float x, float y, int32_t id) { sent.push_back({x, y, id}); };
    h.updateUltimateCounter = [this] { ++recounts; };
    // The id is copied at the moment of the call, so the number must already be assigned when a
    // tower is added to its slot list.
    h.addIndividualList = [this](TowerData& t) { slot.push_back(t.instanceId); };
    h.removeIndividualList = [this](TowerData& t) { std::erase(slot, t.instanceId); };
    def = Definition({15, 10, 10, 10, 10, 40});
    engine.Frame(1.0 / 60);  // DragPlaceTower starts
  }
  // These hooks are static and outlive the fixture; left in place they could call into the next
  // test with objects of this one.
  void TearDown() override { Ultimates::hooks = {}; }

  // One level is made per cost, the first being the build price. Index 5 is the ultimate level and
  // the only one with a skill, so a definition needs six costs for the ultimate tests.
  static std::shared_ptr<ScriptableTower> Definition(std::vector<int32_t> costs) {
    auto d = std::make_shared<ScriptableTower>();
    d->prefabID = 7;
    d->towerName = "T";
    d->size = {1, 1};
    d->towerType->push_back(TowerType::Turret);
    for (size_t i = 0; i < costs.size(); ++i) {
      TowerLevel l(static_cast<int>(i));
      l.cost = costs[i];
      l.food = 1;
      l.range = 200;
      l.defaults = std::make_shared<CharacterDefaults>();
      if (i == 5) {
        Skills s;
        s.skilltype = SkillType::Frenzy;
        s.cooldown = 10;
        s.duration = 1;
        l.skills.push_back(s);
      }
      d->levels.push_back(l);
    }
    return d;
  }

  // Goes through the same two steps as a player's drag: preview, then build. The object is fetched
  // before the build so that the result does not depend on what newTower refers to afterwards.
  // Returns null when the build is refused.
  TowerData* BuildOwn(engine::Vector3 at) {
    place->InstantiateTower(*def, at);
    engine::GameObject* go = place->newTower.get();
    if (!place->BuildAlliedTower(*def)) return nullptr;
    return go->GetComponent<TowerData>();
  }

  engine::Engine engine;
  AppManager* app = nullptr;
  MatchManager* mm = nullptr;
  DragPlaceTower* place = nullptr;
  std::shared_ptr<ScriptableTower> def;
  std::vector<Sent> sent;
  std::vector<int32_t> slot;
  int recounts = 0;
};

TEST_F(BuildingTest, OwnBuildPaysTheTruncatedPriceAndNumbersByBuildOrder) {
  mm->roomLevel.towerCostFactor = 0.5f;  // 15 x 0.5 = 7.5: pays 7
  TowerData* first = BuildOwn({3, -4, 0});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(mm->Gold(), 993);
  EXPECT_EQ(mm->Food(), 49);
  EXPECT_EQ(first->gameObject()->tag, "Tower");
  EXPECT_EQ(first->instanceId, 1);
  EXPECT_TRUE(first->alied);
  EXPECT_EQ(first->towerState, TowerState::Active);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FLOAT_EQ(sent[0].x, 3);
  EXPECT_FLOAT_EQ(sent[0].y, -4);
  EXPECT_EQ(sent[0].id, 7);
  EXPECT_EQ(recounts, 1);
  EXPECT_EQ(slot, (std::vector<int32_t>{1}));

  TowerData* second = BuildOwn({5, -4, 0});
  // Selling before the third build separates a running counter from the list size: one tower is
  // left, so numbering by size would give 2 again and clash with the second tower.
  ASSERT_TRUE(first->SellTower(true));
  TowerData* third = BuildOwn({7, -4, 0});
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(second->instanceId, 2);
  EXPECT_EQ(third->instanceId, 3);  // numbers are never reused
  EXPECT_EQ(mm->aliedTowers, (std::vector<TowerData*>{second, third}));
  EXPECT_EQ(slot, (std::vector<int32_t>{2, 3}));
}

TEST_F(BuildingTest, RefusedBuildDiscardsThePreviewAndChargesNothing) {
  // One gold below the price of 15.
  mm->SetGold(14);
  place->InstantiateTower(*def, {3, -4, 0});
  // A Ref tests false once its object is destroyed, so it can be checked after the frame that
  // removes the preview, where a raw pointer would dangle.
  engine::Ref<engine::GameObject> preview = place->newTower;
  EXPECT_EQ(preview->tag, "Temporary");
  EXPECT_FALSE(place->BuildAlliedTower(*def));
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(preview);
  EXPECT_EQ(mm->Gold(), 14);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(mm->aliedTowers.empty());
  // The counter holds the next number to give out, so a refused build must not advance it.
  EXPECT_EQ(place->towerAliedCont, 1);
}

TEST_F(BuildingTest, OpponentCopyStandsAtTheDisplacementAndIsNumberedOnItsOwnSide) {
  // An own tower takes number 1 first, so the opponent's first copy also getting 1 shows that the
  // two sides count separately.
  BuildOwn({1, -1, 0});
  ASSERT_NE(app->match.ReceiveTower, nullptr);
  app->match.ReceiveTower(3, -4, 7);
  app->match.ReceiveTower(6, -2, 7);
  ASSERT_EQ(mm->enemyTowers.size(), 2u);
  TowerData* a = mm->enemyTowers[0];
  // The message carries (3, -4) and the far board is displaced by (100, 100), which gives (103,
  // 96).
  EXPECT_EQ(a->transform().position(), (engine::Vector3{103, 96, 0}));
  EXPECT_EQ(a->gameObject()->tag, "EnemyTower");
  EXPECT_FALSE(a->alied);
  EXPECT_EQ(a->instanceId, 1);
  EXPECT_EQ(mm->enemyTowers[1]->instanceId, 2);
  EXPECT_EQ(mm->Gold(), 1000 - 15);  // the opponent paid on its own client
  EXPECT_EQ(sent.size(), 1u);        // nothing is sent back
  EXPECT_EQ(mm->GetEnemyTower(2), mm->enemyTowers[1]);

  // Later messages name the copy by that number.
  app->match.ReceiveUpgrade(2);
  EXPECT_EQ(mm->enemyTowers[1]->currentLevelIndex(), 1);
  EXPECT_EQ(a->currentLevelIndex(), 0);
}

TEST_F(BuildingTest, BotTowersChargeTheBot) {
  mm->room->gameNetwork = GameNetwork::Fake;
  mm->roomLevel.towerCostFactor = 0.5f;
  int64_t botGold = 100;
  int32_t botFood = 5;
  // The hook receives changes, not totals, so a purchase arrives as negative amounts: 15 x 0.5 =
  // 7.5 is cut to 7, leaving 93 gold, and one food is taken.
  place->towerHooks->addBotResources = [&](int64_t g, int32_t f) {
    botGold += g;
    botFood += f;
  };
  ASSERT_NE(place->BuildEnemyTower(7, {110, 95, 0}), nullptr);
  EXPECT_EQ(botGold, 93);
  EXPECT_EQ(botFood, 4);
  EXPECT_EQ(place->towerEnemyCont - 1, 1);
}

TEST_F(BuildingTest, ImpossibleOpponentMessagesAreIgnoredWithALogLine) {
  // One valid tower with number 1 must exist, so that the ultimate cases naming number 1 fail
  // because of its level and not because the tower is missing.
  ASSERT_TRUE(place->ReceiveTower({3, -4}, 7));
  TowerData* t = mm->enemyTowers[0];
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<bool()> act;
  };
  // On the 20 x 12 map x starts at 0 and must stay below 20, while y runs downwards from 0 to -12.
  // The NaN case matters because every ordered comparison with NaN is false, so a test written
  // only to reject values outside the range would let it pass.
  const std::vector<Case> cases{
      {"unknown kind", [&] { return place->ReceiveTower({3, -4}, 99); }},
      {"left of the map", [&] { return place->ReceiveTower({-1, -4}, 7); }},
      {"above the map", [&] { return place->ReceiveTower({3, 1}, 7); }},
      {"beyond the map", [&] { return place->ReceiveTower({20, -4}, 7); }},
      {"below the map", [&] { return place->ReceiveTower({3, -12.5f}, 7); }},
      {"not a number", [&] { return place->ReceiveTower({nan, -4}, 7); }},
      {"upgrade of no tower", [&] { return place->ReceiveUpgrade(5); }},
      {"upgrade of number 0", [&] { return place->ReceiveUpgrade(0); }},
      {"sale of no tower", [&] { return place->ReceiveSell(-3); }},
      {"ultimate upgrade from level 0", [&] { return place->ReceiveUpgradeUltimate(1); }},
      {"ultimate below level 5", [&] { return place->UseUltimate(1); }},
      {"ultimate of no tower", [&] { return place->UseUltimate(2); }},
  };
  for (const Case& c : cases) {
    // A fresh capture per case makes the count of one apply to that message alone.
    engine::LogCapture log;
    EXPECT_FALSE(c.act()) << c.name;
    EXPECT_EQ(log.Count("Ignored"), 1) << c.name;
  }
  EXPECT_EQ(mm->enemyTowers.size(), 1u);
  EXPECT_EQ(t->currentLevelIndex(), 0);
  // Still 2 after all the refusals: a rejected message uses up no number. Otherwise later messages
  // would name the wrong tower, since both clients must count alike.
  EXPECT_EQ(place->towerEnemyCont, 2);

  // At level 4 no normal upgrade is left; the ultimate comes only from 3.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(place->ReceiveUpgrade(1));
  engine::LogCapture log;
  EXPECT_FALSE(place->ReceiveUpgrade(1));
  EXPECT_FALSE(place->ReceiveUpgradeUltimate(1));
  EXPECT_EQ(log.Count("Ignored"), 2);
  EXPECT_EQ(t->currentLevelIndex(), 4);
}

TEST_F(BuildingTest, OpponentUltimateFollowsItsUpgradesByNumber) {
  ASSERT_TRUE(place->ReceiveTower({3, -4}, 7));
  // Three upgrades lead from index 0 to 3, and the ultimate upgrade then jumps to 5. Index 4 is
  // the other branch and is skipped.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(place->ReceiveUpgrade(1));
  ASSERT_TRUE(place->ReceiveUpgradeUltimate(1));
  TowerData* t = mm->enemyTowers[0];
  EXPECT_EQ(t->currentLevelIndex(), 5);
  EXPECT_TRUE(place->UseUltimate(1));
  EXPECT_FALSE(t->GetComponent<TowerRuntime>()->frenesiSkill->loaded);
  // The local charge state must not veto the opponent's message, as the two clients' clocks may
  // differ slightly.
  EXPECT_TRUE(place->UseUltimate(1));  // fired again while reloading: the opponent says so
}

TEST_F(BuildingTest, SalesRefundWithTheRoundingRuleAndFreeTheNumberForNoOne) {
  mm->roomLevel.towerCostFactor = 1.2f;
  // Must be replaced before the build, since both the price and the later opponent copies are
  // taken from it.
  def = Definition({83, 10, 10, 10, 10, 40});
  TowerData* own = BuildOwn({3, -4, 0});  // 83 x 1.2 = 99.6: pays 99
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(mm->Gold(), 901);
  ASSERT_TRUE(own->SellTower(true));  // floor(0.75 x 99) = 74
  // 1000 - 99 + 74 = 975. Gold comes back only in part, but the one food is returned in full.
  EXPECT_EQ(mm->Gold(), 975);
  EXPECT_EQ(mm->Food(), 50);
  EXPECT_TRUE(mm->aliedTowers.empty());
  EXPECT_TRUE(slot.empty());

  ASSERT_TRUE(place->ReceiveTower({3, -4}, 7));
  // The sold own tower also had number 1; here the number is looked up among the opponent's towers
  // only.
  ASSERT_TRUE(place->ReceiveSell(1));
  EXPECT_TRUE(mm->enemyTowers.empty());
  EXPECT_EQ(mm->Gold(), 975);  // the opponent's refund is not ours
  engine::LogCapture log;
  EXPECT_FALSE(place->ReceiveSell(1));  // already sold
  EXPECT_EQ(log.Count("Ignored"), 1);
  ASSERT_TRUE(place->ReceiveTower({3, -4}, 7));
  EXPECT_EQ(mm->enemyTowers[0]->instanceId, 2);
}

TEST_F(BuildingTest, PlatformsAreScaledToWholeCells) {
  struct Case {
    engine::Vector3 local, parent, want;
  };
  // Halves go to the even neighbour, so 10.5 becomes 10 but 11.5 becomes 12. A side never falls
  // below one cell, as 0.3 becomes 1, and depth is set to 1. In the last case the parent's scale
  // is multiplied in first: 3 x 2 = 6 and 2 x 1.5 = 3.
  for (const Case& c : std::vector<Case>{{{10.5f, 7.2f, 1}, {1, 1, 1}, {10, 7, 1}},
                                         {{0.3f, 4.6f, 3}, {1, 1, 1}, {1, 5, 1}},
                                         {{11.5f, 2, 1}, {1, 1, 1}, {12, 2, 1}},
                                         {{3, 2, 1}, {2, 1.5f, 1}, {6, 3, 1}}}) {
    engine::GameObject* parent = engine::CreateObject("Board");
    parent->transform().localScale = c.parent;
    engine::GameObject* p = engine::CreateObject("Platform", &parent->transform());
    p->transform().localScale = c.local;
    DragPlaceTower::FormatPlatform(p->transform());
    EXPECT_EQ(p->transform().localScale, c.want);
  }
}

TEST_F(BuildingTest, MatchEntriesAreFilledWhileThePlacementObjectLives) {
  EXPECT_TRUE(app->match.ReceiveTower && app->match.ReceiveUpgrade && app->match.ReceiveSell &&
              app->match.ReceiveUpgradeUltimate && app->match.UseUltimate);
  engine::Destroy(place->gameObject());
  // The destruction takes effect during this frame. The entries must be empty afterwards, since a
  // message arriving later would otherwise call into a dead object; callers therefore have to test
  // an entry before using it.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(app->match.ReceiveTower);
  EXPECT_FALSE(app->match.UseUltimate);
  EXPECT_FALSE(Ultimates::hooks.addUltimateCount);
}

}  // namespace
