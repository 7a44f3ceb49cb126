#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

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

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
}

bool Renderer::is_alive(uint64_t id) {
    return live_ids().count(id) > 0;
}

std::unique_ptr<Renderer> Renderer::create_software(int width, int height) {
    // ARGB8888 is the layout SDL's fast alpha blitters are written for.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log_error("Render", "superfície recusada: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log_error("Render", "renderizador de software recusado: {}", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(r, s, true));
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
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_RenderClear(renderer_);
}

void Renderer::present() {
    SDL_RenderPresent(renderer_);
}

Image Renderer::read_pixels() {
    Vector2i size = output_size();
    Image img(size.x, size.y);
    if (img.empty()) return img;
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
    // SDL's software renderer turns pairs of triangles that form an upright
    // rectangle into rectangle fills and copies, which ignore additive blending
    // for flat colour and misplace texture coordinates unless the corners come
    // in the order our own quads use. Other geometry goes one triangle at a time
    // so that it takes the general (correct) path.
    bool quads_ok =
        !software_ || ((source.kind == DrawKind::RECT || source.kind == DrawKind::TEXTURE_RECT ||
                        source.kind == DrawKind::TEXT) &&
                       (t || blend != BlendMode::ADD));
    if (quads_ok) {
        SDL_RenderGeometry(renderer_, t, scratch_.data(), count, nullptr, 0);
        return;
    }
    for (int i = 0; i + 2 < count; i += 3)
        SDL_RenderGeometry(renderer_, t, scratch_.data() + i, 3, nullptr, 0);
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
