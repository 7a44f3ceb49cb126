/*
 * Turns a text of word and colour tables into one image of character portraits. The build step
 * parses and checks the tables first and returns with an error before the atlas is allocated if
 * something is wrong. It then derives the traits of each portrait from its index by hashing, so
 * equal tables give equal pictures. Figure and backdrop are painted on separate small images,
 * merged pixel by pixel and enlarged into the portrait's cell.
 */
#include "avatars/avatar_atlas.hpp"
#include "io/text_table.hpp"

#include <map>
#include <sstream>
#include <vector>

#include "sprites/figure.hpp"
#include "sprites/painter.hpp"

namespace tools::avatars {

namespace {

using sprites::Material;
using sprites::Painter;
using tileset::Image;

// Cells are filled exactly when CELL is a multiple of SCALE. The face uses fixed rows, such as 28
// for the eyes, so changing this size does not rescale the drawing.
constexpr int P = AvatarAtlas::CELL / AvatarAtlas::SCALE;  // portrait size before doubling
constexpr uint32_t OUTLINE = 0x120D08;

// The tables every portrait draws from; the colour tables hold rrggbb values.
const char* const COLOUR_TABLES[] = {"skin_human", "skin_elf", "skin_orc", "skin_dwarf", "hair",
                                     "eyes",       "cloth",    "trim",     "back",       "metal"};
// Of these words just the races are checked against a fixed set. An unknown hat, mark, beard or
// brow matches no branch and draws nothing extra; an unknown style still gets the basic cap of
// hair.
const char* const WORD_TABLES[] = {"race", "style_m", "style_f", "beard", "hat", "mark", "brow"};

// Hashes the portrait index with a salt, so traits with different salts vary independently. n must
// not be zero, which the check for missing tables ensures. Changing a salt, a constant or a
// table's length reassigns that trait across the portraits.
uint32_t pick(int i, int salt, size_t n) {
    uint32_t x = uint32_t(i) * 0x9E3779B1u ^ uint32_t(salt) * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x % uint32_t(n);
}

// Gives the four shades one value, so a shape painted with it shows no light or shadow.
Material flat(uint32_t rgb) {
    Material m;
    m.light = m.mid = m.dark = m.rim = rgb;
    return m;
}

struct Traits {
    std::string race, style, beard, hat, mark, brow;
    bool female = false;
    Material skin, hair, cloth, trim, back, metal;
    uint32_t eyes = 0;
};

// Paints from back to front, each shape covering what lies beneath, so moving a block changes what
// is visible. Headwear decides early which hair is drawn at all.
void paint_face(Painter& p, const Traits& t) {
    const double cx = P / 2.0;
    const bool orc = t.race == "orc", elf = t.race == "elf", dwarf = t.race == "dwarf";
    // The order of the tests matters: an orc woman gets 1.06 and an elf woman 0.9, since race orc
    // is asked before sex and sex before elf. The head radius follows, for example 12 * 1.1 = 13.2
    // for a dwarf, and ears, hair and headwear are placed from it.
    const double wf = dwarf ? 1.1 : orc ? 1.06 : t.female ? 0.9 : elf ? 0.92 : 1.0;
    const double hr = 12 * wf;
    const bool hood = t.hat == "hood", hat = t.hat == "hat";
    const bool long_hair = t.style == "long" && !hood;

    // Behind the head: long hair, a ponytail, the hood's back.
    if (hood) p.ellipse(cx, 28, hr + 4.5, 17, t.cloth);
    if (long_hair) p.ellipse(cx, 33, hr + 3.5, 18, t.hair);
    if (t.style == "ponytail" && !hood) p.ellipse(cx + 12, 36, 4, 9, t.hair);

    // Bust and neck.
    p.ellipse(cx, 63, 23, 16, t.cloth);
    if (t.hat == "helmet") {
        for (int s : {-1, 1}) p.ellipse(cx + s * 17, 52, 7, 5, t.metal);
    }
    p.limb(cx, 38, cx, 47, 5, t.skin);
    p.poly({{cx - 6, 47.5}, {cx + 6, 47.5}, {cx, 54}}, t.skin);
    p.limb(cx - 6.5, 47.5, cx, 54.5, 0.9, t.trim, false);
    p.limb(cx + 6.5, 47.5, cx, 54.5, 0.9, t.trim, false);

    // Ears, then the head.
    if (!hood) {
        for (int s : {-1, 1}) {
            if (elf)
                p.poly({{cx + s * (hr - 1), 26}, {cx + s * (hr + 7), 20}, {cx + s * (hr - 1), 32}},
                       t.skin);
            else
                p.ellipse(cx + s * hr, 29, 2.6, 3.6, t.skin);
        }
    }
    p.ellipse(cx, 27, hr, 14, t.skin);
    if (orc || dwarf) p.ellipse(cx, 33, hr - 0.5, 8, t.skin, false);

    // Eyes and brows.
    const int ey = 28;
    for (int s : {-1, 1}) {
        // The extra step on the right puts the eyes at cx - 5 and cx + 4, which is symmetric about
        // cx - 0.5, the middle of an even number of pixels.
        int ex = int(cx) + s * 5 - (s > 0 ? 1 : 0);
        // Skips the brow along with the eye; the patch painted later covers this spot.
        if (t.mark == "eyepatch" && s > 0) continue;
        p.dot(ex - 1, ey, 0xF0ECE0);
        p.dot(ex + 1, ey, 0xF0ECE0);
        p.dot(ex - 1, ey + 1, 0xD8D0C0);
        p.dot(ex + 1, ey + 1, 0xD8D0C0);
        p.dot(ex, ey, t.eyes);
        p.dot(ex, ey + 1, sprites::mix(t.eyes, 0x120D08, 50));
        if (t.female) {
            p.dot(ex + s * 2, ey - 1, 0x2A1A10);
            p.dot(ex - s * 1, ey - 1, 0x2A1A10);
        }
        uint32_t bc = t.hair.dark;
        for (int j = -2; j <= 2; ++j) {
            int lift = 0;
            // Rows grow downwards, so a lift of 1 lowers a pixel. j * s is negative on the side
            // towards the nose: angry brows drop there, worried ones drop at the outer end, and
            // raised ones go up except at their two ends.
            if (t.brow == "angry") lift = (j * s < 0) ? 1 : 0;
            if (t.brow == "worried") lift = (j * s > 0) ? 1 : 0;
            if (t.brow == "raised") lift = -1 + (j == -2 || j == 2 ? 1 : 0);
            p.dot(ex + j, ey - 3 + lift, bc);
        }
    }
    // Nose and mouth.
    p.dot(int(cx) - 1, 31, t.skin.dark);
    p.dot(int(cx) - 1, 32, t.skin.dark);
    p.dot(int(cx), 32, t.skin.rim);
    const uint32_t lip = sprites::mix(t.skin.dark, 0x9B2A22, t.female ? 55 : 30);
    // The smile hangs on the low byte of the eye colour and not on the portrait index, so
    // portraits with the same eyes share the same mouth.
    const bool smile = pick(int(t.eyes & 0xFF), 3, 2) == 0;
    for (int x = -2; x <= 2; ++x) p.dot(int(cx) + x - 1, 36, lip);
    if (smile) {
        p.dot(int(cx) - 4, 35, lip);
        p.dot(int(cx) + 2, 35, lip);
    }
    if (orc)
        for (int s : {-1, 1})
            p.limb(cx + s * 4, 37, cx + s * 4.5, 33.5, 0.9, Material::of(0xE8E0C8), false);

    // Beard.
    if (t.beard == "full" || dwarf) {
        // A dwarf gets this beard whatever word was picked, and a longer one, 10 against 7. It
        // hides the mouth drawn above, so the next line marks the mouth again in the hair's rim
        // shade.
        p.ellipse(cx, 38, hr - 1, dwarf ? 10 : 7, t.hair);
        for (int x = -2; x <= 2; ++x) p.dot(int(cx) + x - 1, 36, t.hair.rim);
    } else if (t.beard == "moustache") {
        p.limb(cx - 5, 34.5, cx + 4, 34.5, 1.2, t.hair);
    } else if (t.beard == "goatee") {
        p.ellipse(cx - 0.5, 39.5, 3, 2.6, t.hair);
        p.limb(cx - 4, 34.5, cx + 3, 34.5, 0.9, t.hair, false);
    } else if (t.beard == "stubble") {
        // Rows 36, 38 and 40 shift by y / 2 % 2, that is 0, 1 and 0, which staggers the dots. The
        // condition leaves the middle of row 36 free for the mouth.
        for (int y = 36; y <= 40; y += 2)
            for (int x = -8; x <= 7; x += 2)
                if (x < -3 || x > 2 || y > 37) p.dot(int(cx) + x + (y / 2 % 2), y, t.skin.dark);
    }

    // Marks.
    if (t.mark == "scar") p.limb(cx + 6, 23, cx + 8.5, 32, 0.6, flat(0x9A4838), false);
    if (t.mark == "eyepatch") {
        p.limb(cx - hr, 23, cx + hr, 30, 0.6, flat(0x2A1A10), false);
        p.ellipse(cx + 4.5, 28.5, 3, 2.6, Material::of(0x2A2420));
    }
    if (t.mark == "paint")
        for (int s : {-1, 1}) p.limb(cx + s * 5, 31, cx + s * 8, 33.5, 0.7, flat(0xC0392B), false);
    if (t.mark == "freckles")
        for (int s : {-1, 1})
            for (int j = 0; j < 3; ++j)
                p.dot(int(cx) + s * (4 + j * 2) - 1, 32 + j % 2, t.skin.dark);

    // Hair in front, unless the headwear hides it.
    if (!hood && t.hat != "helmet") {
        const std::string& st = t.style;
        if (st != "bald") {
            // The mohawk replaces the cap and the side strands; other styles except bald start
            // from them and add their own shapes below.
            if (st == "mohawk") {
                p.limb(cx, 10, cx, 22, 3.2, t.hair);
            } else {
                p.ellipse(cx, 19, hr + 0.8, 8.5, t.hair);
                for (int s : {-1, 1})
                    p.limb(cx + s * (hr - 1), 20, cx + s * (hr - 0.5), 29, 1.6, t.hair);
            }
            if (st == "long")
                for (int s : {-1, 1}) p.ellipse(cx + s * (hr - 0.5), 33, 3.6, 12, t.hair);
            if (st == "spiky")
                for (int j = -2; j <= 2; ++j)
                    p.poly({{cx + j * 5 - 3.5, 15},
                            {cx + j * 5 + 3.5, 15},
                            {cx + j * 6, j == 0 ? 3.0 : 6.0}},
                           t.hair);
            // In C++ the remainder of a negative odd number is -1, which still counts as true, so
            // curls alternate between rows 16 and 14 on both sides of the middle.
            if (st == "curly")
                for (int j = -3; j <= 3; ++j)
                    p.ellipse(cx + j * 3.8, 14 + (j % 2 ? 2 : 0), 3.4, 3.4, t.hair);
            if (st == "bun") p.ellipse(cx, 9, 5.5, 4.6, t.hair);
            if (st == "short" || st == "ponytail")
                p.limb(cx - 8, 18.5, cx + 3, 15.5, 1.3, t.hair, false);
        }
    }
    if (t.mark == "earring" && !hood) p.dot(int(cx - hr), 33, 0xF0D488);

    // Headwear.
    if (hood) {
        p.ellipse(cx, 17, hr + 3, 8.5, t.cloth);
        p.limb(cx - hr - 2.5, 20, cx - hr - 1, 36, 2, t.cloth);
        p.limb(cx + hr + 2.5, 20, cx + hr + 1, 36, 2, t.cloth);
        p.limb(cx - hr, 21.5, cx + hr, 21.5, 0.8, t.trim, false);
    } else if (t.hat == "helmet") {
        p.ellipse(cx, 19, hr + 2, 10, t.metal);
        p.limb(cx - hr - 1.5, 23.5, cx + hr + 1.5, 23.5, 1.2, t.metal);
        p.limb(cx - 0.5, 22, cx - 0.5, 32, 1.3, t.metal);
        for (int s : {-1, 1}) p.dot(int(cx) + s * 7, 23, t.metal.light);
    } else if (t.hat == "circlet") {
        p.limb(cx - hr, 20, cx + hr, 20, 0.9, t.trim, false);
        p.ellipse(cx - 0.5, 20, 1.6, 1.6, Material::of(0x2E6FD1), false);
    } else if (t.hat == "bandana") {
        p.ellipse(cx, 17, hr + 1, 7, t.trim);
        p.limb(cx + hr, 19, cx + hr + 4, 26, 1.5, t.trim);
    } else if (hat) {
        p.poly({{cx - 9, 15}, {cx + 9, 15}, {cx + 6, 3}, {cx + 14, -2}, {cx + 2, 2}}, t.cloth);
        p.ellipse(cx, 15.5, hr + 8, 3.8, t.cloth);
        p.limb(cx - 8.5, 13, cx + 8.5, 13, 1, t.trim, false);
    }
}

}  // namespace

// Reads one table per line, a name followed by its values. Names outside the two lists above are
// accepted and ignored.
AvatarAtlas::Output AvatarAtlas::build(std::string_view tables) {
    Output out;
    std::map<std::string, std::vector<std::string>> tab;
    std::istringstream in{std::string(tables)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Since '#' starts a comment, colours have to be written without it: a leading '#' would
        // cut off that value and the rest of the line.
        if (size_t h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream words(line);
        std::string name, w;
        // Blank and comment lines are skipped but still counted, so reported line numbers match
        // the text.
        if (!(words >> name)) continue;
        if (tab.count(name)) {
            out.error = "line " + std::to_string(n) + ": table '" + name + "' repeats";
            return out;
        }
        auto& values = tab[name];
        while (words >> w) values.push_back(w);
        if (values.empty()) {
            out.error = "line " + std::to_string(n) + ": table '" + name + "' is empty";
            return out;
        }
    }
    for (const char* name : COLOUR_TABLES) {
        // Indexing creates an empty entry for an absent table, so the loop passes over it silently
        // and the next check reports it. A malformed colour is therefore reported ahead of a
        // missing table.
        for (const std::string& v : tab[name]) {
            uint32_t rgb = 0;
            if (!io::TextTable::rgb(v, rgb)) {
                out.error = std::string("table ") + name + ": '" + v + "' is not rrggbb";
                return out;
            }
        }
    }
    for (const auto& group :
         {std::vector<const char*>(std::begin(COLOUR_TABLES), std::end(COLOUR_TABLES)),
          std::vector<const char*>(std::begin(WORD_TABLES), std::end(WORD_TABLES))}) {
        for (const char* name : group) {
            if (tab[name].empty()) {
                out.error = std::string("table ") + name + " is missing";
                return out;
            }
        }
    }
    // The race also forms the name of a skin table. An unknown one would reach an empty table and
    // make pick divide by zero.
    for (const std::string& r : tab["race"]) {
        if (r != "human" && r != "elf" && r != "orc" && r != "dwarf") {
            out.error = "race '" + r + "' is not human, elf, orc or dwarf";
            return out;
        }
    }

    out.atlas = Image(COLS * CELL, ROWS * CELL);
    for (int i = 0; i < COUNT; ++i) {
        auto word = [&](const char* name, int salt) {
            const auto& v = tab[name];
            return v[pick(i, salt, v.size())];
        };
        auto colour = [&](const std::string& name, int salt) {
            uint32_t rgb = 0;
            // The result can be ignored because these values passed the same conversion during the
            // checks.
            io::TextTable::rgb(word(name.c_str(), salt), rgb);
            return rgb;
        };
        Traits t;
        t.female = i % 2 == 1;
        t.race = word("race", 1);
        // Must come before the skin is chosen, as the skin table is looked up by the final race.
        if (t.female && t.race == "dwarf") t.race = "human";
        t.skin = Material::of(colour("skin_" + t.race, 2));
        // A face is a large shape: a softer light keeps it from splitting in two.
        t.skin.light = sprites::mix(t.skin.mid, t.skin.light, 45);
        t.hair = Material::of(colour("hair", 3));
        t.eyes = colour("eyes", 4);
        t.cloth = Material::of(colour("cloth", 5));
        t.trim = Material::of(colour("trim", 6));
        t.back = Material::of(colour("back", 7));
        t.metal = Material::of(colour("metal", 8));
        t.style = word(t.female ? "style_f" : "style_m", 9);
        // Skipping the pick for women disturbs no other trait, because each pick depends on its
        // own salt and not on a running generator.
        t.beard = t.female ? "none" : word("beard", 10);
        t.hat = word("hat", 11);
        t.mark = word("mark", 12);
        t.brow = word("brow", 13);

        Image bg(P, P), fig(P, P);
        Painter pb(bg, nullptr);
        pb.cell(0, 0, P, P);
        // A backdrop that glows behind the head, from the top left.
        pb.ellipse(P / 2.0, P / 2.0, P, P, flat(t.back.dark), false);
        // The ellipse before this one has radius P about the centre, and the corners are about
        // 0.71 P away, so the backdrop leaves no gap. This one and the next are smaller, with
        // centres further up and left.
        pb.ellipse(P * 0.46, P * 0.42, P * 0.62, P * 0.62, flat(t.back.mid), false);
        pb.ellipse(P * 0.4, P * 0.34, P * 0.3, P * 0.3,
                   flat(sprites::mix(t.back.mid, t.back.light, 45)), false);
        Painter pf(fig, nullptr);
        pf.cell(0, 0, P, P);
        paint_face(pf, t);
        // The figure has its own image so that the outline is worked out without the backdrop, and
        // it comes last so that it follows the finished shape.
        pf.outline(OUTLINE);
        const int ox = (i % COLS) * CELL, oy = (i / COLS) * CELL;
        for (int y = 0; y < P; ++y) {
            for (int x = 0; x < P; ++x) {
                // The border of one small pixel takes the backdrop's rim colour even where the
                // figure reaches it, which frames the portrait; enlarged, it is SCALE pixels
                // thick.
                const bool edge = x == 0 || y == 0 || x == P - 1 || y == P - 1;
                const Image& src = fig.alpha(x, y) > 0 && !edge ? fig : bg;
                const uint8_t* px = &src.rgba[(size_t(y) * P + size_t(x)) * 4];
                uint32_t rgb =
                    edge ? t.back.rim : uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
                // Each small pixel becomes a solid SCALE by SCALE block, which keeps edges sharp.
                for (int dy = 0; dy < SCALE; ++dy)
                    for (int dx = 0; dx < SCALE; ++dx)
                        out.atlas.set(ox + x * SCALE + dx, oy + y * SCALE + dy, rgb);
            }
        }
    }
    out.ok = true;
    return out;
}

}  // namespace tools::avatars
