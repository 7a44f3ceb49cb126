/*
 * Checks how a spell record from the catalogue becomes the resolved dictionary the simulation
 * works with. Modifier nodes from the caster's tree, accepted runes, the caster's stats and class
 * affinity are folded in, and the tests pin the order of those steps by the numbers they leave.
 * The small fixture installs its catalogue, tree and balance tables in shared state before a test
 * and resets them afterwards, so a test can swap in its own catalogue without cleaning up. A
 * second fixture loads the shipped data and walks it for arithmetic aimed at keys that do not
 * exist.
 */
#include "game/sim/spells.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "support/json_text.hpp"
#include "support/shipped_data.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Text form that tells integers from reals and keeps key order.
std::string js(const Variant& v) {
    return engine::json_stringify(v);
}

TEST(SpellsApplyMods, Table) {
    // One row: mods is applied to rec, and the result must match want as text, so number type and
    // key order count as well as value.
    struct Case {
        const char* name;
        const char* rec;
        const char* mods;
        const char* want;
    };
    // Where steps could run in either order, the numbers tell them apart. {"mult": 2, "add": 3} on
    // 1 gives (1 + 3) x 2 = 8 although mult is written first. A missing key counts as integer 0,
    // so a lone mult of 2.0 leaves 0 and not 0.0. In the last row x becomes 5 first, and the later
    // path x.y then replaces that number with an object.
    const Case cases[] = {
        {"add keeps an integer", R"({"count": 1})", R"({"count": {"add": 1}})", R"({"count": 2})"},
        {"mult keeps a real", R"({"mult": 1.0})", R"({"mult": {"mult": 2}})", R"({"mult": 2.0})"},
        {"an integer with a fraction becomes real", R"({"count": 3})",
         R"({"count": {"mult": 1.5}})", R"({"count": 4.5})"},
        {"missing starts from 0", R"({})", R"({"pulses": {"add": 2}, "duration": {"mult": 2.0}})",
         R"({"pulses": 2, "duration": 0})"},
        {"addition before multiplication", R"({"x": 1})", R"({"x": {"mult": 2, "add": 3}})",
         R"({"x": 8})"},
        {"path creates objects", R"({})", R"({"a.b.c": 5})", R"({"a": {"b": {"c": 5}}})"},
        {"path replaces a non-object", R"({"a": 3, "z": 1})", R"({"a.b": 1})",
         R"({"a": {"b": 1}, "z": 1})"},
        {"operation at a path", R"({"chain": {"jumps": 2, "range": 3.0}})",
         R"({"chain.jumps": {"add": 1}})", R"({"chain": {"jumps": 3, "range": 3.0}})"},
        {"shallow merge", R"({"explode": {"radius": 1.5, "mult": 0.5}})",
         R"({"explode": {"mult": 0.8, "x": {"y": 1}}})",
         R"({"explode": {"radius": 1.5, "mult": 0.8, "x": {"y": 1}}})"},
        {"an object replaces a number", R"({"fork": 1})", R"({"fork": {"n": 2, "chance": 100}})",
         R"({"fork": {"n": 2, "chance": 100}})"},
        {"replace", R"({"elem": "fisico"})", R"({"elem": "fogo"})", R"({"elem": "fogo"})"},
        {"an empty object is no operation", R"({"x": 3, "y": {"a": 1}})", R"({"x": {}, "y": {}})",
         R"({"x": {}, "y": {"a": 1}})"},
        {"an object with other keys is no operation", R"({"x": {"add": 1}})",
         R"({"x": {"add": 5, "k": 1}})", R"({"x": {"add": 5, "k": 1}})"},
        {"efeitos_add appends", R"({"efeitos": [{"t": "a"}]})", R"({"efeitos_add": [{"t": "b"}]})",
         R"({"efeitos": [{"t": "a"}, {"t": "b"}]})"},
        {"efeitos_add creates the list", R"({})", R"({"efeitos_add": [{"t": "b"}]})",
         R"({"efeitos": [{"t": "b"}]})"},
        {"mods_mult by number", R"({"mods": {"a": 10, "b": 1.5, "c": "x"}})",
         R"({"mods_mult": 1.5})", R"({"mods": {"a": 15, "b": 2.25, "c": "x"}})"},
        {"mods_mult by object", R"({"mods": {"a": 10}})", R"({"mods_mult": {"mult": 2.5}})",
         R"({"mods": {"a": 25}})"},
        {"mods_mult without mods", R"({})", R"({"mods_mult": 2})", R"({})"},
        {"map order", R"({"x": 1})", R"({"x": 5, "x.y": 2})", R"({"x": {"y": 2}})"},
    };
    for (const Case& c : cases) {
        // The record is parsed anew for each row because apply_mods edits it in place.
        Dictionary rec = support::json_dict(c.rec);
        Spells::apply_mods(rec, support::json_dict(c.mods));
        EXPECT_EQ(js(rec), js(support::json_dict(c.want))) << c.name;
    }
}

