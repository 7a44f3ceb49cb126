/*
 * Checks the effects layer and the table of sprite entries behind it. The table is reached through
 * static calls, so a load replaces it for every layer, and tests that load their own JSON change
 * which ids play_effect and missile_start can find. The layer tests follow one path: start
 * something, move time on in seconds with advance, then read either the slot counts or the draw
 * list from update_draw_list. Expected positions come from tiles of 64 px and the anchor rule, and
 * expected frames, fades and expiries from the elapsed share of each duration.
 */
#include "fx/fx_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/render/texture.hpp"
#include "fx/fx_db.hpp"
#include "game/sim/spell_fx.hpp"
#include "view_fixture.hpp"

using engine::Color;
using engine::DrawKind;
using engine::Vector2;
using fx::FxDb;
using fx::FxLayer;
using view_test::of_kind;

namespace {

class FxLayerTest : public view_test::ViewTest {
  protected:
    const engine::DrawList& drawn() { return layer.update_draw_list(); }
    FxLayer layer;
};

class FxDbLoad : public view_test::ViewTest {};

// The frame index of the texture rectangle a command samples.
int frame_of(const engine::DrawCommand& c, int frame_w) {
    // Starts at 1, the right edge of the texture, so the minimum over the vertices is the left
    // edge of the sampled rectangle. On a texture 128 px wide with 32 px frames, u = 0.25 gives 32
    // / 32 = frame 1; rounding absorbs float error in u.
    float u = 1.0f;
    for (const engine::Vertex& v : c.vertices) u = std::min(u, v.uv.x);
    return static_cast<int>(std::lround(u * c.texture->width() / frame_w));
}

}  // namespace

TEST_F(FxDbLoad, RefusesEntriesThatCannotBeDrawnAndKeepsTheRest) {
    std::vector<std::string> erros = FxDb::carregar(R"({
      "e": {"1": {"dur": [50, 150], "w": 32, "h": 32, "fr": 2},
            "2": {"dur": [], "w": 32, "h": 32},
            "3": {"w": 32, "h": 32},
            "4": {"dur": [100], "w": 0, "h": 32},
            "6": {"dur": [100], "w": 32, "h": -4},
            "7": {"dur": ["x"], "w": 32, "h": 32},
            "abc": {"dur": [100], "w": 32, "h": 32},
            "8": [1, 2]},
      "m": {"4": {"dur": [100], "w": 32, "h": 32}}
    })");
    // One reason for each refused entry: ids 2, 3, 4, 6, 7 and 8 plus the non-numeric key "abc". A
    // bad entry does not stop the load, so entry 1 and the "m" section survive.
    EXPECT_EQ(erros.size(), 7u);
    const fx::FxInfo& ok = FxDb::info("e", 1);
    ASSERT_TRUE(ok.valid());
    ASSERT_EQ(ok.cum.size(), 2u);
    // Durations are given in milliseconds, while cum holds running end times in seconds: 50 ms
    // ends at 0.05, and 50 + 150 = 200 ms ends at 0.2.
    EXPECT_DOUBLE_EQ(ok.cum[0], 0.05);
    EXPECT_DOUBLE_EQ(ok.cum[1], 0.2);
    EXPECT_EQ(ok.fr, 2);
    // Looking up a refused or unknown id is allowed and yields an entry whose valid() is false, so
    // callers must test that before using it.
    for (int id : {2, 3, 4, 6, 7, 8}) EXPECT_FALSE(FxDb::info("e", id).valid()) << id;
    EXPECT_TRUE(FxDb::info("m", 4).valid());
    EXPECT_FALSE(FxDb::info("m", 1).valid());  // sections are apart
    EXPECT_FALSE(FxDb::info("x", 1).valid());

    // Not a table at all: every id is absent, and the reasons are given.
    EXPECT_FALSE(FxDb::carregar("[1]").empty());
    EXPECT_FALSE(FxDb::info("e", 1).valid());
    EXPECT_EQ(FxDb::carregar(R"({"e": {}})").size(), 1u);  // no "m"
    // Puts the shipped table back, because the loads above replaced the shared one and left no
    // effects in it.
    FxDb::recarregar();
}

