/*
 * Answers which zones exist, how each is defined, what map it plays on and where a player lands in
 * it. Ids first pass through normalizar; def then merges the zone list, its overrides and the map
 * source into a ZonaDef, and montar_mapa builds a SimMap from that. Both results are cached in the
 * one state behind estado(), whose zone list arquivo() loads on demand. Test overrides lie above
 * the file, so changing them drops both caches. validar runs over all listed zones and their
 * floors through these same methods.
 */
#include "game/world/zonas.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "engine/core/ascii_text.hpp"
#include "engine/core/log.hpp"
#include "fmt/format.h"
#include "game/world/cidade.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/slug_monstro.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Rect2;
using engine::Variant;
using engine::Vector2;
using engine::Vector2i;

namespace {

// defs and mapas are derived from arquivo and testes and are keyed by normalised id, so they have
// to be emptied whenever either source changes. testes maps a zone id to its override dictionary.
struct Estado {
    Dictionary arquivo;
    bool lido = false;
    std::map<std::string, ZonaDef> defs;
    std::map<std::string, SimMap> mapas;
    Dictionary testes;
};

Estado& estado() {
    // A local static is built on first use, so it is ready even for a caller that runs during
    // static initialisation.
    static Estado e;
    return e;
}

const Dictionary& arquivo() {
    Estado& e = estado();
    if (!e.lido) {
        Dictionary d = ler_objeto_json(Zonas::ZONAS_PATH);
        // A file that gives nothing yields a world with only the city. lido stays false in that
        // case, so the next call tries the file again.
        if (d.empty()) {
            e.arquivo = Dictionary{
                {"inicial", "cidade"}, {"zonas", Array{"cidade"}}, {"defs", Dictionary()}};
        } else {
            e.arquivo = d;
            e.lido = true;
        }
    }
    return e.arquivo;
}

bool numero(const Variant& v) {
    // NaN and the infinities are refused here, before callers turn coordinates into integers.
    return v.is_int() || (v.is_float() && std::isfinite(v.as_float()));
}

// A value taken as text: numbers as decimal text.
std::string texto(const Variant* v, const std::string& def = "") {
    // A missing key and a value of another kind, such as null or an array, both end in def.
    if (!v) return def;
    if (v->is_string()) return v->as_string();
    if (v->is_int()) return std::to_string(v->as_int());
    if (v->is_float()) return engine::format_real(v->as_float());
    return def;
}

bool quatro_numeros(const Variant& v) {
    const auto* a = v.get_if<Array>();
    // Exactly four entries are required. Code that indexes an area from 0 to 3 relies on this test
    // having passed.
    return a && a->size() == 4 && std::all_of(a->begin(), a->end(), numero);
}

// [x, y] of the first two coordinates of a point, or nothing.
bool par(const Variant& v, int64_t& x, int64_t& y) {
    const auto* a = v.get_if<Array>();
    // On failure x and y are left untouched, so callers can preset them or try a second source.
    // Further entries are ignored: [4, 9, 7] gives 4 and 9.
    if (!a || a->size() < 2 || !numero((*a)[0]) || !numero((*a)[1])) return false;
    x = (*a)[0].as_int();
    y = (*a)[1].as_int();
    return true;
}

bool listada(const std::string& id) {
    // A test override alone is enough to make a zone exist, even when the file does not list it.
    return arquivo().get_array("zonas").has(Variant(id)) || estado().testes.has(id);
}

Dictionary overrides(const std::string& id) {
    Dictionary ov = arquivo().get_dict("defs").get_dict(id);
    // The merge works on whole top-level keys: a test that gives "pontos" replaces the file's
    // "pontos" instead of adding to it.
    for (const auto& [k, v] : estado().testes.get_dict(id)) ov.set(k, v);
    return ov;
}

std::string slug_mapa(const std::string& id) {
    return overrides(id).get_string("mapa", id);
}

// The number after "@", or nothing when the id holds no floor.
bool andar_do_id(const std::string& id, std::string& base, int64_t& z) {
    const size_t at = id.find('@');
    // An id that begins with "@" has no base and is not treated as a floor.
    if (at == std::string::npos || at == 0) return false;
    const std::string n = id.substr(at + 1);
    // Nine digits at most keep std::stoll within range. Signs, spaces and a second "@" fail the
    // digit test, so "a@b@3" is no floor, while "a@08" gives base "a" and floor 8.
    if (n.empty() || n.size() > 9 ||
        !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    base = id.substr(0, at);
    z = std::stoll(n);
    return true;
}

Dictionary pontos_de(const MapaFonteRecord& fonte) {
    Dictionary pontos;
    for (const auto& [k, v] : fonte.get_dict("pontos")) {
        int64_t x = 0, y = 0;
        if (par(v, x, y)) pontos.set(k, Array{x, y});
    }
    int64_t x = 0, y = 0;
    // player_start only fills in for a missing "inicio"; a point of that name in the source wins.
    if (!pontos.has("inicio") && par(fonte.get("player_start"), x, y))
        pontos.set("inicio", Array{x, y});
    return pontos;
}

Rect2 rect_de(const Array& area) {
    // An exit without an area gets an empty rectangle, which saida_no_ponto passes over.
    if (area.size() != 4) return Rect2{};
    return Rect2{
        Vector2(static_cast<float>(area[0].as_float()), static_cast<float>(area[1].as_float())),
        Vector2(static_cast<float>(area[2].as_float()), static_cast<float>(area[3].as_float()))};
}

// Makes exits from the map source itself: one for each portal, then one for each step between
// floors. It takes the base id, not the floor's own, so that names and destinations built from it
// are the same on every floor.
Array saidas_automaticas(const MapaFonteRecord& fonte, const std::string& base, bool chefe) {
    Array out;
    for (const Variant& v : fonte.get_array("portais")) {
        const auto* p = v.get_if<Dictionary>();
        if (!p) continue;
        const std::string bruto = texto(p->find("destino"));
        // The target is written as free text and matched by slug against the listed zones. Without
        // a match the raw text stays as the destination, and validar then reports it unless some
        // stage has that id.
        const std::string achado = Zonas::por_slug(slug_monstro(bruto));
        const std::string alvo = achado.empty() ? bruto : achado;
        std::string entrada = texto(p->find("entrada"));
        // A portal without an arrival point looks for one named after the zone it leaves: from
        // "floresta" it leads to "chegada-floresta" in the target.
        if (entrada.empty()) entrada = "chegada-" + slug_monstro(base);
        Dictionary s{{"nome", texto(p->find("nome"))},
                     {"area", p->get("area")},
                     {"modo", "pisar"},
                     {"destino", alvo},
                     {"entrada", entrada},
                     {"rotulo", p->has("rotulo") ? texto(p->find("rotulo"))
                                                 : "Portal: " + Zonas::nome_curto(alvo)},
                     {"cor", p->has("cor") ? texto(p->find("cor"))
                                           : std::string(achado == "cidade" ? "azul" : "dourado")},
                     {"direcao", texto(p->find("direcao"))}};
        // A requirement given by the portal wins. Otherwise a boss zone puts the boss requirement
        // on its portals, except those that lead to the city, so the way back there stays open.
        if (p->get("requisito").is_dict())
            s.set("requisito", p->get("requisito"));
        else if (chefe && achado != "cidade")
            s.set("requisito", Dictionary{{"chefe", true}});
        out.push_back(Zonas::normalizar_saida(s, {}));
    }
    const int64_t proprio = fonte.get_int("andar", 7);
    // A source that names no main floor counts its own floor as the main one.
    const int64_t principal = fonte.get_int("principal", proprio);
    for (const Variant& v : fonte.get_array("degraus")) {
        const Dictionary d = v.as_dict();
        const Array dest = d.get_array("dest");
        const int64_t x = d.get_int("x"), y = d.get_int("y");
        // A step whose destination has no floor entry leads to floor 7.
        const int64_t dx = dest.at_or_nil(0).as_int(), dy = dest.at_or_nil(1).as_int(),
                      dz = dest.at_or_nil(2).as_int(7);
        const std::string tipo = d.get_string("tipo");
        std::string direcao;
        if (tipo == "north")
            direcao = "norte";
        else if (tipo == "south")
            direcao = "sul";
        else if (tipo == "east")
            direcao = "leste";
        else if (tipo == "west")
            direcao = "oeste";
        // The main floor is addressed by the bare base id and the others with "@": with base
        // "mina" and main floor 7, dz 7 gives "mina" and dz 8 gives "mina@8". Larger z lies
        // deeper, so going from 7 to 8 is labelled "Descer" and from 7 to 6 "Subir". The landing
        // tile travels in "entrada_pos", which is why "entrada" is empty.
        Dictionary s{
            {"nome", fmt::format("andar-{}-{}", x, y)},
            {"area", Array{x, y, 1, 1}},
            {"modo", "andar"},
            {"destino", dz == principal ? base : fmt::format("{}@{}", base, dz)},
            {"entrada", ""},
            {"entrada_pos", Array{dx, dy}},
            {"rotulo", tipo == "teleporte" ? "Teleporte" : (dz > proprio ? "Descer" : "Subir")},
            {"tipo_degrau", tipo},
            {"direcao", direcao}};
        out.push_back(Zonas::normalizar_saida(s, {}));
    }
    return out;
}

Array saidas_de(const Array& declaradas, const Dictionary& pontos, const MapaFonteRecord& fonte,
                const std::string& base, bool chefe) {
    Array out;
    for (const Variant& v : declaradas)
        if (const auto* d = v.get_if<Dictionary>())
            out.push_back(Zonas::normalizar_saida(*d, pontos));
    // Declared exits come first. saida_no_ponto returns the first match, so where areas overlap a
    // declared exit wins over a portal or a step.
    for (const Variant& v : saidas_automaticas(fonte, base, chefe)) out.push_back(v);
    return out;
}

// Sets the four limits that depend on the zone type. A value in regras wins over the type's
// default; types other than "cidade" and "instancia" get a cap of 60 and a combat lock of 3.
void padroes_do_tipo(ZonaDef& d, const Dictionary& regras, const std::string& tipo) {
    int64_t cap = 60, bloqueio = 3;
    bool segura = false, persistente = false;
    if (tipo == "cidade") {
        cap = 400;
        segura = persistente = true;
        bloqueio = 0;
    } else if (tipo == "instancia") {
        cap = 24;
        bloqueio = 0;
    }
    d.set("cap", regras.get_int("cap", cap));
    d.set("segura", regras.get_bool("segura", segura));
    d.set("persistente", regras.get_bool("persistente", persistente));
    d.set("bloqueio_combate_s",
          regras.get_float("bloqueio_combate_s", static_cast<double>(bloqueio)));
}

bool verdade(const Variant& v) {
    return v.is_bool() ? v.as_bool() : v.truthy();
}

// Builds the definition of a listed zone from three layers, weakest first: the map source's "zona"
// block, the zone file's "defs" entry and the test overrides.
ZonaDef def_listada(const std::string& id) {
    const Dictionary ov = overrides(id);
    const std::string slug = ov.get_string("mapa", id);
    const MapaFonteRecord fonte = MapaFonte::carregar(slug);

    Dictionary regras = fonte.get_dict("zona");
    // These four keys are worked out further down from sources of their own, so a "zona" block
    // cannot set them.
    for (const char* k : {"saidas", "pontos", "mapa", "npcs"}) regras.erase(k);
    for (const auto& [k, v] : ov)
        if (k != Variant("saidas") && k != Variant("pontos")) regras.set(k, v);

    // Starting from the merged rules keeps keys this code does not know; the known ones are then
    // written over with their defaults filled in.
    ZonaDef d = regras;
    const std::string tipo = regras.get_string("tipo", id == "cidade" ? "cidade" : "aberta");
    d.set("id", id);
    d.set("mapa", slug);
    d.set("tipo", tipo);
    d.set("nome",
          regras.has("nome") ? regras.get_string("nome", id) : fonte.get_string("nome", id));
    d.set("renascer", regras.get_string("renascer", "inicio"));
    d.set("nuvens",
          regras.has("nuvens") ? verdade(regras.get("nuvens")) : verdade(fonte.get("nuvens")));
    d.set("carregando", regras.get_dict("carregando"));
    d.set("ativa", regras.get_bool("ativa", true));
    d.set("chefe", regras.get_bool("chefe", false));
    d.set("respawn_mult", regras.get_float("respawn_mult", 1.0));
    padroes_do_tipo(d, regras, tipo);

    Dictionary pontos = pontos_de(fonte);
    // The city needs a start point even when its map source has none: it takes the one in
    // Cidade::data(), or [5, 5] if that cannot be read.
    if (id == "cidade" && !pontos.has("inicio")) {
        int64_t x = 5, y = 5;
        if (!par(Cidade::data().get("inicio"), x, y)) x = y = 5;
        pontos.set("inicio", Array{x, y});
    }
    // Overrides are laid over the map's points one by one, so moving a single point keeps the
    // others. Entries that are not coordinates are skipped and the map's value stays.
    for (const auto& [k, v] : ov.get_dict("pontos")) {
        int64_t x = 0, y = 0;
        if (par(v, x, y)) pontos.set(k, Array{x, y});
    }
    d.set("pontos", pontos);
    d.set("andar", fonte.get_int("andar", -1));

    // An override list replaces the map's declared exits as a whole, and an empty list removes
    // them. Portals and steps are still added by saidas_de in either case.
    const Array declaradas =
        ov.get("saidas").is_array() ? ov.get_array("saidas") : fonte.get_array("saidas");
    d.set("saidas", saidas_de(declaradas, pontos, fonte, id, d.get_bool("chefe")));

    if (id == "cidade") {
        d.set("npcs", Cidade::npcs());
    } else {
        std::vector<std::string> avisos;
        const Array colocacoes =
            ov.get("npcs").is_array() ? ov.get_array("npcs") : fonte.get_array("npcs");
        d.set("npcs", Npcs::resolver(colocacoes, avisos));
        // Placements that draw a warning do not stop the zone from being defined.
        for (const auto& a : avisos) engine::log_warning("Zonas[" + id + "]", "{}", a);
    }
    return d;
}

// Derives a floor from its base zone: the rules are inherited, while points, exits and NPCs come
// from the floor's own map source. An empty result means that the base or the floor does not
// exist.
ZonaDef def_andar(const std::string& id, const std::string& base, int64_t z) {
    if (!listada(base)) return {};
    // The base is the text before the first "@", so it holds none itself and this call cannot come
    // back here.
    const ZonaDef b = Zonas::def(base);
    if (b.empty()) return {};
    const std::string slug = slug_mapa(base);
    const std::vector<int64_t> fl = MapaFonte::andares(slug);
    // The floor is checked against the map's list before its source is loaded.
    if (std::find(fl.begin(), fl.end(), z) == fl.end()) return {};
    const std::string mapa = fmt::format("{}@{}", slug, z);
    const MapaFonteRecord fonte = MapaFonte::carregar(mapa);
    if (fonte.empty()) return {};
    ZonaDef d = b;
    d.set("id", id);
    d.set("mapa", mapa);
    d.set("base", base);
    d.set("andar", z);
    d.set("nome", fmt::format("{} - {}", b.get_string("nome"), Zonas::rotulo_andar(z)));
    d.set("nuvens", false);
    // Set again because the copy would carry over the base's values: floors of a persistent zone
    // are not persistent themselves.
    d.set("persistente", false);
    const Dictionary pontos = pontos_de(fonte);
    d.set("pontos", pontos);
    d.set("saidas", saidas_de(fonte.get_array("saidas"), pontos, fonte, base, b.get_bool("chefe")));
    std::vector<std::string> descartados;
    d.set("npcs", Npcs::resolver(fonte.get_array("npcs"), descartados));
    return d;
}

// A definition made from a campaign stage (not a listed zone of type "instancia").
bool eh_fase(const ZonaDef& d) {
    return d.has("fase");
}

// Last resort of def for an id that is not listed: a campaign stage becomes an instance. It has no
// points, so chegada falls back to the map's player_start, and no exits or NPCs.
ZonaDef def_fase(const std::string& id) {
    const FaseRef r = Mundo::achar_fase(id);
    if (r.vazio()) return {};
    ZonaDef d{{"id", id},
              {"mapa", r.fase.get_string("mapa", "teste_floresta")},
              {"tipo", "instancia"},
              {"nome", r.fase.get_string("nome", id)},
              {"renascer", "inicio"},
              {"nuvens", false},
              {"carregando", Dictionary()},
              {"ativa", true}};
    padroes_do_tipo(d, {}, "instancia");
    d.set("pontos", Dictionary());
    d.set("saidas", Array());
    d.set("npcs", Array());
    // eh_fase looks for this key, and montar_mapa hands its value to Mundo.
    d.set("fase", r.fase);
    return d;
}

Vector2i tile_de(Vector2 p) {
    // floor, not a plain cast, which would round towards zero: -0.5 becomes tile -1 and stays
    // outside the map instead of landing on tile 0.
    return Vector2i(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)));
}

