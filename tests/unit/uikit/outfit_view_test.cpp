/*
 * Checks which part of which sheet an OutfitView shows, where it is placed and in what colours.
 * The fixture writes a small catalogue and painted sheets, then view() puts a node under the
 * harness root and applies a look given as JSON. Most tests read the region, offset and visibility
 * of the child sprites "Layer0" to "Layer2" and "Mount" after stepping the harness clock. The
 * pixel tests at the end draw the same tree with a software renderer to check the recolouring and
 * its cache.
 */
#include "ui/components/outfit_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/render/outfit_recolor.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/sprite.hpp"
#include "sprite_fixture.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"

using engine::Color;
using engine::Image;
using engine::Rect2;
using engine::Sprite;
using engine::Variant;
using engine::Vector2;
using sprite_test::hex;
using ui::OutfitView;

using sprite_test::paint;

namespace {

// A literal that does not parse is reported with its text, and the test goes on with whatever
// value the parser returned.
Variant json(const std::string& t) {
    engine::JsonResult r = engine::json_parse(t);
    EXPECT_TRUE(r.ok) << t;
    return r.value;
}

Rect2 px(float x, float y, float w, float h) {
    return Rect2{Vector2(x, y), Vector2(w, h)};
}

// Sheets whose rows repeat every 8 pixels: 2 head, 2 body, 2 legs, 1 feet,
// then one row that no part claims.
constexpr uint32_t GREY = 0xC0C0C0, OWN = 0x336699;

// Supplies outfits and mounts that differ in one respect each, so that a test can pick the gap it
// needs: mage has no "f" entry, druid and pony have no walking frames, hunter has no add-on layers
// or mounted pose, and ghost-horse is in the catalogue but gets no sheet.
class OutfitViewTest : public sprite_test::SpriteData {
  protected:
    void SetUp() override {
        SpriteData::SetUp();
        write("data/outfits.json", R"({
          "outfits": {
            "warrior": {"m": {"L": 3, "w": 8, "h": 8, "wf": 4, "ax": 4, "ay": 6,
                              "mw": 10, "mh": 12, "mwf": 2, "max": 5, "may": 9}},
            "hunter": {"m": {"L": 1, "w": 8, "h": 8, "wf": 2, "ax": 4, "ay": 6},
                       "f": {"L": 1, "w": 8, "h": 8, "wf": 2, "ax": 3, "ay": 5}},
            "mage": {"m": {"L": 1, "w": 8, "h": 8, "wf": 6, "ax": 4, "ay": 6}},
            "druid": {"m": {"L": 1, "w": 8, "h": 8, "ax": 4, "ay": 6}}
          },
          "mounts": {
            "war-horse": {"w": 12, "h": 10, "wf": 3, "ax": 6, "ay": 8, "rdy": 5},
            "pony": {"w": 12, "h": 10, "ax": 6, "ay": 8, "rdy": 2},
            "ghost-horse": {"w": 12, "h": 10, "wf": 3, "ax": 6, "ay": 8, "rdy": 5}
          }})");
        // Width is the standing frame plus the walking ones: 5 x 8 = 40 for the warrior. Height is
        // 4 facings for each layer: 3 x 4 x 8 = 96, followed by the mounted block of 12 rows of 12
        // pixels, 144.
        sheet("warrior_m", 40, 96 + 144);
        sheet("hunter_m", 24, 32);
        sheet("hunter_f", 24, 32);
        sheet("mage_m", 56, 32);
        sheet("druid_m", 8, 32);
        write_png("assets/mounts/war-horse.png", paint(48, 40, [](int, int) { return hex(OWN); }));
        write_png("assets/mounts/pony.png", paint(12, 40, [](int, int) { return hex(OWN); }));
    }

