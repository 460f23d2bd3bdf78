// Roads and platforms on both boards: a Path map's fixed road, a Maze map's
// platform route re-searched when a tower is built by code with the creeps on
// it re-routing around the tower, the route-change subscription of enabled
// creeps, and a disabled creep's queued searches being dropped.
#include "tests/battle/creeps_fixture.h"

namespace td::creeps_test {
namespace {

class MazeBoards : public CreepsFixture {
 protected:
  struct Board {
    PlatformTD* platform = nullptr;
    PathTD* road = nullptr;
    engine::Vector3 o;
  };
  // An 8 x 8 Maze platform with its lower-left corner at `o`, crossed from
  // below column 3 to above it.
  Board Maze(engine::Vector3 o) {
    Board b;
    b.o = o;
    b.platform = Platform(o, 8, 8);
    b.road = Road({o + engine::Vector3{3.5f, -2, 0}, o + engine::Vector3{4, 4, 0}, o + engine::Vector3{3.5f, 10, 0}},
                  b.platform, engine::Rect{o.x, o.y, 8, 8});
    return b;
  }
  TowerData* Tower(Vec2f size, bool mine = false) {
    auto* t = engine::CreateObject("Tower")->AddComponent<TowerData>();
    t->originalSize = size;
    t->towerType->push_back(mine ? TowerType::Mine : TowerType::Turret);
    return t;
  }
  static bool Inside(engine::Vector3 p, engine::Vector3 lo, float size) {
    return p.x > lo.x + 0.2f && p.x < lo.x + size - 0.2f && p.y > lo.y + 0.2f && p.y < lo.y + size - 0.2f;
  }
};

TEST_F(MazeBoards, PathMapRoadIsFixedAndTowersTouchNothing) {
  AddKind({.id = 1, .speed = 5});
  PlatformTD* platform = Platform({0, 0, 0}, 8, 8);
  PathTD* road = Road({{3.5f, -2, 0}, {3.5f, 10, 0}}, platform, engine::Rect{});
  road->Init();
  platform->SetWalkable(false);
  platform->Init();
  EXPECT_FALSE(platform->IsWalkable());
  EXPECT_TRUE(platform->GetNodeGraph().empty());
  platform->BuildTower({3, 3, 0}, *Tower({2, 2}));
  EXPECT_FALSE(platform->CheckForBlock({3, 3, 0}, {2, 2}));
  MoveCreep* c = Walker(1, road);
  EXPECT_FLOAT_EQ(c->distFromDestination, 12);
  Step(130);  // 12 units at 5 per second
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_EQ(lives, 19);
}

TEST_F(MazeBoards, TowerBuiltOnTheRouteReroutesTheCreepsOnBothBoards) {
  AddKind({.id = 1, .speed = 3, .lives = 2});
  std::vector<Board> boards = {Maze({0, 0, 0}), Maze({100, 100, 0})};  // the opponent's copy displaced
  std::vector<MoveCreep*> creeps;
  for (Board& b : boards) {
    b.road->Init();
    b.platform->Init();
    ASSERT_TRUE(b.platform->IsWalkable());
    const Route& route = b.road->GetWPSectionPath(1);
    ASSERT_EQ(route.size(), 8u);  // straight up column 3
    EXPECT_NEAR(route.front().x, b.o.x + 3.5f, 1e-5f);
    creeps.push_back(Walker(1, b.road));
  }
  // Walk onto the platform, then build across the route ahead.
  while (creeps[0]->position().y < 1.0f) Step();
  for (std::size_t i = 0; i < boards.size(); ++i) {
    Board& b = boards[i];
    EXPECT_EQ(creeps[i]->waypointID, 1);
    EXPECT_FALSE(b.platform->CheckForBlock(b.o + engine::Vector3{3, 4, 0}, {2, 2}));
    b.platform->BuildTower(b.o + engine::Vector3{3, 4, 0}, *Tower({2, 2}));
    for (const Vec3& p : b.road->GetWPSectionPath(1)) EXPECT_FALSE(Inside(p, b.o + engine::Vector3{3, 4, 0}, 2)) << p.x << "," << p.y;
  }
  Step(2);  // the creeps' own searches, queued from the route change, are served
  for (std::size_t i = 0; i < boards.size(); ++i) EXPECT_NE(creeps[i]->subPath, &boards[i].road->GetWPSectionPath(1));
  int guard = 0;
  while ((creeps[0]->gameObject()->activeSelf() || creeps[1]->gameObject()->activeSelf()) && ++guard < 1000) {
    Step();
    for (std::size_t i = 0; i < boards.size(); ++i) {
      if (!creeps[i]->gameObject()->activeSelf()) continue;
      EXPECT_FALSE(Inside(creeps[i]->position(), boards[i].o + engine::Vector3{3, 4, 0}, 2))
          << i << ": " << creeps[i]->position().x << "," << creeps[i]->position().y;
    }
  }
  EXPECT_LT(guard, 1000);
  EXPECT_EQ(lives, 20 - 2 - 2);
}

TEST_F(MazeBoards, MinesBlockNothingAndSellingReroutesEverySubPath) {
  Board b = Maze({0, 0, 0});
  b.road->Init();
  b.platform->Init();
  NodeGraph& g = b.platform->GetNodeGraph();
  b.platform->BuildTower({3, 4, 0}, *Tower({1, 1}, true));
  for (const NodeTD& n : g.nodes) EXPECT_TRUE(n.walkable);
  b.platform->BuildTower({3, 4, 0}, *Tower({1, 1}));
  EXPECT_FALSE(g[4 * 8 + 3].walkable);
  struct Counter {
    int n = 0;
  } counter;
  SubPath::onPathChangedE.Subscribe(&counter, [](void* t, SubPath&) { ++static_cast<Counter*>(t)->n; });
  b.platform->UnbuildTower({1, 1}, {3, 4, 0});
  Step(2);
  SubPath::onPathChangedE.Unsubscribe(&counter);
  EXPECT_TRUE(g[4 * 8 + 3].walkable);
  EXPECT_EQ(counter.n, 1);
  EXPECT_EQ(b.road->GetWPSectionPath(1).size(), 8u);
}

TEST_F(MazeBoards, EnabledCreepsListenAndADisabledCreepDropsItsQueuedSearches) {
  AddKind({.id = 1, .speed = 1});
  Board b = Maze({0, 0, 0});
  b.road->Init();
  b.platform->Init();
  const std::size_t before = SubPath::onPathChangedE.listenerCount();
  MoveCreep* c = Walker(1, b.road);
  EXPECT_EQ(SubPath::onPathChangedE.listenerCount(), before + 1);

  PathFinderCore& core = PathFinder::Core();
  core.ScanNodeLimitPerFrame = 3;  // searches now span frames
  b.platform->UnbuildTower({1, 1}, {0, 0, 0});  // the sub-path searches again
  ASSERT_TRUE(core.searching());
  c->ResetSubPath(b.platform->GetSubPath(0));
  EXPECT_EQ(core.queuedCount(), 1u);
  const Route* walked = c->subPath;
  c->gameObject()->SetActive(false);
  EXPECT_EQ(SubPath::onPathChangedE.listenerCount(), before);
  int guard = 0;
  while ((core.searching() || core.queuedCount() > 0) && ++guard < 500) Step();
  // The creep's request was served without calling back into the pooled object.
  EXPECT_EQ(c->subPath, walked);
  core.ScanNodeLimitPerFrame = 1000;
}

TEST_F(MazeBoards, TowerAcrossTwoRoutesResearchesEveryRouteItsFootprintCuts) {
  PlatformTD* platform = Platform({0, 0, 0}, 8, 8);
  const engine::Rect rect{0, 0, 8, 8};
  PathTD* a = Road({{2.5f, -2, 0}, {4, 4, 0}, {2.5f, 10, 0}}, platform, rect);
  PathTD* b = Road({{3.5f, -2, 0}, {4, 4, 0}, {3.5f, 10, 0}}, platform, rect);
  a->Init();
  b->Init();
  platform->Init();
  ASSERT_EQ(platform->subPathList().size(), 2u);
  // The footprint's first cell lies on route a, its second on route b.
  platform->BuildTower({2, 4, 0}, *Tower({2, 1}));
  for (PathTD* road : {a, b})
    for (const Vec3& p : road->GetWPSectionPath(1)) EXPECT_FALSE(Inside(p, {2, 4, 0}, 1) || Inside(p, {3, 4, 0}, 1));
}

}  // namespace
}  // namespace td::creeps_test
