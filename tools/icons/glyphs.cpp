/*
 * Draws the 32 x 32 pixel pictures that icons are built from, with one free function for each
 * shape and a table that pairs each function with its text name. Callers come in through Glyphs,
 * which looks the name up in that table and passes the canvas and two colours to the matching
 * function. The functions keep no state and paint in layers, so a later call covers an earlier one
 * and the order of lines within a body matters. Volume comes mostly from repainting the right or
 * lower part of a shape in a darker tone, then adding a thin light line or white pixel near the
 * upper left.
 */
#include "icons/glyphs.hpp"

#include <algorithm>
#include <cmath>

namespace tools::icons {

namespace {

using paint::Canvas;
using paint::Pt;
using paint::shade;

constexpr double PI = 3.14159265358979323846;

// The light tone for lit edges and highlights. Together with lo it derives a shape's tones from
// one colour, so a caller passes no separate shades.
uint32_t hi(uint32_t c) {
    return shade(c, 40);
}
uint32_t lo(uint32_t c) {
    return shade(c, -45);
}

// A bar from a to b, lit on its upper-left half.
void bar(Canvas& c, double x0, double y0, double x1, double y1, double w, uint32_t col) {
    // Three strokes from wide to narrow: the dark one at full width, then two thinner ones moved
    // up and left, so the dark colour stays visible along the lower right. The last stroke is at
    // least 1 wide; for the widest bar drawn here, w = 4, 0.2 * 4 is 0.8 and the floor applies.
    c.line(x0, y0, x1, y1, w, lo(col));
    c.line(x0 - w * 0.2, y0 - w * 0.2, x1 - w * 0.2, y1 - w * 0.2, w * 0.55, col);
    c.line(x0 - w * 0.3, y0 - w * 0.3, x1 - w * 0.3, y1 - w * 0.3, std::max(1.0, w * 0.2), hi(col));
}

void sword(Canvas& c, uint32_t blade, uint32_t hilt) {
    c.poly({{26, 3}, {29, 3}, {29, 6}, {12, 23}, {9, 20}}, blade);
    c.poly({{29, 3}, {29, 6}, {12, 23}, {11, 22}}, lo(blade));
    c.line(26, 5, 11, 20, 1, hi(blade));
    // The guard runs at a right angle to the blade and is drawn after it, which hides the blade's
    // cut-off base between (9, 20) and (12, 23). The grip and the pommel then go on top of the
    // guard.
    bar(c, 6, 18, 14, 26, 3, hilt);
    bar(c, 9, 23, 4, 28, 2.5, shade(hilt, -30));
    c.ball(3.5, 28.5, 2.2, hilt);
}

void axe(Canvas& c, uint32_t head, uint32_t haft) {
    bar(c, 8, 29, 22, 5, 2.6, haft);
    // The head follows the haft so that it covers the haft's upper end, which makes the wood seem
    // to pass behind the metal.
    c.poly({{17, 5}, {27, 2}, {30, 10}, {27, 18}, {19, 13}}, head);
    c.poly({{27, 2}, {30, 10}, {27, 18}, {26, 10}}, lo(head));
    c.line(18, 6, 26, 3, 1, hi(head));
}

void mace(Canvas& c, uint32_t head, uint32_t haft) {
    bar(c, 5, 28, 18, 13, 2.6, haft);
    c.ball(21, 10, 6.5, head);
    for (int i = 0; i < 6; ++i) {
        // Six studs, 60 degrees apart, centred 7.5 from the middle of the head. With a radius of
        // 1.5 they reach inward to 6, inside the head's 6.5, so they stay attached to it. Changing
        // one of the three numbers can leave them floating.
        double a = 2 * PI * i / 6;
        c.disc(21 + std::cos(a) * 7.5, 10 + std::sin(a) * 7.5, 1.5, lo(head));
    }
}

void hammer(Canvas& c, uint32_t head, uint32_t haft) {
    bar(c, 6, 29, 19, 12, 2.6, haft);
    // The whole head first, then a light strip along its upper right edge and a dark one along its
    // lower left, which gives the block its thickness.
    c.poly({{12, 9}, {22, 1}, {30, 11}, {20, 19}}, head);
    c.poly({{22, 1}, {30, 11}, {27, 13}, {20, 4}}, hi(head));
    c.poly({{12, 9}, {20, 19}, {18, 20}, {11, 12}}, lo(head));
}

void bow(Canvas& c, uint32_t wood, uint32_t string) {
    // The limb is an arc about a centre to the right; the string joins its tips.
    for (int i = 0; i < 16; ++i) {
        // Sixteen pieces of 5 degrees cover 140 to 220 degrees on a circle of radius 20 about (30,
        // 16). Each piece ends at the angle where the next begins, so the limb has no gaps.
        double a0 = PI * (140 + 5 * i) / 180, a1 = PI * (145 + 5 * i) / 180;
        c.line(30 + std::cos(a0) * 20, 16 + std::sin(a0) * 20, 30 + std::cos(a1) * 20,
               16 + std::sin(a1) * 20, 3, i < 8 ? wood : lo(wood));
    }
    // The ends match the limb's tips: 30 + cos(140) * 20 is about 14.7, and 16 plus or minus
    // sin(140) * 20 gives about 28.9 and 3.1. A change to the arc's centre, radius or angles has
    // to be carried over here by hand.
    c.line(14.7, 3.1, 14.7, 28.9, 1, string);
    c.line(8, 16, 26, 16, 1.4, shade(wood, 30));
    c.poly({{30, 16}, {25, 13}, {25, 19}}, 0xd0d4d8);
}

void crossbow(Canvas& c, uint32_t wood, uint32_t metal) {
    bar(c, 16, 30, 16, 8, 4, wood);
    // One pass for each arm, mirrored about x = 16 by the sign. The arms end at 16 - 13 = 3 and 16
    // + 13 = 29, at y = 15, which is where the string below starts and ends.
    for (int s : {-1, 1}) {
        c.line(16, 10, 16 + s * 13, 15, 3, metal);
        c.line(16, 9, 16 + s * 13, 14, 1, hi(metal));
    }
    c.line(3, 15, 29, 15, 1, 0xe8dcc4);
    c.poly({{16, 2}, {13, 7}, {19, 7}}, 0xd0d4d8);
}

void wand(Canvas& c, uint32_t gem, uint32_t wood) {
    bar(c, 6, 27, 21, 12, 2.6, wood);
    c.ball(23, 9, 4.5, gem);
    // The glow is laid over the stone as well as around it, so it tints the stone too; the white
    // glint comes last to stay pure white. The staff further down uses the opposite order.
    c.glow(23, 9, 9, hi(gem), 120);
    c.put(21, 7, 0xffffff);
}

void rod(Canvas& c, uint32_t gem, uint32_t wood) {
    bar(c, 5, 30, 20, 9, 2.8, wood);
    // A crook of wood holding the stone.
    c.line(20, 9, 24, 3, 2.4, wood);
    c.line(24, 3, 28, 6, 2.4, wood);
    // The stone goes on after the crook, so it covers the wood where the two meet near (20, 9).
    c.ball(23, 10, 4, gem);
    c.put(22, 9, 0xffffff);
}

void shield_round(Canvas& c, uint32_t wood, uint32_t rim) {
    c.ball(16, 16, 13, rim);
    // A wooden disc 2.5 smaller than the first leaves the rim showing around it. The seams at x =
    // 9, 14 and 19 come next, and the boss last, so that it hides the middle of the seams.
    c.ball(16, 16, 10.5, wood);
    for (int x = 9; x < 24; x += 5) c.line(x, 7, x, 26, 1, lo(wood));
    c.ball(16, 16, 3, rim);
}

void shield(Canvas& c, uint32_t face, uint32_t rim) {
    std::vector<Pt> s = {{4, 4}, {28, 4}, {28, 14}, {16, 30}, {4, 14}};
    c.poly(s, rim);
    // The same outline drawn smaller over the rim colour, so what remains uncovered is the border.
    // The right half is then darkened from the centre line x = 16. This function also serves as
    // the base of sword_shield.
    c.poly({{7, 7}, {25, 7}, {25, 14}, {16, 26}, {7, 14}}, face);
    c.poly({{16, 7}, {25, 7}, {25, 14}, {16, 26}}, lo(face));
    c.line(8, 8, 15, 8, 1, hi(face));
}

void tower_shield(Canvas& c, uint32_t face, uint32_t rim) {
    c.rect(6, 2, 26, 28, rim);
    // A shallow triangle under the rectangle turns the flat bottom edge into a point at y = 31.
    c.poly({{6, 28}, {26, 28}, {16, 31}}, rim);
    c.rect(8, 4, 24, 27, face);
    c.rect(16, 4, 24, 27, lo(face));
    // The upright and cross bands are painted after both halves of the face, so they keep one even
    // colour across the light and the dark side.
    c.rect(15, 4, 17, 27, rim);
    c.rect(8, 14, 24, 16, rim);
}

void book(Canvas& c, uint32_t cover, uint32_t trim) {
    c.poly({{7, 4}, {25, 2}, {27, 26}, {9, 29}}, cover);
    // The strip of page edges shares the cover's lower edge, from (9, 29) to (27, 26), so no gap
    // opens between the two.
    c.poly({{9, 29}, {27, 26}, {27, 28}, {10, 31}}, 0xe8dcc4);
    c.line(8, 5, 10, 28, 2, lo(cover));
    c.ball(17, 15, 3.5, trim);
    c.line(12, 5, 24, 4, 1, hi(cover));
}

void helmet(Canvas& c, uint32_t metal, uint32_t trim) {
    c.poly({{5, 20}, {5, 12}, {10, 5}, {16, 3}, {22, 5}, {27, 12}, {27, 20}, {24, 28}, {8, 28}},
           metal);
    c.poly({{16, 3}, {22, 5}, {27, 12}, {27, 20}, {24, 28}, {16, 28}}, lo(metal));
    // The eye slit and the breathing slot meet at y = 18 and form a T. The trim band ends at y =
    // 14, one row above the slit, so neither covers the other.
    c.rect(9, 15, 23, 18, 0x1a1410);
    c.rect(15, 18, 17, 25, 0x1a1410);
    c.rect(5, 12, 27, 14, trim);
    c.line(9, 7, 14, 4, 1, hi(metal));
}

void crown(Canvas& c, uint32_t gold, uint32_t gem) {
    c.poly({{3, 26}, {3, 10}, {9, 17}, {16, 5}, {23, 17}, {29, 10}, {29, 26}}, gold);
    c.poly({{16, 5}, {23, 17}, {29, 10}, {29, 26}, {16, 26}}, lo(gold));
    // The base band is drawn over both the light and the dark half, and the gems after it, since
    // all three overlap the band.
    c.rect(3, 22, 29, 27, shade(gold, -20));
    c.ball(16, 20, 2.4, gem);
    c.ball(8, 22, 1.6, gem);
    c.ball(24, 22, 1.6, gem);
}

void armor(Canvas& c, uint32_t body, uint32_t trim) {
    c.poly({{4, 8},
            {11, 3},
            {16, 6},
            {21, 3},
            {28, 8},
            {26, 15},
            {24, 14},
            {24, 29},
            {8, 29},
            {8, 14},
            {6, 15}},
           body);
    // This repeats the right-hand points of the outline above and closes along x = 16. When the
    // outline changes, the matching points here must change too, or the shadow spills over the
    // edge.
    c.poly({{16, 6}, {21, 3}, {28, 8}, {26, 15}, {24, 14}, {24, 29}, {16, 29}}, lo(body));
    c.line(16, 7, 16, 28, 1, trim);
    c.rect(8, 22, 24, 24, trim);
    c.line(10, 6, 13, 5, 1, hi(body));
}

void robe(Canvas& c, uint32_t cloth, uint32_t trim) {
    c.poly({{10, 3}, {22, 3}, {27, 10}, {24, 12}, {28, 30}, {4, 30}, {8, 12}, {5, 10}}, cloth);
    c.poly({{16, 3}, {22, 3}, {27, 10}, {24, 12}, {28, 30}, {16, 30}}, lo(cloth));
    c.line(16, 4, 16, 30, 2, trim);
    c.rect(9, 15, 23, 17, trim);
}

void legs(Canvas& c, uint32_t cloth, uint32_t trim) {
    // The point (16, 12) is the crotch: the outline climbs to it between the hems at x = 13 and x
    // = 19, which leaves an open wedge between the legs.
    c.poly({{7, 3}, {25, 3}, {27, 29}, {19, 29}, {16, 12}, {13, 29}, {5, 29}}, cloth);
    c.poly({{16, 3}, {25, 3}, {27, 29}, {19, 29}, {16, 12}}, lo(cloth));
    c.rect(7, 3, 25, 6, trim);
    c.line(9, 8, 7, 27, 1, hi(cloth));
}

void boot(Canvas& c, uint32_t leather, uint32_t trim) {
    c.poly({{8, 3}, {18, 3}, {18, 19}, {28, 22}, {28, 29}, {6, 29}, {7, 18}}, leather);
    c.poly({{13, 3}, {18, 3}, {18, 19}, {28, 22}, {28, 29}, {13, 29}}, lo(leather));
    c.rect(7, 3, 19, 7, trim);
    // The sole is painted last, over the foot's bottom rows, so it keeps one dark tone under both
    // the lit and the shaded leather.
    c.rect(6, 27, 28, 30, shade(leather, -60));
    c.line(9, 9, 9, 20, 1, hi(leather));
}

void ring(Canvas& c, uint32_t metal, uint32_t gem) {
    c.ball(16, 19, 10, metal);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distances are taken from the pixel's centre, hence the + 0.5, which keeps the hole
            // symmetric about (16, 19). Pixels nearer than 6.5 are set to colour 0 with alpha 0,
            // leaving a band 10 - 6.5 = 3.5 thick.
            double dx = x + 0.5 - 16, dy = y + 0.5 - 19;
            if (dx * dx + dy * dy < 6.5 * 6.5) c.put(x, y, 0, 0);
        }
    // The stone's lowest point, 8 + 4.5 = 12.5, is level with the top of the hole, 19 - 6.5 =
    // 12.5, so it sits on the band without filling the opening.
    c.ball(16, 8, 4.5, gem);
    c.put(15, 6, 0xffffff);
}

void amulet(Canvas& c, uint32_t metal, uint32_t gem) {
    for (int i = 0; i <= 20; ++i) {
        // Angles from 0 to 180 degrees trace the upper half of a circle, as sine is subtracted
        // from y: from (27, 14) over (16, 3) to (5, 14). The 21 steps lie about 1.7 pixels apart,
        // so the chain reads as separate links. The darker pixel one row below each gives it
        // depth.
        double a = PI * i / 20;
        c.put(int(16 + std::cos(a) * 11), int(14 - std::sin(a) * 11), metal);
        c.put(int(16 + std::cos(a) * 11), int(15 - std::sin(a) * 11), lo(metal));
    }
    c.poly({{16, 13}, {24, 20}, {16, 30}, {8, 20}}, metal);
    c.ball(16, 21, 4.2, gem);
    c.put(15, 19, 0xffffff);
}

void backpack(Canvas& c, uint32_t leather, uint32_t trim) {
    c.line(12, 6, 20, 6, 2, lo(leather));
    c.poly({{6, 10}, {10, 6}, {22, 6}, {26, 10}, {27, 28}, {5, 28}}, leather);
    c.poly({{16, 6}, {22, 6}, {26, 10}, {27, 28}, {16, 28}}, lo(leather));
    // The flap is drawn over both halves of the body, so the darkening on the right shows only
    // below it. The buckle has to follow the flap, whose lowest point is (16, 18).
    c.poly({{6, 10}, {26, 10}, {26, 16}, {16, 18}, {6, 16}}, hi(leather));
    c.rect(14, 15, 18, 19, trim);
    c.rect(9, 20, 23, 27, shade(leather, -20));
}

void bag(Canvas& c, uint32_t cloth, uint32_t tie) {
    c.poly({{12, 8}, {20, 8}, {27, 18}, {26, 28}, {6, 28}, {5, 18}}, cloth);
    c.poly({{16, 8}, {20, 8}, {27, 18}, {26, 28}, {16, 28}}, lo(cloth));
    c.poly({{12, 3}, {20, 3}, {18, 8}, {14, 8}}, hi(cloth));
    c.rect(12, 8, 20, 10, tie);
}

void potion(Canvas& c, uint32_t liquid, uint32_t cork) {
    c.rect(13, 2, 19, 6, cork);
    c.rect(12, 6, 20, 9, 0xd8e8f0);
    c.ball(16, 20, 10, 0xd8e8f0);
    // The liquid is smaller than the glass ball and sits one pixel lower, so a rim of glass
    // remains around it, thickest at the top.
    c.ellipse(16, 21, 8.5, 8, liquid);
    c.ellipse(19, 23, 4, 4.5, lo(liquid));
    // The bright surface line. At this height the glass is about 8.9 wide on each side of x = 16,
    // so a line from 8 to 24 stays inside the bottle.
    c.rect(8, 15, 24, 16, hi(liquid));
    c.disc(12, 17, 1.5, 0xffffff);
}

// The unnamed second colour is not used, but the parameter must stay: the table below stores one
// function type for all glyphs. The same holds for the other functions with an unnamed last
// parameter.
void coin(Canvas& c, uint32_t gold, uint32_t) {
    c.ball(16, 16, 13, gold);
    // A darker disc of 9.5 with a gold one of 8.5 on top leaves a groove one pixel wide, the
    // raised edge of the coin.
    c.disc(16, 16, 9.5, shade(gold, -30));
    c.disc(16, 16, 8.5, gold);
    c.rect(15, 10, 17, 22, lo(gold));
    c.rect(13, 12, 19, 14, lo(gold));
    c.rect(13, 18, 19, 20, lo(gold));
    c.put(10, 8, 0xffffff);
}

void heart(Canvas& c, uint32_t red, uint32_t) {
    c.disc(10.5, 11, 7, red);
    c.disc(21.5, 11, 7, red);
    // The triangle's upper corners lie on the two discs: at y = 13, two below their centres, each
    // disc is sqrt(49 - 4) = 6.7 wide to either side, and 10.5 - 6.7 = 3.8 while 21.5 + 6.7 =
    // 28.2. That makes the sides run on from the lobes without a step.
    c.poly({{3.8, 13}, {28.2, 13}, {16, 28}}, red);
    c.poly({{16, 12}, {28.2, 13}, {16, 28}}, lo(red));
    c.disc(21.5, 11, 6, lo(red));
    c.disc(9, 9, 2.5, hi(red));
}

void drop(Canvas& c, uint32_t col, uint32_t) {
    c.disc(16, 20, 9, col);
    // The base at y = 17 is 8 to either side of x = 16, where the disc is about 8.5 wide, so its
    // corners are hidden within the round part and the outline stays smooth.
    c.poly({{16, 2}, {24, 17}, {8, 17}}, col);
    c.disc(18.5, 22, 5.5, lo(col));
    c.disc(13, 18, 2.2, hi(col));
}

void fang(Canvas& c, uint32_t col, uint32_t gums) {
    c.rect(4, 4, 28, 10, gums);
    for (int x : {6, 20}) {
        // The teeth start at y = 9, one row inside the gums, so no gap shows at the root. The cast
        // and the .0 constants are needed because braces refuse to narrow an int variable to a
        // floating-point coordinate; a literal such as 9 is accepted.
        c.poly({{double(x), 9}, {x + 6.0, 9}, {x + 3.0, 27}}, col);
        c.poly({{x + 3.0, 9}, {x + 6.0, 9}, {x + 3.0, 27}}, lo(col));
    }
    c.disc(24, 28, 2, 0xc0392b);
}

void hourglass(Canvas& c, uint32_t sand, uint32_t wood) {
    c.rect(6, 2, 26, 5, wood);
    c.rect(6, 27, 26, 30, wood);
    // One six-point outline makes both bulbs; the points at (17, 16) and (15, 16) pinch it to a
    // neck two pixels wide, through which the one-pixel thread of sand runs.
    c.poly({{9, 5}, {23, 5}, {17, 16}, {23, 27}, {9, 27}, {15, 16}}, 0xd8e8f0);
    c.poly({{11, 8}, {21, 8}, {16, 15}}, sand);
    c.poly({{16, 19}, {21, 26}, {11, 26}}, sand);
    c.line(16, 15, 16, 25, 1, sand);
}

void crossed_swords(Canvas& c, uint32_t blade, uint32_t hilt) {
    c.line(5, 5, 24, 24, 3, blade);
    c.line(5, 4, 24, 23, 1, hi(blade));
    // The second blade is darker and drawn later, so it appears to lie over the first where they
    // cross at (16, 16).
    c.line(27, 5, 8, 24, 3, lo(blade));
    for (int s : {-1, 1}) {
        double x = s < 0 ? 24 : 8;
        c.line(x - 4, 28 - 8, x + 4, 28, 2.5, hilt);
        c.ball(s < 0 ? 28 : 4, 28, 2, hilt);
    }
}

void target(Canvas& c, uint32_t col, uint32_t second) {
    c.ball(16, 16, 13, col);
    c.disc(16, 16, 9.5, second);
    c.disc(16, 16, 6, col);
    c.disc(16, 16, 2.5, second);
    // The cross hairs run the full width and height of the canvas, so they stick out 3 pixels
    // beyond the rings of radius 13 on each side.
    c.line(16, 0, 16, 32, 1.2, 0x1a1410);
    c.line(0, 16, 32, 16, 1.2, 0x1a1410);
}

void skull(Canvas& c, uint32_t bone, uint32_t) {
    c.ball(16, 13, 11, bone);
    c.rect(10, 20, 22, 28, bone);
    c.rect(16, 20, 22, 28, lo(bone));
    c.disc(11.5, 14, 3.2, 0x1a1410);
    c.disc(20.5, 14, 3.2, 0x1a1410);
    c.poly({{16, 17}, {18, 21}, {14, 21}}, 0x1a1410);
    // Gaps one pixel wide at x = 12, 15, 18 and 21 split the jaw into teeth.
    for (int x = 12; x < 22; x += 3) c.rect(x, 24, x + 1, 28, 0x1a1410);
}

// A jagged many-pointed star.
void star_burst(Canvas& c, uint32_t col, uint32_t core, int points, double r0, double r1) {
    std::vector<Pt> p;
    for (int i = 0; i < points * 2; ++i) {
        // The outline has two corners for each point: even steps lie on r1, the tips, and odd
        // steps on r0, the notches. Starting at -PI / 2 turns the first tip straight up. With 8
        // points and r1 = 15 there are 16 corners, 22.5 degrees apart, the first at (16, 1).
        double a = PI * i / points - PI / 2, r = i % 2 ? r0 : r1;
        p.push_back({16 + std::cos(a) * r, 16 + std::sin(a) * r});
    }
    c.poly(p, col);
    c.disc(16, 16, r0 * 0.8, core);
}

void burst(Canvas& c, uint32_t col, uint32_t core) {
    star_burst(c, col, core, 8, 6, 15);
}

void star(Canvas& c, uint32_t col, uint32_t) {
    star_burst(c, col, hi(col), 5, 6, 14);
    // A bright facet on the top point. Its corner (16, 2) is the first tip that star_burst
    // computes for r1 = 14, so a new radius needs a new facet.
    c.poly({{16, 2}, {19.5, 11}, {16, 16}}, hi(col));
}

void flame(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{16, 2}, {24, 12}, {26, 20}, {22, 28}, {10, 28}, {6, 20}, {9, 12}, {12, 16}}, col);
    c.poly({{16, 12}, {21, 19}, {19, 27}, {13, 27}, {11, 20}}, hi(col));
    c.poly({{16, 19}, {18, 24}, {16, 27}, {14, 24}}, 0xfff4c0);
}

