// Checks that every picture a screen reads is in the built game data with the
// layout its reader expects: the readers take a missing or misshapen file quietly
// (nothing drawn, a frame cut from empty space), so a gap would only show up as a
// blank in play.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "art_data.hpp"

namespace {

using art_test::image;
using art_test::opaque_in;
using engine::Array;
using engine::Dictionary;
using engine::Variant;

// Effect and missile ids every reader names on its own, besides those of the data.
const std::set<int64_t> FIXED_EFFECTS = {1, 3, 5, 8, 10, 11, 12, 13, 14, 15, 40};
// Seeds the missile set as FIXED_EFFECTS seeds the effect set, so these ids are checked even if no
// catalogue record mentions them.
const std::set<int64_t> FIXED_MISSILES = {3, 4, 37};

// Every "fx" record of the shipped catalogues: effect ids under hit, area, center
// and trail, missile ids under missile.
void collect_fx(const Variant& v, std::set<int64_t>& effects, std::set<int64_t>& missiles) {
    // Walks the whole JSON tree by recursion and adds ids to the caller's two sets, so one pair of
    // sets can gather several files and an id named twice is checked once. Plain values such as
    // numbers and strings end the recursion.
    if (v.is_dict()) {
        for (const auto& [k, x] : v.as_dict()) {
            // An "fx" key counts only when its value is a dictionary; with another kind of value
            // it is walked like an ordinary entry.
            if (k.as_string() == "fx" && x.is_dict()) {
                // An absent key reads as 0, and ids of 0 or less are taken as "no effect", so
                // neither reaches the set.
                for (const char* key : {"hit", "area", "center", "trail"})
                    if (int64_t id = x.as_dict().get_int(key, 0); id > 0) effects.insert(id);
                if (int64_t id = x.as_dict().get_int("missile", 0); id > 0) missiles.insert(id);
            }
            // The walk also goes into the "fx" dictionary itself, so records nested deeper are
            // found too.
            collect_fx(x, effects, missiles);
        }
    } else if (v.is_array()) {
        for (const Variant& x : v.as_array()) collect_fx(x, effects, missiles);
    }
}

// Mean brightness (0..1) of the opaque pixels.
double light_of(const engine::Image& img) {
    // Averages the three colour channels per pixel, then over the counted pixels: a white pixel
    // and a black one, both solid, give 0.5.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            engine::Color c = img.get_pixel(x, y);
            // The cut is half alpha, stricter than opaque_in, so the faint anti-aliased rim of a
            // glyph does not sway the mean.
            if (c.a < 0.5f) continue;
            sum += (c.r + c.g + c.b) / 3.0;
            ++n;
        }
    // A picture with no counted pixel gives 0 instead of dividing by zero, which a caller asking
    // for a minimum brightness sees as a failure.
    return n ? sum / n : 0.0;
}

}  // namespace

