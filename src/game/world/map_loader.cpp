/*
 * Builds a SimMap from loosely formed map data, accepting several key names and value kinds for
 * the same thing. load_file chooses the source by the path: one that slug_de recognises goes to
 * MapaFonte, any other is read as JSON, and both end in parse. parse settles the grid size first,
 * because the cell masks that follow are sized or checked against it. synthetic makes a walled map
 * without any file. Cells lie row by row, so cell (x, y) is at index y * cols + x.
 */
#include "game/world/map_loader.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "game/sim/sim_const.hpp"
#include "game/world/mapa_fonte.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;

namespace {

constexpr int64_t LADO_MAXIMO = 65536;  // OTBM coordinates are 16-bit

// Infinity and NaN are refused here, so the code that follows may floor, compare and store the
// value.
bool numero(const Variant& v) {
    return v.is_int() || (v.is_float() && std::isfinite(v.as_float()));
}

bool inteiro(double d) {
    return std::floor(d) == d;
}

// Negative sizes become 0. With both sides held to 65536, cols * rows is at most 2^32 and cannot
// overflow int64_t.
int64_t lado(int64_t v) {
    return std::clamp<int64_t>(v, 0, LADO_MAXIMO);
}

// The rows a grid over the cell limit is cut to; nothing when it is within it.
std::optional<int64_t> corte(int64_t cols, int64_t rows) {
    // The test on cols also guards the division. Rounding down keeps the result within the limit:
    // if that were 1000000, a 4000 x 300 map would be cut to 250 rows.
    if (cols > 0 && cols * rows > MapaFonte::limite_celulas)
        return MapaFonte::limite_celulas / cols;
    return std::nullopt;
}

// A point as a dictionary {x, y}, an array of at least two numbers or a vector;
// a whole cell becomes its centre. Anything else gives the default as it is.
Vector2 ponto(const Variant& v, Vector2 def) {
    double x = 0, y = 0;
    if (const auto* d = v.get_if<Dictionary>()) {
        const Variant* vx = d->find("x");
        const Variant* vy = d->find("y");
        if (!vx || !vy || !numero(*vx) || !numero(*vy)) return def;
        x = vx->as_float();
        y = vy->as_float();
    } else if (const auto* a = v.get_if<Array>()) {
        if (a->size() < 2 || !numero((*a)[0]) || !numero((*a)[1])) return def;
        x = (*a)[0].as_float();
        y = (*a)[1].as_float();
    } else if (const auto* p = v.get_if<engine::PackedInt32Array>()) {
        if (p->size() < 2) return def;
        x = (*p)[0];
        y = (*p)[1];
    } else if (const auto* w = v.get_if<Vector2>()) {
        x = w->x;
        y = w->y;
    } else if (const auto* wi = v.get_if<engine::Vector2i>()) {
        x = wi->x;
        y = wi->y;
    } else {
        return def;
    }
    // Both coordinates must be whole to count as a cell: (5, 5) becomes (5.5, 5.5), while (5, 5.5)
    // stays as it is.
    if (inteiro(x) && inteiro(y)) {
        x += 0.5;
        y += 0.5;
    }
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

// The order of the names is their priority. The pointer leads into d, so it must not outlive the
// dictionary or a change to it.
const Variant* primeira(const Dictionary& d, std::initializer_list<const char*> chaves) {
    for (const char* k : chaves)
        if (const Variant* v = d.find(k)) return v;
    return nullptr;
}

// The result has exactly n entries whatever the input's length; surplus input is ignored. In text,
// '0', '.' and a space are free and any other character is solid, so "#.0" gives 1, 0, 0. In an
// array only nil and zero are free. Bytes are copied without being reduced to 0 or 1.
engine::PackedByteArray solido(const Variant* v, size_t n) {
    engine::PackedByteArray out;
    out.resize(n);
    if (!v) return out;
    std::vector<uint8_t>& o = out.mut_vec();
    if (const auto* b = v->get_if<engine::PackedByteArray>()) {
        std::copy_n(b->vec().begin(), std::min(n, b->size()), o.begin());
    } else if (v->is_string()) {
        std::string s = v->as_string();
        for (size_t i = 0; i < n && i < s.size(); ++i)
            o[i] = (s[i] == '0' || s[i] == '.' || s[i] == ' ') ? 0 : 1;
    } else if (const auto* a = v->get_if<Array>()) {
        for (size_t i = 0; i < n && i < a->size(); ++i) {
            const Variant& e = (*a)[i];
            o[i] = (e.is_nil() || (numero(e) && e.as_float() == 0.0)) ? 0 : 1;
        }
    }
    return out;
}

std::optional<std::array<int64_t, 4>> retangulo(const Variant& v) {
    const auto* a = v.get_if<Array>();
    if (!a || a->size() != 4 || !std::all_of(a->begin(), a->end(), numero)) return std::nullopt;
    return std::array<int64_t, 4>{(*a)[0].as_int(), (*a)[1].as_int(), (*a)[2].as_int(),
                                  (*a)[3].as_int()};
}

// Marks the cells of [x, y, width, height], clipped to the grid so that no index leaves the mask.
// With [-1, 2, 3, 1] the columns run from 0 up to but not including 2, marking (0, 2) and (1, 2).
// A zero or negative size marks nothing.
void marcar(std::vector<uint8_t>& m, int64_t cols, int64_t rows, const std::array<int64_t, 4>& r) {
    int64_t x0 = std::max<int64_t>(r[0], 0), y0 = std::max<int64_t>(r[1], 0);
    int64_t x1 = std::min<int64_t>(r[0] + r[2], cols), y1 = std::min<int64_t>(r[1] + r[3], rows);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) m[static_cast<size_t>(y * cols + x)] = 1;
}

}  // namespace

