/*
 * Imitates a poor connection by holding outgoing sends and incoming transport events in two
 * queues, stamped with due times on the caller's millisecond clock. Unreliable items may be
 * dropped on entry; the rest wait for lag plus random jitter until a later call collects them.
 * Each direction remembers its latest reliable due time to keep that traffic in order.
 */
#include "autoload/rede_simulada.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/random.hpp"
#include "game/net/protocolo.hpp"

namespace autoload {

namespace {

// The whole text must be one finite number: "12ms", "inf" and "" are refused and leave `out`
// unchanged.
bool ler_numero(const std::string& texto, double& out) {
    if (texto.empty()) return false;
    char* fim = nullptr;
    double v = std::strtod(texto.c_str(), &fim);
    if (fim == texto.c_str() || *fim != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

template <class T, class D>
std::vector<T> tirar_devidos(D& fila, uint64_t agora_ms) {
    std::vector<T> out;
    // Scans the full queue because jitter leaves due times unsorted: an item due at 1050 can sit
    // behind one due at 1070. Equal times come out in insertion order, which reliable traffic
    // depends on.
    for (auto it = fila.begin(); it != fila.end();) {
        if (it->devido <= agora_ms) {
            out.push_back(std::move(it->item));
            it = fila.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

}  // namespace

void RedeSimulada::ler_argumentos(const std::vector<std::string>& args) {
    // Starting from the current settings keeps them when an argument is missing or malformed; a
    // repeated one takes its last valid value.
    double lag = lag_ms_, jitter = jitter_ms_, perda = perda_pct_;
    for (const std::string& a : args) {
        double v = 0;
        if (a.rfind("--lag=", 0) == 0 && ler_numero(a.substr(6), v)) lag = v;
        if (a.rfind("--jitter=", 0) == 0 && ler_numero(a.substr(9), v)) jitter = v;
        if (a.rfind("--perda=", 0) == 0 && ler_numero(a.substr(8), v)) perda = v;
    }
    configurar(lag, jitter, perda);
}

void RedeSimulada::configurar(double lag_ms, double jitter_ms, double perda_pct) {
    lag_ms_ = std::max(0.0, lag_ms);
    jitter_ms_ = std::max(0.0, jitter_ms);
    perda_pct_ = std::clamp(perda_pct, 0.0, 100.0);
}

bool RedeSimulada::canal_nao_confiavel(int canal) {
    return canal == net::Protocolo::CANAL_SNAPSHOT || canal == net::Protocolo::CANAL_EVENTOS;
}

bool RedeSimulada::perder() {
    return perda_pct_ > 0 && engine::Random::randf_range(0.0, 100.0) < perda_pct_;
}

// At 1000 with lag 50 and an extra of 7, the result is 1057; if `ultimo` is 1065, an ordered item
// gets 1065 instead.
uint64_t RedeSimulada::devido(uint64_t agora_ms, bool ordenado, uint64_t& ultimo) {
    int64_t extra =
        jitter_ms_ > 0 ? engine::Random::randi_range(0, static_cast<int64_t>(jitter_ms_)) : 0;
    uint64_t d =
        agora_ms + static_cast<uint64_t>(std::llround(lag_ms_)) + static_cast<uint64_t>(extra);
    if (ordenado) {
        // Reliable traffic never overtakes what was held before it.
        d = std::max(d, ultimo);
        ultimo = d;
    }
    return d;
}

void RedeSimulada::segurar_envio(Envio envio, uint64_t agora_ms) {
    if (!envio.confiavel && perder()) return;
    uint64_t d = devido(agora_ms, envio.confiavel, ultimo_envio_ordenado_);
    envios_.push_back({d, std::move(envio)});
}

std::vector<RedeSimulada::Envio> RedeSimulada::envios_devidos(uint64_t agora_ms) {
    return tirar_devidos<Envio>(envios_, agora_ms);
}

void RedeSimulada::segurar_evento(net::EventoTransporte ev, uint64_t agora_ms) {
    // Events other than data count as reliable whatever their channel, so they are never dropped.
    bool nao_confiavel =
        ev.tipo == net::EventoTransporte::Tipo::DADOS && canal_nao_confiavel(ev.canal);
    if (nao_confiavel && perder()) return;
    uint64_t d = devido(agora_ms, !nao_confiavel, ultimo_evento_ordenado_);
    eventos_.push_back({d, std::move(ev)});
}

std::vector<net::EventoTransporte> RedeSimulada::eventos_devidos(uint64_t agora_ms) {
    return tirar_devidos<net::EventoTransporte>(eventos_, agora_ms);
}

void RedeSimulada::limpar() {
    envios_.clear();
    eventos_.clear();
    // Left in place, the old times would delay new reliable traffic behind discarded items.
    ultimo_envio_ordenado_ = 0;
    ultimo_evento_ordenado_ = 0;
}

}  // namespace autoload