// Reads the sprite records of tileset.json: "p" is the atlas page, "a" the top-left cell, "s" the
// size in cells and "an" the animation, with its frame count in "c". Cells are 32 px, and the
// frames of a sprite lie side by side to the right of its first one.
TEST(ArtLint, TileAtlasHoldsEverySpriteWithItsFramesAndCells) {
    Dictionary ts = art_test::built_dict("maps/_tileset/tileset.json");
    Dictionary ids = ts.get_dict("ids");
    // built_dict gives an empty dictionary for a missing or unparsable file, and the loops over it
    // would then check nothing, so the test stops here.
    ASSERT_FALSE(ids.empty());
    std::vector<engine::Image> pages;
    for (int64_t p = 0; p < ts.get_int("paginas", 1); ++p) {
        auto img = image("maps/_tileset/atlas_" + std::to_string(p) + ".png");
        // Must be an ASSERT: the page is dereferenced on the next line, and the sprites below
        // index the list by page number, so a skipped page would shift the later ones.
        ASSERT_TRUE(img.has_value()) << "page " << p;
        pages.push_back(*img);
    }
    bool multi = false, animated = false;
    for (const auto& [k, v] : ids) {
        Dictionary e = v.as_dict();
        const std::string id = k.as_string();
        // at() throws on a page number beyond the loaded ones, which the test framework reports as
        // a failure instead of reading past the list.
        const engine::Image& page = pages.at(size_t(e.get_int("p", 0)));
        int64_t ax = e.get_array("a")[0].as_int(), ay = e.get_array("a")[1].as_int();
        int64_t sw = e.get_array("s")[0].as_int(), sh = e.get_array("s")[1].as_int();
        Dictionary an = e.get_dict("an");
        // A sprite without "an" is a single still frame. One that has "an" but no "c" gets 0 here,
        // so the next check rejects it.
        int64_t frames = an.empty() ? 1 : an.get_int("c", 0);
        ASSERT_GE(frames, 1) << id;
        if (!an.empty()) {
            // The animation needs one "d" entry for each frame.
            EXPECT_EQ(int64_t(an.get_array("d").size()), frames) << id;
        }
        // Both flags gather over the whole tileset and are tested after the loop, so a tileset
        // that lost its large or its animated sprites fails even if each remaining sprite is well
        // formed.
        multi = multi || sw * sh > 1;
        animated = animated || frames > 1;
        // The strip of frames must end inside the page. A sprite at column 4, 2 cells wide with 3
        // frames, ends at column 4 + 2 * 3 = 10, so the page must be at least 320 px wide.
        EXPECT_LE((ax + sw * frames) * 32, page.width()) << id << ": frames leave the page";
        EXPECT_LE((ay + sh) * 32, page.height()) << id;
        for (int64_t f = 0; f < frames; ++f)
            EXPECT_GT(
                opaque_in(page, int((ax + f * sw) * 32), int(ay * 32), int(sw * 32), int(sh * 32)),
                0)
                << id << ": frame " << f << " is blank";
    }
    EXPECT_TRUE(multi) << "no tile spans several cells";
    EXPECT_TRUE(animated) << "no animated tile";
    // The raised floors that lift actors.
    EXPECT_TRUE(ids.has("2471"));
    EXPECT_TRUE(ids.has("2519"));
    // Every wall sprite is listed as a wall for the shadow bands.
    Variant paredes =
        engine::json_parse(*engine::GameData::instance().read("data/paredes_ids.json")).value;
    // The check runs one way: a sprite marked "parede" must be in the list, while a listed id
    // without such a sprite is not reported.
    std::set<int64_t> walls;
    for (const Variant& w : paredes.as_array()) walls.insert(w.as_int());
    for (const auto& [k, v] : ids)
        if (v.as_dict().get_bool("parede")) {
            // The tileset keys its sprites by decimal text and the list holds numbers, hence the
            // conversion before the lookup.
            EXPECT_TRUE(walls.count(std::stoll(k.as_string()))) << k.as_string();
        }
}

