#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/world/otbm_reader.hpp"
#include "support/otbm_invariantes.hpp"

// Map files come from the game data and from update packs. Whatever the bytes, the
// reading keeps its invariants, and the quick forms change nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const world::LeituraRecord r = world::OtbmReader::ler(bytes);
    if (!support::otbm_invariantes(r).empty()) std::abort();
    if (!(r == world::OtbmReader::ler(bytes, false))) std::abort();
    return 0;
}
