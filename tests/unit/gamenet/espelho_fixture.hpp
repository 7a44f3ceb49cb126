/*
 * Builds the inputs shared by the SimEspelho tests: entity records, snapshots and a small walled
 * map. Snapshots pass through the real codec, so a test sees quantised values and not the ones it
 * gave: an x of 8.3 comes back as 531 / 64 = 8.296875.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/sim_const.hpp"
#include "support/net_falso.hpp"

namespace espelho_teste {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using net::Protocolo;
using net::SimEspelho;

using support::NetFalso;

// One entity record as the server writes it.
inline Dictionary reg(int64_t id, double x, double y, int flags = Protocolo::F_VIVO,
                      double hp = 1.0, double facing = 0.0) {
    return Dictionary{{"id", id},         {"x", x},         {"y", y},
                      {"facing", facing}, {"flags", flags}, {"hp", hp}};
}

// A snapshot through the codec's writer and reader, as the service hands it on.
inline net::Snapshot snap(int64_t tick, const Array& regs = {}, int64_t ack = 0,
                          Dictionary priv = {}) {
    // Fills in cd and hp when the caller leaves them out, so that a test states just the private
    // fields it is about.
    if (!priv.has("cd")) priv.set("cd", Array{0, 0, 0, 0, 0, 0});
    if (!priv.has("hp")) priv.set("hp", 100.0);
    std::vector<uint8_t> buf;
    net::Codec::escrever_snapshot(buf, tick, ack, priv, regs);
    net::Snapshot s = net::Codec::ler_snapshot(buf);
    EXPECT_TRUE(s.ok) << s.erro;
    return s;
}

// A 32 x 32 map, walled round, with the given solid tiles inside.
inline Dictionary mapa_com(const std::vector<std::pair<int, int>>& paredes = {}) {
    const int n = 32;
    std::vector<uint8_t> solid(n * n, 0);
    for (int i = 0; i < n; ++i) {
        // One pass closes all four sides. Tiles are stored row by row, so an extra wall at (12, 3)
        // is index 3 * 32 + 12 = 108; both coordinates must lie in 0..31.
        solid[i] = solid[(n - 1) * n + i] = solid[i * n] = solid[i * n + n - 1] = 1;
    }
    for (auto [x, y] : paredes) solid[y * n + x] = 1;
    return Dictionary{{"cols", n},
                      {"rows", n},
                      {"solid", engine::PackedByteArray(solid)},
                      {"player_start", Vector2(16.0f, 16.0f)}};
}

}  // namespace espelho_teste
