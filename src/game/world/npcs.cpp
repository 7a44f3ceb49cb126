/*
 * Merges map placements with a cached catalogue into self-contained NPC records, then answers
 * spatial questions from those records. resolver comes first: it takes the position from the
 * placement and most other fields from the catalogue entry or the generic one. bloquear, perto and
 * ponto_de_falar work on its output and read just the tile, facing and blocking kind. Of these,
 * perto alone goes back to the catalogue, for its default range.
 */
#include "game/world/npcs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "fmt/format.h"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/slug_monstro.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;

namespace {

// The position in this list is the number that face() accepts, so the order must stay clockwise
// from north.
constexpr std::array<const char*, 4> FACES = {"north", "east", "south", "west"};

Dictionary& cache() {
    static Dictionary d;
    return d;
}

// Wrongly typed values are replaced too. The result is never empty, which is what marks the cache
// as loaded.
Dictionary com_padroes(Dictionary d) {
    if (!d.get("alcance_falar").is_number()) d.set("alcance_falar", Npcs::ALCANCE_PADRAO);
    for (const char* k : {"lojas", "npcs", "generico"})
        if (!d.get(k).is_dict()) d.set(k, Dictionary());
    return d;
}

// A facing name, or a number 0 to 3 (0 north, clockwise); "" when neither.
std::string face(const Variant* v) {
    if (!v) return "";
    if (v->is_string()) {
        std::string s = v->as_string();
        for (const char* f : FACES)
            if (s == f) return s;
        return "";
    }
    // A float counts only when it is whole: 2.0 gives "south", while 1.5 and 4 give "".
    if (v->is_int() || (v->is_float() && std::floor(v->as_float()) == v->as_float())) {
        int64_t i = v->as_int(-1);
        if (i >= 0 && i < 4) return FACES[static_cast<size_t>(i)];
    }
    return "";
}

// One tile step in map axes, where y grows to the south. An unknown facing steps south, the same
// default that resolver uses.
Vector2 passo(const std::string& dir) {
    if (dir == "north") return {0, -1};
    if (dir == "east") return {1, 0};
    if (dir == "west") return {-1, 0};
    return {0, 1};
}

}  // namespace

const Dictionary& Npcs::catalogo() {
    Dictionary& c = cache();
    if (c.empty()) c = com_padroes(ler_objeto_json(NPCS_PATH));
    return c;
}

void Npcs::set_catalogo(Dictionary d) {
    // Defaults are left out for an empty dictionary, since an empty cache is the signal to read
    // the file.
    cache() = d.empty() ? Dictionary() : com_padroes(std::move(d));
}

std::string Npcs::slug(const std::string& nome) {
    return slug_monstro(nome);
}

Dictionary Npcs::loja(const std::string& id) {
    return catalogo().get_dict("lojas").get_dict(id);
}

Array Npcs::resolver(const Array& colocacoes, std::vector<std::string>& avisos) {
    const Dictionary& cat = catalogo();
    const Dictionary generico = cat.get_dict("generico");
    const Dictionary conhecidos = cat.get_dict("npcs");
    std::map<std::string, int64_t> contagem;
    Array out;
    for (const Variant& c : colocacoes) {
        const Dictionary p = c.as_dict();
        const std::string nome = p.get_string("nome");
        const std::string s = slug(nome);
        // A placement whose name gives no slug is dropped without a warning and does not count as
        // a repeat.
        if (s.empty()) continue;
        const Variant& v = conhecidos.get(s);
        const bool conhecido = v.is_dict();
        const Dictionary entrada = conhecido ? v.as_dict() : generico;
        if (!conhecido) {
            std::string aviso = fmt::format("NPC '{}' sem catalogo: generico sem loja", nome);
            // The text is searched for in the caller's list, so an unknown name is reported once
            // even across several calls that share it.
            if (std::find(avisos.begin(), avisos.end(), aviso) == avisos.end())
                avisos.push_back(aviso);
        }
        std::string id = s;
        // Counting is by slug and starts afresh on each call. The first "ana" keeps the plain id,
        // the second becomes "ana#2".
        int64_t n = ++contagem[s];
        if (n > 1) {
            id = fmt::format("{}#{}", s, n);
            avisos.push_back(fmt::format("NPC '{}' repetido no mapa: instancia {}", nome, id));
        }
        // The placement's facing wins over the catalogue entry's, and south is the last resort.
        std::string dir = face(p.find("dir"));
        if (dir.empty()) dir = face(entrada.find("dir"));
        if (dir.empty()) dir = "south";
        const std::string loja_id = entrada.get_string("loja");
        Variant look = entrada.get("look");
        // An entry without its own look borrows the generic one before falling back to {}.
        if (!look.is_dict()) look = generico.get("look");
        if (!look.is_dict()) look = Dictionary();
        const Variant& barraca = entrada.get("barraca");
        std::string bloqueio = entrada.get_string("bloqueio");
        // Without one of the two known words, the blocking kind follows from whether the entry has
        // a stall object.
        if (bloqueio != "barraca" && bloqueio != "tile")
            bloqueio = barraca.is_dict() ? "barraca" : "tile";
        // A known NPC shows the catalogue's name, an unknown one the name written in the map.
        out.push_back(NpcRecord{{"id", id},
                                {"nome", conhecido ? entrada.get_string("nome", nome) : nome},
                                {"x", p.get_int("x", 0)},
                                {"y", p.get_int("y", 0)},
                                {"dir", dir},
                                {"titulo", entrada.get_string("titulo")},
                                {"loja", loja_id},
                                {"tipo", loja(loja_id).get_string("tipo")},
                                {"look", look},
                                {"fala", entrada.get_string("fala", "...")},
                                {"barraca", barraca.is_dict() ? barraca : Variant()},
                                {"bloqueio", bloqueio}});
    }
    return out;
}

