/*
 * Checks the lifecycle of status effects on entities in a small combat world. Status::apply turns
 * an effect description and the casting spell's context into a timer, a movement or an entry in
 * the target's list, and Status::update advances all of these by one tick. During an update damage
 * and healing pulses run first, and the modifiers on the entity are then rebuilt from the entries
 * that remain. Several tests compare the state of the random generator, because the number of
 * draws is part of the behaviour being pinned.
 */
#include "game/sim/status.hpp"

#include <gtest/gtest.h>

#include "combat_fixture.hpp"

using namespace sim;
using engine::Dictionary;

namespace {

class StatusTest : public sim::testing::CombatWorld {
  protected:
    // The context of the casting spell: its id and element go into the keys of entries, while mult
    // and fator feed the damage over time. Tests change it to act as another spell.
    Dictionary ctx{{"id", "golpe"}, {"mult", 1.0}, {"fator", 1.0}, {"elem", "fogo"}};

    void apply(const Entity& src, Entity& dst, const Dictionary& ef) {
        Status::apply(*w, src, dst, ef, ctx, ev);
    }
    // Runs n ticks of statuses and returns the damage over time dealt.
    int64_t run(Entity& e, int n) {
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            EventList tick_ev;
            Status::update(*w, e, tick_ev);
            for (const SimEvent& d : of_kind(tick_ev, "dano")) total += d.get_int("valor");
            ev.insert(ev.end(), tick_ev.begin(), tick_ev.end());
        }
        return total;
    }
};

}  // namespace

// A boss is immune to control, and the refusal comes before the chance roll, so the generator must
// not move. Drawing first would shift every later random result.
TEST_F(StatusTest, BossesShrugOffControlWithoutDrawing) {
    Entity& p = player();
    for (const char* t : {"stun", "root", "freeze", "knock", "pull", "fear", "sleep"}) {
        Entity& b = add("boss", {12, 10});
        uint32_t before = w->rng.state;
        apply(p, b, Dictionary{{"t", t}});
        EXPECT_EQ(w->rng.state, before) << t;
        EXPECT_EQ(b.stun_tk, 0) << t;
        EXPECT_EQ(b.pull_tk, 0) << t;
        EXPECT_EQ(b.fear_tk, 0) << t;
        EXPECT_EQ(b.sleep_tk, 0) << t;
        EXPECT_EQ(b.pos, Vector2(12, 10)) << t;
        EXPECT_TRUE(b.status.empty()) << t;
    }
    Entity& b = add("boss", {12, 10});
    // Effects that are not control still land, though a slow of 40 is stored as 20. The mark has
    // no value of its own and takes the default of 25. The curse's key carries the spell id, which
    // keeps curses from different spells apart.
    apply(p, b, Dictionary{{"t", "slow"}, {"pct", 40.0}});
    apply(p, b, Dictionary{{"t", "mark"}});
    apply(p, b, Dictionary{{"t", "curse"}, {"dano_causado", -10.0}});
    ASSERT_EQ(b.status.size(), 3u);
    EXPECT_DOUBLE_EQ(b.status[0].get_float("pct"), 20.0);
    EXPECT_EQ(b.status[1].get_string("key"), "mark");
    EXPECT_DOUBLE_EQ(b.status[1].get_float("inc"), 25.0);
    EXPECT_EQ(b.status[2].get_string("key"), "curse:golpe");
}

// Exactly one number is drawn whatever the chance, even at 0 or 100, so the random sequence does
// not depend on the outcome.
TEST_F(StatusTest, ChanceEffectsDrawOnceBeforeTheTimer) {
    Entity& p = player();
    struct Row {
        const char* t;
        double chance;
        int64_t stun;
        bool freeze_entry;
    };
    // Durations become ticks at 20 per second: 1.0 s is 20 and 1.5 s is 30. A freeze sets the stun
    // timer and also leaves an entry in the list; a stun sets the timer alone.
    for (Row r : {Row{"stun", 100.0, 20, false}, Row{"root", 0.0, 0, false},
                  Row{"freeze", 100.0, 30, true}, Row{"freeze", 0.0, 0, false}}) {
        Entity& m = monster();
        // want is advanced by one draw, and its state is the one the world's generator must have
        // after apply.
        Rng want = replay();
        want.randf();
        apply(p, m,
              Dictionary{{"t", r.t}, {"chance", r.chance}, {"dur", r.freeze_entry ? 1.5 : 1.0}});
        EXPECT_EQ(w->rng.state, want.state) << r.t;
        EXPECT_EQ(m.stun_tk, r.stun) << r.t;
        EXPECT_EQ(Status::has(m, "freeze"), r.freeze_entry) << r.t;
    }
    // A longer stun already running is kept.
    Entity& m = monster();
    m.stun_tk = 50;
    apply(p, m, Dictionary{{"t", "stun"}});
    EXPECT_EQ(m.stun_tk, 50);
}