TEST(ArtLint, EveryNamedEffectAndMissileHasItsSheet) {
    // Copies of the fixed ids, which the walk below extends with the ids found in the JSON files
    // of both folders and their subfolders.
    std::set<int64_t> effects = FIXED_EFFECTS, missiles = FIXED_MISSILES;
    for (const char* dir : {"data", "game"})
        for (const auto& f :
             std::filesystem::recursive_directory_iterator(support::shipped_path(dir))) {
            if (f.path().extension() != ".json") continue;
            auto text = engine::read_file(f.path());
            ASSERT_TRUE(text.has_value()) << f.path();
            collect_fx(engine::json_parse(*text).value, effects, missiles);
        }
    // In fx.json "e" holds the effects and "m" the missiles, both keyed by the id as text. The
    // loops run over the named ids, so an entry nobody names is not looked at.
    Dictionary fx = art_test::built_dict("data/fx.json");
    Dictionary e = fx.get_dict("e"), m = fx.get_dict("m");
    for (int64_t id : effects) {
        const std::string k = std::to_string(id);
        ASSERT_TRUE(e.has(k)) << "effect " << id << " is named but not in fx.json";
        Dictionary info = e.get_dict(k);
        int64_t w = info.get_int("w", 0), h = info.get_int("h", 0), fr = info.get_int("fr", 0);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_GE(fr, 1);
        // One "dur" entry is needed for each frame.
        EXPECT_EQ(int64_t(info.get_array("dur").size()), fr) << "effect " << id;
        auto sheet = image("assets/fx/effects/" + k + ".png");
        ASSERT_TRUE(sheet.has_value()) << "effect " << id;
        // An effect sheet is a single row of frames with no gaps: 5 frames of 32 px need a sheet
        // exactly 160 px wide.
        EXPECT_EQ(sheet->width(), w * fr) << "effect " << id;
        EXPECT_EQ(sheet->height(), h) << "effect " << id;
        for (int64_t f = 0; f < fr; ++f)
            EXPECT_GT(opaque_in(*sheet, int(f * w), 0, int(w), int(h)), 0)
                << "effect " << id << " frame " << f;
    }
    for (int64_t id : missiles) {
        const std::string k = std::to_string(id);
        ASSERT_TRUE(m.has(k)) << "missile " << id << " is named but not in fx.json";
        Dictionary info = m.get_dict(k);
        int64_t w = info.get_int("w", 0), h = info.get_int("h", 0);
        // Missiles carry no frame count to compare with, so "dur" only has to hold something.
        EXPECT_FALSE(info.get_array("dur").empty()) << "missile " << id;
        auto sheet = image("assets/fx/missiles/" + k + ".png");
        ASSERT_TRUE(sheet.has_value()) << "missile " << id;
        // A 3 x 3 grid of direction cells; the centre one unused.
        ASSERT_EQ(sheet->width(), 3 * w) << "missile " << id;
        ASSERT_EQ(sheet->height(), 3 * h) << "missile " << id;
        // Cells are numbered row by row, so cell 5 is column 5 % 3 = 2, row 5 / 3 = 1. The sheet
        // size was asserted above, which keeps these rectangles inside it.
        for (int cell = 0; cell < 9; ++cell) {
            int n = opaque_in(*sheet, int(cell % 3 * w), int(cell / 3 * h), int(w), int(h));
            // Cell 4 is column 1, row 1, the middle of the grid, and must stay fully clear; the
            // eight around it must each have something drawn.
            if (cell == 4) {
                EXPECT_EQ(n, 0) << "missile " << id << ": the centre cell is drawn";
            } else {
                EXPECT_GT(n, 0) << "missile " << id << ": direction cell " << cell << " is blank";
            }
        }
    }
}

TEST(ArtLint, VectorIconsLoadAndAreDrawnLight) {
    for (const char* n : {"sword", "user", "gear-six", "sign-out", "treasure-chest", "lightning",
                          "backpack", "shield", "heart", "castle-turret"}) {
        // The size argument matters for SVG files: it sets the square they are rasterised at,
        // which the next checks rely on.
        auto img = image(std::string("assets/icons_ui/") + n + ".svg", 64);
        ASSERT_TRUE(img.has_value()) << n << ".svg does not load";
        ASSERT_EQ(img->width(), 64) << n;
        // 64 * 64 / 10 is 409 in whole numbers, so at least 410 pixels must be touched.
        EXPECT_GT(opaque_in(*img, 0, 0, 64, 64), 64 * 64 / 10) << n << " is nearly empty";
        // The glyph control tints them warm and draws a dark copy under them.
        EXPECT_GT(light_of(*img), 0.7) << n << " is not drawn light";
    }
}

