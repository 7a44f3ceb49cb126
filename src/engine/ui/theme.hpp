#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

class Font;

// Looks shared by controls: the default font and size, named colours
// ("font_color", "font_outline_color" for labels, ...), named style boxes
// ("panel", "button_normal", ...) and named numbers ("separation", ...).
// A control uses the theme nearest above it, else the global one.
class Theme {
  public:
    Theme();

    // The theme of controls that have none above them.
    static Theme& global();

    const std::string& default_font() const { return font_path_; }
    void set_default_font(std::string rel_path) { font_path_ = std::move(rel_path); }
    int default_font_size() const { return font_size_; }
    void set_default_font_size(int size) { font_size_ = size; }
    // `rel_path` empty: the default font. Null when the font cannot be loaded.
    std::shared_ptr<Font> font(const std::string& rel_path, int size) const;

    Color color(const std::string& name) const;
    void set_color(const std::string& name, Color c) { colors_[name] = c; }
    float constant(const std::string& name) const;
    void set_constant(const std::string& name, float v) { constants_[name] = v; }
    // Null when the theme has none of that name.
    std::shared_ptr<StyleBox> style_box(const std::string& name) const;
    void set_style_box(const std::string& name, std::shared_ptr<StyleBox> box) {
        boxes_[name] = std::move(box);
    }

  private:
    std::string font_path_ = "assets/fonts/LilitaOne-Regular.ttf";
    int font_size_ = 16;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> constants_;
    std::map<std::string, std::shared_ptr<StyleBox>> boxes_;
};

}  // namespace engine
