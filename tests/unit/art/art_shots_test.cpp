// Contact sheets of the generated art, written to shots/ for people to review:
// the tile atlas laid out as a small map, the effect and missile sheets, the
// interface icons and the world pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "art_data.hpp"
#include "contact_sheet.hpp"
#include "mapgen/map_description.hpp"
#include "tileset/item_table.hpp"

namespace {

using art_test::ContactSheet;
using art_test::image;
using engine::Dictionary;

constexpr uint32_t BG = 0x2a2623;  // the kit's dark stone

// Creates the output folder first, so a sheet can be written on a fresh checkout; an existing
// folder is left as it is. A failed write marks the test as failed.
void save(const ContactSheet& s, const std::string& name) {
    std::filesystem::create_directories(art_test::shots_dir());
    EXPECT_TRUE(s.save((art_test::shots_dir() / name).string()));
}

// Draws one tileset sprite the way the map view does: its bottom-right cell on
// the map cell, reaching up and to the left, at twice the atlas size.
void draw_tile(ContactSheet& s, const engine::Image& atlas, const Dictionary& ids, int id, int cx,
               int cy, int ox, int oy, int frame = 0) {
    // The ASSERT leaves only this helper, not the calling test: an id without a sprite records a
    // failure, that tile stays blank and the caller goes on with the next cell.
    Dictionary e = ids.get_dict(std::to_string(id));
    ASSERT_FALSE(e.empty()) << "no sprite for " << id;
    int ax = int(e.get_array("a")[0].as_int()), ay = int(e.get_array("a")[1].as_int());
    int sw = int(e.get_array("s")[0].as_int()), sh = int(e.get_array("s")[1].as_int());
    // Frames follow each other to the right, one sprite width apart, so frame 2 of a sprite 2
    // cells wide starts 4 cells further on.
    ax += frame * sw;
    // Map cells are 64 px here, twice the 32 px of the atlas. Adding 1 and taking off the size
    // anchors the bottom-right cell: a 2 x 2 sprite on cell (5, 4) starts at cell (4, 3).
    s.place(atlas, ox + (cx + 1 - sw) * 64, oy + (cy + 1 - sh) * 64, 2, ax * 32, ay * 32, sw * 32,
            sh * 32);
}

}  // namespace

