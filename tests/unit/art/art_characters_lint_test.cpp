// Checks the generated character art against what its readers expect: the
// outfit and mount sheets with their masks (data/outfits.json), the creature
// sheets (data/creatures.json) and the avatar atlas. Also writes contact sheets
// of all three to shots/ for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "avatars/avatar_atlas.hpp"
#include "creatures/creature_sheet.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/render/image.hpp"
#include "engine/render/outfit_recolor.hpp"
#include "game/view/monstros_visual.hpp"
#include "game/world/slug_monstro.hpp"
#include "outfits/outfit_sheets.hpp"
#include "support/shipped_data.hpp"
#include "tileset/png_file.hpp"

namespace {

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Variant;

// Reads the built catalogues through GameData, decodes the sheets they name and measures pixels to
// confirm the frame sizes, anchors and boxes in the records. The fixture's static helpers turn a
// relative path into a Dictionary or an Image and record a test failure if that goes wrong. The
// free functions below it measure, compare or copy regions of those images, and work in
// whole-sheet coordinates. Tests under ArtCharacters need the built data that SetUpTestSuite
// selects, while those under ArtGenerators call the generators on small inline tables or images.
// The last test asserts little and mainly paints pictures.
class ArtCharacters : public ::testing::Test {
  protected:
    // Runs once, ahead of the suite's first test, because json and png read from GameData's
    // current root.
    static void SetUpTestSuite() { support::use_built_data(); }

    // Uses EXPECT rather than ASSERT because a gtest ASSERT is a bare return and won't compile in
    // a function that returns a value. A missing or unparsable file therefore yields an empty
    // Dictionary and the caller carries on with it.
    static Dictionary json(const std::string& rel) {
        auto text = engine::GameData::instance().read(rel);
        EXPECT_TRUE(text.has_value()) << rel << " is missing";
        if (!text) return {};
        engine::JsonResult r = engine::json_parse(*text);
        EXPECT_TRUE(r.ok && r.value.is_dict()) << rel << " is not a JSON object";
        return r.ok ? r.value.as_dict() : Dictionary();
    }
    // Fails in the same soft way as json: a missing or undecodable file gives an empty Image, so
    // callers that go on to use its pixels should check its size first.
    static Image png(const std::string& rel) {
        auto bytes = engine::GameData::instance().read(rel);
        EXPECT_TRUE(bytes.has_value()) << rel << " is missing";
        if (!bytes) return {};
        std::optional<Image> img = Image::from_encoded(*bytes);
        EXPECT_TRUE(img.has_value()) << rel << " is not an image";
        return img ? *img : Image();
    }
};

// The result is in coordinates of the whole image, not of the region, so callers subtract the
// region's origin. A blank region is recognised by a width of 0.
engine::Rect2i used(const Image& img, int x, int y, int w, int h) {
    return img.get_used_rect(engine::Rect2i{{x, y}, {w, h}});
}

// Lowest drawn row of a region, relative to its top; -1 when empty.
int bottom(const Image& img, int x, int y, int w, int h) {
    // The rectangle's end is exclusive, hence the - 1. With y = 64 and drawn rows 70 to 125,
    // position 70 and size 56 give 70 + 56 - 1 - 64 = 61.
    engine::Rect2i r = used(img, x, y, w, h);
    return r.size.x == 0 ? -1 : r.position.y + r.size.y - 1 - y;
}

// The region of the image as its own image, or empty when it is blank.
bool same_region(const Image& img, int x0, int y0, int x1, int y1, int w, int h) {
    // Compares two w by h regions of one image, pixel by pixel including alpha, and stops at the
    // first difference. Two blank regions count as the same, so callers check separately that
    // frames are drawn.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.get_rgba(x0 + x, y0 + y) != img.get_rgba(x1 + x, y1 + y)) return false;
    return true;
}

// Draws `src`'s region scaled by `s` with its top-left at (dx, dy), over `dst`.
void over(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy, int s) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = src.get_pixel(sx + x, sy + y);
            // Fully transparent pixels are skipped so what is already on dst shows through; this
            // is what lets add-on layers and riders be stacked by repeated calls.
            if (c.a <= 0) continue;
            // One source pixel becomes an s by s block. With s = 3 and dx = 10, source column 2
            // fills columns 16 to 18.
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) dst.set_pixel(dx + x * s + i, dy + y * s + j, c);
        }
}

