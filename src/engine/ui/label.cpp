#include "engine/ui/label.hpp"

#include <algorithm>

#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

Label::Label(std::string name, std::string text)
    : Control(std::move(name)), text_(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
}

void Label::changed() {
    queue_redraw();
    update_minimum_size();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Label::set_horizontal_alignment(HorizontalAlignment a) {
    h_align_ = a;
    queue_redraw();
}
void Label::set_vertical_alignment(VerticalAlignment a) {
    v_align_ = a;
    queue_redraw();
}
void Label::set_autowrap(bool on) {
    wrap_ = on;
    changed();
}
void Label::set_clip_text(bool on) {
    clip_text_ = on;
    changed();
}
void Label::set_font(std::string rel_path) {
    font_path_ = std::move(rel_path);
    changed();
}
void Label::set_font_size(int size) {
    font_size_ = size;
    changed();
}
void Label::set_font_color(Color c) {
    color_ = c;
    queue_redraw();
}
void Label::set_outline_size(int size) {
    outline_size_ = size;
    changed();
}
void Label::set_outline_color(Color c) {
    outline_color_ = c;
    queue_redraw();
}

void Label::set_visible_characters(int count) {
    count = std::max(-1, count);
    if (count == visible_chars_) return;
    visible_chars_ = count;
    queue_redraw();
}

int Label::font_size() const {
    return font_size_ > 0 ? font_size_ : theme().default_font_size();
}

std::shared_ptr<Font> Label::font() const {
    return theme().font(font_path_, font_size_);
}

Color Label::font_color() const {
    return color_ ? *color_ : theme().color("font_color");
}

int Label::outline_size() const {
    return outline_size_ ? *outline_size_ : static_cast<int>(theme().constant("outline_size"));
}

Color Label::outline_color() const {
    return outline_color_ ? *outline_color_ : theme().color("font_outline_color");
}

const Label::Medida& Label::medir() const {
    std::shared_ptr<Font> f = font();
    float largura = wrap_ && f ? std::max(1.0f, size().x) : -1.0f;
    Medida& m = medida_;
    if (m.font == f && m.text == text_ && m.largura == largura) return m;
    m.font = f;
    m.text = text_;
    m.largura = largura;
    m.lines = largura >= 0.0f ? f->wrap(text_, largura) : Font::split_lines(text_);
    m.min_ok = false;
    return m;
}

std::vector<std::string> Label::lines() const {
    return medir().lines;
}

Vector2 Label::get_minimum_size() const {
    const Medida& m = medir();
    const auto& f = m.font;
    if (!f) return {};
    if (clip_text_) return {0.0f, static_cast<float>(f->height())};
    if (m.min_ok) return m.min;
    float h = f->block_height(m.lines.size());
    Vector2 min{0.0f, h};
    if (!wrap_) {
        float w = 0.0f;
        for (const auto& l : m.lines) w = std::max(w, f->string_width(l));
        min.x = std::ceil(w);
    }
    medida_.min = min;
    medida_.min_ok = true;
    return min;
}

void Label::on_resized() {
    // Wrapped text needs more or fewer lines at another width.
    if (wrap_) {
        queue_redraw();
        update_minimum_size();
    }
}

void Label::on_draw(DrawList& list) {
    auto f = font();
    if (!f || text_.empty()) return;
    std::vector<std::string> ls = lines();
    float line_h = static_cast<float>(f->line_height());
    float total = f->block_height(ls.size());
    float y = 0.0f;
    if (v_align_ == VerticalAlignment::Center) y = std::floor((size().y - total) / 2.0f);
    if (v_align_ == VerticalAlignment::Bottom) y = size().y - total;
    if (clip_text_) list.push_clip(Rect2{{}, size()});
    TextStyle style;
    style.outline_size = outline_size();
    style.outline_color = outline_color();
    Color color = font_color();
    // Where each line starts in the text, for counting visible characters.
    size_t pos = 0;
    for (const auto& l : ls) {
        float w = f->string_width(l);
        float x = 0.0f;
        if (h_align_ == HorizontalAlignment::Center) x = std::floor((size().x - w) / 2.0f);
        if (h_align_ == HorizontalAlignment::Right) x = size().x - w;
        std::string_view shown = l;
        if (visible_chars_ >= 0) {
            size_t at = text_.find(l, pos);
            if (at == std::string::npos) at = pos;
            int before = utf8_length(std::string_view(text_).substr(0, std::min(at, text_.size())));
            shown = utf8_prefix(l, std::max(0, visible_chars_ - before));
            pos = std::min(text_.size(), at + l.size());
        }
        if (!shown.empty())
            list.draw_string(*f, {x, y + static_cast<float>(f->ascent())}, shown, color, style);
        y += line_h;
    }
    if (clip_text_) list.pop_clip();
}

}  // namespace engine