// Only page 0 is opened and draw_tile does not look at a sprite's page, so whatever the
// description below uses must lie on that page.
TEST(ArtShots, TilesLaidOutAsAMap) {
    auto atlas = image("maps/_tileset/atlas_0.png");
    ASSERT_TRUE(atlas.has_value());
    Dictionary ids = art_test::built_dict("maps/_tileset/tileset.json").get_dict("ids");
    ASSERT_FALSE(ids.empty());

    // A small map laid out by the map tool itself, so walls join and water meets
    // the land in beaches exactly as on the generated maps.
    auto table_text = engine::read_file(support::source_root() / "tools/content/tileset.txt");
    ASSERT_TRUE(table_text.has_value());
    // The table has to be filled before the description is parsed, because parse() is given it
    // along with the text that refers to tiles by name.
    tools::tileset::ItemTable table;
    ASSERT_TRUE(table.parse(*table_text).ok);
    // A legend symbol stands for a ground alone or a ground with something on it. The rows of the
    // floor are all 20 characters wide, and a new row must keep that width.
    const char* desc = R"({
      "legenda": {".": ["grama"], ",": ["terra"], ":": ["pedra"], "~": ["agua"], "s": ["areia"],
                  "w": ["madeira"], "d": ["grama_escura"], "k": ["caverna"],
                  "T": ["grama_escura", "arvore"], "P": ["grama", "pinheiro"], "o": ["grama", "rocha"],
                  "G": ["grama_escura", "carvalho"], "g": ["grama_escura", "raizes"],
                  "b": ["grama", "arbusto"], "f": ["grama", "flores"], "M": ["grama", "muro"],
                  "N": ["caverna", "muro_escuro"], "F": ["grama", "cerca"], "c": ["pedra", "tapete"],
                  "E": ["madeira", "estrado"], "L": ["pedra", "laje"], "v": ["pedra", "escada_desce"],
                  "^": ["pedra", "escada_sobe"], "t": ["pedra", "teleporte"], "p": ["pedra", "portal"],
                  "a": ["madeira", "alcapao"], "l": ["caverna", "escada_mao"], "r": ["caverna", "corda"]},
      "andares": {"7": [
        "TTTTTTTTTTTTTTTTTTTT",
        "T..,,,,,....~~~~~..T",
        "T..,,,,,...~~~~~~~.T",
        "T..MMMMMM..~~~~~~ssT",
        "T..M::c:M...~~~ssssT",
        "T..M::::M.o.....sssT",
        "T..MM::MM....ggg..PT",
        "T.f.b::.f....gGG..PT",
        "T..FFFF::::..ggG...T",
        "T.......:LLL:......T",
        "Twwwww~~::::::v^tp.T",
        "TwwwEE~~:::::..NNNNT",
        "Tkkkk.......NNNNNNNT",
        "Tlark.......NkkkkNNT",
        "TTTTTTTTTTTTTTTTTTTT"]}})";
    tools::mapgen::MapDescription m;
    auto parsed = m.parse(desc, table);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const int cols = m.cols, nrows = m.rows;
    const int ox = 16, oy = 16;
    // With 20 columns and 15 rows the sheet is 1280 + 32 + 1024 + 16 = 2352 px wide and max(992,
    // 1056) = 1056 px high. The 1024 px block is room for the atlas page, so a page over 512 px
    // would not fit at double size.
    ContactSheet s(cols * 64 + 32 + 1024 + 16, std::max(nrows * 64 + 32, 1024 + 32), BG);
    // The description has a single floor, "7", hence index 0. Its cells are stored row by row, so
    // cell (x, y) is at y * cols + x.
    const auto& cells = m.floors[0].cells;
    // All grounds are drawn before any item. Large sprites reach over the cells above and to the
    // left, and a ground drawn after them would cut into them.
    for (int y = 0; y < nrows; ++y)
        for (int x = 0; x < cols; ++x) {
            // Ground 106 is the animated water; (x + y) % 4 gives neighbouring cells successive
            // frames of its four.
            int g = cells[size_t(y * cols + x)].ground;
            // Water shows each of its frames across the pond.
            draw_tile(s, *atlas, ids, g, x, y, ox, oy, g == 106 ? (x + y) % 4 : 0);
        }
    // Going row by row lets items further down overlap the ones behind them, and items in one cell
    // are stacked in their listed order.
    for (int y = 0; y < nrows; ++y)
        for (int x = 0; x < cols; ++x)
            for (int id : cells[size_t(y * cols + x)].items)
                draw_tile(s, *atlas, ids, id, x, y, ox, oy);
    // The atlas page itself, at twice its size, beside the map.
    s.place(*atlas, cols * 64 + 32, 16, 2);
    save(s, "art_tiles.png");
}

