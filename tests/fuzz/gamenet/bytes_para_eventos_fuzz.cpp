#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/wire_values.hpp"
#include "game/net/codec.hpp"

// Visual-event batches, plain or deflated, come from the server on channel 4.
// An accepted batch must read back the same after the server's writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = net::Codec::bytes_para_eventos({data, size});
    if (r.ok) {
        auto again = net::Codec::bytes_para_eventos(net::Codec::eventos_para_bytes(r.eventos));
        if (!again.ok || engine::wire_encode(again.eventos) != engine::wire_encode(r.eventos)) {
            std::abort();
        }
    }
    return 0;
}
