/*
 * Runs the battle's route search and three prototype finders over the same layouts and queries,
 * compares their routes as battle node ids, and prints agreement counts and mean times.
 * ComparePrototypes drives it: for each layout it builds the battle graph and a PrototypeGrid,
 * whose two cell lists share one order and so share the maps between cell index and node id.
 * Before a prototype runs, Mark must write the query into its cells, since nothing else tells the
 * finder where to start and end. Route then turns the pointer path back into ids, and RouteLength
 * measures a path in world distance.
 */
#pragma once
// The grid A* prototypes of the developer tools against the battle's route
// search, on the same grids and queries as the path benchmark: whether they
// find the same routes, and what a search costs each.
#include <chrono>
#include <cstdio>
#include <vector>

#include "battle/path/path_search.h"
#include "devtools/GridPathFinders.h"
#include "engine/log.h"
#include "tests/battle/path_layouts.h"

namespace td::bench {

struct PrototypeGrid {
  // The finders and their paths hold pointers into cells and plain, so neither list may be resized
  // after the constructor.
  std::vector<devtools::CellScriptTest> cells;
  std::vector<devtools::CellScript> plain;
  std::vector<int> nodeOf;  // battle node id per cell (cells and plain alike)
  std::vector<int> cellOf;  // cell index per battle node id

  explicit PrototypeGrid(const pathlayouts::Layout& l) {
    // Column by column, top row first, as the tools lay a grid out.
    const int n = l.n;
    cells.resize(static_cast<std::size_t>(n * n));
    plain.resize(cells.size());
    cellOf.assign(cells.size(), -1);
    // k comes to col * n + (n - 1 - row): on a 20 x 20 grid, column 2, row 17 is cell 2 * 20 + 2 =
    // 42.
    std::size_t k = 0;
    for (int col = 0; col < n; ++col)
      for (int row = n - 1; row >= 0; --row, ++k) {
        // Both cell types are cast to their common base so that one loop can place them; entry k
        // of either list is the same square.
        for (devtools::PathCell* c : {static_cast<devtools::PathCell*>(&cells[k]), static_cast<devtools::PathCell*>(&plain[k])}) {
          c->pos = {static_cast<float>(col), static_cast<float>(row)};
          c->worldPosition = {c->pos.x, c->pos.y, 0};
        }
        const int id = l.Cell(col, row);
        nodeOf.push_back(id);
        // The inverse of nodeOf, which needs l.Cell to give distinct ids from 0 to n * n - 1.
        cellOf[static_cast<std::size_t>(id)] = static_cast<int>(k);
      }
  }
  // Writes the three flags on every cell of the list, so that no start or end of the previous
  // query stays behind.
  template <class Cell>
  void Mark(std::vector<Cell>& list, const pathlayouts::Layout& l, int start, int end) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      list[i].areObstacle = l.blocked[static_cast<std::size_t>(nodeOf[i])] != 0;
      list[i].start = nodeOf[i] == start;
      list[i].end = nodeOf[i] == end;
    }
  }
  // A prototype's path (end first, start excluded) as battle node ids from start to end.
  template <class Cell>
  std::vector<int> Route(const std::vector<devtools::PathCell*>& path, int start, const Cell* base) const {
    // An empty path gives just the start, so a caller has to check first whether a route was
    // found.
    std::vector<int> out{start};
    // The subtraction must be done on Cell pointers into base's own array, because the stride is
    // the size of Cell and not of PathCell. A path C, B from start A comes out as A, B, C.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      out.push_back(nodeOf[static_cast<std::size_t>(static_cast<const Cell*>(*it) - base)]);
    return out;
  }
};

// The start is not in the path, so it is passed in to measure the first step. An empty path has
// length 0, and a diagonal step between neighbouring cells adds about 1.41.
inline float RouteLength(const std::vector<devtools::PathCell*>& path, const devtools::PathCell* start) {
  float len = 0;
  const devtools::PathCell* prev = start;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    len += engine::Vector3::Distance((*it)->worldPosition, prev->worldPosition);
    prev = *it;
  }
  return len;
}