void snowflake(Canvas& c, uint32_t col, uint32_t) {
    for (int i = 0; i < 3; ++i) {
        // Three lines through the centre, 60 degrees apart, make the six arms.
        double a = PI * i / 3;
        double dx = std::cos(a) * 13, dy = std::sin(a) * 13;
        c.line(16 - dx, 16 - dy, 16 + dx, 16 + dy, 2.5, col);
        for (int s : {-1, 1}) {
            // Twigs branch off at 0.6 of the arm's length, 7.8 from the centre. Multiplying their
            // offset by s as well turns those on the opposite arm around, so that both pairs point
            // outward.
            double bx = 16 + s * dx * 0.6, by = 16 + s * dy * 0.6;
            c.line(bx, by, bx + std::cos(a + 0.8) * 4 * s, by + std::sin(a + 0.8) * 4 * s, 1.5,
                   col);
            c.line(bx, by, bx + std::cos(a - 0.8) * 4 * s, by + std::sin(a - 0.8) * 4 * s, 1.5,
                   col);
        }
    }
    c.ball(16, 16, 3, hi(col));
}

void bolt(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{19, 1}, {6, 18}, {15, 18}, {11, 31}, {26, 12}, {17, 12}, {22, 1}}, col);
    c.poly({{22, 1}, {17, 12}, {26, 12}, {11, 31}, {19, 14}}, lo(col));
}

