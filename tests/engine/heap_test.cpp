// The heap's huge-page advice: what is allocated after it lands in memory
// that the system was asked to back with huge pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/heap.h"

namespace engine {
namespace {

// The VmFlags of the mapping holding `address` in /proc/self/smaps, empty
// when none does.
std::string FlagsOfMappingAt(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t lo = 0, hi = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> lo >> dash >> hi && dash == '-') {
      inside = address >= lo && address < hi;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return {};
}

TEST(HeapTest, BlocksAllocatedAfterTheAdviceLieInAdvisedMemory) {
  if (!kHeapAdviceBuilt) GTEST_SKIP() << "built with another allocator";
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
  ASSERT_TRUE(PreferHugeHeapPages());
  EXPECT_TRUE(PreferHugeHeapPages());  // later calls give the first answer
  // Enough blocks that the free space left in the older part of the heap
  // cannot hold them all: the last ones come from the advised range.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 48; ++i) blocks.push_back(std::make_unique<char[]>(100000));
  blocks.back()[0] = 1;
  const std::string flags = FlagsOfMappingAt(reinterpret_cast<std::uintptr_t>(blocks.back().get()));
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

}  // namespace
}  // namespace engine
