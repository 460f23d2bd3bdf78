#pragma once
// One A* search over a NodeGraph, with its own working state, so that a
// forced search can run while a queued one is suspended between frames.
//
// The route it gives is fixed by these rules:
// - G grows by the link cost (vertical links cost 0), H is the 3D distance
//   to the end node, F = G + H, all in float;
// - links are scored in their stored order; an unassigned walkable neighbour
//   is opened into the oldest freed open slot, else into the next unused one;
// - the next node is the open node with the smallest F, the lowest slot among
//   equals. OpenSelection::Heap (the default, faster on every grid measured)
//   keeps the open nodes in a heap ordered by (F, slot); OpenSelection::Scan
//   scans the slots in order. Both take the same node;
// - a slice ends once more than the node limit was taken, so a slice expands
//   at most limit + 1 nodes.
// After Begin no memory is allocated unless the graph is larger than any
// graph this search has seen.
#include <cstdint>
#include <span>
#include <vector>

#include "battle/path/node_graph.h"

namespace td {

enum class _ListStateTD : std::uint8_t { Unassigned = 0, Open = 1, Close = 2 };

enum class SearchStatus : std::uint8_t { Idle, Suspended, Found, NoRoute };

// How the next open node is picked.
enum class OpenSelection : std::uint8_t { Heap, Scan };

class PathSearch {
 public:
  explicit PathSearch(OpenSelection selection = OpenSelection::Heap) : selection_(selection) {}

  // Starts a search from startN to endN. The nodes of blockNodes count as
  // unwalkable for this search only (negative entries are skipped); the
  // graph itself is never written.
  void Begin(const NodeGraph& graph, int startN, int endN, std::span<const int> blockNodes = {});

  // Runs the search until it ends or, when scanNodeLimit >= 0, until more than
  // scanNodeLimit nodes were taken in this call (Suspended). The graph's
  // walkable flags are read as they are at the time of each call.
  SearchStatus Run(int scanNodeLimit = -1);

  SearchStatus status() const { return status_; }
  // Open-array slots used so far by this search (its high-water mark).
  int openSlotsUsed() const { return openCount_; }
  // Nodes expanded by the last Run call.
  int lastSliceExpanded() const { return lastSliceExpanded_; }

  // The found route from start to end (empty unless Found).
  void BuildRoute(std::vector<Vec3>& points) const;
  void BuildRoute(std::vector<int>& nodeIds, std::vector<Vec3>& points) const;
  void BuildRouteNodes(std::vector<int>& nodeIds) const;

 private:
  // Per node: G (H is in scoreH_, F is always G + H, the parent in parent_)
  // and the search stamp with the list state in its low two bits (a stale
  // stamp reads as Unassigned).
  struct NodeState {
    float scoreG = 0;
    std::uint32_t tag = 0;
  };

  bool IsCurrent(const NodeState& s) const { return (s.tag >> 2) == stamp_; }
  _ListStateTD ListState(const NodeState& s) const {
    return IsCurrent(s) ? static_cast<_ListStateTD>(s.tag & 3u) : _ListStateTD::Unassigned;
  }
  void SetListState(NodeState& s, _ListStateTD st) const { s.tag = (stamp_ << 2) | static_cast<std::uint32_t>(st); }
  template <bool kHeap, bool kBlocks>
  SearchStatus RunSlice(int limit);

  // (F, slot) as one ordered number: F is never negative, so its bits order like it.
  static std::uint64_t Key(float f, int slot);
  static float KeyScore(std::uint64_t key);

  OpenSelection selection_;
  const NodeGraph* graph_ = nullptr;
  int start_ = -1, end_ = -1, current_ = -1;
  Vec3 endPos_;
  SearchStatus status_ = SearchStatus::Idle;
  int slice_ = 0;
  int lastSliceExpanded_ = 0;
  std::uint32_t stamp_ = 0;
  bool hasBlocks_ = false;

  std::vector<NodeState> states_;
  // H of the nodes for this search's end node: the 3D distance, worked out
  // for a block of kHBlock nodes at a time (stamped like the node states).
  static constexpr std::size_t kHBlock = 32;
  std::vector<float> scoreH_;
  std::vector<std::uint32_t> scoreHBlock_;
  std::vector<std::int32_t> parent_;
  std::vector<std::uint32_t> blockStamp_;
  // Open array: node per slot (-1 when empty), freed slots first in first
  // out, and the high-water mark of used slots.
  std::vector<std::int32_t> slotNode_;
  std::vector<std::int32_t> nodeSlot_;  // slot of each open node
  std::vector<std::int32_t> freed_;
  std::size_t freedHead_ = 0, freedCount_ = 0;
  int openCount_ = 0;
  int liveOpen_ = 0;
  // F per slot (+inf when empty): the scan's array, and the heap's test of
  // whether a key is still current.
  std::vector<float> slotF_;
  // Heap selection: a min-heap of (F, slot) keys. A key whose slot no longer
  // holds a node of that F is stale and skipped; every open node has a key
  // with its current F, so the smallest live key is the scan's choice.
  std::vector<std::uint64_t> heap_;  // sized to the bound on pushes
  std::size_t heapSize_ = 0;
  mutable std::vector<std::int32_t> routeScratch_;  // route nodes, end first
};

}  // namespace td
