// Resource towers and their pickups: drop period and count, the landing
// spot, the one-second flight, collection by tap, expiry on both sides.
#include "tests/battle/ultimates_fixture.h"

using namespace td;
using namespace td::ult_test;

namespace {

class ResourceDropTest : public UltimatesFixture {
 protected:
  // A resource tower whose level 0 drops `qt` pickups every `period` s.
  TowerRuntime* ResourceTowerAt(engine::Vector3 at, float period, int qt, bool alied = true) {
    def = Definition(Ult(SkillType::Frenzy), {TowerType::Resource});
    TowerLevel& l = def->levels[0];
    l.resourcetimeSpaw = period;
    l.resourceQtSpawn = qt;
    l.resourceValue = 40;
    l.resourceAOE = 50;
    l.resourceLifeTime = 4;
    l.magneticAOE = 100;
    return Tower(*def, at, alied, 0);
  }
  // A pickup set up directly, resting on the spot it starts from.
  ResourceData* Resting(int64_t value, int32_t lives, bool alied, float lifeTime = 4) {
    ResourceData* r = Pickup();
    r->Init(value, 100, lifeTime, "", "", "", {5, -5, 0}, {5, -5, 0}, 100, lives, alied);
    Step();
    return r;
  }
  std::shared_ptr<ScriptableTower> def;
};

TEST_F(ResourceDropTest, DropsItsCountEveryPeriodAndHoldsWhileInactive) {
  TowerRuntime* t = ResourceTowerAt({4, -5, 0}, 2.f, 3);
  Run(1.9);
  EXPECT_EQ(ActivePickups(), 0);
  Run(0.2);
  EXPECT_EQ(ActivePickups(), 3);
  for (engine::GameObject* go : pickups) {
    auto* r = go->GetComponent<ResourceData>();
    EXPECT_EQ(r->resourceValue, 40);
    EXPECT_EQ(r->resourceLife, 0);
    EXPECT_TRUE(r->alied);
  }

  t->towerData()->towerState = TowerState::Inactive;
  Run(2.5);
  EXPECT_EQ(ActivePickups(), 3);  // none while inactive (the first three still lie there)
  t->towerData()->towerState = TowerState::Active;
  Step();
  Step();
  EXPECT_EQ(ActivePickups(), 6);  // in the first frame it is Active again
}

TEST_F(ResourceDropTest, LandingSpotKeepsItsMinimumDistanceAndStaysOnTheBoard) {
  // A tower 2 wide: the minimum 1.2 wins over a random distance of at most 1.
  engine::Vector2 p = ResourceTower::DropOffset({3, -3, 0}, 0, 1.0f, 2.f);
  EXPECT_NEAR(p.x, 4.2f, 1e-5);
  EXPECT_NEAR(p.y, -3.f, 1e-5);
  p = ResourceTower::DropOffset({3, -3, 0}, 90, 0.3f, 2.f);
  EXPECT_NEAR(p.x, 3.f, 1e-5);
  EXPECT_NEAR(p.y, -1.8f, 1e-5);

  struct Case {
    engine::Vector2 in;
    bool ally;
    engine::Vector2 out;
  };
  const Vec2f map{20, 12};
  for (const Case& c : std::vector<Case>{{{-1, 1}, true, {0.5f, -0.5f}},
                                         {{25, -20}, true, {19.5f, -11.5f}},
                                         {{5, -5}, true, {5, -5}},
                                         {{99, 101}, false, {100.5f, 99.5f}},
                                         {{125, 80}, false, {119.5f, 88.5f}}}) {
    const engine::Vector2 r = ResourceTower::ClampToBoard(c.in, map, c.ally, {100, 100});
    EXPECT_FLOAT_EQ(r.x, c.out.x);
    EXPECT_FLOAT_EQ(r.y, c.out.y);
  }

  // Through the drop placement: the opponent tower's pickup lands on its board.
  ResourceTower::hooks.randomAngle = [] { return 180; };
  ResourceTower::hooks.randomFloat = [](float, float hi) { return hi; };
  TowerRuntime* t = ResourceTowerAt({100, 99, 0}, 100.f, 1, false);
  ResourceData* r = ResourceTower::CreateResource(*t, 5, 100, 4, "", "", "", t->towerData()->GetCenterPos(), 0, 0,
                                                  false);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->finalPos.x, 100.5f);  // 100.5 - 2.5 pulled back inside
  EXPECT_FLOAT_EQ(r->finalPos.y, 99.5f);
}

