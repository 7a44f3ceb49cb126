#pragma once

#include <cstddef>

namespace engine {

// Heap blocks of up to MAX_BYTES, kept when freed for the next request of the
// same size class on the same thread. Readers build and drop trees of many
// small containers; taking a block back from a list costs a few instructions
// where the C heap splits, merges and sorts chunks. Each thread keeps at most
// KEPT_BYTES and gives the rest back to the heap, and returns all it keeps
// when it ends; a block freed on another thread than the one that made it
// simply joins the lists of that thread. Under the address sanitizer nothing is
// kept, so that a use after free is still seen.
class BlockRecycler {
  public:
    static constexpr size_t MAX_BYTES = 1024;
    static constexpr size_t KEPT_BYTES = 16 << 20;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool KEEPS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool KEEPS = false;
#else
    static constexpr bool KEEPS = true;
#endif
#else
    static constexpr bool KEEPS = true;
#endif

    // At least `bytes`, aligned as ::operator new aligns.
    static void* allocate(size_t bytes);
    // `bytes` is the size the block was asked with.
    static void release(void* block, size_t bytes) noexcept;
};

}  // namespace engine
