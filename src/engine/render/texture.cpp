/*
 * Pairs an image's CPU pixels with an SDL texture built on demand, and remembers what it computes
 * from those pixels. The query methods fill their mutable caches on the first call, and
 * set_image() empties them. gpu() compares the renderer's id and generation with those recorded at
 * creation and rebuilds the SDL texture when either differs. Render targets have no image, so the
 * queries answer for them without reading pixels.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>

#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// The sizes come from image_, not the moved-from parameter, so image_ must stay declared before
// width_ and height_.
Texture::Texture(Image image)
    : image_(std::move(image)), width_(image_.width()), height_(image_.height()) {}

Texture::Texture(int width, int height, bool target)
    : width_(width), height_(height), target_(target) {}

Texture::~Texture() {
    release();
}

std::shared_ptr<Texture> Texture::from_image(Image image) {
    return std::make_shared<Texture>(std::move(image));
}

void Texture::set_image(Image image) {
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    dirty_ = true;
    used_.clear();
    opaque_.clear();
    coverage_.clear();
    covered_ = false;
    white_.reset();
    argb_.clear();
}

Rect2i Texture::used_rect(Rect2i region) const {
    if (target_) return region;
    auto key = std::make_tuple(region.position.x, region.position.y, region.size.x, region.size.y);
    if (auto it = used_.find(key); it != used_.end()) return it->second;
    return used_[key] = image_.get_used_rect(region);
}

bool Texture::is_opaque(Rect2i region) const {
    if (target_) return false;
    auto key = std::make_tuple(region.position.x, region.position.y, region.size.x, region.size.y);
    if (auto it = opaque_.find(key); it != opaque_.end()) return it->second;
    return opaque_[key] = image_.is_opaque(region);
}

bool Texture::is_white() const {
    if (target_) return false;
    if (!white_) white_ = image_.is_white();
    return *white_;
}

// covered_ marks the result as found, because an empty vector alone could not tell "not computed"
// from an empty result.
const std::vector<uint64_t>& Texture::coverage() const {
    if (!covered_ && !target_) {
        coverage_ = image_.coverage();
        covered_ = true;
    }
    return coverage_;
}

const std::vector<uint32_t>& Texture::argb() const {
    if (argb_.empty() && !target_ && !image_.empty()) {
        const size_t n = static_cast<size_t>(width_) * height_;
        argb_.resize(n);
        const uint8_t* p = image_.data();
        // Bytes R, G, B, A of 11, 22, 33, 44 (hex) become the word 0x44112233.
        for (size_t i = 0; i < n; ++i, p += 4)
            argb_[i] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return argb_;
}

void Texture::release() {
    // A renderer takes its textures with it when destroyed.
    if (gpu_ && Renderer::is_alive(owner_id_)) SDL_DestroyTexture(gpu_);
    // Cleared even when the owner is gone, so the dangling pointer is never destroyed and gpu()
    // sees the texture as stale.
    gpu_ = nullptr;
}

SDL_Texture* Texture::gpu(Renderer& r) {
    bool stale = !gpu_ || owner_id_ != r.id() || owner_generation_ != r.generation();
    if (!stale && !dirty_) return gpu_;
    if (stale) {
        release();
        if (width_ <= 0 || height_ <= 0) return nullptr;
        gpu_ = SDL_CreateTexture(r.sdl(), SDL_PIXELFORMAT_ARGB8888,
                                 target_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                 width_, height_);
        // gpu_ stays null here, so the next call tries the creation again.
        if (!gpu_) {
            log_error("Render", "textura {}x{} recusada: {}", width_, height_, SDL_GetError());
            return nullptr;
        }
        owner_id_ = r.id();
        owner_generation_ = r.generation();
        // A new texture has no defined contents, so the pixels must be uploaded even if the image
        // has not changed.
        dirty_ = true;
    }
    if (dirty_ && !target_) {
        // Every renderer takes ARGB8888 natively (and the software one blits it
        // fastest); our images are RGBA bytes.
        std::vector<uint8_t> argb(static_cast<size_t>(width_) * height_ * 4);
        SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, image_.data(), width_ * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), width_ * 4);
        SDL_UpdateTexture(gpu_, nullptr, argb.data(), width_ * 4);
    }
    dirty_ = false;
    return gpu_;
}

}  // namespace engine
