/*
 * Keeps an image as one tightly packed RGBA byte buffer in main memory and loads, saves, measures
 * and edits it there. Both decoders end in from_surface, which converts what SDL produced and
 * copies it out, so the result never depends on an SDL surface. Pixel (x, y) starts at byte (y *
 * width_ + x) * 4, with the product widened to size_t before it can overflow int. The vector does
 * not check that index, so the methods clip or test coordinates first.
 */
#include "engine/render/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/render/triangle_filler.hpp"

namespace engine {

namespace {
uint8_t to_byte(float v) {
    // Out-of-range channels saturate instead of wrapping, and halves round up: 0.5 gives 127.5,
    // stored as 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The buffer is sized from the clamped members, so a negative side gives an empty image. That
// needs width_ and height_ declared before pixels_, since members are initialised in declaration
// order.
Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4) {
    uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + i);
}

std::optional<Image> Image::from_surface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return std::nullopt;
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the destination steps by
        // exactly w * 4 bytes; copying the block whole would shear the picture wherever they
        // differ.
        const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch;
        std::copy(row, row + conv->w * 4,
                  img.pixels_.begin() + static_cast<size_t>(y) * conv->w * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

std::optional<Image> Image::from_encoded(std::string_view bytes) {
    // SDL reads memory sizes as int.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream even when decoding fails, so neither path closes it
    // again.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) return std::nullopt;
    auto img = from_surface(s);
    SDL_FreeSurface(s);
    return img;
}

std::optional<Image> Image::from_svg(std::string_view bytes, int width, int height) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    // This loader leaves the stream open, so it is closed before the null check to cover failure
    // too.
    SDL_RWclose(rw);
    if (!s) return std::nullopt;
    auto img = from_surface(s);
    SDL_FreeSurface(s);
    return img;
}

SDL_Surface* Image::make_surface_view() const {
    if (empty()) return nullptr;
    // The surface borrows the buffer: the caller must free the surface, and doing so leaves the
    // pixels alone. Drawing into it would change this image despite the const.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                              32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
}

bool Image::save_png(const std::string& path) const {
    SDL_Surface* s = make_surface_view();
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) log_error("Image", "falha ao gravar {}: {}", path, SDL_GetError());
    return ok;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

uint32_t Image::get_rgba(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

Rect2i Image::get_used_rect() const {
    return get_used_rect(Rect2i{{0, 0}, {width_, height_}});
}

Rect2i Image::get_used_rect(Rect2i region) const {
    int x0 = std::max(0, region.position.x), y0 = std::max(0, region.position.y);
    int x1 = std::min(width_, region.position.x + region.size.x);
    int y1 = std::min(height_, region.position.y + region.size.y);
    // The bounds start inside out: over columns 0 to 3, minx is 4 and maxx is -1. With no visible
    // pixel they stay so and the size is reported as empty; a single hit at column 2 makes both 2,
    // and the + 1 gives width 1.
    int minx = x1, miny = y1, maxx = x0 - 1, maxy = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixels_[(static_cast<size_t>(y) * width_ + x) * 4 + 3] == 0) continue;
            minx = std::min(minx, x);
            maxx = std::max(maxx, x);
            miny = std::min(miny, y);
            maxy = std::max(maxy, y);
        }
    }
    if (maxx < minx) return Rect2i{{x0, y0}, {0, 0}};
    return Rect2i{{minx, miny}, {maxx - minx + 1, maxy - miny + 1}};
}

bool Image::is_opaque(Rect2i region) const {
    const Rect2i inside = region.intersection(Rect2i{{0, 0}, {width_, height_}});
    if (region.size.x <= 0 || region.size.y <= 0 || inside != region) return false;
    for (int y = region.position.y; y < region.position.y + region.size.y; ++y) {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + region.position.x) * 4];
        for (int x = 0; x < region.size.x; ++x, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}

bool Image::is_white() const {
    // The AND of three bytes is 255 only when all three are 255. An image without pixels passes.
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4)
        if (pixels_[i + 3] != 0 && (pixels_[i] & pixels_[i + 1] & pixels_[i + 2]) != 255)
            return false;
    return true;
}

std::vector<uint64_t> Image::coverage() const {
    const int words = coverage_words();
    std::vector<uint64_t> bits(static_cast<size_t>(words) * height_, 0);
    const uint8_t* p = pixels_.data();
    for (int y = 0; y < height_; ++y) {
        // Each row starts on a fresh word: 70 pixels take two words, pixel 69 is bit 5 of the
        // second, and the 58 bits after it stay zero.
        uint64_t* row = &bits[static_cast<size_t>(y) * words];
        for (int x = 0; x < width_; ++x, p += 4)
            if (p[3] != 0) row[x >> 6] |= uint64_t{1} << (x & 63);
    }
    return bits;
}

