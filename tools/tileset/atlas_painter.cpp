#include "tileset/atlas_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tools::tileset {

namespace {

uint32_t noise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

uint32_t shade(uint32_t rgb, int delta) {
    auto ch = [&](int s) {
        return uint32_t(std::clamp(int((rgb >> s) & 0xFF) + delta, 0, 255)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// Paints into one sprite's rectangle; coordinates are local to it.
struct Brush {
    Image& img;
    int ox, oy, w, h;

    void px(int x, int y, uint32_t c, uint8_t a = 255) const {
        if (x >= 0 && y >= 0 && x < w && y < h) img.set(ox + x, oy + y, c, a);
    }
    void rect(int x0, int y0, int x1, int y1, uint32_t c) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px(x, y, c);
    }
    // A noisy fill: each pixel is the base colour moved by up to +-spread.
    void textured(uint32_t base, int spread, uint32_t seed) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px(x, y, shade(base, int(noise(x, y, seed) % uint32_t(2 * spread + 1)) - spread));
    }
    void disc(double cx, double cy, double r, uint32_t c, uint32_t seed = 0, int spread = 0) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy > r * r) continue;
                int d = spread ? int(noise(x, y, seed) % uint32_t(2 * spread + 1)) - spread : 0;
                // Light from the top left.
                d += int((-dx - dy) / r * 18.0);
                px(x, y, shade(c, d));
            }
    }
    void ring(double cx, double cy, double r0, double r1, uint32_t c, uint8_t a) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
                if (d2 >= r0 * r0 && d2 <= r1 * r1) px(x, y, c, a);
            }
    }
};

void grass(const Brush& b, uint32_t base, uint32_t seed) {
    b.textured(base, 10, seed);
    for (int i = 0; i < 18; ++i) {
        int x = int(noise(i, 1, seed) % uint32_t(b.w)), y = int(noise(i, 2, seed) % uint32_t(b.h));
        b.px(x, y, shade(base, 28));
        b.px(x, y + 1, shade(base, -22));
    }
}

void stone_floor(const Brush& b, uint32_t base, uint32_t seed) {
    b.textured(base, 8, seed);
    for (int i = 0; i < b.w; ++i) {
        b.px(i, 15, shade(base, -30));
        b.px(i, 31, shade(base, -30));
    }
    for (int j = 0; j < 16; ++j) {
        b.px(15, j, shade(base, -30));
        b.px(31, j + 16, shade(base, -30));
    }
}

void bricks(const Brush& b, uint32_t base, uint32_t seed) {
    b.textured(base, 7, seed);
    for (int y = 0; y < b.h; ++y) {
        bool mortar_row = y % 8 == 7;
        int shift = (y / 8) % 2 ? 8 : 0;
        for (int x = 0; x < b.w; ++x) {
            if (mortar_row || (x + shift) % 16 == 15) b.px(x, y, shade(base, -45));
        }
    }
    b.rect(0, 0, b.w, 2, shade(base, 30));
}

void tree(const Brush& b, uint32_t leaves, bool pine, uint32_t seed) {
    int cx = b.w / 2;
    b.rect(cx - 3, b.h - 14, cx + 3, b.h - 2, 0x6b4426);
    b.rect(cx - 3, b.h - 14, cx - 1, b.h - 2, 0x7e5633);
    if (pine) {
        for (int y = 2; y < b.h - 10; ++y) {
            int half = (y - 2) * (b.w / 2 - 2) / (b.h - 12);
            for (int x = cx - half; x <= cx + half; ++x) {
                int d = int(noise(x, y, seed) % 21u) - 10 + (x < cx ? 10 : -8);
                b.px(x, y, shade(leaves, d));
            }
        }
    } else {
        b.disc(cx, b.h * 0.38, b.w * 0.46, leaves, seed, 12);
        b.disc(cx - 6, b.h * 0.30, b.w * 0.22, shade(leaves, 16), seed + 1, 8);
    }
}

void steps(const Brush& b, uint32_t base, bool down) {
    b.rect(2, 2, b.w - 2, b.h - 2, shade(base, -50));
    for (int s = 0; s < 4; ++s) {
        int y = 4 + s * 6;
        int d = down ? -s * 14 : (s - 3) * 10;
        b.rect(4, y, b.w - 4, y + 5, shade(base, d));
        b.rect(4, y + 5, b.w - 4, y + 6, shade(base, -60));
    }
}

void swirl(const Brush& b, uint32_t c, int frame, uint8_t alpha) {
    double cx = b.w / 2.0, cy = b.h / 2.0;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::sqrt(dx * dx + dy * dy);
            if (r > b.w * 0.45) continue;
            double a = std::atan2(dy, dx) + r * 0.35 - frame * 1.5707963;
            int d = int(std::sin(a * 3.0) * 40.0) - int(r * 2);
            b.px(x, y, shade(c, d), alpha);
        }
}

}  // namespace

