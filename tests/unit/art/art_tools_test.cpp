// The art generators on small tables of their own: what they write, how they
// refuse bad lines, and that the same table always gives the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/render/image.hpp"
#include "fx/fx_sheets.hpp"
#include "icons/icon_sheets.hpp"
#include "world/world_art.hpp"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using tools::fx::FxSheets;
using tools::icons::IconSheets;
using tools::world::WorldArt;

// Returns a pointer into the entry held by `files`, so it is valid only while that vector lives
// and stays unchanged. Null means no entry has this exact path.
const std::string* file(const Files& files, const std::string& path) {
    for (const auto& [p, bytes] : files)
        if (p == path) return &bytes;
    return nullptr;
}

// Finds and decodes one generated file. It checks with EXPECT because gtest's ASSERT macros need a
// function returning void; after a failure the caller gets an empty image and its own checks still
// run.
engine::Image png(const Files& files, const std::string& path) {
    const std::string* bytes = file(files, path);
    EXPECT_NE(bytes, nullptr) << path;
    if (!bytes) return {};
    auto img = engine::Image::from_encoded(*bytes);
    EXPECT_TRUE(img.has_value()) << path;
    return img ? *img : engine::Image();
}

// One refused table: the whole input text and the exact message the builder must give for it.
struct Case {
    const char* text;
    const char* error;
};

}  // namespace

TEST(FxSheetsTest, TableGivesEntriesAndSheetsOfTheirLayout) {
    // Effect 7 has 64x64 frames, 7 of them at 80 ms each; missile 4 gives only a cell size.
    FxSheets::Output out = FxSheets::build("e 7 chamas 64x64 7 80\nm 4 bola_fogo 32x32\n");
    ASSERT_TRUE(out.ok) << out.error;
    engine::Dictionary fx = engine::json_parse(*file(out.files, "data/fx.json")).value.as_dict();
    engine::Dictionary e = fx.get_dict("e").get_dict("7");
    EXPECT_EQ(e.get_int("w"), 64);
    EXPECT_EQ(e.get_int("fr"), 7);
    // The table's single duration is written out once per frame, so 7 frames give seven entries of
    // 80.
    EXPECT_EQ(e.get_array("dur"), engine::Array({80, 80, 80, 80, 80, 80, 80}));
    EXPECT_EQ(fx.get_dict("m").get_dict("4").get_int("h"), 32);
    engine::Image sheet = png(out.files, "assets/fx/effects/7.png");
    // Effect frames lie side by side in one row: 7 * 64 = 448 wide and one frame high.
    EXPECT_EQ(sheet.width(), 7 * 64);
    EXPECT_EQ(sheet.height(), 64);
    engine::Image missile = png(out.files, "assets/fx/missiles/4.png");
    // A missile sheet is a 3x3 grid of its 32x32 cells, so each side is 3 * 32 = 96.
    EXPECT_EQ(missile.width(), 96);
    EXPECT_EQ(missile.height(), 96);
    // Compares paths, bytes and the order of the files, so anything that varies between two runs
    // over the same table fails here.
    EXPECT_EQ(FxSheets::build("e 7 chamas 64x64 7 80\nm 4 bola_fogo 32x32\n").files, out.files);
}

TEST(FxSheetsTest, DirectionCellsFollowTheReadersOctants) {
    // The reader picks cell row * 3 + column from the octant of the way, counted
    // counter-clockwise from east: E, NE, N, NW, W, SW, S, SE.
    const int cell_of_octant[8] = {5, 2, 1, 0, 3, 6, 7, 8};
    for (int octant = 0; octant < 8; ++octant) {
        double dx = 0, dy = 0;
        ASSERT_TRUE(FxSheets::cell_direction(cell_of_octant[octant], dx, dy));
        // Image y grows downwards, so dy is negated to measure the angle counter-clockwise. Cell 7
        // points south: dy is positive, atan2 gives -90, and the next line turns that into 270.
        double deg = std::atan2(-dy, dx) * 180 / 3.14159265358979323846;
        if (deg < 0) deg += 360;
        // Adding half an octant centres each 45 degree sector on its direction: 270 gives 292.5 /
        // 45, cut to 6, which is S. The modulo brings angles just below 360 back to octant 0,
        // east.
        EXPECT_EQ(int((deg + 22.5) / 45) % 8, octant);
    }
    double dx = 0, dy = 0;
    // Row 1, column 1 is the middle of the grid, which stands for no direction and must be
    // refused.
    EXPECT_FALSE(FxSheets::cell_direction(4, dx, dy));
}

TEST(FxSheetsTest, BadLinesAreRefusedNamingTheLine) {
    // Nearly every text breaks one thing in an otherwise good line, so the message shows which
    // check caught it. 'sangue' is accepted for an effect but unknown for a missile, and a
    // repeated id is reported on the second line that uses it. A table holding only a comment has
    // no line to name.
    const Case cases[] = {
        {"x 1 sangue 32x32 1 60", "line 1: expected 'e' or 'm' first"},
        {"e 1 sangue 32x32", "line 1: expected e <id> <drawing> <w>x<h> <frames> <ms>"},
        {"e 0 sangue 32x32 1 60", "line 1: bad id '0'"},
        {"e 1 neon 32x32 1 60", "line 1: unknown drawing 'neon'"},
        {"m 1 sangue 32x32", "line 1: unknown drawing 'sangue'"},
        {"e 1 sangue 32x0 1 60", "line 1: bad size '32x0'"},
        {"e 1 sangue 32x32 0 60", "line 1: bad frame count '0'"},
        {"e 1 sangue 32x32 1 0", "line 1: bad duration '0'"},
        {"e 1 sangue 32x32 1 60\ne 1 corte 32x32 1 60", "line 2: id 1 repeats"},
        {"# nothing\n", "the table lists no effect"},
    };
    for (const Case& c : cases) {
        FxSheets::Output out = FxSheets::build(c.text);
        EXPECT_FALSE(out.ok) << c.text;
        EXPECT_EQ(out.error, c.error) << c.text;
    }
}