Image Image::get_region(Rect2i region) const {
    Image out(std::max(0, region.size.x), std::max(0, region.size.y));
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            int sx = region.position.x + x, sy = region.position.y + y;
            if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
            std::copy_n(&pixels_[(static_cast<size_t>(sy) * width_ + sx) * 4], 4,
                        &out.pixels_[(static_cast<size_t>(y) * out.width_ + x) * 4]);
        }
    }
    return out;
}

Image Image::resampled(Rect2 source, int width, int height) const {
    Image out(std::max(0, width), std::max(0, height));
    // Written as !(x > 0) so that a NaN size is refused too; the result is then fully transparent.
    if (empty() || out.empty() || !(source.size.x > 0) || !(source.size.y > 0)) return out;
    // Per destination column (or row): the two source columns and the weight
    // of the second, in 1/256.
    struct Passo {
        int a, b;
        uint32_t w;
    };
    auto passos = [](float origem, float tam, int n, int limite) {
        std::vector<Passo> v(static_cast<size_t>(n));
        const float k = tam / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            // Maps pixel centres to pixel centres, hence the two halves. Shrinking 4 columns to 2
            // gives k = 2, and column 0 lands at 0.5 * 2 - 0.5 = 0.5: an even mix of source
            // columns 0 and 1, with w = 128.
            float f = origem + (static_cast<float>(i) + 0.5f) * k - 0.5f;
            // Keeps both indices inside the image and f non-negative, so the cast below acts as a
            // floor.
            f = std::clamp(f, 0.0f, static_cast<float>(limite - 1));
            const int a = static_cast<int>(f);
            v[static_cast<size_t>(i)] = {
                a, std::min(a + 1, limite - 1),
                static_cast<uint32_t>((f - static_cast<float>(a)) * 256.0f)};
        }
        return v;
    };
    const std::vector<Passo> cols = passos(source.position.x, source.size.x, out.width_, width_);
    const std::vector<Passo> rows = passos(source.position.y, source.size.y, out.height_, height_);
    // Colours weighted by alpha, so transparent neighbours never darken an edge.
    auto pre = [](const uint8_t* p, int ch) {
        // Alpha passes through; a channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
        return ch == 3 ? uint32_t(p[3]) : (uint32_t(p[ch]) * p[3] + 127) / 255;
    };
    // A source row interpolated across: premultiplied RGBA in 1/256 steps.
    // Neighbouring output rows read the same source rows, so two are kept.
    const size_t linha = static_cast<size_t>(out.width_) * 4;
    std::vector<uint32_t> cache[2] = {std::vector<uint32_t>(linha), std::vector<uint32_t>(linha)};
    int guardada[2] = {-1, -1};
    auto horizontal = [&](int sy) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (guardada[i] == sy) return cache[i].data();
        // An unused slot is taken first, then the one with the lower source row. Rows are
        // requested in rising order, so that one is finished with: holding 3 and 4, a request for
        // 4 and 5 keeps 4 and overwrites 3. Evicting the other would destroy the data h0 already
        // points to.
        const int slot =
            guardada[0] == -1 || (guardada[1] != -1 && guardada[0] < guardada[1]) ? 0 : 1;
        guardada[slot] = sy;
        uint32_t* h = cache[slot].data();
        const uint8_t* l = pixels_.data() + static_cast<size_t>(sy) * width_ * 4;
        const Passo* c = cols.data();
        for (int x = 0; x < out.width_; ++x, ++c, h += 4) {
            const uint8_t* p0 = l + c->a * 4;
            const uint8_t* p1 = l + c->b * 4;
            for (int ch = 0; ch < 4; ++ch) h[ch] = pre(p0, ch) * (256 - c->w) + pre(p1, ch) * c->w;
        }
        return cache[slot].data();
    };
    uint8_t* d = out.pixels_.data();
    for (int y = 0; y < out.height_; ++y) {
        const Passo& r = rows[static_cast<size_t>(y)];
        const uint32_t* h0 = horizontal(r.a);
        const uint32_t* h1 = horizontal(r.b);
        for (size_t i = 0; i < linha; i += 4, d += 4) {
            // Both passes scale by 256, so the sum carries a factor of 65536; adding 32768 rounds
            // the shift to nearest. The largest sum still fits in 32 bits.
            uint32_t v[4];
            for (int ch = 0; ch < 4; ++ch)
                v[ch] = (h0[i + ch] * (256 - r.w) + h1[i + ch] * r.w + 32768) >> 16;
            const uint32_t a = v[3];
            d[3] = static_cast<uint8_t>(a);
            // Divides the alpha back out, since pixels are stored unweighted: 100 at alpha 128
            // becomes (25500 + 64) / 128 = 199. Alpha 0 must skip the division.
            for (int ch = 0; ch < 3; ++ch)
                d[ch] =
                    a == 255 ? static_cast<uint8_t>(v[ch])
                    : a == 0
                        ? 0
                        : static_cast<uint8_t>(std::min<uint32_t>(255, (v[ch] * 255 + a / 2) / a));
        }
    }
    return out;
}

