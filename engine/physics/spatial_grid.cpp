#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine::physics {

SpatialGrid::SpatialGrid(float cellSize, std::uint32_t bucketCount) {
  if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
    throw std::invalid_argument("SpatialGrid: cell size must be positive");
  }
  cellSize_ = cellSize;
  invCellSize_ = 1.0f / cellSize;
  std::uint32_t n = 1;
  while (n < bucketCount && n < (1u << 24)) n <<= 1;
  mask_ = n - 1;
  heads_.assign(n, Node{});
}

void SpatialGrid::WorkOutSpan(std::int32_t cell, float& lo, float& hi) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto cellOf = [this](float v) { return std::floor(double(v) * invCellSize_); };
  const double want = cell;
  // Start at the cell's nominal edges and walk float by float to the true
  // ones; a handful of steps at most.
  lo = float(want * cellSize_);
  hi = float((want + 1.0) * cellSize_);
  for (int i = 0; i < 64 && cellOf(lo) >= want; ++i) lo = std::nextafter(lo, -kInf);
  for (int i = 0; i < 64 && cellOf(lo) < want; ++i) lo = std::nextafter(lo, kInf);
  for (int i = 0; i < 64 && cellOf(hi) <= want; ++i) hi = std::nextafter(hi, kInf);
  for (int i = 0; i < 64 && cellOf(hi) > want; ++i) hi = std::nextafter(hi, -kInf);
  if (cellOf(lo) != want || cellOf(hi) != want || !std::isfinite(lo) || !std::isfinite(hi) ||
      cellOf(std::nextafter(lo, -kInf)) == want || cellOf(std::nextafter(hi, kInf)) == want) {
    lo = kInf;
    hi = -kInf;
  }
}

void SpatialGrid::Insert(std::uint32_t item, const CellRange& range, std::uint8_t tag) {
  for (std::int32_t cy = range.y0; cy <= range.y1; ++cy) {
    for (std::int32_t cx = range.x0; cx <= range.x1; ++cx) {
      // Each block in use holds an entry, so a pool with a block per entry
      // never runs dry: it grows only with the most entries ever held.
      if (++entries_ > nodes_.size()) {
        nodes_.push_back({});
        nodes_.back().next = freeNodes_;
        freeNodes_ = static_cast<std::uint32_t>(nodes_.size() - 1);
      }
      Node& head = heads_[Bucket(cx, cy)];
      if (head.count == kPerNode) {
        // A full first block moves to a pooled block behind it, and the
        // first block starts afresh.
        const std::uint32_t node = freeNodes_;
        freeNodes_ = nodes_[node].next;
        nodes_[node] = head;
        head.count = 0;
        head.next = node;
      }
      head.items[head.count] = item;
      head.tags[head.count++] = tag;
    }
  }
}

void SpatialGrid::Remove(std::uint32_t item, const CellRange& range) {
  for (std::int32_t cy = range.y0; cy <= range.y1; ++cy) {
    for (std::int32_t cx = range.x0; cx <= range.x1; ++cx) {
      Node& head = heads_[Bucket(cx, cy)];
      for (Node* node = &head;; node = &nodes_[node->next]) {
        std::uint32_t i = 0;
        while (i < node->count && node->items[i] != item) ++i;
        if (i < node->count) {
          // The gap is filled with the first block's last entry.
          --head.count;
          node->items[i] = head.items[head.count];
          node->tags[i] = head.tags[head.count];
          if (head.count == 0 && head.next != kNone) {
            // An emptied first block takes over the (full) block behind it.
            const std::uint32_t freed = head.next;
            head = nodes_[freed];
            nodes_[freed].next = freeNodes_;
            freeNodes_ = freed;
          }
          --entries_;
          break;
        }
        if (node->next == kNone) break;
      }
    }
  }
}

}  // namespace engine::physics
