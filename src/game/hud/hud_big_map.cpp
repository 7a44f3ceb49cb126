/*
 * Draws the whole floor in a window and turns pointer input on it into panning and walk requests.
 * A nested control forwards its drawing, input and resizes to the window, which keeps one pan
 * offset in view pixels; drawing, clicks and centring all convert between tiles and pixels with
 * it. Each new pan is clamped before use, and the clamp also asks for a redraw. Changing the shown
 * floor only updates a number, the label and the arrows: the picture itself is fetched at the next
 * draw and cached until the floors are configured again.
 */
#include "game/hud/hud_big_map.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/clock.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/hud_minimap.hpp"
#include "game/world/zonas.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Vector2;
using ui::UIKit;

// The map area: it hands its drawing and pointer events to the window.
class HudBigMap::Vista : public engine::Control {
  public:
    explicit Vista(HudBigMap& owner) : engine::Control("Vista"), owner_(owner) {
        set_custom_minimum_size({VIEW_MIN_W, VIEW_MIN_H});
        set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
        // The scaled picture can be larger than the view and markers may fall past its edges;
        // clipping keeps both inside the area.
        set_clip_contents(true);
        set_texture_filter(engine::TextureFilter::NEAREST);
        set_default_cursor_shape(engine::CursorShape::PointingHand);
    }

  protected:
    void on_enter_tree() override {
        engine::Control::on_enter_tree();
        set_process(true);
    }
    // The player's marker pulses, so the view is drawn again every frame it shows.
    void on_process(double) override {
        if (is_visible_in_tree()) queue_redraw();
    }
    void on_draw(engine::DrawList& list) override { owner_.draw_view(list); }
    bool on_gui_input(const engine::InputEvent& ev) override { return owner_.on_view_input(ev); }
    // A new size changes the scale as well as the limits of the pan, so the old offset must be
    // clamped again.
    void on_resized() override { owner_.clamp_pan(); }

  private:
    HudBigMap& owner_;
};

namespace {

Color com_alfa(Color c, float a) {
    return Color(c.r, c.g, c.b, a);
}

}  // namespace

HudBigMap::HudBigMap(HudMinimap* mm, std::string name)
    : ui::MedWindow(std::move(name)), minimap(mm) {
    set_titulo("Mapa");
    // The content container takes ownership and view_ only borrows. Until add returns view_ is
    // null, which is why px_per_tile() and clamp_pan() test it.
    view_ = content()->add(std::make_unique<Vista>(*this));

    auto* row = content()->make_child<engine::HBoxContainer>("Rodape");
    row->set_separation(12);
    floor_row_ = row->make_child<engine::HBoxContainer>("Andares");
    floor_row_->set_separation(6);
    auto prev = UIKit::make_button("pedra", "SM", "<");
    prev->set_custom_minimum_size({48, 48});
    prev_ = floor_row_->add(std::move(prev));
    auto lbl = UIKit::lbl("", 18, UIKit::cor("ouro_brilho"));
    lbl->set_custom_minimum_size({150, 0});
    floor_label_ = floor_row_->add(std::move(lbl));
    auto next = UIKit::make_button("pedra", "SM", ">");
    next->set_custom_minimum_size({48, 48});
    next_ = floor_row_->add(std::move(next));
    // The arrows pass steps in the sorted list, not floor numbers, so gaps between seen floors are
    // skipped.
    prev_->pressed.connect(*this, [this] { espiar(-1); });
    next_->pressed.connect(*this, [this] { espiar(+1); });

    auto legenda = UIKit::lbl(LEGENDA, 17, UIKit::TEXTO, engine::HorizontalAlignment::Center, 4);
    legenda->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    row->add(std::move(legenda));
    auto centro = UIKit::make_button("pedra", "SM", "Centralizar");
    centre_ = row->add(std::move(centro));
    centre_->pressed.connect(*this, [this] { centralizar(); });

    // Has to come after the row, label, arrows and view are made, since it uses them all without a
    // null check.
    atualizar_andares();
    hide();
}

HudBigMap::~HudBigMap() = default;

// Centring comes last because it reads the view's size and the scale derived from it, both of
// which fitting can change.
void HudBigMap::open_at(Vector2 screen) {
    set_titulo(area_name.empty() ? std::string("Mapa") : "Mapa - " + area_name);
    show();
    fit_to(screen);
    centralizar();
}

// Gives the window its natural size and shrinks it as a whole through the scale, never above 1. A
// natural 800 by 600 on a 640 by 480 screen gives min(1, 0.752, 0.736) = 0.736, placed at the
// rounded position (26, 19).
void HudBigMap::fit_to(Vector2 screen) {
    set_scale({1, 1});
    const Vector2 natural = combined_minimum_size();
    set_size(natural);
    const float k = std::min({1.0f, 0.94f * screen.x / natural.x, 0.92f * screen.y / natural.y});
    set_scale({k, k});
    set_position(
        {std::round((screen.x - natural.x * k) / 2), std::round((screen.y - natural.y * k) / 2)});
}

