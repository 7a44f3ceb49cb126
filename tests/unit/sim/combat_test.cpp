/*
 * Exercises Combat's damage rules: rolls, hits, shields, credit, leech, reflection, skill effects,
 * cones and kills. Rolls are random, so a test copies the world's generator, replays the draws the
 * rule should make and works out the expected damage from them; where it also compares generator
 * states, it pins how many draws were made. The copy must be taken after seeding and before the
 * call being checked. Events gather in one list across a test unless it is cleared or a local list
 * is used.
 */
#include "game/sim/combat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "combat_fixture.hpp"
#include "engine/core/rounding.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"

using namespace sim;
using engine::Dictionary;

namespace {

class CombatTest : public sim::testing::CombatWorld {
  protected:
    // The variance and (for players) the critical draw `roll` should make.
    struct Draws {
        double v;
        double r;
    };
    // Draws from a copy of the generator, so the world's own one does not move. The variance is
    // stored first because the order matters: the critical draw is the second number of the
    // sequence.
    Draws next_draws() const {
        Rng g = replay();
        double v = g.rangef(0.9, 1.1);
        return {v, g.randf()};
    }
    // A seed whose critical draw lies in [lo, hi).
    void seed_crit_draw(double lo, double hi) {
        // Tries seeds in turn and returns with the world's generator freshly seeded, no draw used
        // yet. The next roll therefore meets exactly the critical draw that was tested here.
        for (int64_t s = 1; s < 100000; ++s) {
            w->rng.set_seed(s);
            double r = next_draws().r;
            if (r >= lo && r < hi) return;
        }
        // FAIL returns from this helper only; the calling test runs on with the last seed tried.
        FAIL() << "no seed";
    }
};

}  // namespace

TEST_F(CombatTest, RollTable) {
    struct Row {
        const char* what;
        std::function<void(Entity& src, Entity& dst, Dictionary& extra)> setup;
        std::function<double(double v)> want;  // before rounding; crit draws are kept above 0.6
        bool player_src = true;
    };
    // Attack 50 times the multiplier 2.0 gives the 100 in each formula. Worked rows: increases add
    // up before the "more" factor, so 50 + 50 gives x2.0 and then x1.1; half of defence 40 is 20,
    // which the guard raises to 26; penetration 20 + 10 takes resistance 50 down to 20, so x0.8;
    // 75 + 10 stops at 80, so x0.2.
    const Row rows[] = {
        {"plain", [](Entity&, Entity&, Dictionary&) {}, [](double v) { return 100 * v; }},
        {"stat damage factor",
         [](Entity& s, Entity&, Dictionary&) {
             s.stats = {{"inc_dano", 50.0}, {"inc_dano_fogo", 50.0}, {"more_dano", 10.0}};
             s.cur_tags = {"fogo"};
         },
         [](double v) { return 100 * v * 2.0 * 1.1; }},
        {"fator replaces it",
         [](Entity& s, Entity&, Dictionary& x) {
             s.stats = {{"inc_dano", 50.0}};
             x.set("fator", 1.25);
         },
         [](double v) { return 100 * v * 1.25; }},
        {"dealt_mult", [](Entity& s, Entity&, Dictionary&) { s.dealt_mult = 0.5; },
         [](double v) { return 50 * v; }},
        {"half the defence, guarded",
         [](Entity&, Entity& d, Dictionary&) {
             d.def = 40;
             d.guard_tk = 1;
         },
         [](double v) { return 100 * v - 26; }},
        {"monster resistance to the context element",
         [](Entity& s, Entity& d, Dictionary&) {
             s.cur_elem = "fogo";
             d.res = {{"fogo", 50.0}, {"fisico", 10.0}};
         },
         [](double v) { return 100 * v * 0.5; }},
        {"the options' element wins",
         [](Entity& s, Entity& d, Dictionary& x) {
             s.cur_elem = "fogo";
             x.set("elem", "gelo");
             d.res = {{"fogo", 50.0}, {"gelo", 20.0}};
         },
         [](double v) { return 100 * v * 0.8; }},
        {"penetration from stats and options",
         [](Entity& s, Entity& d, Dictionary& x) {
             s.stats = {{"pen_fisico", 20.0}};
             x.set("pen", 10.0);
             d.res = {{"fisico", 50.0}};
         },
         [](double v) { return 100 * v * 0.8; }},
        {"resistance floor -50",
         [](Entity&, Entity& d, Dictionary&) {
             d.res = {{"fisico", -70.0}};
         },
         [](double v) { return 100 * v * 1.5; }},
        {"resistance ceiling 80 with res_mod",
         [](Entity&, Entity& d, Dictionary&) {
             d.res = {{"fisico", 75.0}};
             d.res_mod = 10;
         },
         [](double v) { return 100 * v * 0.2; }},
        {"inc_taken and the element term",
         [](Entity&, Entity& d, Dictionary&) {
             d.inc_taken = 25;
             d.inc_taken_elem = {{"fisico", 20.0}, {"fogo", 99.0}};
         },
         [](double v) { return 100 * v * 1.25 * 1.2; }},
        {"at least 1", [](Entity&, Entity& d, Dictionary&) { d.def = 1000; },
         [](double) { return 1.0; }},
        {"monster source: no factor, no crit draw",
         [](Entity& s, Entity&, Dictionary& x) {
             s.stats = {{"inc_dano", 50.0}};
             x.set("fator", 3.0);
             x.set("crit_forcado", true);
         },
         [](double v) { return 100 * v; }, false},
    };
    for (const Row& r : rows) {
        w->rng.set_seed(3);
        seed_crit_draw(0.6, 1.0);
        Entity& src = r.player_src ? player() : monster({9, 10});
        src.atk = 50;
        Entity& dst = monster();
        Dictionary extra;
        r.setup(src, dst, extra);
        // Read after seeding and setup, just before the roll. The second copy is then advanced by
        // one draw for the variance and by another only for a player source, which gives the state
        // the real generator must end in.
        Draws d = next_draws();
        Rng after = replay();
        after.randf();
        if (r.player_src) after.randf();
        Combat::Roll got = Combat::roll(*w, src, dst, 2.0, extra);
        // The floor of 1 matters for the row with defence 1000, where 100 * v - 500 is negative.
        EXPECT_EQ(got.dmg, std::max<int64_t>(1, engine::round_half_away(r.want(d.v)))) << r.what;
        EXPECT_FALSE(got.crit) << r.what;
        EXPECT_EQ(w->rng.state, after.state) << r.what;
    }
}

