/*
 * Checks the pool of floating combat texts from three sides: the curve that turns an age into
 * rise, alpha and size, the text and colour given to each kind of number, and the pool's slots as
 * texts expire or replace one another. Tests add texts, move time with advance() and then read
 * either the slots in entries() or the commands of update_draw_list(). The fixture seeds the
 * numbers before each test, so the sideways jitter repeats from run to run.
 */
#include "game/view/damage_numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "view_fixture.hpp"

using engine::Color;
using engine::DrawKind;
using engine::TextPart;
using engine::Vector2;
using view::DamageNumbers;

namespace {

class DamageNumbersTest : public view_test::ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        numbers.seed(3);
    }
    // The fill commands of the texts drawn now.
    std::vector<const engine::DrawCommand*> fills() {
        std::vector<const engine::DrawCommand*> out;
        for (const auto* c : view_test::of_kind(numbers.update_draw_list(), DrawKind::TEXT))
            if (c->part == TextPart::FILL) out.push_back(c);
        return out;
    }
    DamageNumbers numbers;
};

}  // namespace

// The rows follow 46 * (1 - (1 - k)^2) for the rise and, past k = 0.55, (1 - k) / 0.45 for the
// alpha: k = 0.775 gives 43.671 pixels and 0.5. The size is 6 above the base until about 0.102 s,
// so with a life of 0.9 s k = 0.1 (0.09 s) still has 28 and k = 0.13 (0.117 s) is back at 22.
TEST(DamageNumbersLook, RiseFadeAndPop) {
    struct Case {
        double k;
        float rise, alpha;
        int size;
    } cases[] = {
        {0.0, 0.0f, 1.0f, 28},        {0.1, 8.74f, 1.0f, 28},    {0.13, 11.18f, 1.0f, 22},
        {0.5, 34.5f, 1.0f, 22},       {0.55, 36.685f, 1.0f, 22}, {0.775, 43.671f, 0.5f, 22},
        {0.99, 45.995f, 0.0222f, 22},
    };
    for (const Case& c : cases) {
        DamageNumbers::Look l = DamageNumbers::look(c.k * DamageNumbers::LIFE, 22);
        EXPECT_NEAR(l.rise, c.rise, 0.01f) << c.k;
        EXPECT_NEAR(l.alpha, c.alpha, 0.001f) << c.k;
        EXPECT_EQ(l.size, c.size) << c.k;
    }
}

TEST_F(DamageNumbersTest, KindsOfNumbers) {
    numbers.damage({100, 100}, 120, true);
    numbers.damage({100, 100}, 7, false);
    // The fourth argument picks COL_HURT instead of COL_DAMAGE.
    numbers.damage({100, 100}, 9, false, true);
    numbers.heal({100, 100}, 15);
    numbers.add({100, 100}, "Nivel!", Color(0.2f, 0.3f, 0.4f, 1));
    const auto& e = numbers.entries();
    EXPECT_EQ(e[0].text, "120!");
    EXPECT_EQ(e[0].color, DamageNumbers::COL_CRIT);
    EXPECT_EQ(e[0].size, 32);
    EXPECT_EQ(e[1].text, "7");
    EXPECT_EQ(e[1].color, DamageNumbers::COL_DAMAGE);
    EXPECT_EQ(e[1].size, 22);
    EXPECT_EQ(e[2].color, DamageNumbers::COL_HURT);
    EXPECT_EQ(e[3].text, "+15");
    EXPECT_EQ(e[3].color, DamageNumbers::COL_HEAL);
    EXPECT_EQ(e[3].size, 24);
    EXPECT_EQ(e[4].size, 22);
    // Jitter moves x only, by at most JITTER either way; y stays exact.
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(std::fabs(e[i].pos.x - 100.0f), DamageNumbers::JITTER);
        EXPECT_EQ(e[i].pos.y, 100.0f);
    }
}

