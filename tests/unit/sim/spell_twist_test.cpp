/*
 * Checks the extra effects a spell record can carry under "twist" or "cast_twist", selected by the
 * name in "t". Most tests call the SpellTwist stages directly: pre scales the multiplier before a
 * hit, post acts after it with the damage and death passed in, and on_cast acts once for a cast.
 * Two tests go through SpellEngine::hit and the full cast to show that the engine calls these
 * stages. Events pile up in ev, so tests clear it where they need a fresh count.
 */
#include "game/sim/spell_twist.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "spell_world_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class SpellTwistTest : public sim::testing::SpellWorld {
  protected:
    // The key picks the stage: "twist" is used for hits and "cast_twist" for on_cast. The id "tw"
    // turns up again in status and buff keys.
    static Dictionary with_twist(Dictionary tw, const char* key = "twist") {
        return Dictionary{{"id", "tw"}, {"mult", 1.0}, {"elem", "fogo"}, {key, std::move(tw)}};
    }
    // Passes a multiplier of 1.0, so the returned value is the twist's own factor.
    double pre(Entity& c, const Dictionary& d, Entity& t) {
        return SpellTwist::pre(*w, c, d, HitExtra(), t, 1.0);
    }
    // No real hit comes first: dmg and died are simply claimed by the caller, so a test that needs
    // a dead target must also set alive itself. The on_kill entry lets a test see whether
    // secondary hits pass it on.
    void post(Entity& c, Dictionary& d, Entity& t, int64_t dmg = 10, bool died = false) {
        SpellTwist::post(*w, c, d,
                         HitExtra{{"magia", "tw"}, {"on_kill", Dictionary{{"reset_cd", true}}}}, t,
                         dmg, died, ev);
    }
    std::vector<std::string> twist_names() const {
        std::vector<std::string> out;
        for (const SimEvent& e : of("twist")) out.push_back(e.get_string("nome"));
        return out;
    }
};

TEST_F(SpellTwistTest, CrescenteCountsPerTargetAndSpellAndStartsOver) {
    Entity& p = caster();
    Entity& a = enemy({11, 10});
    Entity& b = enemy({12, 10});
    Dictionary d = with_twist(Dictionary{{"t", "crescente"}});
    // Each call adds 0.08 up to 1.5: the eighth would be 1.56 and is held at 1.50.
    const double want[] = {1.00, 1.08, 1.16, 1.24, 1.32, 1.40, 1.48, 1.50, 1.50};
    for (double m : want) {
        EXPECT_NEAR(pre(p, d, a), m, 1e-12);
        w->tick += 1;
    }
    // The count belongs to a pair of target and spell id, so a new target, or the same target
    // under another id, starts at 1.0.
    EXPECT_NEAR(pre(p, d, b), 1.0, 1e-12);
    Dictionary other = d;
    other.set("id", "tw2");
    EXPECT_NEAR(pre(p, other, a), 1.0, 1e-12);
    // With the loop's last step, 62 ticks have now passed since the last call on this target, long
    // enough for its count to lapse.
    w->tick += 61;
    EXPECT_NEAR(pre(p, d, a), 1.0, 1e-12);
}

struct PreCase {
    const char* name;
    Vector2 target_pos;
    double hp_frac;
    bool slowed;
    double want;
};

class SpellTwistPre : public SpellTwistTest, public ::testing::WithParamInterface<PreCase> {};

TEST_P(SpellTwistPre, ScalesTheMultiplier) {
    const PreCase& c = GetParam();
    Entity& p = caster({5, 10});
    Entity& t = enemy(c.target_pos, 100.0);
    t.hp = 100.0 * c.hp_frac;
    // The slowed flag adds a "dot" entry and leaves slow_pct alone, so "debil" is shown to react
    // to a damage over time as well.
    if (c.slowed) t.status.push_back(Dictionary{{"t", "dot"}, {"key", "x"}, {"tk", 5}});
    EXPECT_NEAR(pre(p, with_twist(Dictionary{{"t", c.name}}), t), c.want, 1e-6);
}