TEST(ArtLint, PictureIconsOfTheTreeClassesSkillsAndItems) {
    // Talent-tree icons: the numbers the icon rules give.
    std::vector<int> numbers;
    // The list leaves out 30, 40, 58 to 60 and 84. The loop over 31, 41 and 51 adds seven numbers
    // from each base, such as 31 to 37.
    for (int n = 1; n <= 29; ++n) numbers.push_back(n);
    for (int base : {31, 41, 51})
        for (int b = 0; b < 7; ++b) numbers.push_back(base + b);
    for (int n : {38, 39, 48, 49, 50}) numbers.push_back(n);
    for (int n = 61; n <= 83; ++n) numbers.push_back(n);
    for (int n = 85; n <= 90; ++n) numbers.push_back(n);
    // Guards the list itself: 29 + 21 + 5 + 23 + 6 = 84. Whoever adds or drops icons has to change
    // this count as well.
    ASSERT_EQ(numbers.size(), 84u);
    for (int n : numbers) {
        // Numbers below 10 are padded, so 7 asks for 07.png.
        char path[40];
        std::snprintf(path, sizeof path, "assets/icons_arvore/%02d.png", n);
        auto img = image(path);
        ASSERT_TRUE(img.has_value()) << path;
        EXPECT_GT(opaque_in(*img, 0, 0, img->width(), img->height()), 0) << path;
    }
    for (const char* c : {"knight", "paladin", "sorcerer", "druid"}) {
        EXPECT_TRUE(image(std::string("assets/classes/") + c + ".png").has_value()) << c;
        // For class emblems and skill icons it is enough that the file loads; their pixels are not
        // examined.
        for (int s = 1; s <= 6; ++s)
            EXPECT_TRUE(image("assets/icons/" + std::string(c) + "_" + std::to_string(s) + ".png"))
                << c << s;
    }
    for (int s = 1; s <= 6; ++s)
        EXPECT_TRUE(image("assets/icons/skill_" + std::to_string(s) + ".png")) << s;
    // Every "imagem" of the item catalogue and the shops.
    std::vector<std::string> paths;
    // The path of a catalogue item is added even when it is empty, so an item without a picture is
    // still put to the test below.
    for (const auto& [id, def] : art_test::built_dict("data/itens.json").get_dict("itens"))
        paths.push_back(def.as_dict().get_string("imagem"));
    // A shop entry may leave "imagem" out and is then skipped, unlike a catalogue item.
    for (const auto& [id, loja] : art_test::built_dict("data/npcs.json").get_dict("lojas"))
        for (const Variant& it : loja.as_dict().get_array("itens"))
            if (!it.as_dict().get_string("imagem").empty())
                paths.push_back(it.as_dict().get_string("imagem"));
    // Without any path the loop below would pass without testing anything.
    ASSERT_FALSE(paths.empty());
    for (const std::string& p : paths) {
        auto img = image("assets/" + p);
        ASSERT_TRUE(img.has_value()) << p;
        EXPECT_GT(opaque_in(*img, 0, 0, img->width(), img->height()), 0) << p;
    }
    auto coin = image("assets/items/gold_coin.png");
    ASSERT_TRUE(coin.has_value());
    // The shop crops the coin to its drawn part, so it must have one.
    EXPECT_GT(opaque_in(*coin, 0, 0, coin->width(), coin->height()), 0);
    EXPECT_TRUE(image("assets/ui/logo.png").has_value());
}

TEST(ArtLint, IslandAndWorldMapPictures) {
    // Two separate runs of six ids, twelve water sheets in all. The island sheet in
    // art_shots_test.cpp picks from the same ids.
    std::vector<int> agua;
    for (int id = 4597; id <= 4602; ++id) agua.push_back(id);
    for (int id = 4609; id <= 4614; ++id) agua.push_back(id);
    for (int id : agua) {
        auto img = image("assets/mapa/ilha/agua_" + std::to_string(id) + ".png");
        ASSERT_TRUE(img.has_value()) << id;
        // 14 frames of 32 px side by side, every one filled.
        EXPECT_EQ(img->width(), 14 * 32) << id;
        EXPECT_EQ(img->height(), 32) << id;
        // Full coverage means 14 * 32 * 32 = 14336 drawn pixels; a single clear one fails.
        EXPECT_EQ(opaque_in(*img, 0, 0, img->width(), 32), 14 * 32 * 32) << id;
    }
    for (int id = 4515; id <= 4522; ++id) {
        auto img = image("assets/mapa/ilha/grama_" + std::to_string(id) + ".png");
        ASSERT_TRUE(img.has_value()) << id;
        // Grass must fill its tile because nothing is drawn beneath it, whereas shores have water
        // under them.
        EXPECT_EQ(opaque_in(*img, 0, 0, 32, 32), 32 * 32) << id;
    }
    // Shores are drawn over water: part drawn, part clear.
    for (int id = 4531; id <= 4542; ++id) {
        auto img = image("assets/mapa/ilha/borda_" + std::to_string(id) + ".png");
        ASSERT_TRUE(img.has_value()) << id;
        // The count must lie strictly between 0 and 1024: an empty piece would leave no shore, and
        // a full one would hide the water.
        int n = opaque_in(*img, 0, 0, 32, 32);
        EXPECT_GT(n, 0) << id;
        EXPECT_LT(n, 32 * 32) << id;
    }
    for (const char* f :
         {"piso_swamp", "piso_swamp2", "piso_grass", "piso_grass2", "piso_mud", "piso_dirt"})
        EXPECT_TRUE(image(std::string("assets/mapa/") + f + ".png").has_value()) << f;
    EXPECT_TRUE(image("assets/mapa/tree_01.png").has_value());
    EXPECT_TRUE(image("assets/mapa/rock_01.png").has_value());
}

