#include "engine/core/large_pages.hpp"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

constexpr uintptr_t LARGE = uintptr_t{2} << 20;

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
#define ENGINE_LARGE_HEAP 1
// How far the heap has been asked for; 0 until keep_heap_on_large_pages.
uintptr_t heap_advised = 0;
// The heap grows by this much past each need, so that most of a growth is
// untouched when it is asked for (touched pages stay small).
constexpr int HEAP_STEP = 64 << 20;
#endif

}  // namespace

void advise_large_pages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + LARGE - 1) & ~(LARGE - 1);
    const uintptr_t past = (start + bytes) & ~(LARGE - 1);
    // A refusal leaves the buffer as it was: there is nothing to report.
    if (past > first) madvise(reinterpret_cast<void*>(first), past - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void* allocate_large(size_t bytes) {
    if (bytes < LARGE_BUFFER) return ::operator new(bytes, std::nothrow);
    if (bytes > SIZE_MAX - LARGE) return nullptr;
    // Not touched yet: the hint holds from the first write.
    const size_t rounded = (bytes + LARGE - 1) & ~(LARGE - 1);
    void* p = std::aligned_alloc(LARGE, rounded);
    if (p) advise_large_pages(p, rounded);
    return p;
}

void free_large(void* data, size_t bytes) {
    if (!data) return;
    if (bytes < LARGE_BUFFER) {
        ::operator delete(data);
    } else {
        std::free(data);
    }
}

void keep_heap_on_large_pages() {
#if defined(ENGINE_LARGE_HEAP)
    if (heap_advised != 0) return;
    // Pictures and draw lists of any size come from the heap (not from
    // mappings of their own, made and dropped page by page), which grows
    // in large steps and keeps what it has.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, HEAP_STEP);
    mallopt(M_TRIM_THRESHOLD, 2 * HEAP_STEP);
    heap_advised = reinterpret_cast<uintptr_t>(sbrk(0));
    // One growth now, asked for before anything lives in it: a block past
    // the heap's free top makes it grow.
    void* p = std::malloc(mallinfo2().keepcost + 4096);
    advise_heap_growth();
    std::free(p);
#endif
}

void advise_heap_growth() {
#if defined(ENGINE_LARGE_HEAP)
    if (heap_advised == 0) return;
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end <= heap_advised) return;
    advise_large_pages(reinterpret_cast<void*>(heap_advised), end - heap_advised);
    heap_advised = end;
#endif
}

}  // namespace engine
