#include "engine/os/heap_settings.hpp"

#include <cstdlib>  // names the C library, so that the test below sees it

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void HeapSettings::apply() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, KEEP_FREE_BYTES);
    mallopt(M_MMAP_THRESHOLD, MAP_APART_FROM_BYTES);
#endif
}

}  // namespace engine
