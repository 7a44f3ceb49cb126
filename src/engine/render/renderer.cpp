#include "engine/render/renderer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/core/large_pages.hpp"
#include "engine/core/log.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
std::unordered_set<uint64_t>& live_ids() {
    static std::unordered_set<uint64_t> ids;
    return ids;
}
uint64_t next_id = 1;

// lround(v * 255) of v clamped to [0, 1] (NaN gives 0), without a call into
// the maths library: every corner of every triangle takes four.
Uint8 byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    float t = v * 255.0f;
    int whole = static_cast<int>(t);
    return static_cast<Uint8>(whole + (t - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// An upright rectangle as DrawList records textured quads: corners a, b, c, a,
// c, d clockwise from the top left, one colour, texture coordinates along the
// edges (mirrored left to right or not, never upside down).
struct UprightRect {
    Vector2 lo, hi;
    Rect2i texels;
    bool flip_h = false;
    Color color;
};

// The corners of an upright rectangle in one colour as DrawList records
// quads (texture coordinates aside), else nothing.
std::optional<UprightRect> upright_corners(const Vertex* v, int count) {
    if (count != 6) return std::nullopt;
    const Vertex &a = v[0], &b = v[1], &c = v[2], &d = v[5];
    auto same = [](const Vertex& p, const Vertex& q) {
        return p.position == q.position && p.uv == q.uv && p.color == q.color;
    };
    if (!same(v[3], a) || !same(v[4], c)) return std::nullopt;
    if (a.position.y != b.position.y || b.position.x != c.position.x ||
        c.position.y != d.position.y || d.position.x != a.position.x) {
        return std::nullopt;
    }
    if (!(a.position.x < c.position.x && a.position.y < c.position.y)) return std::nullopt;
    // Whole pixels are ints: far-off corners (a runaway transform) stay geometry.
    constexpr float far = 1e7f;
    if (!(std::fabs(a.position.x) < far && std::fabs(a.position.y) < far &&
          std::fabs(c.position.x) < far && std::fabs(c.position.y) < far)) {
        return std::nullopt;
    }
    if (!(b.color == a.color && c.color == a.color && d.color == a.color)) return std::nullopt;
    UprightRect r;
    r.lo = a.position;
    r.hi = c.position;
    r.color = a.color;
    return r;
}

// SDL's software renderer turns pairs of triangles that form an upright
// rectangle into rectangle fills and copies, which ignore additive blending
// for flat colour and misplace texture coordinates unless the corners come in
// the order our own quads use. Only the kinds drawn as such quads go to it
// whole; other geometry goes one triangle at a time so that it takes the
// general (correct) path.
bool sdl_takes_quads(const DrawCommand& source, bool textured, BlendMode blend) {
    return (source.kind == DrawKind::RECT || source.kind == DrawKind::TEXTURE_RECT ||
            source.kind == DrawKind::TEXT) &&
           (textured || blend != BlendMode::ADD);
}

std::optional<UprightRect> upright_rect(const Vertex* v, int count, const Texture& texture) {
    auto r = upright_corners(v, count);
    if (!r) return std::nullopt;
    const Vertex &a = v[0], &b = v[1], &c = v[2], &d = v[5];
    if (a.uv.x != d.uv.x || b.uv.x != c.uv.x || a.uv.y != b.uv.y || c.uv.y != d.uv.y)
        return std::nullopt;
    if (!(a.uv.y < c.uv.y) || a.uv.x == b.uv.x) return std::nullopt;
    // The copy path takes whole texels only.
    float u0 = std::min(a.uv.x, b.uv.x) * texture.size().x;
    float u1 = std::max(a.uv.x, b.uv.x) * texture.size().x;
    float v0 = a.uv.y * texture.size().y, v1 = c.uv.y * texture.size().y;
    int x0 = static_cast<int>(std::lround(u0)), x1 = static_cast<int>(std::lround(u1));
    int y0 = static_cast<int>(std::lround(v0)), y1 = static_cast<int>(std::lround(v1));
    constexpr float eps = 1e-3f;
    if (std::fabs(u0 - x0) > eps || std::fabs(u1 - x1) > eps || std::fabs(v0 - y0) > eps ||
        std::fabs(v1 - y1) > eps || x0 < 0 || y0 < 0 || x1 > texture.width() ||
        y1 > texture.height()) {
        return std::nullopt;
    }
    r->texels = Rect2i{{x0, y0}, {x1 - x0, y1 - y0}};
    r->flip_h = a.uv.x > b.uv.x;
    return r;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* r, SDL_Surface* s, bool software)
    : renderer_(r), surface_(s), software_(software), id_(next_id++) {
    live_ids().insert(id_);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        max_texture_size_ = std::min(info.max_texture_width, info.max_texture_height);
    }
    // The software renderer reports no limit.
    if (max_texture_size_ <= 0) max_texture_size_ = 16384;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    live_ids().erase(id_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    free_large(pixels_, pixel_bytes_);
}

bool Renderer::is_alive(uint64_t id) {
    return live_ids().count(id) > 0;
}

std::unique_ptr<Renderer> Renderer::create_software(int width, int height) {
    // ARGB8888 is the layout SDL's fast alpha blitters are written for. The
    // pixels are ours, on large pages: every frame walks all of them, and
    // page by page the address translations cost more than the drawing.
    width = std::max(1, width);
    height = std::max(1, height);
    if (static_cast<int64_t>(width) * height > INT_MAX / 4) {
        log_error("Render", "superfície recusada: {} x {} é grande demais", width, height);
        return nullptr;
    }
    keep_heap_on_large_pages();
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    void* pixels = allocate_large(bytes);
    if (!pixels) {
        log_error("Render", "superfície recusada: sem memória para {} x {}", width, height);
        return nullptr;
    }
    std::memset(pixels, 0, bytes);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log_error("Render", "superfície recusada: {}", SDL_GetError());
        free_large(pixels, bytes);
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log_error("Render", "renderizador de software recusado: {}", SDL_GetError());
        SDL_FreeSurface(s);
        free_large(pixels, bytes);
        return nullptr;
    }
    auto out = std::unique_ptr<Renderer>(new Renderer(r, s, true));
    out->pixels_ = pixels;
    out->pixel_bytes_ = bytes;
    return out;
}

std::unique_ptr<Renderer> Renderer::create_for_window(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    bool software = false;
    if (!r) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r) {
        log_error("Render", "renderizador recusado: {}", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(r, nullptr, software));
}

Vector2i Renderer::output_size() const {
    int w = 0, h = 0;
    if (SDL_Texture* t = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {w, h};
}

bool Renderer::set_vsync(bool on) {
    return SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0;
}

void Renderer::clear(Color c) {
    // Once a frame: what the heap has grown by since is asked for.
    advise_heap_growth();
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    if (draws_own_surface()) {
        SDL_RenderFlush(renderer_);
        owed_clear_ = SDL_MapRGBA(surface_->format, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        drawn_.assign(surface_->h, {0, 0});
        return;
    }
    settle();
    SDL_RenderClear(renderer_);
}

void Renderer::settle() {
    if (!owed_clear_) return;
    // SDL fills with stores that bypass the cache, so every copy of the
    // frame would then wait for memory; plain stores leave the frame warm.
    const uint32_t v = *owed_clear_;
    owed_clear_.reset();
    auto* row = static_cast<uint32_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y, row += surface_->pitch / 4) {
        const auto [lo, hi] = drawn_[y];
        SoftwareBlitter::set_row(row, lo, v);
        SoftwareBlitter::set_row(row + hi, surface_->w - hi, v);
    }
}

void Renderer::cover(Rect2i area, bool opaque) {
    // Each row keeps one run of final pixels: the clear colour goes now into
    // a gap between the run and the new pixels, so that the run stays one,
    // and under new pixels that let it show through.
    const uint32_t v = *owed_clear_;
    auto* row = static_cast<uint32_t*>(surface_->pixels) +
                static_cast<size_t>(area.position.y) * (surface_->pitch / 4);
    const int x0 = area.position.x, x1 = area.position.x + area.size.x;
    for (int y = area.position.y; y < area.position.y + area.size.y;
         ++y, row += surface_->pitch / 4) {
        auto& [lo, hi] = drawn_[y];
        if (lo == hi) {
            if (!opaque) SoftwareBlitter::set_row(row + x0, x1 - x0, v);
            lo = x0;
            hi = x1;
            continue;
        }
        if (x0 < lo) {
            const int from = opaque ? std::min(x1, lo) : x0;
            SoftwareBlitter::set_row(row + from, lo - from, v);
        }
        if (x1 > hi) SoftwareBlitter::set_row(row + hi, (opaque ? std::max(x0, hi) : x1) - hi, v);
        lo = std::min(lo, x0);
        hi = std::max(hi, x1);
    }
}

bool Renderer::draws_own_surface() const {
    return surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 &&
           !SDL_GetRenderTarget(renderer_);
}

void Renderer::present() {
    settle();
    SDL_RenderPresent(renderer_);
}

Image Renderer::read_pixels() {
    Vector2i size = output_size();
    Image img(size.x, size.y);
    if (img.empty()) return img;
    settle();
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), size.x * 4) !=
        0) {
        log_error("Render", "leitura de pixels recusada: {}", SDL_GetError());
    }
    return img;
}

