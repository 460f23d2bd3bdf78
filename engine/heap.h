#pragma once
// The general heap on transparent huge pages.
//
// A match step reads a few megabytes of small heap blocks (containers,
// strings, shared states) spread over thousands of 4 KiB pages, and waits on
// page-table walks as well as on the cache. Where the system backs advised
// memory with 2 MiB pages (transparent_hugepage "madvise" or "always"),
// PreferHugeHeapPages grows the heap once by a large pad, advises that range
// and stops the heap from being trimmed, so that the blocks allocated from
// then on lie on huge pages. The objects' own pool does the same for its
// chunks (see block_pool.h).
//
// Call it early in main, before the bulk of the allocations; later calls
// only return the first one's answer. With another allocator than glibc's
// (the sanitizers', valgrind's) it changes nothing.
#include <cstddef>  // defines __GLIBC__ with glibc

namespace engine {

// Whether this build allocates through glibc's allocator, the one advised.
inline constexpr bool kHeapAdviceBuilt =
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// True when a range of the heap was advised.
bool PreferHugeHeapPages();

}  // namespace engine
