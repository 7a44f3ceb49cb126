#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/base_button.hpp"

namespace engine {

class Font;
class StyleBox;
class Texture;

// A button with a text (lines split at "\n") and an optional icon before it.
// Style boxes and font colours are per state: "normal", "hover", "pressed",
// "hover_pressed", "disabled", and "focus" (drawn over the others while
// focused); unset ones come from the theme ("button_<state>",
// "font_<state>_color").
class Button : public BaseButton {
  public:
    explicit Button(std::string name = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::shared_ptr<Texture>& icon() const { return icon_; }
    void set_icon(std::shared_ptr<Texture> icon);
    HorizontalAlignment alignment() const { return align_; }
    void set_alignment(HorizontalAlignment a);

    void set_style_box(const std::string& state, std::shared_ptr<StyleBox> box);
    std::shared_ptr<StyleBox> style_box(const std::string& state) const;
    void set_font_color(const std::string& state, Color c);
    Color font_color(const std::string& state) const;
    // The state whose style box and colour are drawn now.
    std::string state_name() const;

    void set_font(std::string rel_path);
    void set_font_size(int size);
    int font_size() const;
    std::shared_ptr<Font> font() const;
    void set_outline_size(int size);
    int outline_size() const { return outline_size_; }
    void set_outline_color(Color c);
    // The theme's label outline colour until set.
    Color outline_color() const;
    void set_shadow(Color color, Vector2 offset);
    Color shadow_color() const { return shadow_color_; }
    Vector2 shadow_offset() const { return shadow_offset_; }
    float icon_separation() const { return icon_sep_; }
    void set_icon_separation(float px);

  protected:
    Vector2 get_minimum_size() const override;
    void on_draw(DrawList& list) override;
    // Room kept at the start of the content (a check box's box).
    void set_content_indent(float px);
    // The content rectangle of the current state's box.
    Rect2 content_rect() const;

  private:
    void changed();

    std::string text_;
    std::shared_ptr<Texture> icon_;
    HorizontalAlignment align_ = HorizontalAlignment::Center;
    std::map<std::string, std::shared_ptr<StyleBox>> boxes_;
    std::map<std::string, Color> colors_;
    std::string font_path_;
    int font_size_ = 0;
    int outline_size_ = 0;
    std::optional<Color> outline_color_;
    Color shadow_color_{0, 0, 0, 0};
    Vector2 shadow_offset_{1, 1};
    float icon_sep_ = 4.0f;
    float indent_ = 0.0f;
    std::map<std::string, ScopedConnection> box_conns_;
};

}  // namespace engine