TEST_F(CombatTest, PlayerTargetsResistFromStats) {
    struct Row {
        std::map<std::string, double> stats;
        double factor;
    };
    // Specific and general resistance add up: 30 + 10 leaves 0.6 of the damage. In the second row
    // the specific part stops at 75 before the 20 is added, and the sum of 95 stops at 80. In the
    // last row -95 would leave 0.05, so the floor of 0.1 shows.
    const Row rows[] = {
        {{{"res_fisico", 30.0}, {"res_todos", 10.0}}, 0.6},
        {{{"res_fisico", 90.0}, {"res_todos", 20.0}}, 0.2},  // 75 + 20, then 80
        {{{"dano_recebido_pct", -50.0}}, 0.5},
        {{{"dano_recebido_pct", -95.0}}, 0.1},  // never below 0.1
    };
    for (const Row& r : rows) {
        Entity& m = monster();
        m.atk = 1000;
        Entity& p = player();
        p.stats = r.stats;
        double v = next_draws().v;
        EXPECT_EQ(Combat::roll(*w, m, p, 1.0).dmg, engine::round_half_away(1000 * v * r.factor));
    }
    // Allies resist from their stats too, and only players get the taken-damage term.
    Entity& m = monster();
    m.atk = 1000;
    Entity& a = add("ally", {12, 10});
    // Resistance 50 alone gives the expected 0.5; if the taken-damage term counted for allies as
    // well, the factor would be 0.25.
    a.stats = {{"res_fisico", 50.0}, {"dano_recebido_pct", -50.0}};
    double v = next_draws().v;
    EXPECT_EQ(Combat::roll(*w, m, a, 1.0).dmg, engine::round_half_away(1000 * v * 0.5));
}

