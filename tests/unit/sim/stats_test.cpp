/*
 * Checks how an entity's stats are built and read. Refresh adds up the stats of its tree nodes,
 * then its buffs, and stores raw sums; the caps come in when a value is read through Stats::g.
 * Adding a buff or letting one run out marks the entity dirty, and a refresh clears that mark. The
 * remaining tests pin the damage factor, the attack speed divisor and the lookups in the tree.
 */
#include "game/sim/stats.hpp"

#include <gtest/gtest.h>

#include "support/json_text.hpp"

using namespace sim;

namespace {

class StatsTest : public ::testing::Test {
  protected:
    // Node "a" mixes in a zero flag, a text and a bool to show what refresh keeps, and "c" has no
    // stats at all.
    void SetUp() override {
        Stats::set_tree(support::json_dict(R"({
            "nos": {
                "a": {"stats": {"hp_flat": 10, "flag_slot_d": 0, "crit_chance": 35, "nome": "x",
                                "leech": true}},
                "b": {"stats": {"hp_flat": 5.5, "crit_chance": 35, "inc_dano": 10}},
                "c": {"tipo": "magia", "magia": "fogo"}
            },
            "arestas": []
        })"),
                        support::json_dict(R"({"hp_flat": {"txt": "+{v} vida"}})"));
    }
};

}  // namespace

TEST_F(StatsTest, RefreshSumsNodesThenBuffsAndReadsWithCaps) {
    Entity p;
    p.arvore_nos = {"b", "a", "a", "c", "desconhecido"};
    Stats::add_buff(p, "grito",
                    support::json_dict(R"({"crit_chance": -60, "flag_aura2": 7, "cdr": 55})"), 10);
    Stats::refresh(p);
    EXPECT_FALSE(p.stats_dirty);
    // "a" is listed twice and counts twice; non-numbers are skipped.
    EXPECT_DOUBLE_EQ(Stats::g(p, "hp_flat"), 25.5);
    EXPECT_EQ(p.stats.count("nome"), 0u);
    EXPECT_EQ(p.stats.count("leech"), 0u);
    // A flag given as 0 (or any number) reads 1.0, from nodes and from buffs.
    EXPECT_DOUBLE_EQ(Stats::g(p, "flag_slot_d"), 1.0);
    EXPECT_DOUBLE_EQ(Stats::g(p, "flag_aura2"), 1.0);
    // 105 - 60 = 45: the buff is added to the raw node sum, then read under the cap.
    EXPECT_DOUBLE_EQ(p.stats["crit_chance"], 45.0);
    EXPECT_DOUBLE_EQ(Stats::g(p, "crit_chance"), 45.0);
    EXPECT_DOUBLE_EQ(p.stats["cdr"], 55.0);
    EXPECT_DOUBLE_EQ(Stats::g(p, "cdr"), 40.0);
    EXPECT_DOUBLE_EQ(Stats::g(p, "nada", 3.5), 3.5);
    // A cap also bounds the default.
    EXPECT_DOUBLE_EQ(Stats::g(p, "leech", 30.0), 10.0);
}

// Two nodes of 35 store 70 and read 50. Keeping the raw sum lets a later penalty eat into the
// surplus first.
TEST_F(StatsTest, RawValueAboveCapIsStoredRawAndReadCapped) {
    Entity p;
    p.arvore_nos = {"a", "b"};
    Stats::refresh(p);
    EXPECT_DOUBLE_EQ(p.stats["crit_chance"], 70.0);
    EXPECT_DOUBLE_EQ(Stats::g(p, "crit_chance"), 50.0);
}

TEST_F(StatsTest, CatalogueReads) {
    EXPECT_EQ(Stats::node("c").get_string("magia"), "fogo");
    EXPECT_TRUE(Stats::node("zzz").empty());
    EXPECT_EQ(Stats::stat_def("hp_flat").get_string("txt"), "+{v} vida");
    EXPECT_TRUE(Stats::stat_def("zzz").empty());
    // Key order of the file is kept.
    EXPECT_EQ(Stats::tree().get_dict("nos").keys()[0].as_string(), "a");
}

TEST_F(StatsTest, DamageFactor) {
    Entity p;
    EXPECT_DOUBLE_EQ(Stats::dmg_factor(p, {"fogo"}), 1.0);
    p.stats = {
        {"inc_dano", 10.0}, {"inc_dano_fogo", 20.0}, {"inc_dano_gelo", 99.0}, {"more_dano", 50.0}};
    // Percentages for the listed tags add up, 1 + (10 + 20)/100, and more_dano multiplies the
    // result. "raio" has no stat and adds nothing; gelo's 99 is ignored because that tag was not
    // passed.
    EXPECT_DOUBLE_EQ(Stats::dmg_factor(p, {"fogo", "raio"}), 1.3 * 1.5);
    EXPECT_DOUBLE_EQ(Stats::dmg_factor(p, {}), 1.1 * 1.5);
}

TEST_F(StatsTest, AttackSpeedDivisorHasAFloor) {
    struct Row {
        double vel;
        double want;
    };
    // The divisor is 1 + value/100, with the value capped at 60. At -100 it would reach zero, so
    // it is held at 0.1.
    for (Row r : {Row{0.0, 1.0}, Row{60.0, 1.6}, Row{90.0, 1.6}, Row{-50.0, 0.5}, Row{-100.0, 0.1},
                  Row{-300.0, 0.1}}) {
        Entity p;
        p.stats["inc_vel_atq"] = r.vel;
        EXPECT_DOUBLE_EQ(Stats::attack_speed_divisor(p), r.want) << r.vel;
    }
}

TEST_F(StatsTest, BuffsMergeByKeyAndRunOut) {
    Entity p;
    p.stats_dirty = false;
    Stats::add_buff(p, "aura", support::json_dict(R"({"inc_dano": 5})"), 3, 7);
    EXPECT_TRUE(p.stats_dirty);
    // The same key merges into the existing entry: new modifiers and time are taken, the giver is
    // not.
    Stats::add_buff(p, "aura", support::json_dict(R"({"inc_dano": 9})"), 5, 8);
    ASSERT_EQ(p.buffs.size(), 1u);
    EXPECT_EQ(p.buffs[0].get_int("tk"), 5);
    EXPECT_EQ(p.buffs[0].get_int("src"), 7);  // the first giver stays
    EXPECT_EQ(p.buffs[0].get_dict("mods").get_int("inc_dano"), 9);

    Stats::add_buff(p, "zero", {}, 0);
    Stats::add_buff(p, "sempre", {}, -1);
    p.stats_dirty = false;
    Stats::tick_buffs(p);  // "zero" goes at once
    EXPECT_TRUE(p.stats_dirty);
    ASSERT_EQ(p.buffs.size(), 2u);
    EXPECT_EQ(p.buffs[0].get_int("tk"), 4);
    EXPECT_EQ(p.buffs[1].get_string("key"), "sempre");
    // "aura" goes from 4 ticks to 1 here. No buff ends, so the stats stay valid and the mark must
    // stay clear.
    for (int i = 0; i < 3; ++i) {
        p.stats_dirty = false;
        Stats::tick_buffs(p);
        EXPECT_FALSE(p.stats_dirty) << i;
    }
    Stats::tick_buffs(p);
    EXPECT_TRUE(p.stats_dirty);
    ASSERT_EQ(p.buffs.size(), 1u);
    EXPECT_EQ(p.buffs[0].get_int("tk"), -1);
    // -1 marks a buff without an end; it is not counted down.
    for (int i = 0; i < 100; ++i) Stats::tick_buffs(p);
    EXPECT_EQ(p.buffs.size(), 1u);
}
