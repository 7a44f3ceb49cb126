/*
 * Turns the loosely typed region entries of a tree record into plain structs in their original
 * order, dropping those it cannot place. The canvas reads node positions with the same point
 * parser.
 */
#include "scenes/arvore/regiao_arvore.hpp"

namespace scenes {

// `out` is written only on success; array elements past the second are ignored.
bool RegiaoArvore::point_of(const engine::Variant& v, engine::Vector2& out) {
    if (v.is_array()) {
        engine::Array a = v.as_array();
        if (a.size() < 2 || !a[0].is_number() || !a[1].is_number()) return false;
        out = engine::Vector2(static_cast<float>(a[0].as_float()),
                              static_cast<float>(a[1].as_float()));
        return true;
    }
    if (v.type() == engine::Variant::Type::VECTOR2) {
        out = v.as_vector2();
        return true;
    }
    return false;
}

std::vector<RegiaoArvore> RegiaoArvore::list_of(const engine::Variant& regioes) {
    std::vector<RegiaoArvore> out;
    if (!regioes.is_array()) return out;
    for (const engine::Variant& r : regioes.as_array()) {
        if (!r.is_dict()) continue;
        engine::Dictionary d = r.as_dict();
        RegiaoArvore reg;
        // Tested before the texts are read, since a region without a point has nowhere to be
        // drawn.
        if (!point_of(d.get("centro"), reg.centro)) continue;
        reg.nome = d.get_string("nome");
        reg.tipo = d.get_string("tipo");
        out.push_back(std::move(reg));
    }
    return out;
}

}  // namespace scenes
