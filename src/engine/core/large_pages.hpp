#pragma once

#include <cstddef>

namespace engine {

// Asks the system to back the whole 2 MB pages inside a large buffer with
// large pages, so that filling it faults once per 2 MB instead of once per
// 4 KB. Only a hint: where the system has no such pages nothing changes, and
// memory outside the buffer is never touched.
void advise_large_pages(const void* data, size_t bytes);

}  // namespace engine
