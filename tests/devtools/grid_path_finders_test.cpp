// The grid A* prototypes: neighbour order, the open and closed rules, ties,
// the parent links a reset keeps, the eight-neighbour step, and the start
// marks of the two-grid finder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConstantsTD.h"
#include "devtools/GridPathFinders.h"
#include "engine/log.h"

namespace td::devtools {
namespace {

// A grid laid out as CreateGrid lays it: "grid i.j" at (i, -j). Rows of the
// picture run downwards: 'S' start, 'E' end, '#' obstacle.
template <class Cell>
struct Grid {
  std::vector<Cell> cells;
  // Points into cells, so cells must not grow or be reallocated once this is filled. A copied Grid
  // would still point at the original's cells.
  std::vector<PathCell*> ptrs;
  explicit Grid(const std::vector<std::string>& rows) {
    // The first row sets the width; the picture needs at least one row, and the others must be no
    // shorter.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    cells = CreateGrid<Cell>(w, h, {0, 0, 0}, true, [&](Vector2 p) { return rows[static_cast<std::size_t>(-p.y)][static_cast<std::size_t>(p.x)] == '#'; });
    ptrs = CellPointers(cells);
  }
  // Marks after the finder's set-up (which clears the visualiser cells' marks).
  void Mark(const std::vector<std::string>& rows) {
    // Writes all three marks on each cell, so a second call replaces the earlier picture instead
    // of adding to it.
    for (Cell& c : cells) {
      const char ch = rows[static_cast<std::size_t>(-c.pos.y)][static_cast<std::size_t>(c.pos.x)];
      c.start = ch == 'S';
      c.end = ch == 'E';
      c.areObstacle = ch == '#';
    }
  }
  // Takes the picture's coordinates, with y counted downwards, and negates y to match the stored
  // position. A coordinate off the grid throws, which fails the test at once instead of passing on
  // a null.
  Cell& At(int x, int y) {
    for (Cell& c : cells)
      if (c.pos.x == static_cast<float>(x) && c.pos.y == static_cast<float>(-y)) return c;
    throw std::out_of_range("no cell");
  }
};

std::vector<std::string> Names(const std::vector<PathCell*>& cells) {
  std::vector<std::string> out;
  for (const PathCell* c : cells) out.push_back(c->name);
  return out;
}

TEST(GridPathFinders, NeighboursComeInCellListOrderNotDirectionOrder) {
  Grid<CellScriptTest> g({"...", "...", "..."});
  PathFinderTest four;
  PathFinderDiagonalTest eight;
  four.SetCells(g.ptrs);
  eight.SetCells(g.ptrs);
  const PathCell& centre = g.At(1, 1);
  ASSERT_EQ(centre.name, "grid 1.1");
  // The cells are listed column by column, so the neighbours come out by x first and then by row.
  EXPECT_EQ(Names(four.FindNearbyNodes(centre)), (std::vector<std::string>{"grid 0.1", "grid 1.0", "grid 1.2", "grid 2.1"}))
      << "left, up, down, right";
  EXPECT_EQ(Names(eight.FindNearbyNodes(centre)),
            (std::vector<std::string>{"grid 0.0", "grid 0.1", "grid 0.2", "grid 1.0", "grid 1.2", "grid 2.0", "grid 2.1", "grid 2.2"}))
      << "up-left, left, down-left, up, down, up-right, right, down-right";
  // A corner has two neighbours; places off the grid are left out, not returned as nulls.
  EXPECT_EQ(Names(four.FindNearbyNodes(g.At(0, 0))), (std::vector<std::string>{"grid 0.1", "grid 1.0"}));
}

TEST(GridPathFinders, TheLowestFIsExpandedAndTheFirstOpenedAmongEquals) {
  struct Case {
    std::vector<float> f;
    int chosen;
  } cases[] = {{{3, 2, 2}, 1}, {{1}, 0}, {{2, 2, 2}, 0}, {{5, 4, 4.5f, 4}, 1}};
  for (const Case& c : cases) {
    // Sized up front, because list keeps pointers to the elements.
    std::vector<CellScript> cells(c.f.size());
    std::vector<PathCell*> list;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i].F = c.f[i];
      list.push_back(&cells[i]);
    }
    // In {5, 4, 4.5, 4} the two 4s tie and index 1 wins over index 3, so a later equal must not
    // replace the one already held.
    EXPECT_EQ(GridFinder::FindLowCostOpen(list), list[static_cast<std::size_t>(c.chosen)]);
  }
}

