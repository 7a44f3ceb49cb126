#pragma once

#include <vector>

#include "engine/ui/style_box.hpp"

namespace engine {

// A filled box with rounded corners, a border and a soft shadow. Corners are
// top-left, top-right, bottom-right, bottom-left.
class StyleBoxFlat : public StyleBox {
  public:
    enum Corner { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2, BOTTOM_LEFT = 3 };

    void draw(DrawList& list, Rect2 rect) const override;

    Color bg_color() const { return bg_; }
    void set_bg_color(Color c);
    bool draw_center() const { return draw_center_; }
    void set_draw_center(bool on);
    float corner_radius(Corner c) const { return radius_[c]; }
    void set_corner_radius(Corner c, float r);
    void set_corner_radius_all(float r);
    int corner_detail() const { return detail_; }
    void set_corner_detail(int d);
    float border_width(Side s) const { return border_[static_cast<int>(s)]; }
    void set_border_width(Side s, float w);
    void set_border_width_all(float w);
    Color border_color() const { return border_color_; }
    void set_border_color(Color c);
    Color shadow_color() const { return shadow_color_; }
    void set_shadow_color(Color c);
    float shadow_size() const { return shadow_size_; }
    void set_shadow_size(float s);
    Vector2 shadow_offset() const { return shadow_offset_; }
    void set_shadow_offset(Vector2 o);
    bool anti_aliased() const { return aa_; }
    void set_anti_aliased(bool on);

  private:
    // The outline of `r` with corners of `radii`, clockwise from the top-left
    // corner; every corner has the same number of points, so outlines of
    // one box line up point by point.
    std::vector<Vector2> outline(Rect2 r, const float radii[4]) const;

    Color bg_{0.6f, 0.6f, 0.6f, 1.0f};
    Color border_color_{0.8f, 0.8f, 0.8f, 1.0f};
    Color shadow_color_{0, 0, 0, 0.6f};
    Vector2 shadow_offset_;
    float radius_[4] = {0, 0, 0, 0};
    float border_[4] = {0, 0, 0, 0};
    float shadow_size_ = 0.0f;
    int detail_ = 8;
    bool draw_center_ = true;
    bool aa_ = true;
};

}  // namespace engine
