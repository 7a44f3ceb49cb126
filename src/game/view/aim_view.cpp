/*
 * Turns a skill definition into one of four outlines and redraws it, softly pulsing, while it is
 * active. show_for picks the shape and its pixel sizes; aim_dir then changes just the origin,
 * direction and mouse point, so show_for has to come first. The ground shape is drawn in the
 * view's own coordinates, the others in a frame whose x axis runs along the aim. Switching the
 * preview off also stops the clock behind the pulse.
 */
#include "game/view/aim_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/transform_2d.hpp"

namespace view {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// The rectangle from x 0 to `len` along the frame's x, `w` wide about it.
std::vector<Vector2> bar(float len, float w) {
    // The corners run round the edge, so one list serves both the fill and the outline: length 128
    // and width 64 give (0,-32), (128,-32), (128,32), (0,32).
    return {{0.0f, -w * 0.5f}, {len, -w * 0.5f}, {len, w * 0.5f}, {0.0f, w * 0.5f}};
}

}  // namespace

AimView::AimView() : engine::CanvasItem("Aim") {
    set_z_index(DRAW_Z);
    set_process(false);
}

void AimView::set_dir(Vector2 dir) {
    // A near-zero direction keeps the previous one, which avoids a division by zero and leaves
    // dir_ at unit length.
    if (dir.length() > 0.001f) dir_ = dir * (1.0f / dir.length());
}

void AimView::show_for(const engine::Dictionary& def, Vector2 origin, Vector2 dir) {
    origin_ = origin;
    set_dir(dir);
    std::string kind = def.get_string("kind");
    // Definitions measure in tiles. A dash without hit_radius gets 0.6 * 64 * 2 = 76.8 pixels of
    // width.
    auto px = [&](const char* key, double d = 0.0) {
        return static_cast<float>(def.get_float(key, d)) * TILE_PX;
    };
    // Reset for each skill, since cones and circles also read it and would inherit the -1 of a
    // backward dash.
    flip_ = 1.0f;
    if (kind == "dash") {
        shape_ = "line";
        length_ = px("distance");
        width_ = px("hit_radius", 0.6) * 2.0f;
        flip_ = def.get_bool("back") ? -1.0f : 1.0f;
        // Zero means no shot band. Clearing it drops the band of an earlier skill; shot_w_ is
        // drawn only when this length is positive.
        shot_len_ = 0.0f;
        if (const engine::Variant* shot = def.find("shot"); shot && shot->is_dict()) {
            const engine::Dictionary& s = shot->as_dict();
            shot_len_ = static_cast<float>(s.get_float("range")) * TILE_PX;
            shot_w_ = static_cast<float>(s.get_float("half_width")) * 2.0f * TILE_PX;
        }
    } else if (kind == "pierce") {
        shape_ = "line";
        shot_len_ = 0.0f;
        length_ = px("range");
        width_ = px("half_width") * 2.0f;
    } else if (kind == "single" || kind == "wave") {
        shape_ = "cone";
        radius_ = px("range");
        cone_deg_ = static_cast<float>(def.get_float("cone_deg"));
    } else if (kind == "rain" || kind == "freeze") {
        shape_ = "ground";
        radius_ = px("radius");
        range_ = px("range");
    } else if (kind == "spin" || kind == "pull" || kind == "burst") {
        shape_ = "circle";
        radius_ = px("radius");
    } else {
        // Also switches off a preview already showing. The old shape_ remains, but on_draw returns
        // before reading it.
        hide_aim();
        return;
    }
    active = true;
    set_process(true);
    queue_redraw();
}

void AimView::aim_dir(Vector2 dir, Vector2 origin, Vector2 mouse) {
    origin_ = origin;
    set_dir(dir);
    mouse_ = mouse;
    queue_redraw();
}

void AimView::hide_aim() {
    active = false;
    set_process(false);
    queue_redraw();
}

void AimView::on_process(double dt) {
    if (!active) return;
    clock_ += dt;
    queue_redraw();
}

Vector2 AimView::ground_target() const {
    // With a range of 320 pixels and no mouse point, the target sits 192 pixels ahead. A mouse 400
    // pixels away is pulled in along its own direction to 320.
    Vector2 off =
        mouse_ != Vector2() ? mouse_ - origin_ : dir_ * (range_ * static_cast<float>(GROUND_SHARE));
    float len = off.length();
    if (len > range_ && len > 0.0f) off = off * (range_ / len);
    return origin_ + off;
}

void AimView::outline(engine::DrawList& list, const std::vector<Vector2>& pts) const {
    // The wide dark stroke goes first, so the bright one on top leaves a 2 pixel rim on either
    // side.
    list.draw_polyline(pts, DARK, 7.0f, false, true);
    list.draw_polyline(pts, COL.with_alpha(0.9f), 3.0f, false, true);
}

