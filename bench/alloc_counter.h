#pragma once
// Counts the heap allocations of the benchmark that includes this header (it
// replaces the global operator new, so include it in one file per executable).
// Benchmarks read HeapAllocations() before and after the work they measure.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace td::bench {
inline std::atomic<long> g_heapAllocations{0};
inline long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }
}  // namespace td::bench

void* operator new(std::size_t n) {
  td::bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
