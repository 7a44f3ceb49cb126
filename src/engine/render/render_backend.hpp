#pragma once

#include <optional>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

namespace engine {

class Texture;
struct DrawCommand;

// What replaying a draw list talks to: the SDL renderer, or the recording
// backend of tests. Vertices arrive in screen pixels, colours already clamped
// to [0, 1]; three vertices per triangle.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void draw_triangles(const DrawCommand& source, Texture* texture, const Vertex* vertices,
                                int count, BlendMode blend, TextureFilter filter) = 0;
    // nullopt lifts the clip.
    virtual void set_clip(std::optional<Rect2i> rect) = 0;
    virtual Vector2i output_size() const = 0;
    // Whether strings come as their cached pictures or as their parts.
    virtual bool draws_text_pictures() const { return true; }
};

}  // namespace engine
