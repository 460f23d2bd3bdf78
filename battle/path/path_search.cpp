/*
 * Runs an A* search that can pause after a node budget and resume later. Begin resets the working
 * state and makes the start node current; Run then repeatedly closes the current node, scores its
 * links and takes the best open node, until it reaches the end, runs out of open nodes or spends
 * the budget. The BuildRoute methods follow the parent links back from the end. Per-node data
 * carries a search stamp, so a new search outdates old entries without clearing the arrays.
 */
#include "battle/path/path_search.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace td {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// h[i] = distance from node i to e, exactly as Vec3::Distance computes it:
// sqrt((dx*dx + dy*dy) + dz*dz) in float; the vector square root is
// correctly rounded like the scalar one, so both give the same bits.
// Nodes [first, last) only.
void DistancesTo(const NodeGraph& g, Vec3 e, float* h, std::size_t first, std::size_t last) {
  const std::size_t n = last;
  // Comparing sizes catches a cache that was never filled or no longer fits the nodes. It does not
  // notice nodes that moved, so UpdatePositionCache has to run again after such a change.
  if (g.posX.size() != g.nodes.size() || g.posY.size() != g.nodes.size() || g.posZ.size() != g.nodes.size()) {
    for (std::size_t i = first; i < n; ++i) h[i] = Vec3::Distance(g.nodes[i].pos, e);
    return;
  }
  const float* x = g.posX.data();
  const float* y = g.posY.data();
  const float* z = g.posZ.data();
  std::size_t i = first;
#if defined(__SSE2__)
  const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), ez = _mm_set1_ps(e.z);
  // Four nodes per round, with unaligned loads because the range can start anywhere: for nodes 64
  // to 77 this covers 64 to 75 and leaves 76 and 77 to the scalar loop.
  for (; i + 4 <= n; i += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + i), ex);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + i), ey);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + i), ez);
    const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    _mm_storeu_ps(h + i, _mm_sqrt_ps(sq));
  }
#elif defined(__aarch64__) && defined(__ARM_NEON)
  const float32x4_t ex = vdupq_n_f32(e.x), ey = vdupq_n_f32(e.y), ez = vdupq_n_f32(e.z);
  for (; i + 4 <= n; i += 4) {
    const float32x4_t dx = vsubq_f32(vld1q_f32(x + i), ex);
    const float32x4_t dy = vsubq_f32(vld1q_f32(y + i), ey);
    const float32x4_t dz = vsubq_f32(vld1q_f32(z + i), ez);
    const float32x4_t sq = vaddq_f32(vaddq_f32(vmulq_f32(dx, dx), vmulq_f32(dy, dy)), vmulq_f32(dz, dz));
    vst1q_f32(h + i, vsqrtq_f32(sq));
  }
#endif
  for (; i < n; ++i) h[i] = Vec3::Distance(Vec3{x[i], y[i], z[i]}, e);
}
}  // namespace

std::uint64_t PathSearch::Key(float f, int slot) {
  return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) | static_cast<std::uint32_t>(slot);
}

float PathSearch::KeyScore(std::uint64_t key) { return std::bit_cast<float>(static_cast<std::uint32_t>(key >> 32)); }