    // Writes a sheet and a mask of the same size. The bands repeat every 8 pixels, so they line up
    // with frames 8 high; in the warrior's mounted block, with rows of 12, they do not, and the
    // tests there look at regions and not at colours.
    void sheet(const std::string& stem, int w, int h) {
        write_png("assets/outfits/" + stem + ".png",
                  paint(w, h, [](int, int y) { return hex(y % 8 == 7 ? OWN : GREY); }));
        // The mask marks head in yellow, body in red, legs in green and feet in blue. Row 7 is
        // fully transparent, which leaves it to no part.
        write_png("assets/outfits/" + stem + "_mask.png", paint(w, h, [](int, int y) {
                      const uint32_t parts[8] = {0xFFFF00, 0xFFFF00, 0xFF0000, 0xFF0000,
                                                 0x00FF00, 0x00FF00, 0x0000FF, 0};
                      return y % 8 == 7 ? Color(0, 0, 0, 0) : hex(parts[y % 8]);
                  }));
    }

    // The node joins the tree before the look is applied, and being in the tree is what lets
    // h.step() advance its walk. The tree keeps it, so tests never delete the pointer; views made
    // earlier in a test stay beside it until freed.
    OutfitView* view(const std::string& look) {
        auto* v = h.root()->make_child<OutfitView>();
        v->apply_look(json(look));
        return v;
    }
    // Gives null when there is no such child or it is not a Sprite.
    static Sprite* layer(OutfitView* v, int i) {
        return dynamic_cast<Sprite*>(v->find_child("Layer" + std::to_string(i)));
    }
    static Sprite* mount(OutfitView* v) { return dynamic_cast<Sprite*>(v->find_child("Mount")); }
    // Visibility of the body, the first add-on and the second add-on, in that order.
    static std::vector<bool> shown(OutfitView* v) {
        return {layer(v, 0)->is_visible(), layer(v, 1)->is_visible(), layer(v, 2)->is_visible()};
    }

    testing_support::SceneHarness h;
};

// An outfit that is unknown, or lacks the requested sex, takes the whole look back to the warrior
// with s 0, and names that look like paths fail the same lookup. Three colours where four are
// needed give the default four without touching the rest of the look. Riding falls to 0 when no
// mount is left. The last check is the "f" entry's anchor: 3 across, and 5 plus half a tile of 16
// makes 21 up.
TEST_F(OutfitViewTest, LooksAreNormalisedAgainstTheCatalogueBeforeAnyFileIsNamed) {
    struct Case {
        const char* in;
        const char* applied;
    };
    const Case cases[] = {
        {R"({"o": "mage", "s": 1})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
        {R"({"o": "../../data/outfits", "m": "../mounts/pony", "r": 1, "a": 7})",
         R"({"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0})"},
        {R"({"o": "hunter", "s": 1, "c": [1, 2, 3], "m": "war-horse", "r": 1})",
         R"({"o": "hunter", "s": 1, "c": [78, 88, 95, 114], "a": 3, "m": "war-horse", "r": 1})"},
    };
    for (const Case& c : cases) {
        OutfitView* v = view(c.in);
        EXPECT_EQ(Variant(v->look()), json(c.applied)) << c.in;
        // What is drawn is the applied look's sheet.
        ASSERT_NE(layer(v, 0)->texture(), nullptr) << c.in;
    }
    // The female hunter is drawn with its own anchor.
    EXPECT_EQ(layer(view(R"({"o": "hunter", "s": 1})"), 0)->offset(), Vector2(-3, -21));
}

