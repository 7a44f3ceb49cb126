/*
 * Draws one named tile pattern into a block of cells on an atlas page. paint() wraps the block in
 * a Canvas and hands it to the function for that name, with fixed colours and seeds; scattered
 * details are placed by hashing an index with a seed. Later strokes cover earlier ones, so the
 * order inside each function decides what lies in front, and outline() runs last where it is used.
 * Only the water and the two vortex patterns depend on the frame. patterns() holds the names that
 * known() accepts and has to be kept in step with the branches in paint().
 */
#include "tileset/atlas_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "paint/canvas.hpp"
#include "paint/nature.hpp"

namespace tools::tileset {

namespace {

using paint::canopy;
using paint::Canvas;
using paint::hash;
using paint::hash01;
using paint::Pt;
using paint::shade;
using paint::trunk;
using paint::value_noise;
namespace pal = paint::paleta;

constexpr double PI = 3.14159265358979323846;

// Grass: three greens in soft clumps, with blades lit at the tip.  Everything is
// periodic in 32 pixels so the cells join without seams.
void grass(Canvas& c, uint32_t base, uint32_t seed) {
    c.speckle(base, 13, 8, seed, 32);
    for (int i = 0; i < 22; ++i) {
        int x = int(hash(i, 1, seed) % 32u), y = int(hash(i, 2, seed) % 32u);
        // Blades are 2 or 3 pixels tall and grow upward from y, with the lightest pixel at the tip
        // and a dark one under the foot. Adding 32 before the modulo keeps the row from going
        // negative: y = 0 with k = 1 gives row 31.
        int tall = 2 + int(hash(i, 3, seed) % 2u);
        for (int k = 0; k < tall; ++k)
            c.put(x, (y - k + 32) % 32, shade(base, k == tall - 1 ? 34 : 18));
        c.put(x, (y + 1) % 32, shade(base, -26));
    }
}

void dirt(Canvas& c, uint32_t base, uint32_t seed) {
    c.speckle(base, 12, 7, seed, 32);
    for (int i = 0; i < 7; ++i) {
        // The modulo is 30 rather than 32 because each pebble is 2 by 2: the corner reaches at
        // most 29 and its far side 30, so it stays inside the tile without wrapping.
        int x = int(hash(i, 5, seed) % 30u), y = int(hash(i, 6, seed) % 30u);
        c.put(x, y, shade(base, 30));
        c.put(x + 1, y, shade(base, 22));
        c.put(x, y + 1, shade(base, -8));
        c.put(x + 1, y + 1, shade(base, -34));
    }
}

void sand(Canvas& c, uint32_t base, uint32_t seed) {
    c.speckle(base, 9, 8, seed, 32);
    for (int x = 0; x < 32; ++x)
        for (int k = 0; k < 3; ++k) {
            // Three ripples 11 rows apart. The sine completes one period over 32 columns, so each
            // ripple meets itself at the left and right edges. The mask wraps rows above the tile
            // too: -2 becomes 30. In the next lines, y + 31 is the row just above, which gets the
            // highlight.
            int y = (k * 11 + int(std::lround(2.0 * std::sin(2 * PI * (x / 32.0 + k * 0.3))))) & 31;
            c.put(x, y, shade(base, -20));
            c.put(x, (y + 31) & 31, shade(base, 14));
        }
}

// Rounded stones in offset rows, each lit on its top-left edge; the pattern
// repeats every 32 pixels.
void cobbles(Canvas& c, uint32_t base, uint32_t mortar, int sw, int sh, uint32_t seed) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Odd rows shift by half a stone. Taking x + off modulo 32 before dividing gives a
            // stone cut by the tile edge one number on both sides: with sw = 8 in row 1, x = 30
            // and x = 0 both fall in column 0 and share a tone. This needs sw to divide 32.
            int row = y / sh, off = (row % 2) * (sw / 2);
            int col = ((x + off) % 32) / sw;
            int lx = (x + off) % sw, ly = y % sh;
            int v = int(hash(col, row, seed) % 3u) - 1;
            uint32_t stone = shade(base, v * 9);
            // The last column and row of each stone's cell are mortar, so the stone itself ends at
            // sw - 2 and sh - 2. Turning its four corner pixels into mortar as well makes it look
            // round.
            bool gap = lx == sw - 1 || ly == sh - 1;
            bool corner = (lx == 0 || lx == sw - 2) && (ly == 0 || ly == sh - 2);
            uint32_t col_out = stone;
            if (gap || corner) {
                col_out = mortar;
            } else if (lx == 0 || ly == 0) {
                col_out = shade(stone, 22);
            } else if (lx == sw - 2 || ly == sh - 2) {
                col_out = shade(stone, -24);
            } else if (hash(x, y, seed + 9) % 11u == 0) {
                col_out = shade(stone, -10);
            }
            c.put(x, y, col_out);
        }
}

