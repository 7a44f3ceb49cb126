/*
 * Turns a MapDescription into the bytes of an OTBM map and its side files, all held in memory for
 * the caller to write. The nodes are nested in a fixed order: root, map data, tile areas with
 * their tiles, then waypoints, with an end() for each one opened. Grid positions become absolute
 * by adding the origin, which spawn groups already contain. Each side file is listed either as a
 * file to write or as a stale one to remove, so an earlier run's leftovers can be cleared.
 */
#include "mapgen/map_generator.hpp"

#include <map>

#include "engine/core/json.hpp"
#include "support/otbm_writer.hpp"
#include "support/spawns_xml_writer.hpp"

namespace tools::mapgen {

namespace {

// The house file is written here: the game only locates and hashes it.
std::string attr(const char* name, const std::string& value) {
    std::string out;
    support::SpawnsXmlWriter::attr(out, name, value);
    return out;
}
std::string attr(const char* name, int value) {
    return attr(name, std::to_string(value));
}

}  // namespace

// The slug becomes a folder name and the start of each file name, so dots, slashes and capitals
// are refused, as is an empty slug.
bool MapGenerator::valid_slug(std::string_view slug) {
    if (slug.empty()) return false;
    for (char c : slug) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

MapGenerator::Output MapGenerator::generate(std::string_view slug, std::string_view json,
                                            const tileset::ItemTable& table) {
    MapDescription m;
    MapDescription::Result r = m.parse(json, table);
    if (!r.ok) {
        Output out;
        // ok is false by default, so setting the message is enough.
        out.error = r.error;
        return out;
    }
    return generate(slug, m, table);
}

// Relies on what parse() ensures: each floor holds cols x rows cells, and the item ids are in the
// table, since at() throws for an unknown one.
MapGenerator::Output MapGenerator::generate(std::string_view slug_view, const MapDescription& m,
                                            const tileset::ItemTable& table) {
    Output out;
    if (!valid_slug(slug_view)) {
        out.error = "bad map slug '" + std::string(slug_view) + "' (use a-z, 0-9, _ and -)";
        return out;
    }
    const std::string slug(slug_view);
    const std::string dir = "maps/" + slug + "/";
    const std::string f_monster = slug + "-monster.xml", f_npc = slug + "-npc.xml",
                      f_zones = slug + "-zones.xml", f_house = slug + "-house.xml",
                      f_jogo = slug + ".jogo.json";

    support::OtbmWriter w;
    // The size is absolute: an origin of 1000 and 50 columns give a width of 1050.
    w.begin_root(2, uint32_t(m.ox + m.cols), uint32_t(m.oy + m.rows), 3, 57);
    w.begin_map_data();
    if (!m.descricao.empty()) w.map_attr(support::OtbmWriter::MD_DESC, m.descricao);
    // A side file is named in the map only under the same condition that has it written below; the
    // two tests must stay in step, or the map would point to an absent file.
    if (!m.monstros.empty()) w.map_attr(support::OtbmWriter::MD_MONSTER, f_monster);
    if (!m.npcs.empty()) w.map_attr(support::OtbmWriter::MD_NPC, f_npc);
    if (!m.casas.empty()) w.map_attr(support::OtbmWriter::MD_HOUSE, f_house);
    if (!m.zonas.empty()) w.map_attr(support::OtbmWriter::MD_ZONES, f_zones);

    for (const MapDescription::Floor& f : m.floors) {
        // Tile areas cover aligned 256 x 256 blocks, since a tile's offset is one byte.
        std::map<std::pair<int, int>, std::vector<int>> areas;
        for (int y = 0; y < m.rows; ++y) {
            for (int x = 0; x < m.cols; ++x) {
                if (f.cells[size_t(y * m.cols + x)].empty) continue;
                // Clearing the low eight bits gives the block's corner: with ox = 1000, column 30
                // is at 1030, in the block at 1024 with offset 6, and column 0 falls in the block
                // at 768 with offset 232. The key holds y first, so blocks come out from north to
                // south, then west to east, the same on every run.
                areas[{(m.oy + y) & ~0xFF, (m.ox + x) & ~0xFF}].push_back(y * m.cols + x);
            }
        }
        for (const auto& [base, cells] : areas) {
            w.begin_tile_area(uint32_t(base.second), uint32_t(base.first), uint32_t(f.z));
            for (int i : cells) {
                // Undoes the y * cols + x index stored above.
                const int x = i % m.cols, y = i / m.cols;
                const int ax = m.ox + x, ay = m.oy + y;
                const MapDescription::Cell& c = f.cells[size_t(i)];
                int house = 0;
                for (const MapDescription::Casa& h : m.casas) {
                    // Where houses overlap, the last one listed takes the tile.
                    if (h.area.has(x, y, f.z)) house = h.id;
                }
                if (house) {
                    w.begin_house_tile(uint32_t(ax - base.second), uint32_t(ay - base.first),
                                       uint32_t(house));
                } else {
                    w.begin_tile(uint32_t(ax - base.second), uint32_t(ay - base.first));
                }
                bool pz = false;
                for (const MapDescription::Rect& r : m.pz) pz = pz || r.has(x, y, f.z);
                // Written at most once, however many areas cover the tile.
                if (pz) w.flags(1);
                if (c.ground) w.ground(uint32_t(c.ground));
                for (int id : c.items) {
                    const MapDescription::Teleporte* tp = nullptr;
                    // Only items of this kind are matched with a destination; one without an entry
                    // in teleportes is written as a plain item.
                    if (table.items().at(id).kind == tileset::ItemTable::Kind::Teleporte) {
                        for (const MapDescription::Teleporte& t : m.teleportes) {
                            if (t.x == x && t.y == y && t.z == f.z) tp = &t;
                        }
                    }
                    if (tp) {
                        w.begin_item(uint32_t(id))
                            .teleport(uint32_t(m.ox + tp->dx), uint32_t(m.oy + tp->dy),
                                      uint32_t(tp->dz))
                            .end();
                    } else {
                        w.item(uint32_t(id));
                    }
                }
                std::vector<uint32_t> zone_ids;
                for (const MapDescription::Zona& z : m.zonas) {
                    bool in = false;
                    for (const MapDescription::Rect& r : z.rects) in = in || r.has(x, y, f.z);
                    // Overlapping areas of one zone add its id once, while a tile inside several
                    // zones lists each of them.
                    if (in) zone_ids.push_back(uint32_t(z.id));
                }
                if (!zone_ids.empty()) w.tile_zone(zone_ids);
                w.end();
            }
            w.end();
        }
    }
    if (!m.pontos.empty()) {
        w.begin_waypoints();
        for (const MapDescription::Ponto& p : m.pontos) {
            w.waypoint(p.nome, uint32_t(m.ox + p.x), uint32_t(m.oy + p.y), uint32_t(p.z));
        }
        w.end();
    }
    // Closes the map data and then the root.
    w.end().end();
    if (!w.ok() || w.open_nodes() != 0) {
        out.error = "the OTBM writer was misused";
        return out;
    }
    out.files.push_back({dir + slug + ".otbm", w.file()});

    // The text is passed in even when the file is not wanted; then only its path is used, as
    // stale.
    auto side = [&](bool made, const std::string& name, std::string text) {
        if (made) {
            out.files.push_back({dir + name, std::move(text)});
        } else {
            out.stale.push_back(dir + name);
        }
    };
    side(m.has_jogo, f_jogo, engine::json_stringify(m.jogo, "  ") + "\n");
    side(!m.monstros.empty(), f_monster, support::SpawnsXmlWriter::monstros(m.monstros));
    side(!m.npcs.empty(), f_npc, support::SpawnsXmlWriter::npcs(m.npcs));
    std::vector<std::pair<int64_t, std::string>> zones;
    for (const MapDescription::Zona& z : m.zonas) zones.push_back({z.id, z.nome});
    side(!m.zonas.empty(), f_zones, support::SpawnsXmlWriter::zonas(zones));

    std::string houses = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<houses>\n";
    for (const MapDescription::Casa& h : m.casas) {
        const MapDescription::Rect& a = h.area;
        // The entry is the middle column of the row just below the area. With the origin at 1000,
        // 1000, an area [10, 20, 5, 4] covers rows 20 to 23 and gives entryx 1012, entryy 1024 and
        // size 20.
        houses += "\t<house" + attr("name", h.nome) + attr("houseid", h.id) +
                  attr("entryx", m.ox + a.x + a.w / 2) + attr("entryy", m.oy + a.y + a.h) +
                  attr("entryz", a.z) + attr("rent", 0) + attr("townid", 0) +
                  attr("size", a.w * a.h) + " />\n";
    }
    side(!m.casas.empty(), f_house, houses + "</houses>\n");
    out.ok = true;
    return out;
}

}  // namespace tools::mapgen
