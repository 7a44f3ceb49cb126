/*
 * Turns the JSON description into a checked MapDescription. parse() reads the legend first, then
 * builds each floor by copying legend cells and adjusting them to their neighbours, and only then
 * reads the places, because their bounds and default floor come from the floors. Places keep grid
 * positions, except spawn groups, which get the origin added here. The first error ends the parse
 * and leaves the object partly filled, so its contents count only when the Result is ok.
 */
#include "mapgen/map_description.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/json.hpp"

namespace tools::mapgen {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr int MAX_SIDE = 2048;

// Where a ground with shore overlays meets another ground, the overlays of the
// sides (and, with no side, the diagonals) where the other ground lies are laid
// over it: inner corners first, each using up its two sides, then the straight
// edges, then the outer corners.
void lay_shores(MapDescription::Floor& f, int cols, const tileset::ItemTable& table) {
    // The row count comes from the cells, as the floor is not yet stored; testing cols avoids a
    // division by zero.
    const int rows = cols ? int(f.cells.size()) / cols : 0;
    auto ground = [&](int x, int y) {
        // Off the grid gives -1 and a cell without ground gives 0. other() wants a value above 0,
        // so neither the map's edge nor a hole gets a shore.
        if (x < 0 || y < 0 || x >= cols || y >= rows) return -1;
        return f.cells[size_t(y * cols + x)].ground;
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            MapDescription::Cell& cell = f.cells[size_t(y * cols + x)];
            auto it = table.items().find(cell.ground);
            if (it == table.items().end() || it->second.bordas.empty()) continue;
            auto other = [&](int dx, int dy) {
                int g = ground(x + dx, y + dy);
                return g > 0 && g != cell.ground;
            };
            bool n = other(0, -1), e = other(1, 0), s = other(0, 1), w = other(-1, 0);
            // Taken before corner() clears the flags; otherwise a cell whose sides were all used
            // up would also get diagonal overlays.
            const bool any = n || e || s || w;
            std::vector<std::string> edges;
            // Takes its flags by reference, so a side spent on one corner is gone for the next.
            // With n, e and w set, "dnw" uses n and w, "dne" then fails, and e is left as a
            // straight edge.
            auto corner = [&](bool& a, bool& b, const char* name) {
                if (!a || !b) return;
                edges.push_back(name);
                a = b = false;
            };
            corner(n, w, "dnw");
            corner(n, e, "dne");
            corner(s, w, "dsw");
            corner(s, e, "dse");
            if (n) edges.push_back("n");
            if (e) edges.push_back("e");
            if (s) edges.push_back("s");
            if (w) edges.push_back("w");
            if (!any) {
                if (other(-1, -1)) edges.push_back("cnw");
                if (other(1, -1)) edges.push_back("cne");
                if (other(-1, 1)) edges.push_back("csw");
                if (other(1, 1)) edges.push_back("cse");
            }
            std::vector<int> overlays;
            // at() throws for an edge name that bordas lacks, so a ground with overlays has to
            // name every edge that can be picked above.
            for (const std::string& edge : edges) overlays.push_back(it->second.bordas.at(edge));
            // Put in front of the legend's items, so the shore lies on the ground and under
            // whatever stands there. Only items change here, while the neighbour tests read only
            // ground, so cells can be edited in place.
            cell.items.insert(cell.items.begin(), overlays.begin(), overlays.end());
        }
    }
}