// A region starts at x = frame x width and y = (layer x 4 + facing) x height. Facing east is row
// 2, so the second add-on starts at (2 x 4 + 2) x 8 = 80. Walking starts on frame 1, and 90 ms
// passes one change at 80 ms, which gives frame 2 at x 16.
TEST_F(OutfitViewTest, RegionsByLayerFacingFrameAndPose) {
    // Body and both add-ons, east, second walking frame (80 ms each).
    OutfitView* v = view(R"({"o": "warrior"})");
    v->set_dir("east");
    v->set_walking(true);
    h.step(0.09);
    EXPECT_EQ(v->frame(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layer(v, i)->region(), px(16, float((i * 4 + 2) * 8), 8, 8)) << "layer " << i;
    EXPECT_EQ(layer(v, 0)->offset(), Vector2(-4, -22));  // the anchor half a tile up
    EXPECT_EQ(v->height_px(), 8.0f);

    // Riding with a mounted pose: its block starts below the 12 normal rows.
    OutfitView* r = view(R"({"o": "warrior", "m": "war-horse", "r": 1})");
    // Facing 1 is north. The mounted block begins at 12 x 8 = 96 and its own rows are 12 high, so
    // the body is at 96 + 12 = 108 and the first add-on at 96 + 60 = 156.
    r->set_dir(1);
    EXPECT_TRUE(r->is_riding());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layer(r, i)->region(), px(0, float(96 + (i * 4 + 1) * 12), 10, 12));
    EXPECT_EQ(layer(r, 0)->offset(), Vector2(-5, -25));
    EXPECT_EQ(r->height_px(), 12.0f);
    EXPECT_EQ(mount(r)->region(), px(0, 10, 12, 10));
    EXPECT_EQ(mount(r)->offset(), Vector2(-6, -24));
    // Rider and horse keep separate frame times. At 150 ms the rider has passed its change at 140
    // and the horse its change at 80 but not the one at 160, so both are on frame 2, at x 20 and x
    // 24.
    r->set_walking(true);
    h.step(0.15);  // rider: 2 frames of 140 ms; horse: 3 frames of 80 ms
    EXPECT_EQ(layer(r, 0)->region(), px(20, 96 + 12, 10, 12));
    EXPECT_EQ(mount(r)->region(), px(24, 10, 12, 10));

    // Riding an outfit without a mounted pose lifts the rider by the mount's rdy.
    OutfitView* hr = view(R"({"o": "hunter", "m": "war-horse", "r": 1})");
    // The rider goes up by its own anchor 6, the mount's 5 and the half tile of 16: 27 in all. The
    // lift is not part of height_px(), which stays at the frame's 8.
    EXPECT_EQ(layer(hr, 0)->offset(), Vector2(-4, -(6 + 5) - 16));
    EXPECT_EQ(layer(hr, 0)->region(), px(0, 0, 8, 8));
    EXPECT_EQ(hr->height_px(), 8.0f);
    // The mount comes first, then the body. The hunter's hidden add-on layers must not be in the
    // list, or they would cast shadows of nothing.
    std::vector<Sprite*> casters = hr->sombra_fontes();
    ASSERT_EQ(casters.size(), 2u);
    EXPECT_EQ(casters[0], mount(hr));
    EXPECT_EQ(casters[1], layer(hr, 0));

    // The mount picker shows the mount alone.
    auto* only = h.root()->make_child<OutfitView>();
    // The look still says that the warrior rides, yet all three layers are hidden and the mount is
    // the one shadow source.
    only->mount_only = true;
    only->apply_look(json(R"({"o": "warrior", "m": "war-horse", "r": 1})"));
    EXPECT_EQ(shown(only), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(only->sombra_fontes(), std::vector<Sprite*>{mount(only)});
}

// Bit 1 shows Layer1, bit 2 shows Layer2, and the body does not depend on the bits. Looks without
// an outfit name become the warrior, which has all three layers. The hunter has one, so the same
// value 3 shows the body alone.
TEST_F(OutfitViewTest, AddOnBitsShowTheirLayersOnlyOnSheetsThatHaveThem) {
    EXPECT_EQ(shown(view(R"({"a": 3})")), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(shown(view(R"({"a": 2})")), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown(view(R"({"a": 1})")), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shown(view(R"({"a": 0})")), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shown(view(R"({"o": "hunter", "a": 3})")), (std::vector<bool>{true, false, false}));
    OutfitView* seven = view(R"({"a": 7})");
    EXPECT_EQ(seven->look().get_int("a"), 3);
    EXPECT_EQ(seven->sombra_fontes().size(), 3u);
}

// The look and the view decide apart: with no mount the look itself drops r to 0, while a listed
// mount without a sheet stays in the look and just the view declines to ride.
TEST_F(OutfitViewTest, RidingNeedsAMountWithASheet) {
    OutfitView* none = view(R"({"r": 1})");
    EXPECT_EQ(none->look().get_int("r"), 0);
    EXPECT_FALSE(none->is_riding());
    EXPECT_FALSE(mount(none)->is_visible());

    // In the catalogue but without a sheet: the look keeps it, the view walks.
    OutfitView* ghost = view(R"({"m": "ghost-horse", "r": 1})");
    EXPECT_EQ(ghost->look().get_string("m"), "ghost-horse");
    EXPECT_FALSE(ghost->is_riding());
    EXPECT_FALSE(mount(ghost)->is_visible());
    // These are the walking values. In the warrior's mounted pose they would be -25 and 12.
    EXPECT_EQ(layer(ghost, 0)->offset(), Vector2(-4, -22));
    EXPECT_EQ(ghost->height_px(), 8.0f);

    // A mount without walking frames stands while walking.
    OutfitView* pony = view(R"({"o": "hunter", "m": "pony", "r": 1})");
    // Half a second passes in ten steps, far beyond any frame time, and the region must not move.
    // The rider is still lifted by the pony's 2: 6 + 2 + 16 = 24.
    pony->set_walking(true);
    for (int i = 0; i < 10; ++i) {
        h.step(0.05);
        EXPECT_EQ(mount(pony)->region(), px(0, 0, 12, 10));
    }
    EXPECT_EQ(layer(pony, 0)->offset(), Vector2(-4, -24));
}

// The time of one frame depends on how many there are. With 6, 8 and 12 frames a whole cycle stays
// near 420 ms (6 x 70, 8 x 52, 12 x 35), while 40 frames are held at 30 ms each. Zero and one
// frame share the 205 ms.
TEST_F(OutfitViewTest, FrameTimesAndTheWalkingFrame) {
    OutfitView v;
    struct Case {
        int n;
        double ms;
    };
    for (Case c : {Case{0, 205}, Case{1, 205}, Case{2, 140}, Case{3, 80}, Case{4, 80}, Case{6, 70},
                   Case{8, 52}, Case{12, 35}, Case{40, 30}})
        EXPECT_DOUBLE_EQ(v._foot(c.n), c.ms / 1000.0) << c.n << " frames";
    // step_time feeds the result: 0.01 brings the single frame from 205 ms down to 20 ms.
    v.step_time = 0.01;
    EXPECT_DOUBLE_EQ(v._foot(1), 0.020);

    // Six walking frames of 70 ms.
    OutfitView* m = view(R"({"o": "mage"})");
    EXPECT_EQ(m->frame(), 0);
    m->set_walking(true);
    EXPECT_EQ(m->frame(), 1);
    // Time adds up over the steps: 69 ms is short of the first change, 71 ms gives frame 2, 141 ms
    // frame 3 and 351 ms, after five changes, frame 6. At 421 ms the walk wraps to 1 and not to 0,
    // because frame 0 is the standing one.
    const struct {
        double dt;
        int frame;
    } walk[] = {{0.069, 1}, {0.002, 2}, {0.07, 3}, {0.21, 6}, {0.07, 1}};
    for (const auto& w : walk) {
        h.step(w.dt);
        EXPECT_EQ(m->frame(), w.frame);
        EXPECT_EQ(layer(m, 0)->region().position.x, float(8 * w.frame));
    }
    // Paused, the walk holds; resumed, it goes on.
    m->pausar(true);
    h.step(0.07, 3);
    EXPECT_EQ(m->frame(), 1);
    m->pausar(false);
    h.step(0.071);
    EXPECT_EQ(m->frame(), 2);
    // Stopping stands; walking again starts over.
    m->set_walking(false);
    EXPECT_EQ(m->frame(), 0);
    h.step(0.5);
    EXPECT_EQ(m->frame(), 0);
    m->set_walking(true);
    EXPECT_EQ(m->frame(), 1);

    // A pose without walking frames stands while walking.
    OutfitView* d = view(R"({"o": "druid"})");
    d->set_walking(true);
    h.step(0.3);
    EXPECT_EQ(d->frame(), 0);
}

// The rows are south 0, north 1, east 2 and west 3. Numbers wrap in both directions: 6 gives 2,
// and -1 gives 3, which the plain C++ remainder would leave at -1. "up" follows "north" so that
// facing south is a real change and not the starting value.
TEST_F(OutfitViewTest, FacingsWrapAndUnknownNamesFaceSouth) {
    OutfitView* v = view(R"({"o": "hunter"})");
    const struct {
        Variant dir;
        int row;
    } cases[] = {{"west", 3}, {"north", 1}, {"up", 0}, {6, 2}, {-1, 3}, {4, 0}, {"east", 2}};
    for (const auto& c : cases) {
        // set_dir() has a form for names and one for numbers; the Variant's type picks which is
        // tested.
        if (c.dir.is_string())
            v->set_dir(c.dir.as_string());
        else
            v->set_dir(static_cast<int>(c.dir.as_int()));
        EXPECT_EQ(v->dir(), c.row);
        EXPECT_EQ(layer(v, 0)->region(), px(0, float(c.row * 8), 8, 8));
    }
}

// This view is never put in a tree. Frame -1 means that there is no pose at all, as against 0 for
// standing, and height_px() falls back to 40. Turning and walking must be accepted in this state
// and change nothing that is drawn.
TEST_F(OutfitViewTest, BeforeAnyLookNothingIsDrawn) {
    OutfitView v;
    EXPECT_EQ(v.height_px(), 40.0f);
    EXPECT_TRUE(v.sombra_fontes().empty());
    EXPECT_EQ(v.frame(), -1);
    v.set_dir(2);
    v.set_walking(true);
    EXPECT_EQ(v.frame(), -1);
}

// The names come out sorted although the catalogue lists war-horse first, and ghost-horse is among
// them since no sheet is needed. Display names are made from the id alone: "_" and "-" become
// spaces, a double separator gives one space, and each word gets one capital, so "OLD--mare" reads
// "Old Mare".
TEST_F(OutfitViewTest, MountsNamesAndTheAccountsLooks) {
    EXPECT_EQ(OutfitView::mounts(), (std::vector<std::string>{"ghost-horse", "pony", "war-horse"}));
    const struct {
        const char* id;
        const char* name;
    } names[] = {{"war-horse", "War Horse"},
                 {"pony", "Pony"},
                 {"black_war-horse", "Black War Horse"},
                 {"OLD--mare", "Old Mare"},
                 {"", ""}};
    for (const auto& n : names) EXPECT_EQ(OutfitView::mount_name(n.id), n.name) << n.id;

    // The view is passed in as the way to reach the tree. With no account node there, the class
    // default is returned; once ContaFalsa is under the root, the same view yields the hunter for
    // both classes, so the node is looked up at each call.
    OutfitView* v = view("{}");
    EXPECT_EQ(OutfitView::look_of_class(*v, "paladin"),
              world::OutfitLooks::default_look("paladin"));
    h.root()->make_child<sprite_test::ContaFalsa>();
    EXPECT_EQ(OutfitView::look_of_class(*v, "paladin").get_string("o"), "hunter");
    EXPECT_EQ(OutfitView::look_of_class(*v, "knight").get_string("o"), "hunter");
}

TEST_F(OutfitViewTest, ACatalogueThatIsMissingOrNotAnObjectDrawsNothing) {
    // The cast gives the list one element type, since a bare nullptr beside string literals would
    // not compile. The texts stand for no file, an empty file, JSON that is not an object and JSON
    // cut short.
    for (const char* text : {static_cast<const char*>(nullptr), "", "[1, 2]", "{\"outfits\": 5"}) {
        forget();
        if (text)
            write("data/outfits.json", text);
        else
            sprite_test::fs::remove(root_ / "data/outfits.json");
        OutfitView* v = view(R"({"o": "warrior"})");
        EXPECT_EQ(v->look().get_string("o"), "warrior");
        EXPECT_TRUE(OutfitView::mounts().empty());
        // The sheet exists, but a frame of no size draws nothing.
        EXPECT_TRUE(v->sombra_fontes().empty()) << (text ? text : "missing");
    }
}

// Pixel probes on the software renderer: each part of the sheet takes its
// palette colour (indices clamped), the unmarked row keeps the sheet's.
class OutfitPixels : public OutfitViewTest {
  protected:
    // The tree is drawn over opaque black, so pixels outside the frame compare as 0x000000.
    Image draw() {
        renderer_->clear(Color(0, 0, 0, 1));
        h.tree().draw(*renderer_);
        return renderer_->read_pixels();
    }
    // The screen pixel at the middle of sheet pixel (sx, sy) of a standing
    // frame drawn 4 times larger at (100, 120).
    static ::testing::AssertionResult at(const Image& img, int sx, int sy, uint32_t want) {
        // Takes off the hunter's anchor (4, 6) and the half tile of 16, scales by 4 and adds 2 to
        // reach the middle of the enlarged pixel. Sheet pixel (3, 0) is at x 100 - 4 + 2 = 98 and
        // y 120 - 88 + 2 = 34. Looks with another anchor need another formula.
        const int x = 100 + 4 * (sx - 4) + 2, y = 120 + 4 * (sy - 6 - 16) + 2;
        // The shift drops alpha, and each channel may then differ by 3 for rounding.
        const uint32_t got = img.get_rgba(x, y) >> 8;
        for (int shift : {16, 8, 0})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3)
                return ::testing::AssertionFailure()
                       << "sheet pixel (" << sx << ", " << sy << ") drew " << std::hex << got
                       << " instead of " << want;
        return ::testing::AssertionSuccess();
    }
    // The colour expected after the palette entry is multiplied by the sheet's grey, 192 of 255:
    // 0xFF becomes 192 and 0x7F becomes 96. White gives the grey back, which is why the feet are
    // compared with GREY.
    static uint32_t times_grey(uint32_t rgb) {
        auto ch = [&](int s) {
            return uint32_t(std::lround(((rgb >> s) & 0xFF) * 192.0 / 255.0)) << s;
        };
        return ch(16) | ch(8) | ch(0);
    }
    // Position and scale must match the constants in at().
    OutfitView* placed(const std::string& look) {
        OutfitView* v = view(look);
        v->set_position(Vector2(100, 120));
        v->set_scale(Vector2(4, 4));
        return v;
    }
    std::unique_ptr<engine::Renderer> renderer_ = engine::Renderer::create_software(200, 200);
};

TEST_F(OutfitPixels, RecolouredPartsTakeTheirColoursAndTheRestKeepsTheSheets) {
    ASSERT_NE(renderer_, nullptr);
    OutfitView* v = placed(R"({"o": "hunter", "c": [200, 88, 82, -5]})");
    Image img = draw();
    EXPECT_TRUE(at(img, 3, 0, times_grey(0x7F0000)));  // head: 200 is entry 132
    EXPECT_TRUE(at(img, 3, 3, times_grey(0x0000FF)));  // body: 88
    EXPECT_TRUE(at(img, 3, 4, times_grey(0x00FF00)));  // legs: 82
    EXPECT_TRUE(at(img, 3, 6, GREY));                  // feet: -5 is entry 0, white
    EXPECT_TRUE(at(img, 3, 7, OWN));                   // no part: the sheet's own colour
    // Column 7 is the last of the standing frame. Column 9 of the sheet is painted too but belongs
    // to the next frame, so black there shows that the region cuts it off.
    EXPECT_TRUE(at(img, 7, 1, times_grey(0x7F0000)));
    // Nothing outside the frame.
    EXPECT_TRUE(at(img, 9, 1, 0x000000));

    // A device reset uploads the baked sheet again: the same picture.
    renderer_->notify_device_reset();
    img = draw();
    EXPECT_TRUE(at(img, 3, 3, times_grey(0x0000FF)));
    EXPECT_TRUE(at(img, 3, 7, OWN));

    // One bake per sheet and colours, shared by views; other colours bake again.
    const size_t before = OutfitView::recolor_cache().size();
    // 132 and 0 are what 200 and -5 were clamped to. Getting the same texture shows that the cache
    // compares the clamped colours and not those written in the look.
    OutfitView* same = view(R"({"o": "hunter", "c": [132, 88, 82, 0]})");
    EXPECT_EQ(layer(same, 0)->texture(), layer(v, 0)->texture());
    EXPECT_EQ(OutfitView::recolor_cache().size(), before);
    // Freeing is put off until the harness steps. Without the step the old hunter would still be
    // drawn at the same place as the new one.
    v->queue_free();
    same->queue_free();
    h.step();
    placed(R"({"o": "hunter", "c": [94, 94, 94, 94]})");
    // One more than before, so the first bake is still held although both views that used it are
    // gone.
    EXPECT_EQ(OutfitView::recolor_cache().size(), before + 1);
    img = draw();
    EXPECT_TRUE(at(img, 3, 0, times_grey(0xFF0000)));
    EXPECT_TRUE(at(img, 3, 6, times_grey(0xFF0000)));
    EXPECT_TRUE(at(img, 3, 7, OWN));
}

}  // namespace
