/*
 * Turns the node list and edge pairs into lists of line points and tinted squares, then draws
 * those lists as they stand. `setup` stores the graph and marks it unbuilt, `sync` places the
 * layer and calls `rebuild` when zoom or state version has moved on, and `on_draw` shows nothing
 * until that has happened. A node's index ties the parts together: edge ends and `states` both
 * count by it.
 */
#include "scenes/arvore/tree_lod.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "scenes/arvore/tree_textures.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

namespace {

engine::Color with_alpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

TreeLod::TreeLod() : engine::CanvasItem("TreeLod") {}

float TreeLod::raio(std::string_view tipo) {
    if (tipo == "menor") return 12;
    if (tipo == "notavel") return 18;
    if (tipo == "keystone") return 22;
    if (tipo == "magia") return 19;
    if (tipo == "mod_magia") return 11;
    if (tipo == "runa") return 13;
    if (tipo == "evolucao") return 17;
    if (tipo == "inicio") return 26;
    return 9;
}

void TreeLod::setup(std::vector<Node> nodes, std::vector<std::pair<int, int>> edges) {
    nodes_ = std::move(nodes);
    edges_ = std::move(edges);
    all_lines_.clear();
    all_lines_.reserve(edges_.size() * 2);
    for (auto [a, b] : edges_) {
        all_lines_.push_back(nodes_[a].pos);
        all_lines_.push_back(nodes_[b].pos);
    }
    // The gold and iron lists still hold the old graph here; this flag keeps `on_draw` away from
    // them until `sync` rebuilds.
    built_ = false;
    discs_.clear();
    queue_redraw();
}

void TreeLod::sync(engine::Vector2 offset, float zoom, engine::Vector2 size,
                   const std::vector<uint8_t>& states, uint64_t version) {
    // Puts the world point `offset` in the middle of the view. With a width of 1000, offset 200
    // and zoom 0.5 the layer sits at 400, and world x 200 lands at 400 + 100 = 500.
    set_position(size * 0.5 - offset * zoom);
    set_scale(engine::Vector2(zoom, zoom));
    // Measured from the zoom of the last rebuild, not of the last call, so small steps add up:
    // 0.300 to 0.303 keeps the shapes, going on to 0.305 makes them again.
    if (!built_ || std::fabs(zoom - built_zoom_) > REBUILD_ZOOM || version != built_version_) {
        built_version_ = version;
        rebuild(zoom, states);
    }
}

void TreeLod::rebuild(float zoom, const std::vector<uint8_t>& states) {
    built_ = true;
    built_zoom_ = zoom;
    ++rebuilds_;
    // The layer is scaled by `zoom`, so dividing by it gives lines about 1.1 pixels wide on
    // screen.
    width_ = 1.1f / zoom;
    const engine::Color ouro = ui::UIKit::cor("ouro");
    const engine::Color pedra_clara = ui::UIKit::cor("pedra_clara");
    const engine::Color marco = ui::UIKit::lightened(ui::UIKit::cor("sangue"), 0.2f);
    const engine::Color brilho = ui::UIKit::cor("ouro_brilho");
    auto state = [&](size_t i) -> uint8_t { return i < states.size() ? states[i] : 0; };

    discs_.clear();
    discs_.reserve(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        bool big = n.tipo != "menor" && n.tipo != "mod_magia";
        // Keeps discs at 2.3 pixels of radius or more: at zoom 0.2 a "menor" wants 12 * 0.8 = 9.6
        // units but gets 2.3 / 0.2 = 11.5.
        float r = std::max(raio(n.tipo) * (big ? 1.0f : 0.8f), 2.3f / zoom);
        engine::Color c = big ? ouro : pedra_clara;
        if (n.tema.a > 0) c = n.tema;
        if (n.tipo == "keystone" || n.tipo == "evolucao") c = marco;
        c.a = 0.75f;
        uint8_t s = state(i);
        // Allocation comes last and replaces the whole colour, theme and alpha included; reach
        // only makes the chosen colour opaque.
        if (s & ALLOC)
            c = brilho;
        else if (s & REACH)
            c.a = 1.0f;
        discs_.push_back(
            {engine::Rect2{n.pos - engine::Vector2(r, r), engine::Vector2(2 * r, 2 * r)}, c});
    }
    gold_lines_.clear();
    iron_lines_.clear();
    for (auto [a, b] : edges_) {
        uint8_t sa = state(a), sb = state(b);
        bool both = (sa & ALLOC) && (sb & ALLOC);
        // One marked end is enough to keep an edge, but reach alone is not: it stays in the faint
        // base lines.
        if (!((sa | sb) & (ALLOC | PREVIEW))) continue;
        auto& out = both ? gold_lines_ : iron_lines_;
        out.push_back(nodes_[a].pos);
        out.push_back(nodes_[b].pos);
    }
    queue_redraw();
}

void TreeLod::on_draw(engine::DrawList& list) {
    if (!built_) return;
    if (!all_lines_.empty())
        list.draw_multiline(all_lines_, with_alpha(ui::UIKit::cor("metal_velho"), 0.4f), width_);
    if (!gold_lines_.empty())
        list.draw_multiline(gold_lines_, ui::UIKit::cor("ouro_brilho"), 2.6f * width_);
    if (!iron_lines_.empty())
        list.draw_multiline(iron_lines_, with_alpha(ui::UIKit::cor("ferro"), 0.85f), 1.6f * width_);
    if (discs_.empty()) return;
    // One picture for all: the largest disc on screen picks its size.
    float side = 0;
    for (const Disc& d : discs_) side = std::max(side, d.rect.size.x);
    auto tex = TreeTextures::disc(side * built_zoom_);
    for (const Disc& d : discs_) list.draw_texture_rect(tex, d.rect, d.color);
}

}  // namespace scenes
