// Target choice: the priority table with its tie rules, the top-N map with
// insertion order and slot reuse, the range tests of acquiring and keeping a
// target, and the whole-board variants.
#include <gtest/gtest.h>

#include "battle/TargetMap.h"
#include "tests/battle/towers_fixture.h"

using namespace td;
using namespace td::towers_test;

TEST(TowerTargetMap, AddedEntriesReuseTheMostRecentlyFreedSlot) {
  MoveCreep* c[5];
  for (int i = 0; i < 5; ++i) c[i] = reinterpret_cast<MoveCreep*>(static_cast<uintptr_t>(0x1000 + 16 * i));
  TargetMap m;
  m.Add(c[0], 1);
  m.Add(c[1], 2);
  m.Add(c[2], 3);
  m.Remove(c[1]);
  m.Remove(c[0]);
  m.Add(c[3], 4);  // takes slot 0, freed last
  m.Add(c[4], 5);  // takes slot 1
  std::vector<MoveCreep*> order;
  m.ForEach([&](const TargetMap::Entry& e) { order.push_back(e.creep); });
  EXPECT_EQ(order, (std::vector<MoveCreep*>{c[3], c[4], c[2]}));
  EXPECT_EQ(m.First()->creep, c[3]);
  // Equal worst values: the first in slot order goes.
  m.Add(c[0], 5);
  m.RemoveWorst(true);
  order.clear();
  m.ForEach([&](const TargetMap::Entry& e) { order.push_back(e.creep); });
  EXPECT_EQ(order, (std::vector<MoveCreep*>{c[3], c[2], c[0]}));
  EXPECT_FLOAT_EQ(m.WorstValue(true, -1), 5);
  EXPECT_FLOAT_EQ(m.WorstValue(false, -1), 3);
}

class TowerTargeting : public TowerBoard {};

TEST_F(TowerTargeting, EachPriorityPicksItsCreep) {
  TowerRuntime* rt = Place(*TowerDef());
  // name, position, distFromDestination, health, reward
  MoveCreep* a = Creep("A", {1, 0, 0}, 10, 50, 5);
  MoveCreep* b = Creep("B", {0, 2, 0}, 4, 80, 9);
  MoveCreep* c = Creep("C", {3, 0, 0}, 7, 50, 1);
  MoveCreep* d = Creep("D", {0, 0.5f, 0}, 12, 20, 9);
  const std::vector<MoveCreep*> list{a, b, c, d};
  const struct {
    TargetPriority p;
    MoveCreep* want;
  } cases[] = {
      {TargetPriority::First, b},   {TargetPriority::Last, d},    {TargetPriority::Closest, d},
      {TargetPriority::Far, c},     {TargetPriority::Low_HP, d},  {TargetPriority::High_HP, b},
      {TargetPriority::Weak, c},
      {TargetPriority::Strong, b},  // B and D give 9: B is nearer the road's end
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.p));
    EXPECT_EQ(rt->ChooseSingleTarget(list, k.p), k.want);
  }
  EXPECT_EQ(rt->ChooseSingleTarget({}, TargetPriority::First), nullptr);
  EXPECT_EQ(rt->ChooseSingleTarget(list, static_cast<TargetPriority>(8)), nullptr);
}

TEST_F(TowerTargeting, TiesGoToTheRoadsEndThenToTheListOrder) {
  TowerRuntime* rt = Place(*TowerDef());
  MoveCreep* a = Creep("A", {1, 0, 0}, 9, 50);
  MoveCreep* b = Creep("B", {1, 0, 0}, 6, 50);
  MoveCreep* c = Creep("C", {1, 0, 0}, 6, 50);
  EXPECT_EQ(rt->ChooseSingleTarget({a, b, c}, TargetPriority::Low_HP), b);
  EXPECT_EQ(rt->ChooseSingleTarget({c, b, a}, TargetPriority::Low_HP), c);
  // First and Last: equal values keep the earliest, whatever else differs.
  MoveCreep* e = Creep("E", {1, 0, 0}, 6, 10);
  EXPECT_EQ(rt->ChooseSingleTarget({b, e}, TargetPriority::First), b);
  EXPECT_EQ(rt->ChooseSingleTarget({e, b}, TargetPriority::First), e);
}

