#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace scenes {

// One region of the talent tree as the canvas writes its name.
struct RegiaoArvore {
    engine::Vector2 centro;  // world point where the name goes
    std::string nome;
    std::string tipo;  // "centro": the central region, drawn as two fixed lines

    bool central() const { return tipo == "centro"; }

    // The "regioes" of a tree record; entries that are not records, or whose
    // "centro" is not a pair of numbers, are left out.
    static std::vector<RegiaoArvore> list_of(const engine::Variant& regioes);
    // A world point as tree records write it: [x, y] of numbers (or a vector).
    static bool point_of(const engine::Variant& v, engine::Vector2& out);
};

}  // namespace scenes
