#include "engine/heap.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

bool AdviseHeap() {
#if defined(__GLIBC__)
  if constexpr (!kHeapAdviceBuilt) return false;
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  constexpr std::size_t kPad = std::size_t{64} << 20;
  // Blocks below the allocator's mmap threshold (128 KiB), so that they come
  // from the heap's top.
  constexpr std::size_t kBlock = std::size_t{96} << 10;
  // Freed memory stays at the top instead of going back to the system (a
  // trimmed range would come back without the advice); every growth of the
  // heap asks for the pad on top of the request.
  if (mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1 || mallopt(M_TOP_PAD, static_cast<int>(kPad)) != 1) return false;
  char* const start = static_cast<char*>(sbrk(0));
  if (start == reinterpret_cast<char*>(-1)) return false;
  // Takes blocks until the heap grows (its free top rarely holds more than
  // a few), then gives them back: the heap keeps the new range as free top.
  std::array<void*, 64> blocks{};
  std::size_t taken = 0;
  while (taken < blocks.size() && static_cast<char*>(sbrk(0)) == start && mallinfo2().keepcost < kPad)
    blocks[taken++] = std::malloc(kBlock);
  for (std::size_t i = 0; i < taken; ++i) std::free(blocks[i]);
  // The free top ends at the break; blocks are carved from it from now on.
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::size_t top = mallinfo2().keepcost;
  if (top > end) return false;
  const auto lo = (end - top + kHuge - 1) & ~(kHuge - 1);
  const auto hi = end & ~(kHuge - 1);
  if (hi <= lo) return false;
  return madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) == 0;
#else
  return false;
#endif
}

}  // namespace

bool PreferHugeHeapPages() {
  static const bool advised = AdviseHeap();
  return advised;
}

}  // namespace engine