bool Renderer::handle_event(const SDL_Event& e) {
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
        log_info("Render", "reinício do dispositivo: texturas recriadas");
        notify_device_reset();
        return true;
    }
    return false;
}

void Renderer::notify_device_reset() {
    ++generation_;
}

void Renderer::draw_triangles(const DrawCommand& source, Texture* texture, const Vertex* vertices,
                              int count, BlendMode blend, TextureFilter filter) {
    if (count < 3) return;
    // A copy settles the clear it owes itself (or finds it needs none).
    if (texture && copy_rect(texture, vertices, count, blend, filter)) return;
    settle();
    if (!texture && fill_rect(source, vertices, count, blend)) return;
    if (!texture && fill_triangles(source, vertices, count, blend)) return;
    SDL_Texture* t = texture ? texture->gpu(*this) : nullptr;
    if (texture && !t) return;
    SDL_BlendMode mode = blend == BlendMode::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (t) {
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetTextureScaleMode(
            t, filter == TextureFilter::LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    scratch_.resize(count);
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        scratch_[i].position = {v.position.x, v.position.y};
        scratch_[i].color = {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)};
        scratch_[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (!software_ || sdl_takes_quads(source, t != nullptr, blend)) {
        SDL_RenderGeometry(renderer_, t, scratch_.data(), count, nullptr, 0);
        return;
    }
    for (int i = 0; i + 2 < count; i += 3)
        SDL_RenderGeometry(renderer_, t, scratch_.data() + i, 3, nullptr, 0);
}

bool Renderer::fill_triangles(const DrawCommand& source, const Vertex* vertices, int count,
                              BlendMode blend) {
    // What SDL fills as rectangles keeps SDL's rectangle rules.
    if (sdl_takes_quads(source, false, blend) || !draws_own_surface()) return false;
    corners_.resize(count);
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        corners_[i] = {v.position.x,
                       v.position.y,
                       {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)}};
    }
    SDL_RenderFlush(renderer_);
    return triangles_.fill(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                           surface_clip(), corners_.data(), count, blend);
}