void planks(Canvas& c, uint32_t base, uint32_t seed) {
    for (int y = 0; y < 32; ++y) {
        int row = y / 8, ly = y % 8;
        // Each 8-row board gets its own joint column and one of three tones, hashed from the row,
        // so the four boards differ while every pixel of a board agrees.
        int joint = int(hash(row, 0, seed) % 32u);
        uint32_t plank = shade(base, (int(hash(row, 1, seed) % 3u) - 1) * 10);
        for (int x = 0; x < 32; ++x) {
            uint32_t col = plank;
            // The seams are tested first so that no highlight or shadow breaks them. For the
            // grain, y is multiplied by 6, which makes the noise change faster across the board
            // than along it and gives streaks that follow the wood.
            if (ly == 7 || x == joint)
                col = pal::MADEIRA_ESCURA;
            else if (ly == 0)
                col = shade(plank, 20);
            else if (ly == 6)
                col = shade(plank, -18);
            else if (value_noise(x, y * 6, 6, seed + row, 32) > 0.72)
                col = shade(plank, -10);
            c.put(x, y, col);
        }
        // One nail on each side of the joint, at mid-board. Adding 30 and masking is the same as
        // subtracting 2 around the tile: joint 1 puts nails at columns 3 and 31.
        if (ly == 3) {
            c.put((joint + 2) & 31, y, 0x2a1a0e);
            c.put((joint + 30) & 31, y, 0x2a1a0e);
        }
    }
}

void cave(Canvas& c, uint32_t base, uint32_t seed) {
    c.speckle(base, 10, 6, seed, 32);
    for (int i = 0; i < 3; ++i) {
        int x = int(hash(i, 7, seed) % 32u), y = int(hash(i, 8, seed) % 32u);
        for (int k = 0; k < 6; ++k) {
            // The squared term bends the crack: k = 0 to 5 lowers it by 0, 0, 0, 1, 2 and 4 rows.
            // The light pixel just below makes the line look cut into the rock, and both wrap at
            // the tile edges.
            c.put((x + k) & 31, (y + (k * k) / 6) & 31, shade(base, -28));
            c.put((x + k) & 31, (y + (k * k) / 6 + 1) & 31, shade(base, 12));
        }
    }
}

// The top of a wall seen from above: large dark slabs with moss in the joints,
// clearly apart from any floor.
void wall_top(Canvas& c, uint32_t stone, uint32_t seed) {
    const uint32_t top = shade(stone, -22);
    cobbles(c, top, shade(stone, -62), 16, 16, seed);
    // Ten candidate spots are tried and those failing the test are dropped, so the number of moss
    // pixels varies with the seed and can be zero.
    for (int i = 0; i < 10; ++i) {
        int x = int(hash(i, 1, seed) % 32u), y = int(hash(i, 2, seed) % 32u);
        if (x % 16 == 15 || y % 16 == 15) c.put(x, y, 0x3f6a32);
    }
}