TEST(ArtShots, EffectsAndMissiles) {
    Dictionary fx = art_test::built_dict("data/fx.json");
    ASSERT_FALSE(fx.empty());
    // The sheet has a fixed size and two columns: effects run down from x = 8 to 1108, missiles
    // start at 1130. A longer fx.json may need a larger sheet.
    ContactSheet s(1800, 1500, BG);
    int y = 12;
    // Effects: every frame in a row, at twice its size, on a ground-coloured strip.
    for (const auto& [k, v] : fx.get_dict("e")) {
        auto sheet = image("assets/fx/effects/" + k.as_string() + ".png");
        ASSERT_TRUE(sheet.has_value()) << k.as_string();
        // The height comes from fx.json and is doubled like the picture, so the strip behind it
        // fits when the record and the sheet agree.
        int h = int(v.as_dict().get_int("h")) * 2;
        s.fill(8, y - 4, 1100, h + 8, 0x35602e);
        s.place(*sheet, 12, y, 2);
        // The strip is h + 8 high, which leaves a gap of 6 px. A 32 px effect doubles to 64, and
        // the next one starts 78 px lower.
        y += h + 14;
    }
    // Missiles: each 3 x 3 direction grid at twice its size.
    int x = 1130;
    int my = 12;
    for (const auto& [k, v] : fx.get_dict("m")) {
        auto sheet = image("assets/fx/missiles/" + k.as_string() + ".png");
        ASSERT_TRUE(sheet.has_value()) << k.as_string();
        s.fill(x - 4, my - 4, sheet->width() * 2 + 8, sheet->height() * 2 + 8, 0x4f8a3a);
        s.place(*sheet, x, my, 2);
        // Moves right by the doubled width plus a gap and wraps once x has passed 1500. Sheets 96
        // px wide advance by 212, from 1130 to 1342 to 1554, so two fit in a row.
        x += sheet->width() * 2 + 20;
        if (x > 1500) {
            x = 1130;
            // The step down uses the height of the last sheet in the row, so a taller sheet
            // earlier in that row could be overlapped.
            my += sheet->height() * 2 + 20;
        }
    }
    save(s, "art_fx.png");
}

TEST(ArtShots, InterfaceIcons) {
    ContactSheet s(1700, 1250, BG);
    // Vector icons, drawn as the glyph control draws them: a dark copy a little
    // lower, then the icon tinted warm.
    const char* svgs[] = {"sword",     "user",     "gear-six", "sign-out", "treasure-chest",
                          "lightning", "backpack", "shield",   "heart",    "castle-turret"};
    int x = 16;
    for (const char* n : svgs) {
        auto img = image(std::string("assets/icons_ui/") + n + ".svg", 96);
        ASSERT_TRUE(img.has_value()) << n;
        // Two copies are needed since both are recoloured from the same untouched pixels of the
        // source.
        engine::Image shadow = *img, tinted = *img;
        for (int y = 0; y < img->height(); ++y)
            for (int i = 0; i < img->width(); ++i) {
                engine::Color c = img->get_pixel(i, y);
                // The shadow keeps only the shape: a fixed dark brown with the icon's own alpha at
                // three quarters, so soft edges stay soft.
                shadow.set_pixel(i, y, engine::Color(0.07f, 0.05f, 0.03f, c.a * 0.75f));
                // Tinting multiplies the channels, taking a little green and more blue away: white
                // becomes (1, 0.96, 0.85). This is why the icons have to be drawn light; a dark
                // one would stay dark.
                tinted.set_pixel(i, y, engine::Color(c.r, c.g * 0.96f, c.b * 0.85f, c.a));
            }
        // The shadow goes first and 5 px lower, so the icon covers all but its lower edge.
        s.place(shadow, x, 16 + 5);
        s.place(tinted, x, 16);
        // A 96 px icon plus a 16 px gap; ten of them end well inside the 1700 px sheet.
        x += 112;
    }
    // Class emblems, the logo and the coin.
    x = 16;
    for (const char* c : {"knight", "paladin", "sorcerer", "druid"}) {
        auto img = image(std::string("assets/classes/") + c + ".png");
        ASSERT_TRUE(img.has_value()) << c;
        s.place(*img, x, 130);
        x += 140;
    }
    auto logo = image("assets/ui/logo.png");
    ASSERT_TRUE(logo.has_value());
    // After four emblems x is 16 + 4 * 140 = 576, so the logo starts at 596 and moves along if an
    // emblem is added.
    s.place(*logo, x + 20, 150, 2);
    auto coin = image("assets/items/gold_coin.png");
    ASSERT_TRUE(coin.has_value());
    s.place(*coin, 1500, 150, 3);
    // Skill icons: one row per class, then the general ones.
    int y = 280;
    // "skill" rides along as a fifth name because the general icons follow the same pattern,
    // skill_1 to skill_6. The five rows take the sheet from y = 280 to 640.
    for (const char* c : {"knight", "paladin", "sorcerer", "druid", "skill"}) {
        for (int n = 1; n <= 6; ++n) {
            auto img = image("assets/icons/" + std::string(c) + "_" + std::to_string(n) + ".png");
            ASSERT_TRUE(img.has_value()) << c << n;
            s.place(*img, 16 + (n - 1) * 72, y);
        }
        y += 72;
    }
    // Talent icons on their node discs, 12 to a row.
    int k = 0;
    for (int n = 1; n <= 90; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "assets/icons_arvore/%02d.png", n);
        auto img = image(name);
        // The numbering has gaps, so a number without a file is passed over here; the exact set is
        // checked in art_lint_test.cpp. Since k counts only the icons found, the grid has no
        // holes.
        if (!img) continue;
        // Icon k = 13 lands in column 1, row 1, at (546, 356). The 84 icons fill seven rows and
        // end above the items, which begin at y = 960.
        int cx = 470 + (k % 12) * 76, cy = 280 + (k / 12) * 76;
        s.fill(cx - 4, cy - 4, 72, 72, 0x3b3631);
        s.place(*img, cx, cy);
        ++k;
    }
    // Item icons at twice their size, 16 to a row.
    k = 0;
    auto items = art_test::built_dict("data/itens.json").get_dict("itens");
    for (const auto& [id, def] : items) {
        auto img = image("assets/" + def.as_dict().get_string("imagem"));
        ASSERT_TRUE(img.has_value()) << id.as_string();
        // The backing square starts 2 px outside the icon. Slots are 70 px apart and k = 24 starts
        // the next row at y = 1030; the 1250 px height holds four such rows, or 96 items.
        s.fill(16 + (k % 24) * 70 - 2, 960 + (k / 24) * 70 - 2, 68, 68, 0x3b3631);
        s.place(*img, 16 + (k % 24) * 70, 960 + (k / 24) * 70, 2);
        ++k;
    }
    save(s, "art_icons.png");
}