// Two records take the same appended effect, then one is edited. If the effect were shared, the
// edit would leak into the other record or into the mods themselves, and so into later spells.
TEST(SpellsApplyMods, AppendedEffectsAreCopies) {
    Dictionary mods = support::json_dict(R"({"efeitos_add": [{"t": "dot", "dur": 3.0}]})");
    Dictionary a, b;
    Spells::apply_mods(a, mods);
    Spells::apply_mods(b, mods);
    Array list = a.get_array("efeitos");
    Dictionary first = list[0].as_dict();
    first.set("dur", 99.0);
    // The edited effect is written back into the list and the list into a, so a holds 99.0 whether
    // or not the getters hand out copies.
    list.set(0, first);
    a.set("efeitos", list);
    EXPECT_DOUBLE_EQ(b.get_array("efeitos")[0].as_dict().get_float("dur"), 3.0);
    EXPECT_DOUBLE_EQ(mods.get_array("efeitos_add")[0].as_dict().get_float("dur"), 3.0);
}

// A small catalogue, tree and tuning table of known numbers.
class SpellsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Spells come first, runes second. A rune without tags_aceitas, such as r_cd, suits any
        // spell, and "*" says the same outright. The text "nome" inside r_dano's mods is there to
        // be skipped when numbers are gathered.
        Spells::set_catalog(support::json_dict(R"({
            "raio": {"forma": "proj", "classes": ["sorcerer"], "elem": "energia",
                     "tags": ["energia", "projetil"], "mult": 1.0, "cooldown": 10.0},
            "gelido": {"forma": "cone", "classes": ["sorcerer"], "elem": "fisico",
                       "tags": ["fisico"], "conv": {"gelo": 100}, "mult": 1.0},
            "nevasca_eterna": {"forma": "ground", "classes": ["sorcerer"], "tags": ["zona"],
                               "mult": 0.5, "pulses": 3, "radius": 2.0, "duration": 4.0,
                               "efeitos": [{"t": "slow", "dur": 2.0},
                                           {"t": "buff", "alvo": "self", "dur": 2.0}]},
            "outra": {"forma": "nova", "classes": ["knight"], "tags": [], "cooldown": 10.0},
            "dupla": {"forma": "nova", "classes": ["knight", "sorcerer"], "cooldown": 10.0},
            "livre": {"forma": "nova", "cooldown": 10.0}
        })"),
                            support::json_dict(R"({
            "r_dano": {"tags_aceitas": ["*"], "mods": {"inc_dano": 10, "nome": "x"}},
            "r_cd": {"mods": {"cdr": 10}},
            "r_area": {"tags_aceitas": ["area"], "mods": {"inc_area": 20}},
            "r_proj": {"tags_aceitas": ["projetil"], "mods": {"proj_extra": 1},
                       "forma_mods": {"speed": 9.0}},
            "r_fogo": {"conv": {"fogo": 100}, "efeitos_add": [{"t": "dot", "dur": 3.0}]},
            "r_zona": {"tags_aceitas": ["zona"]}
        })"));
        // m_b stands before m_a so that neither file order nor list order matches sorted order. A
        // node aimed at a class skill names it as class, underscore, slot, as in "sorcerer_1".
        // leg3 points at a slot that the balance table below does not have.
        Stats::set_tree(support::json_dict(R"({"nos": {
            "m_area": {"tipo": "mod_magia", "magia": "raio", "mods": {"tags": ["area", "projetil"]}},
            "m_b": {"tipo": "mod_magia", "magia": "raio", "mods": {"count": {"add": 1}},
                    "stats": {"inc_dano": 5, "txt": "x"}, "efeitos_add": [{"t": "slow"}]},
            "m_a": {"tipo": "mod_magia", "magia": "raio", "mods": {"count": {"mult": 3}}},
            "evo": {"tipo": "evolucao", "magia": "nevasca_eterna", "runa": "r_zona",
                    "nome": "Inverno"},
            "leg1": {"tipo": "mod_magia", "magia": "sorcerer_1", "mods": {"mult": {"mult": 1.5}},
                     "stats": {"cdr": 25}},
            "leg3": {"tipo": "mod_magia", "magia": "sorcerer_3", "mods": {"mult": {"mult": 1.5}}},
            "legk": {"tipo": "mod_magia", "magia": "knight_1", "mods": {"mult": {"mult": 2}}}
        }})"));
        // The sorcerer has a skill table of its own holding slot 1 alone. The knight entry is
        // empty, which sends its lookups to the shared "skills" table.
        set_balance(support::json_dict(R"({
            "classes": {"sorcerer": {"skills": {
                "1": {"id": "sorcerer_1", "kind": "chain", "cooldown": 4.0, "mult": 1.0,
                      "tags": ["energia"], "elem": "energia", "conv": {"fogo": 1}}}},
                        "knight": {}},
            "skills": {"1": {"id": "knight_1", "kind": "spin", "cooldown": 4.0, "mult": 1.0}}
        })"));
        // The type is compared with a spell's "classes" for affinity and picks the class table for
        // the slot skills, so most expected numbers below rest on p being a sorcerer.
        p.kind = "player";
        p.type = "sorcerer";
    }
    // The three tables live outside the fixture object. Left in place, they would be read by
    // whichever test runs next in the same process.
    void TearDown() override {
        Spells::set_catalog();
        Stats::set_tree({});
        set_balance({});
    }
    // GoogleTest builds a new fixture object for every test, so p starts without nodes or stats
    // each time.
    Entity p;
};

