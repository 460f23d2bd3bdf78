/*
 * Draws a random index by scaling a percentage draw to the count of free indexes, then stepping
 * past the used ones.
 */
#include "core/Utils.h"

#include <cmath>

#include "core/RandomEvents.h"

namespace td {

int32_t Utils::GetRandomIndex(const std::vector<int32_t>& usedIndexs, int32_t max, int32_t min, int32_t r) {
  const float span = static_cast<float>(max - min - static_cast<int32_t>(usedIndexs.size()) + 1);
  int32_t index = min + static_cast<int32_t>(std::floor(static_cast<float>(r) / 100.0f * span));
  // With min 1, max 5, used {2, 3} and r = 50, span is 3 and index starts at 2; passing 2 and then
  // 3 gives 4.
  for (int32_t used : usedIndexs)
    if (index >= used) ++index;
  return index;
}

int32_t Utils::GetRandomIndex(const std::vector<int32_t>& usedIndexs, int32_t max, int32_t min) {
  return GetRandomIndex(usedIndexs, max, min, RandomEvents::Range(0, 100));
}

}  // namespace td