void Image::make_opaque(Rect2i area) {
    area = area.intersection(Rect2i{{0, 0}, {width_, height_}});
    for (int y = area.position.y; y < area.position.y + area.size.y; ++y) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + area.position.x) * 4];
        for (int x = 0; x < area.size.x; ++x, p += 4) p[3] = 255;
    }
}

void Image::make_opaque_triangles(const std::vector<Vector2>& corners) {
    if (corners.size() < 3 || empty()) return;
    // The filler paints a mask, so coverage follows its rule exactly.
    std::vector<TriangleFiller::Corner> filled(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) filled[i] = {corners[i].x, corners[i].y};
    // Scratch canvas where only zero or non-zero matters. If the filler reports failure, the image
    // stays as it was.
    std::vector<uint32_t> mask(static_cast<size_t>(width_) * height_, 0);
    TriangleFiller filler;
    if (!filler.fill(mask.data(), width_, Rect2i{{0, 0}, {width_, height_}}, filled.data(),
                     static_cast<int>(filled.size()), BlendMode::ALPHA)) {
        return;
    }
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i] != 0) pixels_[i * 4 + 3] = 255;
}

void Image::blit(const Image& src, int x, int y) {
    // Pixels landing outside are skipped, so x and y may be negative. Alpha is copied too: a
    // transparent source pixel erases what was there.
    for (int sy = 0; sy < src.height_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.width_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            std::copy_n(&src.pixels_[(static_cast<size_t>(sy) * src.width_ + sx) * 4], 4,
                        &pixels_[(static_cast<size_t>(dy) * width_ + dx) * 4]);
        }
    }
}

Image Image::silhouette() const {
    Image out = *this;
    for (size_t i = 0; i < out.pixels_.size(); i += 4) {
        // Fully transparent pixels turn white too, so a later alpha blur that spreads into them
        // reveals white, not their old colour.
        out.pixels_[i] = out.pixels_[i + 1] = out.pixels_[i + 2] = 255;
    }
    return out;
}

// Blurring rows and then columns costs two runs of 2 * radius + 1 samples per pixel instead of a
// square of them. A cell size of zero or less means the whole side.
void Image::blur_alpha_cells(int radius, int cell_w, int cell_h) {
    if (radius <= 0 || empty()) return;
    if (cell_w <= 0) cell_w = width_;
    if (cell_h <= 0) cell_h = height_;
    std::vector<float> a(static_cast<size_t>(width_) * height_), tmp(a.size());
    for (size_t i = 0; i < a.size(); ++i) a[i] = pixels_[i * 4 + 3];
    auto pass = [&](bool horizontal, const std::vector<float>& in, std::vector<float>& out) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // First and last position of this pixel's cell: with cells of 32, x = 40 gives 32
                // and 63. The last cell may be cut short by the image edge.
                int c0 = horizontal ? (x / cell_w) * cell_w : (y / cell_h) * cell_h;
                int c1 =
                    std::min(horizontal ? width_ : height_, c0 + (horizontal ? cell_w : cell_h)) -
                    1;
                int p = horizontal ? x : y;
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    // Samples beyond the cell repeat its border pixel, so the count, and with it
                    // the divisor, stays fixed.
                    int q = std::clamp(p + k, c0, c1);
                    sum += horizontal ? in[static_cast<size_t>(y) * width_ + q]
                                      : in[static_cast<size_t>(q) * width_ + x];
                }
                out[static_cast<size_t>(y) * width_ + x] = sum / (2 * radius + 1);
            }
        }
    };
    // A pass still needs the unblurred neighbours, so it cannot write over its input. Staying in
    // float between the two means rounding happens once.
    pass(true, a, tmp);
    pass(false, tmp, a);
    for (size_t i = 0; i < a.size(); ++i)
        pixels_[i * 4 + 3] = static_cast<uint8_t>(std::lround(a[i]));
}

}  // namespace engine