// An unknown id gives an empty dictionary from both calls, so a caller tests for empty() and needs
// no error path.
TEST_F(SpellsTest, UnknownSpellResolvesEmpty) {
    EXPECT_TRUE(Spells::resolve(p, "nada").empty());
    EXPECT_TRUE(Spells::base("nada").empty());
    EXPECT_EQ(Spells::base("raio").get_string("forma"), "proj");
}

TEST_F(SpellsTest, ModifierNodesApplyInSortedOrder) {
    // Listed against sorted order on purpose: applying the nodes as listed would give (1 + 1) x 3
    // = 6 instead of 4.
    p.arvore_nos = {"m_b", "m_a"};
    Dictionary r = Spells::resolve(p, "raio");
    // count 1 (proj default), then m_a (x3), then m_b (+1): 4, an integer.
    EXPECT_TRUE(r.get("count").is_int());
    EXPECT_EQ(r.get_int("count"), 4);
    EXPECT_EQ(r.get_string("id"), "raio");
    // "ls" gathers the stats local to this one cast. The node's numeric inc_dano goes in, while
    // its text entry is dropped.
    EXPECT_DOUBLE_EQ(r.get_dict("ls").get_float("inc_dano"), 5.0);
    EXPECT_FALSE(r.get_dict("ls").has("txt"));
    EXPECT_EQ(r.get_array("efeitos").size(), 1u);
    // The local 5 is a percentage and enters the damage factor as 1 + 5/100.
    EXPECT_NEAR(r.get_float("fator"), 1.05, 1e-12);
    // The catalogue is untouched.
    EXPECT_FALSE(Spells::base("raio").has("count"));
}

// Runes are taken in list order until the places run out, two by default. An unknown or unsuitable
// rune is passed over without using a place, so a caller may hand over a raw list.
TEST_F(SpellsTest, RuneLimitAndAcceptance) {
    // r_area is rejected and takes no place; r_proj is a third accepted rune.
    Dictionary two = Spells::resolve(p, "raio", {"r_dano", "nada", "r_area", "r_cd", "r_proj"});
    Dictionary ls = two.get_dict("ls");
    EXPECT_DOUBLE_EQ(ls.get_float("inc_dano"), 10.0);
    EXPECT_DOUBLE_EQ(ls.get_float("cdr"), 10.0);
    EXPECT_FALSE(ls.has("inc_area"));
    EXPECT_FALSE(ls.has("proj_extra"));
    EXPECT_FALSE(ls.has("nome"));
    // A rune left out has no effect at all: count keeps the projectile default of 1, and the speed
    // from r_proj's forma_mods is absent too.
    EXPECT_EQ(two.get_int("count"), 1);
    EXPECT_FALSE(two.has("speed"));

    // The flag opens a third place, so r_proj now counts: 1 + 1 extra projectile = 2, and its
    // forma_mods write the speed.
    p.stats["flag_runa3"] = 1.0;
    Dictionary three = Spells::resolve(p, "raio", {"r_dano", "r_area", "r_cd", "r_proj"});
    EXPECT_EQ(three.get_int("count"), 2);
    EXPECT_DOUBLE_EQ(three.get_float("speed"), 9.0);

    // Matching uses the tags after modifier nodes.
    p.stats.clear();
    // m_area replaces raio's tag list with one that holds "area", which is what r_area asks for.
    // Tested against the tags in the catalogue, the rune would still be refused.
    p.arvore_nos = {"m_area"};
    Dictionary tagged = Spells::resolve(p, "raio", {"r_area"});
    EXPECT_DOUBLE_EQ(tagged.get_dict("ls").get_float("inc_area"), 20.0);
}

