// The production search against the step-by-step reference, and its edge cases.
#include <gtest/gtest.h>

#include <random>

#include "battle/path/path_search.h"
#include "tests/battle/path_layouts.h"
#include "tests/battle/path_reference_search.h"

namespace td {
namespace {

std::vector<int> Route(PathSearch& s, const NodeGraph& g, int a, int b, std::span<const int> block = {}) {
  s.Begin(g, a, b, block);
  s.Run(-1);
  std::vector<int> ids;
  std::vector<Vec3> pts;
  s.BuildRoute(ids, pts);
  return ids;
}

// Hand-made graph: nodes at the given points, links as given (in order).
NodeGraph MakeGraph(std::vector<Vec3> pts, std::vector<std::vector<std::pair<int, float>>> links) {
  NodeGraph g;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    g.nodes.emplace_back(pts[i], static_cast<int>(i));
    std::vector<std::int32_t> ids;
    std::vector<float> costs;
    for (auto [id, c] : links[i]) {
      ids.push_back(id);
      costs.push_back(c);
    }
    g.nodes.back().SetNeighbour(ids.data(), costs.data(), static_cast<int>(ids.size()));
  }
  return g;
}

class PathSearchBothSelections : public ::testing::TestWithParam<OpenSelection> {};

INSTANTIATE_TEST_SUITE_P(Selections, PathSearchBothSelections, ::testing::Values(OpenSelection::Heap, OpenSelection::Scan),
                         [](const auto& info) { return info.param == OpenSelection::Heap ? "Heap" : "Scan"; });

// On every benchmark grid, plain and with towers toggled off after the grid
// was built and with forced block nodes, routes match the reference node for
// node. The reference keeps its node states across searches as the original
// node-embedded search does (stale start scores included).
TEST_P(PathSearchBothSelections, MatchesReferenceOnBenchmarkGrids) {
  PathSearch search(GetParam());
  std::mt19937 rng(99);
  int found = 0, compared = 0;
  std::vector<pathlayouts::Layout> layouts = pathlayouts::AllLayouts(2);
  // The same grids on a platform at whole coordinates: exact positions, so
  // many scores tie and the slot rules decide.
  for (std::size_t i = 0, count = layouts.size(); i < count; ++i) {
    pathlayouts::Layout whole = layouts[i];
    whole.shape.position = Vec3{0.5f * static_cast<float>(whole.n), 0.5f * static_cast<float>(whole.n), 0.0f};
    layouts.push_back(std::move(whole));
  }
  for (const auto& layout : layouts) {
    NodeGraph g = layout.Build();
    reference::RefGraph ref(g);
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<int> block;
      if (pass == 1) {  // towers placed after the grid was built
        for (NodeTD& n : g.nodes) {
          if (rng() % 100 < 8) n.walkable = false;
        }
        for (const auto& q : layout.queries) g[q.start].walkable = g[q.end].walkable = true;
        ref.SyncWalkable(g);
      }
      if (pass == 2) {
        for (NodeTD& n : g.nodes) {
          if (n.walkable && rng() % 100 < 5) block.push_back(n.ID);
        }
      }
      for (const auto& q : layout.queries) {
        auto expected = ref.Search(q.start, q.end, block);
        auto got = Route(search, g, q.start, q.end, block);
        ASSERT_EQ(got, expected) << layout.name << " " << layout.n << " pass " << pass << " " << q.start << "->" << q.end;
        ++compared;
        found += expected.empty() ? 0 : 1;
      }
    }
  }
  EXPECT_GT(found, compared / 3);  // the grids exercise found and missing routes
  EXPECT_LT(found, compared);
}

