#pragma once

#include <string>

#include "game/world/leitura_record.hpp"

namespace support {

// What every OTBM reading must hold however damaged its input: per-tile arrays of
// "ntiles" entries, every item range inside its item list, every attribute and zone
// keyed by an index that exists. Gives the first broken rule, or "" when all hold.
inline std::string otbm_invariantes(const world::LeituraRecord& r) {
    if (r.ntiles < 0) return "ntiles negativo";
    const size_t n = size_t(r.ntiles);
    for (const auto* a : {&r.tx, &r.ty, &r.tz, &r.tflags, &r.thouse, &r.tground, &r.it_ini, &r.it_n,
                          &r.an_ini, &r.an_n}) {
        if (a->size() != n) return "array por tile sem ntiles entradas";
    }
    for (size_t i = 0; i < n; ++i) {
        if (r.it_ini[i] < 0 || r.it_n[i] < 0 ||
            size_t(r.it_ini[i]) + size_t(r.it_n[i]) > r.it_id.size()) {
            return "faixa de it_id fora da lista no tile " + std::to_string(i);
        }
        if (r.an_ini[i] < 0 || r.an_n[i] < 0 ||
            size_t(r.an_ini[i]) + size_t(r.an_n[i]) > r.an_id.size()) {
            return "faixa de an_id fora da lista no tile " + std::to_string(i);
        }
    }
    for (const auto& kv : r.it_tp) {
        if (kv.first < 0 || size_t(kv.first) >= r.it_id.size()) return "it_tp fora de it_id";
    }
    for (const auto& kv : r.it_aid) {
        if (kv.first < 0 || size_t(kv.first) >= r.it_id.size()) return "it_aid fora de it_id";
    }
    for (const auto& kv : r.zonas) {
        if (kv.first < 0 || size_t(kv.first) >= n) return "zonas de tile inexistente";
    }
    return "";
}

}  // namespace support