// Two full conversions meet on one spell, the rune's to fogo and the spell's own to gelo. The
// rune's runs first and the spell's own has the last word on the element, while both leave their
// tag behind.
TEST_F(SpellsTest, ConversionOrderAndTags) {
    p.stats["inc_dano_fogo"] = 10.0;
    p.stats["inc_dano_gelo"] = 20.0;
    Dictionary r = Spells::resolve(p, "gelido", {"r_fogo"});
    EXPECT_EQ(r.get_string("elem"), "gelo");
    EXPECT_EQ(js(r.get("tags")), R"(["fisico","fogo","gelo"])");
    // Both added tags feed the damage factor: 1 + (10 + 20)/100 = 1.3. Counting the final element
    // alone would give 1.2.
    EXPECT_NEAR(r.get_float("fator"), 1.3, 1e-12);
    ASSERT_EQ(r.get_array("efeitos").size(), 1u);
    // Without the rune only the spell's own conversion applies.
    Dictionary own = Spells::resolve(p, "gelido");
    EXPECT_EQ(own.get_string("elem"), "gelo");
    EXPECT_EQ(js(own.get("tags")), R"(["fisico","gelo"])");
}

// Owning the evolution node is not enough: its rune must also be among those accepted in this very
// call.
TEST_F(SpellsTest, EvolutionNeedsItsRuneAcceptedNow) {
    p.arvore_nos = {"evo"};
    Dictionary with = Spells::resolve(p, "nevasca_eterna", {"r_zona"});
    EXPECT_EQ(with.get_string("evoluida"), "Inverno");
    Array efs = with.get_array("efeitos");
    // The spell's own slow and buff keep their places and the evolution's effect comes last. The
    // freeze is in neither the catalogue nor the node above, so it comes from the evolution data
    // that Spells holds itself.
    ASSERT_EQ(efs.size(), 3u);
    EXPECT_EQ(efs[2].as_dict().get_string("t"), "freeze");

    Dictionary without = Spells::resolve(p, "nevasca_eterna");
    EXPECT_FALSE(without.has("evoluida"));
    EXPECT_EQ(without.get_array("efeitos").size(), 2u);

    // Over the rune limit the rune is not accepted, so no evolution.
    Dictionary over = Spells::resolve(p, "nevasca_eterna", {"r_dano", "r_cd", "r_zona"});
    EXPECT_FALSE(over.has("evoluida"));
}

// The first number scales the spell's power, the second its cooldown. A sorcerer is on the list of
// "dupla" but second, which costs a tenth of the power. On "outra" the class is absent, costing a
// fifth of the power and a tenth more cooldown. A spell with no class list has no penalty.
TEST_F(SpellsTest, AffinityTable) {
    auto aff = [&](const char* id) { return Spells::affinity(p, Spells::base(id)); };
    EXPECT_EQ(aff("raio"), (std::array<double, 2>{1.0, 1.0}));
    EXPECT_EQ(aff("dupla"), (std::array<double, 2>{0.9, 1.0}));
    EXPECT_EQ(aff("outra"), (std::array<double, 2>{0.8, 1.1}));
    EXPECT_EQ(aff("livre"), (std::array<double, 2>{1.0, 1.0}));
    // The flag lifts the penalty on both numbers, not just on the power.
    p.stats["flag_sem_penalidade_classe"] = 1.0;
    EXPECT_EQ(aff("outra"), (std::array<double, 2>{1.0, 1.0}));
}

// Pins the order in which a cooldown is worked out: reduction is summed and clamped, then class
// affinity multiplies, then a floor applies. The catalogue is replaced by one with round
// cooldowns.
TEST_F(SpellsTest, CooldownReductionClampAffinityAndFloor) {
    Spells::set_catalog(support::json_dict(R"({
        "own": {"forma": "nova", "classes": ["sorcerer"], "cooldown": 10.0},
        "off": {"forma": "nova", "classes": ["knight"], "cooldown": 10.0},
        "short": {"forma": "nova", "cooldown": 0.5},
        "slow": {"forma": "nova", "cooldown": 10.0}
    })"),
                        support::json_dict(R"({"r_cd": {"mods": {"cdr": 60}}})"));
    p.stats["cdr"] = 90.0;  // read capped at 40, plus 60 local: clamped to 40
    // 10 x (1 - 0.40) = 6. Without the second clamp, 40 + 60 would remove the cooldown altogether.
    EXPECT_NEAR(Spells::resolve(p, "own", {"r_cd"}).get_float("cooldown"), 6.0, 1e-12);
    Dictionary off = Spells::resolve(p, "off", {"r_cd"});
    // Affinity comes after the clamped reduction: 10 x 0.6 x 1.1 = 6.6. The same mismatch shows up
    // as 0.8 in "afin" and is already multiplied into "fator".
    EXPECT_NEAR(off.get_float("cooldown"), 6.6, 1e-12);
    EXPECT_DOUBLE_EQ(off.get_float("afin"), 0.8);
    EXPECT_NEAR(off.get_float("fator"), 0.8, 1e-12);
    // 0.5 x 0.6 would be 0.3, and the floor holds it at 0.4.
    EXPECT_DOUBLE_EQ(Spells::resolve(p, "short", {"r_cd"}).get_float("cooldown"), 0.4);
    // Negative reduction stops at -50.
    p.stats["cdr"] = -200.0;
    // Stopped at -50, the cooldown is 10 x 1.5 = 15; the unclamped -200 would have tripled it to
    // 30.
    EXPECT_NEAR(Spells::resolve(p, "slow").get_float("cooldown"), 15.0, 1e-12);
}

