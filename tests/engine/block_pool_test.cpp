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
// block is the next one of its size.
TEST(BlockPoolTest, LineSizedBlocksStartOnALineAndFreedBlocksComeBack) {
  BlockPool pool;
  std::vector<void*> small;
  for (std::size_t n : {16, 48, 280, 24, 144, 64, 8, 2816, 96, 40, 320}) {
    void* p = pool.Allocate(n);
    EXPECT_EQ(Address(p) % (n >= 64 ? 64 : BlockPool::kGrain), 0u) << n;
    if (n < 64) small.push_back(p);
  }
  void* a = pool.Allocate(280);
  pool.Free(a, 280);
  EXPECT_EQ(pool.Allocate(280), a);
  pool.Free(small[0], 16);
  EXPECT_EQ(pool.Allocate(16), small[0]);
}

}  // namespace
}  // namespace engine
