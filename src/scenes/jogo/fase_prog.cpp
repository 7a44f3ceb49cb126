/*
 * Reads a progress report into a new record that starts from the previous counters and overwrites
 * those the message holds.
 */
#include "scenes/jogo/fase_prog.hpp"

#include <algorithm>
#include <initializer_list>

namespace scenes {

namespace {

// The first of `chaves` the record holds, or none.
const engine::Variant* primeira(const engine::Dictionary& d,
                                std::initializer_list<const char*> chaves) {
    // The order of the keys is their priority: with both "kills" and "mortos" present, "kills"
    // wins. The result points into `d`, so it must not outlive the record.
    for (const char* c : chaves)
        if (const engine::Variant* v = d.find(c)) return v;
    return nullptr;
}

}  // namespace

FaseProg FaseProg::ler(const engine::Dictionary& msg, const FaseProg& antes) {
    FaseProg p;
    p.kills = antes.kills;
    p.meta = antes.meta;
    p.boss_dead = antes.boss_dead;
    p.deaths = antes.deaths;

    if (const auto* v = primeira(msg, {"kills", "mortos"})) p.kills = v->as_int(p.kills);
    if (const auto* v = msg.find("meta")) p.meta = v->as_int(p.meta);
    // Keeps the goal at 1 or more, for a reported value and a carried one alike: a reported 0
    // becomes 1, and kills_na_meta() with 5 kills then gives 1.
    p.meta = std::max<int64_t>(1, p.meta);
    if (const auto* v = primeira(msg, {"chefe", "boss_morto"}))
        p.boss_dead = v->as_bool(p.boss_dead);
    if (const auto* v = msg.find("mortes")) p.deaths = v->as_int(p.deaths);

    p.ponto_talento = msg.get_bool("ponto_talento");
    p.concluida = msg.get_bool("concluida");
    p.estrelas = msg.get_int("estrelas", 1);
    p.tempo = msg.get_float("tempo", 0.0);
    // Anything but a number leaves `par` unset, so par_ou() falls back to the stage's own value.
    if (const auto* v = msg.find("par"); v && v->is_number()) p.par = v->as_float();
    p.ouro = msg.get_int("ouro", 0);
    if (const auto* v = msg.find("proxima_liberada"); v && v->is_bool())
        p.proxima_liberada = v->as_bool();
    if (const auto* v = primeira(msg, {"melhorou", "melhor"})) p.melhorou = v->as_bool();
    return p;
}

double FaseProg::par_ou(const engine::Dictionary& fase) const {
    if (par) return *par;
    return fase.get_float("par", PAR_PADRAO);
}

}  // namespace scenes
