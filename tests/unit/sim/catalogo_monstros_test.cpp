/*
 * Checks how raw creature records, with their Portuguese keys, become the game's monster
 * definitions. Most tests build a record in memory and pass it straight to a static conversion
 * function, comparing numbers within a tiny tolerance. The CatalogoDb tests go through the shared
 * catalogue instead, filled by set_db or read from the game data folder, and reset it afterwards.
 */
#include "game/sim/catalogo_monstros.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "support/shipped_data.hpp"

namespace sim {
namespace {

using engine::Array;
using engine::Dictionary;

constexpr double TOL = 1e-9;

// Baseline creature whose attack is close range and whose damage is written as a negative number.
// Other cases add attacks to it, so changing a value here shifts their expected results too.
Dictionary melee_record() {
    return Dictionary{
        {"hp", 1000},
        {"velocidade", 100},
        {"armadura", 20},
        {"xp", 400},
        {"ataques",
         Array{Dictionary{{"nome", "melee"}, {"dano", Array{0, -90}}, {"intervalo", 2000}}}},
        {"loot", Array{Dictionary{{"nome", "gold coin"}, {"qtd", Array{1, 50}}}}},
    };
}

// Adds the attack after the existing ones and stores the longer list back in the record, so the
// melee attack stays in place.
Dictionary with_attack(Dictionary rec, Dictionary attack) {
    Array a = rec.get_array("ataques");
    a.push_back(std::move(attack));
    rec.set("ataques", a);
    return rec;
}

struct NumCase {
    const char* name;
    Dictionary record;
    // Just the listed fields are compared, so a case can name the few that matter to it; ranged is
    // checked for every case.
    std::vector<std::pair<const char*, double>> expect;
    bool ranged;
};

class CatalogoConversion : public ::testing::TestWithParam<NumCase> {};

TEST_P(CatalogoConversion, GivesTheFixedFormulas) {
    const NumCase& c = GetParam();
    MonsterDef d = CatalogoMonstros::to_game(c.record);
    for (const auto& [key, value] : c.expect) {
        // Stops on a missing or non-numeric field and names it, before it is read as a number.
        ASSERT_TRUE(d.get(key).is_number()) << key;
        EXPECT_NEAR(d.get_float(key), value, TOL) << key;
    }
    EXPECT_EQ(d.get_bool("ranged"), c.ranged);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CatalogoConversion,
    ::testing::Values(
        NumCase{"melee",
                melee_record(),
                {{"hp", 1000.0},
                 {"atk", 22.77},
                 {"def", 12.0},
                 {"speed", 3.5},
                 {"radius", 0.55},
                 {"range", 1.0},
                 {"cooldown", 1.5},
                 {"potion_vida", 0.2},
                 {"potion_mana", 0.05},
                 {"xp", 400.0}},
                false},
        NumCase{"fire_ranged",
                with_attack(melee_record(), Dictionary{{"nome", "fogo"},
                                                       {"tipo", "fire"},
                                                       {"dano", Array{-100, -200}},
                                                       {"alcance", 7}}),
                {{"atk", 22.77}, {"range", 6.0}, {"keep_min", 3.3}, {"hold", 4.1}},
                true},
        NumCase{"non_damage_type_ignored",
                with_attack(melee_record(), Dictionary{{"nome", "cura"},
                                                       {"tipo", "healing"},
                                                       {"dano", Array{-100, -900}},
                                                       {"alcance", 7}}),
                {{"range", 1.0}},
                false},
        NumCase{"missile_only",
                Dictionary{{"hp", 100},
                           {"ataques", Array{Dictionary{{"nome", "pedra"},
                                                        {"dano", Array{5, 30}},
                                                        {"alcance", 0},
                                                        {"missil", "pedra"}}}}},
                {{"range", 4.0}, {"keep_min", 2.2}, {"hold", 2.7}, {"cooldown", 1.5}},
                true},
        NumCase{"wave_counts_its_length",
                Dictionary{{"hp", 100},
                           {"ataques", Array{Dictionary{{"nome", "melee"}, {"dano", Array{0, -10}}},
                                             Dictionary{{"nome", "onda"},
                                                        {"tipo", "fire"},
                                                        {"dano", Array{0, -50}},
                                                        {"comprimento", 8}}}}},
                {{"range", 6.5}, {"keep_min", 3.6}, {"hold", 4.4}, {"atk", 10.73}},
                true},
        NumCase{"slow_clamped",
                Dictionary{{"hp", 5}},
                {{"speed", 1.0}, {"radius", 0.41}, {"atk", 2.4}},
                false},
        NumCase{"fast_clamped", Dictionary{{"velocidade", 1e6}}, {{"speed", 3.8}}, false},
        NumCase{
            "big_melee_reach", Dictionary{{"hp", 3500}}, {{"range", 1.4}, {"radius", 0.59}}, false},
        NumCase{"no_life_gets_one", Dictionary{{"hp", -20}}, {{"hp", 1.0}}, false},
        NumCase{"wrong_kind_falls_back",
                Dictionary{{"hp", "muito"},
                           {"velocidade", "rapido"},
                           {"armadura", Array{1}},
                           {"ataques", "nenhum"}},
                {{"hp", 1.0}, {"speed", 1.0}, {"def", 0.0}, {"cooldown", 1.5}},
                false}),
    [](const ::testing::TestParamInfo<NumCase>& i) { return std::string(i.param.name); });

// The low end follows the high end, not the record's own minimum: 30% of 50 is 15. Platinum counts
// 100 each, so three make 300 and the low end is 90. A coin without "qtd" counts as one, and other
// loot gives no gold.
TEST(CatalogoMonstros, GoldRange) {
    struct Case {
        Array loot;
        Array gold;
    };
    std::vector<Case> cases = {
        {Array{Dictionary{{"nome", "gold coin"}, {"qtd", Array{1, 50}}}}, Array{15, 50}},
        {Array{Dictionary{{"nome", "platinum coin"}, {"qtd", Array{1, 3}}}}, Array{90, 300}},
        {Array{Dictionary{{"nome", "gold coin"}}}, Array{1, 1}},
        {Array{Dictionary{{"nome", "sword"}, {"qtd", Array{1, 3}}}}, Array{0, 0}},
        {Array{}, Array{0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatalogoMonstros::gold_range(Dictionary{{"loot", c.loot}}), c.gold)
            << c.loot.size();
    }
}

TEST(CatalogoMonstros, ResistancesMappedAndClamped) {
    // Resistances are held between -50 and 80, so 120 and -80 both get cut. "drown" has no
    // counterpart in the game and is dropped, which leaves two entries.
    Dictionary rec{{"elementos", Dictionary{{"fire", 120}, {"ice", -80}, {"drown", 10}}}};
    Dictionary res = CatalogoMonstros::to_game(rec).get_dict("res");
    EXPECT_EQ(res.size(), 2u);
    EXPECT_NEAR(res.get_float("fogo"), 80.0, TOL);
    EXPECT_NEAR(res.get_float("gelo"), -50.0, TOL);
}

TEST(CatalogoMonstros, StrengthsAndReach) {
    Dictionary rec = with_attack(melee_record(),
                                 Dictionary{{"nome", "a"}, {"dano", Array{0, 40}}, {"alcance", 9}});
    rec = with_attack(rec, Dictionary{{"nome", "b"}, {"dano", Array{0, 70}}, {"alcance", 2}});
    // A "dano" with a single number is not a valid range, so this attack is skipped; if it
    // counted, the reach would be 20.
    rec = with_attack(rec, Dictionary{{"nome", "c"}, {"dano", Array{5}}, {"alcance", 20}});
    double reach = 0.0;
    EXPECT_DOUBLE_EQ(CatalogoMonstros::melee_max(rec), 90.0);
    EXPECT_DOUBLE_EQ(CatalogoMonstros::ranged_max(rec, &reach), 70.0);
    // The reach is the farthest counted attack, not the strongest one's.
    EXPECT_DOUBLE_EQ(reach, 9.0);
}

class CatalogoDb : public ::testing::Test {
  protected:
    // The catalogue is static and outlives each test, so without this the next one would find the
    // records set here.
    void TearDown() override { CatalogoMonstros::reset(); }
};

TEST_F(CatalogoDb, DefsAreIndependentCopies) {
    CatalogoMonstros::set_db(Dictionary{{"brute", melee_record()}, {"alpha", Dictionary{}}});
    MonsterDef a = CatalogoMonstros::def("brute");
    a.set("hp", 1.0);
    // The nested dictionary is changed as well as a top-level field, because a shallow copy could
    // still share "res" with the catalogue.
    Dictionary res = a.get_dict("res");
    res.set("fogo", 99.0);
    a.set("res", res);
    MonsterDef b = CatalogoMonstros::def("brute");
    EXPECT_NEAR(b.get_float("hp"), 1000.0, TOL);
    EXPECT_TRUE(b.get_dict("res").empty());
    EXPECT_EQ(b, CatalogoMonstros::def("brute"));
    EXPECT_TRUE(CatalogoMonstros::def("nobody").empty());
    EXPECT_TRUE(CatalogoMonstros::has("alpha"));
    // The slugs come back in alphabetical order, although "brute" was put in first. An empty
    // record still counts as present.
    EXPECT_EQ(CatalogoMonstros::slugs(), (std::vector<std::string>{"alpha", "brute"}));
    EXPECT_EQ(CatalogoMonstros::raw("brute"), melee_record());
}

TEST_F(CatalogoDb, ShippedFileConverts) {
    engine::GameData::instance().set_root(support::source_root() / "gamedata");
    // Clears what is loaded after the root is set, so the next lookup reads the catalogue from
    // that folder.
    CatalogoMonstros::reset();
    // The game data the tests run with holds a melee and a missile creature.
    ASSERT_TRUE(CatalogoMonstros::has("skeleton"));
    MonsterDef s = CatalogoMonstros::def("skeleton");
    EXPECT_FALSE(s.get_bool("ranged"));
    EXPECT_NEAR(s.get_float("hp"), 80.0, TOL);
    // 80 is also the upper limit for a resistance, so the raw value in the data may be higher.
    EXPECT_NEAR(s.get_dict("res").get_float("morte"), 80.0, TOL);
    MonsterDef g = CatalogoMonstros::def("goblin");
    EXPECT_GT(g.get_float("atk"), 0.0);
}

}  // namespace
}  // namespace sim