// A wall that goes on to the south is seen from above: its cell takes the wall's
// "topo" variant, so runs of wall join into one block with a face only at the
// bottom.  Decided on the cells as written, before any is replaced.
void join_walls(MapDescription::Floor& f, int cols, const tileset::ItemTable& table) {
    const std::vector<MapDescription::Cell> written = f.cells;
    const int rows = cols ? int(written.size()) / cols : 0;
    // The last row has nothing below it and keeps its face.
    for (int y = 0; y + 1 < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            std::vector<int>& items = f.cells[size_t(y * cols + x)].items;
            const std::vector<int>& below = written[size_t((y + 1) * cols + x)].items;
            for (int& id : items) {
                auto it = table.items().find(id);
                if (it == table.items().end() || !it->second.topo) continue;
                // Only the same item id in the cell below counts. A wall in rows 4, 5 and 6 of one
                // column becomes topo in rows 4 and 5 and keeps its face in row 6.
                if (std::find(below.begin(), below.end(), id) != below.end()) id = it->second.topo;
            }
        }
    }
}

// Accepts a whole number whether it is held as an integer or a float: 12 and 12.0 pass, 12.5 does
// not. The limit of a million either way keeps the later int sums, such as origin plus cell or x +
// w, far from overflow. On failure out is left alone.
bool whole(const Variant& v, int& out) {
    if (v.is_int()) {
        int64_t i = v.as_int();
        if (i < -1000000 || i > 1000000) return false;
        out = int(i);
        return true;
    }
    if (v.is_float()) {
        double d = v.as_float();
        if (std::floor(d) != d || std::fabs(d) > 1e6) return false;
        out = int(d);
        return true;
    }
    return false;
}

// [x, y] or [x, y, z]; z defaults to `def_z`.
bool position(const Variant& v, int def_z, int& x, int& y, int& z) {
    if (!v.is_array()) return false;
    Array a = v.as_array();
    if (a.size() != 2 && a.size() != 3) return false;
    z = def_z;
    // Reads in order and stops at the first bad number, so x, y and z may be half set on failure.
    return whole(a[0], x) && whole(a[1], y) && (a.size() == 2 || whole(a[2], z));
}

// [x, y, w, h] or [x, y, w, h, z]. An area without width or height is refused, which lets callers
// take x + w - 1 as its last column.
bool rect(const Variant& v, int def_z, MapDescription::Rect& r) {
    if (!v.is_array()) return false;
    Array a = v.as_array();
    if (a.size() != 4 && a.size() != 5) return false;
    r.z = def_z;
    return whole(a[0], r.x) && whole(a[1], r.y) && whole(a[2], r.w) && whole(a[3], r.h) &&
           (a.size() == 4 || whole(a[4], r.z)) && r.w > 0 && r.h > 0;
}

}  // namespace

// Returns null when there is no such floor. The pointer goes into the floors vector, so adding a
// floor may invalidate it.
const MapDescription::Floor* MapDescription::floor(int z) const {
    for (const Floor& f : floors) {
        if (f.z == z) return &f;
    }
    return nullptr;
}

