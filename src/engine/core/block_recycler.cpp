#include "engine/core/block_recycler.hpp"

#include <new>

namespace engine {

namespace {

constexpr size_t STEP = 16;
constexpr size_t CLASSES = BlockRecycler::MAX_BYTES / STEP;

struct Free {
    Free* next;
};

// Plain data, so that reaching it costs no check of whether it is made yet.
// Each list is first in, first out: a tree dropped in the order it was built
// hands the next one its blocks in the same order, laid out as the heap laid
// out the first.
struct Lists {
    Free* head[CLASSES];
    Free* tail[CLASSES];
    size_t kept;
    bool watched;  // the thread's end is set to empty them
    bool ended;
};

thread_local constinit Lists lists{};

// Made on the first block a thread keeps: its end gives the blocks back.
struct Emptier {
    ~Emptier() {
        for (size_t c = 0; c < CLASSES; ++c) {
            for (Free* f = lists.head[c]; f;) {
                Free* next = f->next;
                ::operator delete(static_cast<void*>(f));
                f = next;
            }
            lists.head[c] = lists.tail[c] = nullptr;
        }
        lists.kept = 0;
        lists.ended = true;
    }
};

thread_local Emptier emptier;

size_t class_of(size_t bytes) {
    return (bytes - 1) / STEP;
}

}  // namespace

void* BlockRecycler::allocate(size_t bytes) {
    if (!KEEPS || bytes == 0 || bytes > MAX_BYTES) return ::operator new(bytes);
    size_t c = class_of(bytes);
    Free* f = lists.head[c];
    if (!f) return ::operator new((c + 1) * STEP);
    lists.head[c] = f->next;
    if (!f->next) lists.tail[c] = nullptr;
    lists.kept -= (c + 1) * STEP;
    return f;
}

void BlockRecycler::release(void* block, size_t bytes) noexcept {
    size_t c = class_of(bytes);
    size_t size = (c + 1) * STEP;
    if (!KEEPS || bytes == 0 || bytes > MAX_BYTES || lists.ended ||
        lists.kept + size > KEPT_BYTES) {
        ::operator delete(block);
        return;
    }
    if (!lists.watched) {
        lists.watched = true;
        (void)&emptier;
    }
    auto* f = ::new (block) Free{nullptr};
    if (lists.tail[c]) {
        lists.tail[c]->next = f;
    } else {
        lists.head[c] = f;
    }
    lists.tail[c] = f;
    lists.kept += size;
}

}  // namespace engine
