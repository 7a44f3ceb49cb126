/*
 * Draws one round portrait and turns a press and its release into a pick. The press point waits in
 * press_ until the release, where ScrollContainer::is_pick tells a tap from a drag; losing the
 * capture clears it, so a later release picks nothing. Selection and hover change just the disc
 * behind the portrait.
 */
#include "scenes/lobby/avatar_cell.hpp"

#include <algorithm>

#include "engine/render/draw_list.hpp"
#include "engine/ui/scroll_container.hpp"
#include "ui/components/avatars.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Vector2;

AvatarCell::AvatarCell(int index, float side)
    : engine::Control("Avatar_" + std::to_string(index)), index_(index) {
    set_custom_minimum_size({side, side});
    set_default_cursor_shape(engine::CursorShape::PointingHand);
}

void AvatarCell::set_selected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    queue_redraw();
}

void AvatarCell::on_hover_changed(bool hovered) {
    hovered_ = hovered;
    queue_redraw();
}

void AvatarCell::on_draw(engine::DrawList& list) {
    // Leaves 2 px for the selected disc, drawn at r + 2. A 96 px cell gives r = 46, a gold disc of
    // radius 48 and a portrait 88 px wide.
    const float r = std::min(size().x, size().y) / 2 - 2;
    if (r <= 2) return;
    const Vector2 c = size() / 2;
    if (selected_) {
        list.draw_circle(c, r + 2, ui::UIKit::cor("ouro_brilho"));
    } else if (hovered_) {
        list.draw_circle(c, r + 1, ui::UIKit::cor("ouro_escuro"));
    }
    if (auto tex = ui::Avatars::texture(index_)) {
        const float h = r - 2;
        list.draw_texture_rect(tex, engine::Rect2{c - Vector2(h, h), Vector2(2 * h, 2 * h)});
    }
}

bool AvatarCell::on_gui_input(const engine::InputEvent& ev) {
    bool press = false, release = false;
    Vector2 at;
    if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev)) {
        // The touch screen's own mouse copy of a touch: the touch was enough.
        if (m->button != 1 || m->from_touch) return false;
        press = m->pressed;
        release = !m->pressed;
        at = m->position;
    } else if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        press = t->phase == engine::TouchEvent::Phase::Press;
        release = !press;
        at = t->position;
    } else {
        return false;
    }
    // Compared in screen pixels: a grid that scrolls carries the cell along with the finger, so
    // the local position would hardly change.
    const Vector2 tela = global_transform().xform(at);
    if (press) {
        press_ = tela;
        return true;
    }
    const bool pega = release && press_ && engine::ScrollContainer::is_pick(*press_, tela);
    // Cleared before the signal goes out, so one press gives at most one pick.
    press_.reset();
    if (pega) picked.emit(index_);
    return release;
}

}  // namespace scenes
