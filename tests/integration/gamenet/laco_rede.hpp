#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "game/net/transporte.hpp"

namespace gamenet_test {

// Polls the transports (and whatever `extra` serves) until `pronto` holds, for
// at most about five seconds of real time: the sockets are real.
inline bool rodar_ate(const std::vector<net::Transporte*>& transportes,
                      std::vector<std::vector<net::EventoTransporte>>& eventos,
                      const std::function<bool()>& pronto,
                      const std::function<void()>& extra = {}) {
    eventos.resize(transportes.size());
    for (int i = 0; i < 5000; ++i) {
        if (extra) extra();
        for (size_t t = 0; t < transportes.size(); ++t) {
            for (auto& e : transportes[t]->poll()) eventos[t].push_back(std::move(e));
        }
        if (pronto()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline size_t contar(const std::vector<net::EventoTransporte>& evs,
                     net::EventoTransporte::Tipo tipo) {
    size_t n = 0;
    for (const auto& e : evs) n += e.tipo == tipo;
    return n;
}

}  // namespace gamenet_test
