#pragma once

#include <functional>
#include <memory>

#include "engine/core/math_types.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class Renderer;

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

private:
    std::shared_ptr<Texture> texture_;
    Renderer* renderer_ = nullptr;
    struct SDL_Texture* previous_ = nullptr;
};

}  // namespace engine