TEST(GridPathFinders, TheStartIsOpenedWithOpenUnsetThenClosedAndNeverOnThePath) {
  Grid<CellScriptTest> g({"S..", ".#.", "..E"});
  PathFinderTest finder;
  finder.SetCells(g.ptrs);
  g.Mark({"S..", ".#.", "..E"});
  ASSERT_TRUE(finder.Prepare());
  PathCell& start = g.At(0, 0);
  EXPECT_EQ(finder.lists.openList, std::vector<PathCell*>{&start});
  // open has three states: unset, true for opened and false for closed. The start sits on the open
  // list while its own mark is still unset.
  EXPECT_FALSE(start.open.has_value());
  EXPECT_EQ(start.G, 0);
  EXPECT_EQ(start.F, 4) << "Manhattan to the end";
  finder.StartPathFinder();
  ASSERT_TRUE(finder.lists.pathFind);
  EXPECT_EQ(start.open, false);
  EXPECT_FALSE(start.path);
  ASSERT_FALSE(finder.lists.path.empty());
  EXPECT_EQ(finder.lists.path.front(), &g.At(2, 2)) << "the end is on the path, first";
  EXPECT_TRUE(g.At(2, 2).path);
  // A shortest way round the middle obstacle has five cells; the start is left out, which leaves
  // four.
  EXPECT_EQ(finder.lists.path.size(), 4u);
  for (PathCell* c : finder.lists.path) EXPECT_NE(c, &start);
}

TEST(GridPathFinders, RoutesOnFixtureGrids) {
  // Each route is listed from the end back to the start, as the finder lists it.
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> route;  // empty: no route
  } cases[] = {
      {{"S.#E", "#.#.", "#..."}, {"grid 3.0", "grid 3.1", "grid 3.2", "grid 2.2", "grid 1.2", "grid 1.1", "grid 1.0"}},
      {{"S#E", "##."}, {}},
      {{"SE"}, {"grid 1.0"}},
  };
  engine::LogCapture quiet;
  for (const Case& c : cases) {
    Grid<CellScriptTest> g(c.rows);
    PathFinderTest finder;
    finder.SetCells(g.ptrs);
    g.Mark(c.rows);
    finder.StartPathFinder();
    // An empty expected route also stands for a failed search, so one table covers both outcomes.
    EXPECT_EQ(finder.lists.pathFind, !c.route.empty());
    EXPECT_EQ(Names(finder.lists.path), c.route);
  }
}

TEST(GridPathFinders, ANoRouteSearchKeepsTheReachedCellsAndAResetKeepsTheirParents) {
  Grid<CellScriptTest> g({"S.#E", "..#."});
  PathFinderTest finder;
  finder.SetCells(g.ptrs);
  g.Mark({"S.#E", "..#."});
  finder.StartPathFinder();
  EXPECT_FALSE(finder.lists.pathFind);
  EXPECT_EQ(g.At(1, 1).open, false);
  EXPECT_EQ(g.At(1, 1).color, ConstantsTD::SilverColor);
  // From the start, cell 1.0 has F = 1 + 2 = 3 and cell 0.1 has F = 1 + 4 = 5. So 1.0 is expanded
  // first and becomes the parent of 1.1.
  EXPECT_EQ(g.At(1, 1).parentNode, &g.At(1, 0)) << "reached first from the cheaper cell above it";
  finder.ClearAll();
  EXPECT_FALSE(g.At(1, 1).open.has_value());
  EXPECT_EQ(g.At(1, 1).G, 0);
  // A parent link may therefore be left over from an earlier search; a non-null parent does not
  // show that the current one reached the cell.
  EXPECT_EQ(g.At(1, 1).parentNode, &g.At(1, 0));
}

TEST(GridPathFinders, ClosedCellsAreNeverReopenedEvenWhenACheaperWayTurnsUp) {
  // Four and eight neighbours alike: a closed cell keeps its cost and parent.
  engine::LogCapture quiet;
  for (bool eight : {false, true}) {
    Grid<CellScriptTest> g({"S.E", "..."});
    std::unique_ptr<GridFinder> finder;
    if (eight)
      finder = std::make_unique<PathFinderDiagonalTest>();
    else
      finder = std::make_unique<PathFinderTest>();
    finder->SetCells(g.ptrs);
    g.Mark({"S.E", "..."});
    ASSERT_TRUE(finder->Prepare());
    CellScriptTest& closed = g.At(1, 0);
    // Closes the neighbour by hand at cost 10, though the start beside it could reach it at cost
    // 1. The single step below expands the start, the one cell on the open list, and so offers
    // that cheaper way.
    closed.open = false;
    closed.G = 10;
    closed.F = 10;
    closed.parentNode = nullptr;
    ASSERT_EQ(finder->Step(), StepResult::Expanded);
    EXPECT_EQ(closed.open, false);
    EXPECT_EQ(closed.G, 10);
    EXPECT_EQ(closed.parentNode, nullptr);
    for (PathCell* c : finder->lists.openList) EXPECT_NE(c, &closed);
    EXPECT_EQ(g.At(0, 1).open, true) << "the open neighbour beside it was reached";
  }
}

