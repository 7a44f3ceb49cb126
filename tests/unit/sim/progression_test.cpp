/*
 * Checks Progression against the small table and item catalogue that RulesWorld installs before
 * each test: levels read from the experience curve, class values per level, derived maxima,
 * experience gain and death loss. The expected numbers are worked by hand from that table, so a
 * changed value in the fixture moves the results here. A test that needs another curve or level
 * cap rewrites the shared balance first, and the code under test reads it at the next call.
 * Entities come from hero(), whose starting health and mana are placeholders until apply_stats
 * computes the real maxima.
 */
#include "game/sim/progression.hpp"

#include <gtest/gtest.h>

#include "game/sim/stats.hpp"
#include "rules_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class ProgressionTest : public sim::testing::RulesWorld {};

}  // namespace

TEST_F(ProgressionTest, CurveCapsTheLevelAndClampsItsEntries) {
    // Five entries under a "max_level" of 30: level 5 is the top.
    struct Case {
        int64_t xp, level;
    };
    // The level is the number of curve entries at or below the experience. With {0, 100, 300, 600,
    // 1000}, 599 passes three entries and gives level 3. A negative amount passes none and still
    // gives level 1.
    for (Case c : {Case{0, 1}, Case{99, 1}, Case{100, 2}, Case{599, 3}, Case{1000, 5},
                   Case{999999, 5}, Case{-5, 1}}) {
        EXPECT_EQ(Progression::level_for_xp(c.xp), c.level) << c.xp;
    }
    // Levels outside the curve are clamped to its ends: 0 reads the first entry, 99 reads the
    // last.
    EXPECT_EQ(Progression::xp_at_level(0), 0);
    EXPECT_EQ(Progression::xp_at_level(3), 300);
    EXPECT_EQ(Progression::xp_at_level(99), 1000);

    // Here max_level is the lower of the two limits, so 1000 experience, enough for level 5 on the
    // curve, stops at level 3.
    tune("player", "max_level", 3);
    EXPECT_EQ(Progression::level_for_xp(1000), 3);

    Entity& p = hero();
    p.level = 2;
    p.xp = 150;
    // Level 3 starts at 300, so 150 are left.
    EXPECT_EQ(Progression::xp_to_next(p), 150);
    p.level = 3;
    // The cap of 3 is still in force, so the answer is 0 and not the 450 that level 4 would ask
    // for.
    EXPECT_EQ(Progression::xp_to_next(p), 0);
}

// An absent key and an empty array must both act as the one-entry curve {0}. Callers may then
// index the curve without testing for emptiness.
TEST_F(ProgressionTest, MissingOrEmptyCurveCountsAsOneLevel) {
    for (bool present : {false, true}) {
        Dictionary t = bal();
        if (present) {
            t.set("xp_curve", Array());
        } else {
            t.erase("xp_curve");
        }
        set_balance(t);
        EXPECT_EQ(Progression::curve(), std::vector<int64_t>{0}) << present;
        EXPECT_EQ(Progression::xp_at_level(7), 0);
        EXPECT_EQ(Progression::level_for_xp(5000), 1);
        Entity& p = hero();
        p.xp = 50;
        // With the single entry 0 as the start of the level, the whole 50 is at stake: floor(50 x
        // 0.1) = 5.
        EXPECT_EQ(Progression::death_penalty(p), 5);
    }
}

TEST_F(ProgressionTest, ClassValuesPerLevelAndManaRegeneration) {
    Progression::ClassValues k = Progression::stats_for(3, "knight");
    // Level 3 is two steps above the base: health 200 + 2 x 20 and mana 60 + 2 x 4.
    EXPECT_DOUBLE_EQ(k.hp, 240.0);
    EXPECT_DOUBLE_EQ(k.mana, 68.0);
    EXPECT_DOUBLE_EQ(k.atk, 18.0);
    EXPECT_DOUBLE_EQ(k.def, 10.0);
    // A class the table does not know takes the player section's values.
    Progression::ClassValues d = Progression::stats_for(2, "druid");
    // One step from the player section: 100 + 10 health and 2 + 0.5 defence.
    EXPECT_DOUBLE_EQ(d.hp, 110.0);
    EXPECT_DOUBLE_EQ(d.def, 2.5);
    // The level itself counts, not level - 1.
    EXPECT_DOUBLE_EQ(Progression::mana_regen(5), 1.5);
    EXPECT_EQ(Progression::classes(), (std::vector<std::string>{"knight", "paladin"}));
}