void AimView::on_draw(engine::DrawList& list) {
    if (!active) return;
    // Swings between 0 and 1 about once a second (2 pi / 6), taking the fill's alpha from 0.17 to
    // 0.22.
    float pulse = static_cast<float>(0.5 + 0.5 * std::sin(clock_ * 6.0));
    Color fill = COL.with_alpha(0.17f + 0.05f * pulse);
    Color edge = COL.with_alpha(0.9f);
    if (shape_ == "ground") {
        // Both points are already in the view's coordinates, so this branch sets no transform and
        // can return without resetting one.
        Vector2 at = ground_target();
        list.draw_arc(origin_, range_, 0.0f, TAU, 73, COL.with_alpha(0.28f), 2.0f);
        list.draw_line(origin_, at, COL.with_alpha(0.3f), 2.0f);
        list.draw_circle(at, radius_, fill);
        list.draw_arc(at, radius_, 0.0f, TAU, 57, DARK, 7.0f);
        list.draw_arc(at, radius_, 0.0f, TAU, 57, edge, 3.0f);
        list.draw_arc(at, radius_ * (0.5f + 0.12f * pulse), 0.0f, TAU, 41, COL.with_alpha(0.35f),
                      2.0f);
        list.draw_circle(at, 5.0f, COL.with_alpha(0.9f));
        return;
    }
    Vector2 way = dir_ * flip_;
    auto frame = [&](Vector2 d) {
        return engine::Transform2D::from_parts(origin_, std::atan2(d.y, d.x), {1.0f, 1.0f});
    };
    if (shape_ == "line") {
        if (shot_len_ > 0.0f) {
            // A backward dash still shoots forward.
            list.set_transform(frame(dir_));
            // Drawn before the dash band, which therefore lies on top where the two overlap.
            std::vector<Vector2> s = bar(shot_len_, shot_w_);
            list.draw_polygon(s, SHOT.with_alpha(0.16f));
            list.draw_polyline(s, SHOT.with_alpha(0.85f), 3.0f, false, true);
        }
        list.set_transform(frame(way));
        std::vector<Vector2> b = bar(length_, width_);
        list.draw_polygon(b, fill);
        for (int k = 0; k < 4; ++k) {
            // Slanted strokes start at 12, 34, 56 and 78 percent of the length and lean back by a
            // quarter of the width.
            float x = length_ * (0.12f + 0.22f * static_cast<float>(k));
            list.draw_line({x, -0.45f * width_}, {x - width_ / 4.0f, 0.45f * width_},
                           COL.with_alpha(0.2f), 3.0f);
        }
        outline(list, b);
        // Tip, barb, notch, barb: a band 100 long and 40 wide has its tip at x 126 and its barbs
        // at (94, -32) and (94, 32).
        std::vector<Vector2> head = {{length_ + 26.0f, 0.0f},
                                     {length_ - 6.0f, -(width_ / 2.0f + 12.0f)},
                                     {length_ + 4.0f, 0.0f},
                                     {length_ - 6.0f, width_ / 2.0f + 12.0f}};
        list.draw_polygon(head, COL.with_alpha(0.9f));
        list.draw_polyline(head, DARK, 3.0f, false, true);
    } else if (shape_ == "cone") {
        list.set_transform(frame(way));
        float half = cone_deg_ * 0.5f * std::numbers::pi_v<float> / 180.0f;
        // One step per 6 degrees, but at least 8 so narrow cones stay round: 90 degrees give 15
        // steps, 30 degrees give 8 instead of 5.
        int steps = std::max(8, static_cast<int>(cone_deg_ / 6.0f));
        std::vector<Vector2> fan = {{0.0f, 0.0f}};
        for (int i = 0; i <= steps; ++i) {
            float a = -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(steps);
            fan.push_back(Vector2(std::cos(a), std::sin(a)) * radius_);
        }
        list.draw_polygon(fan, fill);
        outline(list, fan);
        list.draw_arc({0.0f, 0.0f}, radius_ * 0.5f, -half, half, 17, COL.with_alpha(0.35f), 2.0f);
    } else if (shape_ == "circle") {
        // The turn does not show on a circle; the frame matters here for its origin.
        list.set_transform(frame(way));
        list.draw_circle({0.0f, 0.0f}, radius_, fill);
        list.draw_arc({0.0f, 0.0f}, radius_, 0.0f, TAU, 65, DARK, 7.0f);
        list.draw_arc({0.0f, 0.0f}, radius_, 0.0f, TAU, 65, edge, 3.0f);
        list.draw_arc({0.0f, 0.0f}, radius_ * (0.55f + 0.1f * pulse), 0.0f, TAU, 49,
                      COL.with_alpha(0.3f), 2.0f);
    }
    // Puts the identity back, so later drawing on this list does not inherit the aim's frame.
    list.set_transform(engine::Transform2D());
}

}  // namespace view
