/*
 * Builds look dictionaries, either from a class name or by repairing a given look against the
 * catalogue. The defaults go through montar, while normalizar writes the same six keys itself
 * after checking each one. Nothing is cached, and a repair builds a new record.
 */
#include "game/world/outfit_looks.hpp"

#include <algorithm>
#include <string>

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

Array cores(const OutfitLooks::Cores& c) {
    return Array{c[0], c[1], c[2], c[3]};
}

LookRecord montar(std::string_view outfit, const OutfitLooks::Cores& c) {
    return LookRecord{
        {"o", std::string(outfit)}, {"s", 0}, {"c", cores(c)}, {"a", 3}, {"m", ""}, {"r", 0}};
}

}  // namespace

const LookRecord OutfitLooks::DEFAULT_LOOK = montar("warrior", OutfitLooks::CORES_PADRAO);

LookRecord OutfitLooks::default_look(std::string_view cls) {
    std::string_view outfit = "warrior";
    Cores c = CORES_PADRAO;
    for (const auto& [k, o] : CLASS_OUTFIT)
        if (k == cls) outfit = o;
    for (const auto& [k, v] : CLASS_COLORS)
        if (k == cls) c = v;
    return montar(outfit, c);
}

int64_t OutfitLooks::indice_cor(int64_t i) {
    return std::clamp<int64_t>(i, 0, N_CORES - 1);
}

LookRecord OutfitLooks::normalizar(const Variant& look, const Dictionary& catalogo) {
    const Dictionary l = look.as_dict();
    const Dictionary outfits = catalogo.get_dict("outfits");
    const Dictionary mounts = catalogo.get_dict("mounts");

    std::string o = l.get_string("o", "warrior");
    int64_t s = l.get_int("s", 0);
    const Dictionary def = outfits.get_dict(o);
    // An outfit absent from the catalogue gives an empty def, so one of these two tests clears o
    // whichever sex is asked for. Any s other than 0 is checked against "f" and kept as it is.
    if (!def.get("m").is_dict() && s == 0) o.clear();
    if (!def.get("f").is_dict() && s != 0) o.clear();
    if (o.empty()) {
        o = "warrior";
        s = 0;
    }

    Array c;
    const Array lc = l.get_array("c");
    if (lc.size() >= 4) {
        for (size_t i = 0; i < 4; ++i) c.push_back(lc[i].as_int(0));
    } else {
        c = cores(CORES_PADRAO);
    }

    std::string m = l.get_string("m");
    if (!m.empty() && !mounts.has(m)) m.clear();
    int64_t r = (l.get_int("r", 0) == 1 && !m.empty()) ? 1 : 0;
    // The mask keeps the two low bits and does not clamp: 7 becomes 3, but 4 becomes 0.
    return LookRecord{{"o", o}, {"s", s}, {"c", c}, {"a", l.get_int("a", 3) & 3},
                      {"m", m}, {"r", r}};
}

}  // namespace world