SimMap MapLoader::parse(const Dictionary& map) {
    SimMap out;
    int64_t cols = 0, rows = 0;
    if (const Variant* v = primeira(map, {"cols", "width"})) cols = v->as_int();
    if (const Variant* v = primeira(map, {"rows", "height"})) rows = v->as_int();
    cols = lado(cols);
    rows = lado(rows);
    if (const std::optional<int64_t> r = corte(cols, rows)) {
        engine::log_warning("MapLoader",
                            "mapa de {}x{} passa do limite de celulas: cortado em {} linhas", cols,
                            rows, *r);
        // The cut must come before n is computed, since n sizes the solid grid and the masks.
        rows = *r;
    }
    const size_t n = static_cast<size_t>(cols * rows);
    out.set("cols", cols);
    out.set("rows", rows);
    out.set("solid", solido(map.find("solid"), n));

    Array spawns;
    for (const auto& e : map.get_array("spawns")) {
        const auto* d = e.get_if<Dictionary>();
        if (!d) continue;
        Dictionary s;
        const Variant* t = primeira(*d, {"type", "monstro", "monster"});
        s.set("type", t ? (t->is_string() ? t->as_string() : t->to_string()) : std::string("orc"));
        // A spawn without a usable position is kept, at exactly (0, 0), because ponto returns its
        // default without moving it to a cell centre.
        Vector2 p = ponto(e, Vector2(0, 0));
        s.set("x", static_cast<double>(p.x));
        s.set("y", static_cast<double>(p.y));
        const Variant* q = primeira(*d, {"qty", "qtd", "count"});
        s.set("qty", q ? q->as_int(1) : int64_t{1});
        const Variant* r = primeira(*d, {"radius", "raio"});
        s.set("radius", r ? r->as_float(2.0) : 2.0);
        if (const Variant* rs = d->find("respawn_s"); rs && numero(*rs))
            s.set("respawn_s", rs->as_float());
        if (const auto* pts = d->get("pts").get_if<Array>()) {
            Array ps;
            // Unusable points become (0, 0) instead of being dropped, so the list keeps its length
            // and order.
            for (const auto& pt : *pts) ps.push_back(ponto(pt, Vector2(0, 0)));
            s.set("pts", ps);
        }
        spawns.push_back(s);
    }
    out.set("spawns", spawns);

    // The fallback start is the middle of the grid after any cut: 40 x 26 gives (20, 13).
    Vector2 centro(static_cast<float>(cols) * 0.5f, static_cast<float>(rows) * 0.5f);
    out.set("player_start", ponto(map.get("player_start"), centro));

    Variant boss;
    const Variant& b = map.get("boss");
    if (!b.is_nil()) {
        // The -1 default serves as a "no position" mark: a boss whose x comes out negative is left
        // out and "boss" stays nil. A boss given only as a point takes the default type below.
        Vector2 p = ponto(b, Vector2(-1, -1));
        if (p.x >= 0) {
            std::string tipo = "orc-warlord";
            if (const auto* d = b.get_if<Dictionary>()) {
                if (const Variant* t = primeira(*d, {"type", "monstro"}))
                    tipo = t->as_string(t->to_string());
            }
            if (!sim::bal_section("boss").has(tipo)) {
                engine::log_warning("MapLoader",
                                    "chefe '{}' fora da secao boss da tabela: ignorado", tipo);
            } else {
                Dictionary bd{{"type", tipo},
                              {"x", static_cast<double>(p.x)},
                              {"y", static_cast<double>(p.y)}};
                if (const auto* d = b.get_if<Dictionary>()) {
                    if (const Variant* rs = d->find("respawn_s"); rs && numero(*rs))
                        bd.set("respawn_s", rs->as_float());
                }
                boss = bd;
            }
        }
    }
    out.set("boss", boss);

    if (const auto* zf = map.get("zona_flags").get_if<engine::PackedByteArray>();
        zf && zf->size() == n) {
        engine::PackedByteArray pz;
        pz.resize(n);
        bool algum = false;
        for (size_t i = 0; i < n; ++i) {
            // 17 is 16 + 1, so a cell counts when either of those two bits is set. "pz" is written
            // only if at least one cell does, so its absence means no such cells.
            if ((*zf)[i] & 17) {
                pz.mut_vec()[i] = 1;
                algum = true;
            }
        }
        if (algum) out.set("pz", pz);
    }

    // Copied without checks and only when present. "mon_veto" is provisional here: the code below
    // may replace it.
    for (const char* k :
         {"flags_resumo", "npcs",    "saida", "hash",    "fonte",     "origem",  "nuvens",
          "avisos",       "erros",   "andar", "andares", "principal", "degraus", "teleportes",
          "muda",         "portais", "tiles", "chao",    "baixo",     "alto",    "mon_veto"})
        if (const Variant* v = map.find(k)) out.set(k, *v);

    // Created on first use, so an empty optional means that neither "muda" nor a portal area
    // supplied a mask, and the map's own "mon_veto" can stand.
    std::optional<std::vector<uint8_t>> veto;
    auto mascara = [&]() -> std::vector<uint8_t>& {
        if (!veto) veto.emplace(n, 0);
        return *veto;
    };
    if (const auto* muda = map.get("muda").get_if<engine::PackedInt32Array>();
        muda && muda->size() == n) {
        auto& m = mascara();
        for (size_t i = 0; i < n; ++i)
            if ((*muda)[i] != 0) m[i] = 1;
    } else if (const auto* ma = map.get("muda").get_if<Array>();
               ma && ma->size() == n && n > 0 && std::all_of(ma->begin(), ma->end(), numero)) {
        auto& m = mascara();
        for (size_t i = 0; i < n; ++i)
            if ((*ma)[i].as_int() != 0) m[i] = 1;
    }
    // Each portal's area is added to the same mask as the "muda" cells; an entry without a
    // four-number area is skipped.
    if (const auto* portais = map.get("portais").get_if<Array>()) {
        for (const auto& p : *portais) {
            const auto* d = p.get_if<Dictionary>();
            if (!d) continue;
            if (auto r = retangulo(d->get("area"))) marcar(mascara(), cols, rows, *r);
        }
    }
    // A computed mask replaces the copied one entirely; the two are not merged. Otherwise a copied
    // byte mask of the wrong length is brought to n cells, so that it can be indexed like "solid".
    if (veto)
        out.set("mon_veto", engine::PackedByteArray(std::move(*veto)));
    else if (const auto* mv = out.get("mon_veto").get_if<engine::PackedByteArray>();
             mv && mv->size() != n)
        out.set("mon_veto", solido(out.find("mon_veto"), n));
    return out;
}