// These effects act on position or on plain timers, so the target's status list is still empty at
// the end.
TEST_F(StatusTest, MovementAndTimerEffects) {
    Entity& p = player({10, 10});
    Entity& m = monster({11, 10});
    uint32_t before = w->rng.state;
    // The target stands one to the right of the source, so a push of 2 along that line takes it
    // from x 11 to 13.
    apply(p, m, Dictionary{{"t", "knock"}, {"dist", 2.0}});
    EXPECT_NEAR(m.pos.x, 13.0, 1e-5);
    EXPECT_NEAR(m.pos.y, 10.0, 1e-5);
    // Overlapping bodies are pushed along the source's facing.
    Entity& o = monster({10, 10});
    p.facing = {0, -1};
    apply(p, o, Dictionary{{"t", "knock"}});
    EXPECT_NEAR(o.pos.x, 10.0, 1e-5);
    EXPECT_NEAR(o.pos.y, 9.0, 1e-5);
    // Walls stop a knock-back.
    Entity& near_wall = monster({28, 10});
    apply(p, near_wall, Dictionary{{"t", "knock"}, {"dist", 5.0}});
    EXPECT_LE(near_wall.pos.x + near_wall.radius, 31.0);
    // None of the knock-backs above has drawn a random number.
    EXPECT_EQ(w->rng.state, before);

    apply(p, m, Dictionary{{"t", "pull"}, {"dist", 0.6}});
    EXPECT_EQ(m.pull_tk, 7);
    EXPECT_EQ(m.pull_to, p.id);
    // The defaults are 2 s for fear, or 40 ticks, and 3 s for sleep, or 60. Fear also notes its
    // source in taunt_by.
    apply(p, m, Dictionary{{"t", "fear"}});
    EXPECT_EQ(m.fear_tk, 40);
    EXPECT_EQ(m.taunt_by, p.id);
    apply(p, m, Dictionary{{"t", "sleep"}});
    EXPECT_EQ(m.sleep_tk, 60);
    // A sleep of 20 ticks does not shorten the 60 already running.
    apply(p, m, Dictionary{{"t", "sleep"}, {"dur", 1.0}});
    EXPECT_EQ(m.sleep_tk, 60);
    // "execute" leaves no entry behind when it is applied as a status.
    apply(p, m, Dictionary{{"t", "execute"}});
    EXPECT_TRUE(m.status.empty());
}

TEST_F(StatusTest, NothingLandsOnTheDeadOrAcrossAProtectionZone) {
    Entity& p = player();
    Entity& m = monster();
    m.alive = false;
    apply(p, m, Dictionary{{"t", "slow"}});
    EXPECT_TRUE(m.status.empty());
    Entity& q = monster();
    w->zona_segura = true;  // the attacker stands in a protection zone
    uint32_t before = w->rng.state;
    // A stun would normally draw a number, so an unmoved generator shows that the zone is checked
    // before the roll.
    apply(p, q, Dictionary{{"t", "stun"}});
    apply(p, q, Dictionary{{"t", "slow"}});
    EXPECT_EQ(w->rng.state, before);
    EXPECT_EQ(q.stun_tk, 0);
    EXPECT_TRUE(q.status.empty());
}

