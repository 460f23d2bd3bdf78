/*
 * Runs step-by-step A* searches over lists of cells and keeps the display state of the
 * visualiser's cells. A search resets the cells of the previous one, locates the end, puts the
 * start on the open list, repeats Step until it stops expanding, and then follows parentNode back
 * from the end. Cells also report opening and closing to the registered finders, so the list
 * operations ignore duplicates. The finders hold plain pointers and own no cells, so the cells
 * must stay in place while a finder refers to them.
 */
#include "devtools/GridPathFinders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ConstantsTD.h"
#include "engine/log.h"

namespace td::devtools {

// Set by each finder's constructor and reset by its destructor if it is still the registered one.
// Cells skip a finder whose pointer is null.
PathFinderTest* PathFinderTest::Instance = nullptr;
PathFinderDiagonalTest* PathFinderDiagonalTest::Instance = nullptr;
PathFinderDiagonal* PathFinderDiagonal::Instance = nullptr;
PathFinderOld* PathFinderOld::Instance = nullptr;

namespace {

// Positions are float sums, so they are compared with a small tolerance. It is far below the
// spacing of 1 between cells, so neighbours cannot be confused.
bool SamePos(Vector2 a, Vector2 b) { return Vector2::Distance(a, b) < 1e-5f; }

bool Contains(const std::vector<PathCell*>& list, const PathCell* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

std::string FloatText(float v) {
  char buf[32];
  // Whole numbers come out without decimals: 2 gives "2", and the square root of 2 gives
  // "1.414214".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// ---- lists ------------------------------------------------------------------

void SearchLists::AddOpen(PathCell* c) {
  // Appending keeps the list in order of opening, which FindLowCostOpen relies on to settle ties.
  if (!Contains(openList, c)) openList.push_back(c);
}

void SearchLists::Close(PathCell* c) {
  // Erasing this way keeps the order of the remaining cells, and with it the tie-breaking.
  openList.erase(std::remove(openList.begin(), openList.end(), c), openList.end());
  if (!Contains(closedList, c)) closedList.push_back(c);
}

// ---- cells ------------------------------------------------------------------

void PathCell::SetNodeNull() {
  // The start, end and obstacle marks are left alone, so the same grid can be searched again.
  G = H = F = 0;
  open.reset();
  path = false;
}

void PathCell::SetNodeCost(float Gs, float Hs) {
  G = Gs;
  H = Hs;
  F = Gs + Hs;
}

void CellScript::SetNodeOpen(bool enemy) {
  open = true;
  // The flag chooses between the two grids of PathFinderOld only; PathFinderDiagonal has a single
  // set of lists and gets the cell either way.
  if (PathFinderOld* old = PathFinderOld::Instance) (enemy ? old->enemy : old->player).lists.AddOpen(this);
  if (PathFinderDiagonal* d = PathFinderDiagonal::Instance) d->lists.AddOpen(this);
}

void CellScript::SetNodeClosed(bool enemy) {
  open = false;
  if (PathFinderOld* old = PathFinderOld::Instance) (enemy ? old->enemy : old->player).lists.Close(this);
  if (PathFinderDiagonal* d = PathFinderDiagonal::Instance) d->lists.Close(this);
}

void CellScriptTest::HideDisplay() {
  labelsShown = false;
  arrowShown = false;
}

void CellScriptTest::SetNodeNull() {
  // The base reset comes first, because SetColor reads `open` and `path`. A cell without marks
  // then turns white.
  PathCell::SetNodeNull();
  HideDisplay();
  SetColor();
}

void CellScriptTest::SetNodeCost(float Gs, float Hs) {
  PathCell::SetNodeCost(Gs, Hs);
  GLabel = FloatText(G);
  HLabel = FloatText(H);
  FLabel = FloatText(F);
  labelsShown = true;
}

void CellScriptTest::SetNodeOpen(bool) {
  open = true;
  if (PathFinderTest* f = PathFinderTest::Instance) f->lists.AddOpen(this);
  if (PathFinderDiagonalTest* f = PathFinderDiagonalTest::Instance) f->lists.AddOpen(this);
  // The end keeps its own colour when it is reached. The start never comes through here, since it
  // is put on the open list directly.
  if (!end) color = ConstantsTD::GoldColor;
}

void CellScriptTest::SetNodeClosed(bool) {
  open = false;
  if (PathFinderTest* f = PathFinderTest::Instance) f->lists.Close(this);
  if (PathFinderDiagonalTest* f = PathFinderDiagonalTest::Instance) f->lists.Close(this);
  // The start is the first cell to be closed, so it has to be excluded here to stay green.
  if (!start && !end) color = ConstantsTD::SilverColor;
}

void CellScriptTest::SetPath() {
  PathCell::SetPath();
  SetColor();
}

void CellScriptTest::SetArrow() {
  arrowShown = true;
  if (!parentNode) return;
  const Vector3 d = parentNode->worldPosition - worldPosition;
  // Radians to degrees, pointing at the parent: a parent straight above gives 90, one to the left
  // 180. Without a parent the previous angle stays.
  arrowRotation = std::atan2(d.y, d.x) * 57.29578f;
}

// The order of the tests sets the priority, so a path cell that is also closed shows the path
// colour. An unset `open` equals neither true nor false and falls through to the last branch.
void CellScriptTest::SetColor() {
  // The first state that holds; an unreached cell hides its arrow too, so a
  // reset grid shows no arrows left from an earlier search.
  if (areObstacle) {
    color = ConstantsTD::BlueColor;
    arrowShown = false;
  } else if (start) {
    color = ConstantsTD::GreenColor;
    arrowShown = false;
  } else if (end) {
    color = ConstantsTD::RedColor;
    // The end has an arrow only once a search has reached it and given it a parent.
    arrowShown = open.has_value();
  } else if (path) {
    color = ConstantsTD::LighBlueColor;
    arrowShown = true;
  } else if (open == true) {
    color = ConstantsTD::GoldColor;
    arrowShown = true;
  } else if (open == false) {
    color = ConstantsTD::SilverColor;
    arrowShown = true;
  } else {
    color = ConstantsTD::WhiteColor;
    arrowShown = false;
  }
}

// Changes the colour alone, so Deselect can restore it by working it out from the state again.
void CellScriptTest::Select() { color = ConstantsTD::BronzeColor; }

void CellScriptTest::ClearAll() {
  start = end = areObstacle = false;
  SetColor();
}

// ---- the search -------------------------------------------------------------

void GridFinder::SetCells(const std::vector<PathCell*>& cells) {
  lists.cellList = cells;
  for (PathCell* c : lists.cellList) {
    // This wipes start, end and obstacle marks on visualiser cells, but does nothing on plain
    // cells, whose ClearAll is the empty base version.
    c->ClearAll();
    c->SetNodeNull();
  }
}

void GridFinder::ClearAll() {
  lists.pathFind = false;
  // Cells touched by a search are on one of these two lists, so resetting them is enough, and it
  // must happen before the lists are emptied. endNode is kept on purpose for PathFinderOld, which
  // looks it up only in Init.
  for (PathCell* c : lists.openList) c->SetNodeNull();
  for (PathCell* c : lists.closedList) c->SetNodeNull();
  lists.openList.clear();
  lists.closedList.clear();
  lists.nearbyList.clear();
  lists.path.clear();
  lists.currentNode = nullptr;
}

void GridFinder::ClearStart() {
  for (PathCell* c : lists.cellList)
    if (c->start) {
      c->start = false;
      c->SetColor();
      // Stops at the first marked cell, so a grid is expected to have one start at most. ClearEnd
      // works the same way, while ClearObstacles visits the whole list.
      return;
    }
}

void GridFinder::ClearEnd() {
  for (PathCell* c : lists.cellList)
    if (c->end) {
      c->end = false;
      c->SetColor();
      return;
    }
}

void GridFinder::ClearObstacles() {
  for (PathCell* c : lists.cellList)
    if (c->areObstacle) {
      c->areObstacle = false;
      c->SetColor();
    }
}

void GridFinder::FindEndNode() {
  lists.endNode = nullptr;
  for (PathCell* c : lists.cellList)
    if (c->end) {
      lists.endNode = c;
      // FindHeuristic measures to this position, so this must run before FindStartNode, which
      // computes the start's H.
      lists.posEndNode = c->worldPosition;
      return;
    }
}

void GridFinder::FindStartNode() {
  lists.currentNode = nullptr;
  for (PathCell* c : lists.cellList)
    if (c->start) {
      lists.currentNode = c;
      if (auto* shown = dynamic_cast<CellScriptTest*>(c)) shown->HideDisplay();
      c->H = FindHeuristic(*c);
      c->G = 0;
      c->F = c->H;
      lists.openList.push_back(c);  // `open` stays unset
      return;
    }
}

std::vector<PathCell*> GridFinder::FindNearbyNodes(const PathCell& cell) const {
  static constexpr Vector2 kFour[] = {down, up, right, left};
  static constexpr Vector2 kEight[] = {down, up, right, left, left + up, up + right, right + down, left + down};
  const bool eight = neighbours_ == Neighbours::Eight;
  const Vector2* dirs = eight ? kEight : kFour;
  const int count = eight ? 8 : 4;
  std::vector<PathCell*> out;
  // Scans the whole grid for each expansion, so no bounds check is needed: a direction that leads
  // off the grid matches no cell. The break moves on once a cell has matched.
  for (PathCell* c : lists.cellList)
    for (int i = 0; i < count; ++i)
      if (SamePos(c->pos, cell.pos + dirs[i])) {
        out.push_back(c);
        break;
      }
  return out;
}

PathCell* GridFinder::FindLowCostOpen(const std::vector<PathCell*>& list) {
  if (list.empty()) return nullptr;
  float lowest = list.front()->F;
  for (const PathCell* c : list) lowest = std::min(lowest, c->F);
  // Exact comparison works because `lowest` was copied from one of these values. Scanning from the
  // front returns the cell opened first among equals.
  for (PathCell* c : list)
    if (c->F == lowest) return c;
  return nullptr;
}

float GridFinder::FindHeuristic(const PathCell& cell) const {
  // Horizontal plus vertical distance in world positions, not in `pos`: from (1, -2) to an end at
  // (4, 0) it is 3 + 2 = 5.
  return std::fabs(cell.worldPosition.x - lists.posEndNode.x) + std::fabs(cell.worldPosition.y - lists.posEndNode.y);
}

bool GridFinder::Prepare() {
  ClearAll();
  FindEndNode();
  FindStartNode();
  return lists.endNode && lists.currentNode;
}

StepResult GridFinder::Step() {
  if (lists.openList.empty()) return StepResult::NoRoute;
  PathCell* current = FindLowCostOpen(lists.openList);
  lists.currentNode = current;
  // Tested when the cell is taken from the list, not when it is first reached, so a cheaper way to
  // the end can still replace its parent until then.
  if (current == lists.endNode) {
    lists.pathFind = true;
    return StepResult::Found;
  }
  lists.nearbyList = FindNearbyNodes(*current);
  for (PathCell* n : lists.nearbyList) {
    if (n->areObstacle || n->open == false) continue;
    // Read before SetNodeOpen changes it. An unreached cell has G = 0 after a reset, so the cost
    // comparison alone would never accept it.
    const bool unreached = !n->open.has_value();
    float step = 1;
    if (distanceStep_) {
      step = Vector3::Distance(n->worldPosition, current->worldPosition);
      engine::LogInfo(FloatText(step));
    }
    if (unreached || n->G > current->G + step) {
      // For example, with current G 2 and step 1, an open neighbour with G 4 drops to 3 and takes
      // this cell as its parent. SetArrow follows the parent assignment because it points at that
      // parent.
      n->SetNodeCost(current->G + step, FindHeuristic(*n));
      n->parentNode = current;
      n->SetArrow();
    }
    if (unreached) {
      n->SetNodeOpen(enemyFlag);
      lists.AddOpen(n);  // also when this finder is not the registered one
    }
  }
  current->SetNodeClosed(enemyFlag);
  // Takes the cell off this finder's own open list even when another finder is registered.
  // Otherwise the same cell would be picked again and the loop would not end.
  lists.Close(current);
  return StepResult::Expanded;
}

void GridFinder::WalkPath() {
  // The chain from the end leads to the start through cells reached in this
  // search; the bound only guards against a grid changed under the search.
  std::size_t guard = lists.cellList.size() + 1;
  // Stops at the `start` mark, not at a stored pointer, so the mark must be on the cell the search
  // began from.
  for (PathCell* c = lists.endNode; c && !c->start && guard-- > 0; c = c->parentNode) {
    lists.path.push_back(c);
    c->SetPath();
  }
}

void GridFinder::StartPathFinder() {
  if (!Prepare()) {
    engine::LogInfo("Can Find Path :< !!!");
    return;
  }
  StepResult r;
  // Each expansion closes one cell and closed cells never reopen, so the loop ends after at most
  // as many turns as there are cells.
  while ((r = Step()) == StepResult::Expanded) {
  }
  if (r == StepResult::Found) {
    engine::LogInfo("Path Find!!!");
    WalkPath();
  } else {
    engine::LogInfo("Can Find Path :< !!!");
  }
}

// ---- the two-grid finder ----------------------------------------------------

void PathFinderOld::Init(const std::vector<PathCell*>& playerCells, const std::vector<PathCell*>& enemyCells) {
  // Makes Step open and close the enemy's cells on the enemy lists.
  enemy.enemyFlag = true;
  auto fill = [](GridFinder& g, const std::vector<PathCell*>& cells, PathCell*& startCell) {
    g.lists.cellList = cells;
    for (PathCell* c : cells) c->SetNodeNull();
    g.FindEndNode();
    // Stays null when no cell is marked, and Search then reports no route. Marks changed after
    // Init are not noticed by the stored start and end.
    startCell = nullptr;
    for (PathCell* c : cells)
      if (c->start) {
        startCell = c;
        break;
      }
  };
  fill(player, playerCells, startNode);
  fill(enemy, enemyCells, startNodeEnemy);
}

void PathFinderOld::ClearNodes() { player.ClearAll(); }
void PathFinderOld::ClearNodesEnemy() { enemy.ClearAll(); }

std::optional<std::vector<PathCell*>> PathFinderOld::Search(GridFinder& grid, PathCell* from, bool) {
  // The caller must have cleared the grid already. If `from` is the end itself, the search
  // succeeds with an empty path, which is different from the nullopt returned for no route.
  if (from && grid.lists.endNode) {
    grid.lists.currentNode = from;
    from->H = grid.FindHeuristic(*from);
    from->G = 0;
    from->F = from->H;
    grid.lists.openList.push_back(from);
    StepResult r;
    while ((r = grid.Step()) == StepResult::Expanded) {
    }
    if (r == StepResult::Found) {
      engine::LogInfo("Path Find!!!");
      grid.WalkPath();
      return grid.lists.path;
    }
  }
  engine::LogInfo("Can Find Path :< !!!");
  return std::nullopt;
}

std::optional<std::vector<PathCell*>> PathFinderOld::StartPathFinder() {
  ClearNodes();
  return Search(player, startNode, false);
}

std::optional<std::vector<PathCell*>> PathFinderOld::StartPathFinder(PathCell* startPoint) {
  if (!startPoint) return StartPathFinder();
  ClearNodes();
  // Both marks are saved before either is changed, since startPoint and startNode may be the same
  // cell. Clearing the stored one first and setting the new one second leaves that shared cell
  // marked.
  const bool pointWasStart = startPoint->start;
  const bool storedWasStart = startNode && startNode->start;
  if (startNode) startNode->start = false;
  startPoint->start = true;
  auto result = Search(player, startPoint, false);
  startPoint->start = pointWasStart;
  if (startNode) startNode->start = storedWasStart;
  return result;
}

std::optional<std::vector<PathCell*>> PathFinderOld::StartPathFinderEnemy() {
  ClearNodesEnemy();
  return Search(enemy, startNodeEnemy, true);
}

// Searches by `pos`, not by world position, and returns null when no cell of the player grid lies
// there.
PathCell* PathFinderOld::FindNode(Vector2 position) const {
  for (PathCell* c : player.lists.cellList)
    if (SamePos(c->pos, position)) return c;
  return nullptr;
}

PathCell* PathFinderOld::FindEnemyNode(Vector2 position) const {
  for (PathCell* c : enemy.lists.cellList)
    if (SamePos(c->pos, position)) return c;
  return nullptr;
}

}  // namespace td::devtools