TEST_F(CombatTest, CriticalHits) {
    Entity& p = player();
    p.atk = 100;
    Entity& m = monster();
    p.stats = {{"crit_chance", 70.0}};  // capped at 50: chance 0.55
    // The table's 0.05 plus the capped 0.50 puts the limit at 0.55. Draws just above and just
    // below it show where the cap lies; an uncapped 70 would give 0.75 and turn the first roll
    // into a critical hit.
    seed_crit_draw(0.55, 0.6);
    EXPECT_FALSE(Combat::roll(*w, p, m, 1.0).crit);
    seed_crit_draw(0.5, 0.55);
    EXPECT_TRUE(Combat::roll(*w, p, m, 1.0).crit);
    // Spell crit on top stops at 0.6.
    Dictionary extra{{"crit_extra", 50.0}};
    // The same draw range that failed above now succeeds, because the extra 50 lifts the chance
    // from 0.55 to the 0.6 ceiling.
    seed_crit_draw(0.55, 0.6);
    EXPECT_TRUE(Combat::roll(*w, p, m, 1.0, extra).crit);
    seed_crit_draw(0.6, 0.65);
    EXPECT_FALSE(Combat::roll(*w, p, m, 1.0, extra).crit);
    // Forced crits still draw; the multiplier takes stat and options.
    p.stats = {{"crit_mult", 20.0}};
    // The new stats drop the critical chance, so a draw of 0.9 or more can only be critical
    // because it is forced. The multiplier is the table's 1.5 + 0.20 + 0.30 = 2.0.
    extra = Dictionary{{"crit_forcado", true}, {"crit_mult_extra", 30.0}};
    seed_crit_draw(0.9, 1.0);
    Draws d = next_draws();
    Rng after = replay();
    after.randf();
    after.randf();
    Combat::Roll r = Combat::roll(*w, p, m, 1.0, extra);
    EXPECT_TRUE(r.crit);
    EXPECT_EQ(r.dmg, engine::round_half_away(100 * d.v * 2.0));
    EXPECT_EQ(w->rng.state, after.state);
}

TEST_F(CombatTest, HitsOnTheDeadOrInvulnerableDoNothing) {
    Entity& p = player();
    Entity& m = monster();
    // An unchanged state at the end shows that both refusals come before any draw, so a refused
    // hit does not shift later rolls.
    uint32_t before = w->rng.state;
    m.invuln_tk = 1;
    EXPECT_EQ(Combat::hit(*w, p, m, 1.0, ev), 0);
    m.invuln_tk = 0;
    m.alive = false;
    EXPECT_EQ(Combat::hit(*w, p, m, 1.0, ev), 0);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(w->rng.state, before);
}

TEST_F(CombatTest, ProtectionZoneBlocksAfterTheDraws) {
    Entity& p = player();
    p.atk = 20;
    Entity& m = monster();
    w->zona_segura = true;
    Rng after = replay();
    after.randf();
    after.randf();
    // The return value is the rolled damage, not the damage dealt: it is above zero while the
    // event reports 0 and the target keeps its 100 hp.
    int64_t rolled = Combat::hit(*w, p, m, 1.0, ev);
    EXPECT_GT(rolled, 0);
    EXPECT_EQ(w->rng.state, after.state);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_int("valor"), 0);
    EXPECT_TRUE(ev[0].get_bool("pz"));
    EXPECT_DOUBLE_EQ(m.hp, 100.0);
}

TEST_F(CombatTest, ShieldsAbsorbFirst) {
    Entity& p = player();
    Entity& m = monster();
    // The shield takes 2.5 of the 10. The 7.5 left over costs 8 hp, so hp and the event's value
    // stay in whole points.
    m.shield = 2.5;
    m.sleep_tk = 9;
    Combat::apply_damage(*w, &p, m, 10, false, ev);
    EXPECT_DOUBLE_EQ(m.hp, 92.0);
    EXPECT_DOUBLE_EQ(m.shield, 0.0);
    EXPECT_EQ(m.sleep_tk, 0);  // damage past the shield wakes
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_int("valor"), 8);

    ev.clear();
    // Now the shield outlasts the hit: 20 - 2 = 18. Hp and sleep stay as they were, and the event
    // carries value 0 with the shield flag, still marked critical.
    m.shield = 20;
    m.sleep_tk = 9;
    Combat::apply_damage(*w, &p, m, 2, true, ev);
    EXPECT_DOUBLE_EQ(m.shield, 18.0);
    EXPECT_DOUBLE_EQ(m.hp, 92.0);
    EXPECT_EQ(m.sleep_tk, 9);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_int("valor"), 0);
    EXPECT_TRUE(ev[0].get_bool("escudo"));
    EXPECT_TRUE(ev[0].get_bool("crit"));
}