void PathSearch::Begin(const NodeGraph& graph, int startN, int endN, std::span<const int> blockNodes) {
  graph_ = &graph;
  const std::size_t n = graph.nodes.size();
  // The arrays only grow, and new entries have tag 0, which reads as unassigned because stamps
  // start at 1.
  if (states_.size() < n) {
    states_.resize(n);
    scoreH_.resize(n);
    scoreHBlock_.resize((n + kHBlock - 1) / kHBlock, 0);
    parent_.resize(n, -1);
    blockStamp_.resize(n, 0);
    freed_.resize(n);
    slotNode_.resize(n, -1);
    nodeSlot_.resize(n, -1);
    slotF_.resize(n, kInf);
  }
  // Keys pushed: one per opening and one per lowered score, at most one per link.
  const std::size_t keys = n * (NodeTD::kMaxLinks + 1);
  if (heap_.size() < keys) heap_.resize(keys);
  // The stamp lives in the upper 30 bits of a tag.
  if (++stamp_ >= (1u << 30)) {
    // A larger stamp would lose its top bit when shifted into a tag, and reused numbers could
    // match old entries. All stamped arrays are therefore cleared together and counting restarts
    // at 1.
    for (NodeState& s : states_) s.tag = 0;
    std::fill(scoreHBlock_.begin(), scoreHBlock_.end(), 0u);
    std::fill(blockStamp_.begin(), blockStamp_.end(), 0u);
    stamp_ = 1;
  }
  // This has to run before openCount_ is reset, since that count tells how many slots were
  // written.
  for (int i = 0; i < openCount_; ++i) {  // slots the last search used
    slotNode_[static_cast<std::size_t>(i)] = -1;
    slotF_[static_cast<std::size_t>(i)] = kInf;
  }
  heapSize_ = 0;
  freedHead_ = freedCount_ = 0;
  openCount_ = liveOpen_ = 0;
  slice_ = 0;
  lastSliceExpanded_ = 0;
  start_ = startN;
  end_ = endN;
  hasBlocks_ = false;
  // An ID out of range settles the search here: Run returns NoRoute at once and the route comes
  // out empty.
  if (startN < 0 || endN < 0 || startN >= graph.size() || endN >= graph.size()) {
    status_ = SearchStatus::NoRoute;
    current_ = -1;
    return;
  }
  for (int b : blockNodes) {
    if (b >= 0 && b < graph.size()) {
      // The mark holds the current stamp, so it lapses by itself when the next search begins.
      blockStamp_[static_cast<std::size_t>(b)] = stamp_;
      hasBlocks_ = true;
    }
  }
  endPos_ = graph[endN].pos;
  // The start becomes current without being opened, so neither its walkable flag nor a block on it
  // is tested. A blocked end node is never opened, which gives NoRoute unless it is also the
  // start.
  current_ = startN;
  NodeState& s = states_[static_cast<std::size_t>(startN)];
  s.scoreG = 0;
  parent_[static_cast<std::size_t>(startN)] = -1;
  SetListState(s, _ListStateTD::Unassigned);
  status_ = SearchStatus::Suspended;
}

SearchStatus PathSearch::Run(int scanNodeLimit) {
  lastSliceExpanded_ = 0;
  // A finished search just reports its result again, and one that was never begun reports Idle.
  if (status_ != SearchStatus::Suspended) return status_;
  const int limit = scanNodeLimit < 0 ? std::numeric_limits<int>::max() : scanNodeLimit;
  // Selection and blocking are fixed for the whole call, so they are chosen here as template
  // arguments instead of being tested inside the loop.
  if (selection_ == OpenSelection::Heap) {
    return hasBlocks_ ? RunSlice<true, true>(limit) : RunSlice<true, false>(limit);
  }
  return hasBlocks_ ? RunSlice<false, true>(limit) : RunSlice<false, false>(limit);
}