std::filesystem::path shots_dir() {
    // An explicit RENDER_TEST_SHOTS wins, then a shots folder beside the data root (a root of
    // /b/dados gives /b/shots), and last the system's temporary folder.
    if (const char* d = std::getenv("RENDER_TEST_SHOTS")) return d;
    if (const char* data = std::getenv("CLIENTE_DATA"))
        return std::filesystem::path(data).parent_path() / "shots";
    return std::filesystem::temp_directory_path();
}

void save_shot(const Image& img, const std::string& name) {
    // The folder is made on demand, and calling this again when it exists does no harm.
    std::filesystem::create_directories(shots_dir());
    EXPECT_TRUE(img.save_png((shots_dir() / (name + ".png")).string()));
}

// A palette entry near enough for a picture: hue by column, saturation and value
// by row, grey in column 0.
Color palette(int i) {
    // Saturation and value for the seven rows, so i must stay within 0 to 132 (7 rows of 19); a
    // larger index would read past this table.
    static constexpr double SV[7][2] = {{0.25, 1.0}, {0.25, 0.75}, {0.5, 0.75}, {0.667, 0.75},
                                        {1.0, 1.0},  {1.0, 0.75},  {1.0, 0.5}};
    const int k = i % 19, r = i / 19;
    // Greys darken down the column: index 0 is white, and 114, in row 6, gives 1 - 114 / 133,
    // about 0.14.
    if (k == 0) {
        float v = float(1.0 - i / 133.0);
        return Color(v, v, v);
    }
    // Standard HSV to RGB with the hue measured in sixths of the circle. Index 78 is column 2, row
    // 4: h = 0.67, s = v = 1, sector 0, t = 0.67, which is the orange (1, 0.67, 0). Column 18
    // gives h = 6, and the % 6 below brings it back to sector 0, pure red.
    double h = k / 18.0 * 6, s = SV[r][0], v = SV[r][1];
    int sector = int(h) % 6;
    double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return Color(float(rgb[sector][0]), float(rgb[sector][1]), float(rgb[sector][2]));
}

bool is_mask_colour(uint32_t rgba) {
    // Alpha is the low byte of the packed value. A transparent pixel passes whatever its colour
    // bytes hold; otherwise it must be fully opaque and exactly yellow, red, green or blue, so a
    // blended edge pixel is refused.
    if ((rgba & 0xFF) == 0) return true;
    uint32_t rgb = rgba >> 8;
    return (rgba & 0xFF) == 0xFF &&
           (rgb == 0xFFFF00 || rgb == 0xFF0000 || rgb == 0x00FF00 || rgb == 0x0000FF);
}

