/*
 * Turns tagged markup into coloured spans, the spans into lines of positioned runs, and draws
 * those runs. Only the markup is stored: parsing and layout run afresh for each query or draw, so
 * a setter has no cached lines to refresh, just a redraw or a new minimum size to ask for. Line
 * breaks are decided in layout alone, and the line count, the height and the drawing all rely on
 * it.
 */
#include "engine/ui/rich_text_label.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/font.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

namespace {

std::optional<Color> named(std::string_view name) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named table[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"gray", {0.75f, 0.75f, 0.75f, 1}},
        {"grey", {0.75f, 0.75f, 0.75f, 1}},
        {"gold", {1, 0.84f, 0, 1}},
        {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"pink", {1, 0.75f, 0.8f, 1}},
        {"lime", {0.2f, 0.8f, 0.2f, 1}},
    };
    for (const auto& n : table)
        if (name == n.name) return n.color;
    return std::nullopt;
}

// Names are tried first and match by exact case; the "#" before hex digits is optional. Anything
// else gives nullopt, which makes parse keep the whole tag as text.
std::optional<Color> colour_of(std::string_view v) {
    if (auto c = named(v)) return c;
    std::string hex(v);
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.empty() ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    // Short forms double each digit, so "f80" becomes "ff8800" and passes the length check below.
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        for (char c : hex) wide += std::string(2, c);
        hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    return Color::html(hex.c_str());
}

// Words, spaces and line breaks of a span, each a token.
void tokens(const std::string& text, std::vector<std::string>& out) {
    // Runs of spaces and of other characters take turns, and each line break stands alone: "a  b"
    // gives "a", two spaces, "b". No token is empty, so layout may read its first character.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            out.push_back("\n");
            ++i;
            continue;
        }
        bool space = text[i] == ' ';
        size_t j = i;
        while (j < text.size() && text[j] != '\n' && (text[j] == ' ') == space) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
}

}  // namespace

RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {}

std::string RichTextLabel::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[') {
            out += "[lb]";
        } else {
            // A "]" passes unchanged, since parse takes it as text unless a "[" came before it.
            out += c;
        }
    }
    return out;
}

std::vector<RichTextLabel::Span> RichTextLabel::parse(std::string_view m, Color base) {
    std::vector<Span> out;
    // Colours nest: the top of the stack is the one in force and the base stays at the bottom.
    // Gathered text must be flushed before a push or a pop, or it would take the wrong colour.
    std::vector<Color> stack{base};
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        // Neighbours of equal colour join, so "a[color=red][/color]b" is one span.
        if (!out.empty() && out.back().color == stack.back()) {
            out.back().text += cur;
        } else {
            out.push_back(Span{cur, stack.back()});
        }
        cur.clear();
    };
    size_t i = 0;
    while (i < m.size()) {
        if (m[i] != '[') {
            cur += m[i++];
            continue;
        }
        size_t close = m.find(']', i);
        // With no closing bracket the tag stays empty and matches no case below, so the code that
        // steps past the bracket never sees npos.
        std::string_view tag =
            close == std::string_view::npos ? std::string_view{} : m.substr(i + 1, close - i - 1);
        if (tag == "lb" || tag == "rb") {
            cur += tag == "lb" ? '[' : ']';
            i = close + 1;
            continue;
        }
        if (tag.starts_with("color=")) {
            if (auto c = colour_of(tag.substr(6))) {
                flush();
                stack.push_back(*c);
                i = close + 1;
                continue;
            }
        }
        // The base colour is never popped: a surplus "[/color]" is drawn as text.
        if (tag == "/color" && stack.size() > 1) {
            flush();
            stack.pop_back();
            i = close + 1;
            continue;
        }
        // Not a tag we know: the bracket is text.
        cur += m[i++];
    }
    flush();
    return out;
}

// For changes that can alter the height. Colours and outlines do not count in it, so their setters
// only redraw.
void RichTextLabel::changed() {
    queue_redraw();
    if (fit_) update_minimum_size();
}

void RichTextLabel::set_text(std::string markup) {
    markup_ = std::move(markup);
    changed();
}

void RichTextLabel::append_text(std::string_view markup) {
    markup_ += markup;
    changed();
}

void RichTextLabel::clear() {
    markup_.clear();
    changed();
}

std::vector<RichTextLabel::Span> RichTextLabel::spans() const {
    return parse(markup_, color_ ? *color_ : theme().color("font_color"));
}

std::string RichTextLabel::parsed_text() const {
    std::string out;
    for (const auto& s : spans()) out += s.text;
    return out;
}

