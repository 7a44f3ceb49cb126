/*
 * Points SDL's drawing at a texture and back again. A bake runs one begin, draw, read, end cycle
 * on a temporary target, and a chunked bake repeats that for each cell of a grid.
 */
#include "engine/render/render_target.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// Negative sizes become 0, which begin then refuses.
RenderTarget::RenderTarget(int width, int height)
    : texture_(
          std::shared_ptr<Texture>(new Texture(std::max(0, width), std::max(0, height), true))) {}

bool RenderTarget::begin(Renderer& renderer, Color clear) {
    // Beginning twice restores the first target before saving again; otherwise previous_ would
    // point at this very texture.
    if (renderer_) end();
    if (width() <= 0 || height() <= 0 || width() > renderer.max_texture_size() ||
        height() > renderer.max_texture_size()) {
        log_error("Render", "alvo de {}x{} fora do limite", width(), height());
        return false;
    }
    SDL_Texture* t = texture_->gpu(renderer);
    if (!t) return false;
    // sdl() settles an owed clear first, so it lands on the old target before the switch.
    previous_ = SDL_GetRenderTarget(renderer.sdl());
    if (SDL_SetRenderTarget(renderer.sdl(), t) != 0) {
        log_error("Render", "alvo recusado: {}", SDL_GetError());
        return false;
    }
    // Set only once SDL has accepted the target, so end() after a failed begin does nothing.
    renderer_ = &renderer;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_BlendMode mode{};
    SDL_GetRenderDrawBlendMode(renderer.sdl(), &mode);
    SDL_SetRenderDrawBlendMode(renderer.sdl(), SDL_BLENDMODE_NONE);
    renderer.clear(clear);
    SDL_SetRenderDrawBlendMode(renderer.sdl(), mode);
    return true;
}

void RenderTarget::end() {
    if (!renderer_) return;
    // A null previous_ puts drawing back on the window or surface.
    SDL_SetRenderTarget(renderer_->sdl(), previous_);
    renderer_ = nullptr;
    previous_ = nullptr;
}

std::shared_ptr<Texture> RenderTarget::bake(Renderer& renderer, int width, int height,
                                            const std::function<void(Renderer&)>& draw) {
    RenderTarget target(width, height);
    if (!target.begin(renderer)) return nullptr;
    if (draw) draw(renderer);
    // Must come before end(), because read_pixels reads whichever target is current.
    Image pixels = renderer.read_pixels();
    target.end();
    if (pixels.width() != width || pixels.height() != height) return nullptr;
    return Texture::from_image(std::move(pixels));
}

std::vector<BakedChunk> RenderTarget::bake_chunked(
    Renderer& renderer, int width, int height, const std::function<void(Renderer&, Rect2i)>& draw,
    int max_chunk) {
    std::vector<BakedChunk> chunks;
    if (width <= 0 || height <= 0) return chunks;
    if (max_chunk <= 0 || max_chunk > renderer.max_texture_size())
        max_chunk = renderer.max_texture_size();
    for (int y = 0; y < height; y += max_chunk) {
        for (int x = 0; x < width; x += max_chunk) {
            // The last column and row take what remains: width 2500 in chunks of 1024 gives 1024,
            // 1024 and 452.
            Rect2i area{{x, y}, {std::min(max_chunk, width - x), std::min(max_chunk, height - y)}};
            auto tex = bake(renderer, area.size.x, area.size.y, [&](Renderer& r) {
                if (draw) draw(r, area);
            });
            // One failure drops the chunks already baked, so callers never get a picture with
            // holes.
            if (!tex) return {};
            chunks.push_back({area, std::move(tex)});
        }
    }
    return chunks;
}

}  // namespace engine