TEST_F(ArtCharacters, OutfitSheetsAndMasksHaveTheLayoutOfTheirRecords) {
    const Dictionary cat = json("data/outfits.json");
    const Dictionary outfits = cat.get_dict("outfits"), mounts = cat.get_dict("mounts");
    ASSERT_TRUE(outfits.get_dict("warrior").has("m")) << "warrior m is every look's fallback";
    for (const char* id : {"warrior", "hunter", "mage", "druid"})
        for (const char* sex : {"m", "f"}) EXPECT_TRUE(outfits.get_dict(id).has(sex)) << id << sex;
    // These flags record which kinds of record the catalogue contains. They are asserted after the
    // loops, so the per-kind checks can't pass merely because no record of that kind exists.
    bool layered = false, mounted = false, unmounted = false, male_only = false, hyphen = false;
    for (const auto& [key, value] : outfits) {
        const std::string id = key.as_string();
        const Dictionary sexes = value.as_dict();
        male_only = male_only || (sexes.has("m") && !sexes.has("f"));
        for (const auto& [sex_key, def_v] : sexes) {
            const std::string where = id + "_" + sex_key.as_string();
            const Dictionary def = def_v.as_dict();
            // L counts the layers stacked down the sheet: the body, then two add-ons when it is 3.
            // Each layer takes four rows of height h, one per facing.
            const int L = int(def.get_int("L")), w = int(def.get_int("w")),
                      h = int(def.get_int("h"));
            const int wf = int(def.get_int("wf"));
            ASSERT_TRUE(L == 1 || L == 3) << where;
            ASSERT_GT(w, 0) << where;
            ASSERT_GT(h, 0) << where;
            // At least one walking frame is needed, because the step check further down compares
            // column 0 with column 1.
            ASSERT_GE(wf, 1) << where;
            layered = layered || L == 3;
            const bool has_mount_pose = def.has("mw");
            mounted = mounted || has_mount_pose;
            unmounted = unmounted || !has_mount_pose;
            // The size checks below count on these reading as 0 when a record has no mount pose,
            // so that the mounted terms drop out.
            const int mw = int(def.get_int("mw")), mh = int(def.get_int("mh"));
            const int mwf = int(def.get_int("mwf"));
            Image sheet = png("assets/outfits/" + where + ".png");
            Image mask = png("assets/outfits/" + where + "_mask.png");
            ASSERT_FALSE(sheet.empty()) << where;
            // The on-foot and mounted blocks share one sheet and may differ in width, so the width
            // only has to hold the wider one. The height must match exactly: with L = 3 and h = mh
            // = 64 it is 768 + 768 = 1536.
            EXPECT_GE(sheet.width(), w * (wf + 1)) << where;
            EXPECT_GE(sheet.width(), mw * (mwf + 1)) << where;
            EXPECT_EQ(sheet.height(), 4 * L * h + 4 * L * mh) << where;
            ASSERT_EQ(mask.width(), sheet.width()) << where;
            ASSERT_EQ(mask.height(), sheet.height()) << where;
            bool marked = false;
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x) {
                    uint32_t m = mask.get_rgba(x, y);
                    ASSERT_TRUE(is_mask_colour(m)) << where << " mask at " << x << "," << y;
                    marked = marked || (m & 0xFF);
                    // A marked mask pixel must lie over a drawn sheet pixel, since the mask only
                    // says where a look's colour goes. ASSERT stops at the first bad pixel instead
                    // of reporting thousands.
                    if (m & 0xFF) {
                        ASSERT_GT(sheet.get_pixel(x, y).a, 0.0f) << where << " mask marks a hole";
                    }
                }
            EXPECT_TRUE(marked) << where << ": nothing takes the look's colours";
            // The anchor stands inside the frame, 16 pixels above the soles.
            const int ax = int(def.get_int("ax", -1)), ay = int(def.get_int("ay", -1));
            // The default of -1 makes a record without ax or ay fail here.
            EXPECT_TRUE(ax >= 0 && ax < w && ay >= 0 && ay < h) << where;
            // Measured on the top-left frame only, which is the first facing standing still. If
            // its lowest drawn row is 60, ay must be 44.
            EXPECT_EQ(ay + 16, bottom(sheet, 0, 0, w, h)) << where;
            for (int f = 0; f < 4; ++f) {
                // Column 0 is the standing frame and 1 to wf are the walking ones, hence <= wf.
                for (int c = 0; c <= wf; ++c)
                    EXPECT_GT(used(sheet, c * w, f * h, w, h).size.x, 0)
                        << where << " " << f << "," << c;
                EXPECT_FALSE(same_region(sheet, 0, f * h, w, f * h, w, h))
                    << where << " does not step";
            }
            // The four facings of a layer are measured together, so an add-on that is hidden from
            // one side still passes as long as another side shows it.
            for (int l = 1; l < L; ++l)
                EXPECT_GT(used(sheet, 0, l * 4 * h, w, 4 * h).size.x, 0)
                    << where << " add-on " << l;
            if (has_mount_pose) {
                // Mounted rows start below all the on-foot layers and have their own frame size
                // and anchor. The loop below checks just the first four of them, the body layer.
                const int y0 = 4 * L * h, mx = int(def.get_int("max", -1)),
                          my = int(def.get_int("may", -1));
                EXPECT_TRUE(mx >= 0 && mx < mw && my >= 0 && my < mh) << where;
                for (int f = 0; f < 4; ++f)
                    for (int c = 0; c <= mwf; ++c)
                        EXPECT_GT(used(sheet, c * mw, y0 + f * mh, mw, mh).size.x, 0) << where;
            }
        }
    }
    EXPECT_TRUE(layered && mounted && unmounted && male_only);
    for (const auto& [key, value] : mounts) {
        const std::string id = key.as_string();
        hyphen = hyphen || id.find('-') != std::string::npos;
        const Dictionary d = value.as_dict();
        // Mounts have a single layer, so unlike outfits both sheet dimensions must match the
        // record exactly: one standing column plus wf walking ones, and four facings.
        const int w = int(d.get_int("w")), h = int(d.get_int("h")), wf = int(d.get_int("wf"));
        ASSERT_GE(wf, 1) << id;
        EXPECT_TRUE(d.has("rdy")) << id;
        Image sheet = png("assets/mounts/" + id + ".png");
        EXPECT_EQ(sheet.width(), w * (wf + 1)) << id;
        EXPECT_EQ(sheet.height(), 4 * h) << id;
        // Mounts follow the same rule as outfits, with the anchor 16 rows above the lowest drawn
        // row of the first frame.
        EXPECT_EQ(d.get_int("ay") + 16, bottom(sheet, 0, 0, w, h)) << id;
        for (int f = 0; f < 4; ++f)
            for (int c = 0; c <= wf; ++c)
                EXPECT_GT(used(sheet, c * w, f * h, w, h).size.x, 0) << id;
    }
    EXPECT_TRUE(hyphen) << "no mount id with a hyphen";
}

