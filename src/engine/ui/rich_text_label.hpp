#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

class Font;

// Text with colour tags: "[color=#rgb]", "#rrggbb", "#rrggbbaa" or a colour
// name, closed by "[/color]"; "[lb]" and "[rb]" stand for literal brackets.
// Any other bracket is drawn as it is. Wraps at words; when following, the
// last line stays in view as lines are added.
class RichTextLabel : public Control {
  public:
    struct Span {
        std::string text;
        Color color;
    };

    explicit RichTextLabel(std::string name = {});

    // Makes outside text (a player's message) safe to put between tags: every
    // "[" becomes "[lb]", so it can never open a tag.
    static std::string escape(std::string_view text);
    // The spans of `markup`, with `base` where no tag gives a colour.
    static std::vector<Span> parse(std::string_view markup, Color base);

    const std::string& text() const { return markup_; }
    void set_text(std::string markup);
    void append_text(std::string_view markup);
    void clear();
    // The text without tags.
    std::string parsed_text() const;
    std::vector<Span> spans() const;

    bool autowrap() const { return wrap_; }
    void set_autowrap(bool on);
    bool scroll_following() const { return follow_; }
    void set_scroll_following(bool on);
    // The minimum height is the text's height.
    void set_fit_content(bool on);
    void set_font(std::string rel_path);
    void set_font_size(int size);
    std::shared_ptr<Font> font() const;
    void set_default_color(Color c);
    void set_outline_size(int size);
    void set_outline_color(Color c);
    int line_count() const;
    float content_height() const;

  protected:
    Vector2 get_minimum_size() const override;
    void on_resized() override;
    void on_draw(DrawList& list) override;

  private:
    struct Run {
        std::string text;
        Color color;
        float x;
    };
    using Line = std::vector<Run>;
    std::vector<Line> layout() const;
    void changed();

    std::string markup_;
    std::string font_path_;
    int font_size_ = 0;
    std::optional<Color> color_;
    int outline_size_ = 0;
    std::optional<Color> outline_color_;
    bool wrap_ = true;
    bool follow_ = false;
    bool fit_ = false;
};

}  // namespace engine