TEST_F(DamageNumbersTest, CriticalPopsAtThirtyEightThenDrawsAtThirtyTwo) {
    numbers.damage({200, 300}, 120, true);
    numbers.advance(0.1);
    auto f = fills();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->text, "120!");
    // Copied out because f is filled anew below; the rectangle's height stands in for the font
    // size.
    float popped = f[0]->rect.size.y;
    numbers.advance(0.01);
    f = fills();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_LT(f[0]->rect.size.y, popped);  // 32 px after 0.102 s
    EXPECT_EQ(DamageNumbers::look(0.101, 32).size, 38);
    EXPECT_EQ(DamageNumbers::look(0.103, 32).size, 32);
}

TEST_F(DamageNumbersTest, DrawnCentredOnItsPointAtItsAlphaWithAnOutline) {
    numbers.add({400, 300}, "12345", Color(1, 1, 1, 1));
    // Read back from the entry, since add() may already have jittered x away from 400.
    float x = numbers.entries()[0].pos.x;
    numbers.advance(0.775 * DamageNumbers::LIFE);
    const engine::DrawList& l = numbers.update_draw_list();
    const engine::DrawCommand* fill = nullptr;
    const engine::DrawCommand* outline = nullptr;
    for (const auto& c : l.commands()) {
        if (c.kind != DrawKind::TEXT) continue;
        if (c.part == TextPart::FILL) fill = &c;
        if (c.part == TextPart::OUTLINE) outline = &c;
    }
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(fill->rect.position.x + fill->rect.size.x / 2, x, 1.5f);
    EXPECT_NEAR(fill->color.a, 0.5f, 0.002f);
    EXPECT_NEAR(outline->color.a, 0.5f, 0.002f);
    // The outline keeps its own dark colour under a white text and shares only the fade.
    EXPECT_NEAR(outline->color.r, 0.07f, 0.002f);
    // The baseline has risen 43.4 px: the glyphs end above it.
    EXPECT_LT(fill->rect.end().y, 300.0f - 43.0f + 8.0f);
    EXPECT_GT(fill->rect.end().y, 300.0f - 43.0f - 4.0f);
}

TEST_F(DamageNumbersTest, FullPoolReplacesTheOldestAndTextsEndAtTheirLife) {
    // These ten are 0.5 s older than the rest, so the next 0.4 s ends them alone.
    for (int i = 0; i < 10; ++i) numbers.add({0, 0}, "a", Color());
    numbers.advance(0.5);
    for (int i = 10; i < DamageNumbers::N; ++i) numbers.add({0, 0}, "b", Color());
    numbers.advance(0.4);  // the first ten end at 0.9 s
    EXPECT_EQ(numbers.shown(), DamageNumbers::N - 10);
    EXPECT_FALSE(numbers.entries()[0].taken);
    for (int i = 0; i < 10; ++i) numbers.add({0, 0}, "c", Color());
    EXPECT_EQ(numbers.shown(), DamageNumbers::N);
    // Full: the oldest (entries 10 on, 0.4 s) make room, the first of them first.
    numbers.add({0, 0}, "new", Color(1, 1, 1, 1));
    EXPECT_EQ(numbers.shown(), DamageNumbers::N);
    EXPECT_EQ(numbers.entries()[10].text, "new");
    EXPECT_EQ(numbers.entries()[10].age, 0.0);
    EXPECT_EQ(numbers.entries()[0].text, "c");
    // Among equal ages the lowest slot goes first, so 11 follows 10.
    numbers.add({0, 0}, "newer", Color(1, 1, 1, 1));
    EXPECT_EQ(numbers.entries()[11].text, "newer");

    // The remaining "b" texts stop 1e-6 s short of their life; 2e-6 s more ends them and leaves
    // the ten "c" texts, "new" and "newer": 12.
    numbers.advance(DamageNumbers::LIFE - 0.4 - 1e-6);
    EXPECT_EQ(numbers.shown(), DamageNumbers::N);
    numbers.advance(2e-6);
    EXPECT_EQ(numbers.shown(), 12);
    numbers.advance(0.4);
    EXPECT_EQ(numbers.shown(), 0);
    EXPECT_TRUE(numbers.update_draw_list().empty());
    EXPECT_EQ(numbers.z_index(), 40);
    EXPECT_EQ(numbers.name(), "Numbers");
}