TEST(IconSheetsTest, KindsGiveTheirSizesAndBadLinesAreRefused) {
    // The kind at the start of a line sets the picture's size, and the file is given relative to
    // assets/.
    IconSheets::Output out = IconSheets::build(
        "item itens/a.png espada c8ccd4 7a5a1e\narvore icons_arvore/01.png coracao c0392b\n"
        "habilidade icons/skill_1.png espada c9a14a\nemblema classes/knight.png espadas c8ccd4 "
        "9b2a22\n"
        "logo ui/logo.png AB\n");
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(png(out.files, "assets/itens/a.png").width(), 32);
    EXPECT_EQ(png(out.files, "assets/icons_arvore/01.png").width(), 64);
    EXPECT_EQ(png(out.files, "assets/icons/skill_1.png").width(), 64);
    EXPECT_EQ(png(out.files, "assets/classes/knight.png").width(), 128);
    // The logo line carries letters instead of a glyph and colours; only a picture that isn't
    // empty is asked for, not a fixed width.
    EXPECT_GT(png(out.files, "assets/ui/logo.png").width(), 0);

    // File names that climb with '..', start with '/' or do not end in .png are refused. A colour
    // that isn't hex gets the message with the whole line format.
    const Case cases[] = {
        {"item itens/a.png nada c0392b", "line 1: unknown glyph 'nada'"},
        {"item ../a.png espada c0392b", "line 1: bad file '../a.png'"},
        {"item /a.png espada c0392b", "line 1: bad file '/a.png'"},
        {"item a.jpg espada c0392b", "line 1: bad file 'a.jpg'"},
        {"item a.png espada red", "line 1: expected <kind> <file> <glyph> <rrggbb> [<rrggbb>]"},
        {"tapete a.png espada c0392b", "line 1: unknown kind 'tapete'"},
        {"item a.png espada c0392b\nitem a.png anel c0392b", "line 2: file 'a.png' repeats"},
        {"logo a.png Ab", "line 1: the logo takes capital letters only"},
    };
    for (const Case& c : cases) {
        IconSheets::Output bad = IconSheets::build(c.text);
        EXPECT_FALSE(bad.ok) << c.text;
        EXPECT_EQ(bad.error, c.error) << c.text;
        // A refused table must give no files at all, even when an earlier line was good, as in the
        // repeated 'a.png' case.
        EXPECT_TRUE(bad.files.empty()) << c.text;
    }
}

TEST(WorldArtTest, PicturesHaveTheirReadersSizesAndBadLinesAreRefused) {
    // One line for each of seven kinds; agua, piso and cena are also decoded below, while the
    // others only have to be accepted.
    const char* table =
        "agua mapa/ilha/agua_1.png 14 0\ngrama mapa/ilha/grama_1.png 3\nborda "
        "mapa/ilha/borda_1.png dse\n"
        "piso mapa/piso_dirt.png dirt\narvore mapa/tree_01.png 2\nrocha mapa/rock_01.png 1\n"
        "cena intro/rei.png rei\n";
    WorldArt::Output out = WorldArt::build(table);
    ASSERT_TRUE(out.ok) << out.error;
    engine::Image agua = png(out.files, "assets/mapa/ilha/agua_1.png");
    // The 14 frames of water sit in one row of 32 pixel tiles, 448 pixels wide.
    EXPECT_EQ(agua.width(), 14 * 32);
    EXPECT_EQ(agua.height(), 32);
    EXPECT_EQ(png(out.files, "assets/mapa/piso_dirt.png").width(), 64);
    engine::Image rei = png(out.files, "assets/intro/rei.png");
    EXPECT_EQ(rei.width(), 640);
    EXPECT_EQ(rei.height(), 360);
    EXPECT_EQ(WorldArt::build(table).files, out.files);

    // Zero water frames get the line format as their message, unlike the effects table, which
    // names the bad count.
    const Case cases[] = {
        {"borda a.png nne", "line 1: unknown borda 'nne'"},
        {"cena a.png festa", "line 1: unknown cena 'festa'"},
        {"piso a.png lava", "line 1: unknown piso 'lava'"},
        {"agua a.png 0 1", "line 1: expected agua <file> <frames> <variant>"},
        {"grama a.png x", "line 1: expected a variant number"},
        {"grama ../a.png 1", "line 1: bad file '../a.png'"},
        {"# nothing", "the table lists no picture"},
    };
    for (const Case& c : cases) {
        WorldArt::Output bad = WorldArt::build(c.text);
        EXPECT_FALSE(bad.ok) << c.text;
        EXPECT_EQ(bad.error, c.error) << c.text;
    }
}