void HudBigMap::set_allies(std::vector<AllyMarker> allies) {
    allies_ = std::move(allies);
    view_->queue_redraw();
}

// Takes the tighter axis and rounds down to whole pixels, but never below PX_MIN. A 640 by 380
// view of a 40 by 30 map gives min(16, 12.67), so 12; a 100 by 100 map would give 3 and gets 10,
// making it larger than the view and in need of panning. With no map the result is still PX_MIN,
// so dividing by it is always possible.
float HudBigMap::px_per_tile() const {
    if (!view_ || !minimap || minimap->cols() <= 0 || minimap->rows() <= 0) return PX_MIN;
    const Vector2 v = view_->size();
    return std::max(
        PX_MIN, std::floor(std::min(v.x / float(minimap->cols()), v.y / float(minimap->rows()))));
}

void HudBigMap::set_pan(Vector2 p) {
    pan_ = p;
    clamp_pan();
}

void HudBigMap::clamp_pan() {
    if (!view_) return;  // sized while being made
    const float k = px_per_tile();
    const Vector2 v = view_->size();
    const Vector2 m =
        minimap ? Vector2(float(minimap->cols()) * k, float(minimap->rows()) * k) : Vector2();
    // A map that fits on an axis is centred there and ignores the pan; a larger one may move only
    // until its edge meets the view's. With a view of 640, a map of 480 sits at 80 and a map of
    // 1000 pans from -360 to 0. The first test also guarantees that the clamp's lower bound is
    // below its upper one.
    auto eixo = [](float pan, float vista, float mapa) {
        if (mapa <= vista) return (vista - mapa) / 2;
        return std::clamp(pan, vista - mapa, 0.0f);
    };
    pan_ = {eixo(pan_.x, v.x, m.x), eixo(pan_.y, v.y, m.y)};
    view_->queue_redraw();
}

// Solves pan + player * scale = half the view. Near a border the clamp wins: at 10 pixels per
// tile, a player on column 5 in a 640 wide view asks for 270 and gets 0 if the map is wider than
// the view.
void HudBigMap::centralizar() {
    const Vector2 player = minimap ? minimap->player_pos() : Vector2();
    set_pan(view_->size() / 2 - player * px_per_tile());
}

// Sorting is what makes list neighbours the next floor down and up for espiar(). Any peek ends,
// and the cache is emptied because its pictures came from the previous source. Floor numbers
// should be zero or more, as a negative espiar_z_ means no peek.
void HudBigMap::configurar_andares(std::vector<int64_t> vistos, int64_t atual, FonteAndar fonte) {
    std::sort(vistos.begin(), vistos.end());
    vistos_ = std::move(vistos);
    atual_ = atual;
    fonte_ = std::move(fonte);
    espiar_z_ = -1;
    cache_.clear();
    atualizar_andares();
}

// Stepping back onto the current floor ends the peek instead of storing its number. With floors 5,
// 7 and 8 and 7 as current, -1 shows 5, and +1 then returns to 7 and stores -1. Past either end
// the step stays put, and a shown floor absent from the list counts as the first entry.
void HudBigMap::espiar(int passo) {
    if (vistos_.size() < 2) return;
    const int64_t mostrado = espiar_z_ >= 0 ? espiar_z_ : atual_;
    auto it = std::find(vistos_.begin(), vistos_.end(), mostrado);
    const int i = it == vistos_.end() ? 0 : int(it - vistos_.begin());
    const int j = std::clamp(i + passo, 0, int(vistos_.size()) - 1);
    espiar_z_ = vistos_[size_t(j)] == atual_ ? -1 : vistos_[size_t(j)];
    atualizar_andares();
}

void HudBigMap::atualizar_andares() {
    floor_row_->set_visible(vistos_.size() >= 2);
    const bool espiando = espiar_z_ >= 0;
    const int64_t mostrado = espiando ? espiar_z_ : atual_;
    floor_label_->set_text(world::Zonas::rotulo_andar(mostrado) + (espiando ? " (espiando)" : ""));
    auto it = std::find(vistos_.begin(), vistos_.end(), mostrado);
    prev_->set_disabled(!vistos_.empty() && vistos_.front() == mostrado);
    // The first test keeps it + 1 from being formed on the end iterator, and also disables the
    // arrow when the shown floor isn't in the list.
    next_->set_disabled(it == vistos_.end() || it + 1 == vistos_.end());
    view_->queue_redraw();
}

std::shared_ptr<engine::Texture> HudBigMap::textura_mostrada() {
    std::shared_ptr<engine::Texture> atual = minimap ? minimap->get_map_texture() : nullptr;
    if (espiar_z_ < 0 || !minimap) return atual;
    auto it = cache_.find(espiar_z_);
    if (it == cache_.end()) {
        engine::Dictionary rec = fonte_ ? fonte_(espiar_z_) : engine::Dictionary();
        // A null is cached too, so a floor without a record asks the source once, not on every
        // frame.
        it = cache_.emplace(espiar_z_, rec.empty() ? nullptr : minimap->textura_de(rec)).first;
    }
    return it->second ? it->second : atual;
}