// Every creature type a catalogue names: monsters, bosses, summons, the classes,
// the city emblems and the stages' groups.
std::set<std::string> named_creatures() {
    // A set, because the sources below overlap and one creature may be named by several of them.
    // The minotaur is included whatever the catalogues say.
    std::set<std::string> out = {"minotaur"};
    auto keys = [&](const Dictionary& d) {
        for (const auto& [k, _] : d) out.insert(k.as_string());
    };
    Dictionary balance = support::shipped_dict("game/sim/balance.json");
    keys(balance.get_dict("classes"));
    keys(balance.get_dict("monsters"));
    keys(balance.get_dict("boss"));
    keys(support::shipped_dict("data/monstros.json").get_dict("monstros"));
    // Only spells that carry a criatura key add a creature; entries that are not dictionaries are
    // passed over.
    for (const auto& [_, spell] : support::shipped_dict("data/arvore/magias.json"))
        if (spell.is_dict() && spell.as_dict().has("criatura"))
            out.insert(spell.as_dict().get_string("criatura"));
    for (const Variant& city : support::shipped_dict("data/mundo.json").get_array("cidades")) {
        const Dictionary c = city.as_dict();
        if (!c.get_string("emblema").empty()) out.insert(c.get_string("emblema"));
        for (const Variant& stage : c.get_array("fases")) {
            const Dictionary s = stage.as_dict();
            // The type is checked first, so a stage without a boss name does not put an empty id
            // in the set.
            if (s.get("boss").is_string()) out.insert(s.get_string("boss"));
            for (const Variant& g : s.get_array("grupos"))
                out.insert(g.as_dict().get_string("type"));
        }
    }
    return out;
}

TEST_F(ArtCharacters, EveryNamedCreatureHasASheetMeasuredOnItsPixels) {
    const Dictionary creatures = json("data/creatures.json").get_dict("creatures");
    const std::set<std::string> named = named_creatures();
    // A lower bound, so that catalogues which load empty can't make the loop below pass with
    // almost nothing to check.
    EXPECT_GE(named.size(), 16u);
    for (const std::string& id : named) EXPECT_TRUE(creatures.has(id)) << id << " has no sheet";
    bool walks = false, stands_still = false;
    for (const auto& [key, value] : creatures) {
        const std::string id = key.as_string();
        const Dictionary d = value.as_dict();
        const int fw = int(d.get_int("fw")), fh = int(d.get_int("fh"));
        const int idle = int(d.get_int("idle")), walk = int(d.get_int("walk"));
        ASSERT_TRUE(fw > 0 && fh > 0 && idle >= 1 && walk >= 1) << id;
        walks = walks || walk > 1;
        stands_still = stands_still || walk == 1;
        EXPECT_FALSE(d.get_string("name").empty()) << id;
        Image sheet = png("assets/creatures/" + id + ".png");
        // Idle and walk rows share one sheet, so its width follows the longer of the two. Rows 0
        // to 3 are the idle facings and rows 4 to 7 the walking ones.
        ASSERT_EQ(sheet.width(), fw * std::max(idle, walk)) << id;
        ASSERT_EQ(sheet.height(), fh * 8) << id;
        // The box of every drawn frame, and nothing beyond each row's frame count.
        int x0 = fw, y0 = fh, x1 = 0, y1 = 0;
        // The box starts inside out (minimum at the frame size, maximum at 0), so the first drawn
        // frame replaces all four limits and later ones can only widen it.
        for (int row = 0; row < 8; ++row) {
            const int frames = row < 4 ? idle : walk;
            for (int c = 0; c < std::max(idle, walk); ++c) {
                engine::Rect2i r = used(sheet, c * fw, row * fh, fw, fh);
                // With idle = 2 and walk = 4, columns 2 and 3 of the idle rows are padding and
                // must be blank.
                if (c >= frames) {
                    EXPECT_EQ(r.size.x, 0) << id << " draws past its frames in row " << row;
                    continue;
                }
                ASSERT_GT(r.size.x, 0) << id << " row " << row << " frame " << c << " is empty";
                // Sheet coordinates are turned into frame coordinates before merging: column 2 of
                // 64-pixel frames with a drawing starting at 140 gives 140 - 128 = 12.
                x0 = std::min(x0, r.position.x - c * fw);
                y0 = std::min(y0, r.position.y - row * fh);
                x1 = std::max(x1, r.position.x - c * fw + r.size.x);
                y1 = std::max(y1, r.position.y - row * fh + r.size.y);
            }
            // With a single walk frame there is no second column of the walk to compare.
            if (row >= 4 && walk > 1) {
                EXPECT_FALSE(same_region(sheet, 0, row * fh, fw, row * fh, fw, fh))
                    << id << " does not step";
            }
        }
        // The record holds position and size. Because x1 and y1 are exclusive ends, plain
        // subtraction gives the size: x0 = 10 and x1 = 50 make a width of 40.
        EXPECT_EQ(d.get("used"), Variant(Array{x0, y0, x1 - x0, y1 - y0})) << id;
        const int ax = int(d.get_int("ax", -1)), ay = int(d.get_int("ay", -1));
        EXPECT_TRUE(ax >= 0 && ax < fw && ay >= 0 && ay < fh) << id;
        // Here the anchor is the lowest drawn row itself, without the 16 pixels that outfits and
        // mounts keep between the two.
        EXPECT_EQ(ay, bottom(sheet, 0, 0, fw, fh)) << id << ": the anchor is not at the feet";
        // Facings are drawn, not copied.
        EXPECT_FALSE(same_region(sheet, 0, 0, 0, fh, fw, fh)) << id << ": south and north match";
        EXPECT_FALSE(same_region(sheet, 0, 2 * fh, 0, 3 * fh, fw, fh))
            << id << ": east and west match";
    }
    EXPECT_TRUE(walks && stands_still);
}

