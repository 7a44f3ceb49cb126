// Contact sheets of the generated art, written to shots/ for people to review:
// the tile atlas laid out as a small map, the effect and missile sheets, the
// interface icons and the world pictures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "art_data.hpp"
#include "contact_sheet.hpp"

namespace {

using art_test::ContactSheet;
using art_test::image;
using engine::Dictionary;

constexpr uint32_t BG = 0x2a2623;  // the kit's dark stone

void save(const ContactSheet& s, const std::string& name) {
    std::filesystem::create_directories(art_test::shots_dir());
    EXPECT_TRUE(s.save((art_test::shots_dir() / name).string()));
}

// Draws one tileset sprite the way the map view does: its bottom-right cell on
// the map cell, reaching up and to the left, at twice the atlas size.
void draw_tile(ContactSheet& s, const engine::Image& atlas, const Dictionary& ids, int id, int cx,
               int cy, int ox, int oy, int frame = 0) {
    Dictionary e = ids.get_dict(std::to_string(id));
    ASSERT_FALSE(e.empty()) << "no sprite for " << id;
    int ax = int(e.get_array("a")[0].as_int()), ay = int(e.get_array("a")[1].as_int());
    int sw = int(e.get_array("s")[0].as_int()), sh = int(e.get_array("s")[1].as_int());
    ax += frame * sw;
    s.place(atlas, ox + (cx + 1 - sw) * 64, oy + (cy + 1 - sh) * 64, 2, ax * 32, ay * 32, sw * 32,
            sh * 32);
}

}  // namespace

TEST(ArtShots, TilesLaidOutAsAMap) {
    auto atlas = image("maps/_tileset/atlas_0.png");
    ASSERT_TRUE(atlas.has_value());
    Dictionary ids = art_test::built_dict("maps/_tileset/tileset.json").get_dict("ids");
    ASSERT_FALSE(ids.empty());

    // ground char -> ground id; object char -> (ground, object).
    const std::map<char, std::vector<int>> legend = {
        {'.', {100}},      {',', {102}},      {':', {103}},       {'~', {106}},
        {'s', {104}},      {'w', {105}},      {'d', {101}},       {'T', {101, 300}},
        {'P', {100, 301}}, {'o', {100, 302}}, {'G', {101, 303}},  {'g', {101, 304}},
        {'b', {100, 400}}, {'f', {100, 401}}, {'M', {100, 200}},  {'N', {107, 201}},
        {'F', {100, 202}}, {'c', {103, 402}}, {'E', {105, 2471}}, {'L', {103, 2519}},
        {'v', {103, 500}}, {'^', {103, 501}}, {'t', {103, 600}},  {'p', {103, 403}},
        {'a', {105, 502}}, {'l', {107, 503}}, {'r', {107, 504}},  {'k', {107}},
    };
    const std::vector<std::string> rows = {
        "TTTTTTTTTTTTTTTTTTTT", "T..,,,,,....~~~~~..T", "T..,,,,,...~~~~~~~.T",
        "T..MMMMMM..~~~~~~ssT", "T..M::c:M...~~~ssssT", "T..M::::M.o.....sssT",
        "T..MM::MM....ggg..PT", "T.f.b::.f....gGG..PT", "T..FFFF::::..ggG...T",
        "T.......:LLL:......T", "Tww wEEw:::::v^tp..T", "TwwwwEEw:::::..NNNNT",
        "Tkkkk.......NNNNNNNT", "Tlark.......NkkkkNNT", "TTTTTTTTTTTTTTTTTTTT",
    };
    const int cols = int(rows[0].size()), nrows = int(rows.size());
    const int ox = 16, oy = 16;
    ContactSheet s(cols * 64 + 32 + 1024 + 16, std::max(nrows * 64 + 32, 1024 + 32), BG);
    auto cell = [&](int x, int y) -> std::vector<int> {
        if (x < 0 || y < 0 || x >= cols || y >= nrows) return {};
        auto it = legend.find(rows[size_t(y)][size_t(x)]);
        return it == legend.end() ? std::vector<int>{100} : it->second;
    };
    for (int y = 0; y < nrows; ++y)
        for (int x = 0; x < cols; ++x) {
            int g = cell(x, y)[0];
            // Water shows each of its frames across the pond.
            draw_tile(s, *atlas, ids, g, x, y, ox, oy, g == 106 ? (x + y) % 4 : 0);
        }
    for (int y = 0; y < nrows; ++y)
        for (int x = 0; x < cols; ++x) {
            std::vector<int> c = cell(x, y);
            for (size_t k = 1; k < c.size(); ++k) {
                int id = c[k];
                // Walls that go on to the south are seen from above, as the map tool lays them.
                std::vector<int> below = cell(x, y + 1);
                bool joined = below.size() > 1 && below[1] == id;
                if (id == 200 && joined) id = 203;
                if (id == 201 && joined) id = 204;
                draw_tile(s, *atlas, ids, id, x, y, ox, oy);
            }
        }
    // The atlas page itself, at twice its size, beside the map.
    s.place(*atlas, cols * 64 + 32, 16, 2);
    save(s, "art_tiles.png");
}

TEST(ArtShots, EffectsAndMissiles) {
    Dictionary fx = art_test::built_dict("data/fx.json");
    ASSERT_FALSE(fx.empty());
    ContactSheet s(1800, 1500, BG);
    int y = 12;
    // Effects: every frame in a row, at twice its size, on a ground-coloured strip.
    for (const auto& [k, v] : fx.get_dict("e")) {
        auto sheet = image("assets/fx/effects/" + k.as_string() + ".png");
        ASSERT_TRUE(sheet.has_value()) << k.as_string();
        int h = int(v.as_dict().get_int("h")) * 2;
        s.fill(8, y - 4, 1100, h + 8, 0x35602e);
        s.place(*sheet, 12, y, 2);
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
        x += sheet->width() * 2 + 20;
        if (x > 1500) {
            x = 1130;
            my += sheet->height() * 2 + 20;
        }
    }
    save(s, "art_fx.png");
}