void HudBigMap::draw_view(engine::DrawList& list) {
    const Vector2 v = view_->size();
    list.draw_rect({{0, 0}, v}, UIKit::CONTORNO);
    if (!minimap) return;
    const float k = px_per_tile();
    const std::shared_ptr<engine::Texture> tex = textura_mostrada();
    // A peeked floor is drawn at the current map's size as well, so the pan and its limits hold
    // for both.
    const Vector2 tam(float(minimap->cols()) * k, float(minimap->rows()) * k);
    if (tex) {
        list.draw_texture_rect(tex, {pan_, tam});
        list.draw_rect({pan_, tam}, com_alfa(UIKit::cor("ouro_escuro"), 0.9f), false, 2.0f);
    }
    // The markers belong to the current floor and would mislead on another one's picture. When the
    // peeked floor has no picture, the current one is shown in its place and the markers stay.
    if (espiar_z_ >= 0 && tex != minimap->get_map_texture()) return;

    // Tile to view pixels, the inverse of the conversion in on_view_input(): with a pan of (-100,
    // -50) and scale 10, tile (20, 15) lands on (100, 100).
    auto em = [&](Vector2 tile) { return pan_ + tile * k; };
    const float d = std::max(3.0f, 0.3f * k);
    for (Vector2 m : minimap->monsters())
        HudMinimap::draw_dot(list, em(m), d, d + 1.5f, UIKit::cor("hp"));
    if (minimap->boss()) {
        const Vector2 at = em(*minimap->boss());
        HudMinimap::draw_dot(list, at, 2.2f * d, 2.2f * d + 2, UIKit::cor("sangue"));
        list.draw_circle(at, 2.2f * d, UIKit::cor("ouro_brilho"), false, 2.0f, true);
    }
    const Color aliado = UIKit::lightened(UIKit::cor("mana"), 0.35f);
    std::shared_ptr<engine::Font> fonte = engine::Font::load(UIKit::FONTE_UI, 16);
    engine::TextStyle estilo;
    estilo.outline_size = 4;
    estilo.outline_color = UIKit::CONTORNO;
    for (const AllyMarker& a : allies_) {
        const Vector2 at = em(a.pos);
        HudMinimap::draw_dot(list, at, d + 0.5f, d + 2.5f, aliado);
        if (fonte && !a.nome.empty())
            list.draw_string(*fonte, at + Vector2(-20, -(d + 6)), a.nome, aliado, estilo);
    }
    // Drawn last so that the player's own marker lies over all the others.
    const Vector2 eu = em(minimap->player_pos());
    HudMinimap::draw_dot(list, eu, d + 0.5f, d + 2.5f, UIKit::cor("ouro_brilho"));
    const double ms = double(engine::Clock::ticks_msec());
    // One pulse takes about 1047 ms (2 pi / 0.006), moving the ring's radius between d + 5 and d +
    // 8. The time stays a double up to the sine, as a float can't hold every millisecond after
    // some four and a half hours.
    const float pulse = 0.5f + 0.5f * float(std::sin(0.006 * ms));
    list.draw_circle(eu, d + 5 + 3 * pulse, com_alfa(UIKit::cor("ouro_brilho"), 0.6f), false, 2.0f,
                     true);
}

bool HudBigMap::on_view_input(const engine::InputEvent& ev) {
    if (const auto* b = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (b->button == 3 && b->pressed) {
            walk_cancel.emit();
            return true;
        }
        if (b->button != 1) return false;
        if (b->pressed) {
            dragging_ = true;
            // drag_start_ keeps the press point for the click test at release, while drag_last_
            // follows each motion.
            drag_start_ = drag_last_ = b->position;
            return true;
        }
        if (!dragging_) return false;
        dragging_ = false;
        // Only the distance between press and release counts, so a drag that returns to its start
        // is still a click. The current pan is used: releasing at (110, 110) with a pan of (-100,
        // -50) and scale 10 gives tile (21, 16).
        if (b->position.distance_to(drag_start_) < CLICK_SLOP && minimap &&
            minimap->get_map_texture()) {
            const float k = px_per_tile();
            walk_to.emit(minimap->clamp_tile((b->position - pan_) / k));
        }
        return true;
    }
    if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev)) {
        if (!dragging_) return false;
        // Adds to the clamped pan, so movement past an edge isn't stored and the map follows at
        // once when the drag turns back.
        set_pan(pan_ + (m->position - drag_last_));
        drag_last_ = m->position;
        return true;
    }
    // A finger taken on the view drags the map.
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev))
        return t->phase == engine::TouchEvent::Phase::Press;
    if (const auto* t = std::get_if<engine::TouchDragEvent>(&ev)) {
        set_pan(pan_ + t->relative);
        return true;
    }
    return false;
}

}  // namespace hud