// A wall seen from the front: a cap of top stones, then brick courses, the bottom
// course in shadow.  Bricks are 16 wide so neighbouring cells join.
void wall_face(Canvas& c, uint32_t stone, uint32_t seed) {
    const uint32_t mortar = shade(stone, -48);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (y < 8) {
                // Cap: continues the top pattern, with a lit rim and a dark lip.
                uint32_t cap = shade(stone, 14 + (int(hash(x / 16, 0, seed) % 3u) - 1) * 8);
                // Rows 0 to 5 are stone, 6 the lit rim and 7 the lip. The joint colour on the next
                // line is limited to y < 6 so that rim and lip run unbroken across the tile.
                uint32_t col = y == 6 ? shade(stone, 40) : y == 7 ? pal::CONTORNO : cap;
                if (y < 6 && (x % 16 == 15 || y == 5)) col = shade(stone, -40);
                c.put(x, y, col);
                continue;
            }
            // The 24 rows below the cap hold four courses of 6 rows, the last row of each being
            // mortar. Odd courses shift by half a brick: y = 14 is the first row of course 1,
            // where the upright joints fall at x = 7 and 23.
            int course = (y - 8) / 6, ly = (y - 8) % 6;
            int off = course % 2 ? 8 : 0;
            int lx = (x + off) % 16;
            uint32_t brick = shade(stone, (int(hash((x + off) / 16, course, seed) % 3u) - 1) * 8);
            uint32_t col = brick;
            if (ly == 5 || lx == 15)
                col = mortar;
            else if (ly == 0)
                col = shade(brick, 18);
            else if (ly == 4)
                col = shade(brick, -18);
            int depth = y - 26;  // the foot of the wall darkens toward the ground
            // Applied after the brick shading so that mortar darkens too. Row 27 loses 8 and row
            // 30 loses 32; row 31 is covered by the contour line drawn after the loop.
            if (depth > 0) col = shade(col, -depth * 8);
            c.put(x, y, col);
        }
    c.rect(0, 31, 32, 32, pal::CONTORNO);
}

void fence(Canvas& c) {
    const uint32_t wood = 0x8a5a30;
    // The rails span the full tile width so that fences in neighbouring cells join up. The posts
    // come afterwards and therefore stand in front of them.
    for (int rail : {12, 21}) {
        c.rect(0, rail, 32, rail + 3, wood);
        c.rect(0, rail, 32, rail + 1, shade(wood, 26));
        c.rect(0, rail + 2, 32, rail + 3, shade(wood, -30));
    }
    for (int x : {5, 22}) {
        c.rect(x, 7, x + 5, 30, shade(wood, -8));
        c.rect(x, 7, x + 1, 30, shade(wood, 22));
        c.rect(x + 4, 7, x + 5, 30, shade(wood, -38));
        c.put(x + 1, 6, shade(wood, 10));
        c.put(x + 2, 5, shade(wood, 10));
        c.put(x + 3, 6, shade(wood, 10));
    }
    c.outline();
}

void tree(Canvas& c) {
    // Laid out for a picture 32 wide and 64 tall, with the foot of the trunk at row 61. The canopy
    // is painted second to hide the top of the trunk.
    trunk(c, 16, 34, 61, 3);
    canopy(c, 16, 24, 14.5, 0x3f8a3a, 21, 6);
    c.outline();
}

void oak(Canvas& c) {
    trunk(c, 34, 40, 61, 5);
    // Two branches fork from the trunk toward the crown. They have to be drawn before the canopy,
    // which covers their upper ends. The coordinates fill a picture of 64 by 64 pixels.
    c.line(34, 44, 22, 34, 3, 0x5a381e);
    c.line(34, 46, 46, 36, 3, 0x5a381e);
    canopy(c, 33, 26, 27, 0x357a34, 23, 11);
    c.outline();
}

