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
//
// Built with AddressSanitizer, the pool tells the sanitizer what it does: a
// chunk is poisoned until its blocks are carved, a freed block is poisoned
// until it is handed out again, and freed blocks wait in a quarantine (oldest
// out first, up to kQuarantineBytes) before their class may take them back,
// so that a use after free reads poison instead of the next object made in
// the same place. The chunks are chained so that the leak checker sees them
// held.
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "engine/sanitizer.h"

#ifdef TD_ASAN
#include <sanitizer/asan_interface.h>
#define TD_POOL_POISON 1
#endif

namespace engine {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kClasses = 128;  // blocks up to 2 KiB
  static constexpr std::size_t kChunk = std::size_t{2} << 20;
  static constexpr std::size_t kLine = 64;

#ifdef TD_POOL_POISON
  static constexpr bool kPoisoned = true;
  static constexpr std::size_t kQuarantineBytes = std::size_t{32} << 20;
#else
  static constexpr bool kPoisoned = false;
#endif

  static std::size_t ClassOf(std::size_t n) { return n == 0 ? 0 : (n - 1) / kGrain; }

  void* Allocate(std::size_t n) {
    const std::size_t c = ClassOf(n);
    if (c >= kClasses) return ::operator new(n, std::align_val_t{kLine});
    const std::size_t size = (c + 1) * kGrain;
    if (FreeBlock* b = free_[c]) {
      Unpoison(b, size);
      free_[c] = b->next;
      return b;
    }
    // Blocks of a cache line or more start on a line, so that the fields an
    // object's layout puts in its first line share one line.
    if (size >= kLine) next_ = end_ - (static_cast<std::size_t>(end_ - next_) & ~(kLine - 1));
    if (static_cast<std::size_t>(end_ - next_) < size) NewChunk();
    void* p = next_;
    next_ += size;
    Unpoison(p, size);
    return p;
  }

  void Free(void* p, std::size_t n) noexcept {
    if (!p) return;
    const std::size_t c = ClassOf(n);
    if (c >= kClasses) {
      ::operator delete(p, std::align_val_t{kLine});
      return;
    }
#ifdef TD_POOL_POISON
    Quarantine(static_cast<FreeBlock*>(p), c);
#else
    Release(static_cast<FreeBlock*>(p), c);
#endif
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
#ifdef TD_POOL_POISON
    std::size_t cls;  // blocks are 16 bytes or more: room for both
#endif
  };

  // Puts a block on its class's free list.
  void Release(FreeBlock* b, std::size_t c) noexcept {
    b->next = free_[c];
    free_[c] = b;
    Poison(b, (c + 1) * kGrain);
  }

  static void Poison(void* p, std::size_t n) noexcept {
#ifdef TD_POOL_POISON
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
  }
  static void Unpoison(void* p, std::size_t n) noexcept {
#ifdef TD_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
  }

#ifdef TD_POOL_POISON
  // Queues a freed block, poisoned, behind the others; the oldest go to
  // their free lists once the queue holds more than kQuarantineBytes.
  void Quarantine(FreeBlock* b, std::size_t c) noexcept {
    b->next = nullptr;
    b->cls = c;
    Poison(b, (c + 1) * kGrain);
    if (quarantine_tail_) {
      Unpoison(quarantine_tail_, sizeof(FreeBlock));
      quarantine_tail_->next = b;
      Poison(quarantine_tail_, sizeof(FreeBlock));
    } else {
      quarantine_head_ = b;
    }
    quarantine_tail_ = b;
    quarantined_ += (c + 1) * kGrain;
    while (quarantined_ > kQuarantineBytes) {
      FreeBlock* old = quarantine_head_;
      Unpoison(old, sizeof(FreeBlock));
      quarantine_head_ = old->next;
      if (!quarantine_head_) quarantine_tail_ = nullptr;
      const std::size_t oc = old->cls;
      quarantined_ -= (oc + 1) * kGrain;
      Release(old, oc);
    }
  }
#endif

  void NewChunk() {
    // What is left of the old chunk (less than one block) stays unused.
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (!chunk) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: without it, plain pages
#endif
    next_ = static_cast<char*>(chunk);
    end_ = next_ + kChunk;
#ifdef TD_POOL_POISON
    // The chunk's last line links to the chunk before it.
    end_ -= kLine;
    *reinterpret_cast<void**>(end_) = chunks_;
    chunks_ = chunk;
    Poison(next_, static_cast<std::size_t>(end_ - next_));
#endif
  }

  FreeBlock* free_[kClasses] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
#ifdef TD_POOL_POISON
  void* chunks_ = nullptr;
  FreeBlock* quarantine_head_ = nullptr;
  FreeBlock* quarantine_tail_ = nullptr;
  std::size_t quarantined_ = 0;
#endif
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