// inc_area is a percentage of surface, and a radius grows with the square root of surface. At 60 a
// radius of 2.0 becomes 2.0 x sqrt(1.6), about 2.53, and not 3.2.
TEST_F(SpellsTest, AreaFactorIsSquareRoot) {
    Spells::set_catalog(support::json_dict(R"({
        "a": {"forma": "nova", "radius": 2.0, "inner": 1, "half_width": 0.5,
              "pulse_radius": 1.0, "strike_radius": 1.0, "explode": {"mult": 0.5}}
    })"));
    struct Case {
        double inc_area;
        double factor;
    };
    // 100 gives the same factor as 60, which shows the upper cap. -95 and -300 both give
    // sqrt(0.1), so the surface factor stops at 0.1 and the root is not taken of a negative
    // number.
    for (Case c : {Case{60.0, std::sqrt(1.6)}, Case{100.0, std::sqrt(1.6)},
                   Case{-95.0, std::sqrt(0.1)}, Case{-300.0, std::sqrt(0.1)}}) {
        p.stats["inc_area"] = c.inc_area;
        Dictionary r = Spells::resolve(p, "a");
        EXPECT_NEAR(r.get_float("radius"), 2.0 * c.factor, 1e-12) << c.inc_area;
        EXPECT_NEAR(r.get_float("inner"), c.factor, 1e-12) << c.inc_area;
        EXPECT_NEAR(r.get_float("half_width"), 0.5 * c.factor, 1e-12) << c.inc_area;
        EXPECT_NEAR(r.get_float("pulse_radius"), c.factor, 1e-12) << c.inc_area;
        EXPECT_NEAR(r.get_float("strike_radius"), c.factor, 1e-12) << c.inc_area;
        // The explosion in the catalogue has no radius, so a base of 1 is assumed and then scaled
        // like the written ones.
        EXPECT_NEAR(r.get_dict("explode").get_float("radius"), c.factor, 1e-12) << c.inc_area;
    }
}

// One duration factor, 1 + inc_dur/100, stretches the spell's duration, its pulses and the effects
// it puts on others, each with a rule of its own for the edges.
TEST_F(SpellsTest, DurationScalesPulsesEffectsAndHasAFloor) {
    struct Case {
        double inc_dur;
        int64_t pulses;
        double duration;
        double effect_dur;
    };
    // At 50, 3 x 1.5 = 4.5 pulses come out as 5. At -50 the count stays at 3, so a shorter
    // duration does not take pulses away. At -500 the factor is held at 0.1, giving 4.0 x 0.1 =
    // 0.4 and 2.0 x 0.1 = 0.2.
    for (Case c : {Case{50.0, 5, 6.0, 3.0}, Case{-50.0, 3, 2.0, 1.0}, Case{0.0, 3, 4.0, 2.0},
                   // Stats far below -100 would give negative times: the factor stops at 0.1.
                   Case{-500.0, 3, 0.4, 0.2}}) {
        p.stats["inc_dur"] = c.inc_dur;
        Dictionary r = Spells::resolve(p, "nevasca_eterna");
        // Scaling passes through a fraction, so the type is checked too: a pulse count has to come
        // out as an integer.
        EXPECT_TRUE(r.get("pulses").is_int()) << c.inc_dur;
        EXPECT_EQ(r.get_int("pulses"), c.pulses) << c.inc_dur;
        EXPECT_NEAR(r.get_float("duration"), c.duration, 1e-12) << c.inc_dur;
        Array efs = r.get_array("efeitos");
        EXPECT_NEAR(efs[0].as_dict().get_float("dur"), c.effect_dur, 1e-12) << c.inc_dur;
        // An effect on the caster keeps its time.
        EXPECT_DOUBLE_EQ(efs[1].as_dict().get_float("dur"), 2.0) << c.inc_dur;
    }
}