// The visual table names, for every monster and boss, sounds the build made, a
// blood kind the view knows and a corpse the creature generator painted.
TEST_F(ArtCharacters, EveryMonsterHasItsVisualsAndCorpse) {
    const Dictionary table = json("data/monstros_visual.json");
    Dictionary balance = support::shipped_dict("game/sim/balance.json");
    std::set<std::string> monsters;
    // The three sources are merged into one set, so an id found in more than one is checked once.
    for (const Dictionary& d : {balance.get_dict("monsters"), balance.get_dict("boss"),
                                support::shipped_dict("data/monstros.json").get_dict("monstros")})
        for (const auto& [k, _] : d) monsters.insert(k.as_string());
    EXPECT_GE(monsters.size(), 8u);
    for (const std::string& id : monsters) EXPECT_TRUE(table.has(id)) << id << " has no visuals";
    std::set<std::string> kinds;
    // Goes through the table's own rows, not the monsters set, so an entry for an id no catalogue
    // names is held to the same rules.
    for (const auto& [key, value] : table) {
        const std::string id = key.as_string();
        ASSERT_TRUE(value.is_dict()) << id;
        const Dictionary d = value.as_dict();
        const std::string blood = d.get_string("sangue");
        EXPECT_TRUE(view::MonstrosVisual::SANGUE.count(blood)) << id << ": blood '" << blood << "'";
        kinds.insert(blood);
        for (const char* moment : {"death", "atk", "hurt"}) {
            const std::string name = d.get_dict("som").get_string(moment);
            EXPECT_TRUE(engine::GameData::instance().read("assets/sfx/" + name + ".ogg"))
                << id << " " << moment << ": no sound '" << name << "'";
        }
        const std::string img = d.get_string("img");
        // ASSERT, because the path is then joined to assets/ and read.
        ASSERT_TRUE(view::MonstrosVisual::img_valida(img)) << id << ": '" << img << "'";
        EXPECT_EQ(img, "creatures/corpses/" + id + ".png") << id;
        Image body = png("assets/" + img);
        EXPECT_GT(used(body, 0, 0, body.width(), body.height()).size.x, 8) << id;
        // Lying down: wider than tall, except a beast turned over.
        const Dictionary sheet = json("data/creatures.json").get_dict("creatures").get_dict(id);
        // A body turned a quarter lies along its former height, and trimming can only shorten it,
        // so fh bounds its width. A beast turned over keeps its width and must fit the same bound.
        EXPECT_LE(body.width(), int(sheet.get_int("fh"))) << id;
    }
    EXPECT_TRUE(kinds.count("venom")) << "no creature bleeds venom";
    EXPECT_GE(kinds.size(), 4u);
}

