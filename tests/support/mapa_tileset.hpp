/*
 * Builds in memory what a map test needs: two tables with one byte per item id, the tileset JSON
 * and an OTBM file. The tables share the id constants, so a new id needs an entry in each table
 * that concerns it. A test fills a Mapa with tiles, points and attributes, then otbm() replays
 * them through support::OtbmWriter in the order that writer accepts.
 */
#pragma once

// The tileset tables of the map tests and fuzz targets, and maps described tile
// by tile and written with the OTBM writer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "support/otbm_writer.hpp"

namespace mapa_teste {

// Item ids of the test tileset.
constexpr uint32_t CHAO = 100;       // ground
constexpr uint32_t AGUA = 101;       // blocking ground
constexpr uint32_t CHAO_ITEM = 102;  // ground that editors may place as an item
constexpr uint32_t PAREDE = 200;     // blocks, stack order 3
constexpr uint32_t ORD2 = 201;
constexpr uint32_t ORD0 = 202;
constexpr uint32_t ORD1 = 203;
constexpr uint32_t ORD2B = 204;
constexpr uint32_t ARVORE = 300;  // drawn high, stack order 2
constexpr uint32_t BURACO = 400;  // down
constexpr uint32_t ESC_N = 401;   // up, northward
constexpr uint32_t ESC_S = 402;
constexpr uint32_t ESC_E = 403;
constexpr uint32_t ESC_W = 404;
constexpr uint32_t ESC_SA = 405;
constexpr uint32_t ESC_EA = 406;
constexpr uint32_t ESCADA = 407;  // ladder
constexpr uint32_t CORDA = 408;
constexpr uint32_t PORTAL = 500;      // carries a teleport destination
constexpr uint32_t SEM_SPRITE = 999;  // absent from tileset.json

// Bit 0 marks a blocking item, bit 1 a ground, and bits 2 and 3 hold the stack order. PAREDE gets
// 1 | 12 = 13: blocking, with order 12 >> 2 = 3. The id is the index, so ids must stay below 1000.
inline std::string flags_bin() {
    std::string f(1000, '\0');
    f[CHAO] = 2;
    f[AGUA] = 3;
    f[CHAO_ITEM] = 2;
    f[PAREDE] = 1 | 12;
    f[ORD2] = 8;
    f[ORD0] = 0;
    f[ORD1] = 4;
    f[ORD2B] = 8;
    f[ARVORE] = 8;
    return f;
}

// The code of an id is its place in the list plus one: BURACO is 1, ESC_N 2, PORTAL 10. Zero is
// left for ids not listed. Reordering the list changes the codes, and the loop bound must match
// its length.
inline std::string andar_bin() {
    std::string a(1000, '\0');
    const uint32_t ids[] = {BURACO, ESC_N,  ESC_S,  ESC_E, ESC_W,
                            ESC_SA, ESC_EA, ESCADA, CORDA, PORTAL};
    for (size_t k = 0; k < 10; ++k) a[ids[k]] = char(k + 1);
    return a;
}

inline std::string tileset_json() {
    engine::Dictionary ids;
    ids.set("0", engine::Dictionary{
                     {"a", engine::Array{15, 15}}, {"s", engine::Array{1, 1}}, {"parede", true}});
    int col = 0;
    // Cells are handed out in list order, 16 to a row: CHAO gets {0, 0}, ESCADA, the 17th, gets
    // {0, 1}. An id inserted in the middle shifts the cells of those after it.
    for (uint32_t id : {CHAO, AGUA, CHAO_ITEM, PAREDE, ORD2, ORD0, ORD1, ORD2B, ARVORE, BURACO,
                        ESC_N, ESC_S, ESC_E, ESC_W, ESC_SA, ESC_EA, ESCADA, CORDA, PORTAL}) {
        engine::Dictionary e{{"a", engine::Array{col % 16, col / 16}}, {"s", engine::Array{1, 1}}};
        if (id == PAREDE) e.set("parede", true);
        if (id == ARVORE) {
            e.set("alto", true);
            e.set("s", engine::Array{2, 2});
            e.set("p", 1);
            e.set("cob", 0.5);
            e.set("an", engine::Dictionary{{"c", 2}, {"d", engine::Array{0.25, 0.25}}});
        }
        ids.set(std::to_string(id), e);
        ++col;
    }
    return engine::json_stringify(engine::Dictionary{{"paginas", 2}, {"ids", ids}});
}

struct Item {
    uint32_t id = 0;
    std::optional<std::array<uint32_t, 3>> tp;
    Item(uint32_t i) : id(i) {}  // NOLINT: a bare id is the common case
    Item(uint32_t i, std::array<uint32_t, 3> d) : id(i), tp(d) {}
};

// Zero means absent for chao, flags and casa: otbm() then writes no ground, no flags, or a plain
// tile in place of a house tile.
struct Tile {
    uint32_t x = 0, y = 0, z = 7;
    uint32_t chao = CHAO;  // ground attribute, 0 for none
    std::vector<Item> itens = {};
    uint32_t flags = 0;
    uint32_t casa = 0;
    std::vector<uint32_t> zonas = {};
};

struct Ponto {
    std::string nome;
    uint32_t x, y, z;
};

struct Mapa {
    std::vector<Tile> tiles;
    std::vector<Ponto> waypoints;
    std::vector<Ponto> towns;
    std::string attr_monster, attr_npc, attr_zones, attr_house;