// Stats are real numbers but projectiles, pierces, jumps and charges are whole, so the extra is
// cut to an integer before it is added.
TEST_F(SpellsTest, CountsTruncateTowardZero) {
    Spells::set_catalog(support::json_dict(R"({
        "p": {"forma": "proj"},
        "pp": {"forma": "proj", "pierce": -1, "count": 3},
        "c": {"forma": "cone", "chain": {"range": 2.0}},
        "n": {"forma": "cone"},
        "t": {"forma": "trap"}
    })"));
    p.stats = {
        {"proj_extra", 1.9}, {"pierce_extra", 2.7}, {"chain_extra", 1.5}, {"charges_extra", 1.2}};
    // 1.9 counts as 1 extra on the default single projectile, giving 2. 2.7 counts as 2 pierces on
    // a default of 0.
    Dictionary r = Spells::resolve(p, "p");
    EXPECT_EQ(js(r.get("count")), "2");
    EXPECT_EQ(js(r.get("pierce")), "2");
    // A pierce of -1 is a special value and must survive: adding the 2 extra would turn it into a
    // plain 1.
    EXPECT_EQ(Spells::resolve(p, "pp").get_int("pierce"), -1);
    // A chain object without "jumps" starts at 0 and gains 1. A spell with no chain object at all,
    // checked next, must not be given one by the stat.
    EXPECT_EQ(js(Spells::resolve(p, "c").get_dict("chain").get("jumps")), "1");
    EXPECT_FALSE(Spells::resolve(p, "n").has("chain"));
    EXPECT_EQ(js(Spells::resolve(p, "t").get("charges")), "2");

    // Cutting toward zero makes -1.5 count as -1, so 1 - 1 = 0 projectiles, where rounding down
    // would subtract 2. Likewise -0.9 counts as nothing.
    p.stats = {{"proj_extra", -1.5}, {"pierce_extra", -0.9}};
    r = Spells::resolve(p, "p");
    EXPECT_EQ(r.get_int("count"), 0);
    EXPECT_EQ(r.get_int("pierce"), 0);
}

// Follows the extras that add the caster's stats to the runes' local ones and hand the sum on in
// fields of the resolved spell.
TEST_F(SpellsTest, SummonAuraCritAndLeechExtras) {
    Spells::set_catalog(
        support::json_dict(R"({
        "au": {"forma": "aura", "tags": ["fogo"], "mods": {"a": 10, "b": "x"}}
    })"),
        support::json_dict(R"({"r": {"mods": {"crit_chance": 10, "crit_mult": 20, "leech": 3,
                                                  "inc_invocacao": 10}}})"));
    p.stats = {{"inc_invocacao", 15.0},
               {"inc_aura", 50.0},
               {"inc_dano_critico", 5.0},
               {"crit_dano_fogo", 3.0}};
    Dictionary r = Spells::resolve(p, "au", {"r"});
    // Caster 15 and rune 10 add up before the conversion to a factor: 1 + 25/100 = 1.25.
    EXPECT_NEAR(r.get_float("inc_inv"), 1.25, 1e-12);
    // The aura's bonus scales the numbers it grants, 10 x 1.5 = 15, and leaves text in the same
    // object alone.
    EXPECT_DOUBLE_EQ(r.get_dict("mods").get_float("a"), 15.0);
    EXPECT_EQ(r.get_dict("mods").get_string("b"), "x");
    EXPECT_DOUBLE_EQ(r.get_float("crit_extra"), 10.0);
    // Three sources add up: 20 from the rune, 5 from inc_dano_critico and 3 from crit_dano_fogo.
    // The last one counts because the spell carries the tag "fogo"; it has no "elem" here.
    EXPECT_DOUBLE_EQ(r.get_float("crit_mult_extra"), 28.0);
    EXPECT_DOUBLE_EQ(r.get_float("leech_extra"), 3.0);
    EXPECT_EQ(r.get_string("kind"), "buff");
}