// Follows one damage over time from start to end, including its event fields and who gets the
// credit.
TEST_F(StatusTest, DamageOverTimePulsesAndDealsItsWholeTotal) {
    Entity& p = player();
    p.atk = 10;
    Entity& m = monster();
    // 1.2 x 10 = 12 over 3 s every 0.5 s: six pulses of 2.
    apply(p, m, Dictionary{{"t", "dot"}, {"mult", 1.2}});
    // The key joins kind, spell id and element, so the same spell refreshes its own entry. 3 s is
    // 60 ticks, and the first pulse waits a full interval of 10.
    ASSERT_EQ(m.status.size(), 1u);
    EXPECT_EQ(m.status[0].get_string("key"), "dot:golpe:fogo");
    EXPECT_EQ(m.status[0].get_int("tk"), 60);
    EXPECT_EQ(m.status[0].get_int("next"), 10);
    // Nine ticks are still silent and the tenth pulses. The sixth pulse falls on tick 60, the tick
    // on which the entry ends, so a pulse must be dealt before the entry is removed or 2 of the 12
    // would be lost.
    EXPECT_EQ(run(m, 9), 0);
    EXPECT_EQ(run(m, 51), 12);
    EXPECT_TRUE(m.status.empty());
    auto hits = of_kind(ev, "dano");
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_EQ(hits[0].get_int("src"), p.id);
    EXPECT_EQ(hits[0].get_string("elem"), "fogo");
    EXPECT_EQ(hits[0].get_string("magia"), "golpe");
    EXPECT_TRUE(hits[0].get_bool("dot"));
    EXPECT_FALSE(hits[0].get_bool("crit"));
    EXPECT_EQ(m.last_hit_by, p.id);
    // The value noted for the attacker is 100 although 12 damage was dealt, so it is not a damage
    // total.
    EXPECT_EQ(m.dano_por[p.id], 100);
    EXPECT_DOUBLE_EQ(m.hp, 88.0);
}

TEST_F(StatusTest, DamageOverTimeBaseAndElement) {
    Entity& p = player();
    p.atk = 10;
    ctx.set("mult", 2.0);
    ctx.set("fator", 1.5);
    struct Row {
        Dictionary ef;
        double per;
        const char* key;
    };
    // Per pulse the rows give 15/6 = 2.5, then 7.5/6 = 1.25, then 4.5/40 = 0.1125. In the last row
    // the default mult of 0.3 applies, and an interval of 0.01 s is below one tick, so it is
    // raised to 1 and 2 s hold 40 pulses.
    const Row rows[] = {
        // "frac" follows the context's mult; a plain "mult" does not.
        {Dictionary{{"t", "dot"}, {"frac", 0.5}}, 0.5 * 2.0 * 10 * 1.5 / 6, "dot:golpe:fogo"},
        {Dictionary{{"t", "dot"}, {"mult", 0.5}, {"elem", "gelo"}}, 0.5 * 10 * 1.5 / 6,
         "dot:golpe:gelo"},
        {Dictionary{{"t", "dot"}, {"dur", 2.0}, {"every", 0.01}}, 0.3 * 10 * 1.5 / 40,
         "dot:golpe:fogo"},
    };
    for (const Row& r : rows) {
        Entity& m = monster();
        apply(p, m, r.ef);
        ASSERT_EQ(m.status.size(), 1u);
        EXPECT_DOUBLE_EQ(m.status[0].get_float("per"), r.per);
        EXPECT_EQ(m.status[0].get_string("key"), r.key);
        // An interval of 0 ticks would make the pulse count a division by zero.
        EXPECT_GE(m.status[0].get_int("every"), 1);
    }
    // With an empty context the spell id in the key is empty and the element falls back to
    // "fisico".
    ctx = Dictionary{};
    Entity& m = monster();
    apply(p, m, Dictionary{{"t", "dot"}});
    EXPECT_EQ(m.status[0].get_string("key"), "dot::fisico");
}

