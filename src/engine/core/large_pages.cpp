#include "engine/core/large_pages.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

void advise_large_pages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t LARGE = uintptr_t{2} << 20;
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

}  // namespace engine
