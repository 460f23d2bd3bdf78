// The platform node grid: layout, blocked cells, links and nearest nodes.
#include <gtest/gtest.h>

#include <random>

#include "battle/path/node_generator.h"

namespace td {
namespace {

PlatformGridShape Platform(float sx, float sy, Vec3 centre = {0, 0, 0}) {
  PlatformGridShape s;
  s.position = centre;
  s.scaleX = sx;
  s.scaleY = sy;
  return s;
}

std::vector<int> LinksOf(const NodeTD& n) { return {n.neighbourNode.begin(), n.neighbourNode.begin() + n.neighbourCount}; }

TEST(PlatformNodeGridTest, LayoutAndIds) {
  NodeGraph g = GenerateNode(Platform(4.7f, 3.2f, {10, 20, 0}), 0.0f);  // whole cells only: 4 x 3
  ASSERT_EQ(g.size(), 12);
  EXPECT_EQ(g.countX, 4);
  EXPECT_EQ(g.countY, 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g[i].ID, i);
  EXPECT_NEAR(g[0].pos.x, 10 - 4.7f / 2 + 0.5f, 1e-5);
  EXPECT_NEAR(g[0].pos.y, 20 - 3.2f / 2 + 0.5f, 1e-5);
  EXPECT_NEAR(g[5].pos.x - g[0].pos.x, 1.0f, 1e-5);  // column 1, row 1
  EXPECT_NEAR(g[5].pos.y - g[0].pos.y, 1.0f, 1e-5);
  NodeGraph raised = GenerateNode(Platform(4, 3), 2.5f);
  EXPECT_FLOAT_EQ(raised[0].pos.z, 2.5f);
}

TEST(PlatformNodeGridTest, LinksFollowTheCandidateRules) {
  NodeGraph g = GenerateNode(Platform(4, 3), 0.0f);
  EXPECT_EQ(LinksOf(g[0]), (std::vector<int>{1, 4}));          // bottom row: right, up
  EXPECT_EQ(LinksOf(g[5]), (std::vector<int>{1, 4, 6, 9}));    // middle: down, left, right, up
  EXPECT_EQ(LinksOf(g[4]), (std::vector<int>{0, 5, 8}));       // wrapped left candidate dropped
  EXPECT_EQ(LinksOf(g[7]), (std::vector<int>{3, 6, 11}));      // wrapped right candidate dropped
  EXPECT_EQ(LinksOf(g[11]), (std::vector<int>{10, 7}));        // top row: left, down
  // Vertical links cost nothing, horizontal ones one step.
  EXPECT_EQ(g[5].neighbourCost[0], 0.0f);
  EXPECT_EQ(g[5].neighbourCost[1], 1.0f);

  // Two columns: the wrapped candidate lies one step away and is linked.
  NodeGraph two = GenerateNode(Platform(2, 3), 0.0f);
  EXPECT_EQ(LinksOf(two[2]), (std::vector<int>{0, 1, 3, 4}));
  // One row: left and right only.
  NodeGraph row = GenerateNode(Platform(5, 1), 0.0f);
  for (const NodeTD& n : row.nodes) EXPECT_LE(n.neighbourCount, 2);
  EXPECT_EQ(LinksOf(row[2]), (std::vector<int>{1, 3}));
  // The diagonal flag changes nothing on an unrotated grid.
  PlatformGridShape diag = Platform(4, 3);
  diag.connectDiagonalNeighbour = true;
  NodeGraph d = GenerateNode(diag, 0.0f);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(LinksOf(d[i]), LinksOf(g[i]));
}

TEST(PlatformNodeGridTest, BlockedCellsAndLinkTests) {
  NodeGridProbe probe;
  Vec3 seenCentre;
  float seenRadius = 0;
  probe.cellBlocked = [&](Vec3 c, float r) {
    if (c.x > 1 && c.x < 2 && c.y > 1 && c.y < 2) {
      seenCentre = c;
      seenRadius = r;
      return true;
    }
    return false;
  };
  // A line test that refuses the link between nodes 0 and 1 (both ways).
  probe.linkBlocked = [](Vec3 a, Vec3 b) { return a.y < 1 && b.y < 1 && std::min(a.x, b.x) < 1 && std::max(a.x, b.x) > 1; };
  PlatformGridShape s = Platform(4, 3, {2, 1.5f, 0});
  NodeGraph g = GenerateNode(s, 0.0f, probe);
  EXPECT_FALSE(g[5].walkable);
  EXPECT_FALSE(g[5].hasLinks);
  EXPECT_EQ(g[5].neighbourCount, 0);
  EXPECT_FLOAT_EQ(seenRadius, 0.45f);
  for (int n : {1, 4, 6, 9}) {
    for (int l : LinksOf(g[n])) EXPECT_NE(l, 5);
  }
  EXPECT_EQ(LinksOf(g[0]), (std::vector<int>{4}));
  EXPECT_EQ(LinksOf(g[1]), (std::vector<int>{2}));
}

TEST(PlatformNodeGridTest, NearestNode) {
  NodeGraph g = GenerateNode(Platform(9, 7, {3.3f, -2.1f, 0}), 0.0f);
  EXPECT_EQ(g.GetNearestNode({0, 0, 0}, NearestNodeMode::Unwalkable), -1);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-12, 12);
  for (NodeTD& n : g.nodes) n.walkable = rng() % 3 != 0;
  for (int i = 0; i < 3000; ++i) {
    // Points on cell borders and corners make ties: the lowest ID wins.
    Vec3 p = i % 3 == 0 ? Vec3{std::round(coord(rng)) + 0.3f, std::round(coord(rng)) - 0.1f, 0.5f} : Vec3{coord(rng), coord(rng), coord(rng) * 0.1f};
    for (auto mode : {NearestNodeMode::All, NearestNodeMode::Walkable, NearestNodeMode::Unwalkable}) {
      ASSERT_EQ(g.GetNearestNode(p, mode), g.GetNearestNodeByScan(p, mode)) << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace td
