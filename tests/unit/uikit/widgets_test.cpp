/*
 * Checks the numbers, shapes and drawing calls of the cooldown, bar and star widgets without
 * rendering pixels. The first tests use bare widgets or static functions: time moves only through
 * advance(), and polygon points are compared with a small tolerance. The WidgetDrawing tests put a
 * widget in the scene, give it a rectangle, change its state and record a frame, then search the
 * recorded calls for colours and texts. A recording shows the state when it was taken, so a
 * changed state needs a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "ui/med_bar.hpp"
#include "ui/med_slot.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/star_row.hpp"
#include "ui/ui_kit.hpp"

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::MedBar;
using ui::MedSlot;
using ui::RoundSkillButton;
using ui::StarRow;
using ui::UIKit;

namespace {

// The cooldown of slots and skill buttons behaves the same on both.
template <class W>
void cooldown_cases() {
    // Names the widget type in a failure message, since both types run through the same lines.
    SCOPED_TRACE(typeid(W).name());
    struct Case {
        double start;
        bool ready;
    };
    // Times too short to see are no cooldown: they would otherwise never end.
    for (Case c :
         {Case{0, true}, Case{-1, true}, Case{0.00005, true}, Case{0.0001, true}, Case{2, false}}) {
        W w;
        int pronto = 0;
        // Connected before the start, so a signal sent by start_cooldown itself would be counted
        // too.
        w.pronto.connect([&] { ++pronto; });
        w.start_cooldown(c.start);
        EXPECT_EQ(w.is_ready(), c.ready) << c.start;
        // The total keeps a positive floor even when there is no cooldown, so a share computed as
        // left / total never divides by zero.
        EXPECT_GE(w.cooldown_total(), 0.001);
        if (c.ready) {
            EXPECT_EQ(w.cooldown_left(), 0) << c.start;
            // Advancing a widget that is already ready must not announce readiness.
            w.advance(0.5);
            EXPECT_EQ(pronto, 0) << c.start;
            continue;
        }
        std::vector<int> seen;
        for (int i = 0; i < 6; ++i) {
            w.advance(0.5);
            seen.push_back(pronto);
        }
        // Two seconds in steps of 0.5 end on the fourth step. The later steps stay at 1: the
        // signal comes once, not on every step after the end.
        EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1}));
        EXPECT_EQ(w.cooldown_left(), 0);
        EXPECT_TRUE(w.is_ready());
    }
    // A new cooldown replaces the one running.
    W w;
    int pronto = 0;
    w.pronto.connect([&] { ++pronto; });
    w.start_cooldown(2);
    w.advance(1.5);
    w.start_cooldown(5);
    EXPECT_DOUBLE_EQ(w.cooldown_left(), 5);
    EXPECT_DOUBLE_EQ(w.cooldown_total(), 5);
    w.advance(1);
    // 2.5 s have passed since the first start, so the old cooldown of 2 s would have ended by now.
    // A count of 0 shows that it was dropped; the new one ends after 1 + 4 = 5 s.
    EXPECT_EQ(pronto, 0);
    w.advance(4);
    EXPECT_EQ(pronto, 1);
}

TEST(Cooldown, EndsOnceAndTimesTooShortAreNoCooldown) {
    cooldown_cases<MedSlot>();
    cooldown_cases<RoundSkillButton>();
}

TEST(RoundSkillButtonText, SecondsLeftAsShown) {
    struct Case {
        double left;
        const char* text;
    };
    // From 10 up the seconds are rounded up to whole ones, so 12.3 gives 13. Below 10 there is one
    // decimal, which is why 9.96 reads "10.0" and not "10". 3.25 is exact in binary and the tie
    // goes to the even digit, 3.2.
    for (Case c : {Case{12.3, "13"}, Case{10, "10"}, Case{9.96, "10.0"}, Case{0.04, "0.0"},
                   Case{3.25, "3.2"}})
        EXPECT_EQ(RoundSkillButton::texto_segundos(c.left), c.text) << c.left;
}

// The angle of p seen from c, in radians. With y pointing down, angles grow clockwise: 0 is 3
// o'clock and -pi/2 is noon.
float angle_of(Vector2 c, Vector2 p) {
    return std::atan2(p.y - c.y, p.x - c.x);
}

TEST(CooldownSector, StepsEndAtNoonAndOpenClockwise) {
    const Vector2 c{50, 50};
    struct Case {
        std::function<std::vector<Vector2>(float)> pie;
        int steps_half, steps_tiny;
    };
    for (const Case& k :
         {Case{[&](float f) { return MedSlot::pie(c, 40, f); }, 24, 2},
          Case{[&](float f) { return RoundSkillButton::pie_sq(c, 40, f); }, 32, 2}}) {
        // A sector of n steps has n + 1 points on its edge plus the centre, hence the + 2. Half a
        // turn gives 26 points on the round shape and 34 on the square one.
        EXPECT_EQ(k.pie(0.5f).size(), static_cast<size_t>(k.steps_half) + 2);
        // A sliver still gets two steps, so the polygon keeps four points and never collapses into
        // a line.
        EXPECT_EQ(k.pie(0.01f).size(), static_cast<size_t>(k.steps_tiny) + 2);
        for (float f : {1.0f, 0.75f, 0.4f, 0.01f}) {
            auto p = k.pie(f);
            EXPECT_EQ(p.front(), c);
            // The shade ends at 12 o'clock...
            EXPECT_NEAR(p.back().x, 50, 1e-3) << f;
            EXPECT_NEAR(p.back().y, 10, 1e-3) << f;
            // ... and starts where the clear part, opened clockwise from 12, ends.
            double a0 = -std::numbers::pi / 2 + 2 * std::numbers::pi * (1 - f);
            // Compared modulo a full turn, because atan2 stays within -pi to pi while a0 does not.
            // At f = 0.01, a0 is 1.48 pi and atan2 gives -0.52 pi, the same direction.
            EXPECT_NEAR(std::remainder(angle_of(c, p[1]) - a0, 2 * std::numbers::pi), 0, 1e-4);
            // Angles grow clockwise (y down) along the arc.
            for (size_t i = 2; i < p.size(); ++i)
                EXPECT_GT((p[i - 1] - c).cross(p[i] - c), -1e-3) << f << " at " << i;
        }
    }
    // With three quarters left, the quarter from 12 to 3 o'clock is clear.
    EXPECT_NEAR(MedSlot::pie(c, 40, 0.75f)[1].x, 90, 1e-3);
    EXPECT_NEAR(MedSlot::pie(c, 40, 0.75f)[1].y, 50, 1e-3);
    for (Vector2 p : MedSlot::pie(c, 40, 0.6f)) {
        // The centre belongs to the polygon but not to its edge, so it is left out of the distance
        // check.
        if (p == c) continue;
        EXPECT_NEAR(p.distance_to(c), 40, 1e-3);
    }
    for (Vector2 p : RoundSkillButton::pie_sq(c, 30, 0.6f)) {
        if (p == c) continue;
        // On a square the larger of the two offsets is constant, not the distance: the corner (80,
        // 80) is 30 away on each axis but about 42.4 from the centre.
        EXPECT_NEAR(std::max(std::abs(p.x - 50), std::abs(p.y - 50)), 30, 1e-3);
    }
}

TEST(MedBarValue, ClampsAndWritesWholeNumbers) {
    struct Case {
        double atual, max;
        double ratio;
        const char* text;
    };
    for (Case c :
         {Case{50, 0, 1, "1/1"}, Case{-5, 100, 0, "0/100"}, Case{99.9, 100, 0.999, "99/100"},
          Case{30, 60, 0.5, "30/60"}, Case{std::nan(""), 100, 0, "0/100"}}) {
        MedBar b;
        // A maximum of 0 is raised to 1 and the value cut to it, giving "1/1". Negative values and
        // NaN become 0. The text drops the fraction, so 99.9 reads 99 while the ratio keeps 0.999.
        b.set_value(c.atual, c.max);
        EXPECT_NEAR(b.ratio(), c.ratio, 1e-9) << c.atual << "/" << c.max;
        EXPECT_EQ(b.texto(), c.text);
    }
    MedBar b;
    EXPECT_EQ(b.kind(), MedBar::Kind::HP);
    EXPECT_EQ(b.mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(b.combined_minimum_size(), (Vector2{240, 30}));
}

TEST(StarRowPoints, FivePointsUpwardAlternatingRadii) {
    const Vector2 c{20, 30};
    auto p = StarRow::star_points(c, 10);
    // The first point lies straight above the centre: y goes from 30 to 20, as y points down.
    EXPECT_NEAR(p[0].x, 20, 1e-4);
    EXPECT_NEAR(p[0].y, 20, 1e-4);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(p[i].distance_to(c), i % 2 == 0 ? 10.0f : 4.6f, 1e-4) << i;
    StarRow row;
    // Room for three stars, each 1.1 times its size wide: 99 by 30 at the default size, and 66 by
    // 20 after set_star_px(20).
    EXPECT_EQ(row.combined_minimum_size(), (Vector2{3 * 30 * 1.1f, 30}));
    row.set_star_px(20);
    EXPECT_EQ(row.combined_minimum_size(), (Vector2{3 * 20 * 1.1f, 20}));
}

// What the widgets draw, seen through a recording of a frame.
class WidgetDrawing : public ui_test::UiTest {
  protected:
    // Only the first colour's alpha is looked at, and it must be opaque. A translucent shade of
    // the same colour therefore does not count.
    static bool same_rgb(Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 &&
               std::abs(a.b - b.b) < 1e-3 && a.a > 0.99f;
    }
    // Drawing calls whose vertices include an opaque `c`.
    int calls_in(const engine::RecordingBackend& rec, Color c) {
        // Counts calls, not vertices, so a star drawn in one call counts once however many points
        // it has.
        return static_cast<int>(
            std::count_if(rec.calls().begin(), rec.calls().end(), [&](const auto& call) {
                for (const auto& v : call.vertices)
                    if (same_rgb(v.color, c)) return true;
                return false;
            }));
    }
    // Returns the first call that fills the text t, skipping its other parts such as an outline,
    // or null if there is none. The pointer leads into rec, so the recording must be kept in a
    // variable while it is used.
    const engine::RecordingBackend::Call* text_call(const engine::RecordingBackend& rec,
                                                    const std::string& t) {
        for (const auto& c : rec.calls())
            if (c.kind == engine::DrawKind::TEXT && c.part == engine::TextPart::FILL && c.text == t)
                return &c;
        return nullptr;
    }
};

TEST_F(WidgetDrawing, StarsLightUpToTheirCount) {
    auto* row = add<StarRow>();
    row->set_rect({{10, 10}, {120, 40}});
    Color lit = UIKit::cor("ouro_brilho"), unlit = UIKit::cor("pedra");
    struct Case {
        int count, lit;
    };
    for (Case c : {Case{5, 3}, Case{3, 3}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
        // Counts outside 0 to 3 are cut to that range: 5 lights three stars and -1 none. The rest
        // are drawn unlit, so the two numbers add up to 3.
        row->set_count(c.count);
        auto rec = record();
        EXPECT_EQ(calls_in(rec, lit), c.lit) << c.count;
        EXPECT_EQ(calls_in(rec, unlit), 3 - c.lit) << c.count;
    }
}

TEST_F(WidgetDrawing, SkillButtonBaseFollowsPressAndDisabled) {
    auto* b = add<RoundSkillButton>();
    b->set_rect({{10, 10}, {96, 96}});
    // The third field of the key is 1 while the button looks pressed, and the last two are its
    // size with one decimal.
    EXPECT_EQ(b->chave_base(), "rsb|1|0|96.0|96.0");
    b->set_forced_down(true);
    EXPECT_TRUE(b->looks_down());
    EXPECT_EQ(b->chave_base(), "rsb|1|1|96.0|96.0");
    b->set_disabled(true);
    // Disabled wins over forced down, so the key returns to the raised form although forced_down
    // is still set.
    EXPECT_EQ(b->chave_base(), "rsb|1|0|96.0|96.0");
    // Both flags are cleared first, so that the pressed look below can come only from the real
    // press at the button's centre, 10 + 48 = 58.
    b->set_forced_down(false);
    b->set_disabled(false);
    press({58, 58});
    EXPECT_EQ(b->chave_base(), "rsb|1|1|96.0|96.0");
    b->set_disabled(true);
    // Disabling a button that is being held releases its look at once, without waiting for the
    // mouse.
    EXPECT_FALSE(b->looks_down());
    EXPECT_EQ(b->focus_mode(), engine::FocusMode::None);
    EXPECT_EQ(b->default_cursor_shape(), engine::CursorShape::PointingHand);
}

TEST_F(WidgetDrawing, SkillButtonBadgeCooldownAndTexts) {
    auto* b = add<RoundSkillButton>();
    b->set_rect({{10, 10}, {100, 100}});
    // No badge at -1.
    EXPECT_TRUE(record().texts().empty());
    // Zero is a real count and is shown; only the negative value hides the badge.
    b->set_count(0);
    EXPECT_TRUE(ui_test::has_text(record(), "0"));
    // A wide number sits in the middle of its disc.
    b->set_count(12);
    auto rec = record();
    const auto* t = text_call(rec, "12");
    ASSERT_NE(t, nullptr);
    const engine::RecordingBackend::Call* disc = nullptr;
    // No break on purpose of the result: the loop leaves the last circle recorded in disc, and
    // that is the one compared with the text.
    for (const auto& c : rec.calls())
        if (c.kind == engine::DrawKind::CIRCLE) disc = &c;
    ASSERT_NE(disc, nullptr);
    Rect2 tb = t->bounds(), db = disc->bounds();
    // The middles may differ by 2 pixels, and the two checks after this keep the whole number
    // within the disc's width.
    EXPECT_NEAR(tb.position.x + tb.size.x / 2, db.position.x + db.size.x / 2, 2.0f);
    EXPECT_LE(db.position.x, tb.position.x);
    EXPECT_GE(db.end().x, tb.end().x);

    // Takes the badge away so that its number cannot be mistaken for one of the texts below. From
    // the next recording on, t and disc no longer point to valid calls.
    b->set_count(-1);
    b->set_custo_mana(25);
    b->set_hint("Q");
    b->start_cooldown(12.3);
    rec = record();
    for (const char* s : {"25", "Q", "13"}) EXPECT_TRUE(ui_test::has_text(rec, s)) << s;
    // The shade and the seconds go with the cooldown.
    b->advance(12.3);
    rec = record();
    EXPECT_FALSE(ui_test::has_text(rec, "13"));
    EXPECT_FALSE(ui_test::has_text(rec, "0.0"));
}

TEST_F(WidgetDrawing, SlotShowsCountsOverOneAndTheDropHint) {
    auto* s = add<MedSlot>();
    s->set_rect({{10, 10}, {80, 80}});
    EXPECT_TRUE(s->clip_contents());
    EXPECT_EQ(s->combined_minimum_size(), (Vector2{72, 72}));
    // A single item shows no number; the count appears from 2 on.
    s->set_count(1);
    EXPECT_TRUE(record().texts().empty());
    s->set_count(2);
    EXPECT_TRUE(ui_test::has_text(record(), "2"));
    Color red(1.0f, 0.18f, 0.12f, 1);
    EXPECT_EQ(calls_in(record(), red), 0);
    s->drop_hint = true;
    // drop_hint is assigned directly, so the redraw is asked for by hand before the next
    // recording. The hint then shows as one call in opaque red.
    s->queue_redraw();
    EXPECT_EQ(calls_in(record(), red), 1);
}

}  // namespace
