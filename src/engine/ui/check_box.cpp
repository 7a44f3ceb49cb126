/*
 * Adds a check mark to a toggle button by reserving an indent in Button's layout and drawing into
 * it. The toggle state itself stays in BaseButton.
 */
#include "engine/ui/check_box.hpp"

#include <cmath>

#include "engine/render/texture.hpp"

namespace engine {

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_alignment(HorizontalAlignment::Left);
    set_content_indent(box_ + 6.0f);
}

void CheckBox::set_check_icons(std::shared_ptr<Texture> checked,
                               std::shared_ptr<Texture> unchecked) {
    checked_ = std::move(checked);
    unchecked_ = std::move(unchecked);
    queue_redraw();
}

void CheckBox::set_box_size(float px) {
    box_ = px;
    // Both the text position and the minimum size follow the indent, so it must change together
    // with box_.
    set_content_indent(box_ + 6.0f);
}

void CheckBox::on_draw(DrawList& list) {
    Button::on_draw(list);
    Rect2 inner = content_rect();
    Rect2 box{{inner.position.x, inner.position.y + std::floor((inner.size.y - box_) / 2.0f)},
              {box_, box_}};
    Color c = font_color(state_name());
    const auto& pic = is_pressed() ? checked_ : unchecked_;
    // One picture alone is not used: both must be set, or the square is drawn.
    if (checked_ && unchecked_) {
        list.draw_texture_rect(pic, box, is_disabled() ? Color(1, 1, 1, 0.5f) : Color(1, 1, 1, 1));
        return;
    }
    list.draw_rect(box, c, false, 2.0f);
    // The mark is inset by 4 px on each side, so a 16 px box gets an 8 px mark.
    if (is_pressed())
        list.draw_rect(Rect2{{box.position.x + 4, box.position.y + 4}, {box_ - 8, box_ - 8}}, c);
}

}  // namespace engine
