#pragma once
// Small blocks recycled by size class and carved in address order out of
// large chunks.
//
// Scene objects, their components and routine states are visited every step
// in creation order. From the general heap they end up spread over many
// pages, and each visit then waits on a page-table walk as well as on the
// cache. Carved one after the other from 2 MiB chunks (asked to be backed by
// huge pages where the system allows it), an object and the components built
// with it sit side by side, and a walk over them stays within few pages.
//
// Blocks of a cache line or more, the large ones from the heap included,
// start on a line.
//
// A freed block goes to its class's free list and the next request of that
// class takes it back, so objects made and dropped over and over allocate
// nothing once warm. Blocks above the largest class come from the heap
// directly. One pool per thread and use; chunks are never given back.
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kClasses = 128;  // blocks up to 2 KiB
  static constexpr std::size_t kChunk = std::size_t{2} << 20;
  static constexpr std::size_t kLine = 64;

  static std::size_t ClassOf(std::size_t n) { return n == 0 ? 0 : (n - 1) / kGrain; }

  void* Allocate(std::size_t n) {
    const std::size_t c = ClassOf(n);
    if (c >= kClasses) return ::operator new(n, std::align_val_t{kLine});
    if (FreeBlock* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    const std::size_t size = (c + 1) * kGrain;
    // Blocks of a cache line or more start on a line, so that the fields an
    // object's layout puts in its first line share one line.
    if (size >= kLine) next_ = end_ - (static_cast<std::size_t>(end_ - next_) & ~(kLine - 1));
    if (static_cast<std::size_t>(end_ - next_) < size) NewChunk();
    void* p = next_;
    next_ += size;
    return p;
  }

  void Free(void* p, std::size_t n) noexcept {
    if (!p) return;
    const std::size_t c = ClassOf(n);
    if (c >= kClasses) {
      ::operator delete(p, std::align_val_t{kLine});
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  void NewChunk() {
    // What is left of the old chunk (less than one block) stays unused.
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (!chunk) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: without it, plain pages
#endif
    next_ = static_cast<char*>(chunk);
    end_ = next_ + kChunk;
  }

  FreeBlock* free_[kClasses] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
};

// A standard allocator over one thread's pool `Pool()`.
template <class T, BlockPool& (*Pool)()>
struct BlockAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = BlockAllocator<U, Pool>;
  };
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U, Pool>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(Pool().Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Pool().Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U, Pool>&) const noexcept { return true; }
};

}  // namespace engine