// The search loop. Hot data is held in locals so that stores into the
// arrays do not force the compiler to reload the members.
template <bool kHeap, bool kBlocks>
SearchStatus PathSearch::RunSlice(int limit) {
  NodeState* const st = states_.data();
  float* const scoreH = scoreH_.data();
  std::uint32_t* const scoreHBlock = scoreHBlock_.data();
  const std::size_t nodeCount = graph_->nodes.size();
  std::int32_t* const parent = parent_.data();
  const NodeTD* const nodes = graph_->nodes.data();
  const std::uint32_t* const blocked = blockStamp_.data();
  std::int32_t* const slotNode = slotNode_.data();
  std::int32_t* const nodeSlot = nodeSlot_.data();
  std::int32_t* const freed = freed_.data();
  float* const slotF = slotF_.data();
  std::uint64_t* const heap = heap_.data();
  const std::size_t freedCap = freed_.size();
  const std::uint32_t stamp = stamp_;
  // One comparison with such a tag checks both stamp and state: stamp 5 gives 21 for open and 22
  // for closed.
  const std::uint32_t openTag = (stamp << 2) | static_cast<std::uint32_t>(_ListStateTD::Open);
  const std::uint32_t closeTag = (stamp << 2) | static_cast<std::uint32_t>(_ListStateTD::Close);
  const int end = end_;
  std::size_t freedHead = freedHead_, freedCount = freedCount_, heapSize = heapSize_;
  int openCount = openCount_, liveOpen = liveOpen_, current = current_, slice = slice_, expanded = 0;
  SearchStatus result;

  // Keys made while expanding one node wait here: the smallest of them is
  // often the next node, taken without going through the heap.
  std::uint64_t fresh[NodeTD::kMaxLinks];
  // Kept in step with fresh, so a key taken from there already has its node.
  int freshNode[NodeTD::kMaxLinks];
  int freshCount = 0;
  auto push = [&](float f, int slot, int node) {
    freshNode[freshCount] = node;
    fresh[freshCount++] = Key(f, slot);
  };

  while (true) {
    // The end is tested when it is taken, not when it is opened, so until then a cheaper link can
    // still replace its parent. If start and end are the same, the search ends here with nothing
    // expanded.
    if (current == end) {
      result = SearchStatus::Found;
      break;
    }
    // Close the current node and score its links in order.
    NodeState& cs = st[current];
    // A closed node matches neither branch below, so it is never rescored or reopened and each
    // node is expanded at most once.
    cs.tag = closeTag;
    const NodeTD& node = nodes[current];
    const float g = cs.scoreG;
    const int links = node.neighbourCount;
    freshCount = 0;
    for (int i = 0; i < links; ++i) {
      const int n = node.neighbourNode[static_cast<std::size_t>(i)];
      const float k = node.neighbourCost[static_cast<std::size_t>(i)];
      NodeState& s = st[n];
      if ((s.tag >> 2) != stamp) {
        // Unassigned. An unwalkable neighbour is never opened, so its scores
        // would never be read.
        const NodeTD& nn = nodes[n];
        // The node stays unassigned, so a later link tests the flag again and can open it if the
        // flag has changed between slices.
        if (!nn.walkable) continue;
        if constexpr (kBlocks) {
          if (blocked[n] == stamp) continue;
        }
        s.scoreG = g + k;
        parent[n] = current;
        // H is worked out a block of nodes at a time, when a search first needs one.
        const std::size_t block = static_cast<std::size_t>(n) / kHBlock;
        // Node 70 belongs to block 2, nodes 64 to 95, cut off at 79 in a graph of 80 nodes. The
        // block must be filled before scoreH[n] is read below.
        if (scoreHBlock[block] != stamp) {
          scoreHBlock[block] = stamp;
          DistancesTo(*graph_, endPos_, scoreH, block * kHBlock, std::min(nodeCount, (block + 1) * kHBlock));
        }
        s.tag = openTag;
        // Oldest freed slot first, else the next unused one.
        int slot;
        // The order of reuse affects the route, because the slot number decides between open nodes
        // of equal F.
        if (freedCount > 0) {
          slot = freed[freedHead];
          freedHead = freedHead + 1 == freedCap ? 0 : freedHead + 1;
          --freedCount;
        } else {
          slot = openCount++;
        }
        ++liveOpen;
        slotNode[slot] = n;
        nodeSlot[n] = slot;
        const float f = s.scoreG + scoreH[n];
        slotF[slot] = f;
        if constexpr (kHeap) push(f, slot, n);
      } else if (s.tag == openTag) {
        const float tempScoreG = g + k;
        // On equal cost the earlier parent stays. A cheaper one changes the score but not the
        // slot.
        if (tempScoreG < s.scoreG) {
          parent[n] = current;
          s.scoreG = tempScoreG;
          const float f = s.scoreG + scoreH[n];
          // Overwriting the slot's F is what makes its older heap key stale: if slot 2 drops from
          // 9 to 7, the key with 9 no longer matches and is discarded when it reaches the top.
          slotF[nodeSlot[n]] = f;
          if constexpr (kHeap) push(f, nodeSlot[n], n);
        }
      }
    }
    ++expanded;

    // Take the open node with the smallest (F, slot).
    int slot = -1;
    int next = -1;
    if (liveOpen > 0) {
      if constexpr (kHeap) {
        // Drop stale keys from the top: a key whose slot no longer holds a
        // node of its score.
        while (heapSize > 0 && slotF[static_cast<std::uint32_t>(heap[0])] != KeyScore(heap[0])) {
          // std::greater makes this a min-heap. pop_heap moves the smallest key to the last place,
          // and the smaller heapSize then cuts it off.
          std::pop_heap(heap, heap + heapSize, std::greater<>());
          --heapSize;
        }
        int best = -1;
        for (int j = 0; j < freshCount; ++j) {
          if (best < 0 || fresh[j] < fresh[best]) best = j;
        }
        std::uint64_t taken;
        if (best < 0 && heapSize == 0) {
          taken = ~std::uint64_t{0};  // nothing open: cannot happen while liveOpen > 0
        } else if (best >= 0 && (heapSize == 0 || fresh[best] < heap[0])) {
          taken = fresh[best];
          next = freshNode[best];
          // The last fresh key fills the gap, leaving only the keys that still have to enter the
          // heap.
          --freshCount;
          fresh[best] = fresh[freshCount];
          freshNode[best] = freshNode[freshCount];
        } else {
          taken = heap[0];
          std::pop_heap(heap, heap + heapSize, std::greater<>());
          --heapSize;
        }
        // The remaining keys must be pushed before the loop goes on or suspends, because fresh is
        // refilled by the next expansion and does not outlive this call.
        for (int j = 0; j < freshCount; ++j) {
          heap[heapSize++] = fresh[j];
          std::push_heap(heap, heap + heapSize, std::greater<>());
        }
        if (taken != ~std::uint64_t{0}) slot = static_cast<int>(static_cast<std::uint32_t>(taken));
      } else {
        float best = kInf;
        for (int j = 0; j < openCount; ++j) {
          // Empty slots hold infinity and never pass, and the strict test keeps the lowest slot
          // among equals.
          if (slotF[j] < best) {
            best = slotF[j];
            slot = j;
          }
        }
      }
      // Marks the slot as empty for the scan and turns any heap keys left for it stale.
      if (slot >= 0) slotF[slot] = kInf;
    }
    // No open node is left, so the end cannot be reached from the start.
    if (slot < 0) {
      current = -1;
      result = SearchStatus::NoRoute;
      break;
    }
    // A key from the heap or the scan gives only the slot, so the node has to be read before the
    // slot is cleared.
    current = next >= 0 ? next : slotNode[slot];
    slotNode[slot] = -1;
    --liveOpen;
    // The freed slot joins the end of the ring: with capacity 10, head 8 and count 3, position 11
    // wraps to 1.
    std::size_t tail = freedHead + freedCount;
    if (tail >= freedCap) tail -= freedCap;
    freed[tail] = slot;
    ++freedCount;
    // With a limit of 2, the third node taken ends the slice after three expansions. That node
    // stays in current and is handled first by the next Run, even if it is the end, and the reset
    // count gives that call a full budget.
    if (++slice > limit) {
      slice = 0;
      result = SearchStatus::Suspended;
      break;
    }
  }
  // Each way out of the loop passes through here, because a resumed search reloads its state from
  // these members.
  freedHead_ = freedHead;
  freedCount_ = freedCount;
  heapSize_ = heapSize;
  openCount_ = openCount;
  liveOpen_ = liveOpen;
  current_ = current;
  slice_ = slice;
  lastSliceExpanded_ = expanded;
  return status_ = result;
}