void pine(Canvas& c) {
    trunk(c, 16, 46, 61, 3);
    const uint32_t needles = 0x1f5a35;
    for (int tier = 0; tier < 4; ++tier) {
        // Tiers start 10 rows apart but are 18 tall, so each one overlaps the tier above by 8 rows
        // and is painted over it. The widest row of the last tier has hw of about 15.7, which just
        // fits the 32 columns around x = 16.
        double top = 4 + tier * 10, bottom = top + 18, half = 6 + tier * 3.2;
        for (int y = int(top); y < int(bottom); ++y) {
            double t = (y - top) / (bottom - top), hw = 1 + t * half;
            for (int x = int(16 - hw); x <= int(16 + hw); ++x) {
                // u runs from 0 at the left edge of the row to 1 at the right, so light, plain and
                // dark bands keep their proportions as the tier widens.
                double u = (x + 0.5 - (16 - hw)) / (2 * hw);
                uint32_t col = u < 0.35  ? shade(needles, 26)
                               : u < 0.7 ? needles
                                         : shade(needles, -22);
                // The dark hem separates a tier from the next one. The sparse bright needles are
                // tested after it, so they can also show on the hem, but only in the left, lit
                // half.
                if (y >= int(bottom) - 2) col = shade(needles, -30);
                if ((x + y * 3) % 7 == 0 && u < 0.5) col = shade(needles, 44);
                c.put(x, y, col);
            }
        }
    }
    c.outline();
}

void roots(Canvas& c) {
    const uint32_t bark = 0x5a381e;
    c.line(2, 27, 13, 24, 2.5, bark);
    c.line(19, 25, 30, 29, 2.5, shade(bark, -12));
    c.line(9, 30, 15, 25, 2, shade(bark, 10));
    for (int i = 0; i < 5; ++i) {
        // Small moss tufts of three greens, scattered over rows 8 to 22, mostly above the roots.
        int x = 4 + int(hash(i, 1, 41) % 24u), y = 8 + int(hash(i, 2, 41) % 14u);
        c.put(x, y, 0x2f6e2e);
        c.put(x, y + 1, 0x1f4a1c);
        c.put(x - 1, y + 1, 0x3f8a3a);
    }
    c.outline();
}

void bush(Canvas& c) {
    const uint32_t leaves = 0x3f8f3a;
    // The broad, darker ellipse goes first as the shaded body; the lighter clumps are then laid
    // over it, with the brightest on top.
    c.lit_ellipse(16, 21, 12, 8, shade(leaves, -12));
    c.lit_ellipse(10, 18, 7, 6, leaves);
    c.lit_ellipse(21, 17, 7, 6, leaves);
    c.lit_ellipse(16, 14, 6, 5, shade(leaves, 8));
    for (int i = 0; i < 4; ++i) {
        // The ranges, columns 8 to 23 and rows 13 to 21, keep the berries on the foliage instead
        // of floating beside it.
        int x = 8 + int(hash(i, 1, 40) % 16u), y = 13 + int(hash(i, 2, 40) % 9u);
        c.put(x, y, 0xc0392b);
        c.put(x, y - 1, 0xf08070);
    }
    c.outline();
}

void flowers(Canvas& c) {
    for (int i = 0; i < 6; ++i) {
        // A flower reaches one pixel to each side, one up and three down, so these ranges keep it
        // inside the tile: the lowest y is 27 and its stem ends at row 30. The index picks the
        // petal colour in turn, which gives two flowers of each.
        int x = 3 + int(hash(i, 3, 24) % 26u), y = 4 + int(hash(i, 4, 24) % 24u);
        uint32_t col = i % 3 == 0 ? 0xe8d44a : i % 3 == 1 ? 0xe86a8a : 0xf4f4f4;
        c.put(x, y + 2, 0x2f6e2e);
        c.put(x, y + 3, 0x2f6e2e);
        c.put(x - 1, y, col);
        c.put(x + 1, y, shade(col, -40));
        c.put(x, y - 1, shade(col, 30));
        c.put(x, y + 1, shade(col, -40));
        c.put(x, y, 0xf0a020);
    }
}

void rock(Canvas& c) {
    paint::boulder(c, 3, 6, 29, 29, 0x8a867e);
}

