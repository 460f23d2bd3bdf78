#pragma once
// Small helpers shared by several subsystems.
#include <cstdint>
#include <vector>

namespace td {

struct Utils {
  // A random index in [min, max] that skips `usedIndexs`, drawn from 100
  // equally likely steps (RandomEvents' source). The skipping gives an unused
  // index only when `usedIndexs` is ascending.
  static int32_t GetRandomIndex(const std::vector<int32_t>& usedIndexs, int32_t max, int32_t min);
  // The same with the draw r (0..99) given.
  static int32_t GetRandomIndex(const std::vector<int32_t>& usedIndexs, int32_t max, int32_t min, int32_t r);
};

}  // namespace td
