/*
 * Checks the base layer of the simulation: random numbers, seconds turned into ticks, entity
 * defaults, circles against tiles, and the balance table. The Rng tests run a second generator
 * beside the first and compare states, which pins the number of draws as well as the values. The
 * collision tests build small tile maps and ask them about overlap, movement and swept lines. The
 * balance cache is shared by the whole process, so its fixture empties it before and after a test
 * and reads from a temporary root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/rng.hpp"
#include "game/sim/sim_const.hpp"
#include "support/shipped_data.hpp"
#include "world_fixture.hpp"

using namespace sim;
using engine::Dictionary;

TEST(Rng, GoldenValuesAndZeroGuard) {
    Rng r(1);
    EXPECT_EQ(r.next_u32(), 366695812u);
    EXPECT_EQ(r.next_u32(), 2450959377u);
    EXPECT_EQ(r.next_u32(), 3036763323u);

    Rng guarded;
    guarded.state = Rng::ZERO_GUARD;
    for (int i = 0; i < 4; ++i) guarded.next_u32();
    // The two seeds have the same low 32 bits: 4294967296 - 1952021129 = 2342946167. Both must
    // start in the state reached by four draws from ZERO_GUARD, so a negative seed and its
    // unsigned counterpart give one sequence.
    for (int64_t seed : {int64_t{2342946167}, int64_t{-1952021129}}) {
        EXPECT_EQ(Rng(seed).state, guarded.state) << seed;
    }
    EXPECT_EQ(Rng().state, Rng(1).state);
}

TEST(Rng, DrawCounts) {
    struct Case {
        int64_t a, b;
        int64_t draws;
    };
    // An empty or reversed range returns its lower argument a and leaves the state alone: {5, 3}
    // gives 5 with no draw. Callers that replay a sequence depend on this, since one extra draw
    // would shift all later values.
    for (Case c : {Case{5, 5, 0}, Case{5, 3, 0}, Case{0, 1, 1}}) {
        Rng r(9), twin(9);
        int64_t v = r.rangei(c.a, c.b);
        for (int64_t i = 0; i < c.draws; ++i) twin.next_u32();
        EXPECT_EQ(r.state, twin.state) << c.a << "," << c.b;
        if (c.b <= c.a)
            EXPECT_EQ(v, c.a);
        else
            EXPECT_TRUE(v >= c.a && v <= c.b);
    }
    Rng r(3), twin(3);
    double f = r.randf();
    // The top 24 bits are divided by 2^24, so the largest result is 16777215 / 16777216, which is
    // still below 1.
    EXPECT_EQ(f, static_cast<double>(twin.next_u32() >> 8) / 16777216.0);
    double g = r.rangef(2.0, 4.0);
    EXPECT_TRUE(g >= 2.0 && g < 4.0);
    // Extreme bounds do not overflow.
    int64_t big =
        r.rangei(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    (void)big;
}

TEST(SimConst, SecondsToTicksDividesByDt) {
    struct Case {
        double s;
        int64_t ticks;
    };
    // The values sit on or near half ticks, where the arithmetic shows. With 20 ticks a second,
    // 0.075 / 0.05 comes out just under 1.5 in doubles and rounds to 1, while 0.075 * 20 would
    // give 1.5 and round to 2. Exact halves go away from zero: 0.125 is 2.5 ticks and gives 3, and
    // -0.125 gives -3. Truncating would fail too, as 0.3 / 0.05 falls just below 6.
    for (Case c : {Case{0.025, 1}, Case{0.075, 1}, Case{0.125, 3}, Case{0.175, 3}, Case{0.225, 5},
                   Case{0.3, 6}, Case{0.35, 7}, Case{0.4, 8}, Case{-0.125, -3}, Case{1.0, 20}}) {
        EXPECT_EQ(tk(c.s), c.ticks) << c.s;
    }
    // NaN has no integer value and converting it directly is undefined in C++, so tk must answer 0
    // for it.
    EXPECT_EQ(tk(std::nan("")), 0);
}

TEST(Entity, DefaultsHelpersAndBoundedSlots) {
    Entity e;
    EXPECT_EQ(e.kind, "monster");
    EXPECT_EQ(e.facing, Vector2(0, 1));
    EXPECT_EQ(e.potions, (std::array<int64_t, 3>{0, 5, 5}));
    EXPECT_EQ(e.boss_sp_tk, 60);
    EXPECT_EQ(e.dash_skill, 2);
    EXPECT_TRUE(e.is_enemy());
    e.def = 10;
    e.guard_tk = 1;
    // A running guard_tk raises a defence of 10 to 13; at zero ticks the plain value is back.
    EXPECT_DOUBLE_EQ(e.eff_def(), 13.0);
    e.guard_tk = 0;
    EXPECT_DOUBLE_EQ(e.eff_def(), 10.0);
    e.kind = "ally";
    EXPECT_TRUE(e.is_ally());
    EXPECT_FALSE(e.is_player());
    // Slot 0 is refused although the array has a cell for it. Refused slots drop the write and
    // read back as 0.
    for (int64_t slot : {0, 7, 100, -1}) {
        e.set_skill_cd(slot, 9);
        EXPECT_EQ(e.skill_cd(slot), 0);
    }
    // Comparing the whole array shows that no refused write landed in a neighbouring cell.
    EXPECT_EQ(e.skill_cd_tk, (std::array<int64_t, 7>{}));
    e.set_skill_cd(6, 9);
    EXPECT_EQ(e.skill_cd_tk[6], 9);
}

// Builds the two maps the collision tests share. Tiles are one unit wide and stored row by row, so
// tile (x, y) is at index y * cols + x; in the 3x3 map index 3 is tile (0, 1).
class CollisionTest : public ::testing::Test {
  protected:
    // 3x3 with the tile (0, 1) solid, or an open 6x6 room with a wall column at x = 3.
    Collision small() {
        Collision c;
        c.setup(3, 3, {0, 0, 0, 1, 0, 0, 0, 0, 0});
        return c;
    }
    Collision room() {
        std::vector<uint8_t> s(36, 0);
        for (int y = 0; y < 6; ++y) s[static_cast<size_t>(y * 6 + 3)] = 1;
        Collision c;
        c.setup(6, 6, s);
        return c;
    }
};

TEST_F(CollisionTest, CircleAgainstTiles) {
    Collision c = small();
    // The solid tile ends at x = 1, exactly 0.5 from the centre. Only a distance below the radius
    // is a hit, so a body may rest against a wall.
    EXPECT_TRUE(c.is_free({1.5f, 1.5f}, 0.5));    // touches the wall exactly
    EXPECT_FALSE(c.is_free({1.25f, 1.5f}, 0.5));  // overlaps it
    EXPECT_TRUE(c.is_solid(-1, 0));
    EXPECT_TRUE(c.is_solid(3, 1));
    EXPECT_TRUE(c.is_solid(0, 1));
    EXPECT_FALSE(c.is_solid(1, 1));
    // Beyond the grid everything is solid, however far.
    EXPECT_TRUE(c.circle_hits({-100.0f, 1.5f}, 0.3));
    // 1e30 is far beyond what int64_t can hold, so this centre has no valid tile index, yet it
    // must still count as solid ground.
    EXPECT_TRUE(c.circle_hits({1.5f, 1e30f}, 0.3));
    EXPECT_TRUE(c.circle_hits({std::nanf(""), 1.5f}, 0.3));
    EXPECT_FALSE(c.circle_hits({1.5f, 1.5f}, 0.0));
}

TEST_F(CollisionTest, CircleHitsWhatAPlainScanOfTheTilesHits) {
    // Centres over the room, its edges and the ring of outside tiles: a body
    // hits a solid tile (every tile off the grid is one) nearer than its radius.
    Collision c = room();
    // Slow reference answer: visits the tiles under the circle's bounding box and measures from
    // the centre to the nearest point of each solid one. Clamping the centre to the tile gives
    // that point; a centre inside the tile gets distance 0.
    auto plain = [&c](double px, double py, double r) {
        for (int64_t ty = static_cast<int64_t>(std::floor(py - r));
             ty <= static_cast<int64_t>(std::floor(py + r)); ++ty) {
            for (int64_t tx = static_cast<int64_t>(std::floor(px - r));
                 tx <= static_cast<int64_t>(std::floor(px + r)); ++tx) {
                if (!c.is_solid(tx, ty)) continue;
                double dx = px - std::clamp(px, static_cast<double>(tx), tx + 1.0);
                double dy = py - std::clamp(py, static_cast<double>(ty), ty + 1.0);
                if (dx * dx + dy * dy < r * r) return true;
            }
        }
        return false;
    };
    int hits = 0, misses = 0;
    for (double r : {0.2, 0.45, 0.9, 1.0, 1.7}) {
        for (int iy = -8; iy <= 68; ++iy) {
            for (int ix = -8; ix <= 68; ++ix) {
                // The offsets keep centres from lying exactly one radius from a tile edge. In
                // hundredths, x distances end in 3 or 7 and y distances in 2 or 8, while the radii
                // end in 0 or 5, so float rounding cannot decide a case.
                const float x = static_cast<float>(ix) * 0.1f + 0.03f;
                const float y = static_cast<float>(iy) * 0.1f - 0.02f;
                const bool want = plain(x, y, r);
                ASSERT_EQ(c.circle_hits({x, y}, r), want) << x << ", " << y << " radius " << r;
                (want ? hits : misses) += 1;
            }
        }
    }
    // Without both kinds of answer the comparison above could pass while testing one side alone.
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

TEST_F(CollisionTest, SetupCutsOrPads) {
    Collision c;
    std::vector<uint8_t> given{1, 1};
    // Missing cells are filled with 0, which is open ground; surplus cells are ignored, and the
    // caller's vector keeps its size.
    c.setup(2, 2, given);
    EXPECT_EQ(c.solid, (std::vector<uint8_t>{1, 1, 0, 0}));
    c.setup(1, 1, given);
    EXPECT_EQ(c.solid, (std::vector<uint8_t>{1}));
    EXPECT_EQ(given.size(), 2u);
    // 2^40 * 2^40 is 2^80, which overflows int64_t. Setup reports failure and leaves an empty
    // grid.
    EXPECT_FALSE(c.setup(int64_t{1} << 40, int64_t{1} << 40, given));
    EXPECT_EQ(c.cols, 0);
}

TEST_F(CollisionTest, SetupAgainAnswersForTheNewWalls) {
    // Open ground first, then the same size with a wall in the middle.
    Collision c;
    c.setup(5, 5, std::vector<uint8_t>(25, 0));
    EXPECT_TRUE(c.is_free({2.5f, 2.5f}, 0.9));
    std::vector<uint8_t> walled(25, 0);
    walled[2 * 5 + 2] = 1;
    // The size is unchanged, so anything derived from the walls has to be rebuilt by setup even
    // when cols and rows stay the same.
    c.setup(5, 5, walled);
    EXPECT_FALSE(c.is_free({2.5f, 2.5f}, 0.3));
    // The wall's corner is at (2, 2), about 0.71 from this centre, so a radius of 1.0 reaches it.
    EXPECT_FALSE(c.is_free({1.5f, 1.5f}, 1.0));  // reaches the wall's corner
    EXPECT_TRUE(c.is_free({1.2f, 1.5f}, 0.5));
}

TEST_F(CollisionTest, SlidingMovement) {
    Collision c = room();
    // Diagonal push into the wall column keeps the motion along y.
    Vector2 p = c.move_circle({2.5f, 2.5f}, {1.0f, 1.0f}, 0.4);
    // The wall starts at x = 3, so a body of radius 0.4 can bring its centre no further than 2.6.
    EXPECT_LE(p.x, 2.6f + 1e-5f);
    EXPECT_NEAR(p.y, 3.5f, 1e-4f);
    EXPECT_TRUE(c.is_free(p, 0.4));
    // Tiny and non-finite deltas move nothing and return p unchanged.
    Vector2 start{2.123f, 2.321f};
    EXPECT_EQ(c.move_circle(start, {0.0000005f, 0.0000005f}, 0.4), start);
    EXPECT_EQ(c.move_circle(start, {std::nanf(""), 0.0f}, 0.4), start);
    EXPECT_EQ(c.move_circle(start, {std::numeric_limits<float>::infinity(), 1.0f}, 0.4), start);
    // An absurd delta ends against the walls, as far as a long one would, and at once.
    Vector2 longe = c.move_circle({1.5f, 1.5f}, {0.0f, 5e10f}, 0.4);
    // The room is 6 high, so a push of 50 already runs into the border; a billion times more must
    // end at the same point.
    EXPECT_EQ(longe, c.move_circle({1.5f, 1.5f}, {0.0f, 50.0f}, 0.4));
    EXPECT_TRUE(c.is_free(longe, 0.4));
}

TEST_F(CollisionTest, OverlappingBodyEscapesThenCollides) {
    Collision c = room();
    // Inside the wall column: moves freely until clear, then is blocked.
    Vector2 p = c.move_circle({3.2f, 2.5f}, {-1.5f, 0.0f}, 0.4);
    EXPECT_NEAR(p.x, 1.7f, 1e-4f);
    Vector2 q = c.move_circle(p, {2.0f, 0.0f}, 0.4);
    EXPECT_LE(q.x, 2.6f + 1e-5f);
    // A body over the border pushed outward stays over the grid.
    Vector2 b = c.move_circle({0.2f, 2.5f}, {-5.0f, 0.0f}, 0.4);
    EXPECT_GE(b.x, 0.0f);
    Vector2 d = c.move_circle({2.5f, 5.9f}, {0.0f, 4.0f}, 0.4);
    EXPECT_LE(d.y, 6.0f);
    // A centre already off the grid is brought back over it by any move.
    Vector2 off = c.move_circle({-3.0f, 2.5f}, {0.0f, 0.5f}, 0.4);
    EXPECT_EQ(off.x, 0.0f);
    EXPECT_NEAR(off.y, 3.0f, 1e-5f);
}

TEST_F(CollisionTest, SweptLine) {
    Collision c = room();
    EXPECT_TRUE(c.line_clear({1.5f, 1.5f}, {1.5f, 4.5f}, 0.4));
    EXPECT_FALSE(c.line_clear({1.5f, 1.5f}, {4.5f, 1.5f}, 0.4));
    // A line of no length is clear when its one point is free; a NaN end is treated as blocked.
    EXPECT_TRUE(c.line_clear({1.5f, 1.5f}, {1.5f, 1.5f}, 0.4));
    EXPECT_FALSE(c.line_clear({1.5f, 1.5f}, {std::nanf(""), 1.5f}, 0.4));
}

// Gives each test a private data root and an empty balance cache. The process id in the directory
// name keeps test processes running at the same time apart.
class BalanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("simfound_bal_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "game/sim");
        engine::GameData::instance().set_root(dir_);
        set_balance({});
    }
    void TearDown() override {
        set_balance({});
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary, so it is flushed and closed when the statement ends and the next
    // bal() sees the full text. It does not create directories; SetUp has to do that first.
    void write(const std::string& text) { std::ofstream(dir_ / BALANCE_PATH) << text; }
    std::filesystem::path dir_;
};

// The order of steps matters, as each builds on the cache left by the last. A missing or malformed
// file is not remembered and is tried again, a good one is kept, and set_balance replaces whatever
// is held.
TEST_F(BalanceTest, CacheRules) {
    EXPECT_TRUE(bal().empty());
    EXPECT_EQ(balance_problem(), "balance.json");
    write("[1, 2]");
    EXPECT_TRUE(bal().empty());  // not an object
    write(engine::json_stringify(simtest::test_balance()));
    EXPECT_EQ(bal().get_dict("player").get_float("speed"), 4.0);  // retried and read
    EXPECT_EQ(balance_problem(), "");
    write("{\"player\": {}}");
    EXPECT_EQ(bal().get_dict("player").get_float("speed"), 4.0);  // never read again
    set_balance(Dictionary{{"player", Dictionary{{"speed", 9.0}}}});
    EXPECT_EQ(bal_real("player", "speed"), 9.0);
    // The table set by hand holds speed alone, so radius is the key reported.
    EXPECT_EQ(balance_problem(), "player.radius");
}

TEST(BalanceValidation, NamesTheMissingKey) {
    struct Case {
        const char* section;
        const char* entry;  // nested entry or nullptr
        const char* key;
        const char* expect;
    };
    const Case cases[] = {
        {"player", nullptr, "radius", "player.radius"},
        {"ai", nullptr, "cull_radius", "ai.cull_radius"},
        {"separation", nullptr, "max_push", "separation.max_push"},
        {"monsters", nullptr, "orc", "monsters.orc"},
        {"monsters", "orc-shaman", "keep_min", "monsters.orc-shaman.keep_min"},
        {"monsters", "orc-shaman", "cooldown", "monsters.orc-shaman.cooldown"},
        {"boss", "orc-warlord", "hp", "boss.orc-warlord.hp"},
        {"projectile", nullptr, "ttl", "projectile.ttl"},
        {"skills", nullptr, nullptr, "skills"},
    };
    EXPECT_EQ(validate_balance(simtest::test_balance()), "");
    // Each case starts from a fresh complete table and removes one thing, so the reported path can
    // have one cause. A null key removes the whole section.
    for (const Case& c : cases) {
        Dictionary t = simtest::test_balance();
        if (!c.key) {
            t.erase(c.section);
        } else {
            Dictionary s = t.get_dict(c.section);
            if (c.entry) {
                Dictionary e = s.get_dict(c.entry);
                e.erase(c.key);
                // The edits are stored back from the inside out: the entry into its section, then
                // the section into the table.
                s.set(c.entry, e);
            } else {
                s.erase(c.key);
            }
            t.set(c.section, s);
        }
        EXPECT_EQ(validate_balance(t), c.expect);
    }
    Dictionary wrong = simtest::test_balance();
    Dictionary player = wrong.get_dict("player");
    // A value of the wrong type is reported by the same path as a missing one.
    player.set("speed", "fast");
    wrong.set("player", player);
    EXPECT_EQ(validate_balance(wrong), "player.speed");
}

TEST(BalanceValidation, ShippedTableIsComplete) {
    auto text = engine::read_file(support::shipped_path(BALANCE_PATH));
    // The assertion ends the test here when the file cannot be read, before the empty optional is
    // dereferenced.
    ASSERT_TRUE(text.has_value());
    engine::JsonResult r = engine::json_parse(*text);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.value.is_dict());
    EXPECT_EQ(validate_balance(r.value.as_dict()), "");
}