const std::vector<std::string>& AtlasPainter::patterns() {
    static const std::vector<std::string> all = {
        "falta",       "grama",   "grama_escura", "terra",       "pedra",
        "areia",       "madeira", "agua",         "caverna",     "muro",
        "muro_escuro", "cerca",   "arvore",       "pinheiro",    "arbusto",
        "flores",      "rocha",   "escada_desce", "escada_sobe", "alcapao",
        "escada_mao",  "corda",   "teleporte",    "portal",      "tapete"};
    return all;
}

bool AtlasPainter::known(std::string_view arte) {
    const auto& all = patterns();
    return std::find(all.begin(), all.end(), arte) != all.end();
}

void AtlasPainter::paint(std::string_view arte, int w, int h, int frame, Image& page, int px,
                         int py) {
    Brush b{page, px, py, w * CELL, h * CELL};
    if (arte == "grama") {
        grass(b, 0x4f8a3a, 11);
    } else if (arte == "grama_escura") {
        grass(b, 0x35602e, 12);
    } else if (arte == "terra") {
        b.textured(0x8a6a44, 12, 13);
    } else if (arte == "pedra") {
        stone_floor(b, 0x8d8f93, 14);
    } else if (arte == "areia") {
        b.textured(0xd8c088, 9, 15);
    } else if (arte == "madeira") {
        b.textured(0x9a6b3e, 6, 16);
        for (int y = 7; y < b.h; y += 8) b.rect(0, y, b.w, y + 1, 0x5e3d20);
    } else if (arte == "agua") {
        b.textured(0x2f6db5, 6, 17);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                double v = std::sin((x + frame * 8) * 0.39 + y * 0.8) + std::sin(y * 0.5 - frame);
                if (v > 1.4) b.px(x, y, 0x7fb2e8);
            }
    } else if (arte == "caverna") {
        b.textured(0x4a4038, 10, 18);
    } else if (arte == "muro") {
        bricks(b, 0x7b7d82, 19);
    } else if (arte == "muro_escuro") {
        bricks(b, 0x3e3a36, 20);
    } else if (arte == "cerca") {
        for (int x : {3, b.w - 6}) b.rect(x, 6, x + 4, b.h - 2, 0x7a5230);
        b.rect(0, 10, b.w, 13, 0x936439);
        b.rect(0, 20, b.w, 23, 0x936439);
    } else if (arte == "arvore") {
        tree(b, 0x2f7a32, false, 21);
    } else if (arte == "pinheiro") {
        tree(b, 0x1f5a35, true, 22);
    } else if (arte == "arbusto") {
        b.disc(b.w / 2.0, b.h * 0.62, b.w * 0.34, 0x3f8f3a, 23, 10);
    } else if (arte == "flores") {
        for (int i = 0; i < 7; ++i) {
            int x = 3 + int(noise(i, 3, 24) % uint32_t(b.w - 6));
            int y = 3 + int(noise(i, 4, 24) % uint32_t(b.h - 6));
            uint32_t c = i % 3 == 0 ? 0xe8d44a : i % 3 == 1 ? 0xe86a8a : 0xf4f4f4;
            b.rect(x, y, x + 2, y + 2, c);
        }
    } else if (arte == "rocha") {
        b.disc(b.w / 2.0, b.h * 0.58, b.w * 0.42, 0x7d7a74, 25, 12);
    } else if (arte == "escada_desce") {
        steps(b, 0x8d8f93, true);
    } else if (arte == "escada_sobe") {
        steps(b, 0x8d8f93, false);
    } else if (arte == "alcapao") {
        b.rect(3, 3, b.w - 3, b.h - 3, 0x3a2614);
        b.rect(5, 5, b.w - 5, b.h - 5, 0x8a5a30);
        for (int y = 10; y < b.h - 5; y += 7) b.rect(5, y, b.w - 5, y + 1, 0x5e3d20);
    } else if (arte == "escada_mao") {
        b.rect(7, 0, 10, b.h, 0x7a5230);
        b.rect(b.w - 10, 0, b.w - 7, b.h, 0x7a5230);
        for (int y = 3; y < b.h; y += 7) b.rect(10, y, b.w - 10, y + 2, 0x936439);
    } else if (arte == "corda") {
        b.disc(b.w / 2.0, b.h / 2.0, b.w * 0.36, 0x1c1814);
        b.ring(b.w / 2.0, b.h / 2.0, b.w * 0.16, b.w * 0.22, 0xc8a060, 255);
    } else if (arte == "teleporte") {
        swirl(b, 0x4fb8e8, frame, 230);
    } else if (arte == "portal") {
        swirl(b, 0x8a5cff, frame, 210);
        b.ring(b.w / 2.0, b.h / 2.0, b.w * 0.42, b.w * 0.47, 0xe8dcc4, 255);
    } else if (arte == "tapete") {
        b.rect(2, 2, b.w - 2, b.h - 2, 0x8a2c2c);
        b.rect(5, 5, b.w - 5, b.h - 5, 0xa8443a);
    } else {
        // The fallback: a loud checkerboard nobody mistakes for real art.
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) b.px(x, y, ((x / 8 + y / 8) % 2) ? 0xff00ff : 0x101010);
    }
}

}  // namespace tools::tileset