// The caster stands at x = 5. "distancia" adds 0.08 a tile, so 2 tiles give 1.16 and 7.5 give 1.6,
// which is also the cap at 15 tiles. "cheio" needs more than 0.8 of full health: 0.8 itself gives
// nothing. The last two names leave the multiplier as it is.
INSTANTIATE_TEST_SUITE_P(Names, SpellTwistPre,
                         ::testing::Values(PreCase{"distancia", {7, 10}, 1.0, false, 1.16},
                                           PreCase{"distancia", {12.5f, 10}, 1.0, false, 1.6},
                                           PreCase{"distancia", {20, 10}, 1.0, false, 1.6},
                                           PreCase{"cheio", {7, 10}, 0.81, false, 1.4},
                                           PreCase{"cheio", {7, 10}, 0.8, false, 1.0},
                                           PreCase{"debil", {7, 10}, 1.0, true, 1.4},
                                           PreCase{"debil", {7, 10}, 1.0, false, 1.0},
                                           PreCase{"crit_primeiro", {7, 10}, 1.0, false, 1.0},
                                           PreCase{"frag", {7, 10}, 1.0, true, 1.0}));

TEST_F(SpellTwistTest, SpellHitRunsPreAndPost) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    Dictionary d = with_twist(Dictionary{{"t", "empurra"}, {"dist", 1.0}});
    // Goes through the engine's own hit: the push from x = 11 to 12 and the event can only come
    // from the post stage.
    SpellEngine::hit(*w, p, d, t, 1.0, ev);
    EXPECT_NEAR(t.pos.x, 12.0f, 1e-4);
    EXPECT_EQ(twist_names(), std::vector<std::string>{"empurra"});
}

TEST_F(SpellTwistTest, FragHitsTheNearestOrDrawsAScatter) {
    Entity& p = caster();
    Entity& t = enemy({15, 10});
    Dictionary d = with_twist(Dictionary{{"t", "frag"}, {"n", 10}, {"r", 3.0}});
    // Nothing near: one event, two draws.
    Rng g = replay();
    // x is drawn before y, the same order as in the twist. Equal generator states afterwards prove
    // that it made exactly these two draws.
    double x = g.rangef(-1.0, 1.0), y = g.rangef(-1.0, 1.0);
    post(p, d, t);
    ASSERT_EQ(of("twist").size(), 1u);
    EXPECT_NEAR(of("twist")[0].get_vector2("para").x, 15.0 + x, 1e-5);
    EXPECT_NEAR(of("twist")[0].get_vector2("para").y, 10.0 + y, 1e-5);
    EXPECT_EQ(w->rng.state, g.state);
    ev.clear();
    std::vector<Entity*> near;
    // Eight enemies 0.3 tiles apart, the farthest 2.4 away and so inside r = 3. Ten hits are asked
    // for, but the limit of 6 stops after index 5, at x = 16.8.
    for (int i = 0; i < 8; ++i)
        near.push_back(&enemy({15.0f + 0.3f * static_cast<float>(i + 1), 10.0f}));
    post(p, d, t);
    EXPECT_EQ(of("twist").size(), 6u);  // at most MAX_ALVOS
    EXPECT_EQ(hits_on(*near[5]), 1u);
    EXPECT_EQ(hits_on(*near[6]), 0u);
    EXPECT_EQ(hits_on(t), 0u);
}

TEST_F(SpellTwistTest, RicocheteJumpsToTheNearest) {
    Entity& p = caster();
    Entity& t = enemy({15, 10});
    Entity& a = enemy({17, 10});
    // Added after the other enemy but nearer, 1 tile against 2, so the choice must go by distance
    // and not by order of creation.
    Entity& b = enemy({16, 10});
    Dictionary d = with_twist(Dictionary{{"t", "ricochete"}});
    post(p, d, t);
    EXPECT_EQ(hits_on(b), 1u);
    EXPECT_EQ(hits_on(a), 0u);
    EXPECT_EQ(of("twist")[0].get_vector2("para"), b.pos);
}

