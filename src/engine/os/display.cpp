/*
 * Opens the SDL window or, headless, a software renderer over a plain surface, and runs each frame
 * between begin_frame and end_frame. Sizes are asked for again on each use, so the content scale
 * follows the window with no cached value to refresh. In VIEWPORT mode the drawing goes to an
 * off-screen target that end_frame stretches over the window; in CANVAS mode it goes straight to
 * the window under canvas_transform. Take that transform after begin_frame, which may switch the
 * mode.
 */
#include "engine/os/display.hpp"

#include <SDL.h>

#include <cstring>

#include "engine/core/log.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

SDL_SystemCursor system_cursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::PointingHand:
            return SDL_SYSTEM_CURSOR_HAND;
        case CursorShape::Cross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorShape::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::Drag:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::Arrow:
            break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

// The target goes before the renderer and the renderer before the window, because each rests on
// the next; SDL video ends last. This also runs for a half-open display when `open` fails, hence
// the null checks.
Display::~Display() {
    for (SDL_Cursor* c : cursors_) {
        if (c) SDL_FreeCursor(c);
    }
    frame_target_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Display::headless_driver() {
    const char* d = SDL_GetCurrentVideoDriver();
    // There is no current driver before SDL video starts, so the environment's choice is read
    // instead.
    if (!d) d = SDL_getenv("SDL_VIDEODRIVER");
    return d && (std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0);
}

bool Display::show_error(const std::string& title, const std::string& text) {
    if (headless_driver()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

Display::OpenResult Display::open(const DisplayOptions& options) {
    OpenResult result;
    std::unique_ptr<Display> d(new Display());
    // Video that is already running belongs to someone else: owns_video_ stays false and the
    // destructor leaves it up.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            result.error = std::string("vídeo indisponível: ") + SDL_GetError();
            return result;
        }
        d->owns_video_ = true;
    }
    d->headless_ = options.headless || headless_driver();
    d->base_size_ = options.base_size;
    d->scale_mode_ = options.scale_mode;
    d->vsync_ = options.vsync;
    d->limiter_.set_max_fps(options.max_fps);
    if (d->headless_) {
        d->renderer_ = Renderer::create_software(options.window_size.x, options.window_size.y);
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        d->window_ =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.window_size.x, options.window_size.y, flags);
        if (!d->window_) {
            // The text is copied before the return destroys `d`, whose SDL calls could replace it.
            result.error = std::string("janela recusada: ") + SDL_GetError();
            return result;
        }
        d->fullscreen_ = options.fullscreen;
        d->renderer_ = Renderer::create_for_window(d->window_, options.vsync);
    }
    if (!d->renderer_) {
        result.error = std::string("renderizador indisponível: ") + SDL_GetError();
        return result;
    }
    // Needs the CursorShape values to run from 0 to CURSOR_SHAPE_COUNT - 1; set_cursor_shape
    // indexes by them too.
    for (int i = 0; i < CURSOR_SHAPE_COUNT; ++i) {
        d->cursors_[i] = SDL_CreateSystemCursor(system_cursor(static_cast<CursorShape>(i)));
    }
    // A refused pointer leaves its text behind; it is no failure of the open.
    SDL_ClearError();
    result.ok = true;
    result.display = std::move(d);
    return result;
}

void Display::set_fullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_warning("Display", "modo de janela recusado: {}", SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

void Display::set_vsync(bool on) {
    // The software renderer has nothing to sync with; the wish is kept.
    if (!headless_ && !renderer_->set_vsync(on)) {
        log_warning("Display", "vsync recusado: {}", SDL_GetError());
    }
    vsync_ = on;
}

void Display::set_scale_mode(ScaleMode mode) {
    scale_mode_ = mode;
    if (mode == ScaleMode::CANVAS) frame_target_.reset();
}

Vector2i Display::window_size() const {
    if (!window_) return renderer_->output_size();
    // Pixels, not window units: the two differ on a high-DPI screen.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
    return {w, h};
}

ContentScale Display::content_scale() const {
    return ContentScale::compute(window_size(), base_size_, scale_mode_);
}

Transform2D Display::canvas_transform() const {
    const float k = content_scale().raster_scale;
    return Transform2D{{k, 0.0f}, {0.0f, k}, {}};
}

void Display::begin_frame(Color clear) {
    if (scale_mode_ == ScaleMode::VIEWPORT) {
        // For a 2560x1080 window and a 1280x720 base the factor is min(2, 1.5) = 1.5 and the
        // picture 1707x720, remade only when that size changes.
        Vector2i size = content_scale().logical_size;
        if (!frame_target_ || frame_target_->width() != size.x ||
            frame_target_->height() != size.y) {
            frame_target_ = std::make_unique<RenderTarget>(size.x, size.y);
        }
        if (frame_target_->begin(*renderer_, clear)) return;
        // A refused target falls back to drawing straight into the window.
        frame_target_.reset();
        // Lasts until set_scale_mode is called again, and makes end_frame skip the stretch and
        // canvas_transform return the window factor for this same frame.
        scale_mode_ = ScaleMode::CANVAS;
    }
    renderer_->clear(clear);
}

void Display::end_frame() {
    if (scale_mode_ == ScaleMode::VIEWPORT && frame_target_) {
        // Drawing must leave the target before the clear and the copy, which are meant for the
        // window.
        frame_target_->end();
        renderer_->clear(Color(0, 0, 0, 1));
        if (SDL_Texture* t = frame_target_->texture()->gpu(*renderer_)) {
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            // The picture replaces the black under it, whatever alpha it gathered.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_->sdl(), t, nullptr, nullptr);
        }
    }
    renderer_->present();
}

bool Display::handle_event(const SDL_Event& e) {
    if (renderer_->handle_event(e)) return true;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

void Display::set_cursor_shape(CursorShape shape) {
    // Recorded even where the pointer is null, so cursor_shape() tells the last wish.
    cursor_shape_ = shape;
    if (SDL_Cursor* c = cursors_[static_cast<int>(shape)]) SDL_SetCursor(c);
}

}  // namespace engine
