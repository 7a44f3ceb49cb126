/*
 * Holds the built-in look of the controls and answers lookups by name. The constructor fills the
 * colour, number and style box maps, so a new theme is usable before a setter is called. Lookups
 * never add entries and do not pass on to another theme; an unknown name gets a fixed fallback.
 */
#include "engine/ui/theme.hpp"

#include "engine/render/font.hpp"
#include "engine/ui/style_box_flat.hpp"

namespace engine {

namespace {

// Each call makes a new box, so changing one named box leaves the others alone. The corner radius
// is the same for them all.
std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, float border_w, float margin) {
    auto b = std::make_shared<StyleBoxFlat>();
    b->set_bg_color(bg);
    b->set_border_color(border);
    b->set_border_width_all(border_w);
    b->set_corner_radius_all(3);
    b->set_content_margin_all(margin);
    return b;
}

}  // namespace

Theme::Theme() {
    colors_["font_color"] = Color(0.92f, 0.92f, 0.92f, 1);
    colors_["font_hover_color"] = Color(1, 1, 1, 1);
    colors_["font_pressed_color"] = Color(1, 1, 1, 1);
    colors_["font_hover_pressed_color"] = Color(1, 1, 1, 1);
    colors_["font_focus_color"] = Color(1, 1, 1, 1);
    colors_["font_disabled_color"] = Color(0.6f, 0.6f, 0.6f, 0.6f);
    colors_["font_outline_color"] = Color(0, 0, 0, 1);
    colors_["font_placeholder_color"] = Color(0.7f, 0.7f, 0.7f, 0.6f);
    colors_["caret_color"] = Color(0.95f, 0.95f, 0.95f, 1);
    colors_["selection_color"] = Color(0.3f, 0.45f, 0.8f, 0.5f);
    constants_["separation"] = 4;
    constants_["h_separation"] = 4;
    constants_["v_separation"] = 4;
    constants_["outline_size"] = 0;
    Color edge(0.35f, 0.35f, 0.4f, 1);
    // Border width 0 here, so the edge colour passed along has no width to show in.
    boxes_["panel"] = flat(Color(0.12f, 0.12f, 0.15f, 1), edge, 0, 0);
    boxes_["button_normal"] = flat(Color(0.2f, 0.2f, 0.25f, 1), edge, 1, 6);
    boxes_["button_hover"] = flat(Color(0.26f, 0.26f, 0.32f, 1), edge, 1, 6);
    boxes_["button_pressed"] = flat(Color(0.12f, 0.12f, 0.16f, 1), edge, 1, 6);
    boxes_["button_hover_pressed"] = flat(Color(0.16f, 0.16f, 0.2f, 1), edge, 1, 6);
    boxes_["button_disabled"] = flat(Color(0.18f, 0.18f, 0.2f, 0.6f), edge, 1, 6);
    // The fill has alpha 0, which leaves just the outline visible.
    boxes_["button_focus"] = flat(Color(0, 0, 0, 0), Color(0.8f, 0.8f, 1, 0.8f), 1, 0);
    boxes_["line_edit_normal"] = flat(Color(0.08f, 0.08f, 0.1f, 1), edge, 1, 4);
    boxes_["line_edit_focus"] = flat(Color(0, 0, 0, 0), Color(0.8f, 0.8f, 1, 0.8f), 1, 0);
    boxes_["line_edit_read_only"] = flat(Color(0.1f, 0.1f, 0.12f, 0.7f), edge, 1, 4);
    boxes_["tooltip"] = flat(Color(0.05f, 0.05f, 0.07f, 0.95f), edge, 1, 6);
    boxes_["slider"] = flat(Color(0.08f, 0.08f, 0.1f, 1), edge, 0, 0);
    boxes_["slider_fill"] = flat(Color(0.4f, 0.55f, 0.9f, 1), edge, 0, 0);
    boxes_["scroll_bar"] = flat(Color(1, 1, 1, 0.25f), edge, 0, 0);
}

// Built on the first call and shared by reference: a change made through it is seen by its other
// users.
Theme& Theme::global() {
    static Theme theme;
    return theme;
}

// A size of zero or less means the default size, so font("", 0) loads the default font at 16
// unless the defaults were changed.
std::shared_ptr<Font> Theme::font(const std::string& rel_path, int size) const {
    return Font::load(rel_path.empty() ? font_path_ : rel_path, size > 0 ? size : font_size_);
}

Color Theme::color(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color(1, 1, 1, 1) : it->second;
}

float Theme::constant(const std::string& name) const {
    auto it = constants_.find(name);
    return it == constants_.end() ? 0.0f : it->second;
}

// Hands out the stored box itself, not a copy, so editing it changes what other holders draw.
std::shared_ptr<StyleBox> Theme::style_box(const std::string& name) const {
    auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

}  // namespace engine