TEST_F(SpellTwistTest, SecondaryHitsRunNoKillHook) {
    Entity& p = caster();
    // Any call of the kill hook fails the test. The victim has one hit point and does die, so the
    // hook is skipped on purpose and not for want of a kill.
    w->rules.on_kill = [](WorldSim&, Entity&, Entity&, const Dictionary&, EventList&) { FAIL(); };
    Entity& t = enemy({15, 10});
    Entity& victim = enemy({16, 10}, 1.0);
    Dictionary d = with_twist(Dictionary{{"t", "ricochete"}, {"mult", 5.0}});
    post(p, d, t);
    EXPECT_FALSE(victim.alive);
}

TEST_F(SpellTwistTest, ContagioSpreadsDotsOfTheDeadUpToTheLimit) {
    Entity& p = caster();
    Entity& t = enemy({15, 10});
    Entity& a = enemy({16, 10});
    Entity& full = enemy({14, 10});
    Dictionary dot{{"t", "dot"}, {"key", "dot:x"}, {"tk", 30}, {"per", 4.0}, {"src", p.id}};
    t.status = {dot, dot};
    // Filled to the limit beforehand: the spread must neither grow this list nor push out what it
    // holds.
    for (size_t i = 0; i < Status::MAX_STATUS; ++i)
        full.status.push_back(Dictionary{{"t", "slow"}});
    t.alive = false;
    Dictionary d = with_twist(Dictionary{{"t", "contagio"}});
    post(p, d, t, 10, true);
    EXPECT_EQ(a.status.size(), 2u);
    EXPECT_EQ(a.status[0], dot);
    EXPECT_EQ(full.status.size(), Status::MAX_STATUS);
    EXPECT_EQ(of("twist").size(), 2u);
    ev.clear();
    post(p, d, a, 10, false);  // alive: nothing
    EXPECT_TRUE(of("twist").empty());
}

TEST_F(SpellTwistTest, EstilhacoShattersASlowedTargetAndEndsItsSlow) {
    Entity& p = caster();
    Entity& t = enemy({15, 10});
    Entity& a = enemy({16, 10});
    t.slow_pct = 30;
    t.status.push_back(Dictionary{{"t", "slow"}, {"key", "slow"}, {"tk", 40}, {"pct", 30.0}});
    Dictionary d = with_twist(Dictionary{{"t", "estilhaco"}});
    post(p, d, t);
    EXPECT_EQ(hits_on(t), 1u);
    EXPECT_EQ(hits_on(a), 1u);
    // The slow is ended by setting its ticks to 0; the entry itself stays in the list.
    EXPECT_EQ(t.status[0].get_int("tk"), 0);
    EXPECT_EQ(twist_names(), std::vector<std::string>{"estilhaco"});
    ev.clear();
    Entity& calm = enemy({20, 10});
    post(p, d, calm);
    EXPECT_TRUE(ev.empty());
}

TEST_F(SpellTwistTest, SifaoAndEscudoAcertoFeedTheCaster) {
    Entity& p = caster();
    p.hp_max = 100;
    p.hp = 50;
    Entity& t = enemy({11, 10});
    Dictionary sifao = with_twist(Dictionary{{"t", "sifao"}, {"pct", 10.0}});
    post(p, sifao, t, 40);
    EXPECT_DOUBLE_EQ(p.hp, 54.0);
    EXPECT_EQ(of("cura").size(), 1u);
    ev.clear();
    // The heal is 10 percent of the damage, 4 for a hit of 40. A hit of 0 must not even raise an
    // event.
    post(p, sifao, t, 0);
    EXPECT_TRUE(ev.empty());

    Dictionary esc = with_twist(Dictionary{{"t", "escudo_acerto"}});
    for (int i = 0; i < 15; ++i) post(p, esc, t);
    EXPECT_DOUBLE_EQ(p.shield, 20.0);  // capped
    EXPECT_EQ(p.shield_tk, 100);
    // The event name is "escudo", not the twist's own name.
    EXPECT_EQ(of("twist").back().get_string("nome"), "escudo");
}

TEST_F(SpellTwistTest, ExplodeMorteHitsAroundADeath) {
    Entity& p = caster();
    Entity& t = enemy({15, 10});
    Entity& a = enemy({16, 10});
    t.alive = false;
    Dictionary d = with_twist(Dictionary{{"t", "explode_morte"}});
    // The target is already dead in both calls; only the died argument changes, and it alone sets
    // off the blast.
    post(p, d, t, 10, false);
    EXPECT_EQ(hits_on(a), 0u);
    post(p, d, t, 10, true);
    EXPECT_EQ(hits_on(a), 1u);
    EXPECT_EQ(hits_on(t), 0u);
}

