/*
 * Appends a creep to the support list, reusing the slot freed last before growing the array, and
 * notes possible repeats.
 */
#include "battle/SupportSources.h"

#include "battle/CreepData.h"

namespace td {

std::uint32_t SupportSources::PushBack(CreepData* c) {
  if (!mayRepeat_ && Find(c) != npos) mayRepeat_ = true;
  std::uint32_t at = free_;
  if (at != npos) {
    // Must be read before Link, which overwrites the slot's next.
    free_ = slots_[at].next;
    slots_[at].ref = c;
  } else {
    at = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({engine::Ref<CreepData>(c), npos, npos});
  }
  Link(at);
  return at;
}

}  // namespace td
