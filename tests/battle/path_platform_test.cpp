// Sub-paths on a Maze platform: re-routing after building and selling, and
// the block test of a placement.
#include <gtest/gtest.h>

#include "battle/path/path_finder_core.h"
#include "battle/path/platform_graph.h"

namespace td {
namespace {

// A 12 x 12 platform whose lower-left corner is at the origin; cell (c, r)
// has its centre at (c + 0.5, r + 0.5).
class MazePlatformTest : public ::testing::Test {
 protected:
  PathFinderCore finder;
  PlatformGraph platform{finder};
  std::vector<const SubPath*> changes;

  static PlatformGridShape Shape() {
    PlatformGridShape s;
    s.position = Vec3{6, 6, 0};
    s.scaleX = s.scaleY = 12;
    return s;
  }
  void SetUp() override {
    SubPath::onPathChangedE.Subscribe(this, [](void* t, SubPath& sp) { static_cast<MazePlatformTest*>(t)->changes.push_back(&sp); });
  }
  void TearDown() override { SubPath::onPathChangedE.Unsubscribe(this); }

  // A sub-path entering below column `col` and leaving above it.
  SubPath& AddColumnPath(int col) {
    const float x = static_cast<float>(col) + 0.5f;
    return platform.GetSubPath(platform.AddSubPath(nullptr, 1, Vec3{x, -1, 0}, Vec3{x, 13, 0}));
  }
  int Node(int c, int r) const { return r * 12 + c; }
  bool RouteCrosses(const SubPath& sp, int node) const {
    for (const Vec3& p : sp.path) {
      if (Vec3::Distance(p, platform.nodeGraph[node].pos) < 0.5f) return true;
    }
    return false;
  }
  void RunFrames() {
    while (finder.searching() || finder.queuedCount() > 0) finder.Update();
  }
};

TEST_F(MazePlatformTest, PathMapPlatformHasNoGridAndIgnoresTowers) {
  platform.Init(Shape());
  EXPECT_FALSE(platform.walkable);
  EXPECT_TRUE(platform.nodeGraph.empty());
  platform.BuildTower(Vec3{3, 3, 0}, {2, 2});
  EXPECT_FALSE(platform.CheckForBlock(Vec3{3, 3, 0}, {2, 2}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(MazePlatformTest, InitFindsEachSubPathsRoute) {
  SubPath& sp = AddColumnPath(5);
  platform.Init(Shape());
  EXPECT_TRUE(platform.walkable);
  EXPECT_EQ(sp.startN, Node(5, 0));
  EXPECT_EQ(sp.endN, Node(5, 11));
  ASSERT_EQ(sp.path.size(), 12u);  // straight up the column
  EXPECT_EQ(sp.path.front(), platform.nodeGraph[Node(5, 0)].pos);
  EXPECT_EQ(changes, std::vector<const SubPath*>{&sp});
}

TEST_F(MazePlatformTest, TowerAcrossTheRouteReroutes) {
  SubPath& sp = AddColumnPath(5);
  platform.Init(Shape());
  changes.clear();
  platform.BuildTower(Vec3{4, 5, 0}, {2, 2});
  for (int n : {Node(4, 5), Node(4, 6), Node(5, 5), Node(5, 6)}) {
    EXPECT_FALSE(platform.nodeGraph[n].walkable);
    EXPECT_FALSE(RouteCrosses(sp, n));
  }
  EXPECT_EQ(changes, std::vector<const SubPath*>{&sp});
  EXPECT_EQ(sp.path.back(), platform.nodeGraph[sp.endN].pos);
}

// The footprint's first cell lies on one sub-path, its second on another:
// both are searched again, and neither route runs through the tower.
TEST_F(MazePlatformTest, EverySubPathTheFootprintTouchesIsSearchedAgain) {
  SubPath& a = AddColumnPath(2);
  SubPath& b = AddColumnPath(3);
  SubPath& untouched = AddColumnPath(9);
  platform.Init(Shape());
  ASSERT_TRUE(RouteCrosses(a, Node(2, 5)));
  ASSERT_TRUE(RouteCrosses(b, Node(3, 5)));
  ASSERT_FALSE(a.IsNodeInPath(platform.nodeGraph[Node(3, 5)]));
  changes.clear();
  platform.BuildTower(Vec3{2, 5, 0}, {2, 1});
  RunFrames();
  EXPECT_EQ(changes, (std::vector<const SubPath*>{&a, &b}));
  for (const SubPath* sp : {&a, &b, &untouched}) {
    EXPECT_FALSE(sp->path.empty());
    EXPECT_FALSE(RouteCrosses(*sp, Node(2, 5)));
    EXPECT_FALSE(RouteCrosses(*sp, Node(3, 5)));
  }
}

TEST_F(MazePlatformTest, SellingFreesTheFootprintAndReroutesEverySubPath) {
  SubPath& a = AddColumnPath(5);
  SubPath& far = AddColumnPath(10);
  platform.Init(Shape());
  platform.BuildTower(Vec3{4, 5, 0}, {2, 2});
  changes.clear();
  platform.UnbuildTower({2, 2}, Vec3{4, 5, 0});
  RunFrames();
  for (int n : {Node(4, 5), Node(4, 6), Node(5, 5), Node(5, 6)}) EXPECT_TRUE(platform.nodeGraph[n].walkable);
  EXPECT_EQ(changes, (std::vector<const SubPath*>{&a, &far}));
  EXPECT_TRUE(RouteCrosses(a, Node(5, 5)));  // straight again
}

TEST_F(MazePlatformTest, BlockTest) {
  SubPath& sp = AddColumnPath(5);
  platform.Init(Shape());
  // A wall across row 6 with a gap at column 11.
  for (int c = 0; c < 11; ++c) platform.BuildTower(Vec3{static_cast<float>(c), 6, 0}, {1, 1});
  RunFrames();
  ASSERT_FALSE(sp.path.empty());
  ASSERT_TRUE(RouteCrosses(sp, Node(11, 6)));
  std::vector<bool> before;
  for (const NodeTD& n : platform.nodeGraph.nodes) before.push_back(n.walkable);

  struct Case {
    const char* what;
    Vec3 pos;
    FootprintSize size;
    bool blocked;
  };
  const Case cases[] = {
      {"closes the gap", {11, 6, 0}, {1, 1}, true},
      {"2x2 closing the gap from below", {10, 5, 0}, {2, 2}, true},
      {"first cell on the start node", {5, 0, 0}, {1, 1}, true},
      {"start node under a later cell", {4, 0, 0}, {2, 2}, true},
      {"end node under a later cell", {4, 10, 0}, {2, 2}, true},
      {"on the route, leaves a way", {11, 8, 0}, {1, 1}, false},
      {"off the route", {2, 2, 0}, {2, 2}, false},
  };
  for (const Case& c : cases) {
    sp.altPath.clear();
    EXPECT_EQ(platform.CheckForBlock(c.pos, c.size), c.blocked) << c.what;
    std::vector<bool> after;
    for (const NodeTD& n : platform.nodeGraph.nodes) after.push_back(n.walkable);
    EXPECT_EQ(after, before) << c.what;
    if (!c.blocked) {
      EXPECT_EQ(platform.nextBuildNode, platform.lastFootprint().front()) << c.what;
    }
  }
  // The start-corner case answers without searching.
  sp.altPath.assign(1, Vec3{});
  EXPECT_TRUE(platform.CheckForBlock(Vec3{5, 0, 0}, {1, 1}));
  EXPECT_EQ(sp.altPath.size(), 1u);
  // A searched case keeps the route it found.
  EXPECT_FALSE(platform.CheckForBlock(Vec3{11, 8, 0}, {1, 1}));
  EXPECT_FALSE(sp.altPath.empty());
  EXPECT_TRUE(changes.size() > 0);
}

// A tower built on a cell that the search under way has already reached:
// that search's route is not used; the route that follows avoids the tower.
TEST_F(MazePlatformTest, TowerBuiltDuringTheSubPathsOwnSearch) {
  SubPath& sp = AddColumnPath(5);
  platform.Init(Shape());
  sp.path.assign(1, platform.nodeGraph[Node(0, 3)].pos);  // a route elsewhere
  finder.ScanNodeLimitPerFrame = 6;
  sp.SearchNewPath(platform.nodeGraph);
  ASSERT_TRUE(finder.searching());  // suspended with (5, 7) taken next
  changes.clear();
  platform.BuildTower(Vec3{5, 7, 0}, {1, 1});
  RunFrames();
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_FALSE(sp.path.empty());
  EXPECT_FALSE(RouteCrosses(sp, Node(5, 7)));
  EXPECT_EQ(sp.pendingSearches(), 0);
}

}  // namespace
}  // namespace td
