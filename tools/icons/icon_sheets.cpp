/*
 * Turns rows of a text table into finished icon pictures. For each row, build checks the fields,
 * has glyph draw and outline the symbol, and then, depending on the kind, uses it alone or pastes
 * it over a skill tile or a class crest before enlarging. A logo row takes a separate path,
 * because it holds a word instead of a glyph and colours. Rows that fail leave a reason in the
 * text passed in and return false. Composition happens at 32 x 32, ahead of any scaling, so symbol
 * and background share one pixel grid.
 */
#include "icons/icon_sheets.hpp"

#include <array>
#include <cmath>

#include "icons/glyphs.hpp"
#include "io/text_table.hpp"
#include "paint/canvas.hpp"
#include "paint/picture_table.hpp"

namespace tools::icons {

namespace {

using io::TextTable;
using paint::Canvas;
using paint::shade;
using tileset::Image;
namespace pal = paint::paleta;

// Pastes `src` over `dst` with its top-left at (x, y), blending.
void over(Image& dst, const Image& src, int x, int y) {
    Canvas c(dst);
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            // Four bytes a pixel, row by row. In a picture 32 wide, pixel (2, 1) starts at byte (1
            // * 32 + 2) * 4 = 136. The size_t casts keep the product out of int arithmetic.
            const uint8_t* p = &src.rgba[(size_t(j) * size_t(src.width) + size_t(i)) * 4];
            // The first three bytes are packed into one rrggbb number and the fourth goes along as
            // the alpha, so empty parts of the glyph leave the background visible.
            c.px(x + i, y + j, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], p[3]);
        }
}

// A skill tile: a dark stone square in a gold frame, its inside glowing in the
// skill's colour from the top left.
Image skill_tile(uint32_t colour) {
    Image img(32, 32);
    Canvas c(img);
    // Each rectangle covers all but the outer pixel of the one before, which leaves a dark line, a
    // gold line and a dark line from the outside in.
    c.rect(0, 0, 32, 32, pal::CONTORNO);
    c.rect(1, 1, 31, 31, pal::OURO);
    c.rect(1, 1, 31, 2, pal::OURO_BRILHO);
    c.rect(1, 30, 31, 31, pal::OURO_ESCURO);
    c.rect(2, 2, 30, 30, pal::CONTORNO);
    for (int y = 3; y < 29; ++y)
        for (int x = 3; x < 29; ++x) {
            // Distance from a light at (10, 10), scaled by 26 so that the far corner (28, 28)
            // comes to about 0.98. The bands change at 0.45 and 0.8, about 11.7 and 20.8 pixels
            // out; fixed steps give hard pixel-art edges instead of a smooth gradient.
            double d = std::sqrt((x - 10.0) * (x - 10.0) + (y - 10.0) * (y - 10.0)) / 26;
            int band = d < 0.45 ? 0 : d < 0.8 ? 1 : 2;
            c.put(x, y, paint::mix(shade(colour, -60 - band * 25), pal::PEDRA_ESCURA, band * 0.3));
        }
    // Clearing the four corner pixels rounds the tile, so this has to follow the frame.
    c.put(0, 0, 0, 0);
    c.put(31, 0, 0, 0);
    c.put(0, 31, 0, 0);
    c.put(31, 31, 0, 0);
    return img;
}

// A class crest: a round medallion of the class colour with a gold rim.
Image crest(uint32_t colour) {
    Image img(32, 32);
    Canvas c(img);
    c.disc(16, 16, 15.5, pal::CONTORNO);
    c.ball(16, 16, 14.5, pal::OURO);
    c.disc(16, 16, 12, pal::CONTORNO);
    c.ball(16, 16, 11, shade(colour, -30));
    return img;
}

// Block letters, 5 x 7, one bit a cell from the left; rows from the top.
const std::array<std::array<uint8_t, 7>, 26> LETTERS = {{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11},
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
}};

