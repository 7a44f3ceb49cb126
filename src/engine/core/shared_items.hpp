#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <utility>

#include "engine/core/block_recycler.hpp"

namespace engine {

// Nothing kept beside the items.
struct NoExtra {};

// A list of items shared between copies until one of them is written to, held
// in one heap block: the count of holders, the size, the room, `Extra` and the
// items themselves. One allocation per container instead of a holder and a
// separate buffer halves the heap traffic of readers that build many small
// records. The count is a plain integer: values are only ever touched from the
// one thread of the program. Member functions that touch items are only used
// where T is complete.
template <class T, class Extra = NoExtra>
class SharedItems {
  public:
    SharedItems() noexcept = default;
    SharedItems(const SharedItems& o) noexcept : p_(o.p_) {
        if (p_) ++p_->holders;
    }
    SharedItems(SharedItems&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    // The other side is taken before this one lets go: it may live inside the
    // items this one frees.
    SharedItems& operator=(const SharedItems& o) noexcept {
        Block* q = o.p_;
        if (q) ++q->holders;
        release();
        p_ = q;
        return *this;
    }
    SharedItems& operator=(SharedItems&& o) noexcept {
        Block* q = std::exchange(o.p_, nullptr);
        release();
        p_ = q;
        return *this;
    }
    ~SharedItems() { release(); }

    size_t size() const { return p_ ? p_->size : 0; }
    size_t capacity() const { return p_ ? p_->capacity : 0; }
    std::span<const T> items() const {
        return p_ ? std::span<const T>(p_->items(), p_->size) : std::span<const T>();
    }
    // nullptr while there is no block.
    const Extra* extra() const { return p_ ? &p_->extra : nullptr; }
    bool same_storage(const SharedItems& o) const { return p_ == o.p_; }

    // Writable access: a shared block is copied first.
    std::span<T> mut_items() {
        if (!p_) return {};
        unshare(p_->size);
        return {p_->items(), p_->size};
    }
    Extra& mut_extra() {
        unshare(size());
        return p_->extra;
    }
    // Without the copy check, for a caller that has just written an item (so
    // the block exists and is its own).
    Extra& owned_extra() { return p_->extra; }

    void reserve(size_t n) { unshare(std::max(n, size())); }

    template <class... A>
    T& emplace_back(A&&... args) {
        size_t n = size();
        unshare(n + 1 > capacity() ? grown(n + 1) : n + 1);
        T* slot = ::new (static_cast<void*>(p_->items() + n)) T(std::forward<A>(args)...);
        ++p_->size;
        return *slot;
    }

    // Puts `v` at `i` (at the end when past it), shifting the rest up.
    void insert(size_t i, T v) {
        size_t n = size();
        i = std::min(i, n);
        emplace_back(std::move(v));
        T* it = p_->items();
        std::rotate(it + i, it + n, it + n + 1);
    }

    void erase(size_t i) {
        size_t n = size();
        if (i >= n) return;
        unshare(n);
        T* it = p_->items();
        std::move(it + i + 1, it + n, it + i);
        it[n - 1].~T();
        --p_->size;
    }

    // New items are value-initialised.
    void resize(size_t n) {
        size_t old = size();
        if (n == old) return;
        unshare(std::max(n, old));
        T* it = p_->items();
        for (size_t i = n; i < old; ++i) it[i].~T();
        for (size_t i = old; i < n; ++i) ::new (static_cast<void*>(it + i)) T();
        p_->size = n;
    }

    // The room is kept for what comes next.
    void clear() {
        if (!p_) return;
        if (p_->holders > 1) {
            release();
            return;
        }
        destroy_items(p_);
        p_->size = 0;
        p_->extra = Extra();
    }

  private:
    struct Block {
        size_t holders;
        size_t size;
        size_t capacity;
        Extra extra;

        static constexpr size_t items_at() {
            return (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
        }
        T* items() {
            return std::launder(
                reinterpret_cast<T*>(reinterpret_cast<std::byte*>(this) + items_at()));
        }
        const T* items() const { return const_cast<Block*>(this)->items(); }
    };
    static constexpr size_t ALIGN = std::max(alignof(Block), alignof(T));
    // Blocks come from the recycler, the fast allocator for a reader's many
    // small ones; over-aligned ones from the aligned heap, only when needed.
    static constexpr bool OVER_ALIGNED = ALIGN > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // Doubling keeps appends amortised constant; small lists start with room
    // for a few items.
    size_t grown(size_t need) const { return std::max({need, 2 * capacity(), size_t(4)}); }

    static size_t block_bytes(size_t capacity) { return Block::items_at() + capacity * sizeof(T); }

    static Block* allocate(size_t capacity) {
        size_t bytes = block_bytes(capacity);
        void* raw;
        if constexpr (OVER_ALIGNED) {
            raw = ::operator new(bytes, std::align_val_t(ALIGN));
        } else {
            raw = BlockRecycler::allocate(bytes);
        }
        return ::new (raw) Block{1, 0, capacity, Extra()};
    }

    static void destroy_items(Block* b) {
        T* it = b->items();
        for (size_t i = 0; i < b->size; ++i) it[i].~T();
    }

    static void destroy(Block* b) {
        destroy_items(b);
        size_t bytes = block_bytes(b->capacity);
        b->~Block();
        if constexpr (OVER_ALIGNED) {
            ::operator delete(static_cast<void*>(b), std::align_val_t(ALIGN));
        } else {
            BlockRecycler::release(b, bytes);
        }
    }

    // Leaves this the only holder of a block with room for at least
    // `capacity` items. The check is inline; the copy, rarely needed, is not.
    void unshare(size_t capacity) {
        if (p_ && p_->holders == 1 && p_->capacity >= capacity) return;
        move_to_new_block(capacity);
    }

    [[gnu::noinline]] void move_to_new_block(size_t capacity) {
        Block* b = allocate(capacity);
        if (p_) {
            T* from = p_->items();
            T* to = b->items();
            size_t n = p_->size;
            if (p_->holders == 1) {
                for (size_t i = 0; i < n; ++i)
                    ::new (static_cast<void*>(to + i)) T(std::move(from[i]));
                b->extra = std::move(p_->extra);
            } else {
                for (size_t i = 0; i < n; ++i) ::new (static_cast<void*>(to + i)) T(from[i]);
                b->extra = p_->extra;
            }
            b->size = n;
            release();
        }
        p_ = b;
    }

    void release() noexcept {
        Block* q = std::exchange(p_, nullptr);
        if (q && --q->holders == 0) destroy(q);
    }

    Block* p_ = nullptr;
};

}  // namespace engine