TEST(ArtGenerators, CorpsesLieDownCutToTheirDrawing) {
    using tools::creatures::CreatureSheet;
    // A 4 x 3 frame at (4, 0) of a sheet: a 2 x 3 drawing whose top-left pixel
    // is red, bottom-right blue.
    tools::tileset::Image sheet(8, 3);
    // Columns 4 and 7 of the sheet stay blank, so the frame has an empty column on either side of
    // the drawing for the trimming to remove.
    for (int y = 0; y < 3; ++y)
        for (int x = 5; x < 7; ++x) sheet.set(x, y, 0x808080);
    sheet.set(5, 0, 0xFF0000);
    sheet.set(6, 2, 0x0000FF);
    auto at = [](const tools::tileset::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        // The order matters: strong red, then strong blue, then anything drawn. The grey 0x80 is
        // 128, below 150 in both channels, so it falls through to 'g'.
        return p[0] > 150 ? 'r' : p[2] > 150 ? 'b' : p[3] ? 'g' : '.';
    };
    // A humanoid on its back: the head (top) to the left, the right side up.
    tools::tileset::Image lying = CreatureSheet::corpse_of(sheet, 4, 0, 4, 3, false);
    // Width and height swap in a quarter turn anticlockwise. Within the 2 x 3 drawing (x, y) goes
    // to (y, 1 - x): red moves from (0, 0) to (0, 1) and blue from (1, 2) to (2, 0).
    ASSERT_EQ(lying.width, 3);
    ASSERT_EQ(lying.height, 2);
    EXPECT_EQ(at(lying, 0, 1), 'r');
    EXPECT_EQ(at(lying, 2, 0), 'b');
    // A beast belly up.
    tools::tileset::Image over = CreatureSheet::corpse_of(sheet, 4, 0, 4, 3, true);
    // This is a vertical flip, (x, y) to (x, 2 - y), and not a half turn: red stays in column 0,
    // where a half turn would have put it at (1, 2).
    ASSERT_EQ(over.width, 2);
    ASSERT_EQ(over.height, 3);
    EXPECT_EQ(at(over, 0, 2), 'r');
    EXPECT_EQ(at(over, 1, 0), 'b');
    EXPECT_EQ(at(over, 0, 0), 'g');

    // The flag paints one; a value is refused.
    const char* line = "orc humanoid name=Orc corpse frame=64x64 idle=1 walk=1\n";
    auto out = CreatureSheet::build(line);
    ASSERT_TRUE(out.ok) << out.error;
    bool painted = false;
    // The output is a list of path and bytes pairs, so the corpse is searched for by its path and
    // must not be empty.
    for (const auto& [rel, bytes] : out.files)
        painted = painted || (rel == "assets/creatures/corpses/orc.png" && !bytes.empty());
    EXPECT_TRUE(painted);
    auto bad = CreatureSheet::build("orc humanoid name=Orc corpse=2\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("line 1: corpse"), std::string::npos) << bad.error;
}

TEST_F(ArtCharacters, AvatarAtlasHoldsOneDistinctPortraitPerCell) {
    Image atlas = png("assets/avatares/atlas.png");
    // 11 columns by 10 rows of 112-pixel cells, which gives the 110 portraits walked below.
    ASSERT_EQ(atlas.width(), 1232);
    ASSERT_EQ(atlas.height(), 1120);
    std::set<std::vector<uint32_t>> seen;
    for (int i = 0; i < 110; ++i) {
        // Cells run row by row: portrait 25 is column 3, row 2, so it starts at (336, 224).
        const int x0 = (i % 11) * 112, y0 = (i / 11) * 112;
        std::vector<uint32_t> px;
        std::set<uint32_t> colours;
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 112; ++x) {
                px.push_back(atlas.get_rgba(x0 + x, y0 + y));
                colours.insert(px.back());
                ASSERT_EQ(px.back() & 0xFF, 0xFFu) << "portrait " << i << " has a hole";
            }
        EXPECT_GE(colours.size(), 12u) << "portrait " << i << " is nearly blank";
        // insert reports false when an identical pixel list is already there, so only exact copies
        // are caught. The move leaves px unusable, which is why this check comes last.
        EXPECT_TRUE(seen.insert(std::move(px)).second) << "portrait " << i << " repeats";
    }
}