TEST_F(CombatTest, CreditAndTheEvent) {
    Entity& owner = player();
    owner.cur_ctx = Dictionary{{"id", "golpe"}};
    Entity& ally = add("ally", {10, 11});
    ally.owner = owner.id;
    Entity& m = monster();
    Combat::apply_damage(*w, &ally, m, 5, false, ev);
    // Credit goes from the ally to its owner, while the event's source below remains the ally. The
    // 100 recorded matches the tick set by the fixture, not the 5 damage dealt.
    EXPECT_EQ(m.last_hit_by, owner.id);
    EXPECT_EQ(m.dano_por.at(owner.id), 100);
    EXPECT_EQ(ev.back().get_int("src"), ally.id);
    EXPECT_FALSE(ev.back().has("magia"));
    EXPECT_FALSE(ev.back().has("elem"));

    // The player's skill context names the spell unless the options do.
    Combat::apply_damage(*w, &owner, m, 5, false, ev);
    EXPECT_EQ(ev.back().get_string("magia"), "golpe");
    Combat::apply_damage(*w, &owner, m, 5, false, ev,
                         Dictionary{{"magia", "raio"}, {"elem", "energia"}});
    EXPECT_EQ(ev.back().get_string("magia"), "raio");
    EXPECT_EQ(ev.back().get_string("elem"), "energia");

    // Without a source the credit is cleared.
    Combat::apply_damage(*w, nullptr, m, 5, false, ev);
    EXPECT_EQ(m.last_hit_by, -1);
    EXPECT_EQ(ev.back().get_int("src"), -1);
    // Four hits of 5 have landed by now, the one without a source included.
    EXPECT_DOUBLE_EQ(m.hp, 80.0);

    // An ally whose owner left credits itself; only players record damage.
    Entity& stray = add("ally", {12, 11});
    // No entity has this id, so the owner lookup finds nobody to credit.
    stray.owner = 999;
    Entity& n = monster();
    Combat::apply_damage(*w, &stray, n, 5, false, ev);
    EXPECT_EQ(n.last_hit_by, stray.id);
    EXPECT_TRUE(n.dano_por.empty());
    Entity& q = player({5, 5});
    Combat::apply_damage(*w, &owner, q, 5, false, ev);
    EXPECT_EQ(q.last_hit_by, owner.id);
    // A player victim keeps no damage record even when another player hits it, though the last
    // hitter is still noted.
    EXPECT_TRUE(q.dano_por.empty());
}

TEST_F(CombatTest, LeechAndLifePerHit) {
    Entity& p = player();
    p.hp = 50;
    p.stats = {{"leech", 25.0}};  // read as 10, and 10 % is the ceiling anyway
    Entity& m = monster();
    m.hp = 1000;
    // Stat and option together would exceed the ceiling, so 10 % of 40 heals 4: 50 becomes 54. The
    // target has 1000 hp so that it survives all three hits.
    Combat::apply_damage(*w, &p, m, 40, false, ev, Dictionary{{"leech_extra", 15.0}});
    EXPECT_DOUBLE_EQ(p.hp, 54.0);
    p.stats = {{"cura_por_acerto", 5.0}};
    Combat::apply_damage(*w, &p, m, 40, false, ev);
    EXPECT_DOUBLE_EQ(p.hp, 59.0);
    // A heal of 5 from 99.5 must stop at the maximum of 100. None of these heals raises an event,
    // as the last check shows.
    p.hp = 99.5;
    Combat::apply_damage(*w, &p, m, 40, false, ev);
    EXPECT_DOUBLE_EQ(p.hp, 100.0);
    EXPECT_TRUE(of_kind(ev, "cura").empty());
}