    // One tile area per tile keeps the file order of the tiles as listed.
    std::string otbm() const {
        support::OtbmWriter w;
        w.begin_root(2, 100, 100, 3, 57).begin_map_data();
        // Map attributes are payload of the map data node, so they come before the first tile
        // area; the writer drops a field that follows a child.
        if (!attr_monster.empty()) w.map_attr(support::OtbmWriter::MD_MONSTER, attr_monster);
        if (!attr_npc.empty()) w.map_attr(support::OtbmWriter::MD_NPC, attr_npc);
        if (!attr_zones.empty()) w.map_attr(support::OtbmWriter::MD_ZONES, attr_zones);
        if (!attr_house.empty()) w.map_attr(support::OtbmWriter::MD_HOUSE, attr_house);
        for (const auto& t : tiles) {
            w.begin_tile_area(t.x, t.y, t.z);
            if (t.casa)
                w.begin_house_tile(0, 0, t.casa);
            else
                w.begin_tile(0, 0);
            if (t.flags) w.flags(t.flags);
            // Flags and ground go before the items for the same reason: the first item node ends
            // the tile's payload.
            if (t.chao) w.ground(t.chao);
            for (const auto& it : t.itens) {
                w.begin_item(it.id);
                if (it.tp) w.teleport((*it.tp)[0], (*it.tp)[1], (*it.tp)[2]);
                w.end();
            }
            if (!t.zonas.empty()) w.tile_zone(t.zonas);
            // Closes the tile, then its area, so the next area is again a child of the map data.
            w.end().end();
        }
        if (!towns.empty()) {
            w.begin_towns();
            // Town ids follow the list order from 1.
            uint32_t id = 1;
            for (const auto& t : towns) w.town(id++, t.nome, t.x, t.y, t.z);
            w.end();
        }
        if (!waypoints.empty()) {
            w.begin_waypoints();
            for (const auto& p : waypoints) w.waypoint(p.nome, p.x, p.y, p.z);
            w.end();
        }
        w.end().end();
        return w.file();
    }

    // A filled rectangle of plain ground tiles.
    void chao(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t z = 7) {
        // Goes row by row: chao(10, 20, 3, 2) appends (10,20), (11,20), (12,20), then the same
        // three at y 21. Tiles already listed at those positions are kept, not replaced.
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x) tiles.push_back(Tile{x, y, z});
    }
};

}  // namespace mapa_teste
