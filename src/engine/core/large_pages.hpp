#pragma once

#include <cstddef>
#include <new>

namespace engine {

// Asks the system to back the whole 2 MB pages inside a large buffer with
// large pages, so that filling it faults once per 2 MB instead of once per
// 4 KB. Only a hint: where the system has no such pages nothing changes, and
// memory outside the buffer is never touched.
void advise_large_pages(const void* data, size_t bytes);

// Memory for a buffer that is walked over and over (pictures, the frame):
// from LARGE_BUFFER bytes up it starts on a 2 MB page and spans whole ones,
// all asked to be large, so that walking it takes a few address translations
// instead of one per 4 KB (on a virtual machine each costs more than the
// reads). Smaller requests are plain. Null when no memory is left.
constexpr size_t LARGE_BUFFER = size_t{1} << 20;
void* allocate_large(size_t bytes);
// Gives back what allocate_large returned for the same size.
void free_large(void* data, size_t bytes);

// A standard allocator over allocate_large, for containers of pixels.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = allocate_large(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { free_large(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const {
        return true;
    }
};

// The drawing of a frame on the CPU walks thousands of small objects (nodes,
// draw lists, pictures) spread over the heap. Once called, the heap grows in
// large steps whose whole 2 MB pages are asked to be large: call it before
// the bulk of the program's objects is made. Later growth is asked for by
// advise_heap_growth (once a frame is plenty). Both do nothing where the C
// library or the system offers no such control.
void keep_heap_on_large_pages();
void advise_heap_growth();

}  // namespace engine