Rect2i Renderer::surface_clip() const {
    Rect2i clip{{0, 0}, {surface_->w, surface_->h}};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer_, &c);
        clip = clip.intersection(Rect2i{{c.x, c.y}, {c.w, c.h}});
    }
    return clip;
}

Rect2i Renderer::filled_area(Rect2 rect) {
    // SDL's rectangle fills truncate; far-off corners are no pixels at all.
    constexpr float far = 1e7f;
    Vector2 hi = rect.end();
    if (!(std::fabs(rect.position.x) < far && std::fabs(rect.position.y) < far &&
          std::fabs(hi.x) < far && std::fabs(hi.y) < far)) {
        return {};
    }
    return {
        {static_cast<int>(rect.position.x), static_cast<int>(rect.position.y)},
        {std::max(1, static_cast<int>(rect.size.x)), std::max(1, static_cast<int>(rect.size.y))}};
}

bool Renderer::fill_rect(const DrawCommand& source, const Vertex* vertices, int count,
                         BlendMode blend) {
    // Only the kinds SDL itself would fill as a rectangle (see draw_triangles).
    if (source.kind != DrawKind::RECT && source.kind != DrawKind::TEXTURE_RECT &&
        source.kind != DrawKind::TEXT) {
        return false;
    }
    if (!draws_own_surface()) return false;
    auto r = upright_corners(vertices, count);
    if (!r) return false;
    Rect2i dest = filled_area(Rect2{r->lo, r->hi - r->lo});
    Uint8 rgba[4] = {byte(r->color.r), byte(r->color.g), byte(r->color.b), byte(r->color.a)};
    SDL_RenderFlush(renderer_);
    SoftwareBlitter::fill(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                          surface_clip(), dest, rgba, blend);
    return true;
}