TEST_F(ProgressionTest, ApplyStatsFromClassStatsAndEquipment) {
    struct Case {
        const char* what;
        std::map<std::string, double> stats;
        std::map<std::string, std::string> equip;
        double hp_max, atk, def;
    };
    // Flat bonuses are added before percentages: (200 + 50) x 1.10 = 275, (14 + 6) x 1.5 = 30 and
    // (8 + 2) x 1.2 = 12. Gear is scaled by atk_factor and def_factor, so the sword adds 7 to the
    // attack. A health penalty beyond 100 percent stops at 1 rather than going negative.
    const Case cases[] = {
        {"class only", {}, {}, 200, 14, 8},
        {"hp_flat and hp_pct", {{"hp_flat", 50}, {"hp_pct", 10}}, {}, 275, 14, 8},
        {"attack stats", {{"atk_flat", 6}, {"inc_atk_pct", 50}}, {}, 200, 30, 8},
        {"defence stats", {{"def_flat", 2}, {"def_pct", 20}}, {}, 200, 14, 12},
        // sword 14 x 0.5; helmet 1 + shield 3
        {"equipment",
         {},
         {{"arma", "sword"}, {"capacete", "leather_helmet"}, {"escudo", "wooden_shield"}},
         200,
         21,
         12},
        {"health floor", {{"hp_pct", -150}}, {}, 1, 14, 8},
    };
    for (const Case& c : cases) {
        Entity& p = hero();
        p.stats = c.stats;
        p.equip = c.equip;
        // Both pools start below their maxima so that the heal requested by the true argument
        // shows.
        p.hp = 5.0;
        p.mana = 0.0;
        Progression::apply_stats(p, true);
        EXPECT_DOUBLE_EQ(p.hp_max, c.hp_max) << c.what;
        EXPECT_DOUBLE_EQ(p.mana_max, 60.0) << c.what;
        EXPECT_DOUBLE_EQ(p.atk, c.atk) << c.what;
        EXPECT_DOUBLE_EQ(p.def, c.def) << c.what;
        EXPECT_DOUBLE_EQ(p.hp, p.hp_max) << c.what;
        EXPECT_DOUBLE_EQ(p.mana, 60.0) << c.what;
    }
}

TEST_F(ProgressionTest, ApplyStatsWithoutHealOnlyLowersToTheMaxima) {
    Entity& p = hero();
    p.hp = 500.0;
    p.mana = 10.0;
    Progression::apply_stats(p, false);
    // 500 is cut to the new maximum of 200, while 10 mana lies under the maximum of 60 and is left
    // alone.
    EXPECT_DOUBLE_EQ(p.hp, 200.0);
    EXPECT_DOUBLE_EQ(p.mana, 10.0);

    // Dirty stats are rebuilt first: a buff's mods count.
    p.buffs.push_back(
        Dictionary{{"key", "b"}, {"mods", Dictionary{{"hp_flat", 100.0}}}, {"tk", 5}});
    p.stats_dirty = true;
    Progression::apply_stats(p, false);
    EXPECT_FALSE(p.stats_dirty);
    // The buff lifts the maximum to 200 + 100. Without the heal, current health stays at 200 and
    // does not rise with it.
    EXPECT_DOUBLE_EQ(p.hp_max, 300.0);
    EXPECT_DOUBLE_EQ(p.hp, 200.0);
}

TEST_F(ProgressionTest, GrantXpLevelsUpSeveralTimesWithFullHeals) {
    Entity& p = hero();
    Progression::apply_stats(p, true);
    p.hp = 1.0;
    p.mana = 0.0;
    // 650 passes the entries 100, 300 and 600 in a single grant, so the level goes from 1 to 4.
    Progression::grant_xp(p, 650, ev);
    ASSERT_EQ(ev.size(), 4u);
    // The experience event comes first and carries the granted amount and the new total; the
    // level-ups follow in ascending order.
    EXPECT_EQ(ev[0], (SimEvent{{"t", "xp"}, {"alvo", p.id}, {"valor", 650}, {"total", 650}}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ev[i + 1].get_string("t"), "levelup");
        EXPECT_EQ(ev[i + 1].get_int("nivel"), i + 2);
        EXPECT_EQ(ev[i + 1].get_int("alvo"), p.id);
    }
    EXPECT_EQ(p.level, 4);
    // Three steps above the base give 200 + 3 x 20 health and 60 + 3 x 4 mana. Both pools end full
    // although they were nearly empty before the grant.
    EXPECT_DOUBLE_EQ(p.hp_max, 260.0);
    EXPECT_DOUBLE_EQ(p.hp, 260.0);
    EXPECT_DOUBLE_EQ(p.mana, 72.0);
}

TEST_F(ProgressionTest, GrantXpRoundsTheBonusAndIgnoresNothing) {
    Entity& p = hero();
    p.stats["inc_xp"] = 50.0;
    Progression::grant_xp(p, 5, ev);  // 7.5 rounds to 8
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_int("valor"), 8);
    EXPECT_EQ(p.xp, 8);

    ev.clear();
    // Zero, negative amounts and entities that are not players change no experience and raise no
    // event.
    Progression::grant_xp(p, 0, ev);
    Progression::grant_xp(p, -40, ev);
    Entity& m = monster();
    Progression::grant_xp(m, 500, ev);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(p.xp, 8);
    EXPECT_EQ(m.xp, 0);
}

TEST_F(ProgressionTest, DeathPenaltyTakesPartOfTheLevelAndNeverGives) {
    struct Case {
        int64_t level, xp;
        std::vector<int64_t> curve;
        int64_t loss;
    };
    const Case cases[] = {
        {3, 1000, {0, 100, 800}, 20},     // floor((1000 - 800) x 0.1)
        {2, 105, {0, 100, 300}, 0},       // floor(0.5)
        {4, 300, {0, 100, 300, 600}, 0},  // below the level's start: nothing lost
    };
    for (const Case& c : cases) {
        Array curve;
        for (int64_t v : c.curve) curve.push_back(v);
        // A null section addresses the table's top level, where xp_curve lives.
        tune(nullptr, "xp_curve", curve);
        Entity& p = hero();
        p.level = c.level;
        p.xp = c.xp;
        EXPECT_EQ(Progression::death_penalty(p), c.loss) << c.xp;
        // death_penalty returns the loss and has already subtracted it from the entity. The level
        // stays, because at most the experience gained since its start is counted.
        EXPECT_EQ(p.xp, c.xp - c.loss);
        EXPECT_EQ(p.level, c.level);
    }
}
