#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/render/draw_types.hpp"
#include "engine/render/image.hpp"

struct SDL_Texture;

namespace engine {

class Renderer;

// A picture the renderer can draw. Textures made from images keep their CPU
// pixels, so the GPU copy is made on first use and made again after a device
// reset or on another renderer. Render-target textures have no CPU copy.
class Texture {
  public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> from_image(Image image);

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 size() const {
        return Vector2(static_cast<float>(width_), static_cast<float>(height_));
    }
    // CPU pixels; null for render targets.
    const Image* image() const { return target_ ? nullptr : &image_; }
    // Replaces the pixels; the GPU copy follows on next use.
    void set_image(Image image);
    bool is_render_target() const { return target_; }
    // The part of `region` that holds visible pixels, found once per region and
    // kept (drawing only it spares blending transparent pixels); empty when all
    // of it is transparent. Render targets give the region itself.
    Rect2i used_rect(Rect2i region) const;
    // Which pixels are not transparent (Image::coverage), found on first use
    // and kept until the pixels change: copies skip what would draw nothing.
    // Empty for render targets.
    const std::vector<uint64_t>& coverage() const;
    // Whether every pixel of `region` is fully opaque, found once per region
    // and kept. False for render targets.
    bool is_opaque(Rect2i region) const;
    // Image::is_white, found once and kept until the pixels change. False for
    // render targets.
    bool is_white() const;
    // The pixels as ARGB words, the software surface's order, made on first
    // use and kept until the pixels change: copies onto it then take texels
    // as they are. Empty for render targets.
    const std::vector<uint32_t>& argb() const;

    // The SDL texture for `renderer`, made or remade when needed; null on failure.
    SDL_Texture* gpu(Renderer& renderer);

  private:
    friend class RenderTarget;
    Texture(int width, int height, bool target);
    void release();

    Image image_;
    mutable std::map<std::tuple<int, int, int, int>, Rect2i> used_;
    mutable std::map<std::tuple<int, int, int, int>, bool> opaque_;
    mutable std::vector<uint64_t> coverage_;
    mutable bool covered_ = false;  // coverage_ is found
    mutable std::optional<bool> white_;
    mutable std::vector<uint32_t> argb_;
    int width_ = 0;
    int height_ = 0;
    bool target_ = false;
    bool dirty_ = true;
    SDL_Texture* gpu_ = nullptr;
    uint64_t owner_id_ = 0;
    uint64_t owner_generation_ = 0;
};

}  // namespace engine