namespace {

// The island view's tile noise and weighted pick, so the shot shows the island as
// the lobby lays it out.
int64_t ilha_noise(int64_t tx, int64_t ty, int64_t salt) {
    // A hash of the tile position, so the same tile gives the same number on every run and the
    // sheet does not change by itself. The salt separates the picks: grass and water pass
    // different ones and get unrelated numbers for the same position.
    uint64_t h =
        uint64_t(tx * 73856093) ^ uint64_t(ty * 19349663) ^ uint64_t((21 + salt) * 83492791);
    h = uint64_t(int64_t(h ^ uint64_t(int64_t(h) >> 13)) * 1274126177);
    // The mask keeps the low 31 bits, so the result is not negative even for tiles left of or
    // above the centre, and the remainder taken in weighted() stays in range.
    return int64_t(h ^ uint64_t(int64_t(h) >> 16)) & 2147483647;
}

// Returns an index with a chance in proportion to its weight. For weights 3, 1, 1 and r = 3,
// taking off 3 leaves 0, which is not yet negative, and taking off 1 gives -1, so index 1 is
// returned; r from 0 to 2 gives index 0.
size_t weighted(const std::vector<int>& w, int tx, int ty, int salt) {
    int64_t total = 0;
    for (int x : w) total += x;
    // The max() avoids a remainder by zero when the list is empty or its weights are all 0; the
    // loop then finds nothing and index 0 is returned. An empty list therefore still yields an
    // index, so callers must pass a list with entries.
    int64_t r = ilha_noise(tx, ty, salt) % std::max<int64_t>(total, 1);
    for (size_t i = 0; i < w.size(); ++i) {
        r -= w[i];
        if (r < 0) return i;
    }
    return 0;
}

}  // namespace