TEST_F(SpellTwistTest, StatusTwistsLayTheirEntries) {
    Entity& p = caster();
    Entity& t = enemy({13, 10});
    Entity& n = enemy({14, 10});
    Dictionary fr = with_twist(Dictionary{{"t", "fraqueza"}});
    post(p, fr, t);
    ASSERT_EQ(t.status.size(), 1u);
    EXPECT_DOUBLE_EQ(t.status[0].get_float("dealt"), -20.0);
    EXPECT_EQ(t.status[0].get_int("tk"), 80);

    Dictionary sg = with_twist(Dictionary{{"t", "sangra"}});
    // The entries build up on the same target: fraqueza is first, sangra second, and
    // queima_vizinhos must leave that count at 2.
    post(p, sg, t);
    EXPECT_NE(t.status.back().get_string("key").find("tw_sangra"), std::string::npos);

    Dictionary qv = with_twist(Dictionary{{"t", "queima_vizinhos"}});
    post(p, qv, t);
    EXPECT_EQ(t.status.size(), 2u);  // the target is skipped
    ASSERT_EQ(n.status.size(), 1u);
    EXPECT_NE(n.status[0].get_string("key").find("tw_viz"), std::string::npos);
    EXPECT_EQ(n.status[0].get_string("elem"), "fogo");
    EXPECT_EQ(twist_names(), (std::vector<std::string>{"fraqueza", "sangra", "queima_vizinhos"}));
}

TEST_F(SpellTwistTest, PuxaDrawsTheTargetIn) {
    Entity& p = caster({10, 10});
    Entity& t = enemy({15, 10});
    Dictionary d = with_twist(Dictionary{{"t", "puxa"}});
    post(p, d, t);
    // The pull is 1.5 tiles, from 15 to 13.5. At 1.1 tiles from the caster the target is too close
    // to be drawn in, and a boss is not moved at all.
    EXPECT_NEAR(t.pos.x, 13.5f, 1e-4);
    t.pos = {11.1f, 10.0f};
    ev.clear();
    post(p, d, t);
    EXPECT_TRUE(ev.empty());
    Entity& boss = add("boss", {15, 10}, 1000);
    post(p, d, boss);
    EXPECT_FLOAT_EQ(boss.pos.x, 15.0f);
}

TEST_F(SpellTwistTest, ReduzCdOnHitActsOncePerTick) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    for (int64_t s = 1; s <= 6; ++s) p.set_skill_cd(s, 50);
    Dictionary d = with_twist(Dictionary{{"t", "reduz_cd"}});
    d.set("_slot", 2);
    // Five hits in one tick, as from a volley, shorten the cooldowns once. The spell's own slot,
    // 2, is left out.
    for (int i = 0; i < 5; ++i) post(p, d, t);
    EXPECT_EQ(p.skill_cd(1), 50 - tk(0.3));
    EXPECT_EQ(p.skill_cd(2), 50);
    EXPECT_EQ(of("twist").size(), 1u);
    w->tick += 1;
    post(p, d, t);
    EXPECT_EQ(p.skill_cd(1), 50 - 2 * tk(0.3));
}

TEST_F(SpellTwistTest, UnknownNamesDoNothing) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    Dictionary d = with_twist(Dictionary{{"t", "nada"}});
    post(p, d, t);
    Dictionary c = with_twist(Dictionary{{"t", "nada"}}, "cast_twist");
    SpellTwist::on_cast(*w, p, c, ev);
    EXPECT_TRUE(ev.empty());
    EXPECT_DOUBLE_EQ(pre(p, d, t), 1.0);
}