TEST_F(ResourceDropTest, FlightTakesOneSecondAtAnyDistance) {
  for (float d : {1.f, 6.f}) {
    ResourceData* r = Pickup();
    r->Init(10, 100, 30, "", "", "", {2, -2, 0}, {2 + d, -2, 0}, 100, 0, true);
    Run(0.5);
    EXPECT_FALSE(r->stopped);
    EXPECT_NEAR(r->transform().position().x, 2 + d / 2, d * 0.05f);
    Run(0.6);
    EXPECT_TRUE(r->stopped);
    EXPECT_FLOAT_EQ(r->transform().position().x, 2 + d);
    r->gameObject()->SetActive(false);
  }
}

TEST_F(ResourceDropTest, TapCollectsOwnPickupsOnceWithTheirTexts) {
  struct Case {
    int64_t value;
    int32_t lives;
    int64_t gold;
    int32_t life;
    std::vector<std::string> texts;
  };
  for (const Case& c : std::vector<Case>{{40, 0, 40, 10, {"$40"}}, {0, 5, 0, 15, {"+5"}}, {7, 2, 7, 12, {"$7", "+2"}}}) {
    gold = 0;
    life = 10;
    texts.clear();
    ResourceData* r = Resting(c.value, c.lives, true);
    r->OnGetMouse();
    r->OnGetMouse();  // a second tap in the same step
    Step();
    r->OnGetMouse();  // and one after it was collected
    Step();
    EXPECT_EQ(gold, c.gold);
    EXPECT_EQ(life, c.life);
    EXPECT_EQ(texts, c.texts);
    EXPECT_FALSE(r->gameObject()->activeSelf());
  }
}

TEST_F(ResourceDropTest, UntappedPickupsExpireAndOpponentPickupsCannotBeTapped) {
  ResourceData* own = Resting(40, 0, true, 4);
  ResourceData* theirs = Resting(25, 0, false, 30);
  theirs->OnGetMouse();
  Run(2.8);
  EXPECT_TRUE(theirs->gameObject()->activeSelf());
  Run(0.3);
  EXPECT_FALSE(theirs->gameObject()->activeSelf());  // 3 s, whatever its lifetime
  EXPECT_EQ(texts, (std::vector<std::string>{"$25"}));
  Run(1.0);
  EXPECT_FALSE(own->gameObject()->activeSelf());
  EXPECT_EQ(texts.size(), 1u);  // an own pickup vanishes silently
  EXPECT_EQ(gold, 0);
}

TEST_F(ResourceDropTest, AReusedPickupIgnoresTheTimerOfItsEarlierUse) {
  ResourceData* r = Resting(40, 0, true, 2);
  Run(1.0);
  r->gameObject()->SetActive(false);
  r->Init(40, 100, 2, "", "", "", {5, -5, 0}, {5, -5, 0}, 100, 0, true);
  EXPECT_EQ(r->resourceID, 2);
  Run(1.5);  // the first use's 2 s are over
  EXPECT_TRUE(r->gameObject()->activeSelf());
  Run(0.6);
  EXPECT_FALSE(r->gameObject()->activeSelf());
}

TEST_F(ResourceDropTest, PausedPickupsNeitherFlyNorExpire) {
  ResourceData* r = Pickup();
  r->Init(10, 100, 1, "", "", "", {2, -2, 0}, {4, -2, 0}, 100, 0, true);
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_FLOAT_EQ(r->transform().position().x, 2.f);
  EXPECT_TRUE(r->gameObject()->activeSelf());
  engine::Time::SetTimeScale(1);
  Run(1.2);
  EXPECT_FALSE(r->gameObject()->activeSelf());
}

}  // namespace
