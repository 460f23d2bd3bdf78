#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/spatial_grid.h"

namespace engine::physics {
namespace {

// The grid's cell ranges: negative and positive coordinates, exact cell
// edges, empty boxes, the size limit and boxes the grid cannot list.
TEST(PhysicsGridRange, CellsOfBoxes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Aabb box;
    std::int64_t maxCells;
    bool listed;
    SpatialGrid::CellRange range;
  };
  const Case cases[] = {
      {{{0.5f, 0.5f}, {1.5f, 1.5f}}, 64, true, {0, 0, 0, 0}},
      {{{-0.1f, -2.0f}, {0.0f, -1.9f}}, 64, true, {-1, -1, 0, -1}},
      {{{-4.0f, -4.0f}, {-2.0f, -2.0f}}, 64, true, {-2, -2, -1, -1}},
      {{{-0.0f, -0.0f}, {-0.0f, -0.0f}}, 64, true, {0, 0, 0, 0}},
      {{{3.0f, 3.0f}, {1.0f, 4.0f}}, 64, true, {}},              // empty: max below min
      {{{0.0f, 0.0f}, {15.0f, 15.0f}}, 64, true, {0, 0, 7, 7}},  // exactly 64 cells
      {{{0.0f, 0.0f}, {16.0f, 16.0f}}, 64, false, {}},           // 81 cells
      {{{1.9e9f, 0.0f}, {1.9e9f, 1.0f}}, 64, true, {950000000, 0, 950000000, 0}},
      {{{2.1e9f, 0.0f}, {2.1e9f, 1.0f}}, 64, false, {}},  // beyond the listed cells
      {{{-3e9f, 0.0f}, {-3e9f, 1.0f}}, 64, false, {}},
      {{{1e30f, 0.0f}, {1e30f, 1.0f}}, 64, false, {}},
      {{{0.0f, 0.0f}, {inf, 1.0f}}, 64, false, {}},
      {{{nan, 0.0f}, {1.0f, 1.0f}}, 64, false, {}},
  };
  const SpatialGrid grid(2.0f);
  for (const Case& c : cases) {
    SpatialGrid::CellRange range{7, 7, 7, 7};
    EXPECT_EQ(grid.RangeOf(c.box, c.maxCells, range), c.listed)
        << c.box.min.x << "," << c.box.min.y << " .. " << c.box.max.x << "," << c.box.max.y;
    EXPECT_EQ(range, c.range) << c.box.min.x << "," << c.box.min.y;
  }
}

// A cell's span is exactly the floats the ranges put in that column: its
// ends do, the floats just outside do not. Odd cell sizes make the nominal
// edges round either way.
TEST(PhysicsGridRange, CellSpansAreExact) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float size : {2.0f, 0.3f, 1.7f}) {
    const SpatialGrid grid(size);
    auto column = [&](float v) {
      SpatialGrid::CellRange r;
      EXPECT_TRUE(grid.RangeOf({{v, 0.0f}, {v, 0.0f}}, 1, r)) << v;
      return r.x0;
    };
    for (const std::int32_t cell : {-1000001, -7, -1, 0, 1, 3, 12345, 1000000}) {
      float lo = 0, hi = 0;
      grid.CellSpan(cell, lo, hi);
      EXPECT_EQ(column(lo), cell) << size << " " << cell;
      EXPECT_EQ(column(hi), cell) << size << " " << cell;
      EXPECT_EQ(column(std::nextafter(lo, -inf)), cell - 1) << size << " " << cell;
      EXPECT_EQ(column(std::nextafter(hi, inf)), cell + 1) << size << " " << cell;
    }
  }
}

}  // namespace
}  // namespace engine::physics
