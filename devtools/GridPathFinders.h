#pragma once
// Grid A* prototypes kept for development beside the battle's own route
// search (they share nothing with it; no match uses them).
//
// A grid is a list of cells, each with its node record. Two kinds of cell:
// CellScript, the plain one, and CellScriptTest, the visualiser's, which also
// keeps what it shows (colour, arrow, cost labels) for its scene object to
// draw. A cell that opens or closes puts itself on the lists of every finder
// that searches its kind (the finders' `Instance`, the last one made).
//
// Finders: PathFinderTest (four neighbours, step 1) and PathFinderDiagonalTest
// (eight neighbours, step = distance) over CellScriptTest; PathFinderDiagonal
// (eight) and PathFinderOld (four, a player grid and an enemy grid) over
// CellScript. The rules that decide their routes:
// - neighbours come in cell-list order (on a CreateGrid grid: left, up, down,
//   right), not in the order of the directions;
// - the open cell with the lowest F is expanded, the first opened among equals;
// - the start cell goes into the open list with `open` unset; closed cells are
//   never reopened; the end cell ends the search when it is expanded;
// - `parentNode` is never cleared, not even by a reset.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace td::devtools {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

class PathCell {
 public:
  virtual ~PathCell() = default;

  std::string name;
  Vector3 worldPosition;  // where the cell's object stands
  // The node record.
  bool areObstacle = false;
  bool start = false;
  bool end = false;
  bool path = false;
  Vector2 pos;                // grid position: the key of neighbour and position look-ups
  std::optional<bool> open;   // unset: unreached; true: open; false: closed
  PathCell* parentNode = nullptr;
  float G = 0, H = 0, F = 0;

  virtual void SetNodeNull();
  virtual void SetNodeCost(float Gs, float Hs);
  // `enemy` picks the enemy lists of PathFinderOld; the visualiser cell has none.
  virtual void SetNodeOpen(bool enemy = false) = 0;
  virtual void SetNodeClosed(bool enemy = false) = 0;
  virtual void SetPath() { path = true; }
  virtual void SetArrow() {}
  virtual void SetColor() {}
  virtual void Select() {}
  virtual void Deselect() {}
  virtual void ClearAll() {}
};

// The lists and results of one search over one grid.
struct SearchLists {
  std::vector<PathCell*> cellList, openList, nearbyList, closedList;
  std::vector<PathCell*> path;  // the path found, end first, start excluded
  PathCell* endNode = nullptr;
  PathCell* currentNode = nullptr;
  bool pathFind = false;
  Vector3 posEndNode;

  void AddOpen(PathCell* c);
  void Close(PathCell* c);
};

class CellScript final : public PathCell {
 public:
  void SetNodeOpen(bool enemy = false) override;
  void SetNodeClosed(bool enemy = false) override;
};

class CellScriptTest final : public PathCell {
 public:
  // What the cell shows.
  Color color{1, 1, 1, 1};
  bool labelsShown = false;
  std::string GLabel, HLabel, FLabel;
  bool arrowShown = false;
  float arrowRotation = 0;  // degrees about z from the cell's right direction

  void SetNodeNull() override;
  void SetNodeCost(float Gs, float Hs) override;
  void SetNodeOpen(bool enemy = false) override;
  void SetNodeClosed(bool enemy = false) override;
  void SetPath() override;
  void SetArrow() override;
  void SetColor() override;
  void Select() override;
  void Deselect() override { SetColor(); }
  void ClearAll() override;
  void HideDisplay();  // the labels and the arrow
};

// A float as the cells and the panel write it: up to seven significant digits.
std::string FloatText(float v);

// Lays a grid out: column i from 0 to gridX - 1, within it row j from 0 to
// gridY - 1, each cell at origin + (i, -j), named "grid i.j". With `prepare`
// the cell's `pos` is its world position and `obstacleAt` (when given) marks
// it an obstacle.
template <class Cell>
std::vector<Cell> CreateGrid(int gridX, int gridY, Vector3 origin, bool prepare,
                             const std::function<bool(Vector2)>& obstacleAt = {}) {
  std::vector<Cell> cells(static_cast<std::size_t>(gridX > 0 && gridY > 0 ? gridX * gridY : 0));
  std::size_t k = 0;
  for (int i = 0; i < gridX; ++i)
    for (int j = 0; j < gridY; ++j) {
      Cell& c = cells[k++];
      c.name = "grid " + std::to_string(i) + "." + std::to_string(j);
      c.worldPosition = origin + Vector3{static_cast<float>(i), static_cast<float>(-j), 0};
      if (prepare) {
        c.pos = {c.worldPosition.x, c.worldPosition.y};
        if (obstacleAt && obstacleAt(c.pos)) c.areObstacle = true;
      }
    }
  return cells;
}

