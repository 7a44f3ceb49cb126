#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/snapshot.hpp"
#include "game/sim/cmd.hpp"

namespace net {

struct LeituraCmds {
    bool ok = false;
    std::vector<sim::Cmd> cmds;
    std::string erro;
};

struct LeituraControle {
    bool ok = false;
    int op = 0;               // filled in as soon as it is read
    engine::Variant payload;  // nil when the message is the code byte alone
    std::string erro;
};

struct LeituraEventos {
    bool ok = false;
    engine::Array eventos;
    std::string erro;
};

struct SnapshotProprio {
    bool ok = false;
    int64_t tick = 0;
    int64_t ack = 0;
    bool achou = false;  // the entity was in the snapshot
    float x = 0.0f;
    float y = 0.0f;
};

// The binary forms of the game-server protocol, both directions. Readers check
// their input completely and return a result with an error text; writers clamp
// out-of-range values and never fail.
class Codec {
  public:
    // Quantisation.
    static uint16_t pos_para_u16(double v);
    static float u16_para_pos(int q);
    static uint8_t angulo_para_u8(double a);
    static float u8_para_angulo(int q);
    static engine::Vector2 u8_para_vec(int q);
    static uint8_t frac_para_u8(double f);
    static float u8_para_frac(int q);

    // Unsigned LEB128 of at most 5 bytes; the value is clamped to 0..2^32-1.
    static void escrever_varint(std::vector<uint8_t>& buffer, int64_t v);
    // Reads at `pos` and advances it; false on a truncated, overlong or too large number.
    static bool ler_varint(std::span<const uint8_t> bytes, size_t& pos, uint32_t& out);

    // Snapshots (channel 1). The writers are the server's half.
    static Snapshot ler_snapshot(std::span<const uint8_t> bytes);
    static void escrever_snapshot(std::vector<uint8_t>& buffer, int64_t tick, int64_t ack,
                                  const engine::Dictionary& priv, const engine::Array& regs);
    static void escrever_registro(std::vector<uint8_t>& buffer, const engine::Dictionary& r);
    static std::vector<uint8_t> registro_para_bytes(const engine::Dictionary& r);
    // Walks the records only to find entity `pid`.
    static SnapshotProprio ler_snapshot_proprio(std::span<const uint8_t> bytes, int64_t pid);

    // Command packets (channel 2). The reader is the server's half: commands numbered
    // at most `desde`, or listed as keys of `ja`, are checked but left out.
    static std::vector<uint8_t> cmd_para_bytes(std::span<const sim::Cmd> cmds);
    static LeituraCmds bytes_para_cmds(std::span<const uint8_t> bytes, int64_t desde = -1,
                                       const engine::Dictionary& ja = {});

    // Control messages (channels 0 and 3): a nil payload sends the code byte alone.
    static std::vector<uint8_t> controle(int64_t op, const engine::Variant& payload = {});
    static LeituraControle ler_controle(std::span<const uint8_t> bytes,
                                        size_t max_bytes = Protocolo::MAX_CONTROLE);

    // Visual-event batches (channel 4). The writer is the server's half.
    static std::vector<uint8_t> eventos_para_bytes(const engine::Array& eventos);
    static LeituraEventos bytes_para_eventos(std::span<const uint8_t> bytes);
};

}  // namespace net