TEST(ArtLint, PrologueShotsAndStory) {
    Dictionary story = support::shipped_dict("game/intro/cenas.json");
    Array cenas = story.get_array("cenas");
    const char* ids[] = {"cidade", "ceu", "impacto", "cratera", "herois", "rei"};
    // Asserted before the loop, which indexes six scenes; their order must also match the ids
    // above.
    ASSERT_EQ(cenas.size(), 6u);
    EXPECT_FALSE(story.get_dict("narrador").get_string("nome").empty());
    EXPECT_FALSE(story.get_dict("narrador").get_string("titulo").empty());
    for (size_t i = 0; i < 6; ++i) {
        Dictionary c = cenas[i].as_dict();
        EXPECT_EQ(c.get_string("id"), ids[i]);
        std::string titulo = c.get_string("titulo"), fala = c.get_string("fala");
        // size() counts bytes, so an accented letter in UTF-8 counts as two or more towards these
        // limits and the ones for "fala".
        EXPECT_GE(titulo.size(), 7u) << titulo;
        EXPECT_LE(titulo.size(), 16u) << titulo;
        // Only the unaccented letters a to z are caught; the bytes of an accented lower-case
        // letter fall outside that range and pass.
        for (char ch : titulo)
            EXPECT_FALSE(ch >= 'a' && ch <= 'z') << titulo << " is not in capitals";
        EXPECT_GE(fala.size(), 54u) << fala;
        EXPECT_LE(fala.size(), 139u) << fala;
        size_t sentences = 0;
        // Counts closing marks rather than sentences, so an ellipsis typed as three dots adds 3 of
        // the 4 allowed.
        for (char ch : fala) sentences += ch == '.' || ch == '!' || ch == '?';
        EXPECT_GE(sentences, 1u) << fala;
        EXPECT_LE(sentences, 4u) << fala;
        auto img = image(std::string("assets/intro/") + ids[i] + ".png");
        ASSERT_TRUE(img.has_value()) << ids[i];
        // The art covers the screen: opaque, wide.
        EXPECT_EQ(opaque_in(*img, 0, 0, img->width(), img->height()), img->width() * img->height());
        EXPECT_GT(img->width(), img->height());
    }
    // The dialogue portrait is cut from the last shot's face region; it must hold a
    // face, not a flat wall.
    auto rei = image("assets/intro/rei.png");
    ASSERT_TRUE(rei.has_value());
    // The region is given as fractions of the picture, so it follows its size: on a 640 px wide
    // image it runs from x = 182 up to, but not including, 358, and covers the top 49% of the
    // height.
    int x0 = int(rei->width() * 0.285), x1 = int(rei->width() * 0.5607),
        y1 = int(rei->height() * 0.49);
    std::set<uint32_t> colours;
    // Steps of two in both directions sample about a quarter of the pixels, enough to tell a
    // painted face from a plain area.
    for (int y = 0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) colours.insert(rei->get_rgba(x, y));
    // The set keeps distinct packed colours, so a flat area adds one entry however large it is; at
    // least 13 are needed.
    EXPECT_GT(colours.size(), 12u);
}