void leaf(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{4, 28}, {6, 14}, {14, 6}, {28, 3}, {26, 16}, {18, 25}}, col);
    c.poly({{4, 28}, {28, 3}, {26, 16}, {18, 25}}, lo(col));
    c.line(5, 27, 25, 6, 1.2, hi(col));
}

void sun(Canvas& c, uint32_t col, uint32_t) {
    for (int i = 0; i < 8; ++i) {
        double a = PI * i / 4;
        // Each ray is a triangle with its base at radius 9 and its tip at 15. The ball drawn
        // afterwards has radius 8, so a thin gap separates it from the rays.
        c.poly({{16 + std::cos(a - 0.25) * 9, 16 + std::sin(a - 0.25) * 9},
                {16 + std::cos(a) * 15, 16 + std::sin(a) * 15},
                {16 + std::cos(a + 0.25) * 9, 16 + std::sin(a + 0.25) * 9}},
               col);
    }
    c.ball(16, 16, 8, hi(col));
}

void fist(Canvas& c, uint32_t skin, uint32_t band) {
    c.poly({{7, 10}, {25, 10}, {27, 16}, {25, 24}, {9, 24}, {5, 17}}, skin);
    // Lines at x = 9, 13, 17 and 21 divide the upper part of the hand into fingers.
    for (int x = 9; x < 25; x += 4) c.line(x, 10, x, 17, 1, lo(skin));
    c.rect(9, 24, 23, 30, band);
    c.line(8, 11, 24, 11, 1, hi(skin));
}

