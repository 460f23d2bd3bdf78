// The object pool's blocks: where they are carved and how they come back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/block_pool.h"

namespace engine {
namespace {

std::uintptr_t Address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Blocks of a cache line or more start on a line whatever came before them
// (the object layouts count on it); smaller ones only on the grain. A freed
// block is the next one of its size (in a sanitizer build, once it has left
// the quarantine: see below).
TEST(BlockPoolTest, LineSizedBlocksStartOnALineAndFreedBlocksComeBack) {
  static BlockPool pool;  // its chunks are never given back, like a thread's
  std::vector<void*> small;
  for (std::size_t n : {16, 48, 280, 24, 144, 64, 8, 2816, 96, 40, 320}) {
    void* p = pool.Allocate(n);
    EXPECT_EQ(Address(p) % (n >= 64 ? 64 : BlockPool::kGrain), 0u) << n;
    if (n < 64) small.push_back(p);
    if (n > 2048) pool.Free(p, n);  // from the heap, back to the heap
  }
  if (BlockPool::kPoisoned) return;
  void* a = pool.Allocate(280);
  pool.Free(a, 280);
  EXPECT_EQ(pool.Allocate(280), a);
  pool.Free(small[0], 16);
  EXPECT_EQ(pool.Allocate(16), small[0]);
}

#ifdef TD_POOL_POISON
// Built with AddressSanitizer: a freed block reads as poison and is not the
// next block of its size, so a use after free is reported rather than read
// from the next object; blocks handed out, new or reused, are readable, and
// so is a block freed long enough ago to have left the quarantine.
TEST(BlockPoolTest, FreedBlocksArePoisonedAndWaitBeforeReuse) {
  static BlockPool pool;
  auto* a = static_cast<char*>(pool.Allocate(96));
  auto* uncarved = a + 96;
  EXPECT_TRUE(__asan_address_is_poisoned(uncarved)) << "the chunk beyond the carved blocks";
  EXPECT_FALSE(__asan_region_is_poisoned(a, 96));
  pool.Free(a, 96);
  EXPECT_TRUE(__asan_address_is_poisoned(a));
  EXPECT_TRUE(__asan_address_is_poisoned(a + 95));
  void* b = pool.Allocate(96);
  EXPECT_NE(b, a);
  EXPECT_FALSE(__asan_region_is_poisoned(b, 96));
  // Enough other frees push the first block out of the quarantine.
  constexpr std::size_t kBlock = 2048;
  std::vector<void*> filler;
  for (std::size_t n = 0; n <= BlockPool::kQuarantineBytes / kBlock; ++n) filler.push_back(pool.Allocate(kBlock));
  for (void* p : filler) pool.Free(p, kBlock);
  EXPECT_EQ(pool.Allocate(96), a);
  EXPECT_FALSE(__asan_region_is_poisoned(a, 96));
}
#endif

}  // namespace
}  // namespace engine