// A stair in a stone surround: treads lit on their nose, risers in shade; going
// down the treads narrow and darken into the dark below, going up they brighten.
void steps(Canvas& c, bool down) {
    const uint32_t stone = 0x8d8f93;
    c.rect(0, 0, 32, 32, pal::CONTORNO);
    c.rect(1, 1, 31, 31, shade(stone, -20));
    c.rect(1, 1, 31, 3, shade(stone, 24));
    c.rect(1, 1, 3, 31, shade(stone, 12));
    for (int k = 0; k < 4; ++k) {
        // Steps begin at rows 4, 11, 18 and 25. Going down, the inset grows 4, 6, 8, 10 and the
        // shade falls 0, -22, -44, -66; going up, the inset stays 4 and the shade climbs -36, -24,
        // -12, 0.
        int y = 4 + k * 7, inset = down ? 4 + k * 2 : 4;
        int d = down ? -k * 22 : (k - 3) * 12;
        uint32_t tread = shade(stone, d);
        c.rect(inset, y, 32 - inset, y + 4, tread);
        c.rect(inset, y, 32 - inset, y + 1, shade(tread, 30));
        c.rect(inset, y + 4, 32 - inset, y + 7, shade(tread, -40));
        c.rect(inset - 1, y, inset, y + 7, pal::CONTORNO);
        c.rect(32 - inset, y, 33 - inset, y + 7, pal::CONTORNO);
    }
    // Comes after the loop because it has to cover the middle of the last step.
    if (down) c.rect(11, 27, 21, 31, 0x0c0a08);
}

void trapdoor(Canvas& c) {
    c.rect(3, 3, 29, 29, pal::CONTORNO);
    c.rect(4, 4, 28, 28, 0x8a5a30);
    // Four boards, 6 pixels wide, start at 4, 10, 16 and 22 and end exactly at the frame's inner
    // edge, 28. Each has a light left column and a dark right one. The straps and the ring are
    // drawn later so that they lie across the boards.
    for (int x = 4; x < 28; x += 6) {
        c.rect(x, 4, x + 1, 28, shade(0x8a5a30, 18));
        c.rect(x + 5, 4, x + 6, 28, 0x4a2c16);
    }
    for (int y : {8, 22}) {
        c.rect(4, y, 28, y + 2, pal::METAL_VELHO);
        c.rect(4, y, 28, y + 1, pal::FERRO);
    }
    c.disc(16, 16, 2, pal::OURO);
}

void ladder(Canvas& c) {
    const uint32_t wood = 0x8a5a30;
    // The rails run the full height of the tile, so ladders in stacked cells continue into each
    // other. The rungs below span columns 10 to 21, exactly the space between the rails.
    for (int x : {7, 22}) {
        c.rect(x, 0, x + 3, 32, wood);
        c.rect(x, 0, x + 1, 32, shade(wood, 24));
    }
    for (int y = 3; y < 32; y += 7) {
        c.rect(10, y, 22, y + 2, shade(wood, 8));
        c.rect(10, y + 2, 22, y + 3, shade(wood, -34));
    }
    c.outline();
}

void rope_hole(Canvas& c) {
    c.ellipse(16, 17, 12, 10, pal::CONTORNO);
    c.ellipse(16, 17, 10, 8, 0x0c0a08);
    c.ellipse(16, 14, 10, 5, 0x1c1814);
    for (int y = 2; y < 22; ++y) {
        // The rope shifts sideways by one pixel every two rows, which reads as twisted strands:
        // rows 2 and 3 use x = 17, rows 4 and 5 use x = 16. It ends at row 21, inside the hole.
        int x = 16 + ((y / 2) % 2);
        c.put(x, y, 0xc8a060);
        c.put(x + 1, y, 0x8a6a38);
    }
    c.disc(16, 3, 2.5, 0xc8a060);
}