TEST_P(PathSearchBothSelections, EqualScoresGoToTheLowerSlot) {
  // A (up) and B (down) have the same F; whichever S links first sits in slot 0.
  const std::vector<Vec3> pts{{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {2, 0, 0}};
  PathSearch s(GetParam());
  NodeGraph upFirst = MakeGraph(pts, {{{1, 1.f}, {2, 1.f}}, {{3, 1.f}}, {{3, 1.f}}, {}});
  EXPECT_EQ(Route(s, upFirst, 0, 3), (std::vector<int>{0, 1, 3}));
  NodeGraph downFirst = MakeGraph(pts, {{{2, 1.f}, {1, 1.f}}, {{3, 1.f}}, {{3, 1.f}}, {}});
  EXPECT_EQ(Route(s, downFirst, 0, 3), (std::vector<int>{0, 2, 3}));
}

TEST_P(PathSearchBothSelections, FreedSlotsAreReusedOldestFirst) {
  // S opens A (slot 0) and B (slot 1). A, a dead end, is taken first (slot 0
  // freed), then B (slot 1 freed). B opens C and D, which tie: C takes the
  // oldest freed slot 0, D slot 1, so E is reached through C. Reusing the
  // newest freed slot first would go through D.
  const std::vector<Vec3> pts{{0, 0, 0}, {1, 1, 0}, {0, -1, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}, {2, 0, 0}};
  PathSearch s(GetParam());
  NodeGraph g = MakeGraph(pts, {{{1, 0.f}, {2, 0.f}}, {}, {{3, 1.f}, {4, 1.f}}, {{5, 1.f}}, {{5, 1.f}}, {}});
  EXPECT_EQ(Route(s, g, 0, 5), (std::vector<int>{0, 2, 3, 5}));
  reference::RefGraph ref(g);
  EXPECT_EQ(ref.Search(0, 5), (std::vector<int>{0, 2, 3, 5}));
}

TEST_P(PathSearchBothSelections, EdgeCases) {
  const auto layout = pathlayouts::SerpentineLayout(20);
  NodeGraph g = layout.Build();
  PathSearch s(GetParam());
  // Start equal to end: one node.
  EXPECT_EQ(Route(s, g, 0, 0), (std::vector<int>{0}));
  // Start enclosed by unwalkable nodes.
  for (int id : {1, layout.Cell(0, 1)}) g[id].walkable = false;
  EXPECT_TRUE(Route(s, g, 0, layout.Cell(5, 19)).empty());
  EXPECT_EQ(s.status(), SearchStatus::NoRoute);
  // A node blocked when the grid was built has no links: nothing is found from it.
  const int wall = layout.Cell(3, 1);
  ASSERT_FALSE(g[wall].hasLinks);
  g[wall].walkable = true;
  EXPECT_TRUE(Route(s, g, wall, layout.Cell(5, 19)).empty());
  // End unwalkable: never opened, no route.
  g[1].walkable = true;
  g[layout.Cell(5, 0)].walkable = false;
  EXPECT_TRUE(Route(s, g, 0, layout.Cell(5, 0)).empty());
}

// Budget slices of one search give the route of the whole search, and no
// slice expands more than limit + 1 nodes.
TEST_P(PathSearchBothSelections, SlicesGiveTheWholeSearchRoute) {
  for (int n : {32, 64}) {
    const auto layout = pathlayouts::SerpentineLayout(n);
    NodeGraph g = layout.Build();
    reference::RefGraph ref(g);
    for (int limit : {0, 1, 7, 100, 1000}) {
      for (const auto& q : layout.queries) {
        PathSearch whole(GetParam()), sliced(GetParam());
        const auto expected = Route(whole, g, q.start, q.end);
        sliced.Begin(g, q.start, q.end);
        int slices = 0;
        while (sliced.Run(limit) == SearchStatus::Suspended) {
          ++slices;
          EXPECT_LE(sliced.lastSliceExpanded(), limit + 1);
        }
        ++slices;
        EXPECT_LE(sliced.lastSliceExpanded(), limit + 1);
        std::vector<int> ids;
        std::vector<Vec3> pts;
        sliced.BuildRoute(ids, pts);
        EXPECT_EQ(ids, expected);
        int refSlices = 0;
        EXPECT_EQ(ref.Search(q.start, q.end, {}, limit, &refSlices), expected);
        EXPECT_EQ(slices, refSlices) << "n " << n << " limit " << limit;
      }
    }
  }
}

// A second search on the same grid, run while the first is suspended, leaves
// the first one's state alone.
TEST_P(PathSearchBothSelections, SeparateStatesDoNotInterfere) {
  const auto layout = pathlayouts::SerpentineLayout(64);
  NodeGraph g = layout.Build();
  PathSearch a(GetParam()), b(GetParam()), whole(GetParam());
  const auto q = layout.queries[0];
  const auto expected = Route(whole, g, q.start, q.end);
  a.Begin(g, q.start, q.end);
  ASSERT_EQ(a.Run(100), SearchStatus::Suspended);
  const std::vector<int> block{layout.Cell(5, 0)};
  const auto other = Route(b, g, layout.Cell(0, 2), layout.Cell(10, 0), block);
  EXPECT_FALSE(other.empty());
  while (a.Run(100) == SearchStatus::Suspended) {
  }
  std::vector<int> ids;
  std::vector<Vec3> pts;
  a.BuildRoute(ids, pts);
  EXPECT_EQ(ids, expected);
  EXPECT_TRUE(g[layout.Cell(5, 0)].walkable);
}

}  // namespace
}  // namespace td