TEST_F(SpellTwistTest, CastTwists) {
    Entity& p = caster({10, 10});
    p.hp_max = 100;
    p.hp = 50;
    Entity& m = enemy({11.5f, 10.0f});
    Entity& boss = add("boss", {12, 10}, 1000);
    // Runs one cast twist from slot 1 and checks that it raises a single event with no target
    // point. The name is copied first because tw is moved from. Entities are not reset, so each
    // run starts from what earlier ones left.
    auto run = [&](Dictionary tw) {
        ev.clear();
        std::string name = tw.get_string("t");
        Dictionary d = with_twist(std::move(tw), "cast_twist");
        d.set("_slot", 1);
        SpellTwist::on_cast(*w, p, d, ev);
        EXPECT_EQ(twist_names(), std::vector<std::string>{name});
        EXPECT_EQ(of("twist")[0].get_vector2("para"), Vector2());
    };
    run(Dictionary{{"t", "onda"}, {"knock", 1.0}});
    EXPECT_EQ(hits_on(m), 1u);
    EXPECT_NEAR(m.pos.x, 12.5f, 1e-3);

    p.status = {Dictionary{{"t", "hot"}}, Dictionary{{"t", "slow"}}, Dictionary{{"t", "dot"}}};
    p.stun_tk = 9;
    p.slow_pct = 30;
    run(Dictionary{{"t", "limpa"}});
    ASSERT_EQ(p.status.size(), 1u);
    EXPECT_EQ(p.status[0].get_string("t"), "hot");
    EXPECT_EQ(p.stun_tk, 0);
    EXPECT_DOUBLE_EQ(p.slow_pct, 0.0);

    // The caster already has a larger shield, so the amount stays at 30 and only its time is
    // renewed. Adding to it would give more than 30.
    p.shield = 30;
    run(Dictionary{{"t", "escudo"}});
    EXPECT_DOUBLE_EQ(p.shield, 30.0);
    EXPECT_EQ(p.shield_tk, 100);

    for (int64_t s = 1; s <= 6; ++s) p.set_skill_cd(s, 50);
    run(Dictionary{{"t", "reduz_cd"}});
    // Slot 1 made the cast and keeps its 50 ticks; the others lose 20.
    EXPECT_EQ(p.skill_cd(1), 50);
    EXPECT_EQ(p.skill_cd(2), 30);

    run(Dictionary{{"t", "marca_area"}});
    EXPECT_TRUE(Status::has(m, "mark"));

    run(Dictionary{{"t", "cura"}});
    EXPECT_DOUBLE_EQ(p.hp, 58.0);

    run(Dictionary{{"t", "velocidade"}});
    ASSERT_FALSE(p.buffs.empty());
    EXPECT_EQ(p.buffs.back().get_string("key"), "tw_vel_tw");
    EXPECT_EQ(p.buffs.back().get_int("tk"), 60);

    run(Dictionary{{"t", "provoca"}});
    EXPECT_EQ(m.taunt_tk, 60);
    EXPECT_EQ(m.taunt_by, p.id);
    EXPECT_EQ(boss.taunt_tk, 0);

    run(Dictionary{{"t", "invulnera"}});
    EXPECT_EQ(p.invuln_tk, 12);

    run(Dictionary{{"t", "nevoa"}});
    bool slowed = false;
    // Earlier runs left entries on this enemy, so the list is searched for the slow instead of
    // reading a fixed index.
    for (const Dictionary& s : m.status)
        slowed |= s.get_string("t") == "slow" && s.get_float("pct") == 35.0;
    EXPECT_TRUE(slowed);
}

TEST_F(SpellTwistTest, CastRunsTheCastTwistOnlyOnSuccess) {
    Entity& p = caster();
    SpellRec ok =
        spell({{"forma", "nova"}, {"radius", 2.0}, {"cast_twist", Dictionary{{"t", "invulnera"}}}});
    EXPECT_TRUE(cast(p, ok));
    EXPECT_EQ(p.invuln_tk, 12);
    p.invuln_tk = 0;
    // There is no enemy in this world, so a single-target spell is refused, while the nova above
    // succeeds without one.
    SpellRec refused = spell({{"forma", "single"}, {"cast_twist", Dictionary{{"t", "invulnera"}}}});
    EXPECT_FALSE(cast(p, refused));
    EXPECT_EQ(p.invuln_tk, 0);
}

}  // namespace