// Each form of spell maps to an aim kind, and the fields that kind needs are filled in when the
// record leaves them out.
TEST_F(SpellsTest, AimFieldsPerForm) {
    struct Case {
        const char* spell;
        const char* kind;
        const char* want;  // keys that must hold these values
    };
    // Written values win over defaults, and some are read from other keys: "linha" takes
    // half_width from radius_hit, a leap takes radius from hit_radius and range from distance. The
    // nova gets 4.5 from its waves, and the wave without a radius does no harm. A ground spell
    // with range 0 is centred on the caster and so becomes a burst. An unknown form falls back to
    // "buff".
    const Case cases[] = {
        {R"({"forma": "proj"})", "pierce", R"({"half_width": 0.5, "range": 7.0})"},
        {R"({"forma": "linha", "radius_hit": 0.3})", "pierce", R"({"half_width": 0.3})"},
        {R"({"forma": "beam", "half_width": 0.4, "range": 5})", "pierce",
         R"({"half_width": 0.4, "range": 5})"},
        {R"({"forma": "hook"})", "pierce", R"({"range": 7.0})"},
        {R"({"forma": "cone"})", "wave", R"({})"},
        {R"({"forma": "single"})", "single", R"({})"},
        {R"({"forma": "chain"})", "single", R"({})"},
        {R"({"forma": "nova", "waves": [{"radius": 2}, {"radius": 4.5}, {}]})", "burst",
         R"({"radius": 4.5})"},
        {R"({"forma": "orbit"})", "burst", R"({})"},
        {R"({"forma": "ground"})", "rain", R"({"radius": 2.0, "range": 6.0})"},
        {R"({"forma": "ground", "range": 0})", "burst", R"({"range": 0})"},
        {R"({"forma": "trap", "radius": 1.5})", "rain", R"({"radius": 1.5, "range": 6.0})"},
        {R"({"forma": "curse"})", "rain", R"({"radius": 2.0})"},
        {R"({"forma": "move", "modo": "leap", "distance": 5, "hit_radius": 1.5})", "rain",
         R"({"radius": 1.5, "range": 5})"},
        {R"({"forma": "move", "modo": "leap"})", "rain", R"({"radius": 2.0, "range": 6.0})"},
        {R"({"forma": "move", "modo": "dash"})", "dash", R"({"hit_radius": 0.6})"},
        {R"({"forma": "buff"})", "buff", R"({})"},
        {R"({"forma": "estranha"})", "buff", R"({})"},
    };
    for (const Case& c : cases) {
        // Each row becomes a whole catalogue with the single id "s", so nothing carries over from
        // the row before.
        Spells::set_catalog(Dictionary{{"s", support::json_dict(c.spell)}});
        Dictionary r = Spells::resolve(p, "s");
        EXPECT_EQ(r.get_string("kind"), c.kind) << c.spell;
        // Checks just the keys that want lists; an empty want pins the kind alone. Comparing text
        // keeps 5 apart from 5.0.
        for (const auto& [k, v] : support::json_dict(c.want))
            EXPECT_EQ(js(r.get(k)), js(v)) << c.spell << k.to_string();
    }
    // A value filled in here is not area-scaled; a written one is.
    p.stats["inc_area"] = 60.0;
    Spells::set_catalog(support::json_dict(
        R"({"g": {"forma": "ground"}, "h": {"forma": "ground", "radius": 2.0}})"));
    // The default radius is filled in after area scaling, so "g" stays at 2.0 while "h", with the
    // same number written out, grows to about 2.53.
    EXPECT_DOUBLE_EQ(Spells::resolve(p, "g").get_float("radius"), 2.0);
    EXPECT_NEAR(Spells::resolve(p, "h").get_float("radius"), 2.0 * std::sqrt(1.6), 1e-12);
}

// Resolves a class skill by slot number. Without a modifier node aimed at that skill the result is
// empty, as the first line shows for a caster with no nodes.
TEST_F(SpellsTest, LegacyResolution) {
    EXPECT_TRUE(Spells::resolve_legacy(p, 1).empty());
    p.arvore_nos = {"leg1", "leg3"};
    Dictionary r = Spells::resolve_legacy(p, 1);
    EXPECT_EQ(r.get_string("id"), "sorcerer_1");
    EXPECT_DOUBLE_EQ(r.get_float("mult"), 1.5);
    // leg1's own stats carry cdr 25, which acts on this skill: 4.0 x 0.75 = 3.
    EXPECT_NEAR(r.get_float("cooldown"), 3.0, 1e-12);
    EXPECT_EQ(r.get_string("kind"), "chain");
    // Any share in "conv" changes the element, here as little as 1, so energia becomes fogo.
    EXPECT_EQ(r.get_string("elem"), "fogo");
    EXPECT_DOUBLE_EQ(r.get_float("afin"), 1.0);
    // The aim defaults are not filled in on this path; a missing range stays missing.
    EXPECT_FALSE(r.has("range"));
    // The class table lacks slot 3; slots outside 1..4 never resolve.
    EXPECT_TRUE(Spells::resolve_legacy(p, 3).empty());
    EXPECT_TRUE(Spells::resolve_legacy(p, 0).empty());
    // A class without its own skill table uses the shared one.
    p.type = "knight";
    // The node still names the skill by class, "knight_1", although the record comes from the
    // shared table. 1.0 x 2 stays a real, hence "2.0".
    p.arvore_nos = {"legk"};
    Dictionary k = Spells::resolve_legacy(p, 1);
    EXPECT_EQ(k.get_string("id"), "knight_1");
    EXPECT_EQ(k.get_string("kind"), "spin");
    EXPECT_EQ(js(k.get("mult")), "2.0");
}

