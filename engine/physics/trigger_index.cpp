/*
 * Groups copies of the trigger records by grid cell, so that a probe reads each cell's entries as
 * one run. Add only collects records and their cell ranges; Build then works out the cellStart_
 * offsets and the items_ copies. A rebuild therefore goes Clear, the Adds, then Build, before the
 * next probe.
 */
#include "engine/physics/trigger_index.h"

#include <algorithm>

namespace engine::physics {

void TriggerIndex::Add(const ShapeGeom& geom, std::uint64_t serial, std::uint32_t slot,
                       std::uint8_t layer, bool listened, const CellRange& cells, bool listed) {
  Record r;
  r.center = geom.center;
  r.ext = HalfExtents(geom);
  r.serial = serial;
  r.x0 = cells.x0;
  r.y0 = cells.y0;
  r.slot = slot;
  r.shape = geom.shape;
  r.layer = layer;
  r.listened = listened;
  // A record with an empty range would be met in no cell, so it goes loose like an unlisted one.
  if (listed && cells.Count() > 0) {
    records_.push_back(r);
    cells_.push_back(cells);
  } else {
    loose_.push_back(r);
  }
}

void TriggerIndex::Build() {
  if (records_.empty()) return;
  x0_ = cells_[0].x0;
  y0_ = cells_[0].y0;
  x1_ = cells_[0].x1;
  y1_ = cells_[0].y1;
  for (const CellRange& c : cells_) {
    x0_ = std::min(x0_, c.x0);
    y0_ = std::min(y0_, c.y0);
    x1_ = std::max(x1_, c.x1);
    y1_ = std::max(y1_, c.y1);
  }
  const CellRange all{x0_, y0_, x1_, y1_};
  if (all.Count() > kMaxCells) {
    // Too far apart for one array: every probe tests every trigger.
    loose_.insert(loose_.end(), records_.begin(), records_.end());
    records_.clear();
    cells_.clear();
    return;
  }
  width_ = std::size_t(x1_ - x0_ + 1);
  const std::size_t cells = std::size_t(all.Count());

  // Counting sort of the records' cell entries by cell.
  cellStart_.assign(cells + 1, 0);
  for (const CellRange& c : cells_)
    for (std::int32_t cy = c.y0; cy <= c.y1; ++cy)
      for (std::int32_t cx = c.x0; cx <= c.x1; ++cx) ++cellStart_[CellAt(cx, cy) + 1];
  // Running sums turn counts into starts: counts 2, 0, 3, stored one place up as 0, 2, 0, 3,
  // become 0, 2, 2, 5.
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  items_.resize(cellStart_[cells]);
  // The write positions advance in a copy, as probes need cellStart_ unchanged.
  fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const CellRange& c = cells_[i];
    for (std::int32_t cy = c.y0; cy <= c.y1; ++cy)
      for (std::int32_t cx = c.x0; cx <= c.x1; ++cx) items_[fill_[CellAt(cx, cy)]++] = records_[i];
  }
}

}  // namespace engine::physics
