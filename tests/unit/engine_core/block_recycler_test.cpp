#include "engine/core/block_recycler.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using engine::BlockRecycler;

namespace {

// Each case runs on a thread of its own, whose lists start empty.
template <class F>
void on_new_thread(F f) {
    std::thread(f).join();
}

}  // namespace

// Whatever is kept or not, blocks in use never overlap and hold what was written.
TEST(BlockRecycler, BlocksInUseStayApart) {
    on_new_thread([] {
        struct Block {
            uint8_t* p;
            size_t bytes;
        };
        std::vector<Block> live;
        auto check_and_free = [&](size_t i) {
            for (size_t k = 0; k < live[i].bytes; ++k) {
                ASSERT_EQ(live[i].p[k], uint8_t(live[i].bytes)) << live[i].bytes;
            }
            BlockRecycler::release(live[i].p, live[i].bytes);
            live.erase(live.begin() + long(i));
        };
        for (int round = 0; round < 3; ++round) {
            for (size_t bytes : {1u, 15u, 16u, 17u, 100u, 112u, 616u, 1023u, 1024u, 1025u, 4096u}) {
                auto* p = static_cast<uint8_t*>(BlockRecycler::allocate(bytes));
                std::memset(p, uint8_t(bytes), bytes);
                live.push_back({p, bytes});
            }
            // Every other block goes back, from the end, then the lists serve the next round.
            for (size_t i = live.size(); i-- > 0;) {
                if (i % 2 == 0) check_and_free(i);
            }
        }
        while (!live.empty()) check_and_free(live.size() - 1);
    });
}

TEST(BlockRecycler, KeptBlocksComeBackInTheOrderTheyWereFreed) {
    if (!BlockRecycler::KEEPS) GTEST_SKIP() << "nothing is kept under the address sanitizer";
    on_new_thread([] {
        std::vector<void*> blocks;
        for (int i = 0; i < 5; ++i) blocks.push_back(BlockRecycler::allocate(616));
        for (void* b : blocks) BlockRecycler::release(b, 616);
        for (void* b : blocks) EXPECT_EQ(BlockRecycler::allocate(616), b);
        for (void* b : blocks) BlockRecycler::release(b, 616);
    });
}

// A block serves any request of its 16-byte class in full, and no other.
TEST(BlockRecycler, AKeptBlockServesOnlyItsOwnSizeClass) {
    if (!BlockRecycler::KEEPS) GTEST_SKIP() << "nothing is kept under the address sanitizer";
    struct Case {
        size_t freed;
        size_t asked;
        bool same;
    } cases[] = {
        {97, 112, true}, {112, 97, true}, {112, 113, false},  {113, 112, false},
        {1, 16, true},   {16, 17, false}, {1009, 1024, true}, {1024, 1025, false},
    };
    for (const auto& c : cases) {
        on_new_thread([&] {
            void* b = BlockRecycler::allocate(c.freed);
            BlockRecycler::release(b, c.freed);
            void* again = BlockRecycler::allocate(c.asked);
            if (c.same) {
                EXPECT_EQ(again, b) << c.freed << " then " << c.asked;
                EXPECT_GE(malloc_usable_size(again), c.asked);
            } else if (c.asked <= BlockRecycler::MAX_BYTES) {
                EXPECT_NE(again, b) << c.freed << " then " << c.asked;
            }
            BlockRecycler::release(again, c.asked);
        });
    }
}

TEST(BlockRecycler, BlocksFreedOnAnotherThreadServeThatThread) {
    if (!BlockRecycler::KEEPS) GTEST_SKIP() << "nothing is kept under the address sanitizer";
    std::vector<void*> made;
    on_new_thread([&] {
        for (int i = 0; i < 64; ++i) made.push_back(BlockRecycler::allocate(200));
    });
    on_new_thread([&] {
        for (void* b : made) BlockRecycler::release(b, 200);
        std::set<void*> again;
        for (size_t i = 0; i < made.size(); ++i) again.insert(BlockRecycler::allocate(200));
        EXPECT_EQ(again, std::set<void*>(made.begin(), made.end()));
        for (void* b : again) BlockRecycler::release(b, 200);
        // The thread ends holding them: its end gives them back to the heap.
    });
}

// A thread keeps no more than its share; what it keeps still comes back whole.
TEST(BlockRecycler, AThreadKeepsUpToItsShare) {
    if (!BlockRecycler::KEEPS) GTEST_SKIP() << "nothing is kept under the address sanitizer";
    on_new_thread([] {
        constexpr size_t SHARE = BlockRecycler::KEPT_BYTES / BlockRecycler::MAX_BYTES;
        std::vector<void*> blocks;
        for (size_t i = 0; i < SHARE + 16; ++i) {
            blocks.push_back(BlockRecycler::allocate(BlockRecycler::MAX_BYTES));
        }
        for (void* b : blocks) BlockRecycler::release(b, BlockRecycler::MAX_BYTES);
        for (size_t i = 0; i < SHARE; ++i) {
            ASSERT_EQ(BlockRecycler::allocate(BlockRecycler::MAX_BYTES), blocks[i]) << i;
        }
        for (size_t i = 0; i < SHARE; ++i)
            BlockRecycler::release(blocks[i], BlockRecycler::MAX_BYTES);
    });
}
