#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

class Font;

// Text in one or more lines ("\n"), optionally wrapped at words (a word wider
// than the line breaks between characters), aligned in the rectangle, with
// an outline. Font, size, colours and outline come from the theme unless set.
class Label : public Control {
  public:
    explicit Label(std::string name = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);

    HorizontalAlignment horizontal_alignment() const { return h_align_; }
    void set_horizontal_alignment(HorizontalAlignment a);
    VerticalAlignment vertical_alignment() const { return v_align_; }
    void set_vertical_alignment(VerticalAlignment a);
    bool autowrap() const { return wrap_; }
    void set_autowrap(bool on);
    // Cut what does not fit instead of growing: the label needs no room.
    bool clip_text() const { return clip_text_; }
    void set_clip_text(bool on);

    // Empty path: the theme's font; size 0: the theme's size.
    void set_font(std::string rel_path);
    void set_font_size(int size);
    int font_size() const;
    std::shared_ptr<Font> font() const;
    void set_font_color(Color c);
    Color font_color() const;
    void set_outline_size(int size);
    int outline_size() const;
    void set_outline_color(Color c);
    Color outline_color() const;

    // The lines as drawn at the current width.
    std::vector<std::string> lines() const;

    // Draws only the first `count` characters (code points) of the text, laid
    // out as the whole text is, so typed-out text never rewraps; -1 draws all.
    void set_visible_characters(int count);
    int visible_characters() const { return visible_chars_; }

  protected:
    Vector2 get_minimum_size() const override;
    void on_draw(DrawList& list) override;
    void on_resized() override;

  private:
    void changed();

    std::string text_;
    std::string font_path_;
    int font_size_ = 0;
    std::optional<Color> color_;
    std::optional<int> outline_size_;
    std::optional<Color> outline_color_;
    HorizontalAlignment h_align_ = HorizontalAlignment::Left;
    VerticalAlignment v_align_ = VerticalAlignment::Top;
    bool wrap_ = false;
    bool clip_text_ = false;
    int visible_chars_ = -1;

    // Layout asks for the lines and the minimum size many times over while a
    // screen is built; measuring text is the costly part, so the last answer
    // is kept with what it was measured from.
    struct Medida {
        std::shared_ptr<Font> font;
        std::string text;
        float largura = -1.0f;  // the width wrapped at; -1 without wrapping
        std::vector<std::string> lines;
        Vector2 min;
        bool min_ok = false;
    };
    const Medida& medir() const;
    mutable Medida medida_;
};

}  // namespace engine