// A spinning vortex in three shades of `rgb`, turned a quarter per frame.
void swirl(Canvas& c, uint32_t rgb, int frame, int frames, int alpha) {
    // The lower bound of 1 avoids a division by zero. The phase covers one full period over
    // `frames`, so the last frame leads smoothly back to the first; the three arms have then moved
    // on by one arm.
    double ph = 2 * PI * frame / std::max(frames, 1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 16, r = std::sqrt(dx * dx + dy * dy);
            if (r > 14) continue;
            // The angle is multiplied by a whole number, so the sine stays continuous where atan2
            // jumps from pi to -pi. The radius term bends the arms into a spiral.
            double v = std::sin(std::atan2(dy, dx) * 3 + r * 0.45 - ph);
            uint32_t col = v > 0.55 ? shade(rgb, 60) : v > -0.2 ? rgb : shade(rgb, -50);
            if (r < 3) col = 0xffffff;
            // The outer ring, beyond radius 12, is drawn at two thirds of the opacity to soften
            // the edge: 230 becomes 153. Pixels beyond 14 are left untouched.
            c.put(x, y, col, r > 12 ? alpha * 2 / 3 : alpha);
        }
}

void rug(Canvas& c) {
    // Each rectangle covers the middle of the one before, leaving borders of 1 pixel of contour, 2
    // of red and 1 of gold around the field.
    c.rect(1, 3, 31, 29, pal::CONTORNO);
    c.rect(2, 4, 30, 28, 0x8a2c2c);
    c.rect(4, 6, 28, 26, pal::OURO);
    c.rect(5, 7, 27, 25, 0xa8443a);
    // Each diamond is one pixel smaller than the last and the colours alternate, so only thin
    // concentric outlines of the larger ones remain.
    for (int i = 0; i < 4; ++i)
        c.poly({{16, 9.0 + i}, {24.0 - i, 16}, {16, 23.0 - i}, {8.0 + i, 16}},
               i % 2 ? 0xa8443a : pal::OURO_ESCURO);
    for (int x = 3; x < 30; x += 3) {
        c.put(x, 2, pal::PERGAMINHO);
        c.put(x, 29, pal::PERGAMINHO);
    }
}

// A raised platform: its top in the item's material, a front lip below, so the
// raised cells read as higher than the ground around.
void platform(Canvas& c, bool wood) {
    if (wood) {
        planks(c, 0xa8743e, 52);
    } else {
        // Stones 11 tall start at rows 0, 11 and 22; the third row shows only down to row 25,
        // where the lip takes over.
        cobbles(c, 0xa09a90, 0x5a5650, 16, 11, 53);
    }
    uint32_t lip = wood ? 0x5a3a1e : 0x5e5a54;
    c.rect(0, 26, 32, 31, lip);
    c.rect(0, 26, 32, 27, shade(lip, 30));
    c.rect(0, 31, 32, 32, pal::CONTORNO);
}

void missing(Canvas& c) {
    // The fallback: a loud checkerboard nobody mistakes for real art.
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) c.put(x, y, ((x / 8 + y / 8) % 2) ? 0xff00ff : 0x101010);
}

}  // namespace

const std::vector<std::string>& AtlasPainter::patterns() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. "falta" has no branch in paint() and therefore reaches the fallback pattern.
    static const std::vector<std::string> all = {"falta",
                                                 "grama",
                                                 "grama_escura",
                                                 "terra",
                                                 "pedra",
                                                 "areia",
                                                 "madeira",
                                                 "agua",
                                                 "caverna",
                                                 "muro",
                                                 "muro_topo",
                                                 "muro_escuro",
                                                 "muro_escuro_topo",
                                                 "cerca",
                                                 "arvore",
                                                 "pinheiro",
                                                 "carvalho",
                                                 "raizes",
                                                 "arbusto",
                                                 "flores",
                                                 "rocha",
                                                 "escada_desce",
                                                 "escada_sobe",
                                                 "alcapao",
                                                 "escada_mao",
                                                 "corda",
                                                 "teleporte",
                                                 "portal",
                                                 "tapete",
                                                 "estrado",
                                                 "laje",
                                                 "margem_n",
                                                 "margem_e",
                                                 "margem_s",
                                                 "margem_w",
                                                 "margem_cnw",
                                                 "margem_cne",
                                                 "margem_csw",
                                                 "margem_cse",
                                                 "margem_dnw",
                                                 "margem_dne",
                                                 "margem_dsw",
                                                 "margem_dse"};
    return all;
}