TEST_F(FxDbLoad, ShippedTableLoadsWholeWithSheetsInTheirLayout) {
    EXPECT_TRUE(FxDb::recarregar().empty());
    for (int id : {1, 3, 5, 8, 11, 12, 13, 14, 15, 40}) {
        const fx::FxInfo& info = FxDb::info("e", id);
        ASSERT_TRUE(info.valid()) << id;
        auto tex = FxDb::tex("e", id);
        ASSERT_NE(tex, nullptr) << id;
        // Effect sheets are a single row: as tall as one frame and at least as wide as all frames
        // side by side. Spare width on the right is accepted.
        EXPECT_GE(tex->width(), static_cast<int>(info.dur.size()) * info.w) << id;
        EXPECT_EQ(tex->height(), info.h) << id;
    }
    for (int id : {3, 4, 37}) {
        const fx::FxInfo& info = FxDb::info("m", id);
        ASSERT_TRUE(info.valid()) << id;
        auto tex = FxDb::tex("m", id);
        ASSERT_NE(tex, nullptr) << id;
        // Nine direction cells in a 3 x 3 grid.
        EXPECT_EQ(tex->width(), 3 * info.w) << id;
        EXPECT_EQ(tex->height(), 3 * info.h) << id;
    }
}

TEST_F(FxLayerTest, FullEffectPoolDropsTheNewOneAndEndsNoneEarly) {
    // Asks for one effect more than there are slots. The x coordinate records the order, so
    // finding 0 in the first slot and N_E - 1 in the last shows that the extra one was dropped and
    // replaced nothing.
    for (int i = 0; i < FxLayer::N_E + 1; ++i) layer.play_effect(1, {float(i), 0.0f});
    EXPECT_EQ(layer.effects_shown(), FxLayer::N_E);
    EXPECT_EQ(layer.effects()[0].pos, Vector2(0, 0));
    EXPECT_EQ(layer.effects()[FxLayer::N_E - 1].pos, Vector2(float(FxLayer::N_E - 1), 0));
    // Effect 1 lasts 0.3 s, so at 0.29 s all of them must still be running.
    layer.advance(0.29);
    EXPECT_EQ(layer.effects_shown(), FxLayer::N_E);
    EXPECT_EQ(of_kind(drawn(), DrawKind::TEXTURE_RECT).size(), size_t(FxLayer::N_E));
    // Ids the table lacks make nothing.
    FxLayer other;
    other.play_effect(0, {});
    other.play_effect(-3, {});
    other.play_effect(99, {});
    EXPECT_EQ(other.taken(), 0);
}

TEST_F(FxLayerTest, EntryWithoutASheetRunsButDrawsNothing) {
    // These ids are valid table entries but have no image, which is a different case from an id
    // the table lacks: they take a slot and run out their time.
    ASSERT_TRUE(FxDb::carregar(R"({"e": {"987": {"dur": [100], "w": 32, "h": 32}},
                                   "m": {"988": {"dur": [100], "w": 32, "h": 32}}})")
                    .empty());
    layer.play_effect(987, {10, 10});
    layer.missile_start(1, {1, 1}, {1, 0}, 2.0f, 988);
    layer.ring({10, 10}, 20, Color(1, 1, 1, 1));
    // taken() counts across the kinds: one effect, one missile and one ring.
    EXPECT_EQ(layer.taken(), 3);
    const engine::DrawList& l = drawn();
    EXPECT_TRUE(of_kind(l, DrawKind::TEXTURE_RECT).empty());
    EXPECT_EQ(of_kind(l, DrawKind::ARC).size(), 1u);  // the procedural shapes still draw
    layer.advance(0.11);
    EXPECT_EQ(layer.effects_shown(), 0);
}