bool Renderer::copy_rect(Texture* texture, const Vertex* vertices, int count, BlendMode blend,
                         TextureFilter filter) {
    auto r = upright_rect(vertices, count, *texture);
    if (!r) return false;
    Uint8 mod[4] = {byte(r->color.r), byte(r->color.g), byte(r->color.b), byte(r->color.a)};
    // Whole pixels from both edges truncated, so that copies sharing an edge
    // meet without a gap at any scale (truncating the corner and the size,
    // as SDL's software renderer does, leaves seams between scaled tiles).
    // An edge a hair under a whole number is that number: 26.6 - 10.6 is not
    // 16 in floats.
    auto edge = [](float v) { return static_cast<int>(v + 1e-3f); };
    const int x0 = static_cast<int>(r->lo.x), y0 = static_cast<int>(r->lo.y);
    Rect2i dest{{x0, y0}, {std::max(0, edge(r->hi.x) - x0), std::max(0, edge(r->hi.y) - y0)}};
    const Image* pixels = texture->image();
    bool scaled = dest.size != r->texels.size;
    if (pixels && (!scaled || filter != TextureFilter::LINEAR) && draws_own_surface()) {
        // Whatever SDL still holds queued lands first.
        SDL_RenderFlush(renderer_);
        Rect2i clip = surface_clip();
        // The pixels an opaque copy covers owe nothing of a clear: while
        // such copies come first (a map's ground), the clear goes only where
        // they leave a gap. Of an unscaled copy over the whole surface, only
        // the texels on the surface count.
        const Rect2i all{{0, 0}, {surface_->w, surface_->h}};
        const Rect2i area = dest.intersection(clip);
        bool opaque = false;
        if (owed_clear_ && blend == BlendMode::ALPHA && mod[3] == 255 && area.size.x > 0 &&
            area.size.y > 0) {
            opaque = texture->is_opaque(r->texels);
            if (!opaque && !scaled && !r->flip_h && area == all)
                opaque = texture->is_opaque({r->texels.position - dest.position, all.size});
        }
        // Anything else drawn before them (a decal below the ground) takes
        // the clear under itself alone.
        if (owed_clear_ && area.size.x > 0 && area.size.y > 0) {
            cover(area, opaque);
        } else {
            settle();
        }
        SoftwareBlitter::Copy copy;
        copy.pixels = texture->argb().data();
        copy.pitch = pixels->width();
        copy.source = r->texels;
        copy.dest = dest;
        copy.flip_h = r->flip_h;
        copy.blend = blend;
        const std::vector<uint64_t>& coverage = texture->coverage();
        if (!coverage.empty()) {
            copy.coverage = coverage.data();
            copy.coverage_words = pixels->coverage_words();
        }
        std::copy(std::begin(mod), std::end(mod), copy.modulate);
        const bool tinted = mod[0] != 255 || mod[1] != 255 || mod[2] != 255 || mod[3] != 255;
        copy.white = tinted && blend == BlendMode::ALPHA && texture->is_white();
        blitter_.draw(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, clip, copy);
        return true;
    }
    settle();
    SDL_Texture* t = texture->gpu(*this);
    if (!t) return true;
    SDL_SetTextureBlendMode(t, blend == BlendMode::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        t, filter == TextureFilter::LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(t, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(t, mod[3]);
    SDL_Rect src{r->texels.position.x, r->texels.position.y, r->texels.size.x, r->texels.size.y};
    SDL_FRect dst{r->lo.x, r->lo.y, r->hi.x - r->lo.x, r->hi.y - r->lo.y};
    SDL_RenderCopyExF(renderer_, t, &src, &dst, 0.0, nullptr,
                      r->flip_h ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    // Geometry takes its colour from the vertices alone.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

void Renderer::set_clip(std::optional<Rect2i> rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip must hide everything; SDL reads a zero-size rect as "no clip".
    SDL_Rect r{rect->position.x, rect->position.y, std::max(0, rect->size.x),
               std::max(0, rect->size.y)};
    if (r.w == 0 || r.h == 0) r = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine
