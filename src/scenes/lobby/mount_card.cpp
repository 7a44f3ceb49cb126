/*
 * Shows one mount with its name as a card that can be picked. The constructor builds a look around
 * the mount's id and hands it to an OutfitView; on_draw paints the frame and the name. A click
 * only emits picked with the id and leaves selected_ alone, so the listener has to call
 * set_selected to move the highlight.
 */
#include "scenes/lobby/mount_card.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_style.hpp"
#include "engine/ui/scroll_container.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

namespace {

constexpr int NOME_PX = 15;
constexpr float MOUNT_ZOOM = 1.5f;

}  // namespace

// The base is initialised before id_, so the name is built while id still has its text. After the
// move only id_ may be read, as the look below does.
MountCard::MountCard(std::string id) : engine::Control("Mount_" + id), id_(std::move(id)) {
    set_mouse_filter(engine::MouseFilter::Stop);
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_custom_minimum_size({W, H});
    view_ = make_child<ui::OutfitView>("Vista");
    view_->mount_only = true;
    view_->set_scale({MOUNT_ZOOM, MOUNT_ZOOM});
    view_->set_position({W / 2, H - 30});
    engine::Array cores;
    for (int64_t c : {78, 88, 95, 114}) cores.push_back(engine::Variant(c));
    engine::Dictionary look;
    look.set("o", "warrior");
    look.set("s", int64_t{0});
    look.set("c", cores);
    look.set("a", int64_t{0});
    look.set("m", id_);
    look.set("r", int64_t{1});
    view_->apply_look(look);
}

void MountCard::set_selected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    queue_redraw();
}

bool MountCard::on_gui_input(const engine::InputEvent& ev) {
    engine::Vector2 at;
    bool press = false;
    bool release = false;
    if (const auto* b = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (b->button != 1) return false;
        at = b->position;
        press = b->pressed;
        release = !b->pressed;
    } else if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        at = t->position;
        press = t->phase == engine::TouchEvent::Phase::Press;
        release = !press;
    } else {
        return false;
    }
    if (press) {
        has_press_ = true;
        press_at_ = at;
        return true;
    }
    if (release) {
        // A release counts only after a press on this card, and only if is_pick accepts the two
        // points. The press is forgotten either way, so one press gives at most one pick.
        const bool perto = has_press_ && engine::ScrollContainer::is_pick(press_at_, at);
        has_press_ = false;
        if (perto) picked.emit(id_);
        return true;
    }
    return false;
}

// The frame's colour depends on is_hovered, so it has to be painted again.
void MountCard::on_hover_changed(bool /*hovered*/) {
    queue_redraw();
}

void MountCard::on_draw(engine::DrawList& list) {
    using ui::UIKit;
    // Selection wins over hover, so a selected card looks the same under the pointer.
    const engine::Color moldura = selected_      ? UIKit::cor("ouro_brilho")
                                  : is_hovered() ? UIKit::cor("ouro_escuro")
                                                 : UIKit::cor("contorno");
    list.draw_rect({{0, 0}, size()}, moldura);
    // The inset of 3 px on each side leaves the first rectangle visible as the frame.
    list.draw_rect({{3, 3}, size() - engine::Vector2{6, 6}}, ui::rgb(0x1c1815));
    const auto fonte = engine::Font::load(UIKit::FONTE_UI, NOME_PX);
    if (!fonte) return;
    const std::string nome = ui::OutfitView::mount_name(id_);
    // Centred, but never left of 4 px: in a width of 120, a name of 80 starts at 20, and one of
    // 130 at 4 instead of -5, running over on the right.
    const float x = std::max(4.0f, std::round((size().x - fonte->string_width(nome)) / 2));
    engine::TextStyle estilo;
    estilo.outline_size = 4;
    estilo.outline_color = UIKit::CONTORNO;
    list.draw_string(*fonte, {x, size().y - 8}, nome, UIKit::TEXTO, estilo);
}

}  // namespace scenes