template <class Cell>
std::vector<PathCell*> CellPointers(std::vector<Cell>& cells) {
  std::vector<PathCell*> out;
  for (Cell& c : cells) out.push_back(&c);
  return out;
}

enum class StepResult { Expanded, Found, NoRoute };

// One finder over one grid: the search of PathFinderTest, with the neighbour
// set and step cost of its variant.
class GridFinder {
 public:
  enum class Neighbours { Four, Eight };
  static constexpr Vector2 left{-1, 0}, right{1, 0}, up{0, 1}, down{0, -1};

  GridFinder(Neighbours n, bool distanceStep) : neighbours_(n), distanceStep_(distanceStep) {}
  virtual ~GridFinder() = default;

  SearchLists lists;
  // Cells are opened and closed with this flag (PathFinderOld's enemy grid).
  bool enemyFlag = false;

  // The scene's start: the grid's cells in order, each cleared.
  void SetCells(const std::vector<PathCell*>& cells);
  void ClearAll();
  void ClearStart();
  void ClearEnd();
  void ClearObstacles();
  void FindEndNode();
  void FindStartNode();
  std::vector<PathCell*> FindNearbyNodes(const PathCell& cell) const;
  static PathCell* FindLowCostOpen(const std::vector<PathCell*>& list);
  float FindHeuristic(const PathCell& cell) const;

  // The whole search: clear, find the end and the start, expand until the end
  // comes up or nothing is open, then walk the path.
  void StartPathFinder();
  // The search's preparation alone (clear, end, start); false when the grid
  // has no start or no end.
  bool Prepare();
  // One turn of the loop: expands the cheapest open cell.
  StepResult Step();
  // Marks and lists the path from the end back to the start.
  void WalkPath();

  const std::vector<PathCell*>& cellList() const { return lists.cellList; }

 protected:
  Neighbours neighbours_;
  bool distanceStep_;
};

class PathFinderTest final : public GridFinder {
 public:
  static PathFinderTest* Instance;
  PathFinderTest() : GridFinder(Neighbours::Four, false) { Instance = this; }
  ~PathFinderTest() override {
    if (Instance == this) Instance = nullptr;
  }
};

class PathFinderDiagonalTest final : public GridFinder {
 public:
  static PathFinderDiagonalTest* Instance;
  PathFinderDiagonalTest() : GridFinder(Neighbours::Eight, true) { Instance = this; }
  ~PathFinderDiagonalTest() override {
    if (Instance == this) Instance = nullptr;
  }
};

class PathFinderDiagonal final : public GridFinder {
 public:
  static PathFinderDiagonal* Instance;
  PathFinderDiagonal() : GridFinder(Neighbours::Eight, true) { Instance = this; }
  ~PathFinderDiagonal() override {
    if (Instance == this) Instance = nullptr;
  }
};

// Four neighbours over two grids of plain cells, the player's and the
// enemy's; start and end are found once, in Init.
class PathFinderOld {
 public:
  static PathFinderOld* Instance;
  PathFinderOld() { Instance = this; }
  ~PathFinderOld() {
    if (Instance == this) Instance = nullptr;
  }
  PathFinderOld(const PathFinderOld&) = delete;
  PathFinderOld& operator=(const PathFinderOld&) = delete;

  GridFinder player{GridFinder::Neighbours::Four, false};
  GridFinder enemy{GridFinder::Neighbours::Four, false};
  PathCell* startNode = nullptr;
  PathCell* startNodeEnemy = nullptr;

  void Init(const std::vector<PathCell*>& playerCells, const std::vector<PathCell*>& enemyCells);
  void ClearNodes();
  void ClearNodesEnemy();
  // The path (end first, start excluded), or nothing when there is none.
  std::optional<std::vector<PathCell*>> StartPathFinder();
  // From `startPoint`: the start mark moves there for the search and both
  // marks are put back as they were before returning.
  std::optional<std::vector<PathCell*>> StartPathFinder(PathCell* startPoint);
  std::optional<std::vector<PathCell*>> StartPathFinderEnemy();
  PathCell* FindNode(Vector2 position) const;
  PathCell* FindEnemyNode(Vector2 position) const;

 private:
  std::optional<std::vector<PathCell*>> Search(GridFinder& grid, PathCell* from, bool isEnemy);
};

}  // namespace td::devtools