// The shipped catalogues write out every key that a node, rune or evolution
// operates on: an operation on a missing key would start from 0 (wolves with
// no attack, a forest that never withers).
class ShippedCatalogues : public ::testing::Test {
  protected:
    // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. A missing
    // file therefore records a failure and yields an empty dictionary.
    static Dictionary read(const char* path) {
        auto text = engine::GameData::instance().read(path);
        EXPECT_TRUE(text.has_value()) << path;
        if (!text) return {};
        engine::JsonResult r = engine::json_parse(*text);
        EXPECT_TRUE(r.ok && r.value.is_dict()) << path;
        return r.value.as_dict();
    }
    // Every operation of mods must find its key in rec.
    static void check(const Dictionary& rec, const Dictionary& mods, const std::string& what) {
        for (const auto& [kv, v] : mods) {
            std::string k = kv.as_string();
            // Plain values and merged objects may create a key, so they pass. The two special
            // names have rules of their own and are not paths into the record.
            if (k == "efeitos_add" || k == "mods_mult" || !Spells::is_operation(v)) continue;
            Dictionary cur = rec;
            size_t start = 0;
            bool found = true;
            // Walks a dotted key one part at a time. For "chain.jumps", "chain" must be an object;
            // start then moves to 6, no further dot is found, and "jumps" must be a number.
            for (size_t dot = k.find('.');; dot = k.find('.', start)) {
                // With no dot left, the length passed is npos, and substr then takes the rest of
                // the key.
                std::string part = k.substr(start, dot == std::string::npos ? dot : dot - start);
                const Variant* nx = cur.find(part);
                if (dot == std::string::npos) {
                    found = nx && nx->is_number();
                    break;
                }
                // A gap halfway ends the walk, since nothing below it can exist either.
                if (!nx || !nx->is_dict()) {
                    found = false;
                    break;
                }
                cur = nx->as_dict();
                start = dot + 1;
            }
            EXPECT_TRUE(found) << what << ": operation on missing key " << k;
        }
    }
};

// Covers the three sources of changes in turn: evolutions on their spells, tree nodes on spells or
// class skills, and runes on the spells whose tags they accept.
TEST_F(ShippedCatalogues, EveryOperationFindsItsKey) {
    engine::GameData::instance().set_root(support::source_root() / "gamedata");
    Dictionary magias = read(Spells::MAGIAS_PATH);
    Dictionary runas = read(Spells::RUNAS_PATH);
    Dictionary nos = read(Stats::TREE_PATH).get_dict("nos");
    Dictionary balance = read(BALANCE_PATH);
    // With an empty catalogue the rune loop would have nothing to check and would pass, so the
    // test stops here instead.
    ASSERT_FALSE(magias.empty());

    for (const auto& [id, row] : Spells::evolucoes()) {
        ASSERT_TRUE(magias.has(id)) << id.to_string();
        check(magias.get_dict(id), row.as_dict(), "evolution " + id.to_string());
    }
    for (const auto& [nid, nv] : nos) {
        Dictionary n = nv.as_dict();
        // Other node types do not change a spell record through "mods", so they are skipped.
        if (n.get_string("tipo") != "mod_magia") continue;
        std::string magia = n.get_string("magia");
        Dictionary target = magias.get_dict(magia);
        // A name absent from the catalogue has to be a class skill. The split is at the last
        // underscore, so "sorcerer_1" gives "sorcerer" and "1", and a class name may hold
        // underscores itself.
        if (!magias.has(magia)) {
            // A class skill: "<class>_<slot>".
            size_t us = magia.rfind('_');
            ASSERT_NE(us, std::string::npos) << nid.to_string();
            std::string cls = magia.substr(0, us), slot = magia.substr(us + 1);
            Dictionary c = balance.get_dict("classes").get_dict(cls);
            // Same fallback as in resolve_legacy: a class without its own "skills" uses the shared
            // table.
            Dictionary table = c.has("skills") ? c.get_dict("skills") : balance.get_dict("skills");
            ASSERT_TRUE(table.has(slot)) << nid.to_string() << " names " << magia;
            target = table.get_dict(slot);
        }
        check(target, n.get_dict("mods"), "node " + nid.to_string());
    }
    for (const auto& [rid, rv] : runas) {
        Dictionary rune = rv.as_dict();
        // An absent tag list means any spell, written here as "*" so that both cases run through
        // one test.
        Array aceitas = rune.has("tags_aceitas") ? rune.get_array("tags_aceitas") : Array{"*"};
        for (const auto& [sid, sv] : magias) {
            Dictionary s = sv.as_dict();
            bool ok = aceitas.has("*");
            // One shared tag is enough. The tags are those written in the catalogue, so pairs that
            // arise after a node has changed a spell's tags are not covered.
            for (const Variant& t : s.get_array("tags")) ok = ok || aceitas.has(t);
            if (ok)
                check(s, rune.get_dict("forma_mods"),
                      "rune " + rid.to_string() + " on " + sid.to_string());
        }
    }
}

}  // namespace
