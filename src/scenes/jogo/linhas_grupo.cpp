/*
 * Builds the party panel's rows from the social state, preferring live values from the simulation,
 * and reduces rows to a text that the caller compares to skip needless redraws.
 */
#include "scenes/jogo/linhas_grupo.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/json.hpp"
#include "game/sim/entity.hpp"

namespace scenes {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Drops fractions, so 99.9 and 99.2 both give 99 and small changes leave the signature alone.
// Non-finite values become 0 and the clamp keeps the conversion within range.
int64_t inteiro(double v) {
    return std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e15, 1e15)) : 0;
}

}  // namespace

Array LinhasGrupo::montar(const Dictionary& social, int64_t meu_pid, const std::string& sala_id,
                          const Achar& achar) {
    Array linhas;
    const Variant& grupo = social.get("grupo");
    // Without a party the list is empty, which clears the panel.
    if (!grupo.is_dict()) return linhas;
    for (const Variant& v : grupo.as_dict().get_array("membros")) {
        if (!v.is_dict()) continue;
        const Dictionary m = v.as_dict();
        const int64_t pid = m.get_int("pid", 0);
        if (pid == meu_pid) continue;
        Dictionary linha{{"nome", m.get_string("nome")},
                         {"hp", m.get_float("hp", 0.0)},
                         {"hp_max", std::max(1.0, m.get_float("hp_max", 1.0))},
                         {"level", m.get_int("nivel", 1)},
                         {"avatar", m.get_int("avatar", -1)}};
        // Only a living entity in the same room overrides the numbers and adds "pos"; otherwise
        // the row has no position.
        if (pid > 0 && achar && m.get_string("sala") == sala_id) {
            if (const sim::Entity* e = achar(pid); e && e->alive) {
                linha.set("pos", e->pos);
                linha.set("hp", e->hp);
                linha.set("hp_max", std::max(1.0, e->hp_max));
            }
        }
        linhas.push_back(linha);
    }
    return linhas;
}

std::string LinhasGrupo::assinatura(const Array& linhas) {
    Array sig;
    for (const Variant& v : linhas) {
        const Dictionary d = v.as_dict();
        const Variant* pos = d.find("pos");
        // A missing position is written as -1, -1, so gaining or losing one changes the signature.
        const engine::Vector2 p = pos ? pos->as_vector2() : engine::Vector2{-1, -1};
        sig.push_back(Array{d.get_string("nome"), inteiro(d.get_float("hp")),
                            inteiro(d.get_float("hp_max")), d.get_int("avatar", -1),
                            pos ? inteiro(p.x) : int64_t{-1}, pos ? inteiro(p.y) : int64_t{-1}});
    }
    return engine::json_stringify(sig);
}

}  // namespace scenes
