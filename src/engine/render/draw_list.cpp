/*
 * Turns draw calls into a list of recorded commands, tessellating shapes into local-space
 * triangles as they are recorded. A drawing method opens a command with `add`, fills its vertices,
 * then hands it to `finish`, which applies the list's transform, works out bounds and drops a
 * command that came out empty. The current transform and blend mode are state shared by the calls,
 * so a change to either affects what is recorded afterwards and leaves earlier commands as they
 * are. Strings go through `TextCache` and may be recorded twice, as one picture and as separate
 * layers.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/font.hpp"
#include "engine/render/tessellation.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Shared by the line, polyline, arc and circle outlines. It appends to `out` and leaves existing
// vertices in place, and `closed` also joins the last point to the first, so the caller must not
// repeat the first point at the end.
void stroke(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color, float width,
            bool antialiased, bool closed) {
    if (antialiased) {
        append_polyline_aa(out, points, color, width, closed);
    } else {
        append_polyline(out, points, color, width, closed);
    }
}

}  // namespace

// The transform and blend mode are reset as well as the commands, so settings left over from one
// recording do not leak into the next.
void DrawList::clear() {
    commands_.clear();
    transform_ = Transform2D();
    blend_ = BlendMode::ALPHA;
}

// The command takes the blend mode in force now. The reference points into `commands_`, so it is
// good until the next command is added or this one is removed.
DrawCommand& DrawList::add(DrawKind kind, Color color) {
    DrawCommand& cmd = commands_.emplace_back();
    cmd.kind = kind;
    cmd.color = color;
    cmd.blend = blend_;
    return cmd;
}

// Moves the vertices through the list's transform and records their bounds.
void DrawList::finish(DrawCommand& cmd) {
    // Nothing to draw, as with a polygon that gave no triangles: the command is taken back. This
    // relies on `cmd` being the last one in the list, and callers must not touch `cmd` after
    // `finish` returns.
    if (cmd.vertices.empty()) {
        commands_.pop_back();
        return;
    }
    // With the default transform the positions are already right, so the multiplication is skipped
    // and the loop just gathers bounds.
    bool identity = transform_ == Transform2D();
    // Starting from inverted infinities lets the first vertex set both corners; the early return
    // above guarantees that there is one.
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vertex& v : cmd.vertices) {
        if (!identity) v.position = transform_.xform(v.position);
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    // These three kinds keep the rectangle their method stored, in the coordinates the caller
    // gave. The others get the bounds of the moved vertices, which include stroke width and any
    // feathered rim.
    if (cmd.kind != DrawKind::RECT && cmd.kind != DrawKind::TEXTURE_RECT &&
        cmd.kind != DrawKind::TEXT) {
        cmd.rect = Rect2{lo, hi - lo};
    }
}

void DrawList::draw_line(Vector2 from, Vector2 to, Color color, float width, bool antialiased) {
    DrawCommand& cmd = add(DrawKind::LINE, color);
    stroke(cmd.vertices, {from, to}, color, width, antialiased, false);
    finish(cmd);
}

void DrawList::draw_polyline(const std::vector<Vector2>& points, Color color, float width,
                             bool antialiased, bool closed) {
    DrawCommand& cmd = add(DrawKind::POLYLINE, color);
    stroke(cmd.vertices, points, color, width, antialiased, closed);
    finish(cmd);
}

// Segments share one command and do not join each other. The loop steps by pairs, so an odd last
// point is ignored: 5 points give 2 segments.
void DrawList::draw_multiline(const std::vector<Vector2>& points, Color color, float width) {
    DrawCommand& cmd = add(DrawKind::POLYLINE, color);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        append_polyline(cmd.vertices, {points[i], points[i + 1]}, color, width, false);
    }
    finish(cmd);
}

void DrawList::draw_arc(Vector2 center, float radius, float start_angle, float end_angle,
                        int point_count, Color color, float width, bool antialiased) {
    DrawCommand& cmd = add(DrawKind::ARC, color);
    std::vector<Vector2> p = arc_points(center, radius, start_angle, end_angle, point_count);
    // A full turn is a closed ring: no seam where the ends meet.
    bool closed = std::fabs(end_angle - start_angle) >= 2.0f * std::numbers::pi_v<float> - 1e-4f;
    // On a full turn the last point falls on the first, and the closing segment already joins
    // them; keeping both would leave a zero-length segment at the seam.
    if (closed) p.pop_back();
    stroke(cmd.vertices, p, color, width, antialiased, closed);
    finish(cmd);
}

void DrawList::draw_circle(Vector2 center, float radius, Color color, bool filled, float width,
                           bool antialiased) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0.0f)) return;
    DrawCommand& cmd = add(DrawKind::CIRCLE, color);
    int n = circle_segments(radius);
    // Asks for n + 1 points because both ends of the turn are included, then drops the last, which
    // repeats the first. That leaves n distinct points around the circle.
    std::vector<Vector2> p =
        arc_points(center, radius, 0.0f, 2.0f * std::numbers::pi_v<float>, n + 1);
    p.pop_back();
    if (filled) {
        // A disc is convex, so a zigzag from its top point down both sides
        // covers it with thin horizontal triangles. A fan from the centre
        // would too, but its long thin spokes make a software rasterizer walk
        // a box about each one, several times the disc's area in all.
        int top = (3 * n) / 4;  // the point nearest straight up (y grows downward)
        // Wraps offsets in both directions. The extra `+ n` is needed because `%` keeps the sign
        // of a negative number: with n = 8 and top = 6, k = -7 gives -1 and then 7.
        auto at = [&](int k) { return p[((top + k) % n + n) % n]; };
        Vector2 s0 = at(0), s1 = at(1);
        // Each pass joins one new point to the previous two, giving n - 2 triangles. With n = 8
        // and top = 6 the points are visited as 6, 7, 5, 0, 4, 1, 3, 2, which makes 6 triangles.
        for (int k = 2; k < n; ++k) {
            // The strip's k-th point: alternately right (+) and left (-) of the top.
            Vector2 s2 = (k % 2 == 0) ? at(-(k / 2)) : at(k / 2 + 1);
            cmd.vertices.push_back({s0, color, {}});
            cmd.vertices.push_back({s1, color, {}});
            cmd.vertices.push_back({s2, color, {}});
            s0 = s1;
            s1 = s2;
        }
        if (antialiased) append_feather_rim(cmd.vertices, p, color, true);
    } else {
        stroke(cmd.vertices, p, color, width, antialiased, true);
    }
    finish(cmd);
}

void DrawList::draw_rect(Rect2 rect, Color color, bool filled, float width) {
    DrawCommand& cmd = add(DrawKind::RECT, color);
    cmd.rect = rect;
    Vector2 a = rect.position, c = rect.end();
    Vector2 b{c.x, a.y}, d{a.x, c.y};
    if (filled) {
        cmd.vertices = {{a, color, {}}, {b, color, {}}, {c, color, {}},
                        {a, color, {}}, {c, color, {}}, {d, color, {}}};
    } else {
        // The stroke lies inside the rectangle, like a border.
        float h = std::max(width, 1.0f) * 0.5f;
        // The stroke is centred on its path, so the path is moved inward by half the width. A 10
        // by 10 rectangle at the origin with width 4 has its path from 2 to 8, and the stroke
        // covers 0 to 4 and 6 to 10.
        Vector2 in{h, h};
        append_polyline(cmd.vertices,
                        {a + in, Vector2{b.x - h, b.y + h}, c - in, Vector2{d.x + h, d.y - h}},
                        color, width, true);
    }
    finish(cmd);
}

void DrawList::draw_polygon(const std::vector<Vector2>& points, Color color, bool antialiased) {
    DrawCommand& cmd = add(DrawKind::POLYGON, color);
    append_polygon(cmd.vertices, points, {color}, {});
    // The rim is skipped when the fill gave no triangles; otherwise a lone rim would keep the
    // command from being dropped in `finish`.
    if (antialiased && !cmd.vertices.empty()) append_feather_rim(cmd.vertices, points, color, true);
    finish(cmd);
}

void DrawList::draw_polygon_colors(const std::vector<Vector2>& points,
                                   const std::vector<Color>& colors) {
    // The command's own colour is just a summary, the first of the list or white; the colours for
    // the triangles go to `append_polygon`.
    DrawCommand& cmd = add(DrawKind::POLYGON, colors.empty() ? Color(1, 1, 1, 1) : colors.front());
    append_polygon(cmd.vertices, points, colors, {});
    finish(cmd);
}

void DrawList::draw_polygon_uv(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                               const std::shared_ptr<Texture>& texture, Color modulate) {
    // An empty texture is refused before `add`, both because there is nothing to show and because
    // the coordinates are divided by its size.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    DrawCommand& cmd = add(DrawKind::POLYGON, modulate);
    cmd.texture = texture;
    std::vector<Vector2> norm(uvs.size());
    // Texture pixels become fractions of the texture: x = 32 on a texture 64 wide gives 0.5.
    for (size_t i = 0; i < uvs.size(); ++i) norm[i] = uvs[i] / texture->size();
    append_polygon(cmd.vertices, points, {modulate}, norm);
    finish(cmd);
}

// The common path for textured rectangles and text layers. It may add no command at all, when the
// texture is null or has no area, so a caller that wants to edit the result must check that the
// list grew.
void DrawList::add_textured_quad(DrawKind kind, const std::shared_ptr<Texture>& texture, Rect2 rect,
                                 Rect2 source, Color modulate, bool flip_h) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    DrawCommand& cmd = add(kind, modulate);
    cmd.texture = texture;
    cmd.rect = rect;
    Vector2 ts = texture->size();
    // Source edges as fractions of the texture: x = 16 and width 16 on a texture 64 wide give u
    // from 0.25 to 0.5. Mirroring swaps the two u values and leaves the corners where they are.
    float u0 = source.position.x / ts.x, u1 = (source.position.x + source.size.x) / ts.x;
    float v0 = source.position.y / ts.y, v1 = (source.position.y + source.size.y) / ts.y;
    if (flip_h) std::swap(u0, u1);
    Vector2 a = rect.position, c = rect.end();
    Vertex va{a, modulate, {u0, v0}}, vb{{c.x, a.y}, modulate, {u1, v0}};
    Vertex vc{c, modulate, {u1, v1}}, vd{{a.x, c.y}, modulate, {u0, v1}};
    cmd.vertices = {va, vb, vc, va, vc, vd};
    finish(cmd);
}

void DrawList::draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position,
                            Color modulate) {
    // `add_textured_quad` checks for null too, but the size is read here first, while building its
    // arguments.
    if (!texture) return;
    add_textured_quad(DrawKind::TEXTURE_RECT, texture, Rect2{position, texture->size()},
                      Rect2{{}, texture->size()}, modulate, false);
}

void DrawList::draw_texture_rect(const std::shared_ptr<Texture>& texture, Rect2 rect,
                                 Color modulate, bool flip_h) {
    if (!texture) return;
    add_textured_quad(DrawKind::TEXTURE_RECT, texture, rect, Rect2{{}, texture->size()}, modulate,
                      flip_h);
}

void DrawList::draw_texture_rect_region(const std::shared_ptr<Texture>& texture, Rect2 rect,
                                        Rect2 source, Color modulate, bool flip_h) {
    // Turns a negative width into the same area read left to right: x = 32 with width -16 becomes
    // x = 16 with width 16. The flag is toggled, not set, so a negative width together with
    // `flip_h` cancels out.
    if (source.size.x < 0.0f) {
        source.position.x += source.size.x;
        source.size.x = -source.size.x;
        flip_h = !flip_h;
    }
    add_textured_quad(DrawKind::TEXTURE_RECT, texture, rect, source, modulate, flip_h);
}

void DrawList::draw_region(const TextureRegion& region, Rect2 rect, Color modulate) {
    draw_texture_rect_region(region.texture, rect, region.region, modulate);
}

void DrawList::draw_triangles(const std::vector<Vertex>& vertices,
                              const std::shared_ptr<Texture>& texture) {
    DrawCommand& cmd = add(DrawKind::MESH, Color(1, 1, 1, 1));
    cmd.texture = texture;
    // Rounds down to whole triangles: with 8 vertices, 8 / 3 * 3 = 6 are kept and the last 2 are
    // left out.
    cmd.vertices.assign(vertices.begin(),
                        vertices.begin() + static_cast<long>(vertices.size() / 3 * 3));
    finish(cmd);
}

void DrawList::draw_string(const Font& font, Vector2 baseline, std::string_view text, Color color,
                           const TextStyle& style) {
    if (text.empty()) return;
    TextCache& cache = TextCache::instance();
    // Pictures are placed by their top-left corner, so the baseline is raised by the ascent.
    Vector2 top{baseline.x, baseline.y - static_cast<float>(font.ascent())};
    auto part = [&](TextPart which, const std::shared_ptr<Texture>& tex, Vector2 at, Color c) {
        if (!tex) return;
        size_t before = commands_.size();
        add_textured_quad(DrawKind::TEXT, tex, Rect2{at, tex->size()}, Rect2{{}, tex->size()}, c,
                          false);
        // The quad may have been refused, and then the last command belongs to something else and
        // must not be relabelled.
        if (commands_.size() > before) {
            commands_.back().text = std::string(text);
            commands_.back().part = which;
        }
    };
    int outline = std::max(0, style.outline_size);
    bool shadowed = style.shadow_color.a > 0.0f;
    // More than one layer: a renderer draws the string's cached picture instead,
    // which lines its layers up on whole pixels.
    bool whole_offset = style.shadow_offset.x == std::trunc(style.shadow_offset.x) &&
                        style.shadow_offset.y == std::trunc(style.shadow_offset.y);
    size_t parts_from = commands_.size();
    if ((outline > 0 || shadowed) && whole_offset) {
        // A string fading as a whole (every layer at one alpha) is one opaque
        // picture drawn at that alpha: one cache entry for the whole fade, and
        // its outline does not show through its fill.
        float fade = color.a;
        // Layers that are absent do not count. With fill and outline both at 0.5 and no shadow,
        // the picture is made at alpha 1 and drawn at 0.5; with the outline at 1 instead, the
        // alphas differ and are built into the picture.
        bool one_alpha = (outline == 0 || style.outline_color.a == fade) &&
                         (!shadowed || style.shadow_color.a == fade) && fade > 0.0f;
        TextPicture pic;
        if (one_alpha && fade < 1.0f) {
            TextStyle opaque = style;
            opaque.outline_color.a = 1.0f;
            // A shadow alpha of 0 means no shadow, so raising it unconditionally would add one to
            // a string that has none.
            if (shadowed) opaque.shadow_color.a = 1.0f;
            pic = cache.get_picture(font, text, color.with_alpha(1.0f), opaque);
        } else {
            pic = cache.get_picture(font, text, color, style);
            fade = 1.0f;
        }
        part(TextPart::NONE, pic.texture, top + pic.offset, Color(1, 1, 1, fade));
    }
    // False when no picture was wanted or none could be made. The layers below then stay marked
    // `BOTH`.
    bool pictured = commands_.size() > parts_from;
    if (pictured) commands_.back().layer = TextLayer::PICTURE;
    parts_from = commands_.size();
    auto fill = cache.get(font, text, 0);
    auto ring = outline > 0 ? cache.get(font, text, outline) : nullptr;
    // The ring's picture extends `outline` pixels past the fill on each side, so it starts that
    // much further up and left: outline 2 puts it at top - (2, 2).
    Vector2 ring_at = top - Vector2(static_cast<float>(outline), static_cast<float>(outline));
    if (shadowed) {
        if (ring) {
            part(TextPart::SHADOW, ring, ring_at + style.shadow_offset, style.shadow_color);
        } else {
            part(TextPart::SHADOW, fill, top + style.shadow_offset, style.shadow_color);
        }
    }
    // Recording order is painting order: shadow at the back, then the ring, then the fill over
    // both.
    if (ring) part(TextPart::OUTLINE, ring, ring_at, style.outline_color);
    part(TextPart::FILL, fill, top, color);
    if (pictured) {
        // `parts_from` was taken again after the picture was recorded, so this loop marks the
        // layers and leaves the picture's own mark alone.
        for (size_t i = parts_from; i < commands_.size(); ++i)
            commands_[i].layer = TextLayer::PARTS;
    }
}

// Skips `finish`, which would drop a command without vertices. Even an empty rectangle is
// recorded, so that pushes and pops stay paired.
void DrawList::push_clip(Rect2 rect) {
    DrawCommand& cmd = add(DrawKind::CLIP_PUSH, Color(1, 1, 1, 1));
    cmd.rect = rect;
    // A clip is axis-aligned: keep the bounds of the moved rectangle.
    if (!(transform_ == Transform2D())) cmd.rect = transform_.xform_rect(rect);
}

void DrawList::pop_clip() {
    add(DrawKind::CLIP_POP, Color(1, 1, 1, 1));
}

}  // namespace engine
