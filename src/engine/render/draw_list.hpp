#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/text_style.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/render/transform_2d.hpp"

namespace engine {

class Font;
class Texture;

// What a canvas item draws, in its local coordinates: recorded when the item
// redraws, replayed every frame under the item's transform and modulate.
// Angles are radians; `antialiased` adds a feathered rim one pixel wide.
class DrawList {
  public:
    void clear();
    bool empty() const { return commands_.empty(); }
    const std::vector<DrawCommand>& commands() const { return commands_; }

    // Applies to what is drawn after it (identity by default).
    void set_transform(const Transform2D& t) { transform_ = t; }
    const Transform2D& transform() const { return transform_; }
    // Blending of what is drawn after it.
    void set_blend_mode(BlendMode b) { blend_ = b; }

    void draw_line(Vector2 from, Vector2 to, Color color, float width = 1.0f,
                   bool antialiased = false);
    void draw_polyline(const std::vector<Vector2>& points, Color color, float width = 1.0f,
                       bool antialiased = false, bool closed = false);
    // Separate segments: points two by two.
    void draw_multiline(const std::vector<Vector2>& points, Color color, float width = 1.0f);
    void draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count,
                  Color color, float width = 1.0f, bool antialiased = false);
    // Filled disc, or a ring of `width` when not filled.
    void draw_circle(Vector2 center, float radius, Color color, bool filled = true,
                     float width = 1.0f, bool antialiased = false);
    void draw_rect(Rect2 rect, Color color, bool filled = true, float width = 1.0f);
    // Any simple polygon, concave ones included.
    void draw_polygon(const std::vector<Vector2>& points, Color color, bool antialiased = false);
    void draw_polygon_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors);
    // `uvs` in texture pixels, one per point.
    void draw_polygon_uv(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                         const std::shared_ptr<Texture>& texture,
                         Color modulate = Color(1, 1, 1, 1));
    void draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position,
                      Color modulate = Color(1, 1, 1, 1));
    void draw_texture_rect(const std::shared_ptr<Texture>& texture, Rect2 rect,
                           Color modulate = Color(1, 1, 1, 1), bool flip_h = false);
    // `source` in texture pixels; a negative source width mirrors.
    void draw_texture_rect_region(const std::shared_ptr<Texture>& texture, Rect2 rect, Rect2 source,
                                  Color modulate = Color(1, 1, 1, 1), bool flip_h = false);
    void draw_region(const TextureRegion& region, Rect2 rect, Color modulate = Color(1, 1, 1, 1));
    // Triangles (three vertices each) on a texture or flat; uvs in [0, 1].
    void draw_triangles(const std::vector<Vertex>& vertices,
                        const std::shared_ptr<Texture>& texture = nullptr);
    // `baseline` is the left end of the text's baseline.
    void draw_string(const Font& font, Vector2 baseline, std::string_view text, Color color,
                     const TextStyle& style = {});
    // Clips what follows to `rect` until the matching pop (the end of the list pops what is left).
    void push_clip(Rect2 rect);
    void pop_clip();

  private:
    DrawCommand& add(DrawKind kind, Color color);
    void add_textured_quad(DrawKind kind, const std::shared_ptr<Texture>& texture, Rect2 rect,
                           Rect2 source, Color modulate, bool flip_h);
    void finish(DrawCommand& cmd);

    std::vector<DrawCommand> commands_;
    Transform2D transform_;
    BlendMode blend_ = BlendMode::ALPHA;
};

}  // namespace engine