bool AtlasPainter::known(std::string_view arte) {
    const auto& all = patterns();
    return std::find(all.begin(), all.end(), arte) != all.end();
}

void AtlasPainter::paint(std::string_view arte, int w, int h, int frame, int frames, Image& page,
                         int px, int py) {
    // w and h count cells, while px and py are the block's position on the page.
    Canvas c(page, px, py, w * CELL, h * CELL);
    if (arte == "grama") {
        grass(c, 0x4f8a3a, 11);
    } else if (arte == "grama_escura") {
        grass(c, 0x35602e, 12);
    } else if (arte == "terra") {
        dirt(c, 0x8a6a44, 13);
    } else if (arte == "pedra") {
        cobbles(c, 0x8d8f93, 0x4a4a4e, 8, 8, 14);
    } else if (arte == "areia") {
        sand(c, 0xd8c088, 15);
    } else if (arte == "madeira") {
        planks(c, 0x9a6b3e, 16);
    } else if (arte == "agua") {
        // The cast comes before the division; in integers, frame / frames would be 0 for every
        // frame of the loop. Frame 1 of 4 gives a phase of 0.25.
        paint::water(c, double(frame) / std::max(frames, 1), 18);
    } else if (arte == "caverna") {
        cave(c, 0x4a4038, 18);
    } else if (arte == "muro") {
        // The face and the top of a wall share one stone colour and seed, so change them together;
        // the dark pair below does the same with its own values.
        wall_face(c, 0x7b7d82, 19);
    } else if (arte == "muro_topo") {
        wall_top(c, 0x7b7d82, 19);
    } else if (arte == "muro_escuro") {
        wall_face(c, 0x4e4842, 20);
    } else if (arte == "muro_escuro_topo") {
        wall_top(c, 0x4e4842, 20);
    } else if (arte == "cerca") {
        fence(c);
    } else if (arte == "arvore") {
        tree(c);
    } else if (arte == "pinheiro") {
        pine(c);
    } else if (arte == "carvalho") {
        oak(c);
    } else if (arte == "raizes") {
        roots(c);
    } else if (arte == "arbusto") {
        bush(c);
    } else if (arte == "flores") {
        flowers(c);
    } else if (arte == "rocha") {
        rock(c);
    } else if (arte == "escada_desce") {
        steps(c, true);
    } else if (arte == "escada_sobe") {
        steps(c, false);
    } else if (arte == "alcapao") {
        trapdoor(c);
    } else if (arte == "escada_mao") {
        ladder(c);
    } else if (arte == "corda") {
        rope_hole(c);
    } else if (arte == "teleporte") {
        swirl(c, 0x4fb8e8, frame, frames, 230);
    } else if (arte == "portal") {
        swirl(c, 0x8a5cff, frame, frames, 220);
        // Sixteen iron balls, 22.5 degrees apart, form a ring over the vortex's faded edge. Their
        // positions do not depend on the frame, so the ring stands still while the inside turns.
        for (int i = 0; i < 16; ++i) {
            double a = 2 * PI * i / 16;
            c.ball(16 + std::cos(a) * 14, 16 + std::sin(a) * 14, 2.6, pal::FERRO);
        }
    } else if (arte == "tapete") {
        rug(c);
    } else if (arte == "estrado") {
        platform(c, true);
    } else if (arte == "laje") {
        // The prefix is 7 characters long and the rest names the shore piece: "margem_cnw" passes
        // "cnw". substr(0, 7) simply returns less for shorter names, and substr(7) runs only once
        // the prefix has matched. This branch takes any suffix; known() admits just the twelve
        // listed.
        platform(c, false);
    } else if (arte.substr(0, 7) == "margem_") {
        paint::shore(c, arte.substr(7), false);
    } else {
        missing(c);
    }
}

}  // namespace tools::tileset