// A run of the generators here gives the very bytes that the build's own run wrote.
TEST_F(ArtCharacters, GeneratorsRepeatTheBuildsOutputByteForByte) {
    auto table = [](const char* name) {
        return engine::read_file(support::source_root() / "tools/content" / name).value_or("");
    };
    auto outfits = tools::outfits::OutfitSheets::build(table("outfits.txt"));
    ASSERT_TRUE(outfits.ok) << outfits.error;
    // Compares the files this run produced; a built file the generator no longer makes would go
    // unnoticed. A missing built file reads as empty text and so differs from real output.
    for (const auto& [rel, bytes] : outfits.files)
        EXPECT_EQ(engine::GameData::instance().read(rel).value_or(""), bytes) << rel;
    auto creatures = tools::creatures::CreatureSheet::build(table("criaturas.txt"));
    ASSERT_TRUE(creatures.ok) << creatures.error;
    for (const auto& [rel, bytes] : creatures.files)
        EXPECT_EQ(engine::GameData::instance().read(rel).value_or(""), bytes) << rel;
    auto avatars = tools::avatars::AvatarAtlas::build(table("avatares.txt"));
    ASSERT_TRUE(avatars.ok) << avatars.error;
    // The generator returns pixels here, not files, so they are encoded first; the test therefore
    // also needs the PNG encoder to give the same bytes for the same image.
    EXPECT_EQ(engine::GameData::instance().read("assets/avatares/atlas.png").value_or(""),
              tools::tileset::PngFile::encode(avatars.atlas));
}

TEST(ArtGenerators, BadTablesAreRefusedNamingTheLine) {
    using tools::outfits::OutfitSheets;
    struct Case {
        const char* table;
        const char* error;
    };
    // Each error is a fragment that must appear somewhere in the message, not the whole text. The
    // first table is refused for lacking warrior m, the look the others fall back on.
    const Case cases[] = {
        {"outfit mage m hair=short\n", "warrior m"},
        {"outfit warrior m\noutfit warrior m\n", "line 2"},
        {"outfit warrior m mounted=pony\n", "line 1: mount 'pony'"},
        {"outfit ../x m\n", "not an outfit slug"},
        {"outfit warrior x\n", "sex must be"},
        {"outfit warrior m addon1=cape cape=@body\n", "layers=3"},
        {"outfit warrior m layers=3 addon1=cape\n", "'cape' is not set"},
        {"outfit warrior m torso=@arms\n", "torso"},
        {"outfit warrior m wings=1\n", "unknown key wings"},
    };
    for (const Case& c : cases) {
        auto out = OutfitSheets::build(c.table);
        EXPECT_FALSE(out.ok) << c.table;
        EXPECT_NE(out.error.find(c.error), std::string::npos) << c.table << " -> " << out.error;
        // A refused table must leave no partial output behind.
        EXPECT_TRUE(out.files.empty());
    }
    auto av = tools::avatars::AvatarAtlas::build("race human\n");
    EXPECT_FALSE(av.ok);
    EXPECT_NE(av.error.find("missing"), std::string::npos) << av.error;
}

