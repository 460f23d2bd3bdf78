#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>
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
  heads_.assign(n, kNone);
}

bool SpatialGrid::RangeOf(const Aabb& box, std::int64_t maxCells, CellRange& range) const {
  range = CellRange{};
  const double x0 = std::floor(double(box.min.x) * invCellSize_);
  const double y0 = std::floor(double(box.min.y) * invCellSize_);
  const double x1 = std::floor(double(box.max.x) * invCellSize_);
  const double y1 = std::floor(double(box.max.y) * invCellSize_);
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

void SpatialGrid::Insert(std::uint32_t item, const CellRange& range) {
  for (std::int32_t cy = range.y0; cy <= range.y1; ++cy) {
    for (std::int32_t cx = range.x0; cx <= range.x1; ++cx) {
      std::uint32_t node = freeNodes_;
      if (node != kNone) {
        freeNodes_ = nodes_[node].next;
      } else {
        node = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back({});
      }
      std::uint32_t& head = heads_[Bucket(cx, cy)];
      nodes_[node] = {item, head};
      head = node;
    }
  }
}

void SpatialGrid::Remove(std::uint32_t item, const CellRange& range) {
  for (std::int32_t cy = range.y0; cy <= range.y1; ++cy) {
    for (std::int32_t cx = range.x0; cx <= range.x1; ++cx) {
      for (std::uint32_t* link = &heads_[Bucket(cx, cy)]; *link != kNone;
           link = &nodes_[*link].next) {
        const std::uint32_t node = *link;
        if (nodes_[node].item != item) continue;
        *link = nodes_[node].next;
        nodes_[node].next = freeNodes_;
        freeNodes_ = node;
        break;
      }
    }
  }
}

}  // namespace engine::physics
