/*
 * Stacks the island, a hidden tile grid and the outfit, and lines them up through
 * IlhaView::origem_de, the corner of the middle tile. The grid works that corner out from its own
 * size when it draws, while place stores the feet and moves the outfit on each resize or new look.
 * Both must use the same origin, or the figure and the lines drift off the tiles.
 */
#include "scenes/lobby/lobby_stage.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "scenes/lobby/ilha_view.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

namespace {

// Tiles the grid spans from the middle tile's corner to each edge.
int64_t antes(float origem) {
    // Rounded up so that a tile cut by the edge counts. With 64 px tiles, a width of 300 and an
    // origin of 118, there are 2 before and 3 after.
    return static_cast<int64_t>(std::ceil(origem / IlhaView::TILE));
}
int64_t depois(float origem, float tamanho) {
    return static_cast<int64_t>(std::ceil((tamanho - origem) / IlhaView::TILE));
}

}  // namespace

LobbyStage::Grade::Grade(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
}

std::string LobbyStage::Grade::texto() const {
    const engine::Vector2 o = IlhaView::origem_de(size());
    const int64_t across = antes(o.x) + depois(o.x, size().x);
    const int64_t down = antes(o.y) + depois(o.y, size().y);
    // Counts the tiles that fit in the length, wherever the origin lies: 300 px at 64 px a tile
    // gives 4, beside the 5 spanned.
    const auto inteiros = [](float lado) {
        return static_cast<int64_t>(std::floor(lado / IlhaView::TILE));
    };
    return fmt::format("{} x {} tiles ({} x {} inteiros)  |  G esconde", across, down,
                       inteiros(size().x), inteiros(size().y));
}

void LobbyStage::Grade::on_draw(engine::DrawList& list) {
    const engine::Vector2 o = IlhaView::origem_de(size());
    const engine::Color linha{1, 1, 1, 0.35f};
    const float t = IlhaView::TILE;
    for (int64_t i = -antes(o.x); i <= depois(o.x, size().x); ++i) {
        const float x = o.x + float(i) * t + 0.5f;  // a whole pixel column
        list.draw_line({x, 0}, {x, size().y}, linha, 1.0f);
    }
    for (int64_t i = -antes(o.y); i <= depois(o.y, size().y); ++i) {
        const float y = o.y + float(i) * t + 0.5f;
        list.draw_line({0, y}, {size().x, y}, linha, 1.0f);
    }
    const auto fonte = engine::Font::load(ui::UIKit::FONTE_UI, FONTE_PX);
    // Without the font the lines stay and only the label is left out.
    if (!fonte) return;
    const std::string txt = texto();
    const float w = fonte->string_width(txt) + 12;
    constexpr float h = 26;
    list.draw_rect({{0, 0}, {w, h}}, {0, 0, 0, 0.75f});
    // Centres the text if descent is negative: ascent 15 and descent -4 give 18.5, rounded to a
    // baseline of 19.
    const float base = (h + float(fonte->ascent() + fonte->descent())) / 2;
    list.draw_string(*fonte, {6, std::round(base)}, txt, {1, 0.9f, 0.4f, 1});
}

LobbyStage::LobbyStage(std::string name) : engine::Control(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::NEAREST);
    scenery_ = make_child<IlhaView>("Ilha");
    scenery_->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    grade_ = make_child<Grade>("Grade");
    grade_->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    grade_->hide();
    outfit_ = make_child<ui::OutfitView>("Outfit");
    outfit_->set_scale({ZOOM, ZOOM});
    set_process_unhandled_input(true);
}

// The position depends on the stage's size and not on the look, so calling this before or after a
// resize ends in the same place.
void LobbyStage::setup_look(const world::LookRecord& look) {
    outfit_->apply_look(look);
    outfit_->set_dir(0);
    outfit_->set_walking(false);
    place();
}

void LobbyStage::on_resized() {
    place();
}

void LobbyStage::place() {
    // Half of a 64 px tile each way leads from its corner to its centre. The outfit then goes FOOT
    // * ZOOM = 20 px lower; FOOT is in unscaled pixels and has to grow with the zoom.
    feet_ = IlhaView::origem_de(size()) + engine::Vector2{32, 32};
    outfit_->set_position(feet_ + engine::Vector2{0, FOOT * ZOOM});
}

bool LobbyStage::on_unhandled_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Key repeats are skipped so that holding G does not make the grid flicker.
    if (!k || !k->pressed || k->repeat || k->physical != engine::keys::G) return false;
    if (!is_visible_in_tree()) return false;
    grade_->set_visible(!grade_->is_visible());
    return true;
}

}  // namespace scenes