// The first exit whose area holds the point, or null.
const Variant* saida_no_ponto(const Array& saidas, Vector2 p) {
    for (const Variant& s : saidas) {
        const Rect2 r = s.as_dict().get("rect").as_rect2();
        // An exit without an area has a rectangle of no width and can hold no point.
        if (r.size.x > 0 && r.has_point(p)) return &s;
    }
    return nullptr;
}

bool em_alguma_saida(const Array& saidas, Vector2 p) {
    return saida_no_ponto(saidas, p) != nullptr;
}

bool solido(const SimMap& m, int64_t x, int64_t y) {
    const int64_t cols = m.get_int("cols"), rows = m.get_int("rows");
    // Outside the map counts as solid, which keeps the arrival search inside it. This also has to
    // come before the index is computed, since a negative x or y would give a wrong cell.
    if (x < 0 || y < 0 || x >= cols || y >= rows) return true;
    const auto* s = m.get("solid").get_if<engine::PackedByteArray>();
    const size_t i = static_cast<size_t>(y * cols + x);
    // Without a mask, or with one too short for the cell, the cell counts as open.
    return s && i < s->size() && (*s)[i] != 0;
}

bool muda(const SimMap& m, int64_t x, int64_t y) {
    // There is no bounds test here; the caller has to rule out cells off the map first, as busca
    // does with solido.
    const size_t i = static_cast<size_t>(y * m.get_int("cols") + x);
    const Variant& v = m.get("muda");
    if (const auto* p = v.get_if<engine::PackedInt32Array>()) return i < p->size() && (*p)[i] != 0;
    if (const auto* a = v.get_if<Array>()) return a->at_or_nil(i).as_int() != 0;
    return false;
}