void arrow_up(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{16, 2}, {28, 15}, {21, 15}, {21, 30}, {11, 30}, {11, 15}, {4, 15}}, col);
    c.poly({{16, 2}, {28, 15}, {21, 15}, {21, 30}, {16, 30}}, lo(col));
}

void arrow_right(Canvas& c, uint32_t col, uint32_t fletch) {
    c.line(3, 16, 24, 16, 2.5, shade(col, -20));
    c.poly({{30, 16}, {22, 10}, {22, 22}}, col);
    // Feathers sweep back from the shaft.
    c.poly({{2, 11}, {6, 11}, {11, 15}, {7, 15}}, fletch);
    // The lower feather mirrors the upper one about the shaft at y = 16, each y becoming 32 - y:
    // 11 turns into 21 and 15 into 17. Move both together.
    c.poly({{2, 21}, {6, 21}, {11, 17}, {7, 17}}, lo(fletch));
}

void rings(Canvas& c, uint32_t col, uint32_t) {
    // The larger radius must come first, since its disc fills everything inside it. Each pass
    // keeps a band 2.5 thick and clears the next 2.5: for 14 that keeps 11.5 to 14 and clears 9 to
    // 11.5, and for 9 it keeps 6.5 to 9 and clears 4 to 6.5. The centre left by the second pass
    // ends up mostly under the ball.
    for (double r : {14.0, 9.0}) {
        c.disc(16, 16, r, col);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                if (dx * dx + dy * dy < (r - 2.5) * (r - 2.5) &&
                    dx * dx + dy * dy > (r - 5) * (r - 5))
                    c.put(x, y, 0, 0);
            }
    }
    c.ball(16, 16, 3.5, hi(col));
}