void RichTextLabel::set_autowrap(bool on) {
    wrap_ = on;
    changed();
}
void RichTextLabel::set_scroll_following(bool on) {
    follow_ = on;
    queue_redraw();
}
void RichTextLabel::set_fit_content(bool on) {
    fit_ = on;
    // Asked for when turning off too, as the minimum then falls back to zero.
    update_minimum_size();
}
void RichTextLabel::set_font(std::string rel_path) {
    font_path_ = std::move(rel_path);
    changed();
}
void RichTextLabel::set_font_size(int size) {
    font_size_ = size;
    changed();
}
void RichTextLabel::set_default_color(Color c) {
    color_ = c;
    queue_redraw();
}
void RichTextLabel::set_outline_size(int size) {
    outline_size_ = size;
    queue_redraw();
}
void RichTextLabel::set_outline_color(Color c) {
    outline_color_ = c;
    queue_redraw();
}

std::shared_ptr<Font> RichTextLabel::font() const {
    return theme().font(font_path_, font_size_);
}

// Places tokens from left to right, with x as the pen position on the last line. There is at least
// one line in the result, even for empty text or without a font.
std::vector<RichTextLabel::Line> RichTextLabel::layout() const {
    std::vector<Line> lines(1);
    auto f = font();
    if (!f) return lines;
    // Without wrapping the width is so large that only line breaks start a new line. The floor of
    // 1 keeps it positive while the control has no size.
    float width = wrap_ ? std::max(1.0f, size().x) : 1e30f;
    float x = 0.0f;
    bool wrapped = false;  // the current line began at a wrap, not a line break
    auto put = [&](const std::string& t, Color c) {
        Line& l = lines.back();
        // Runs of one colour on a line are one string, measured whole.
        if (!l.empty() && l.back().color == c) {
            l.back().text += t;
            x = l.back().x + f->string_width(l.back().text);
        } else {
            l.push_back(Run{t, c, x});
            x += f->string_width(t);
        }
    };
    for (const Span& s : spans()) {
        std::vector<std::string> toks;
        tokens(s.text, toks);
        for (const std::string& t : toks) {
            if (t == "\n") {
                lines.emplace_back();
                x = 0.0f;
                // Cleared so that spaces typed after a line break are kept as an indent.
                wrapped = false;
                continue;
            }
            bool space = t[0] == ' ';
            float w = f->string_width(t);
            if (x + w <= width) {
                // Spaces that a wrap brought to the start of a line are dropped.
                if (!(space && x == 0.0f && wrapped)) put(t, s.color);
                continue;
            }
            // Spaces that do not fit become the wrap itself: at width 100, with a word ending at
            // 90 and a space 20 wide, the space is dropped and the next word starts at 0.
            if (space) {
                lines.emplace_back();
                x = 0.0f;
                wrapped = true;
                continue;
            }
            // A word that does not fit first gets a fresh line, and is broken only if it is wider
            // than that. At x of 0 the line is already fresh, and another would leave it blank.
            if (x > 0.0f) {
                lines.emplace_back();
                x = 0.0f;
                wrapped = true;
            }
            if (w <= width) {
                put(t, s.color);
                continue;
            }
            // Wider than a line: the word breaks between characters.
            std::vector<std::string> pieces = f->wrap(t, width);
            // The first piece goes on the current line and each later one on its own; x ends after
            // the last piece, so the text that follows carries on there.
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    lines.emplace_back();
                    x = 0.0f;
                    wrapped = true;
                }
                put(pieces[i], s.color);
            }
        }
    }
    return lines;
}

int RichTextLabel::line_count() const {
    return static_cast<int>(layout().size());
}

float RichTextLabel::content_height() const {
    auto f = font();
    // Empty markup must be caught here, as layout still gives one line for it.
    if (!f || markup_.empty()) return 0.0f;
    return f->block_height(layout().size());
}

Vector2 RichTextLabel::get_minimum_size() const {
    return fit_ ? Vector2{0.0f, content_height()} : Vector2{};
}

void RichTextLabel::on_resized() {
    queue_redraw();
    // The width changes the height only through wrapping.
    if (fit_ && wrap_) update_minimum_size();
}

void RichTextLabel::on_draw(DrawList& list) {
    auto f = font();
    if (!f || markup_.empty()) return;
    std::vector<Line> lines = layout();
    float h = f->block_height(lines.size());
    float y = 0.0f;
    // Text 300 high in a control 200 high starts at -100, which puts its end on the bottom edge.
    // Shorter text stays at the top.
    if (follow_ && h > size().y) y = size().y - h;
    TextStyle style;
    style.outline_size = outline_size_;
    style.outline_color = outline_color_ ? *outline_color_ : theme().color("font_outline_color");
    list.push_clip(Rect2{{}, size()});
    for (const Line& l : lines) {
        float bottom = y + static_cast<float>(f->height());
        // Lines wholly out of view are skipped; one partly in view is drawn and cut by the clip.
        if (bottom >= 0.0f && y <= size().y)
            for (const Run& r : l)
                list.draw_string(*f, {r.x, y + static_cast<float>(f->ascent())}, r.text, r.color,
                                 style);
        y += static_cast<float>(f->line_height());
    }
    list.pop_clip();
}

}  // namespace engine