engine::PackedByteArray MapLoader::solid_cells(const Variant& v, size_t n) {
    return solido(&v, n);
}

// A name without a slash is taken as the slug itself. "maps/cidade/map.json" and
// "maps/cidade/x.otbm" both give "cidade"; any other shape, such as "data/cidade.json", gives "",
// which load_file takes as a plain JSON path.
std::string MapLoader::slug_de(const std::string& path) {
    if (path.find('/') == std::string::npos) return path;
    std::vector<std::string> partes;
    size_t ini = 0;
    while (true) {
        size_t fim = path.find('/', ini);
        partes.push_back(
            path.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
        if (fim == std::string::npos) break;
        ini = fim + 1;
    }
    if (partes.size() != 3 || partes[0] != "maps" || partes[1].empty()) return "";
    const std::string& f = partes[2];
    // The size must exceed 5, so a file called just ".otbm" does not count as a map.
    bool otbm = f.size() > 5 && f.compare(f.size() - 5, 5, ".otbm") == 0;
    if (f != "map.json" && !otbm) return "";
    return partes[1];
}

// Every failure, from a missing file to JSON that holds no object, gives an empty SimMap, so
// callers must test for that before using its keys.
SimMap MapLoader::load_file(const std::string& path) {
    std::string slug = slug_de(path);
    if (!slug.empty()) {
        MapaFonteRecord rec = MapaFonte::carregar(slug);
        return rec.empty() ? SimMap() : parse(rec);
    }
    auto txt = MapaFonte::dados().read(path);
    if (!txt) return {};
    engine::JsonResult j = engine::json_parse(*txt);
    if (!j.ok || !j.value.is_dict()) return {};
    return parse(*j.value.get_if<Dictionary>());
}

SimMap MapLoader::synthetic(int64_t cols, int64_t rows, const Array& walls) {
    cols = lado(cols);
    rows = lado(rows);
    // Cutting before the border is drawn puts the bottom wall on the last row kept; done
    // afterwards, it would leave the map open below.
    if (const std::optional<int64_t> r = corte(cols, rows)) rows = *r;
    const size_t n = static_cast<size_t>(cols * rows);
    std::vector<uint8_t> s(n, 0);
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < cols; ++x)
            if (x == 0 || y == 0 || x == cols - 1 || y == rows - 1)
                s[static_cast<size_t>(y * cols + x)] = 1;
    // Walls are [x, y, width, height] in cells. Entries of another shape are skipped, and parts
    // outside the grid are clipped by marcar.
    for (const auto& w : walls)
        if (auto r = retangulo(w)) marcar(s, cols, rows, *r);
    return SimMap{
        {"cols", cols},
        {"rows", rows},
        {"solid", engine::PackedByteArray(std::move(s))},
        {"spawns", Array()},
        {"player_start", Vector2(static_cast<float>(cols) * 0.5f, static_cast<float>(rows) * 0.5f)},
        {"boss", Variant()}};
}

}  // namespace world