void ground_circle(Canvas& c, uint32_t col, uint32_t second) {
    c.lit_ellipse(16, 20, 14, 8, col);
    c.ellipse(16, 20, 9, 5, second);
    c.ellipse(16, 20, 4, 2.2, hi(col));
}

void beam(Canvas& c, uint32_t col, uint32_t) {
    c.line(3, 29, 29, 3, 6, col);
    c.line(3, 29, 29, 3, 2.5, 0xffffff);
    c.ball(5, 27, 4, hi(col));
}

void chain(Canvas& c, uint32_t metal, uint32_t) {
    for (int i = 0; i < 3; ++i) {
        double x = 7 + i * 9, y = 25 - i * 9;
        c.lit_ellipse(x, y, 5.5, 4, metal);
        // Opens the middle of the link by clearing an ellipse of half-axes 3 and 1.8. The loops
        // visit only the box around that ellipse, and dividing by the half-axes reduces the test
        // to a unit circle. Neighbouring links are 9 apart and at most 4 high to either side, so
        // clearing one leaves the others whole.
        for (int yy = int(y) - 2; yy <= int(y) + 2; ++yy)
            for (int xx = int(x) - 3; xx <= int(x) + 3; ++xx) {
                double dx = (xx + 0.5 - x) / 3, dy = (yy + 0.5 - y) / 1.8;
                if (dx * dx + dy * dy < 1) c.put(xx, yy, 0, 0);
            }
    }
}