// By default one entry per key is kept, with the stronger pulse winning. "stack" allows several
// entries side by side.
TEST_F(StatusTest, DamageOverTimeStacking) {
    Entity& p = player();
    p.atk = 10;
    Entity& m = monster();
    apply(p, m, Dictionary{{"t", "dot"}, {"mult", 1.2}});
    run(m, 30);
    // 0.6 x 10 / 6 = 1 per pulse is weaker than the running 2, so the damage stays and the time
    // goes from 30 ticks back to 60.
    apply(p, m, Dictionary{{"t", "dot"}, {"mult", 0.6}});  // weaker: refresh only
    ASSERT_EQ(m.status.size(), 1u);
    EXPECT_EQ(m.status[0].get_int("tk"), 60);
    EXPECT_DOUBLE_EQ(m.status[0].get_float("per"), 2.0);
    // 2.4 x 10 / 6 = 4 is stronger and replaces the 2.
    apply(p, m, Dictionary{{"t", "dot"}, {"mult", 2.4}});
    EXPECT_DOUBLE_EQ(m.status[0].get_float("per"), 4.0);

    Entity& n = monster();
    apply(p, n, Dictionary{{"t", "dot"}, {"stack", 2}});
    apply(p, n, Dictionary{{"t", "dot"}, {"stack", 2}});
    // The third application finds both places taken and adds no entry.
    apply(p, n, Dictionary{{"t", "dot"}, {"stack", 2}});
    EXPECT_EQ(n.status.size(), 2u);
}

// Steps through the order of a pulse: resistance, then the shield, then the increase in damage
// taken, then rounding with a minimum of 1.
TEST_F(StatusTest, PulseDamageFloorResistanceShieldAndTakenModifier) {
    Entity& p = player();
    struct Row {
        double per;
        double res;
        double shield;
        double inc_taken;
        int64_t dealt;  // 0 = no event
        double shield_left;
    };
    // 90 resistance counts as 80, so 10 x 0.2 = 2; -70 counts as -50, so 10 x 1.5 = 15. In the
    // last row the shield takes 2 of the 8, and the remaining 6 x 1.25 = 7.5 rounds to 8.
    const Row rows[] = {
        {0.4, 0, 0, 0, 1, 0},    // at least 1
        {10, 90, 0, 0, 2, 0},    // resistance stops at 80
        {10, -70, 0, 0, 15, 0},  // and at -50
        {10, 0, 2.5, 0, 8, 0},   // the shield loses 2.5, the pulse only 2
        {10, 0, 20, 0, 0, 10},   // swallowed whole: no event
        {8, 0, 0, 25, 10, 0},    // round(8 x 1.25)
        {8, 0, 2, 25, 8, 0},     // shield first, then the increase
    };
    for (const Row& r : rows) {
        Entity& m = monster();
        m.res["fogo"] = r.res;
        m.shield = r.shield;
        m.inc_taken = r.inc_taken;
        // The entry is put in by hand with next at 1, so the first update fires the pulse.
        // inc_taken was also set by hand and still counts, since modifiers are rebuilt after the
        // pulses.
        m.status.push_back(Dictionary{{"t", "dot"},
                                      {"key", "dot:x:fogo"},
                                      {"tk", 5},
                                      {"every", 10},
                                      {"next", 1},
                                      {"per", r.per},
                                      {"elem", "fogo"},
                                      {"src", p.id},
                                      {"magia", "x"}});
        EventList tick_ev;
        Status::update(*w, m, tick_ev);
        auto hits = of_kind(tick_ev, "dano");
        // A pulse the shield swallows whole raises no event, and the minimum of 1 must not apply
        // to it.
        if (r.dealt == 0) {
            EXPECT_TRUE(hits.empty()) << r.per << " " << r.shield;
        } else {
            ASSERT_EQ(hits.size(), 1u) << r.per;
            EXPECT_EQ(hits[0].get_int("valor"), r.dealt)
                << r.per << " " << r.res << " " << r.shield;
        }
        EXPECT_DOUBLE_EQ(m.shield, r.shield_left) << r.shield;
    }
}

