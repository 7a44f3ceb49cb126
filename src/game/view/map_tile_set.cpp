/*
 * Turns a map's tile records into tiles with frame timings, and works out which atlas rectangle a
 * tile shows at a given time. The constructor fills two lists: the distinct tiles, and an index
 * from record number to tile, so map cells can keep using record numbers when records share a
 * tile.
 */
#include "game/view/map_tile_set.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace view {

namespace {

engine::Vector2i pair_of(const engine::Variant& v, engine::Vector2i def) {
    const engine::Array a = v.as_array();
    if (a.size() < 2 || !a[0].is_number() || !a[1].is_number()) return def;
    return {int(a[0].as_int()), int(a[1].as_int())};
}

}  // namespace

engine::Rect2 MapTileSet::Tile::region(double t) const {
    engine::Vector2i cell = a;
    if (animated()) {
        // Time wraps at the period, and negative time counts as 0. With durations 0.2 and 0.3, t =
        // 0.75 leaves 0.25, which passes frame 0 and lands in frame 1.
        double at = std::fmod(std::max(0.0, t), period);
        size_t f = 0;
        while (f + 1 < durations.size() && at >= durations[f]) at -= durations[f++];
        // Frames step by the whole tile size: with 3 per row and a 2x1 tile, frame 4 is 2 cells
        // right and 1 down.
        cell.x += int(f % size_t(per_row)) * s.x;
        cell.y += int(f / size_t(per_row)) * s.y;
    }
    return {engine::Vector2(float(cell.x * TILE), float(cell.y * TILE)),
            engine::Vector2(float(s.x * TILE), float(s.y * TILE))};
}

MapTileSet::MapTileSet(const engine::Array& records,
                       std::vector<std::shared_ptr<engine::Texture>> pages)
    : pages_(std::move(pages)) {
    std::map<std::tuple<int, int, int>, int> by_cell;
    const int last_page = std::max(0, int(pages_.size()) - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        const engine::Dictionary r = records[i].as_dict();
        Tile t;
        t.id = r.get_int("id", 0);
        t.page = int(std::clamp<int64_t>(r.get_int("p", 0), 0, last_page));
        t.a = pair_of(r.get("a"), {0, 0});
        t.s = pair_of(r.get("s"), {1, 1});
        t.s = {std::max(1, t.s.x), std::max(1, t.s.y)};
        const auto key = std::make_tuple(t.page, t.a.x, t.a.y);
        if (auto it = by_cell.find(key); it != by_cell.end()) {
            // The earlier tile wins whole, id and flags included; this record's other fields are
            // not read.
            index_.push_back(it->second);
            continue;
        }
        const engine::Dictionary an = r.get_dict("an");
        if (!an.empty()) {
            t.per_row = int(std::max<int64_t>(0, an.get_int("c", 0)));
            for (const engine::Variant& d : an.get_array("d")) {
                const double s = std::max(0.0, d.as_float(0.0));
                t.durations.push_back(s);
                t.period += s;
            }
        }
        if (const engine::Variant* p = r.find("parede"); p && !p->is_nil()) {
            t.has_parede = true;
            t.parede = p->truthy();
        }
        if (const engine::Variant* c = r.find("cob"); c && c->is_number()) {
            t.has_cob = true;
            t.cob = c->as_float();
        }
        any_animated_ = any_animated_ || t.animated();
        by_cell.emplace(key, int(tiles_.size()));
        index_.push_back(int(tiles_.size()));
        tiles_.push_back(std::move(t));
    }
}

}  // namespace view
