#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/wire_values.hpp"
#include "game/net/codec.hpp"

// Control messages come from the server on channels 0 and 3. Whatever the bytes,
// the reader must return a result; an accepted payload must survive a second
// trip through the encoder unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = net::Codec::ler_controle({data, size}, net::Protocolo::MAX_CARGA);
    if (r.ok && !r.payload.is_nil()) {
        auto b = net::Codec::controle(r.op, r.payload);
        auto again = net::Codec::ler_controle(b, net::Protocolo::MAX_CARGA);
        if (!again.ok || net::Codec::controle(again.op, again.payload) != b) std::abort();
    }
    return 0;
}