MapDescription::Result MapDescription::parse(std::string_view json,
                                             const tileset::ItemTable& table) {
    *this = MapDescription{};
    auto fail = [](std::string why) { return Result{false, std::move(why)}; };
    engine::JsonResult parsed = engine::json_parse(json);
    if (!parsed.ok) return fail("not JSON: " + parsed.error);
    if (!parsed.value.is_dict()) return fail("the description is not a JSON object");
    const Dictionary d = parsed.value.as_dict();

    descricao = d.get_string("descricao");
    if (d.has("origem")) {
        int z = 0;
        // Without this key the defaults of ox and oy stay. A third number is accepted but not
        // used.
        if (!position(d.get("origem"), 0, ox, oy, z) || ox < 0 || oy < 0) {
            return fail("origem: expected [x, y] of whole numbers from 0");
        }
    }

    // Legend: one character -> cell contents.
    std::map<char, Cell> legend;
    if (!d.get("legenda").is_dict()) return fail("legenda: expected an object");
    for (const auto& [k, v] : d.get_dict("legenda")) {
        std::string key = k.as_string();
        // The size is in bytes, so a character outside ASCII, which takes several bytes in UTF-8,
        // is refused; the grid below is read byte by byte too.
        if (key.size() != 1) return fail("legenda: key '" + key + "' is not one character");
        if (!v.is_array()) return fail("legenda '" + key + "': expected a list of item names");
        Cell c;
        for (const Variant& n : v.as_array()) {
            const tileset::ItemTable::Item* it = table.by_name(n.as_string());
            if (!n.is_string() || !it) {
                return fail("legenda '" + key + "': unknown item '" + n.as_string() + "'");
            }
            // Set by the first item, so a character with an empty list is a valid legend entry
            // that leaves a gap in the map.
            c.empty = false;
            if (it->kind == tileset::ItemTable::Kind::Chao) {
                if (c.ground) return fail("legenda '" + key + "': more than one ground");
                // A ground named after another item is an error, not reordered.
                if (!c.items.empty()) return fail("legenda '" + key + "': the ground comes first");
                c.ground = it->id;
            } else {
                c.items.push_back(it->id);
            }
        }
        legend[key[0]] = c;
    }

    // Floors: every floor is a grid of the same size.
    if (!d.get("andares").is_dict() || d.get_dict("andares").empty()) {
        return fail("andares: expected an object of floor -> rows");
    }
    for (const auto& [k, v] : d.get_dict("andares")) {
        Floor f;
        std::string zs = k.as_string();
        Variant zv = engine::json_parse(zs).value;
        // Compares the parsed number, not the text of the key, so two spellings of one floor
        // number count as a repeat below.
        if (!whole(zv, f.z) || f.z < 0 || f.z > 15) return fail("andares: bad floor '" + zs + "'");
        if (floor(f.z)) return fail("andares: floor " + zs + " repeats");
        if (!v.is_array() || v.as_array().empty()) return fail("andar " + zs + ": expected rows");
        Array lines = v.as_array();
        int h = int(lines.size());
        int w = int(lines[0].as_string().size());
        // The first floor in the object sets the size the others must match, and main_z() takes
        // its number as the default floor.
        if (floors.empty()) {
            cols = w;
            rows = h;
        }
        if (w != cols || h != rows) {
            return fail("andar " + zs + ": " + std::to_string(w) + "x" + std::to_string(h) +
                        " differs from the first floor's " + std::to_string(cols) + "x" +
                        std::to_string(rows));
        }
        // Tested before the rows are read, which holds a floor to at most 2048 x 2048 = 4194304
        // cells.
        if (cols < 1 || cols > MAX_SIDE || rows > MAX_SIDE)
            return fail("andar " + zs + ": bad size");
        for (int y = 0; y < rows; ++y) {
            std::string row = lines[size_t(y)].as_string();
            if (!lines[size_t(y)].is_string() || int(row.size()) != cols) {
                return fail("andar " + zs + ", row " + std::to_string(y) + ": expected " +
                            std::to_string(cols) + " characters");
            }
            for (int x = 0; x < cols; ++x) {
                auto it = legend.find(row[size_t(x)]);
                if (it == legend.end()) {
                    return fail("andar " + zs + " (" + std::to_string(x) + "," + std::to_string(y) +
                                "): '" + std::string(1, row[size_t(x)]) + "' is not in the legend");
                }
                f.cells.push_back(it->second);
            }
        }
        // Both steps look at neighbours, so they run once the whole floor is filled. Walls go
        // first, so that they are matched against the legend's items alone, before any shore
        // overlay is put into the cells.
        join_walls(f, cols, table);
        lay_shores(f, cols, table);
        floors.push_back(std::move(f));
    }
    // With ox at 65000, 535 columns reach 65535 and pass, while 536 are refused.
    if (ox + cols > 0xFFFF || oy + rows > 0xFFFF) return fail("the map leaves the 16-bit range");

    // Null for a position off the grid or on a floor that was not given.
    auto cell_at = [&](int x, int y, int z) -> const Cell* {
        const Floor* f = floor(z);
        if (!f || x < 0 || y < 0 || x >= cols || y >= rows) return nullptr;
        return &f->cells[size_t(y * cols + x)];
    };
    auto where = [](int x, int y, int z) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ")";
    };
    // Two opposite corners are enough, since floors are full rectangles. On a map 50 wide, x = 45
    // with w = 5 ends at column 49 and fits; w = 6 ends at 50 and does not.
    auto rect_inside = [&](const Rect& r) {
        return inside(r.x, r.y, r.z) && inside(r.x + r.w - 1, r.y + r.h - 1, r.z);
    };

    for (const auto& [k, v] : d.get_dict("pontos")) {
        // One position, or a list of them: a name such as "inicio" may mark a place
        // on several floors.
        Array places = v.is_array() && !v.as_array().empty() && v.as_array()[0].is_array()
                           ? v.as_array()
                           : Array{v};
        // The first element tells the forms apart: [5, 6] starts with a number and is wrapped as
        // one place, while [[5, 6], [5, 6, 8]] gives two points with the same name. An empty list
        // is wrapped as well and then fails in position().
        for (const Variant& pv : places) {
            Ponto p;
            p.nome = k.as_string();
            if (p.nome.empty() || !position(pv, main_z(), p.x, p.y, p.z)) {
                return fail("pontos '" + p.nome +
                            "': expected [x, y], [x, y, z] or a list of them");
            }
            if (!inside(p.x, p.y, p.z))
                return fail("pontos '" + p.nome + "' " + where(p.x, p.y, p.z) + " is off the map");
            pontos.push_back(p);
        }
    }

    // Ids follow the order in which the zones are met, from 1. They go into both the tiles and the
    // zones file, so reordering the zones renumbers them.
    int next_zone = 1;
    for (const auto& [k, v] : d.get_dict("zonas")) {
        Zona z;
        z.nome = k.as_string();
        z.id = next_zone++;
        if (z.nome.empty() || !v.is_array() || v.as_array().empty()) {
            return fail("zonas '" + z.nome + "': expected a list of areas");
        }
        for (const Variant& rv : v.as_array()) {
            Rect r;
            if (!rect(rv, main_z(), r))
                return fail("zonas '" + z.nome + "': bad area " + rv.to_string());
            if (!rect_inside(r))
                return fail("zonas '" + z.nome + "': area " + rv.to_string() + " leaves the map");
            z.rects.push_back(r);
        }
        zonas.push_back(z);
    }

    for (const Variant& rv : d.get_array("pz")) {
        Rect r;
        if (!rect(rv, main_z(), r) || !rect_inside(r))
            return fail("pz: bad area " + rv.to_string());
        pz.push_back(r);
    }

    std::set<int> house_ids;
    for (const Variant& cv : d.get_array("casas")) {
        Dictionary c = cv.as_dict();
        Casa casa;
        casa.id = int(c.get_int("id"));
        casa.nome = c.get_string("nome");
        // insert() reports false for an id already in the set, which catches duplicates.
        if (!cv.is_dict() || casa.id <= 0 || !house_ids.insert(casa.id).second) {
            return fail("casas: each house needs its own id above 0");
        }
        if (!rect(c.get("area"), main_z(), casa.area) || !rect_inside(casa.area)) {
            return fail("casa " + std::to_string(casa.id) + ": bad area");
        }
        casas.push_back(casa);
    }

    for (const Variant& tv : d.get_array("teleportes")) {
        Dictionary t = tv.as_dict();
        Teleporte tp;
        if (!position(t.get("de"), main_z(), tp.x, tp.y, tp.z) ||
            !position(t.get("para"), main_z(), tp.dx, tp.dy, tp.dz)) {
            return fail("teleportes: expected \"de\" and \"para\" positions");
        }
        const Cell* from = cell_at(tp.x, tp.y, tp.z);
        bool has_item = false;
        // A "de" off the map gives a null cell and so an empty list; it is reported as having no
        // teleporte item.
        for (int id : from ? from->items : std::vector<int>{}) {
            has_item = has_item || table.items().at(id).kind == tileset::ItemTable::Kind::Teleporte;
        }
        if (!has_item)
            return fail("teleporte at " + where(tp.x, tp.y, tp.z) + ": no teleporte item there");
        if (!inside(tp.dx, tp.dy, tp.dz)) {
            return fail("teleporte at " + where(tp.x, tp.y, tp.z) + ": destination " +
                        where(tp.dx, tp.dy, tp.dz) + " is off the map");
        }
        teleportes.push_back(tp);
    }

    // Shared by monsters and NPCs. A group is appended only after its members have all passed, so
    // out.size() is also the index, from 0, of the group being read, and messages name it as in
    // monstros[0].
    auto groups = [&](const char* key, std::vector<world::GrupoSpawn>& out) -> Result {
        for (const Variant& gv : d.get_array(key)) {
            Dictionary g = gv.as_dict();
            world::GrupoSpawn grupo;
            // raio starts from the GrupoSpawn default, which stays when the key is absent;
            // spawntime below works the same way.
            int cx = 0, cy = 0, cz = 0, raio = int(grupo.raio);
            std::string ctx = std::string(key) + "[" + std::to_string(out.size()) + "]";
            if (!position(g.get("centro"), main_z(), cx, cy, cz) || !inside(cx, cy, cz)) {
                return fail(ctx + ": \"centro\" missing or off the map");
            }
            if (g.has("raio") && (!whole(g.get("raio"), raio) || raio < 0)) {
                return fail(ctx + ": bad raio");
            }
            // The origin is added here, so the generator must not add it again: with ox = 1000, a
            // centre at x = 5 is stored as 1005. The bounds test above needs the grid position and
            // comes before this.
            grupo.cx = ox + cx;
            grupo.cy = oy + cy;
            grupo.cz = cz;
            grupo.raio = raio;
            for (const Variant& mv : g.get_array("membros")) {
                Dictionary m = mv.as_dict();
                world::GrupoSpawn::Membro mem;
                mem.nome = m.get_string("nome");
                // dir stays -1 when none is given; a written value has to be 0 to 3, so the two
                // cannot be confused.
                int x = 0, y = 0, spawntime = int(mem.spawntime), dir = -1;
                if (mem.nome.empty() || !whole(m.get("x"), x) || !whole(m.get("y"), y)) {
                    return fail(ctx + ": each member needs \"nome\", \"x\" and \"y\"");
                }
                // A member's x and y are map cells, not offsets from the centre, and its floor is
                // the centre's.
                if (!inside(x, y, cz)) {
                    return fail(ctx + ": " + mem.nome + " " + where(x, y, cz) + " is off the map");
                }
                if (m.has("spawntime") &&
                    (!whole(m.get("spawntime"), spawntime) || spawntime < 0)) {
                    return fail(ctx + ": " + mem.nome + ": bad spawntime");
                }
                if (m.has("dir") && (!whole(m.get("dir"), dir) || dir < 0 || dir > 3)) {
                    return fail(ctx + ": " + mem.nome + ": dir is 0 (north) to 3 (west)");
                }
                mem.x = ox + x;
                mem.y = oy + y;
                mem.z = cz;
                mem.spawntime = spawntime;
                mem.dir = dir;
                grupo.membros.push_back(mem);
            }
            out.push_back(grupo);
        }
        return {true, ""};
    };
    if (Result r = groups("monstros", monstros); !r.ok) return r;
    if (Result r = groups("npcs", npcs); !r.ok) return r;

    if (d.has("jogo")) {
        if (!d.get("jogo").is_dict()) return fail("jogo: expected an object");
        // Kept apart from the contents, so an empty object still counts as given and gets its
        // file.
        has_jogo = true;
        jogo = d.get_dict("jogo");
    }
    return {true, ""};
}

}  // namespace tools::mapgen
