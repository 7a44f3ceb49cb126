#include "engine/ui/line_edit.hpp"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offset of code point `column` (clamped to the end).
size_t byte_at(std::string_view s, int column) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (continuation(static_cast<unsigned char>(s[i]))) continue;
        if (n == column) return i;
        ++n;
    }
    return s.size();
}

}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
    set_default_cursor_shape(CursorShape::IBeam);
}

int LineEdit::length() const {
    return utf8_length(text_);
}

void LineEdit::set_text(std::string text) {
    if (!utf8_valid(text)) text.clear();
    if (max_length_ > 0 && utf8_length(text) > max_length_)
        text = std::string(utf8_prefix(text, max_length_));
    text_ = std::move(text);
    caret_ = std::min(caret_, length());
    deselect();
    queue_redraw();
}

void LineEdit::set_placeholder(std::string text) {
    placeholder_ = std::move(text);
    queue_redraw();
}

void LineEdit::set_max_length(int code_points_max) {
    max_length_ = std::max(0, code_points_max);
    if (max_length_ > 0 && length() > max_length_) set_text(text_);
}

void LineEdit::set_secret(bool on) {
    secret_ = on;
    queue_redraw();
}
void LineEdit::set_revealed(bool on) {
    revealed_ = on;
    queue_redraw();
}
void LineEdit::set_secret_character(std::string c) {
    secret_char_ = c.empty() || !utf8_valid(c) ? "*" : std::string(utf8_prefix(c, 1));
    queue_redraw();
}
void LineEdit::set_alignment(HorizontalAlignment a) {
    align_ = a;
    queue_redraw();
}
void LineEdit::set_font(std::string rel_path) {
    font_path_ = std::move(rel_path);
    queue_redraw();
    update_minimum_size();
}
void LineEdit::set_font_size(int size) {
    font_size_ = size;
    queue_redraw();
    update_minimum_size();
}
void LineEdit::set_font_color(Color c) {
    color_ = c;
    queue_redraw();
}

void LineEdit::set_editable(bool on) {
    editable_ = on;
    if (!on && has_focus() && gui()) gui()->stop_text_input();
    if (on && has_focus() && gui()) gui()->start_text_input();
    queue_redraw();
}

void LineEdit::set_style_box(const std::string& state, std::shared_ptr<StyleBox> b) {
    box_conns_[state] = b ? b->changed.connect(*this, [this] { queue_redraw(); }) : Connection();
    boxes_[state] = std::move(b);
    queue_redraw();
    update_minimum_size();
}

std::shared_ptr<StyleBox> LineEdit::box(const std::string& state) const {
    auto it = boxes_.find(state);
    if (it != boxes_.end() && it->second) return it->second;
    return theme().style_box("line_edit_" + state);
}

std::shared_ptr<Font> LineEdit::font() const {
    return theme().font(font_path_, font_size_);
}

void LineEdit::set_caret_column(int column) {
    caret_ = std::clamp(column, 0, length());
    queue_redraw();
}

void LineEdit::select_all() {
    sel_from_ = 0;
    sel_to_ = length();
    caret_ = sel_to_;
    queue_redraw();
}

void LineEdit::deselect() {
    sel_from_ = sel_to_ = caret_;
    queue_redraw();
}

std::string LineEdit::selected_text() const {
    int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
    size_t from = byte_at(text_, a), to = byte_at(text_, b);
    return text_.substr(from, to - from);
}

void LineEdit::erase_selection() {
    int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
    if (a == b) return;
    size_t from = byte_at(text_, a), to = byte_at(text_, b);
    text_.erase(from, to - from);
    caret_ = a;
    sel_from_ = sel_to_ = a;
}

void LineEdit::delete_selection() {
    std::string before = text_;
    erase_selection();
    if (text_ == before) return;
    queue_redraw();
    text_changed.emit(text_);
}

void LineEdit::insert_text_at_caret(std::string_view in) {
    if (!utf8_valid(in)) return;
    std::string clean;
    for (char c : in) {
        if (c == '\n' || c == '\r' || c == '\t') {
            clean += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            clean += c;
        }
    }
    std::string before = text_;
    erase_selection();
    if (max_length_ > 0) {
        int room = std::max(0, max_length_ - length());
        clean = std::string(utf8_prefix(clean, room));
    }
    size_t at = byte_at(text_, caret_);
    text_.insert(at, clean);
    caret_ += utf8_length(clean);
    sel_from_ = sel_to_ = caret_;
    queue_redraw();
    if (text_ != before) text_changed.emit(text_);
}

void LineEdit::paste() {
    if (!editable_ || !gui()) return;
    insert_text_at_caret(gui()->clipboard());
}

std::string LineEdit::display_text() const {
    if (!secret_ || revealed_) return text_;
    std::string out;
    for (int i = 0, n = length(); i < n; ++i) out += secret_char_;
    return out;
}

Vector2 LineEdit::get_minimum_size() const {
    auto f = font();
    Vector2 m{0.0f, f ? static_cast<float>(f->height()) : 0.0f};
    if (auto b = box("normal")) m += b->minimum_size();
    return m;
}

int LineEdit::column_at(float x) const {
    auto f = font();
    if (!f) return 0;
    std::string shown = display_text();
    Rect2 inner{{}, size()};
    if (auto b = box("normal")) inner = b->content_rect(inner);
    float local = x - inner.position.x + scroll_;
    int n = utf8_length(shown);
    for (int i = 0; i < n; ++i) {
        float mid =
            (f->string_width(utf8_prefix(shown, i)) + f->string_width(utf8_prefix(shown, i + 1))) /
            2.0f;
        if (local < mid) return i;
    }
    return n;
}

