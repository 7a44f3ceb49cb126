#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/variant.hpp"

namespace scenes {

// The stage progress the game server reports, every key optional. The
// counters (kills, goal, boss, deaths) carry over from the previous report
// when a report leaves them out; the rest describe this report alone.
struct FaseProg {
    static constexpr double PAR_PADRAO = 9999.0;

    int64_t kills = 0;
    int64_t meta = 1;
    bool boss_dead = false;
    int64_t deaths = 0;

    bool ponto_talento = false;
    bool concluida = false;
    int64_t estrelas = 1;
    double tempo = 0.0;
    std::optional<double> par;
    int64_t ouro = 0;
    // Unset: the account decides whether the next stage is open.
    std::optional<bool> proxima_liberada;
    bool melhorou = false;

    // The report `msg` read over the counters of `antes`.
    static FaseProg ler(const engine::Dictionary& msg, const FaseProg& antes);

    // The three-star time: the report's, else the stage's "par", else 9999.
    double par_ou(const engine::Dictionary& fase) const;
    int64_t kills_na_meta() const { return kills < meta ? kills : meta; }
};

}  // namespace scenes
