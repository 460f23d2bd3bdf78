// Queued and forced searches of the path finder, and route smoothing.
#include <gtest/gtest.h>

#include "battle/path/path_finder_core.h"
#include "tests/battle/path_layouts.h"
#include "tests/battle/path_reference_search.h"

namespace td {
namespace {

// Records how often, when and with what route a request was answered. The callback is bound to the
// object's address, so a receiver must stay in place until it is answered or cancelled, and that
// same address identifies it in CancelRequests.
struct Receiver {
  int calls = 0;
  int frameOfCall = -1;
  int* frame = nullptr;
  Route route;
  void SetPath(const Route& r) {
    ++calls;
    route = r;
    if (frame) frameOfCall = *frame;
  }
  SetPathCallbackTD Callback() { return SetPathCallbackTD::Bind<&Receiver::SetPath>(this); }
};

// Turns node ids into positions, so that the id list of the reference search can be compared with
// a route from the finder.
Route PointsOf(const NodeGraph& g, const std::vector<int>& ids) {
  Route r;
  for (int id : ids) r.push_back(g[id].pos);
  return r;
}

class PathFinderTest : public ::testing::Test {
 protected:
  pathlayouts::Layout layout = pathlayouts::SerpentineLayout(64);
  NodeGraph g = layout.Build();
  PathFinderCore finder;
  int frame = 0;
  void Frame() {
    finder.Update();
    // Counted after Update, so a callback made during Update still sees the number of the frame it
    // runs in.
    ++frame;
  }
};

TEST_F(PathFinderTest, BudgetSlicesGiveTheForcedRoute) {
  for (int limit : {1000, 250, 3}) {
    finder.ScanNodeLimitPerFrame = limit;
    for (const auto& q : layout.queries) {
      const Route forced = finder.ForceSearch(q.start, q.end, std::span<const int>{}, g);
      ASSERT_FALSE(forced.empty());
      Receiver r;
      finder.GetPath(q.start, q.end, g, r.Callback());
      // GetPath already works through the first slice itself, so that call counts as one frame and
      // its slice is checked before the loop.
      int frames = 1;
      EXPECT_LE(finder.lastSliceExpanded(), limit + 1);
      while (finder.searching()) {
        Frame();
        ++frames;
        EXPECT_LE(finder.lastSliceExpanded(), limit + 1);
      }
      // The 64 x 64 maze has 31 walls of 63 cells, which leaves 4096 - 1953 = 2143 free cells.
      // Even the limit of 1000 therefore cannot finish in one slice, and the suspended path is
      // really tested.
      EXPECT_GT(frames, 1);
      EXPECT_EQ(r.calls, 1);
      EXPECT_EQ(r.route, forced);
    }
  }
}

TEST_F(PathFinderTest, ForcedSearchDuringSuspendedQueuedSearch) {
  const auto q = layout.queries[0];
  const Route expected = finder.ForceSearch(q.start, q.end, std::span<const int>{}, g);
  Receiver r;
  finder.GetPath(q.start, q.end, g, r.Callback());
  ASSERT_TRUE(finder.searching());
  Frame();
  ASSERT_TRUE(finder.searching());
  // A block test in the middle of the queued search, on the same grid.
  reference::RefGraph ref(g);
  // The wall above row 0 has its one gap at column 63, so columns 30 and 50 are joined only along
  // row 0. Blocking 40 and 41 cuts them apart, while column 35 stays within reach.
  const std::vector<int> block{layout.Cell(40, 0), layout.Cell(41, 0)};
  const int from = layout.Cell(30, 0), to = layout.Cell(50, 0);
  const Route forced = finder.ForceSearch(from, to, block, g);
  EXPECT_TRUE(forced.empty());  // the corridor is cut
  const Route near = finder.ForceSearch(from, layout.Cell(35, 0), block, g);
  EXPECT_FALSE(near.empty());
  EXPECT_EQ(near, PointsOf(g, ref.Search(from, layout.Cell(35, 0), block)));
  // The block applies to that one search. Cells left unwalkable would also change the suspended
  // search, which goes on over the same grid.
  for (int b : block) EXPECT_TRUE(g[b].walkable);
  while (finder.searching()) Frame();
  EXPECT_EQ(r.route, expected);
}

TEST_F(PathFinderTest, RequestsDuringASearchWaitForTheFrameAfterItsCallback) {
  const auto q = layout.queries[0];
  Receiver first, second;
  first.frame = second.frame = &frame;
  finder.GetPath(q.start, q.end, g, first.Callback());
  finder.GetPath(q.end, q.start, g, second.Callback());
  // The running search is not part of the count, so 1 is the second request alone.
  EXPECT_EQ(finder.queuedCount(), 1u);
  while (first.calls == 0) Frame();
  const int firstDone = first.frameOfCall;
  EXPECT_EQ(finder.queuedCount(), 1u);  // not started in the frame the first ended
  Frame();
  EXPECT_EQ(finder.queuedCount(), 0u);
  EXPECT_TRUE(finder.searching());
  while (second.calls == 0) Frame();
  EXPECT_GT(second.frameOfCall, firstDone);
  // The second request runs the other way, so its first point shows that it received its own route
  // and not the first one's.
  EXPECT_EQ(second.route.front(), g[q.end].pos);
}

TEST_F(PathFinderTest, SmallCasesAnswerInsideTheCall) {
  Receiver same;
  finder.GetPath(5, 5, g, same.Callback());
  EXPECT_EQ(same.calls, 1);
  EXPECT_EQ(same.route, Route{g[5].pos});
  EXPECT_EQ(finder.ForceSearch(5, 5, -1, g), Route{g[5].pos});

  // Cell 0 is the lower left corner. With its right and upper neighbours closed and the diagonal
  // one already in the first wall, the search runs out of nodes in its first slice and answers
  // with an empty route.
  g[1].walkable = false;
  g[layout.Cell(0, 1)].walkable = false;
  Receiver enclosed;
  finder.GetPath(0, layout.Cell(0, 63), g, enclosed.Callback());
  EXPECT_EQ(enclosed.calls, 1);
  EXPECT_TRUE(enclosed.route.empty());
  EXPECT_FALSE(finder.searching());
}

TEST_F(PathFinderTest, CancelledRequestsAreNotAnswered) {
  const auto q = layout.queries[0];
  Receiver a, b, c;
  finder.GetPath(q.start, q.end, g, a.Callback());
  finder.GetPath(q.start, q.end, g, b.Callback());
  finder.GetPath(q.start, q.end, g, c.Callback());
  // The first request is already running and the second still waits, so both kinds of cancelling
  // are covered. The third must be served all the same.
  finder.CancelRequests(&a);
  finder.CancelRequests(&b);
  while (finder.searching() || finder.queuedCount() > 0) Frame();
  EXPECT_EQ(a.calls + b.calls, 0);
  EXPECT_EQ(c.calls, 1);
}

TEST(PathSmoothingTest, LineOfSightMergesOnlyPointsOnOneHorizontalLine) {
  Route horizontal{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  LOSPathSmoothingBackward(horizontal, 1.0f, {});
  LOSPathSmoothingForward(horizontal, 1.0f, {});
  EXPECT_EQ(horizontal, (Route{{0, 0, 0}, {4, 0, 0}}));
  Route scratch;
  DensifyPath(horizontal, 1.0f, scratch);
  // Spacing 1 over a length of 4 puts the three removed points back, 5 in all.
  EXPECT_EQ(horizontal.size(), 5u);

  Route vertical{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
  const Route before = vertical;
  LOSPathSmoothingBackward(vertical, 1.0f, {});
  LOSPathSmoothingForward(vertical, 1.0f, {});
  EXPECT_EQ(vertical, before);

  // An obstacle between the ends keeps the corner.
  Route blocked{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  SphereCastProbe wall = [](Vec3, Vec3, float, bool) { return true; };
  LOSPathSmoothingBackward(blocked, 1.0f, wall);
  // The probe reports a hit for every pair, so the middle point stays even though all three lie on
  // one line.
  EXPECT_EQ(blocked.size(), 3u);
}

TEST(PathSmoothingTest, MeanUsesTheAlreadyMovedPreviousPoint) {
  Route p{{0, 0, 0}, {3, 3, 0}, {6, 0, 0}, {9, 0, 0}};
  MeanSmoothPath(p);
  EXPECT_EQ(p[0], (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(p[1].x, 3.0f);
  EXPECT_FLOAT_EQ(p[1].y, 1.0f);
  // Points are averaged in place from left to right. The second is already at y = (0 + 3 + 0) / 3
  // = 1 when the third is computed, giving 1/3, where its old y of 3 would have given 1. The end
  // points do not move.
  EXPECT_FLOAT_EQ(p[2].y, (1.0f + 0 + 0) / 3.0f);
  EXPECT_EQ(p[3], (Vec3{9, 0, 0}));
}

}  // namespace
}  // namespace td