TEST(GridPathFinders, ADiagonalStepPassesBetweenTwoObstaclesAtTheDistanceCost) {
  engine::LogCapture log;
  Grid<CellScriptTest> g({"S#", "#E"});
  PathFinderDiagonalTest finder;
  finder.SetCells(g.ptrs);
  g.Mark({"S#", "#E"});
  finder.StartPathFinder();
  ASSERT_TRUE(finder.lists.pathFind);
  // One diagonal step costs the square root of 2. Both cells beside it are obstacles, so the
  // finder does not check the corners it passes between.
  EXPECT_NEAR(g.At(1, 1).G, 1.41421f, 1e-4f);
  EXPECT_EQ(g.At(1, 1).GLabel, "1.414214");
  EXPECT_TRUE(log.Contains("1.414214")) << "each distance goes to the log";
  // The plain eight-neighbour finder marks the path on plain cells.
  Grid<CellScript> plain({"S#", "#E"});
  PathFinderDiagonal d;
  d.SetCells(plain.ptrs);
  plain.Mark({"S#", "#E"});
  d.StartPathFinder();
  EXPECT_TRUE(plain.At(1, 1).path);
  EXPECT_EQ(d.lists.closedList.size(), 1u) << "only the start was expanded before the end came up";
}

TEST(GridPathFinders, TheTwoGridFinderFromAGivenCellPutsBothStartMarksBack) {
  engine::LogCapture quiet;
  const std::vector<std::string> rows{"S...", "..#.", "...E"};
  struct Case {
    int x, y;
    bool alsoMarked;  // the given cell carries a start mark of its own
    // Counts the cells from the end back to the first step, without the given cell: from 2,0 the
    // way is 3.0, 3.1, 3.2, hence 3.
    std::size_t pathLength;
  } cases[] = {{0, 0, true, 5}, {2, 0, false, 3}, {0, 2, false, 3}, {3, 0, true, 2}};
  for (const Case& c : cases) {
    Grid<CellScript> player(rows), enemy(rows);
    // Here the marks are set before Init, since these plain cells keep them through the set-up.
    player.Mark(rows);
    enemy.Mark(rows);
    PathCell& given = player.At(c.x, c.y);
    // When alsoMarked is set for 3,0, the grid carries two start marks, its own S and the given
    // cell's, and both must survive the search.
    given.start = given.start || c.alsoMarked;
    PathFinderOld old;
    old.Init(player.ptrs, enemy.ptrs);
    std::vector<bool> before;
    // Taken just before the search and compared cell by cell after it, so a mark that is lost,
    // moved or added shows up.
    for (PathCell* p : player.ptrs) before.push_back(p->start);
    const auto route = old.StartPathFinder(&given);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(route->size(), c.pathLength) << c.x << "," << c.y;
    // The route runs from the end to the start, so back() is the first step away from the given
    // cell.
    EXPECT_EQ(route->back()->parentNode, &given) << "the walk stops at the given cell";
    std::vector<bool> after;
    for (PathCell* p : player.ptrs) after.push_back(p->start);
    EXPECT_EQ(after, before) << c.x << "," << c.y;
    // The enemy grid is searched on its own lists.
    const auto enemyRoute = old.StartPathFinderEnemy();
    ASSERT_TRUE(enemyRoute.has_value());
    // Always 5, whichever cell the player's search began from: the enemy grid starts at its own S,
    // 3 columns and 2 rows from the end.
    EXPECT_EQ(enemyRoute->size(), 5u);
    EXPECT_TRUE(old.enemy.lists.closedList.size() > 0 && old.player.lists.closedList.size() > 0);
    // Lookup is by stored position, so row 2 is y = -2; a position off the grid gives null.
    EXPECT_EQ(old.FindEnemyNode({3, -2}), &enemy.At(3, 2));
    EXPECT_EQ(old.FindNode({9, 9}), nullptr);
  }
}

}  // namespace
}  // namespace td::devtools
