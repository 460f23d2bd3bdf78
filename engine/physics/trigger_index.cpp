#include "engine/physics/trigger_index.h"

#include <algorithm>

namespace engine::physics {

void TriggerIndex::Add(const ShapeGeom& geom, std::uint64_t serial, std::uint32_t slot,
                       std::uint8_t layer, const CellRange& cells, bool listed) {
  Record r;
  r.geom = geom;
  r.serial = serial;
  r.slot = slot;
  r.layer = layer;
  r.cells = cells;
  (listed && cells.Count() > 0 ? records_ : loose_).push_back(r);
}

void TriggerIndex::Build() {
  if (records_.empty()) return;
  x0_ = records_[0].cells.x0;
  y0_ = records_[0].cells.y0;
  x1_ = records_[0].cells.x1;
  y1_ = records_[0].cells.y1;
  for (const Record& r : records_) {
    x0_ = std::min(x0_, r.cells.x0);
    y0_ = std::min(y0_, r.cells.y0);
    x1_ = std::max(x1_, r.cells.x1);
    y1_ = std::max(y1_, r.cells.y1);
  }
  const CellRange all{x0_, y0_, x1_, y1_};
  if (all.Count() > kMaxCells) {
    // Too far apart for one array: every probe tests every trigger.
    loose_.insert(loose_.end(), records_.begin(), records_.end());
    records_.clear();
    return;
  }
  width_ = std::size_t(x1_ - x0_ + 1);
  const std::size_t cells = std::size_t(all.Count());

  // Counting sort of the records' cell entries by cell.
  cellStart_.assign(cells + 1, 0);
  auto at = [&](std::int32_t cx, std::int32_t cy) {
    return std::size_t(cy - y0_) * width_ + std::size_t(cx - x0_);
  };
  for (const Record& r : records_)
    for (std::int32_t cy = r.cells.y0; cy <= r.cells.y1; ++cy)
      for (std::int32_t cx = r.cells.x0; cx <= r.cells.x1; ++cx) ++cellStart_[at(cx, cy) + 1];
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  items_.resize(cellStart_[cells]);
  fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    for (std::int32_t cy = r.cells.y0; cy <= r.cells.y1; ++cy)
      for (std::int32_t cx = r.cells.x0; cx <= r.cells.x1; ++cx) items_[fill_[at(cx, cy)]++] = i;
  }
}

}  // namespace engine::physics
