/*
 * Reads the suggested builds from the game data, drops the entries whose shape is wrong, and can
 * regroup the rest by class; nothing is kept between calls, so each result is the caller's own
 * copy.
 */
#include "scenes/arvore/builds_sugeridas.hpp"

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

namespace scenes {

namespace {

// Checks the kind of the outer fields only. What the lists and dictionaries hold is not looked at,
// and neither are the optional "pontos" and "keystone".
bool valido(const engine::Dictionary& b) {
    const engine::Variant* nome = b.find("nome");
    const engine::Variant* classe = b.find("classe");
    const engine::Variant* nos = b.find("nos");
    const engine::Variant* slots = b.find("slots");
    const engine::Variant* auras = b.find("auras");
    const engine::Variant* runas = b.find("runas");
    return nome && nome->is_string() && classe && classe->is_string() && nos && nos->is_array() &&
           slots && slots->is_dict() && auras && auras->is_array() && runas && runas->is_dict();
}

}  // namespace

std::vector<BuildRecord> BuildsSugeridas::ler() {
    std::vector<BuildRecord> out;
    auto text = engine::GameData::instance().read(PATH);
    if (!text) return out;
    engine::JsonResult r = engine::json_parse(*text);
    if (!r.ok || !r.value.is_array()) {
        engine::log_warning("Arvore", "{} nao e uma lista de builds", PATH);
        return out;
    }
    // Counts rejected entries too, so the log gives the position in the file: if entry 1 of three
    // is bad, `out` holds entries 0 and 2.
    size_t i = 0;
    for (const engine::Variant& v : r.value.as_array()) {
        if (v.is_dict() && valido(v.as_dict())) {
            out.push_back(v.as_dict());
        } else {
            engine::log_warning("Arvore", "build {} de {} ignorada: falta um campo", i, PATH);
        }
        ++i;
    }
    return out;
}

std::vector<BuildRecord> BuildsSugeridas::em_ordem(const std::string& cls) {
    std::vector<BuildRecord> todas = ler(), out;
    // Two passes keep file order inside each group: classes B, A, B with `cls` A give entries 1,
    // 0, 2.
    for (const auto& b : todas)
        if (b.get_string("classe") == cls) out.push_back(b);
    for (const auto& b : todas)
        if (b.get_string("classe") != cls) out.push_back(b);
    return out;
}

}  // namespace scenes
