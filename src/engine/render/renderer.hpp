#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/render/image.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/software_blitter.hpp"
#include "engine/render/triangle_filler.hpp"

namespace engine {

// The SDL renderer behind every frame: over a window (hardware when there is
// one) or, headless, the software renderer over an RGBA surface it owns.
class Renderer : public RenderBackend {
  public:
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Null (with a log line) when SDL refuses.
    static std::unique_ptr<Renderer> create_software(int width, int height);
    static std::unique_ptr<Renderer> create_for_window(SDL_Window* window, bool vsync);

    // For drawing past this class: a clear still owed lands first.
    SDL_Renderer* sdl() {
        settle();
        return renderer_;
    }
    // The software target; null over a window.
    SDL_Surface* surface() {
        settle();
        return surface_;
    }
    bool is_software() const { return software_; }
    uint64_t id() const { return id_; }
    // Bumped on a device reset: every texture made before is made again.
    uint64_t generation() const { return generation_; }
    static bool is_alive(uint64_t id);

    // Size of what is drawn to now (the current target, else the output).
    Vector2i output_size() const override;
    int max_texture_size() const { return max_texture_size_; }
    bool set_vsync(bool on);

    // On the software surface the clear waits for the next drawing, which
    // skips it when it covers the whole surface with opaque texels.
    void clear(Color c);
    void present();
    // Pixels of the current target.
    Image read_pixels();

    // Device and target resets: textures are made again on next use and the
    // callback (targets that must be drawn again) runs. Returns true if handled.
    bool handle_event(const SDL_Event& e);
    void notify_device_reset();

    void draw_triangles(const DrawCommand& source, Texture* texture, const Vertex* vertices,
                        int count, BlendMode blend, TextureFilter filter) override;
    // The pixels that the software renderer fills for an upright flat
    // rectangle: corner and size truncated to whole pixels, at least one wide.
    static Rect2i filled_area(Rect2 rect);
    void set_clip(std::optional<Rect2i> rect) override;

  private:
    Renderer(SDL_Renderer* r, SDL_Surface* s, bool software);
    // Drawing goes to the software surface this renderer made (no target set),
    // which our own code may write.
    bool draws_own_surface() const;
    // The software surface's clip rectangle (set_clip's, inside the surface).
    Rect2i surface_clip() const;
    // Fills the software surface with the clear colour it still owes, where
    // no opaque copy has covered it since.
    void settle();
    // Marks `area` (inside the surface) as drawn over by a copy while a clear
    // is owed; the clear goes first under one that is not `opaque`.
    void cover(Rect2i area, bool opaque);
    // An upright flat rectangle drawn into the software surface is filled by
    // our own code. False when it is no such thing or goes elsewhere.
    bool fill_rect(const DrawCommand& source, const Vertex* vertices, int count, BlendMode blend);
    // Untextured triangles that SDL would fill one at a time, drawn into the
    // software surface by our own code, pixel for pixel as SDL does. False
    // when they go elsewhere.
    bool fill_triangles(const DrawCommand& source, const Vertex* vertices, int count,
                        BlendMode blend);
    // An upright textured rectangle goes through the copy path: SDL's on a GPU,
    // our own blitter on the software target. False when it is no such thing.
    bool copy_rect(Texture* texture, const Vertex* vertices, int count, BlendMode blend,
                   TextureFilter filter);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    // The software surface's pixels when this renderer made them.
    void* pixels_ = nullptr;
    size_t pixel_bytes_ = 0;
    bool software_ = false;
    uint64_t id_ = 0;
    uint64_t generation_ = 1;
    int max_texture_size_ = 0;
    std::optional<uint32_t> owed_clear_;  // a clear of the software surface not yet done
    // With a clear owed: per surface row, the run of pixels [first, second)
    // that opaque copies have drawn since (the clear owes them nothing).
    std::vector<std::pair<int, int>> drawn_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<TriangleFiller::Corner> corners_;
    TriangleFiller triangles_;
    SoftwareBlitter blitter_;
};

}  // namespace engine
