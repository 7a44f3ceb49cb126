/*
 * Checks that large buffers start on a 2 MiB boundary and that Linux has marked their mapping for
 * huge pages, which the tests read from the process's own mapping list. One helper finds the flags
 * of the mapping around an address, the other tells whether the system offers huge pages. The flag
 * checks run only when it does, so a machine with them turned off still passes on alignment and
 * contents alone.
 */
#include "engine/core/large_pages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

// A sanitizer's allocator keeps its blocks elsewhere than in the heap.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGE_PAGES_OWN_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LARGE_PAGES_OWN_MALLOC 1
#endif

namespace {

// The flags of the mapping holding `p` in /proc/self/smaps ("" off Linux).
std::string flags_at(const void* p) {
    std::ifstream in("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping opens with its range, as in `7f00-8f00 rw-p`; the field lines below it do not
        // parse as hex, dash, hex, so `inside` keeps the answer of the last range.
        if (head >> std::hex >> lo >> dash >> hi && dash == '-') {
            // The end is exclusive: that address belongs to the next mapping, if there is one.
            inside = lo <= at && at < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return "";
}

bool large_pages_offered() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    // The mode in force stands in brackets, as in `always [madvise] never`. A file that cannot be
    // read leaves the text empty, which counts as not offered.
    return modes.find("[never]") == std::string::npos && !modes.empty();
}

TEST(LargePages, LargeBuffersStartOnALargePageAndAreAdvised) {
    // The threshold itself, a size that is no multiple of a page, and 8 MiB.
    const size_t sizes[] = {engine::LARGE_BUFFER, 3 * engine::LARGE_BUFFER + 5, 8u << 20};
    for (size_t n : sizes) {
        void* p = engine::allocate_large(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2u << 20), 0u) << n;
        // Writable end to end.
        static_cast<char*>(p)[0] = 1;
        static_cast<char*>(p)[n - 1] = 1;
        if (large_pages_offered()) {
            EXPECT_NE(flags_at(p).find(" hg"), std::string::npos) << n;
        }
        engine::free_large(p, n);
    }
}

TEST(LargePages, SmallBuffersArePlainAndContainersWork) {
    void* p = engine::allocate_large(100);
    ASSERT_NE(p, nullptr);
    engine::free_large(p, 100);
    engine::free_large(nullptr, 100);
    // Rounding a size this near SIZE_MAX up to a page would wrap to a small number, so the request
    // must give null.
    EXPECT_EQ(engine::allocate_large(SIZE_MAX - 10), nullptr);

    std::vector<uint32_t, engine::LargePageAllocator<uint32_t>> v(1000, 7u);
    v.resize(1u << 20, 9u);  // past the threshold: moves onto large pages
    EXPECT_EQ(v[999], 7u);
    EXPECT_EQ(v.back(), 9u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % (2u << 20), 0u);
}

TEST(LargePages, TheHeapKeptOnLargePagesServesEverySizeAndAsksForItsGrowth) {
    engine::keep_heap_on_large_pages();
    engine::keep_heap_on_large_pages();  // once is enough; again changes nothing
    std::vector<std::vector<char>> blocks;
    for (size_t n = 16; n <= (16u << 20); n *= 4) blocks.emplace_back(n, 'x');
    for (const auto& b : blocks) EXPECT_EQ(b.back(), 'x');
#if defined(__GLIBC__) && defined(__linux__) && !defined(LARGE_PAGES_OWN_MALLOC)
    // Blocks the heap cannot hold make it grow (left untouched: nothing is
    // written to them).
    std::vector<void*> big;
    for (int i = 0; i < 4; ++i) big.push_back(std::malloc(30u << 20));
    engine::advise_heap_growth();
    // The heap's end rounded down to 2 MiB, for example 0x1350000 to 0x1200000; the byte before it
    // lies in the last whole large page.
    const auto top = reinterpret_cast<uintptr_t>(sbrk(0)) & ~((uintptr_t{2} << 20) - 1);
    if (large_pages_offered()) {
        EXPECT_NE(flags_at(reinterpret_cast<void*>(top - 1)).find(" hg"), std::string::npos);
    }
    for (void* p : big) std::free(p);
#endif
}

}  // namespace
