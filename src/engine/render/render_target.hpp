#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class Renderer;

// One piece of a bake too large for a single texture: `area` is where it goes
// in the whole picture.
struct BakedChunk {
    Rect2i area;
    std::shared_ptr<Texture> texture;
};

// An off-screen picture drawn by the renderer. Two uses:
// - a view drawn every frame (`begin`, draw, `end`, then show `texture()`);
//   after a device reset its contents are simply drawn again next frame;
// - a bake (`bake`): drawn once, then read back into CPU pixels, so the result
//   is an ordinary texture that survives device resets on its own.
class RenderTarget {
  public:
    RenderTarget(int width, int height);

    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Redirects drawing here, cleared to `clear` (transparent by default);
    // false when the renderer refuses the target.
    bool begin(Renderer& renderer, Color clear = Color(0, 0, 0, 0));
    // Back to what was drawn to before `begin`.
    void end();

    // Draws `draw` into a transparent target of this size once and returns the
    // pixels as a texture with a CPU copy; null when the target is refused or
    // larger than the renderer allows.
    static std::shared_ptr<Texture> bake(Renderer& renderer, int width, int height,
                                         const std::function<void(Renderer&)>& draw);

    // The same for a picture of any size, cut in chunks no larger than
    // `max_chunk` (0: the renderer's maximum texture size). `draw` is called
    // once per chunk with the chunk's area and must draw the whole picture
    // moved by minus the area's position. Empty when any chunk fails.
    static std::vector<BakedChunk> bake_chunked(Renderer& renderer, int width, int height,
                                                const std::function<void(Renderer&, Rect2i)>& draw,
                                                int max_chunk = 0);

  private:
    std::shared_ptr<Texture> texture_;
    Renderer* renderer_ = nullptr;
    struct SDL_Texture* previous_ = nullptr;
};

}  // namespace engine
