#pragma once
// The world's static triggers (trigger colliders without a body), binned by
// the spatial grid's cells into one dense array, so that each moving
// collider can look up, from the cells it already knows, the few triggers
// it may touch.
//
// Static triggers are few and rarely move, while the movers are many and
// all move each step: the index is built from scratch whenever one of its
// triggers changed (a counting sort by cell), and between builds a probe
// reads a handful of small records lying side by side.
//
// The array covers just the cells the triggers span. A trigger whose cells
// cannot be listed (non-finite or astronomically large bounds), or all of
// them when the cells would be too many, are kept loose: every probe tests
// those.
//
// Nothing allocates once warm: the storage keeps its capacity.
#include <cstdint>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/spatial_grid.h"

namespace engine::physics {

class TriggerIndex {
 public:
  using CellRange = SpatialGrid::CellRange;
  // What a probe reads of one trigger, copied into every cell it spans so
  // that a probe walks one array: the shape (`ext` is the box's half
  // extents, or the circle's radius in both), the layer, the ids, and the
  // trigger's first cell, which tells a probe spanning several cells
  // whether it met this trigger before.
  struct Record {
    Vec2 center{};
    Vec2 ext{};
    std::uint64_t serial = 0;
    std::int32_t x0 = 0, y0 = 0;  // the first of the trigger's cells, as binned
    std::uint32_t slot = 0;
    Shape shape = Shape::Circle;
    std::uint8_t layer = 0;
    bool listened = false;

    ShapeGeom geom() const {
      ShapeGeom g;
      g.shape = shape;
      g.center = center;
      g.half = ext;
      g.radius = ext.x;
      return g;
    }
  };

  // Starts a new build: forgets every record.
  void Clear() {
    records_.clear();
    cells_.clear();
    loose_.clear();
  }
  // `cells`: the trigger's grid cells; `listed` false when the grid could
  // not list them.
  void Add(const ShapeGeom& geom, std::uint64_t serial, std::uint32_t slot, std::uint8_t layer,
           bool listened, const CellRange& cells, bool listed);
  // Bins the records added since Clear.
  void Build();

  // Calls f(record) once for each record binned in one of `range`'s cells,
  // and for each loose record.
  template <class F>
  void ForEachNear(const CellRange& range, F&& f) const {
    for (const Record& r : loose_) f(r);
    if (records_.empty()) return;
    const std::int32_t x0 = range.x0 > x0_ ? range.x0 : x0_;
    const std::int32_t y0 = range.y0 > y0_ ? range.y0 : y0_;
    const std::int32_t x1 = range.x1 < x1_ ? range.x1 : x1_;
    const std::int32_t y1 = range.y1 < y1_ ? range.y1 : y1_;
    if (x1 < x0 || y1 < y0) return;
    const bool single = x0 == x1 && y0 == y1;
    for (std::int32_t cy = y0; cy <= y1; ++cy) {
      for (std::int32_t cx = x0; cx <= x1; ++cx) {
        const std::size_t cell = CellAt(cx, cy);
        const Record* r = items_.data() + cellStart_[cell];
        const Record* const end = items_.data() + cellStart_[cell + 1];
        if (single) {
          for (; r != end; ++r) f(*r);
          continue;
        }
        for (; r != end; ++r) {
          // A record listed in several of the probed cells is taken only in
          // the first cell the two ranges share.
          if (cx != (r->x0 > x0 ? r->x0 : x0) || cy != (r->y0 > y0 ? r->y0 : y0)) continue;
          f(*r);
        }
      }
    }
  }
  // Calls f(record) for every record.
  template <class F>
  void ForEach(F&& f) const {
    for (const Record& r : loose_) f(r);
    for (const Record& r : records_) f(r);
  }

 private:
  // The array's entry of a cell within it.
  std::size_t CellAt(std::int32_t cx, std::int32_t cy) const {
    return std::size_t(cy - y0_) * width_ + std::size_t(cx - x0_);
  }
  // At most this many cells in the array, however far apart the triggers lie.
  static constexpr std::int64_t kMaxCells = 1 << 16;

  std::vector<Record> records_;           // binned
  std::vector<CellRange> cells_;          // by record: its cells, within the array's
  std::vector<Record> loose_;             // tested by every probe
  std::vector<std::uint32_t> cellStart_;  // by cell, plus one: the cell's first entry in items_
  std::vector<Record> items_;             // copies of the records, grouped by cell
  std::vector<std::uint32_t> fill_;       // build scratch
  std::int32_t x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1;  // the array's cells, inclusive
  std::size_t width_ = 0;
};

}  // namespace engine::physics
