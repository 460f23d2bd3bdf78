#pragma once
// Hashed uniform grid over an unbounded plane: each cell (cx, cy) of side
// `cellSize` maps to one of a fixed number of buckets holding item indices.
// Several cells may share a bucket, and an item spanning several cells is
// listed once per cell, so callers de-duplicate what they visit.
// Each entry carries a small tag (0..31; the world puts the collider's layer
// there), so that a walk can pass over entries by tag without reading the
// items themselves.
// Buckets are lists of small blocks of entries: each bucket's first block
// sits in the bucket array itself (a walk starts reading entries at once),
// the others come from one shared pool (a walk reads a few blocks instead of
// chasing one link per entry). The pool holds at least as many blocks as
// the grid ever held entries, so insert and remove allocate only when the
// grid holds more entries than ever before, however the items crowd into
// single cells.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/shape_tests.h"

namespace engine::physics {

class SpatialGrid {
 public:
  struct CellRange {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty by default
    friend bool operator==(const CellRange&, const CellRange&) = default;
    std::int64_t Count() const {
      return x1 < x0 || y1 < y0 ? 0 : std::int64_t(x1 - x0 + 1) * std::int64_t(y1 - y0 + 1);
    }
  };

  // bucketCount is rounded up to a power of two.
  explicit SpatialGrid(float cellSize = 1.0f, std::uint32_t bucketCount = 4096);

  float cellSize() const { return cellSize_; }
  std::uint32_t bucketCount() const { return mask_ + 1; }

  // Cells covered by `box`. Returns false (range left empty) when the box
  // is not finite or spans more than `maxCells` cells.
  // Inline: it runs for every moved collider and every query.
  bool RangeOf(const Aabb& box, std::int64_t maxCells, CellRange& range) const {
    range = CellRange{};
    const double sx0 = double(box.min.x) * invCellSize_;
    const double sy0 = double(box.min.y) * invCellSize_;
    const double sx1 = double(box.max.x) * invCellSize_;
    const double sy1 = double(box.max.y) * invCellSize_;
    // Boxes of ordinary size (all of them, in practice) are floored through
    // integers, which is exact in this range and much cheaper than
    // std::floor without SSE4.1; the rest take the general path below.
    constexpr double kFast = 2e9;
    if (std::abs(sx0) < kFast && std::abs(sy0) < kFast && std::abs(sx1) < kFast &&
        std::abs(sy1) < kFast) {
      const std::int64_t x0 = FloorToInt(sx0), y0 = FloorToInt(sy0);
      const std::int64_t x1 = FloorToInt(sx1), y1 = FloorToInt(sy1);
      if (x1 < x0 || y1 < y0) return true;  // empty box
      const std::int64_t bound = 1000000000;
      // The bounds first: within them the cell count cannot overflow.
      if (x0 < -bound || x0 > bound || y0 < -bound || y0 > bound || x1 < -bound || x1 > bound ||
          y1 < -bound || y1 > bound || (x1 - x0 + 1) * (y1 - y0 + 1) > maxCells) {
        return false;
      }
      range = {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1)};
      return true;
    }
    const double x0 = std::floor(sx0);
    const double y0 = std::floor(sy0);
    const double x1 = std::floor(sx1);
    const double y1 = std::floor(sy1);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
      return false;
    }
    if (x1 < x0 || y1 < y0) return true;  // empty box
    const double cells = (x1 - x0 + 1.0) * (y1 - y0 + 1.0);
    if (cells > double(maxCells) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9 ||
        std::abs(x1) > 1e9 || std::abs(y1) > 1e9) {
      return false;
    }
    range = {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1)};
    return true;
  }

  // The floats v that RangeOf places in column (or row) `cell`: exactly
  // those in [lo, hi]. RangeOf's cell of a coordinate only grows with it, so
  // a box whose corners stay within the spans of its cells' first and last
  // columns and rows keeps its range. Both are infinite when no float lies
  // in the cell within reach of the search (never for usual cell sizes).
  // Cheap for cells asked before: the spans are remembered.
  void CellSpan(std::int32_t cell, float& lo, float& hi) const {
    SpanMemo& m = spanMemo_[static_cast<std::uint32_t>(cell) & (kSpanMemo - 1)];
    if (!m.known || m.cell != cell) {
      m.known = true;
      m.cell = cell;
      WorkOutSpan(cell, m.lo, m.hi);
    }
    lo = m.lo;
    hi = m.hi;
  }

  // `tag`: 0..31.
  void Insert(std::uint32_t item, const CellRange& range, std::uint8_t tag = 0);
  void Remove(std::uint32_t item, const CellRange& range);

  // Calls f(item) for every entry of every cell of the range (duplicates
  // included) whose tag's bit (1 << tag) is in `tags`.
  template <class F>
  void ForEach(const CellRange& range, std::uint32_t tags, F&& f) const {
    for (std::int32_t cy = range.y0; cy <= range.y1; ++cy) {
      for (std::int32_t cx = range.x0; cx <= range.x1; ++cx) {
        for (const Node* node = &heads_[Bucket(cx, cy)];; node = &nodes_[node->next]) {
          for (std::uint32_t i = 0; i < node->count; ++i)
            if (tags & (1u << node->tags[i])) f(node->items[i]);
          if (node->next == kNone) break;
        }
      }
    }
  }

 private:
  // floor(v) for |v| < 2e9.
  static std::int64_t FloorToInt(double v) {
    const std::int64_t i = static_cast<std::int64_t>(v);  // truncates toward zero
    return static_cast<double>(i) > v ? i - 1 : i;
  }

  std::uint32_t Bucket(std::int32_t cx, std::int32_t cy) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^
                            static_cast<std::uint32_t>(cy) * 19349663u;
    return h & mask_;
  }

  void WorkOutSpan(std::int32_t cell, float& lo, float& hi) const;
  // The spans of recently asked cells, by cell modulo the table's size.
  struct SpanMemo {
    std::int32_t cell = 0;
    bool known = false;
    float lo = 0, hi = 0;
  };
  static constexpr std::uint32_t kSpanMemo = 256;
  mutable SpanMemo spanMemo_[kSpanMemo];

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // A block of a bucket's entries. Only a bucket's first block may be
  // partly filled (or empty); a removal fills its gap from there.
  static constexpr std::uint32_t kPerNode = 5;
  struct Node {
    std::uint32_t items[kPerNode];
    std::uint8_t tags[kPerNode];
    std::uint8_t count = 0;
    std::uint32_t next = kNone;  // the next block, in nodes_
  };
  static_assert(sizeof(Node) == 32);

  float cellSize_;
  float invCellSize_;
  std::uint32_t mask_;
  std::vector<Node> heads_;           // the first block of each bucket
  std::vector<Node> nodes_;           // the further blocks
  std::uint32_t freeNodes_ = kNone;   // list of unused nodes
  std::uint32_t entries_ = 0;         // entries listed now
};

}  // namespace engine::physics