void orbit(Canvas& c, uint32_t col, uint32_t second) {
    for (int i = 0; i < 40; ++i) {
        double a = 2 * PI * i / 40;
        // Forty dots on a flattened circle, 12 wide and 6 high, suggest a tilted path. The centre
        // ball has radius 5, less than the path's smallest radius, and so leaves the path visible.
        c.put(int(16 + std::cos(a) * 12), int(16 + std::sin(a) * 6), lo(col));
    }
    c.ball(16, 16, 5, second);
    c.ball(27, 15, 3, col);
    c.ball(6, 18, 3, col);
}

void mark(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{16, 2}, {30, 16}, {16, 30}, {2, 16}}, col);
    for (int y = 7; y < 26; ++y)
        for (int x = 7; x < 26; ++x)
            if (std::abs(x + 0.5 - 16) + std::abs(y + 0.5 - 16) < 9) c.put(x, y, 0, 0);
    c.ball(16, 16, 3.5, hi(col));
}

void spiral(Canvas& c, uint32_t col, uint32_t) {
    for (int i = 0; i < 120; ++i) {
        // Angle and radius grow together, so the discs overlap into a curve that winds outward a
        // little over two turns, to a radius of about 14. The discs grow too, and the tone changes
        // after every 15 of them.
        double a = i * 0.12, r = 1 + i * 0.11;
        c.disc(16 + std::cos(a) * r, 16 + std::sin(a) * r, 1.4 + i * 0.008,
               i % 30 < 15 ? col : hi(col));
    }
}

void totem(Canvas& c, uint32_t wood, uint32_t paint) {
    c.rect(10, 4, 22, 30, wood);
    c.rect(16, 4, 22, 30, lo(wood));
    c.rect(6, 12, 26, 15, shade(wood, -20));
    // Two faces, each two eyes above a mouth. The first fills rows 7 to 10 and the second 19 to
    // 22, which leaves rows 12 to 14 free for the crossboard.
    for (int y : {7, 19}) {
        c.rect(12, y, 15, y + 2, paint);
        c.rect(17, y, 20, y + 2, paint);
        c.rect(13, y + 3, 19, y + 4, 0x1a1410);
    }
}

void trap(Canvas& c, uint32_t metal, uint32_t) {
    c.lit_ellipse(16, 22, 14, 6, metal);
    for (int i = 0; i < 6; ++i) {
        double x = 6 + i * 4;
        // Six teeth, each 4 wide and stepped by 4, so they stand side by side from x = 6 to x =
        // 30. The dark plate is drawn after them and covers their bases in the middle.
        c.poly({{x, 20}, {x + 2, 10}, {x + 4, 20}}, hi(metal));
    }
    c.ellipse(16, 22, 5, 2, 0x1a1410);
}

