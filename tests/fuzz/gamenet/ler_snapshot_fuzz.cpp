#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/net/codec.hpp"

// Snapshots come from the server on channel 1; the light reader must agree with
// the full one on what it accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = net::Codec::ler_snapshot({data, size});
    if (s.ok != s.erro.empty()) std::abort();
    if (!s.ok && (s.tick != 0 || !s.ents.empty())) std::abort();
    int64_t pid = s.ents.empty() ? 0 : s.ents.back().id;
    auto p = net::Codec::ler_snapshot_proprio({data, size}, pid);
    if (p.ok != s.ok || (s.ok && !s.ents.empty() && !p.achou)) std::abort();
    return 0;
}