// Entries with the same key merge by rules that differ per kind, and a list holds at most ten.
TEST_F(StatusTest, MergingAndTheLimit) {
    Entity& p = player();
    Entity& m = monster();
    apply(p, m, Dictionary{{"t", "slow"}, {"pct", 20.0}, {"dur", 1.0}});
    // Nine curses with different spell ids get nine different keys; with the slow that makes ten.
    for (int i = 0; i < 9; ++i) {
        ctx.set("id", "c" + std::to_string(i));
        apply(p, m, Dictionary{{"t", "curse"}});
    }
    ASSERT_EQ(m.status.size(), 10u);
    // A full list refuses new entries but still refreshes its own.
    apply(p, m, Dictionary{{"t", "mark"}});
    apply(p, m, Dictionary{{"t", "dot"}});
    EXPECT_EQ(m.status.size(), 10u);
    EXPECT_FALSE(Status::has(m, "mark"));
    // A stronger and longer slow raises both values: 3 s is 60 ticks. The weaker and shorter one
    // that follows lowers neither.
    apply(p, m, Dictionary{{"t", "slow"}, {"pct", 35.0}, {"dur", 3.0}});
    EXPECT_EQ(m.status[0].get_int("tk"), 60);
    EXPECT_DOUBLE_EQ(m.status[0].get_float("pct"), 35.0);
    apply(p, m, Dictionary{{"t", "slow"}, {"pct", 10.0}, {"dur", 0.5}});
    EXPECT_EQ(m.status[0].get_int("tk"), 60);
    EXPECT_DOUBLE_EQ(m.status[0].get_float("pct"), 35.0);

    // Two marks keep the larger increase and the first refund.
    Entity& n = monster();
    apply(p, n,
          Dictionary{
              {"t", "mark"}, {"inc_dano_recebido", 10.0}, {"refund", Dictionary{{"slot", 1}}}});
    apply(p, n,
          Dictionary{{"t", "mark"},
                     {"inc_dano_recebido", 40.0},
                     {"dur", 8.0},
                     {"refund", Dictionary{{"slot", 2}}}});
    ASSERT_EQ(n.status.size(), 1u);
    EXPECT_DOUBLE_EQ(n.status[0].get_float("inc"), 40.0);
    // The longer time wins as well: 8 s is 160 ticks.
    EXPECT_EQ(n.status[0].get_int("tk"), 160);
    EXPECT_EQ(n.status[0].get_dict("refund").get_int("slot"), 1);

    // The same spell's curse only lengthens: its first values stay.
    ctx.set("id", "praga");
    apply(p, n, Dictionary{{"t", "curse"}, {"inc_dano_recebido", 5.0}, {"dur", 1.0}});
    apply(p, n, Dictionary{{"t", "curse"}, {"inc_dano_recebido", 50.0}, {"dur", 2.0}});
    ASSERT_EQ(n.status.size(), 2u);
    EXPECT_DOUBLE_EQ(n.status[1].get_float("inc"), 5.0);
    EXPECT_EQ(n.status[1].get_int("tk"), 40);
}

// A duration of 0.1 s is 2 ticks: after one tick all entries still count, and on the second they
// end together.
TEST_F(StatusTest, ModifiersComeFromTheKeptEntries) {
    Entity& p = player();
    Entity& m = monster();
    apply(p, m, Dictionary{{"t", "slow"}, {"pct", 30.0}, {"dur", 0.1}});
    apply(p, m, Dictionary{{"t", "mark"}, {"inc_dano_recebido", 10.0}, {"dur", 0.1}});
    ctx.set("id", "a");
    apply(p, m,
          Dictionary{{"t", "curse"},
                     {"inc_dano_recebido", 5.0},
                     {"dano_causado", -50.0},
                     {"res", -10.0},
                     {"slow_pct", 45.0},
                     {"dur", 0.1},
                     {"inc_elem", Dictionary{{"fogo", 20.0}}}});
    ctx.set("id", "b");
    apply(p, m,
          Dictionary{{"t", "curse"},
                     {"dano_causado", -50.0},
                     {"res", -5.0},
                     {"dur", 0.1},
                     {"inc_elem", Dictionary{{"fogo", 5.0}, {"gelo", 7.0}}}});
    run(m, 1);
    // Slows do not add up: the strongest of 30 and 45 holds. The other modifiers are sums, such as
    // 10 + 5 = 15 for damage taken, -10 - 5 for resistance and 20 + 5 for fogo.
    EXPECT_DOUBLE_EQ(m.slow_pct, 45.0);
    EXPECT_DOUBLE_EQ(m.inc_taken, 15.0);
    EXPECT_DOUBLE_EQ(m.dealt_mult, 0.2);  // 1 - 100 % stops at 0.2
    EXPECT_DOUBLE_EQ(m.res_mod, -15.0);
    EXPECT_EQ(m.inc_taken_elem, (std::map<std::string, double>{{"fogo", 25.0}, {"gelo", 7.0}}));
    // The tick the last entry runs out leaves everything neutral.
    run(m, 1);
    EXPECT_TRUE(m.status.empty());
    EXPECT_DOUBLE_EQ(m.slow_pct, 0.0);
    EXPECT_DOUBLE_EQ(m.inc_taken, 0.0);
    EXPECT_DOUBLE_EQ(m.dealt_mult, 1.0);
    EXPECT_DOUBLE_EQ(m.res_mod, 0.0);
    EXPECT_TRUE(m.inc_taken_elem.empty());
    // An empty list resets modifiers set from elsewhere.
    m.slow_pct = 30;
    m.dealt_mult = 0.5;
    run(m, 1);
    EXPECT_DOUBLE_EQ(m.slow_pct, 0.0);
    EXPECT_DOUBLE_EQ(m.dealt_mult, 1.0);
}