void mirror(Canvas& c, uint32_t col, uint32_t) {
    c.poly({{4, 12}, {14, 4}, {14, 9}, {26, 9}, {26, 15}, {14, 15}, {14, 20}}, col);
    // The upper arrow turned half a circle about (16, 17): each (x, y) becomes (32 - x, 34 - y),
    // so the tip (4, 12) lands on (28, 22). Keep the two lists in step.
    c.poly({{28, 22}, {18, 30}, {18, 25}, {6, 25}, {6, 19}, {18, 19}, {18, 14}}, lo(col));
}

void group(Canvas& c, uint32_t col, uint32_t) {
    for (int i = 0; i < 3; ++i) {
        // Figures stand at x = 7, 16 and 25. The middle one is 3 pixels higher and lighter than
        // its neighbours, which makes it the leader of the group.
        double x = 7 + i * 9, y = i == 1 ? 9 : 12;
        c.ball(x, y, 4, i == 1 ? hi(col) : col);
        c.poly({{x - 5, y + 17}, {x - 4, y + 7}, {x + 4, y + 7}, {x + 5, y + 17}},
               i == 1 ? col : lo(col));
    }
}

void cross(Canvas& c, uint32_t col, uint32_t) {
    c.rect(12, 3, 20, 29, col);
    c.rect(3, 12, 29, 20, col);
    c.rect(16, 3, 20, 29, lo(col));
    c.rect(16, 16, 29, 20, lo(col));
    c.rect(12, 3, 14, 12, hi(col));
}

void rune(Canvas& c, uint32_t stone, uint32_t glyph) {
    c.poly({{8, 4}, {24, 3}, {28, 16}, {24, 29}, {8, 28}, {4, 16}}, stone);
    c.poly({{16, 3}, {24, 3}, {28, 16}, {24, 29}, {16, 29}}, lo(stone));
    c.line(12, 8, 20, 16, 2, glyph);
    c.line(20, 16, 12, 24, 2, glyph);
    c.line(16, 7, 16, 25, 2, glyph);
}

void gear(Canvas& c, uint32_t metal, uint32_t) {
    std::vector<Pt> p;
    for (int i = 0; i < 32; ++i) {
        // Integer division puts the corners in pairs: 0 and 1 on radius 14, 2 and 3 on radius 10,
        // and so on. Thirty-two corners therefore make eight flat-topped teeth.
        double a = 2 * PI * i / 32, r = (i / 2) % 2 ? 10 : 14;
        p.push_back({16 + std::cos(a) * r, 16 + std::sin(a) * r});
    }
    c.poly(p, metal);
    c.ball(16, 16, 9, metal);
    for (int y = 11; y < 21; ++y)
        for (int x = 11; x < 21; ++x)
            if ((x + 0.5 - 16) * (x + 0.5 - 16) + (y + 0.5 - 16) * (y + 0.5 - 16) < 16)
                c.put(x, y, 0, 0);
}

void evolve(Canvas& c, uint32_t col, uint32_t) {
    for (int k = 0; k < 2; ++k) {
        // Two stacked chevrons, the lighter with its tip at y = 2 and the other 10 pixels lower
        // with its tip at y = 12.
        double y = 14 + k * 10;
        c.poly({{16, y - 12}, {28, y}, {22, y}, {16, y - 6}, {10, y}, {4, y}}, k ? col : hi(col));
    }
}

void keystone(Canvas& c, uint32_t stone, uint32_t gem) {
    c.poly({{5, 5}, {27, 5}, {22, 29}, {10, 29}}, stone);
    c.poly({{16, 5}, {27, 5}, {22, 29}, {16, 29}}, lo(stone));
    c.poly({{16, 9}, {21, 16}, {16, 23}, {11, 16}}, gem);
    c.poly({{16, 9}, {21, 16}, {16, 16}}, hi(gem));
}

void eye(Canvas& c, uint32_t col, uint32_t iris) {
    c.poly({{2, 16}, {9, 9}, {16, 7}, {23, 9}, {30, 16}, {23, 23}, {16, 25}, {9, 23}}, col);
    c.ball(16, 16, 6.5, iris);
    c.disc(16, 16, 3, 0x1a1410);
    c.put(14, 13, 0xffffff);
}

void ghost(Canvas& c, uint32_t col, uint32_t) {
    c.ball(16, 12, 10, col);
    c.poly({{6, 12}, {26, 12}, {27, 29}, {22, 25}, {18, 29}, {14, 25}, {10, 29}, {5, 29}}, col);
    // The shaded half follows the ragged hem. Its added corner (16, 27) is the midpoint of the hem
    // edge from (18, 29) to (14, 25), so the shadow ends exactly on the outline.
    c.poly({{16, 12}, {26, 12}, {27, 29}, {22, 25}, {18, 29}, {16, 27}}, lo(col));
    c.disc(12, 12, 2, 0x1a1410);
    c.disc(20, 12, 2, 0x1a1410);
}

void slot(Canvas& c, uint32_t frame, uint32_t plus) {
    c.rect(3, 3, 29, 29, frame);
    c.rect(6, 6, 26, 26, 0x1a1410);
    c.rect(14, 9, 18, 23, plus);
    c.rect(9, 14, 23, 18, plus);
    c.rect(3, 3, 29, 5, hi(frame));
}