TEST_F(CombatTest, Reflection) {
    struct Row {
        bool ranged;
        std::map<std::string, double> stats;
        double res;
        int64_t want;  // 0 = none
    };
    // A melee hit of 20 returns 50 % of it, 10, plus 0.5 of the player's attack 10, 5; the
    // attacker's resistance of 20 leaves 12. A ranged hit uses only the distance percentage, 25 %
    // of 20 = 5, and without that stat nothing comes back. In the last row 1 % of 20 is 0.2 before
    // resistance, so the minimum of 1 applies.
    const Row rows[] = {
        {false, {{"reflexo_pct", 50.0}, {"reflexo_mult", 0.5}}, 20.0, 12},  // (10 + 5) x 0.8
        {true,
         {{"reflexo_pct", 50.0}, {"reflexo_distancia_pct", 25.0}, {"reflexo_mult", 0.5}},
         0.0,
         5},
        {true, {{"reflexo_pct", 50.0}}, 0.0, 0},
        {false, {{"reflexo_pct", 1.0}}, 95.0, 1},  // at least 1
    };
    for (const Row& r : rows) {
        Entity& p = player();
        p.atk = 10;
        p.stats = r.stats;
        Entity& m = monster();
        m.res["fisico"] = r.res;
        EventList out;
        Combat::apply_damage(*w, &m, p, 20, false, out, Dictionary{{"ranged", r.ranged}});
        auto hits = of_kind(out, "dano");
        // The one event left is the original hit on the player.
        if (r.want == 0) {
            EXPECT_EQ(hits.size(), 1u);
            continue;
        }
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[1].get_int("src"), p.id);
        EXPECT_EQ(hits[1].get_int("alvo"), m.id);
        EXPECT_EQ(hits[1].get_int("valor"), r.want);
        EXPECT_EQ(hits[1].get_string("magia"), "reflexo");
        EXPECT_EQ(hits[1].get_string("elem"), "fisico");
        EXPECT_DOUBLE_EQ(m.hp, 100.0 - static_cast<double>(r.want));
        EXPECT_EQ(m.last_hit_by, p.id);
    }
    // Allies and dead attackers are not reflected on.
    Entity& p = player();
    p.stats = {{"reflexo_pct", 50.0}};
    Entity& a = add("ally", {9, 9});
    EventList out;
    Combat::apply_damage(*w, &a, p, 20, false, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(CombatTest, ClassSkillEffectsRideOnPlayerHits) {
    Entity& p = player();
    p.cur_effects = {Dictionary{{"t", "slow"}, {"pct", 30.0}}, Dictionary{{"t", "dot"}}};
    p.cur_ctx = Dictionary{{"id", "corte"}, {"fator", 1.0}, {"mult", 1.0}, {"elem", "fisico"}};
    Entity& m = monster();
    Combat::hit(*w, p, m, 1.0, ev);
    // Statuses follow the order of the effects. The key of the damage-over-time one is built from
    // the skill's id and element in the context.
    ASSERT_EQ(m.status.size(), 2u);
    EXPECT_EQ(m.status[0].get_string("key"), "slow");
    EXPECT_EQ(m.status[1].get_string("key"), "dot:corte:fisico");
    // A spell's options turn them off; monsters carry none.
    Entity& n = monster();
    Combat::hit(*w, p, n, 1.0, ev, Dictionary{{"fator", 1.0}});
    EXPECT_TRUE(n.status.empty());
    Entity& o = monster();
    // The monster gets the very effects that worked for the player, so the empty status list comes
    // from the kind of the source.
    o.cur_effects = p.cur_effects;
    Combat::hit(*w, o, p, 1.0, ev);
    EXPECT_TRUE(p.status.empty());
}

TEST_F(CombatTest, HealAlliesOnEveryHit) {
    Entity& p = player({10, 10});
    p.hp = 50;
    Entity& near = player({10, 14});  // exactly 4 tiles
    near.hp = 99;
    Entity& far = player({10, 15});
    far.hp = 10;
    Entity& full = player({11, 10});
    p.cur_effects = {Dictionary{{"t", "heal_aliados"}}};
    Entity& m = monster();
    m.hp = 1000;
    Combat::hit(*w, p, m, 1.0, ev);
    // The attacker heals itself too, and the range of 4 includes its edge. The event reports what
    // was really restored: 2 for the attacker, but 1 for the player at 99 of 100. The player
    // already at full health gets no event.
    auto heals = of_kind(ev, "cura");
    ASSERT_EQ(heals.size(), 2u);
    EXPECT_EQ(heals[0].get_int("alvo"), p.id);
    EXPECT_EQ(heals[0].get_int("valor"), 2);
    EXPECT_EQ(heals[1].get_int("alvo"), near.id);
    EXPECT_EQ(heals[1].get_int("valor"), 1);
    EXPECT_DOUBLE_EQ(near.hp, 100.0);
    EXPECT_DOUBLE_EQ(far.hp, 10.0);
    EXPECT_DOUBLE_EQ(full.hp, 100.0);
    // The heal-over-time form is laid by the skill itself.
    ev.clear();
    // The attacker is still hurt here, at 52 of 100, so the absence of heal events is due to the
    // flag and not to full health.
    p.cur_effects = {Dictionary{{"t", "heal_aliados"}, {"hot", true}, {"pct", 10.0}}};
    Combat::hit(*w, p, m, 1.0, ev);
    EXPECT_TRUE(of_kind(ev, "cura").empty());
}

TEST_F(CombatTest, ProjectileRoll) {
    Rng g = replay();
    double v = g.rangef(0.9, 1.1);
    Combat::Roll r = Combat::calc(*w, 40, 1.5, 10, false);
    // Half of defence 10 is the 5 taken off. With the last argument false there is a single draw,
    // which the state check below confirms.
    EXPECT_EQ(r.dmg, engine::round_half_away(40 * 1.5 * v - 5));
    EXPECT_FALSE(r.crit);
    EXPECT_EQ(w->rng.state, g.state);
    EXPECT_EQ(Combat::calc(*w, 1, 1, 100, false).dmg, 1);
    // With a critical chance: one more draw, against the table's base chance.
    for (int i = 0; i < 200; ++i) {
        // The copy is renewed in each pass because every call moves the world's generator by two
        // draws. With a chance of 0.05, about ten of 200 passes should take the critical branch
        // and its 1.5 multiplier.
        g = replay();
        v = g.rangef(0.9, 1.1);
        bool crit = g.randf() < 0.05;
        r = Combat::calc(*w, 40, 1.0, 0, true);
        EXPECT_EQ(r.crit, crit);
        EXPECT_EQ(r.dmg, engine::round_half_away(40 * v * (crit ? 1.5 : 1.0)));
        EXPECT_EQ(w->rng.state, g.state);
    }
}

TEST_F(CombatTest, Cone) {
    struct Row {
        Vector2 pos;
        double radius;
        double reach;
        double deg;
        bool in;
    };
    // Reach is measured to the target's near edge: 3 - 0.5 = 2.5 is in, 3.01 is out. The angle is
    // measured to its centre, against half the opening: a 90 degree cone takes 42 degrees and
    // refuses the 48 of (1, 1.1). A target at the apex has no direction and counts as inside. A
    // full circle must also take targets almost exactly behind, where the angle is close to 180.
    const Row rows[] = {
        {{0, 0}, 0.4, 1.0, 10.0, true},  // at the apex
        {{3, 0}, 0.5, 2.5, 90.0, true},  // edge exactly at reach
        {{3.01f, 0}, 0.5, 2.5, 90.0, false},
        {{1, 0.9f}, 0.1, 5.0, 90.0, true},  // about 42 degrees off a 45 half-angle
        {{1, 1.1f}, 0.1, 5.0, 90.0, false},
        {{-2, 0}, 0.1, 5.0, 180.0, false},
        {{-2, 0.0001f}, 0.1, 5.0, 360.0, true},  // straight behind in a full circle
        {{-0.3f, -0.7f}, 0.1, 5.0, 360.0, true},
    };
    for (const Row& r : rows) {
        Entity t;
        t.pos = r.pos;
        t.radius = r.radius;
        EXPECT_EQ(Combat::in_cone({0, 0}, {1, 0}, t, r.reach, r.deg), r.in)
            << r.pos.x << "," << r.pos.y;
    }
}

TEST_F(CombatTest, KillsCallTheDeathAndKillHooks) {
    std::vector<int64_t> deaths;
    std::vector<std::string> hooks;
    // The hook records the id and clears the alive flag, the one a hit checks before it rolls.
    w->rules.on_death = [&](WorldSim&, Entity& e, EventList&) {
        deaths.push_back(e.id);
        e.alive = false;
    };
    w->rules.on_kill = [&](WorldSim&, Entity& src, Entity& dst, const Dictionary& hook,
                           EventList&) {
        hooks.push_back(std::to_string(src.id) + ">" + std::to_string(dst.id) + ":" +
                        hook.get_string("t"));
    };
    Entity& p = player();
    p.cur_effects = {Dictionary{{"t", "slow"}}};
    Entity& m = monster();
    m.hp = 5;
    // The dictionary under "on_kill" is what the kill hook receives, along with the killer and the
    // victim.
    Dictionary extra{{"on_kill", Dictionary{{"t", "explode"}}}, {"fator", 1.0}};
    Combat::apply_damage(*w, &p, m, 10, false, ev, extra);
    EXPECT_EQ(deaths, std::vector<int64_t>{m.id});
    EXPECT_EQ(hooks, std::vector<std::string>{std::to_string(p.id) + ">" + std::to_string(m.id) +
                                              ":explode"});
    // 10 damage against 5 hp stops at zero instead of going to -5.
    EXPECT_DOUBLE_EQ(m.hp, 0.0);
    // No source, no kill hook.
    Entity& n = monster();
    n.hp = 5;
    Combat::apply_damage(*w, nullptr, n, 10, false, ev, extra);
    EXPECT_EQ(deaths.size(), 2u);
    EXPECT_EQ(hooks.size(), 1u);
    // A killed target gets no class-skill effects.
    Entity& o = monster();
    // The player still carries the slow effect set above, so the empty status list shows that the
    // death came first and kept it off.
    o.hp = 1;
    p.atk = 100;
    Combat::hit(*w, p, o, 1.0, ev);
    EXPECT_TRUE(o.status.empty());
    EXPECT_EQ(deaths.size(), 3u);

    // A reflection kill is the player's.
    Entity& q = player({5, 5});
    // All 20 damage returns to an attacker with 3 hp, so it dies by its own blow while the player
    // lives on.
    q.stats = {{"reflexo_pct", 100.0}};
    Entity& attacker = monster({5, 6});
    attacker.hp = 3;
    Combat::apply_damage(*w, &attacker, q, 20, false, ev);
    EXPECT_EQ(deaths.back(), attacker.id);
    EXPECT_EQ(attacker.last_hit_by, q.id);
    EXPECT_DOUBLE_EQ(attacker.hp, 0.0);
}

TEST_F(CombatTest, DefaultRulesRunTheRealOperations) {
    // Uses a world of its own, because the fixture's world is built with the substitute hooks. The
    // calls below go through the rules members, so they check the wiring as well as the
    // operations.
    WorldSim dw(1, Dictionary{}, RuleHooks::defaults());
    auto add_to = [&](const char* kind) {
        auto e = std::make_shared<Entity>();
        e->id = dw.next_id_++;
        e->kind = kind;
        e->pos = {10, 10};
        e->hp = e->hp_max = 100;
        dw.register_entity(e);
        return e;
    };
    auto p = add_to("player");
    auto m = add_to("monster");
    p->atk = 10;
    EXPECT_GT(dw.rules.hit(dw, *p, *m, 1.0, ev), 0);
    EXPECT_LT(m->hp, 100.0);
    m->fear_tk = 2;
    dw.rules.status_update(dw, *m, ev);
    EXPECT_EQ(m->fear_tk, 1);
    // A buff laid for one tick is gone after a single pass.
    Stats::add_buff(*p, "b", {}, 1);
    dw.rules.tick_buffs(*p);
    EXPECT_TRUE(p->buffs.empty());
}