bool LineEdit::key(const KeyEvent& k) {
    // Escape and Tab are for the window around the field.
    if (k.physical == SDL_SCANCODE_ESCAPE || k.physical == SDL_SCANCODE_TAB) return false;
    if (!k.pressed) return true;
    bool shift = k.mods.shift;
    auto move = [&](int to) {
        to = std::clamp(to, 0, length());
        if (shift) {
            if (!has_selection()) sel_from_ = caret_;
            sel_to_ = to;
        } else {
            sel_from_ = sel_to_ = to;
        }
        caret_ = to;
        queue_redraw();
    };
    switch (k.physical) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: {
            if (k.repeat) return true;
            std::string t = text_;
            text_submitted.emit(t);
            return true;
        }
        case SDL_SCANCODE_LEFT:
            if (has_selection() && !shift) {
                move(std::min(sel_from_, sel_to_));
            } else {
                move(caret_ - 1);
            }
            return true;
        case SDL_SCANCODE_RIGHT:
            if (has_selection() && !shift) {
                move(std::max(sel_from_, sel_to_));
            } else {
                move(caret_ + 1);
            }
            return true;
        case SDL_SCANCODE_HOME:
            move(0);
            return true;
        case SDL_SCANCODE_END:
            move(length());
            return true;
        default:
            break;
    }
    if (k.mods.ctrl) {
        switch (k.physical) {
            case SDL_SCANCODE_A:
                select_all();
                return true;
            case SDL_SCANCODE_C:
                if (!secret_ && has_selection() && gui()) gui()->set_clipboard(selected_text());
                return true;
            case SDL_SCANCODE_X:
                if (!secret_ && editable_ && has_selection() && gui()) {
                    gui()->set_clipboard(selected_text());
                    delete_selection();
                }
                return true;
            case SDL_SCANCODE_V:
                paste();
                return true;
            default:
                return true;
        }
    }
    if (!editable_) return true;
    if (k.physical == SDL_SCANCODE_BACKSPACE || k.physical == SDL_SCANCODE_DELETE) {
        if (!has_selection()) {
            int from = k.physical == SDL_SCANCODE_BACKSPACE ? caret_ - 1 : caret_;
            if (from < 0 || from >= length()) return true;
            sel_from_ = from;
            sel_to_ = from + 1;
        }
        delete_selection();
        return true;
    }
    // Keys that type arrive again as text input: taken here so the game does not see them.
    return true;
}

bool LineEdit::on_gui_input(const InputEvent& ev) {
    if (auto* k = std::get_if<KeyEvent>(&ev)) return key(*k);
    if (auto* t = std::get_if<TextInputEvent>(&ev)) {
        if (editable_) insert_text_at_caret(t->text);
        return true;
    }
    if (auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
        if (mb->button == 1 && mb->pressed) {
            if (!(select_all_on_focus_ && has_selection())) {
                caret_ = column_at(mb->position.x);
                deselect();
            }
        }
        return true;
    }
    return std::holds_alternative<TouchEvent>(ev);
}

void LineEdit::on_focus_changed(bool focused) {
    Gui* g = gui();
    if (focused) {
        if (g && editable_) g->start_text_input();
        if (select_all_on_focus_) select_all();
    } else {
        if (g) g->stop_text_input();
        deselect();
    }
    queue_redraw();
}

void LineEdit::on_draw(DrawList& list) {
    Rect2 all{{}, size()};
    auto normal = box(editable_ ? "normal" : "read_only");
    if (!normal) normal = box("normal");
    Rect2 inner = all;
    if (normal) {
        normal->draw(list, all);
        inner = normal->content_rect(all);
    }
    bool focused = has_focus();
    if (focused)
        if (auto fb = box("focus")) fb->draw(list, all);
    auto f = font();
    if (!f) return;
    std::string shown = display_text();
    bool placeholder = shown.empty() && !placeholder_.empty();
    const std::string& drawn = placeholder ? placeholder_ : shown;
    float width = f->string_width(drawn);
    float caret_x = f->string_width(utf8_prefix(shown, caret_));
    // Keep the caret in view.
    if (caret_x - scroll_ > inner.size.x - 1) scroll_ = caret_x - inner.size.x + 1;
    if (caret_x - scroll_ < 0) scroll_ = caret_x;
    if (width - scroll_ < inner.size.x) scroll_ = std::max(0.0f, width - inner.size.x + 1);
    float x = inner.position.x - scroll_;
    if (width < inner.size.x) {
        if (align_ == HorizontalAlignment::Center)
            x = inner.position.x + std::floor((inner.size.x - width) / 2);
        if (align_ == HorizontalAlignment::Right) x = inner.position.x + inner.size.x - width;
    }
    float y = inner.position.y + std::floor((inner.size.y - static_cast<float>(f->height())) / 2);
    list.push_clip(inner);
    if (has_selection() && !placeholder) {
        int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
        float x0 = f->string_width(utf8_prefix(shown, a)),
              x1 = f->string_width(utf8_prefix(shown, b));
        list.draw_rect(Rect2{{x + x0, y}, {x1 - x0, static_cast<float>(f->height())}},
                       theme().color("selection_color"));
    }
    if (!drawn.empty()) {
        Color c = placeholder ? theme().color("font_placeholder_color")
                              : (color_ ? *color_ : theme().color("font_color"));
        list.draw_string(*f, {x, y + static_cast<float>(f->ascent())}, drawn, c);
    }
    if (focused && editable_) {
        float cx = placeholder ? x : x + caret_x;
        list.draw_rect(Rect2{{cx, y}, {1.5f, static_cast<float>(f->height())}},
                       theme().color("caret_color"));
    }
    list.pop_clip();
}

}  // namespace engine
