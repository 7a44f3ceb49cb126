/*
 * Measures and draws a button's text and icon inside the style box of its current state.
 * state_name turns the draw mode into a key, which style_box and font_color look up among the
 * button's own settings first and then in the theme. get_minimum_size and on_draw use the same
 * line splitting, icon gap and indent, so a change to one must be made in the other as well.
 */
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

Button::Button(std::string name, std::string text)
    : BaseButton(std::move(name)), text_(std::move(text)) {}

// For setters that can alter the minimum size; those that only affect the look, such as colours,
// call queue_redraw alone.
void Button::changed() {
    queue_redraw();
    update_minimum_size();
}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Button::set_icon(std::shared_ptr<Texture> icon) {
    icon_ = std::move(icon);
    changed();
}

void Button::set_alignment(HorizontalAlignment a) {
    align_ = a;
    queue_redraw();
}

void Button::set_style_box(const std::string& state, std::shared_ptr<StyleBox> box) {
    if (box) {
        // An edit to the box itself must measure and draw the button again. The connection is kept
        // by state, so a new box's connection takes the place of the old one's.
        box_conns_[state] = box->changed.connect(*this, [this] { changed(); });
    } else {
        box_conns_.erase(state);
    }
    // A null box stays in the map as an empty entry, which style_box passes over in favour of the
    // theme.
    boxes_[state] = std::move(box);
    changed();
}

std::shared_ptr<StyleBox> Button::style_box(const std::string& state) const {
    auto it = boxes_.find(state);
    if (it != boxes_.end() && it->second) return it->second;
    return theme().style_box("button_" + state);
}

void Button::set_font_color(const std::string& state, Color c) {
    colors_[state] = c;
    queue_redraw();
}

Color Button::font_color(const std::string& state) const {
    auto it = colors_.find(state);
    if (it != colors_.end()) return it->second;
    // "hover" becomes "font_hover_color", while "normal" has the plain name "font_color".
    return theme().color(state == "normal" ? "font_color" : "font_" + state + "_color");
}

std::string Button::state_name() const {
    switch (draw_mode()) {
        case DrawMode::Disabled:
            return "disabled";
        case DrawMode::HoverPressed:
            return "hover_pressed";
        case DrawMode::Pressed:
            return "pressed";
        case DrawMode::Hover:
            return "hover";
        case DrawMode::Normal:
            break;
    }
    return "normal";
}

void Button::set_font(std::string rel_path) {
    font_path_ = std::move(rel_path);
    changed();
}
void Button::set_font_size(int size) {
    font_size_ = size;
    changed();
}
void Button::set_outline_size(int size) {
    // The outline is not part of the measured size, so a redraw is enough.
    outline_size_ = size;
    queue_redraw();
}
void Button::set_outline_color(Color c) {
    outline_color_ = c;
    queue_redraw();
}
Color Button::outline_color() const {
    return outline_color_ ? *outline_color_ : theme().color("font_outline_color");
}

void Button::set_icon_separation(float px) {
    icon_sep_ = px;
    changed();
}

void Button::set_shadow(Color color, Vector2 offset) {
    shadow_color_ = color;
    shadow_offset_ = offset;
    queue_redraw();
}

void Button::set_content_indent(float px) {
    indent_ = px;
    changed();
}

Rect2 Button::content_rect() const {
    Rect2 all{{}, size()};
    auto b = style_box(state_name());
    // The indent is still included here, which lets a subclass draw in the room it reserved.
    return b ? b->content_rect(all) : all;
}

int Button::font_size() const {
    return font_size_ > 0 ? font_size_ : theme().default_font_size();
}

std::shared_ptr<Font> Button::font() const {
    return theme().font(font_path_, font_size_);
}

Vector2 Button::get_minimum_size() const {
    Vector2 content;
    if (auto f = font(); f && !text_.empty()) {
        std::vector<std::string> lines = Font::split_lines(text_);
        for (const auto& l : lines) content.x = std::max(content.x, std::ceil(f->string_width(l)));
        content.y = f->block_height(lines.size());
    }
    if (icon_) {
        content.x += icon_->size().x + (text_.empty() ? 0.0f : icon_sep_);
        content.y = std::max(content.y, icon_->size().y);
    }
    content.x += indent_;
    // The largest box of the five states counts in each direction, so the button keeps its size
    // when its state changes. If "normal" needs 8x4 and "pressed" 6x10, 8x10 is added to the
    // content. The focus box is not measured.
    Vector2 box;
    for (const char* s : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
        if (auto b = style_box(s))
            box = {std::max(box.x, b->minimum_size().x), std::max(box.y, b->minimum_size().y)};
    return content + box;
}

void Button::on_draw(DrawList& list) {
    std::string state = state_name();
    Rect2 all{{}, size()};
    Rect2 inner = all;
    if (auto b = style_box(state)) {
        b->draw(list, all);
        inner = b->content_rect(all);
    }
    // The focus box goes over the state's box but under the icon and the text.
    if (has_focus())
        if (auto fb = style_box("focus")) fb->draw(list, all);

    auto f = font();
    std::vector<std::string> lines =
        text_.empty() ? std::vector<std::string>{} : Font::split_lines(text_);
    float text_w = 0.0f, text_h = 0.0f;
    if (f && !lines.empty()) {
        for (const auto& l : lines) text_w = std::max(text_w, f->string_width(l));
        text_h = f->block_height(lines.size());
    }
    inner.position.x += indent_;
    inner.size.x -= indent_;
    float icon_w = icon_ ? icon_->size().x + (lines.empty() ? 0.0f : icon_sep_) : 0.0f;
    // Icon, gap and widest line are aligned as one block: with 100 px inside, a 16 px icon, a gap
    // of 4 and 40 px of text, the block is 60 wide and a centred one starts 20 px in.
    float block = icon_w + text_w;
    float x = inner.position.x;
    if (align_ == HorizontalAlignment::Center) x += std::floor((inner.size.x - block) / 2.0f);
    if (align_ == HorizontalAlignment::Right) x += inner.size.x - block;
    // A focused button at rest shows the focus colour.
    Color color = font_color(state == "normal" && has_focus() ? "focus" : state);
    if (icon_) {
        Vector2 isz = icon_->size();
        float iy = inner.position.y + std::floor((inner.size.y - isz.y) / 2.0f);
        list.draw_texture_rect(icon_, Rect2{{x, iy}, isz},
                               state == "disabled" ? Color(1, 1, 1, 0.5f) : Color(1, 1, 1, 1));
        x += icon_w;
    }
    if (!f || lines.empty()) return;
    TextStyle style;
    style.outline_size = outline_size_;
    style.outline_color = outline_color();
    style.shadow_color = shadow_color_;
    style.shadow_offset = shadow_offset_;
    float y = inner.position.y + std::floor((inner.size.y - text_h) / 2.0f);
    // Lines are aligned among themselves within text_w: if the widest is 40, a centred line of 30
    // starts 5 px further right. An empty line draws nothing but still moves y down. The ascent
    // takes y from the top of a line to its baseline.
    for (const auto& l : lines) {
        float lx = x;
        float w = f->string_width(l);
        if (align_ == HorizontalAlignment::Center) lx = x + std::floor((text_w - w) / 2.0f);
        if (align_ == HorizontalAlignment::Right) lx = x + text_w - w;
        if (!l.empty())
            list.draw_string(*f, {lx, y + static_cast<float>(f->ascent())}, l, color, style);
        y += static_cast<float>(f->line_height());
    }
}

}  // namespace engine