TEST_F(FxLayerTest, FramesFollowTheirDurationsAndTheEffectEndsWithTheLast) {
    layer.play_effect(1, {100, 100}, 1.0f);
    for (int want : {0, 1, 2}) {
        // The steps bring the clock to 0.05, 0.15 and 0.25 s, well inside frames 0, 1 and 2, so
        // float error cannot tip a sample into a neighbouring frame.
        layer.advance(want == 0 ? 0.05 : 0.1);
        auto rects = of_kind(drawn(), DrawKind::TEXTURE_RECT);
        ASSERT_EQ(rects.size(), 1u) << want;
        EXPECT_EQ(frame_of(*rects[0], 32), want);
    }
    // The clock reads 0.299 s here and 0.301 s after the next step, on either side of the 0.3 s
    // end.
    layer.advance(0.049);
    EXPECT_EQ(layer.effects_shown(), 1);
    layer.advance(0.002);
    EXPECT_EQ(layer.effects_shown(), 0);
    EXPECT_EQ(layer.taken(), 0);
    EXPECT_TRUE(drawn().empty());
}

// The given point lands on the centre of the frame's bottom-right 32 px cell, so the top left is
// the point minus (side - 16) * scale. For id 5 that is (64 - 16) * 2 = 96, giving 100 - 96 = 4
// and 200 - 96 = 104.
TEST_F(FxLayerTest, AnchorPutsThePointOnTheBottomRightCell) {
    struct Case {
        int id;
        float scale;
        Vector2 top_left, size;
    } cases[] = {
        {1, 1.0f, {84, 184}, {32, 32}},   // a 32 x 32 frame is centred
        {1, 2.0f, {68, 168}, {64, 64}},   // and stays centred at scale 2
        {5, 2.0f, {4, 104}, {128, 128}},  // 64 x 64 at scale 2: (-96, -96)
    };
    for (const Case& c : cases) {
        FxLayer l;
        l.tint = Color(0.5f, 1, 1, 1);
        l.play_effect(c.id, {100, 200}, c.scale, Color(1, 0.5f, 1, 1));
        auto rects = of_kind(l.update_draw_list(), DrawKind::TEXTURE_RECT);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0]->rect.position, c.top_left) << c.id << " " << c.scale;
        EXPECT_EQ(rects[0]->rect.size, c.size);
        // Its own tint times the layer's.
        EXPECT_EQ(rects[0]->color, Color(0.5f, 0.5f, 1, 1));
    }
    EXPECT_EQ(FxLayer::anchor({100, 200}, 64, 64, 2.0f), Vector2(4, 104));
}