// Update counts these timers down and stops them at zero. stun_tk is the exception and must be
// left alone, or it would run down twice as fast.
TEST_F(StatusTest, TimersCountDown) {
    Entity& m = monster();
    m.fear_tk = 2;
    m.sleep_tk = 1;
    m.invuln_tk = 3;
    m.shield = 40;
    m.shield_tk = 2;
    m.stun_tk = 5;  // counted elsewhere
    run(m, 1);
    EXPECT_EQ(m.fear_tk, 1);
    EXPECT_EQ(m.sleep_tk, 0);
    EXPECT_EQ(m.invuln_tk, 2);
    EXPECT_DOUBLE_EQ(m.shield, 40.0);
    run(m, 1);
    // When its timer runs out, the shield loses whatever it still holds, here the full 40.
    EXPECT_EQ(m.shield_tk, 0);
    EXPECT_DOUBLE_EQ(m.shield, 0.0);
    EXPECT_EQ(m.stun_tk, 5);
    run(m, 5);
    EXPECT_EQ(m.fear_tk, 0);
    EXPECT_EQ(m.invuln_tk, 0);
}

// Pulses heal a percentage of maximum life: 10 % of 100 every 20 ticks. The fourth falls on the
// last tick, so 50 rises to 90.
TEST_F(StatusTest, HealingOverTime) {
    Entity& p = player();
    p.hp = 50;
    p.status.push_back(Dictionary{{"t", "hot"},
                                  {"key", "hot:cura"},
                                  {"tk", 80},
                                  {"every", 20},
                                  {"next", 20},
                                  {"pct", 10.0},
                                  {"src", p.id}});
    run(p, 80);
    auto heals = of_kind(ev, "cura");
    ASSERT_EQ(heals.size(), 4u);
    EXPECT_EQ(heals[0].get_int("valor"), 10);
    EXPECT_EQ(heals[0].get_int("alvo"), p.id);
    EXPECT_DOUBLE_EQ(p.hp, 90.0);
    EXPECT_TRUE(p.status.empty());
    // Never above the maximum; a full entity raises nothing.
    p.hp = 97.5;
    p.status.push_back(Dictionary{{"t", "hot"},
                                  {"key", "hot:x"},
                                  {"tk", 40},
                                  {"every", 20},
                                  {"next", 20},
                                  {"pct", 10.0},
                                  {"src", p.id}});
    ev.clear();
    // Of two pulses the first has room for just 2.5, which the event reports as 2 while the entity
    // gains all of it. The second finds full life and raises no event.
    run(p, 40);
    heals = of_kind(ev, "cura");
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_EQ(heals[0].get_int("valor"), 2);
    EXPECT_DOUBLE_EQ(p.hp, 100.0);
}

