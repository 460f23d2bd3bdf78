/*
 * Copies a NodeGraph into linked RefNodes, expands one node at a time from the start until the end
 * node is taken or nothing open is left, and reads the route back through the parent links.
 * ProcessNeighbour scores neighbours while they are still Unassigned and Search opens them
 * afterwards, so the two depend on listState and on that order. List states and parents are
 * cleared after each search but scores are kept, so the start's old scoreG carries into the sums
 * of the next one.
 */
#pragma once
// A plain, step-by-step A* over nodes that carry their own search state:
// closed list, open array with freed slots reused first in first out, a
// linear scan for the next node. The production search must give the same
// routes; the tests compare them.
#include <limits>
#include <list>
#include <vector>

#include "battle/path/node_graph.h"

namespace td::reference {

// Within a search a node moves from Unassigned to Open to Close and is never reopened; the start
// goes straight to Close.
enum class ListState { Unassigned, Open, Close };

struct RefNode {
  int ID = 0;
  Vec3 pos;
  bool walkable = true;
  std::vector<RefNode*> neighbourNode;
  std::vector<float> neighbourCost;
  RefNode* parent = nullptr;
  float scoreG = 0, scoreH = 0, scoreF = 0, tempScoreG = 0;
  ListState listState = ListState::Unassigned;

  // Scores unwalkable neighbours as well, since Search is what keeps them off the open list.
  // Closed neighbours are left as they are.
  void ProcessNeighbour(Vec3 endPos) {
    for (std::size_t i = 0; i < neighbourNode.size(); ++i) {
      RefNode* n = neighbourNode[i];
      const float k = neighbourCost[i];
      if (n->listState == ListState::Unassigned) {
        n->scoreG = scoreG + k;
        n->scoreH = Vec3::Distance(n->pos, endPos);
        n->scoreF = n->scoreG + n->scoreH;
        n->parent = this;
      } else if (n->listState == ListState::Open) {
        // A cheaper way to an open node replaces its parent but keeps its scoreH: from scoreG 3
        // with a link cost of 1, a neighbour at 5 drops to 4.
        tempScoreG = scoreG + k;
        if (tempScoreG < n->scoreG) {
          n->parent = this;
          n->scoreG = tempScoreG;
          n->scoreF = n->scoreG + n->scoreH;
        }
      }
    }
  }
};

class RefGraph {
 public:
  // Neighbours are pointers into nodes_, so the vector gets its full size before any link is made
  // and must not grow later.
  explicit RefGraph(const NodeGraph& g) : nodes_(static_cast<std::size_t>(g.size())) {
    for (int i = 0; i < g.size(); ++i) {
      RefNode& r = nodes_[static_cast<std::size_t>(i)];
      r.ID = g[i].ID;
      r.pos = g[i].pos;
      r.walkable = g[i].walkable;
      for (int k = 0; k < g[i].neighbourCount; ++k) {
        r.neighbourNode.push_back(&nodes_[static_cast<std::size_t>(g[i].neighbourNode[static_cast<std::size_t>(k)])]);
        r.neighbourCost.push_back(g[i].neighbourCost[static_cast<std::size_t>(k)]);
      }
    }
  }
  // Expects the graph this object was built from. Links are not copied again, so a node that had
  // none at construction still has none when it turns walkable.
  void SyncWalkable(const NodeGraph& g) {
    for (int i = 0; i < g.size(); ++i) nodes_[static_cast<std::size_t>(i)].walkable = g[i].walkable;
  }

  // The whole search; the block nodes are unwalkable while it runs. Returns
  // the route's node IDs (empty when there is none). `slices` receives the
  // number of slices the node budget would cut it into.
  std::vector<int> Search(int startId, int endId, const std::vector<int>& blockNodes = {}, int scanNodeLimitPerFrame = 1000,
                          int* slices = nullptr) {
    for (int b : blockNodes) nodes_[static_cast<std::size_t>(b)].walkable = false;
    RefNode* start = &nodes_[static_cast<std::size_t>(startId)];
    RefNode* end = &nodes_[static_cast<std::size_t>(endId)];
    std::vector<RefNode*> closeList;
    // One slot per node is enough, because a node is opened at most once per search.
    std::vector<RefNode*> openList(nodes_.size(), nullptr);
    std::list<int> unusedIndex;
    int openListCounter = 0;
    RefNode* currentNode = start;
    bool pathFound = true;
    int scanCounter = 0;
    int sliceCount = 1;
    while (true) {
      if (currentNode == end) break;
      closeList.push_back(currentNode);
      currentNode->listState = ListState::Close;
      currentNode->ProcessNeighbour(end->pos);
      for (RefNode* n : currentNode->neighbourNode) {
        if (n->listState == ListState::Unassigned && n->walkable) {
          n->listState = ListState::Open;
          // Slot numbers settle ties below, so the reuse order can change the route: with slots 0
          // and 1 freed in that order, the next opened node gets 0.
          if (!unusedIndex.empty()) {
            openList[static_cast<std::size_t>(unusedIndex.front())] = n;
            unusedIndex.pop_front();
          } else {
            openList[static_cast<std::size_t>(openListCounter)] = n;
            ++openListCounter;
          }
        }
      }
      currentNode = nullptr;
      // The counter never falls, so zero means that the start opened nothing. A list that runs
      // empty later leaves id at -1 instead.
      if (openListCounter == 0) {
        pathFound = false;
        break;
      }
      float currentLowestF = std::numeric_limits<float>::infinity();
      int id = -1;
      for (int i = 0; i < openListCounter; ++i) {
        RefNode* o = openList[static_cast<std::size_t>(i)];
        // The strict comparison leaves equal scores to the lowest slot.
        if (o != nullptr && o->scoreF < currentLowestF) {
          currentLowestF = o->scoreF;
          id = i;
        }
      }
      if (id == -1) {
        pathFound = false;
        break;
      }
      currentNode = openList[static_cast<std::size_t>(id)];
      openList[static_cast<std::size_t>(id)] = nullptr;
      unusedIndex.push_back(id);
      // The start is expanded without being counted, so with a limit of 1 the first slice expands
      // two nodes and the cut comes when the third is taken. A cut on taking the end node counts
      // too.
      if (++scanCounter > scanNodeLimitPerFrame) {
        scanCounter = 0;
        ++sliceCount;
      }
    }
    std::vector<int> route;
    if (pathFound) {
      for (RefNode* n = currentNode; n != nullptr; n = n->parent) route.push_back(n->ID);
      route = std::vector<int>(route.rbegin(), route.rend());
    }
    // Each block node becomes walkable here whatever it was before, so callers must list only
    // nodes that were walkable.
    for (int b : blockNodes) nodes_[static_cast<std::size_t>(b)].walkable = true;
    for (RefNode& n : nodes_) {  // ResetGraph: scores stay
      n.listState = ListState::Unassigned;
      n.parent = nullptr;
    }
    if (slices) *slices = sliceCount;
    return route;
  }

 private:
  std::vector<RefNode> nodes_;
};

}  // namespace td::reference