TEST_F(TowerTargeting, MultishotKeepsTheBestInSlotOrder) {
  TowerRuntime* rt = Place(*TowerDef());
  MoveCreep* c1 = Creep("c1", {1, 0, 0}, 5);
  MoveCreep* c2 = Creep("c2", {1, 0, 0}, 3);
  MoveCreep* c3 = Creep("c3", {1, 0, 0}, 3);
  MoveCreep* c4 = Creep("c4", {1, 0, 0}, 1);
  // After c3 the map overflows and drops c1 (5); c4 then takes c1's freed
  // slot and evicts the first-slotted 3 (c2).
  std::vector<MoveCreep*> out;
  rt->ChooseMultishotTarget({c1, c2, c3, c4}, TargetPriority::First, 2, out);
  EXPECT_EQ(out, (std::vector<MoveCreep*>{c4, c3}));
  TargetMap map;
  rt->ChooseMultishotTarget({c1, c2, c3, c4}, TargetPriority::First, 2, map);
  EXPECT_FLOAT_EQ(map.ValueOf(c4), 1);
  EXPECT_FLOAT_EQ(map.ValueOf(c3), 3);
  // More room than creeps: all of them, in list order.
  rt->ChooseMultishotTarget({c1, c2, c3, c4}, TargetPriority::Last, 9, out);
  EXPECT_EQ(out, (std::vector<MoveCreep*>{c1, c2, c3, c4}));
  rt->ChooseMultishotTarget({c1, c2}, static_cast<TargetPriority>(-1), 2, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(TowerTargeting, AcquiringReachesCollidersFromTheCentreKeepingMeasuresFromTheCorner) {
  // Range 150 + 50 for the footprint = 2 units; footprint centre (0.5, 0.5).
  TowerRuntime* rt = Place(*TowerDef({1.0f}, 150));
  auto* atk = rt->towerAttack();
  ASSERT_FLOAT_EQ(rt->GetFinalRange(), 2.0f);
  // 2.2 from the centre, its collider's edge at 1.95; 2.75 from the corner.
  MoveCreep* far = Creep("far", {0.5f, 2.7f, 0});
  atk->ScanForTarget();
  EXPECT_EQ(atk->target.get(), far);
  atk->ScanForTarget();  // kept only within range of the corner
  EXPECT_EQ(atk->target.get(), nullptr);
  atk->ScanForTarget();  // and chosen again at the scan after
  EXPECT_EQ(atk->target.get(), far);

  // Out of reach from the centre (edge at 2.15) but 1.70 from the corner.
  far->gameObject()->SetActive(false);
  MoveCreep* behind = Creep("behind", {-1.2f, -1.2f, 0});
  atk->target.reset();
  atk->ScanForTarget();
  EXPECT_EQ(atk->target.get(), nullptr);
  EXPECT_TRUE(atk->noTargets);
  atk->target = behind;
  atk->ScanForTarget();
  EXPECT_EQ(atk->target.get(), behind);
  behind->creepData->dead = true;  // a dead target is dropped, then never chosen
  atk->ScanForTarget();
  EXPECT_EQ(atk->target.get(), nullptr);
  MoveCreep* near = Creep("near", {0.5f, 0.5f, 0});
  near->creepData->dead = true;
  atk->ScanForTarget();
  EXPECT_EQ(atk->target.get(), nullptr);
  EXPECT_TRUE(atk->noTargets);
}

TEST_F(TowerTargeting, PriorityChangeDiscardsTheVolleyButKeepsTheSingleTarget) {
  auto def = TowerDef();
  Skills multi;
  multi.skilltype = SkillType::Multishot;
  multi.multiShotTargets = 2;
  def->levels[0].skills.push_back(multi);
  TowerRuntime* rt = Place(*def);
  auto* atk = rt->towerAttack();
  ASSERT_TRUE(rt->multiShotEnabled);
  MoveCreep* a = Creep("a", {1, 1, 0}, 8);
  MoveCreep* b = Creep("b", {1, 1, 0}, 2);
  MoveCreep* c = Creep("c", {1, 1, 0}, 5);
  atk->ScanForTarget();
  std::vector<MoveCreep*> got;
  atk->targets.ForEach([&](const TargetMap::Entry& e) { got.push_back(e.creep); });
  EXPECT_EQ(got, (std::vector<MoveCreep*>{b, c}));
  atk->target = a;
  rt->targetPriority(TargetPriority::Last);
  EXPECT_TRUE(atk->targets.empty());
  EXPECT_EQ(atk->target.get(), a);
}

TEST_F(TowerTargeting, WholeBoardChoicesIgnoreRange) {
  TowerRuntime* rt = Place(*TowerDef());
  EXPECT_EQ(rt->ChooseSingleTargetScreen(), nullptr);
  MoveCreep* a = Creep("a", {40, 40, 0}, 3, 90);
  MoveCreep* b = Creep("b", {50, 50, 0}, 1, 90);
  MoveCreep* c = Creep("c", {60, 60, 0}, 2, 30);
  EXPECT_EQ(rt->ChooseSingleTargetScreen(), b);
  EXPECT_EQ(rt->ChooseSingleTargetScreen(TargetPriority::High_HP), a);  // tie: earliest, no distance rule
  std::vector<MoveCreep*> out;
  rt->ChooseMultishotTargetScreen(2, out);
  EXPECT_EQ(out, (std::vector<MoveCreep*>{b, c}));
}