// The event names the direct source, while the credit for the hit goes to that source's owner.
TEST_F(StatusTest, CreditOfDamageOverTime) {
    Entity& owner = player();
    Entity& ally = add("ally", {10, 11});
    ally.owner = owner.id;
    Entity& m = monster();
    // Adds one entry due on the next tick, runs a single update and clears the list, so each call
    // measures one pulse. at(0) throws if no damage event was raised.
    auto pulse_from = [&](int64_t src) {
        m.status.push_back(Dictionary{{"t", "dot"},
                                      {"key", "dot:x:fisico"},
                                      {"tk", 5},
                                      {"every", 10},
                                      {"next", 1},
                                      {"per", 3.0},
                                      {"elem", "fisico"},
                                      {"src", src},
                                      {"magia", "x"}});
        EventList tick_ev;
        Status::update(*w, m, tick_ev);
        m.status.clear();
        return of_kind(tick_ev, "dano").at(0);
    };
    SimEvent e = pulse_from(ally.id);
    EXPECT_EQ(e.get_int("src"), ally.id);
    EXPECT_EQ(m.last_hit_by, owner.id);
    EXPECT_EQ(m.dano_por.at(owner.id), 100);
    // A source that left the world: src -1 and the credit stays.
    e = pulse_from(999);
    EXPECT_EQ(e.get_int("src"), -1);
    EXPECT_EQ(m.last_hit_by, owner.id);
    // A monster's pulse on a player records no damage-by entry.
    Entity& q = player({5, 5});
    q.status.push_back(Dictionary{{"t", "dot"},
                                  {"key", "dot:y:fisico"},
                                  {"tk", 5},
                                  {"every", 10},
                                  {"next", 1},
                                  {"per", 3.0},
                                  {"elem", "fisico"},
                                  {"src", m.id}});
    run(q, 1);
    EXPECT_EQ(q.last_hit_by, m.id);
    EXPECT_TRUE(q.dano_por.empty());
    // Damage over time never wakes a sleeper.
    m.sleep_tk = 30;
    pulse_from(owner.id);
    // One tick of sleep has passed and nothing more; a waking hit would have cleared the timer.
    EXPECT_EQ(m.sleep_tk, 29);
}

// Death handling runs in the middle of the walk over the status list, so the update must stop
// there and not touch the list or the modifiers again.
TEST_F(StatusTest, AKillingPulseEndsTheUpdate) {
    std::vector<int64_t> deaths;
    // The hook replaces the list during the update. A walk that went on would use references into
    // storage that has just been changed.
    w->rules.on_death = [&](WorldSim&, Entity& e, EventList& out) {
        deaths.push_back(e.id);
        e.alive = false;
        // Death handling may rebuild the entity's lists under the walk.
        e.status.clear();
        e.status.push_back(Dictionary{{"t", "slow"}, {"key", "slow"}, {"tk", 1}, {"pct", 1.0}});
        out.push_back(SimEvent{{"t", "morte"}, {"alvo", e.id}});
    };
    Entity& p = player();
    Entity& m = monster();
    m.hp = 2;
    m.slow_pct = 7;
    auto dot = [&](const char* key) {
        return Dictionary{{"t", "dot"},       {"key", key},  {"tk", 5},
                          {"every", 10},      {"next", 1},   {"per", 3.0},
                          {"elem", "fisico"}, {"src", p.id}, {"magia", "x"}};
    };
    // Both entries are due on this tick and either one kills, so a second death or damage event
    // would show that the walk had gone on.
    m.status = {dot("dot:a:fisico"), dot("dot:b:fisico")};
    Status::update(*w, m, ev);
    EXPECT_EQ(deaths, std::vector<int64_t>{m.id});
    // 2 life less a pulse of 3 stops at 0 and does not go negative.
    EXPECT_DOUBLE_EQ(m.hp, 0.0);
    EXPECT_DOUBLE_EQ(m.slow_pct, 7.0);  // not recomputed
    EXPECT_EQ(of_kind(ev, "dano").size(), 1u);
    EXPECT_EQ(ev.back().get_string("t"), "morte");

    // Without the list being touched, the unvisited entries keep their ticks.
    w->rules.on_death = [&](WorldSim&, Entity& e, EventList&) {
        deaths.push_back(e.id);
        e.alive = false;
    };
    Entity& n = monster();
    n.hp = 2;
    n.status = {dot("dot:a:fisico"), dot("dot:b:fisico")};
    Status::update(*w, n, ev);
    // One death from each monster, so neither was reported twice.
    EXPECT_EQ(deaths.size(), 2u);
    ASSERT_EQ(n.status.size(), 2u);
    EXPECT_EQ(n.status[0].get_int("tk"), 4);
    EXPECT_EQ(n.status[1].get_int("tk"), 5);
    EXPECT_EQ(n.status[1].get_int("next"), 1);
}
