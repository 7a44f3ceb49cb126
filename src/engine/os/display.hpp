#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/os/content_scale.hpp"
#include "engine/os/frame_limiter.hpp"
#include "engine/render/transform_2d.hpp"
#include "engine/ui/cursor_shape.hpp"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace engine {

class Renderer;
class RenderTarget;

struct DisplayOptions {
    std::string title = "Cliente";
    Vector2i base_size{1280, 720};
    bool fullscreen = true;
    bool vsync = true;
    int max_fps = 0;
    ScaleMode scale_mode = ScaleMode::CANVAS;
    // No window: the software renderer over a surface of `window_size`.
    // Defaults to whether SDL's video driver shows nothing (dummy, offscreen).
    bool headless = false;
    Vector2i window_size{1280, 720};
};

// The game's window and its renderer, with the display services: window mode,
// vsync, frame-rate cap and content scale. A frame is `begin_frame`, drawing
// under `canvas_transform()` in logical units, then `end_frame`.
class Display {
  public:
    struct OpenResult {
        bool ok = false;
        std::string error;
        std::unique_ptr<Display> display;
    };

    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Starts SDL video when needed. Fails with a message, never throws.
    static OpenResult open(const DisplayOptions& options);
    // True when SDL's video driver shows nothing (tests, CI).
    static bool headless_driver();
    // A window of the system with an error text and an OK button, for a start
    // that cannot go on (it needs none of the game data); waits for OK. False
    // when it could not be shown (no display).
    static bool show_error(const std::string& title, const std::string& text);

    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }

    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void set_vsync(bool on);
    bool vsync() const { return vsync_; }
    void set_max_fps(int fps) { limiter_.set_max_fps(fps); }
    int max_fps() const { return limiter_.max_fps(); }
    void set_scale_mode(ScaleMode mode);
    ScaleMode scale_mode() const { return scale_mode_; }

    Vector2i window_size() const;
    ContentScale content_scale() const;
    // Logical units to the pixels of what `begin_frame` draws into.
    Transform2D canvas_transform() const;

    void begin_frame(Color clear);
    // Scales the base-size picture to the window when needed, then presents.
    void end_frame();
    // Microseconds the loop should sleep for the cap; call once per frame.
    uint64_t frame_wait_us(uint64_t now_us) { return limiter_.wait_us(now_us); }

    // Window resizes and device resets; true when the event was the display's.
    bool handle_event(const SDL_Event& e);

    // Shows the system pointer of `shape` over the window. Where the system
    // has no such pointer (no display) the current one stays, silently.
    void set_cursor_shape(CursorShape shape);
    CursorShape cursor_shape() const { return cursor_shape_; }

  private:
    Display() = default;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> frame_target_;  // the base-size picture in VIEWPORT mode
    bool headless_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool owns_video_ = false;
    Vector2i base_size_{1280, 720};
    ScaleMode scale_mode_ = ScaleMode::CANVAS;
    FrameLimiter limiter_;
    // Made once at open, freed with the display; null where refused.
    std::array<SDL_Cursor*, CURSOR_SHAPE_COUNT> cursors_{};
    CursorShape cursor_shape_ = CursorShape::Arrow;
};

}  // namespace engine
