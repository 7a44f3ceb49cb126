/*
 * Serves the campaign data out of one cached JSON dictionary and builds the map a stage is played
 * on. The lookups read through data(), which loads the file while the cache is empty, and set_data
 * writes to that same cache. Searches walk the cities and then their "fases" in file order, and
 * proxima continues from the index that achar_fase found. montar_mapa joins a loaded map with the
 * stage's groups and boss, placed at positions shared by the whole campaign.
 */
#include "game/world/mundo.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/map_loader.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

Dictionary& cache() {
    static Dictionary d;
    return d;
}

// A value of the wrong type is replaced as well as an absent one. The result always has these
// three keys, so it is never empty and data() does not load again on each call.
Dictionary com_padroes(Dictionary d) {
    if (!d.get("cidades").is_array()) d.set("cidades", Array());
    if (!d.get("pontos_spawn").is_array()) d.set("pontos_spawn", Array());
    if (!d.get("boss_pos").is_array()) d.set("boss_pos", Array{44, 16});
    return d;
}

double coord(const Variant& p, size_t i) {
    return p.as_array().at_or_nil(i).as_float(0.0);
}

}  // namespace

const Dictionary& Mundo::data() {
    Dictionary& c = cache();
    if (c.empty()) c = com_padroes(ler_objeto_json(MUNDO_PATH));
    return c;
}

void Mundo::set_data(Dictionary d) {
    // An empty dictionary is stored without defaults, because with them the cache would no longer
    // count as unread.
    cache() = d.empty() ? Dictionary() : com_padroes(std::move(d));
}

Array Mundo::cidades() {
    return data().get_array("cidades");
}

CidadeDef Mundo::cidade(const std::string& id) {
    for (const Variant& c : cidades()) {
        if (const auto* d = c.get_if<Dictionary>(); d && d->get_string("id") == id) return *d;
    }
    return {};
}

FaseRef Mundo::achar_fase(const std::string& id) {
    for (const Variant& c : cidades()) {
        const auto* cd = c.get_if<Dictionary>();
        if (!cd) continue;
        const Array fases = cd->get_array("fases");
        for (size_t i = 0; i < fases.size(); ++i) {
            const auto* f = fases[i].get_if<Dictionary>();
            // The index counts entries that are not objects too, so it fits the raw "fases" array
            // that proxima indexes.
            if (f && f->get_string("id") == id) return FaseRef{*f, *cd, static_cast<int64_t>(i)};
        }
    }
    return {};
}

std::string Mundo::proxima(const std::string& id) {
    FaseRef r = achar_fase(id);
    if (r.vazio()) return "";
    const Array fases = r.cidade.get_array("fases");
    // For the last of three stages this asks for index 3, which gives nil and ends as "".
    return fases.at_or_nil(static_cast<size_t>(r.indice + 1)).as_dict().get_string("id");
}

FaseDef Mundo::primeira_fase() {
    for (const Variant& c : cidades()) {
        const Array fases = c.as_dict().get_array("fases");
        for (const Variant& f : fases)
            if (f.is_dict()) return f.as_dict();
    }
    return {};
}

// Spreads the groups evenly from the first point to the last. With g = 3 and p = 5 they get points
// 0, 2 and 4; with p = 2 they get 0, 1 and 1, so points can be shared. For i from 0 to g - 1 the
// result is a valid index.
int64_t Mundo::ponto_do_grupo(int64_t i, int64_t g, int64_t p) {
    if (p <= 0) return -1;
    // A lone group takes the first point; this also keeps g - 1 from being a zero divisor below.
    if (g <= 1) return 0;
    // Halves round up; the quotient of whole numbers is never negative here.
    return static_cast<int64_t>(
        std::floor(static_cast<double>(i * (p - 1)) / static_cast<double>(g - 1) + 0.5));
}

SimMap Mundo::montar_mapa(const FaseDef& fase) {
    SimMap m = MapLoader::load_file(fase.get_string("mapa", "teste_floresta"));
    if (m.empty()) return m;

    const Array pontos = data().get_array("pontos_spawn");
    const Array grupos = fase.get_array("grupos");
    const int64_t g = static_cast<int64_t>(grupos.size());
    const int64_t p = static_cast<int64_t>(pontos.size());
    if (g > 0 && p == 0) {
        // Without points the groups cannot be placed: the map keeps its own spawns.
        engine::log_warning("Mundo", "fase '{}' sem pontos_spawn: mantidos os spawns do mapa",
                            fase.get_string("id"));
    } else {
        // A stage without groups also comes here, and the empty list then replaces the map's own
        // spawns.
        Array spawns;
        for (int64_t i = 0; i < g; ++i) {
            const Dictionary gr = grupos[static_cast<size_t>(i)].as_dict();
            const Variant& pt = pontos[static_cast<size_t>(ponto_do_grupo(i, g, p))];
            spawns.push_back(Dictionary{{"type", gr.get_string("type")},
                                        {"x", coord(pt, 0) + 0.5},
                                        {"y", coord(pt, 1) + 0.5},
                                        {"qty", gr.get_int("qty", 1)},
                                        {"radius", 2.5}});
        }
        m.set("spawns", spawns);
    }

    const std::string boss = fase.get_string("boss");
    if (!boss.empty()) {
        const Variant bp = data().get("boss_pos");
        m.set("boss",
              Dictionary{{"type", boss}, {"x", coord(bp, 0) + 0.5}, {"y", coord(bp, 1) + 0.5}});
    } else {
        // A stage without a boss clears the one that came with the map.
        m.set("boss", Variant());
    }
    return m;
}

}  // namespace world
