#include "ui/outfit_palette.hpp"

#include <algorithm>

#include "ui/ui_kit.hpp"

namespace ui {

namespace {

// A channel value num / den in 0..1, times 255 and rounded down.
constexpr uint32_t canal(int64_t num, int64_t den) {
    return static_cast<uint32_t>(num * 255 / den);
}

constexpr uint32_t junta(uint32_t r, uint32_t g, uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// Saturation and value of each row, as fractions.
struct Linha {
    int64_t sn, sd, vn, vd;
};
constexpr Linha LINHAS[7] = {{1, 4, 1, 1}, {1, 4, 3, 4}, {1, 2, 3, 4}, {667, 1000, 3, 4},
                             {1, 1, 1, 1}, {1, 1, 3, 4}, {1, 1, 1, 2}};

constexpr uint32_t calcular(int i) {
    int k = i % 19;
    if (k == 0) return junta(canal(133 - i, 133), canal(133 - i, 133), canal(133 - i, 133));
    const Linha& l = LINHAS[i / 19];
    // Hue k / 18 of the circle: sector k / 3, position (k mod 3) / 3 in it.
    int setor = k / 3;
    int64_t f = k % 3;
    // Over the common denominator 3 * vd * sd.
    int64_t den = 3 * l.vd * l.sd;
    int64_t v = l.vn * 3 * l.sd;
    int64_t p = l.vn * 3 * (l.sd - l.sn);
    int64_t q = l.vn * (3 * l.sd - l.sn * f);
    int64_t t = l.vn * (3 * l.sd - l.sn * (3 - f));
    int64_t rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const int64_t* c = rgb[setor % 6];
    return junta(canal(c[0], den), canal(c[1], den), canal(c[2], den));
}

constexpr std::array<uint32_t, OutfitPalette::COUNT> montar() {
    std::array<uint32_t, OutfitPalette::COUNT> pal{};
    for (int i = 0; i < OutfitPalette::COUNT; ++i) pal[static_cast<size_t>(i)] = calcular(i);
    // Entries the palette holds by hand.
    pal[40] = 0xBFAF8F;
    pal[83] = 0x00FF54;
    pal[84] = 0x00FFAA;
    pal[87] = 0x0055FF;
    pal[89] = 0x5500FF;
    pal[90] = 0xA900FF;
    pal[91] = 0xFE00FF;
    pal[122] = 0x007F55;
    pal[128] = 0x54007F;
    return pal;
}

}  // namespace

const std::array<uint32_t, OutfitPalette::COUNT> OutfitPalette::PAL = montar();

engine::Color OutfitPalette::palette_color(int index) {
    return rgb(PAL[static_cast<size_t>(std::clamp(index, 0, COUNT - 1))]);
}

}  // namespace ui