void Npcs::bloquear(SimMap& mapa, const Array& npcs) {
    const int64_t cols = mapa.get_int("cols"), rows = mapa.get_int("rows");
    auto* solid = mapa["solid"].get_if_mut<engine::PackedByteArray>();
    // The map stays untouched unless its grid covers cols * rows bytes, which keeps the index in
    // marca inside the vector.
    if (!solid || cols <= 0 || rows <= 0 || solid->size() < static_cast<size_t>(cols * rows))
        return;
    std::vector<uint8_t>& s = solid->mut_vec();
    // Tiles off the map are ignored, so a stall may overlap the edge. The grid is stored row by
    // row: x = 3, y = 2 with 10 columns is index 23.
    auto marca = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < cols && y < rows) s[static_cast<size_t>(y * cols + x)] = 1;
    };
    for (const Variant& v : npcs) {
        const Dictionary n = v.as_dict();
        const int64_t x = n.get_int("x"), y = n.get_int("y");
        if (n.get_string("bloqueio") == "barraca") {
            // A stall blocks three columns by four rows, reaching further north than south: at
            // (10, 10) it covers x 9 to 11 and y 8 to 11.
            for (int64_t yy = y - 2; yy <= y + 1; ++yy)
                for (int64_t xx = x - 1; xx <= x + 1; ++xx) marca(xx, yy);
        } else {
            marca(x, y);
        }
    }
}

NpcRecord Npcs::perto(const Array& npcs, Vector2 pos, double alcance) {
    double melhor =
        alcance >= 0.0 ? alcance : catalogo().get_float("alcance_falar", ALCANCE_PADRAO);
    NpcRecord achado;
    for (const Variant& v : npcs) {
        const Dictionary n = v.as_dict();
        // Distances run to the centre of the NPC's tile, hence the half.
        const double dx = static_cast<double>(n.get_int("x")) + 0.5 - pos.x;
        const double dy = static_cast<double>(n.get_int("y")) + 0.5 - pos.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // The limit itself is in range, and each match narrows it for the NPCs that follow.
        if (d <= melhor) {
            melhor = d;
            achado = n;
        }
    }
    return achado;
}

Vector2 Npcs::ponto_de_falar(const NpcRecord& npc) {
    // Both distances are below ALCANCE_PADRAO, so the NPC is within the default range from this
    // point. An NPC at (10, 10) facing east without a stall gives (12.5, 10.5).
    const double dist = npc.get_string("bloqueio") == "barraca" ? 2.5 : 2.0;
    const Vector2 p = passo(npc.get_string("dir"));
    return Vector2(static_cast<float>(static_cast<double>(npc.get_int("x")) + 0.5 + p.x * dist),
                   static_cast<float>(static_cast<double>(npc.get_int("y")) + 0.5 + p.y * dist));
}

}  // namespace world