// Finds the free tile nearest to base and returns its centre. A tile is free when it is not solid,
// not in an exit, not marked in "muda" and not occupied.
Vector2 busca(const std::string& destino, const SimMap& m, Vector2i base,
              const std::vector<Vector2>& ocupados) {
    const Array saidas = Zonas::def(destino).get_array("saidas");
    std::set<std::pair<int32_t, int32_t>> tomados;
    for (const Vector2& o : ocupados) {
        const Vector2i t = tile_de(o);
        tomados.insert({t.x, t.y});
    }
    std::vector<Vector2i> cand;
    const int32_t r = static_cast<int32_t>(Zonas::RAIO_CHEGADA);
    for (int32_t dy = -r; dy <= r; ++dy)
        for (int32_t dx = -r; dx <= r; ++dx) cand.push_back(Vector2i(dx, dy));
    // Nearest first by squared distance, with ties broken by row and then column, so equal input
    // gives the same tile each time. The order begins (0,0), (0,-1), (-1,0), (1,0), (0,1).
    std::stable_sort(cand.begin(), cand.end(), [](const Vector2i& a, const Vector2i& b) {
        const int32_t da = a.x * a.x + a.y * a.y, db = b.x * b.x + b.y * b.y;
        if (da != db) return da < db;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    });
    for (const Vector2i& c : cand) {
        const int64_t x = base.x + c.x, y = base.y + c.y;
        const Vector2 centro(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // solido stands first because it refuses cells off the map before muda computes an index.
        // Exit tiles are refused so that an arriving player is not sent on at once.
        if (solido(m, x, y) || em_alguma_saida(saidas, centro) || muda(m, x, y)) continue;
        if (tomados.count({static_cast<int32_t>(x), static_cast<int32_t>(y)})) continue;
        return centro;
    }
    // With no free tile in range the base tile is returned untested, so the caller still gets a
    // position.
    return Vector2(static_cast<float>(base.x) + 0.5f, static_cast<float>(base.y) + 0.5f);
}

// Chebyshev distance from a tile to the nearest tile an area covers.
int64_t distancia(int64_t tx, int64_t ty, const Array& area) {
    // The area's last tile is start plus size minus 1, and a tile inside gives 0. For area [10, 5,
    // 2, 1], which covers x 10 to 11, tile (13, 5) gives dx 2 and dy 0, so 2. The area must have
    // four entries.
    const int64_t x0 = area[0].as_int(), y0 = area[1].as_int();
    const int64_t x1 = x0 + area[2].as_int() - 1, y1 = y0 + area[3].as_int() - 1;
    const int64_t dx = std::max<int64_t>({x0 - tx, int64_t{0}, tx - x1});
    const int64_t dy = std::max<int64_t>({y0 - ty, int64_t{0}, ty - y1});
    return std::max(dx, dy);
}

std::string area_texto(const Array& a) {
    return fmt::format("[{}, {}, {}, {}]", a[0].as_int(), a[1].as_int(), a[2].as_int(),
                       a[3].as_int());
}

bool sobrepoe(const Rect2& a, const Rect2& b) {
    // The comparisons are strict, so areas that only share an edge do not overlap: [0, 0, 1, 1]
    // and [1, 0, 1, 1] are apart.
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

}  // namespace

// Gives a zone's display name from the overrides or, without one, from its id. It must not ask
// def: exits use it for their labels while a definition is being built, and two zones with portals
// to each other would then call one another without end.
std::string Zonas::nome_curto(const std::string& id) {
    const Dictionary t = estado().testes.get_dict(id);
    if (t.has("nome")) return t.get_string("nome");
    const Dictionary d = arquivo().get_dict("defs").get_dict(id);
    if (d.has("nome")) return d.get_string("nome");
    if (id == "cidade") return "Cidade";
    std::vector<std::string> palavras;
    std::string atual;
    auto fecha = [&]() {
        if (!atual.empty()) palavras.push_back(atual);
        atual.clear();
    };
    auto classe = [](char c) {
        if (std::isdigit(static_cast<unsigned char>(c))) return 1;
        if (std::isalpha(static_cast<unsigned char>(c))) return 2;
        return 3;
    };
    for (char c : id) {
        if (c == '_' || c == '-' || c == ' ') {
            fecha();
            continue;
        }
        // A word also ends where digits meet letters, so "mina_velha2" gives "Mina Velha 2". Bytes
        // that are neither, such as "@", never cause a break.
        if (!atual.empty() && (classe(atual.back()) == 1) != (classe(c) == 1) &&
            (classe(c) <= 2 && classe(atual.back()) <= 2))
            fecha();
        atual += c;
    }
    fecha();
    std::string out;
    for (std::string p : palavras) {
        p = engine::ascii_lower(p);
        // fecha stores no empty words, so p[0] exists.
        p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// Brings an exit from any source to one set of keys, keeping the others as they are. pontos
// supplies the area of an exit that gives only a name.
SaidaRecord Zonas::normalizar_saida(const Dictionary& fonte, const Dictionary& pontos) {
    SaidaRecord s = fonte;
    std::string nome;
    for (const char* k : {"nome", "zona", "waypoint"}) {
        // The first key present wins, even when its text is empty.
        if (fonte.has(k)) {
            nome = texto(fonte.find(k));
            break;
        }
    }
    s.set("nome", nome);
    Array area;
    // An explicit area goes before the point of the same name. An exit "norte" without an area and
    // a point "norte" at [12, 3] gives [12, 3, 1, 1]; with neither, the area stays [] and validar
    // reports it.
    if (quatro_numeros(fonte.get("area"))) {
        const Array a = fonte.get_array("area");
        area = Array{a[0], a[1], a[2], a[3]};
    } else {
        int64_t x = 0, y = 0;
        if (!nome.empty() && par(pontos.get(nome), x, y)) area = Array{x, y, 1, 1};
    }
    s.set("area", area);
    s.set("rect", rect_de(area));
    s.set("direcao", texto(fonte.find("direcao")));
    s.set("destino", texto(fonte.find("destino")));
    // Only a missing key becomes "inicio". An empty text is kept, as floor changes give it on
    // purpose and land by "entrada_pos".
    s.set("entrada", fonte.has("entrada") ? texto(fonte.find("entrada")) : std::string("inicio"));
    s.set("modo", texto(fonte.find("modo"), "borda"));
    s.set("rotulo", texto(fonte.find("rotulo")));
    return s;
}

std::string Zonas::id_base(const std::string& id) {
    const size_t at = id.find('@');
    // Works on the text alone and does not ask whether a valid floor follows the "@".
    return (at == std::string::npos || at == 0) ? id : id.substr(0, at);
}

std::string Zonas::rotulo_andar(int64_t z) {
    // Floor numbers grow downwards from 7: 9 gives "Subsolo 2" and 5 gives "Andar 2".
    if (z == 7) return "Terreo";
    if (z > 7) return fmt::format("Subsolo {}", z - 7);
    return fmt::format("Andar {}", 7 - z);
}

// Gives the main floor a single id, so that it has one cache entry and ids can be compared as
// text. With main floor 7, "mina@7" becomes "mina" while "mina@8" stays. An id that cannot be
// resolved comes back unchanged, so a result is no proof that the zone exists.
std::string Zonas::normalizar(const std::string& id) {
    std::string base;
    int64_t z = 0;
    if (!andar_do_id(id, base, z) || !listada(base)) return id;
    const std::string slug = slug_mapa(base);
    if (MapaFonte::andares(slug).empty()) return id;
    return z == MapaFonte::principal(slug) ? base : id;
}

std::string Zonas::inicial() {
    return arquivo().get_string("inicial", "cidade");
}

// The file's order comes first, then zones known only through test overrides. Repeated ids and
// entries that are not text are dropped.
std::vector<std::string> Zonas::lista() {
    std::vector<std::string> out;
    for (const Variant& v : arquivo().get_array("zonas"))
        if (v.is_string() && std::find(out.begin(), out.end(), v.as_string()) == out.end())
            out.push_back(v.as_string());
    for (const auto& [k, v] : estado().testes) {
        const std::string id = k.as_string();
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    return out;
}

int64_t Zonas::andar_de(const std::string& id) {
    std::string base;
    int64_t z = 0;
    // The number is taken from the id without checking that the floor exists; -1 stands for an id
    // without a known floor.
    if (andar_do_id(id, base, z)) return z;
    if (id.find('@') == std::string::npos && listada(id)) {
        const std::string slug = slug_mapa(id);
        return MapaFonte::andares(slug).empty() ? -1 : MapaFonte::principal(slug);
    }
    return -1;
}

std::vector<std::string> Zonas::ids_andares(const std::string& id) {
    std::vector<std::string> out{id};
    if (id.find('@') != std::string::npos || !listada(id)) return out;
    const std::vector<int64_t> fl = MapaFonte::andares(slug_mapa(id));
    // The loop skips index 0: the list is taken to start with the main floor, for which the bare
    // id already stands.
    for (size_t i = 1; i < fl.size(); ++i) out.push_back(fmt::format("{}@{}", id, fl[i]));
    return out;
}

bool Zonas::existe(const std::string& id) {
    std::string base;
    int64_t z = 0;
    if (andar_do_id(id, base, z)) {
        if (!listada(base)) return false;
        const std::vector<int64_t> fl = MapaFonte::andares(slug_mapa(base));
        return std::find(fl.begin(), fl.end(), z) != fl.end();
    }
    // An "@" that is not followed by a floor number names nothing, and def treats such an id the
    // same way.
    if (id.find('@') != std::string::npos && id.find('@') > 0) return false;
    return listada(id) || !Mundo::achar_fase(id).vazio();
}

std::string Zonas::por_slug(const std::string& slug) {
    // The first zone in list order wins when two ids share a slug. An empty answer means no match.
    for (const std::string& id : lista())
        if (slug_monstro(id) == slug) return id;
    return "";
}

ZonaDef Zonas::def(const std::string& id_bruto) {
    const std::string id = normalizar(id_bruto);
    Estado& e = estado();
    if (auto it = e.defs.find(id); it != e.defs.end()) return it->second;
    ZonaDef d;
    std::string base;
    int64_t z = 0;
    if (andar_do_id(id, base, z))
        d = def_andar(id, base, z);
    else if (id.find('@') != std::string::npos)
        d = {};
    else if (listada(id))
        d = def_listada(id);
    else
        d = def_fase(id);
    // Empty definitions are not cached, so an unknown id is worked out again on each call.
    if (!d.empty()) estado().defs[id] = d;
    return d;
}

// Builds the simulation map that belongs to a definition and keeps it by normalised id. Stages and
// the city have builders of their own; the point, NPC and respawn adjustments below apply to the
// remaining zones only.
SimMap Zonas::montar_mapa(const std::string& id_bruto) {
    const std::string id = normalizar(id_bruto);
    if (auto it = estado().mapas.find(id); it != estado().mapas.end()) return it->second;
    const ZonaDef d = def(id);
    if (d.empty()) return {};
    const std::string tipo = d.get_string("tipo");
    SimMap m;
    // Only a stage instance plays on its stage's map; a listed zone of type
    // "instancia" loads its own "mapa" like any other zone.
    if (eh_fase(d)) {
        m = Mundo::montar_mapa(d.get_dict("fase"));
    } else if (id == "cidade") {
        m = Cidade::montar_mapa();
    } else {
        m = MapLoader::load_file(d.get_string("mapa"));
        if (m.empty()) return {};
        // A zone of type "cidade" has neither spawns nor a boss. Elsewhere the map's boss stays
        // only when the zone's "chefe" rule is on.
        if (tipo == "cidade") {
            m.set("spawns", Array());
            m.set("boss", Variant());
        } else if (!d.get_bool("chefe")) {
            m.set("boss", Variant());
        }
        int64_t x = 0, y = 0;
        // The definition's "inicio", with overrides applied, replaces the start stored in the map.
        // Half a tile is added to reach the cell's centre.
        if (par(d.get_dict("pontos").get("inicio"), x, y))
            m.set("player_start",
                  Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        Npcs::bloquear(m, d.get_array("npcs"));
        m.set("segura", d.get_bool("segura"));
        const double mult = d.get_float("respawn_mult", 1.0);
        // Scales the spawns but not the boss: 60 seconds with a factor of 1.5 become 90. Spawns
        // without a numeric "respawn_s" are passed on as they are.
        if (mult != 1.0) {
            Array spawns;
            for (const Variant& v : m.get_array("spawns")) {
                Dictionary s = v.as_dict();
                if (const Variant* r = s.find("respawn_s"); r && numero(*r))
                    s.set("respawn_s", r->as_float() * mult);
                spawns.push_back(s);
            }
            m.set("spawns", spawns);
        }
    }
    // A failed build is not cached and is tried again on the next call.
    if (m.empty()) return {};
    estado().mapas[id] = m;
    return m;
}

bool Zonas::aceita_entrada(const std::string& id_bruto) {
    const std::string id = normalizar(id_bruto);
    // The city accepts entry whatever its "ativa" rule says.
    if (id == "cidade") return true;
    if (!existe(id)) return false;
    // Every definition that could be built sets "ativa", so the false here covers one that could
    // not.
    return def(id).get_bool("ativa", false);
}

SaidaRecord Zonas::saida_em(const std::string& id, Vector2 pos) {
    const Array saidas = def(id).get_array("saidas");
    const Variant* s = saida_no_ponto(saidas, pos);
    // An empty record means that the point lies in no exit.
    return s ? s->as_dict() : SaidaRecord();
}

SaidaRecord Zonas::saida_por_nome(const std::string& id, const std::string& nome) {
    for (const Variant& s : def(id).get_array("saidas"))
        if (s.as_dict().get_string("nome") == nome) return s.as_dict();
    return {};
}

// Turns an arrival point's name into a free position. The tile comes from the named point, then
// from "inicio", then from the map's player_start; busca then looks around it. (-1, -1) means that
// the zone or its map could not be built.
Vector2 Zonas::chegada(const std::string& destino, const std::string& ponto,
                       const std::vector<Vector2>& ocupados) {
    const ZonaDef d = def(destino);
    const SimMap m = montar_mapa(destino);
    if (d.empty() || m.empty()) return Vector2(-1, -1);
    const Dictionary pontos = d.get_dict("pontos");
    int64_t x = 0, y = 0;
    // A failed par leaves x and y as they were, so the second attempt starts clean.
    if (!par(pontos.get(ponto), x, y) && !par(pontos.get("inicio"), x, y)) {
        const Vector2 s = m.get("player_start").as_vector2();
        x = static_cast<int64_t>(s.x);
        y = static_cast<int64_t>(s.y);
    }
    return busca(destino, m, Vector2i(static_cast<int32_t>(x), static_cast<int32_t>(y)), ocupados);
}

// Like chegada, but for a landing tile already known by its coordinates, so no point names are
// looked up.
Vector2 Zonas::chegada_em(const std::string& destino, Vector2i tile,
                          const std::vector<Vector2>& ocupados) {
    if (def(destino).empty()) return Vector2(-1, -1);
    const SimMap m = montar_mapa(destino);
    if (m.empty()) return Vector2(-1, -1);
    return busca(destino, m, tile, ocupados);
}

// Checks every listed zone with all its floors and collects problems instead of stopping at the
// first. Broken links and areas are errors; one-way or unreachable places are warnings. Every
// definition and map it manages to build stays in the caches.
Dictionary Zonas::validar() {
    std::vector<std::string> erros, avisos;
    for (const std::string& zona : lista()) {
        const std::vector<std::string> andares = ids_andares(zona);
        for (const std::string& id : andares) {
            const ZonaDef d = def(id);
            const SimMap m = d.empty() ? SimMap() : montar_mapa(id);
            // Without a definition and a map none of the later checks can run, so the floor is
            // reported once and skipped.
            if (d.empty() || m.empty()) {
                erros.push_back(fmt::format("zona '{}': mapa ausente", id));
                continue;
            }
            const Array saidas = d.get_array("saidas");
            const std::string eu = normalizar(id);
            if (d.get_bool("ativa", true) && saidas.empty() && !eh_fase(d))
                avisos.push_back(fmt::format("zona '{}' ativa sem nenhuma saida", id));

            for (const auto& [k, v] : d.get_dict("pontos")) {
                const std::string nome = k.as_string();
                // Only points named as arrivals are held to the minimum distance.
                if (nome.rfind("chegada-", 0) != 0) continue;
                int64_t px = 0, py = 0;
                if (!par(v, px, py)) continue;
                for (const Variant& sv : saidas) {
                    const Dictionary s = sv.as_dict();
                    if (s.get_string("modo") == "andar" || !quatro_numeros(s.get("area")) ||
                        s.get("rect").as_rect2().size.x <= 0)
                        continue;
                    // With an exit area [10, 5, 2, 1], a point at (12, 5) is 1 away and is
                    // reported, while (13, 5) is 2 away and passes.
                    if (distancia(px, py, s.get_array("area")) < 2)
                        erros.push_back(
                            fmt::format("ponto '{}' de '{}' fica a menos de 2 tiles de '{}' "
                                        "(minimo 2: o jogador voltaria sozinho)",
                                        nome, id, s.get_string("nome")));
                }
            }

            const int64_t cols = m.get_int("cols"), rows = m.get_int("rows");
            for (const Variant& sv : saidas) {
                const Dictionary s = sv.as_dict();
                const std::string nome = fmt::format("{}/{}", id, s.get_string("nome"));
                if (!quatro_numeros(s.get("area"))) {
                    erros.push_back(fmt::format("saida {}: sem area", nome));
                    continue;
                }
                const Array area = s.get_array("area");
                const int64_t ax = area[0].as_int(), ay = area[1].as_int(), aw = area[2].as_int(),
                              ah = area[3].as_int();
                // The end of the area is exclusive: on a map of 50 columns, x 49 with width 1
                // reaches 50 and still fits.
                if (ax < 0 || ay < 0 || ax + aw > cols || ay + ah > rows)
                    erros.push_back(
                        fmt::format("saida {}: area fora do mapa {}", nome, area_texto(area)));
                const std::string modo = s.get_string("modo");
                // Only the area's first cell is tested.
                if (modo == "pisar" && solido(m, ax, ay))
                    erros.push_back(
                        fmt::format("portal {}: fica em tile solido {}", nome, area_texto(area)));
                const std::string destino = s.get_string("destino");
                if (!existe(destino)) {
                    erros.push_back(
                        fmt::format("saida {}: destino '{}' nao existe", nome, destino));
                    // The remaining checks need the destination's definition.
                    continue;
                }
                const ZonaDef dd = def(destino);
                const Array saidas_dest = dd.get_array("saidas");
                if (modo == "andar") {
                    const Rect2 r = s.get("rect").as_rect2();
                    for (const Variant& ov : saidas) {
                        const Dictionary o = ov.as_dict();
                        if (o.get_string("modo") == "andar") continue;
                        // Where a step shares tiles with another exit, a lookup by position finds
                        // only the one that comes first in the list.
                        if (sobrepoe(r, o.get("rect").as_rect2()))
                            erros.push_back(
                                fmt::format("degrau {} fica dentro da saida '{}' (separe os dois)",
                                            nome, o.get_string("nome")));
                    }
                    // Teleports may lead one way, so no return step is looked for.
                    if (s.get_string("tipo_degrau") == "teleporte") continue;
                    int64_t ex = 0, ey = 0;
                    par(s.get("entrada_pos"), ex, ey);
                    // A way back is a step on the destination floor that leads here and lies
                    // within 2 tiles of the landing tile. Both ids are normalised, so "mina@7" and
                    // "mina" match when 7 is the main floor.
                    const bool volta =
                        std::any_of(saidas_dest.begin(), saidas_dest.end(), [&](const Variant& ov) {
                            const Dictionary o = ov.as_dict();
                            return o.get_string("modo") == "andar" &&
                                   o.get_string("tipo_degrau") != "teleporte" &&
                                   normalizar(o.get_string("destino")) == eu &&
                                   quatro_numeros(o.get("area")) &&
                                   distancia(ex, ey, o.get_array("area")) <= 2;
                        });
                    if (!volta)
                        avisos.push_back(fmt::format(
                            "degrau {}: so ida (nao ha degrau de volta perto de ({},{}) em '{}')",
                            nome, ex, ey, destino));
                    continue;
                }
                const Dictionary pontos_dest = dd.get_dict("pontos");
                std::string entrada = s.get_string("entrada");
                if (!pontos_dest.has(entrada)) {
                    // A portal may fall back to "inicio", because its arrival name is often
                    // derived rather than written. For other modes a missing point is an error.
                    if (modo == "pisar" && pontos_dest.has("inicio")) {
                        entrada = "inicio";
                    } else {
                        erros.push_back(fmt::format("saida {}: entrada '{}' nao existe em '{}'",
                                                    nome, entrada, destino));
                        continue;
                    }
                }
                const SimMap md = montar_mapa(destino);
                if (md.empty()) {
                    erros.push_back(
                        fmt::format("saida {}: mapa de '{}' nao pode ser montado", nome, destino));
                    continue;
                }
                int64_t px = 0, py = 0;
                par(pontos_dest.get(entrada), px, py);
                if (solido(md, px, py))
                    erros.push_back(
                        fmt::format("saida {}: entrada '{}' de '{}' esta em tile solido", nome,
                                    entrada, destino));
                // The centre of the arrival tile is tested, the position busca would try first.
                if (em_alguma_saida(saidas_dest, Vector2(static_cast<float>(px) + 0.5f,
                                                         static_cast<float>(py) + 0.5f)))
                    erros.push_back(fmt::format(
                        "saida {}: entrada '{}' de '{}' fica DENTRO de uma saida (pingue-pongue)",
                        nome, entrada, destino));
                // Any exit of the destination that leads here counts, whatever its mode. Stages
                // are left out of the warning since they are defined without exits.
                const bool volta =
                    std::any_of(saidas_dest.begin(), saidas_dest.end(), [&](const Variant& ov) {
                        return normalizar(ov.as_dict().get_string("destino")) == eu;
                    });
                if (!volta && !eh_fase(dd))
                    avisos.push_back(fmt::format("saida {}: '{}' nao tem saida de volta para '{}'",
                                                 nome, destino, id));
            }
        }

        // A zone with a single floor has nothing to reach by steps.
        if (andares.size() < 2) continue;
        // Breadth-first search over the floor changes, starting from the main floor. Ids are
        // normalised before they are stored, so the main floor is not counted twice.
        std::set<std::string> visto{normalizar(zona)};
        std::deque<std::string> fila{normalizar(zona)};
        while (!fila.empty()) {
            const std::string atual = fila.front();
            fila.pop_front();
            for (const Variant& sv : def(atual).get_array("saidas")) {
                const Dictionary s = sv.as_dict();
                if (s.get_string("modo") != "andar") continue;
                const std::string dest = normalizar(s.get_string("destino"));
                // insert both marks and tests, so a floor is queued once and steps that lead back
                // and forth do not loop.
                if (visto.insert(dest).second) fila.push_back(dest);
            }
        }
        for (const std::string& a : andares)
            if (!visto.count(normalizar(a)))
                avisos.push_back(fmt::format(
                    "andar '{}' nao e alcancavel por degraus a partir do principal", a));
    }
    Array e, a;
    for (auto& s : erros) e.push_back(s);
    for (auto& s : avisos) a.push_back(s);
    return Dictionary{{"erros", e}, {"avisos", a}};
}

void Zonas::definir_teste(const std::string& id, const Dictionary& overrides) {
    estado().testes.set(id, overrides);
    // All entries go, not just this id's: other zones' exits depend on the zone list and on names
    // through por_slug and nome_curto.
    estado().defs.clear();
    estado().mapas.clear();
}

void Zonas::limpar_teste() {
    estado().testes.clear();
    estado().defs.clear();
    estado().mapas.clear();
}

// Drops the file's content too, so the next call reads it again. Test overrides stay in force;
// limpar_teste removes those.
void Zonas::limpar_cache() {
    Estado& e = estado();
    e.arquivo = Dictionary();
    e.lido = false;
    e.defs.clear();
    e.mapas.clear();
}

}  // namespace world