void aura(Canvas& c, uint32_t col, uint32_t core) {
    c.glow(16, 16, 16, col, 200);
    // Twelve rays, 30 degrees apart, from radius 9 to 14. They start 3 pixels outside the core of
    // radius 6, so the glow shows between them.
    for (int i = 0; i < 12; ++i) {
        double a = 2 * PI * i / 12;
        c.line(16 + std::cos(a) * 9, 16 + std::sin(a) * 9, 16 + std::cos(a) * 14,
               16 + std::sin(a) * 14, 1.6, hi(col));
    }
    c.ball(16, 16, 6, core);
}

void sword_shield(Canvas& c, uint32_t face, uint32_t blade) {
    // The rim is a fixed gold here, because both colours passed in are taken: the first by the
    // shield's face, the second by the blade laid across it.
    shield(c, face, 0xc9a14a);
    c.line(24, 2, 8, 26, 2.5, blade);
    c.line(23, 2, 7, 25, 1, hi(blade));
    c.line(7, 20, 13, 26, 2, 0x7a5a1e);
}

void staff(Canvas& c, uint32_t gem, uint32_t wood) {
    bar(c, 6, 31, 20, 9, 2.6, wood);
    // The glow goes under the stone, so the stone keeps its own colour and only its surroundings
    // light up.
    c.glow(22, 8, 10, hi(gem), 160);
    c.ball(22, 8, 5, gem);
    c.put(20, 6, 0xffffff);
    for (int i = 0; i < 3; ++i) c.put(27 - i * 8, 3 + i * 2, 0xffffff);
}

void paw(Canvas& c, uint32_t col, uint32_t) {
    c.lit_ellipse(16, 21, 8, 7, col);
    c.ball(7, 12, 3.5, col);
    c.ball(13, 7, 3.5, col);
    c.ball(20, 7, 3.5, col);
    c.ball(26, 12, 3.5, col);
}

void wind(Canvas& c, uint32_t col, uint32_t second) {
    // The boot takes the second colour and the streaks the main one. They start at x = 18, the
    // right edge of the boot's shaft, and are drawn over it.
    boot(c, second, shade(second, 30));
    for (int k = 0; k < 3; ++k) c.line(18, 8 + k * 5, 30, 8 + k * 5, 1.6, col);
}

// One table row: the name used for lookup and the function that draws it. A plain function pointer
// is enough, since the functions capture nothing.
struct Def {
    const char* name;
    void (*draw)(Canvas&, uint32_t, uint32_t);
};

// The names are the keys that callers pass in as text, so renaming one breaks whatever uses it. A
// new glyph needs its function above and a row here; names, known and draw all read this table.
// Keep names unique, because draw runs every row that matches.
const Def GLYPHS[] = {
    {"espada", sword},
    {"machado", axe},
    {"clava", mace},
    {"martelo", hammer},
    {"arco", bow},
    {"besta", crossbow},
    {"varinha", wand},
    {"cajado", rod},
    {"escudo_redondo", shield_round},
    {"escudo", shield},
    {"escudo_torre", tower_shield},
    {"livro", book},
    {"elmo", helmet},
    {"coroa", crown},
    {"armadura", armor},
    {"manto", robe},
    {"calca", legs},
    {"bota", boot},
    {"anel", ring},
    {"amuleto", amulet},
    {"mochila", backpack},
    {"bolsa", bag},
    {"frasco", potion},
    {"moeda", coin},
    {"coracao", heart},
    {"gota", drop},
    {"presa", fang},
    {"ampulheta", hourglass},
    {"espadas", crossed_swords},
    {"alvo", target},
    {"caveira", skull},
    {"explosao", burst},
    {"estrela", star},
    {"chama", flame},
    {"floco", snowflake},
    {"raio", bolt},
    {"folha", leaf},
    {"sol", sun},
    {"punho", fist},
    {"seta_cima", arrow_up},
    {"flecha", arrow_right},
    {"ondas", rings},
    {"zona", ground_circle},
    {"feixe", beam},
    {"corrente", chain},
    {"orbita", orbit},
    {"marca", mark},
    {"espiral", spiral},
    {"totem", totem},
    {"armadilha", trap},
    {"reflexo", mirror},
    {"grupo", group},
    {"cura", cross},
    {"runa", rune},
    {"engrenagem", gear},
    {"evolucao", evolve},
    {"pedra_chave", keystone},
    {"olho", eye},
    {"fantasma", ghost},
    {"encaixe", slot},
    {"aura", aura},
    {"espada_escudo", sword_shield},
    {"cetro", staff},
    {"pata", paw},
    {"vento", wind},
};

}  // namespace

// The list is built from the table on the first call and kept for the life of the program, so the
// returned reference stays valid. The order is that of the table.
const std::vector<std::string>& Glyphs::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Def& d : GLYPHS) v.emplace_back(d.name);
        return v;
    }();
    return all;
}

bool Glyphs::known(std::string_view name) {
    // A linear search over exact names; upper and lower case count as different.
    return std::find(names().begin(), names().end(), name) != names().end();
}

// An unknown name draws nothing and reports nothing, so a caller that needs an error must ask
// known first. Coordinates are fixed for a 32 x 32 canvas, and no function clears it beforehand.
void Glyphs::draw(std::string_view name, Canvas& c, uint32_t main, uint32_t second) {
    for (const Def& d : GLYPHS)
        if (name == d.name) d.draw(c, main, second);
}

}  // namespace tools::icons