TEST(ArtShots, WorldIslandAndPrologue) {
    ContactSheet s(1960, 1480, BG);
    // The lobby island: 3 x 3 grass in animated water, its shores by the view's rule.
    std::vector<int> agua_ids, agua_w, grama_w = {2500, 10, 25, 25, 25, 25, 25, 25};
    // Water ids and weights are matched by position, as are the eight grass weights with ids 4515
    // to 4522. The first grass weight is 2500 of 2660, so nearly all tiles are the plain one.
    for (int id = 4597; id <= 4602; ++id) agua_ids.push_back(id);
    for (int id = 4609; id <= 4614; ++id) agua_ids.push_back(id);
    // The first water id weighs 3 and the other eleven 1, so it is picked about 3 times in 14.
    for (size_t i = 0; i < agua_ids.size(); ++i) agua_w.push_back(i == 0 ? 3 : 1);
    // Takes any tile position, also outside the drawn area, which lets the shore rule below ask
    // about neighbours at the border without a bounds check.
    auto grass = [](int tx, int ty) { return std::abs(tx) <= 1 && std::abs(ty) <= 1; };
    // Puts tile (0, 0) in the middle: the leftmost tile -4 and the topmost -3 then land at 16 px
    // from the sheet's edges.
    const int ox = 16 + 4 * 64, oy = 16 + 3 * 64;
    for (int ty = -3; ty <= 3; ++ty)
        for (int tx = -4; tx <= 4; ++tx) {
            int px = ox + tx * 64, py = oy + ty * 64;
            if (grass(tx, ty)) {
                auto g = image("assets/mapa/ilha/grama_" +
                               std::to_string(4515 + weighted(grama_w, tx, ty, 5)) + ".png");
                ASSERT_TRUE(g.has_value());
                s.place(*g, px, py, 2);
                continue;
            }
            auto a = image("assets/mapa/ilha/agua_" +
                           std::to_string(agua_ids[weighted(agua_w, tx, ty, 9)]) + ".png");
            ASSERT_TRUE(a.has_value());
            // tx + ty goes down to -7, and % keeps the sign in C++, so 14 is added first: -7
            // becomes frame 7. Tiles next to each other show successive frames.
            int frame = (tx + ty + 14) % 14;
            s.place(*a, px, py, 2, frame * 32, 0, 32, 32);
            // Looks from a water tile to its four sides; y grows downwards, so ty - 1 is the side
            // above. Tile (0, -2) has grass below it only, which gives "s" and piece 4533.
            bool n = grass(tx, ty - 1), e = grass(tx + 1, ty), so = grass(tx, ty + 1),
                 w = grass(tx - 1, ty);
            std::vector<std::string> edges;
            // Must be taken before the corner cases clear the flags; otherwise a tile that had
            // just received a corner piece would look as if it touched no grass.
            bool any = n || e || so || w;
            // Two grass sides that meet are served by one joined piece, and clearing both flags
            // keeps the straight pieces from being laid over it.
            if (n && w) {
                edges.push_back("dnw");
                n = w = false;
            }
            if (n && e) {
                edges.push_back("dne");
                n = e = false;
            }
            if (so && w) {
                edges.push_back("dsw");
                so = w = false;
            }
            if (so && e) {
                edges.push_back("dse");
                so = e = false;
            }
            if (n) edges.push_back("n");
            if (e) edges.push_back("e");
            if (so) edges.push_back("s");
            if (w) edges.push_back("w");
            // The small corner pieces are for tiles that meet grass only diagonally. Tile (-2, -2)
            // has no grass on its sides but has it at (-1, -1), so it gets "cse", piece 4538.
            if (!any) {
                if (grass(tx - 1, ty - 1)) edges.push_back("cnw");
                if (grass(tx + 1, ty - 1)) edges.push_back("cne");
                if (grass(tx - 1, ty + 1)) edges.push_back("csw");
                if (grass(tx + 1, ty + 1)) edges.push_back("cse");
            }
            const std::map<std::string, int> borda = {{"n", 4531},   {"e", 4532},   {"s", 4533},
                                                      {"w", 4534},   {"cnw", 4535}, {"cne", 4536},
                                                      {"csw", 4537}, {"cse", 4538}, {"dnw", 4539},
                                                      {"dne", 4540}, {"dsw", 4541}, {"dse", 4542}};
            for (const std::string& name : edges) {
                // at() throws on a name missing from the table, so a new edge name has to be added
                // there too.
                auto b = image("assets/mapa/ilha/borda_" + std::to_string(borda.at(name)) + ".png");
                ASSERT_TRUE(b.has_value()) << name;
                // Laid over the water placed above, which shows through the clear part of the
                // piece.
                s.place(*b, px, py, 2);
            }
        }
    // The world-map backdrop: floors by smooth noise, a dirt trail, trees and rocks.
    const int mx = 620, my = 16, mc = 20, mr = 7;
    const char* floors[] = {"piso_swamp", "piso_swamp2", "piso_grass2"};
    for (int y = 0; y < mr; ++y)
        for (int x = 0; x < mc; ++x) {
            // The product of sine and cosine lies between -1 and 1, so n lies between 0 and 1. At
            // x = 0, y = 0 it is exactly 0.5, which is not below 0.5 and so picks piso_swamp2.
            double n = 0.5 + 0.5 * std::sin(x * 0.7 + y * 0.4) * std::cos(y * 0.9 - x * 0.2);
            auto f = image(std::string("assets/mapa/") +
                           floors[n < 0.5    ? 0
                                  : n < 0.78 ? 1
                                             : 2] +
                           ".png");
            ASSERT_TRUE(f.has_value());
            s.place(*f, mx + x * 64, my + y * 64);
        }
    auto dirt = image("assets/mapa/piso_dirt.png");
    ASSERT_TRUE(dirt.has_value());
    for (int x = 1; x < mc - 1; ++x) {
        // The trail swings around row 3 by at most 2 after rounding, so it stays within rows 1 to
        // 5 of the 7. At x = 3, 1.6 * sin(1.5) is about 1.6, which rounds to 2 and gives row 5.
        int y = 3 + int(std::lround(1.6 * std::sin(x * 0.5)));
        s.place(*dirt, mx + x * 64, my + y * 64);
    }
    for (int i = 0; i < 16; ++i) {
        // One in three is a rock: i = 3 gives rock_04 and i = 4 gives tree_05.
        bool tree = i % 3 != 0;
        std::string name =
            tree ? "tree_" + std::string(i % 6 < 9 ? "0" : "") + std::to_string(i % 6 + 1)
                 : "rock_0" + std::to_string(i % 4 + 1);
        auto img = image("assets/mapa/" + name + ".png");
        ASSERT_TRUE(img.has_value()) << name;
        // The remainders scatter the pictures without random numbers, so the sheet comes out the
        // same each time. Odd i go to an upper band and even i to a lower one: i = 1 lands at x =
        // 620 + 30 + 157 = 807, y = 16 + 20 + 37 = 73.
        int x = mx + 30 + (i * 157) % (mc * 64 - 120), y = my + (i % 2 ? 20 : 300) + (i * 37) % 100;
        s.place(*img, x, y, 2);
    }
    // The prologue's shots, at full size two to a row.
    const char* shots[] = {"cidade", "ceu", "impacto", "cratera", "herois", "rei"};
    for (int i = 0; i < 6; ++i) {
        auto img = image(std::string("assets/intro/") + shots[i] + ".png");
        ASSERT_TRUE(img.has_value()) << shots[i];
        // Columns are 648 px apart and rows 368 px, so picture 3 starts the second row at (16,
        // 848).
        s.place(*img, 16 + (i % 3) * 648, 480 + (i / 3) * 368);
    }
    save(s, "art_world.png");
}