void PathSearch::BuildRoute(std::vector<Vec3>& points) const {
  routeScratch_.clear();
  points.clear();
  if (status_ != SearchStatus::Found) return;
  // The found end is still current, and the nodes on this chain had their parents set by this
  // search, so older entries in parent_ are not followed.
  for (int id = current_; id >= 0; id = parent_[static_cast<std::size_t>(id)]) {
    routeScratch_.push_back(id);
    if (id == start_) break;
  }
  for (std::size_t i = routeScratch_.size(); i-- > 0;) points.push_back((*graph_)[routeScratch_[i]].pos);
}

void PathSearch::BuildRoute(std::vector<int>& nodeIds, std::vector<Vec3>& points) const {
  BuildRoute(points);
  // Relies on the call above having refilled routeScratch_, which is left empty when no route was
  // found, so both outputs stay in step.
  nodeIds.assign(routeScratch_.rbegin(), routeScratch_.rend());
}

void PathSearch::BuildRouteNodes(std::vector<int>& nodeIds) const {
  nodeIds.clear();
  if (status_ != SearchStatus::Found) return;
  for (int id = current_; id >= 0; id = parent_[static_cast<std::size_t>(id)]) {
    nodeIds.push_back(id);
    if (id == start_) break;
  }
  // The walk collects nodes from the end back to the start, so the list is turned round in place.
  std::reverse(nodeIds.begin(), nodeIds.end());
}

}  // namespace td