// The game's name in gold block letters on a dark banner, 4 px a letter cell.
Image logo(std::string_view word) {
    // A letter is 5 cells wide plus one of spacing, 24 pixels in all. A word of 5 letters gives a
    // picture 5 * 24 + 24 = 144 wide and 28 + 32 = 60 high.
    const int cell = 4, adv = 6 * cell, w = int(word.size()) * adv + 6 * cell,
              h = 7 * cell + 8 * cell;
    Image img(w, h);
    Canvas c(img);
    // Banner with pointed ends.
    c.poly({{0, h / 2.0},
            {10, 6},
            {w - 10.0, 6},
            {double(w), h / 2.0},
            {w - 10.0, h - 6.0},
            {10, h - 6.0}},
           pal::CONTORNO);
    c.poly({{4, h / 2.0},
            {12, 9},
            {w - 12.0, 9},
            {w - 4.0, h / 2.0},
            {w - 12.0, h - 9.0},
            {12, h - 9.0}},
           shade(pal::SANGUE, -30));
    c.rect(12, 9, w - 12, 12, pal::SANGUE);
    const int ox = 3 * cell, oy = (h - 7 * cell) / 2;
    // Each letter cast in shadow down and to the right, then in gold in three bands
    // from the top: the light comes from the top left.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < word.size(); ++i) {
            // Only 'A' to 'Z' may get here, as any other character would index outside the 26
            // entries. The row handler in build checks this before calling.
            const auto& rows = LETTERS[size_t(word[i] - 'A')];
            for (int r = 0; r < 7; ++r)
                for (int b = 0; b < 5; ++b) {
                    // The leftmost of the five columns is bit 4, so column b is read by shifting
                    // right by 4 - b.
                    if (!(rows[size_t(r)] >> (4 - b) & 1)) continue;
                    uint32_t col = r < 2   ? pal::OURO_BRILHO
                                   : r < 5 ? pal::OURO
                                           : shade(pal::OURO, -35);
                    // The first pass draws the shadow 3 pixels down and right, the second the gold
                    // in place. Finishing all shadows first keeps the shadow of one cell from
                    // covering the gold of its neighbour.
                    int x = ox + int(i) * adv + b * cell + (pass ? 0 : 3),
                        y = oy + r * cell + (pass ? 0 : 3);
                    c.rect(x, y, x + cell, y + cell, pass ? col : pal::CONTORNO);
                }
        }
    return img;
}

}  // namespace

Image IconSheets::glyph(std::string_view name, uint32_t main, uint32_t second) {
    // An unknown name gives an empty picture instead of an error; build recognises it by its width
    // of 0.
    if (!Glyphs::known(name)) return Image();
    Image img(32, 32);
    Canvas c(img);
    Glyphs::draw(name, c, main, second);
    // The outline comes after the drawing because it follows the shape already on the canvas.
    c.outline();
    return img;
}

IconSheets::Output IconSheets::build(std::string_view table) {
    return paint::PictureTable::build(
        table, "the table lists no icon", [](const auto& w, Image& img, std::string& why) {
            // Handled before the colour checks below, since a logo row has a word in the third
            // field and needs no colours.
            if (w[0] == "logo") {
                for (char ch : w[2])
                    if (ch < 'A' || ch > 'Z')
                        return why = "the logo takes capital letters only", false;
                img = logo(w[2]);
                return true;
            }
            // The second colour starts as dark gold and is replaced only when the row has a fifth
            // field; the main colour is required.
            uint32_t main = 0, second = pal::OURO_ESCURO;
            if (w.size() < 4 || w.size() > 5 || !TextTable::rgb(w[3], main) ||
                (w.size() == 5 && !TextTable::rgb(w[4], second)))
                return why = "expected <kind> <file> <glyph> <rrggbb> [<rrggbb>]", false;
            Image g = glyph(w[2], main, second);
            if (g.width == 0) return why = "unknown glyph '" + std::string(w[2]) + "'", false;
            if (w[0] == "item") {
                img = g;
            } else if (w[0] == "arvore") {
                // Sizes depend on the kind: an item stays at 32 x 32, this one and the skill tile
                // are doubled to 64, and the class crest is enlarged four times to 128.
                img = paint::upscale(g, 2);
            } else if (w[0] == "habilidade") {
                Image tile = skill_tile(main);
                over(tile, g, 0, 0);
                img = paint::upscale(tile, 2);
            } else if (w[0] == "emblema") {
                // The medallion takes the second colour and the glyph the main one, unlike the
                // skill tile, whose background is derived from the main colour. Without a fifth
                // field the medallion is therefore dark gold.
                Image base = crest(second);
                over(base, g, 0, 0);
                img = paint::upscale(base, 4);
            } else {
                return why = "unknown kind '" + std::string(w[0]) + "'", false;
            }
            return true;
        });
}

}  // namespace tools::icons