inline void ComparePrototypes() {
  using Clock = std::chrono::steady_clock;
  const engine::LogLevel level = engine::GetLogLevel();
  engine::SetLogLevel(engine::LogLevel::Warning);  // the eight-neighbour finders log every distance
  std::printf("\nThe developer tools' grid A* prototypes against the battle's search, same grids and queries\n");
  std::printf("(4 = four-neighbour prototype, old = the two-grid finder, 8 = eight-neighbour prototype)\n");
  std::printf("%-6s %-14s %7s %6s %8s %8s %7s %7s %7s %7s %9s %9s\n", "grid", "layout", "queries", "found", "4<=batl",
              "4=batl", "+steps", "same", "old=4", "8<=4", "4 us", "battle us");
  bool agree = true;
  for (int n : {20, 32}) {
    std::vector<pathlayouts::Layout> layouts;
    // The seeds depend only on size, percentage and index, so the same ones are used on every run:
    // size 20, 10 percent and seed 1 give 7919 + 620 + 10 = 8549.
    for (int pct : {10, 25, 40})
      for (int seed = 1; seed <= 3; ++seed)
        layouts.push_back(pathlayouts::RandomLayout(n, pct, static_cast<std::uint32_t>(seed * 7919 + n * 31 + pct)));
    layouts.push_back(pathlayouts::SerpentineLayout(n));
    // The inner loop moves li past a run of layouts with one name, and that run makes one table
    // row. Layouts of the same name must therefore stay next to each other in the list.
    for (std::size_t li = 0; li < layouts.size();) {
      const std::string name = layouts[li].name;
      int queries = 0, foundAgree = 0, lengthAgree = 0, sameLength = 0, extraSteps = 0, sameRoute = 0, oldSame = 0, diagonalShorter = 0;
      double protoUs = 0, battleUs = 0;
      for (; li < layouts.size() && layouts[li].name == name; ++li) {
        const pathlayouts::Layout& l = layouts[li];
        NodeGraph graph = l.Build();
        PrototypeGrid grid(l);
        PathSearch search;
        std::vector<int> battleRoute;
        for (const auto& q : l.queries) {
          ++queries;
          auto t0 = Clock::now();
          search.Begin(graph, q.start, q.end);
          const bool battleFound = search.Run(-1) == SearchStatus::Found;
          // Reading the route out is part of the battle's time. For the prototype only
          // StartPathFinder is timed, not its setup or the conversion to ids.
          search.BuildRouteNodes(battleRoute);
          battleUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();

          devtools::PathFinderTest four;
          devtools::PathFinderDiagonalTest eight;
          const std::vector<devtools::PathCell*> ptrs = devtools::CellPointers(grid.cells);
          four.SetCells(ptrs);
          eight.SetCells(ptrs);
          grid.Mark(grid.cells, l, q.start, q.end);
          t0 = Clock::now();
          four.StartPathFinder();
          protoUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
          const devtools::PathCell* startCell = &grid.cells[static_cast<std::size_t>(grid.cellOf[static_cast<std::size_t>(q.start)])];
          // No route becomes an empty list rather than the bare start, so that two failures
          // compare equal to each other below.
          const std::vector<int> protoRoute = four.lists.pathFind ? grid.Route(four.lists.path, q.start, grid.cells.data()) : std::vector<int>{};
          // Measured before the eight-neighbour finder runs over the same cells.
          const float fourLength = RouteLength(four.lists.path, startCell);
          foundAgree += four.lists.pathFind == battleFound;
          if (battleFound && four.lists.pathFind) {
            // The prototype's route is a shortest one in steps; the battle's is
            // never shorter and may be longer (see the note printed below).
            lengthAgree += protoRoute.size() <= battleRoute.size();
            sameLength += protoRoute.size() == battleRoute.size();
            extraSteps += static_cast<int>(battleRoute.size()) - static_cast<int>(protoRoute.size());
          } else if (!battleFound && !four.lists.pathFind) {
            // Queries without a route must count here too, or the final verdict would turn to NO.
            // When just one side finds a route, lengthAgree falls behind queries and the verdict
            // does become NO.
            ++lengthAgree;
            ++sameLength;
            ++sameRoute;
          }

          devtools::PathFinderOld old;
          grid.Mark(grid.plain, l, q.start, q.end);
          const std::vector<devtools::PathCell*> plainPtrs = devtools::CellPointers(grid.plain);
          // The finder takes two lists, and the same one serves as both.
          old.Init(plainPtrs, plainPtrs);
          const auto oldPath = old.StartPathFinder();
          const std::vector<int> oldRoute = oldPath ? grid.Route(*oldPath, q.start, grid.plain.data()) : std::vector<int>{};
          oldSame += oldRoute == protoRoute;

          grid.Mark(grid.cells, l, q.start, q.end);
          eight.StartPathFinder();
          // The small allowance absorbs rounding in the summed distances. Two straight steps round
          // a corner measure 2 and the diagonal about 1.41, which counts. This figure is only
          // printed; it has no part in the verdict.
          diagonalShorter += eight.lists.pathFind == four.lists.pathFind && (!eight.lists.pathFind || RouteLength(eight.lists.path, startCell) <= fourLength + 1e-4f);
        }
      }
      agree = agree && foundAgree == queries && lengthAgree == queries && oldSame == queries;
      char g[16];
      std::snprintf(g, sizeof g, "%dx%d", n, n);
      std::printf("%-6s %-14s %7d %6d %8d %8d %7d %7d %7d %7d %9.1f %9.2f\n", g, name.c_str(), queries, foundAgree, lengthAgree,
                  sameLength, extraSteps, sameRoute, oldSame, diagonalShorter, protoUs / queries, battleUs / queries);
    }
  }
  std::printf("found: both find a route or both find none; 4<=batl: the prototype's route has no more steps than\n"
              "the battle's; 4=batl: as many; +steps: the battle's extra steps in all; same: the very same cells;\n"
              "old=4: the two-grid finder gives the four-neighbour prototype's route; 8<=4: the eight-neighbour\n"
              "prototype finds a route exactly when the four-neighbour one does, and no longer in distance;\n"
              "4 us, battle us: microseconds per search, one run each (the prototypes look their neighbours up\n"
              "in the whole cell list, so a search costs cells x expansions).\n");
  std::printf("Agreement where it must hold (found, 4<=batl and old=4 on every query): %s.\n", agree ? "yes" : "NO");
  std::printf("Why they differ: the prototypes count every step as 1 and estimate by Manhattan distance, which\n"
              "never overshoots on four neighbours, so their routes are shortest in steps. The battle's links cost\n"
              "their distance across the board only (a step along the board's vertical axis costs 0) while its\n"
              "estimate is the straight distance to the end, vertical part included: the estimate overshoots, so\n"
              "its route is not always the fewest steps (+steps). Among routes of equal length the searches break\n"
              "ties differently (link order and 3D distance against cell-list order and Manhattan distance).\n"
              "The eight-neighbour prototype steps diagonally, even between two walls, so it finds routes the\n"
              "others cannot; its Manhattan estimate overshoots a diagonal step, so it may miss the shortest one.\n");
  engine::SetLogLevel(level);
}

}  // namespace td::bench