// Needs no fixture, since direction_cell is a static function of the vector alone.
TEST(FxLayerCells, DirectionCellOfEachOctant) {
    auto at = [](double deg) {
        double r = deg * std::numbers::pi / 180.0;
        return Vector2(float(std::cos(r)), float(-std::sin(r)));  // screen y grows downward
    };
    // Cells count along the rows of the 3 x 3 sheet, from 0 at the top left. Each sector is 45
    // degrees wide, and the edge cases fix who owns the borders: 22.5 already belongs to the
    // north-east (2), while -22.5 still belongs to the east (5). A zero vector has no angle and
    // falls back to east.
    struct Case {
        Vector2 dir;
        int cell;
    } cases[] = {
        {{1, 0}, 5},    {{1, -1}, 2},   {{0, -1}, 1},   {{-1, -1}, 0}, {{-1, 0}, 3},
        {{-1, 1}, 6},   {{0, 1}, 7},    {{1, 1}, 8},    {at(22.5), 2}, {at(22.4), 5},
        {at(337.6), 5}, {at(337.4), 8}, {at(-22.5), 5}, {{0, 0}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FxLayer::direction_cell(c.dir), c.cell) << c.dir.x << "," << c.dir.y;
}

TEST_F(FxLayerTest, MissileMovedBySimulationGlidesAheadAtMostAndExpires) {
    layer.missile_start(7, {2, 3}, {1, 0}, 10.0f);
    Vector2 start;
    int cell = -1;
    ASSERT_TRUE(layer.missile_drawn_at(7, start, cell));
    EXPECT_EQ(cell, 5);
    // (2, 3) tiles, lifted 24 px, anchored for 32 x 32 at scale 2.
    EXPECT_EQ(start, Vector2(128 - 32, 192 - 24 - 32));
    // Three steps make 0.09 s, which at 10 tiles per second would be 0.9 tile or 57.6 px. The
    // expected 38.4 px is 0.6 tile, so the lead over the last known position stops growing at a
    // limit.
    for (int i = 0; i < 3; ++i) layer.advance(0.03);
    Vector2 later;
    ASSERT_TRUE(layer.missile_drawn_at(7, later, cell));
    EXPECT_NEAR(later.x - start.x, 38.4f, 0.5f);
    EXPECT_EQ(later.y, start.y);
    // The sheet's cell for that direction is what is drawn.
    auto rects = of_kind(drawn(), DrawKind::TEXTURE_RECT);
    ASSERT_EQ(rects.size(), 1u);
    float u = 1, v = 1;
    for (const auto& vx : rects[0]->vertices) {
        u = std::min(u, vx.uv.x);
        v = std::min(v, vx.uv.y);
    }
    EXPECT_NEAR(u, 2.0f / 3.0f, 1e-4);  // column 2 (east)
    EXPECT_NEAR(v, 1.0f / 3.0f, 1e-4);  // row 1 (centre)
    // A set brings the lead back to 0.
    layer.missile_set(7, {4, 3});
    ASSERT_TRUE(layer.missile_drawn_at(7, later, cell));
    EXPECT_EQ(later.x, 256 - 32);
    for (int i = 0; i < 96; ++i) layer.advance(0.03);
    EXPECT_EQ(layer.missiles_shown(), 1);  // 2.97 s since the start: a set does not renew it
    // Brings the total to 3.001 s, past the 3 s a missile may live when no missile_end arrives for
    // it.
    layer.advance(0.031);
    EXPECT_EQ(layer.missiles_shown(), 0);
}

TEST_F(FxLayerTest, MissileKeysAndSelfFlyingMissiles) {
    // Too short a way makes nothing; an unknown sheet neither.
    layer.missile_fly(4, {1, 1}, {1.04f, 1}, 0.3f);
    layer.missile_start(1, {1, 1}, {1, 0}, 5.0f, 99);
    EXPECT_EQ(layer.missiles_shown(), 0);

    // Two of the same key: the end takes the first. Id 0 is a key like any other.
    layer.missile_start(0, {1, 1}, {0, -1}, 5.0f);
    layer.missile_start(3, {1, 1}, {1, 0}, 5.0f);
    layer.missile_start(3, {5, 5}, {1, 0}, 5.0f);
    // Ending a key that no missile has is harmless, so all three remain.
    layer.missile_end(42);
    EXPECT_EQ(layer.missiles_shown(), 3);
    layer.missile_end(3);
    Vector2 at;
    int cell;
    ASSERT_TRUE(layer.missile_drawn_at(3, at, cell));
    // The survivor is the one started at (5, 5), which shows that the earlier of the two
    // duplicates was ended.
    EXPECT_EQ(at.x, 5 * 64 - 32);
    ASSERT_TRUE(layer.missile_drawn_at(0, at, cell));
    EXPECT_EQ(cell, 1);
    layer.missile_set(0, {6, 6});
    ASSERT_TRUE(layer.missile_drawn_at(0, at, cell));
    EXPECT_EQ(at, Vector2(6 * 64 - 32, 6 * 64 - 24 - 32));
    layer.missile_end(0);
    EXPECT_FALSE(layer.missile_drawn_at(0, at, cell));
    layer.missile_end(3);
    EXPECT_EQ(layer.missiles_shown(), 0);

    // By itself: from (1, 1) to (3, 1) in 0.4 s, drawn where it is; gone at the end.
    layer.missile_fly(4, {1, 1}, {3, 1}, 0.4f);
    ASSERT_EQ(layer.missiles_shown(), 1);
    const auto& m = layer.missiles()[0];
    // Self-flying missiles take negative keys, so slot 0 gets -1 and cannot be confused with a
    // simulation missile whose id is 0.
    EXPECT_EQ(m.key, -1);  // -1 minus its slot
    // Half of the 0.4 s flight puts it midway, at tile x = 2, so 128 px less the 32 px anchor
    // offset.
    layer.advance(0.2);
    ASSERT_TRUE(layer.missile_drawn_at(-1, at, cell));
    EXPECT_NEAR(at.x, 128 - 32, 0.5f);
    layer.advance(0.21);
    EXPECT_EQ(layer.missiles_shown(), 0);
}

TEST_F(FxLayerTest, BurstFillsOnlyTheFreeParticleSlots) {
    layer.burst({0, 0}, "faiscas", Color(1, 0, 0, 1), FxLayer::N_P - 5);
    EXPECT_EQ(layer.particles_shown(), FxLayer::N_P - 5);
    // Twelve are asked for but five slots are left, so the burst is cut short and the particles
    // already flying stay.
    layer.burst({0, 0}, "gelo", Color(1, 1, 1, 1), 12);
    EXPECT_EQ(layer.particles_shown(), FxLayer::N_P);
    EXPECT_EQ(layer.taken(), FxLayer::N_P);
    FxLayer other;
    other.burst({0, 0}, "nao_existe", Color(1, 1, 1, 1));
    EXPECT_EQ(other.taken(), 0);
}

TEST_F(FxLayerTest, PresetsMatchTheRulesNamesAndEveryShapeDraws) {
    // Names are compared index by index, so both lists must keep the same order. The size is
    // asserted first because the loop would otherwise read past the shorter list.
    ASSERT_EQ(FxLayer::PRESETS.size(), sim::FX_PARTICLE_PRESETS.size());
    for (size_t i = 0; i < FxLayer::PRESETS.size(); ++i)
        EXPECT_EQ(FxLayer::PRESETS[i].name, sim::FX_PARTICLE_PRESETS[i]);
    for (const FxLayer::Preset& p : FxLayer::PRESETS) {
        FxLayer l;
        l.burst({300, 300}, p.name, Color(0.2f, 0.6f, 1, 1), 4, 1.0f);
        l.advance(0.016);
        EXPECT_EQ(l.particles_shown(), 4) << p.name;
        EXPECT_FALSE(l.update_draw_list().empty()) << p.name;
        for (const auto& pt : l.particles()) {
            // The particle array covers the whole pool, and free slots hold no meaningful shape or
            // life.
            if (!pt.taken) continue;
            EXPECT_EQ(pt.shape, p.shape);
            EXPECT_GE(pt.life, p.life[0]);
            EXPECT_LE(pt.life, p.life[1]);
        }
    }
}

TEST_F(FxLayerTest, UpwardPresetThrownWithADirectionFollowsIt) {
    layer.burst({0, 0}, "brasas", Color(1, 0.5f, 0, 1), 20, 1.0f, {1, 0});
    FxLayer up;
    up.burst({0, 0}, "brasas", Color(1, 0.5f, 0, 1), 20);
    for (int i = 0; i < 20; ++i) {
        Vector2 v = layer.particles()[i].vel;
        // Velocities are read before any advance, so they are as thrown. With a direction of (1,
        // 0) the angle from the x axis stays within 0.5 rad.
        EXPECT_LE(std::fabs(std::atan2(v.y, v.x)), 0.5f + 1e-5f);
        Vector2 u = up.particles()[i].vel;
        EXPECT_LT(u.y, 0.0f);
        // Without a direction the preset goes upward, which is negative y on screen. Passing (x,
        // -y) to atan2 measures the angle from straight up, here at most 1.1 rad to either side.
        EXPECT_LE(std::fabs(std::atan2(u.x, -u.y)), 1.1f + 1e-5f);
    }
}

TEST_F(FxLayerTest, RingAndSlashCurves) {
    layer.ring({200, 200}, 100, Color(1, 0.8f, 0.2f, 1), 0.4f);
    // Half of the ring's 0.4 s has passed, so the arc's alpha is 0.5. The disc's box is a
    // diameter, hence 140 for a radius of 70.
    layer.advance(0.2);
    const engine::DrawList& l = drawn();
    auto discs = of_kind(l, DrawKind::CIRCLE);
    auto arcs = of_kind(l, DrawKind::ARC);
    ASSERT_EQ(discs.size(), 1u);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(discs[0]->rect.size.x, 140.0f, 0.5f);  // radius 0.7 r
    EXPECT_NEAR(discs[0]->color.a, 0.09f, 1e-4);
    EXPECT_NEAR(arcs[0]->color.a, 0.5f, 1e-4);

    // A half-circle slash facing east sweeps from the top down to the bottom.
    auto bottom = [](double t) {
        // Every sample uses a fresh layer advanced once by t, so the samples do not add up. The
        // lower edge of the arc's box shows how far the sweep has come.
        FxLayer s;
        s.slash({0, 0}, {1, 0}, 100, 180, Color(1, 1, 1, 1), 1.0f);
        s.advance(t);
        auto a = of_kind(s.update_draw_list(), DrawKind::ARC);
        EXPECT_EQ(a.size(), 2u);
        EXPECT_NEAR(a[1]->color.a, 1.0 - t, 1e-4);
        return a[1]->rect.end().y;
    };
    EXPECT_LT(bottom(0.1), -70.0f);
    // The sweep is complete by 0.46 of the duration but not at 0.4; after that the arc keeps its
    // full extent and only fades, its alpha being 1 - t throughout.
    EXPECT_NEAR(bottom(0.46), 102.0f, 1.0f);
    EXPECT_NEAR(bottom(0.9), 102.0f, 1.0f);
    EXPECT_LT(bottom(0.4), 99.0f);
}

TEST_F(FxLayerTest, BoltsZigzagWithinTheirBoundsAndEnd) {
    layer.bolt({0, 0}, {280, 0});
    layer.advance(0.01);
    auto lines = of_kind(drawn(), DrawKind::POLYLINE);
    ASSERT_EQ(lines.size(), 3u);
    // Sideways moves of at most 10 x 1.6 px, drawn 9 px wide at most.
    EXPECT_LE(lines[0]->rect.size.y, 2 * 16.0f + 9.0f + 1.0f);
    // A straight line would be no taller than its 9 px width, so a taller box proves the sideways
    // moves.
    EXPECT_GT(lines[0]->rect.size.y, 9.0f);
    // The fade is linear over 0.28 s and loses 0.7 in all: at 0.01 s the alpha is 1 - 0.025 =
    // 0.975. The later step to 0.31 s is past the end.
    EXPECT_NEAR(lines[2]->color.a, 1.0 - 0.7 * 0.01 / 0.28, 1e-4);
    EXPECT_EQ(lines[1]->color.b, 1.0f);  // the default colour (0.55, 0.85, 1)
    layer.advance(0.3);
    EXPECT_EQ(layer.taken(), 0);
}

TEST_F(FxLayerTest, IdleLayerNeitherAgesNorRedraws) {
    // The list is taken before each advance, so the flag read afterwards reflects that advance:
    // false with nothing live, true while the ring is running.
    layer.update_draw_list();
    layer.advance(0.1);
    EXPECT_FALSE(layer.needs_redraw());
    layer.ring({0, 0}, 10, Color(1, 1, 1, 1));
    layer.update_draw_list();
    layer.advance(0.1);
    EXPECT_TRUE(layer.needs_redraw());
    EXPECT_EQ(layer.z_index(), 30);
    EXPECT_EQ(layer.name(), "Fx");
}
