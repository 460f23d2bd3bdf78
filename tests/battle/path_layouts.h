#pragma once
// Grids shared by the path tests and the path benchmark: seeded random
// obstacle layouts and serpentine mazes, with the searches asked of them.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "battle/path/node_generator.h"

namespace td::pathlayouts {

struct Query {
  int start;
  int end;
};

struct Layout {
  std::string name;
  int n = 0;                      // n x n cells
  std::vector<std::uint8_t> blocked;  // per cell, row-major from the lower left
  std::vector<Query> queries;
  PlatformGridShape shape;

  int Cell(int col, int row) const { return row * n + col; }
  NodeGraph Build() const {
    NodeGridProbe probe;
    probe.cellBlocked = [this](Vec3 c, float) {
      const float fx = (c.x - (shape.position.x - 0.5f * shape.scaleX)) / shape.step;
      const float fy = (c.y - (shape.position.y - 0.5f * shape.scaleY)) / shape.step;
      const int col = static_cast<int>(fx), row = static_cast<int>(fy);
      return col >= 0 && row >= 0 && col < n && row < n && blocked[static_cast<std::size_t>(Cell(col, row))] != 0;
    };
    return GenerateNode(shape, 0.0f, probe);
  }
};

inline PlatformGridShape ShapeFor(int n) {
  PlatformGridShape s;
  // An origin off the whole numbers, so node positions carry float rounding
  // the way a platform placed anywhere in a map does.
  s.position = Vec3{12.3f + 0.5f * static_cast<float>(n), -7.7f + 0.5f * static_cast<float>(n), 0.0f};
  s.scaleX = static_cast<float>(n);
  s.scaleY = static_cast<float>(n);
  s.step = 1.0f;
  return s;
}

// Cells blocked with the given chance; the queries run from random bottom-row
// cells to random top-row cells (kept free), so some have no route.
inline Layout RandomLayout(int n, int percentBlocked, std::uint32_t seed, int queryCount = 8) {
  Layout l;
  l.name = "random " + std::to_string(percentBlocked) + "%";
  l.n = n;
  l.shape = ShapeFor(n);
  l.blocked.assign(static_cast<std::size_t>(n * n), 0);
  std::mt19937 rng(seed);
  for (auto& b : l.blocked) b = (rng() % 100u) < static_cast<std::uint32_t>(percentBlocked) ? 1 : 0;
  for (int q = 0; q < queryCount; ++q) {
    const int s = l.Cell(static_cast<int>(rng() % static_cast<std::uint32_t>(n)), 0);
    const int e = l.Cell(static_cast<int>(rng() % static_cast<std::uint32_t>(n)), n - 1);
    l.blocked[static_cast<std::size_t>(s)] = 0;
    l.blocked[static_cast<std::size_t>(e)] = 0;
    l.queries.push_back({s, e});
  }
  return l;
}

// Walls across the platform on every other row, each with one gap at
// alternating ends; the route winds through every corridor.
inline Layout SerpentineLayout(int n) {
  Layout l;
  l.name = "serpentine";
  l.n = n;
  l.shape = ShapeFor(n);
  l.blocked.assign(static_cast<std::size_t>(n * n), 0);
  bool gapRight = true;
  for (int row = 1; row < n - 1; row += 2) {
    for (int col = 0; col < n; ++col) {
      const bool gap = gapRight ? col == n - 1 : col == 0;
      if (!gap) l.blocked[static_cast<std::size_t>(l.Cell(col, row))] = 1;
    }
    gapRight = !gapRight;
  }
  l.queries.push_back({l.Cell(0, 0), l.Cell(n - 1, n - 1)});
  l.queries.push_back({l.Cell(n / 2, 0), l.Cell(0, n - 1)});
  l.queries.push_back({l.Cell(n - 1, n - 1), l.Cell(0, 0)});
  return l;
}

inline const std::vector<int>& Sizes() {
  static const std::vector<int> sizes{20, 32, 64};
  return sizes;
}

// Every grid of the benchmark: per size, random layouts at 10, 25 and 40 %
// (seeds 1..seedCount) and the serpentine maze.
inline std::vector<Layout> AllLayouts(int seedCount = 3) {
  std::vector<Layout> out;
  for (int n : Sizes()) {
    for (int pct : {10, 25, 40}) {
      for (int seed = 1; seed <= seedCount; ++seed) out.push_back(RandomLayout(n, pct, static_cast<std::uint32_t>(seed * 7919 + n * 31 + pct)));
    }
    out.push_back(SerpentineLayout(n));
  }
  return out;
}

}  // namespace td::pathlayouts