// Contact sheets for review: every look in its class colours, with add-ons and
// riding; every creature standing in four facings and walking east; the atlas.
TEST_F(ArtCharacters, ContactSheets) {
    const Color ground(0.23f, 0.33f, 0.2f, 1);
    const Dictionary cat = json("data/outfits.json");
    const Dictionary outfits = cat.get_dict("outfits");
    const std::map<std::string, std::array<int, 4>> colours = {{"warrior", {78, 88, 95, 114}},
                                                               {"hunter", {95, 116, 120, 115}},
                                                               {"mage", {94, 79, 85, 114}},
                                                               {"druid", {86, 87, 79, 114}},
                                                               {"citizen", {2, 21, 41, 114}}};
    const int S = 3, CW = 64;
    // Starts at 1 to leave room for the row of horses under the looks; each outfit then adds one
    // row per sex.
    int rows = 1;
    for (const auto& [_, v] : outfits) rows += int(v.as_dict().size());
    Image shot(CW * S * 9, 64 * S * rows + 8, ground);
    int y = 0;
    const Dictionary horse_def = cat.get_dict("mounts").get_dict("war-horse");
    Image horse = png("assets/mounts/war-horse.png");
    engine::OutfitRecolor recolor;
    Image rider;
    Dictionary rider_def;
    for (const auto& [key, value] : outfits) {
        const std::string id = key.as_string();
        for (const auto& [sex, def_v] : value.as_dict()) {
            const Dictionary def = def_v.as_dict();
            const int L = int(def.get_int("L")), w = int(def.get_int("w")),
                      h = int(def.get_int("h"));
            const std::string stem = "assets/outfits/" + id + "_" + sex.as_string();
            std::array<Color, 4> c;
            // An outfit without colours of its own in the table above borrows the warrior's.
            auto idx = colours.count(id) ? colours.at(id) : colours.at("warrior");
            for (int i = 0; i < 4; ++i) c[size_t(i)] = palette(idx[size_t(i)]);
            Image sheet =
                engine::OutfitRecolor::recolor(png(stem + ".png"), png(stem + "_mask.png"), c);
            // Standing in four facings, then walking east; add-ons on when present.
            for (int col = 0; col < 8; ++col) {
                // Columns 0 to 3 show the standing frame of each facing. Columns 4 to 7 stay on
                // facing 2, east, and show frames 1 to 4.
                const int face = col < 4 ? col : 2, frame = col < 4 ? 0 : col - 3;
                // Layers are drawn body first so add-ons land on top. Layer l starts l * 4 rows
                // down, so east on layer 1 is row 6.
                for (int l = 0; l < L; ++l)
                    over(shot, sheet, frame * w, (l * 4 + face) * h, w, h,
                         col * CW * S + (CW - w) / 2 * S, y, S);
            }
            // Last, the body alone, without its add-ons.
            if (L > 1) over(shot, sheet, 0, 0, w, h, 8 * CW * S + (CW - w) / 2 * S, y, S);
            // Overwritten by each look that can ride, so the last one in the catalogue's order
            // becomes the rider below.
            if (def.has("mw")) {
                rider = sheet;
                rider_def = def;
            }
            y += 64 * S;
        }
    }
    // The horse in four facings, the last one ridden by the mounted pose.
    const int hw = int(horse_def.get_int("w")), hh = int(horse_def.get_int("h"));
    for (int col = 0; col < 8; ++col) {
        // Columns 4 to 7 repeat the four facings with frames 1 to 4, so the horse is shown
        // stepping while it is ridden.
        const int face = col % 4, frame = col < 4 ? 0 : 1 + col % 4;
        over(shot, horse, frame * hw, face * hh, hw, hh, col * CW * S, y, S);
        if (col >= 4 && !rider.empty()) {
            const int L = int(rider_def.get_int("L")), y0 = 4 * L * int(rider_def.get_int("h"));
            const int mw = int(rider_def.get_int("mw")), mh = int(rider_def.get_int("mh"));
            // Drawn after the horse, and from the same corner of the cell, so the rider sits on
            // top and lines up with it. The modulo keeps the frame inside the mounted pose's own
            // count: with mwf = 2, frame 4 becomes 4 % 3 = 1.
            for (int l = 0; l < L; ++l)
                over(shot, rider, (frame % (int(rider_def.get_int("mwf")) + 1)) * mw,
                     y0 + (l * 4 + face) * mh, mw, mh, col * CW * S, y, S);
        }
    }
    save_shot(shot, "art_outfits");

    const Dictionary creatures = json("data/creatures.json").get_dict("creatures");
    const int CS = 2, cell = 112;
    int height = 0;
    // Creatures differ in frame height, so the picture is as tall as their sum, and y later
    // advances by each one's own height.
    for (const auto& [_, v] : creatures) height += int(v.as_dict().get_int("fh")) * CS;
    Image cshot(cell * CS * 8, height, ground);
    y = 0;
    for (const auto& [key, value] : creatures) {
        const Dictionary d = value.as_dict();
        const int fw = int(d.get_int("fw")), fh = int(d.get_int("fh"));
        const int walk = int(d.get_int("walk")), idle = int(d.get_int("idle"));
        Image sheet = png("assets/creatures/" + key.as_string() + ".png");
        for (int col = 0; col < 8; ++col) {
            // Row 6 is walking east. A creature with a single walk frame shows its idle east row,
            // 2, instead.
            const int row = col < 4 ? col : (walk > 1 ? 6 : 2);
            // The four right-hand columns wrap around the available frames: with walk = 3 they
            // show 0, 1, 2, 0.
            const int frame = col < 4 ? 0 : (col - 4) % (walk > 1 ? walk : idle);
            over(cshot, sheet, frame * fw, row * fh, fw, fh, col * cell * CS + (cell - fw) / 2 * CS,
                 y, CS);
        }
        y += fh * CS;
    }
    save_shot(cshot, "art_creatures");

    save_shot(png("assets/avatares/atlas.png"), "art_avatars");
}

}  // namespace
