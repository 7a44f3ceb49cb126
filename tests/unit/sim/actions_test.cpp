/*
 * Runs the combat rules on a small world and checks what they leave behind: the event list, the
 * entities' tick counters, and the world's zones and echoes. Most tests place a hero at (10, 10)
 * facing right, put a skill definition in a slot, add targets at measured distances and call one
 * Combat function directly. No world tick runs in between, so counters keep the value the call
 * gave them, and dashes are advanced by hand. Events pile up in the shared list until a test
 * clears it, and their order is part of what is checked. Times in definitions are seconds and
 * counters are ticks of 0.05 s; distances to a target are measured to its edge, 0.4 from its
 * centre unless a test sets another radius.
 */
#include <gtest/gtest.h>

#include "game/sim/combat.hpp"
#include "rules_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class ActionsTest : public sim::testing::RulesWorld {
  protected:
    // A thousand health by default, so a target outlives the hits of a test unless the test wants
    // it to die.
    Entity& mob(Vector2 pos, double hp = 1000.0) { return add("monster", pos, hp); }
    Entity& boss(Vector2 pos) { return add("boss", pos, 5000.0); }

    // Ids of the damaged targets in the order of the hits. Someone hit twice appears twice, so the
    // list also proves that nobody was hit again.
    std::vector<int64_t> hit_ids() const {
        std::vector<int64_t> out;
        for (const SimEvent& e : of_kind(ev, "dano")) out.push_back(e.get_int("alvo"));
        return out;
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const SimEvent& e : ev) out.push_back(e.get_string("t"));
        return out;
    }
    // Demands exactly one event of a kind. It uses EXPECT, as a function that returns a value
    // cannot use ASSERT, and hands back an empty event when there is none, so the caller fails on
    // its checks and does not read past the end.
    SimEvent only(const char* t) const {
        std::vector<SimEvent> all = of_kind(ev, t);
        EXPECT_EQ(all.size(), 1u) << t;
        return all.empty() ? SimEvent() : all[0];
    }
};

}  // namespace

TEST_F(ActionsTest, OneCommandDrinksCastsAndAttacksInThatOrder) {
    Entity& p = hero();
    // Hurt on purpose, or the potion would be refused for full health.
    p.hp = 100.0;
    slot(p, 1, Dictionary{{"kind", "spin"}, {"radius", 2.0}, {"cooldown", 1.0}});
    Entity& m = mob({11, 10});
    Combat::process_actions(*w, p, make_cmd(1, {}, true, 1, 1), ev);
    std::vector<std::string> order;
    // Keeps just the potion and the casts, since healing and damage events lie between them. The
    // basic attack reports itself as skill 0, hence "cast0".
    for (const SimEvent& e : ev) {
        if (e.get_string("t") == "pocao") order.push_back("pocao");
        if (e.get_string("t") == "cast")
            order.push_back("cast" + std::to_string(e.get_int("skill")));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"pocao", "cast1", "cast0"}));
    // The same monster twice: once from the spin and once from the basic attack, both from a
    // single command.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{m.id, m.id}));

    ev.clear();
    Entity& q = hero("knight", {20, 20});
    q.hp = 50.0;
    // Numbers above the range, below it and zero. They are dropped without even a refusal event,
    // unlike a valid slot that cannot be used.
    for (Cmd c : {make_cmd(2, {}, false, 7, 3), make_cmd(3, {}, false, -1, -1),
                  make_cmd(4, {}, false, 0, 0)}) {
        Combat::process_actions(*w, q, c, ev);
    }
    EXPECT_TRUE(ev.empty());
}

TEST_F(ActionsTest, AttackCooldownFollowsAttackSpeed) {
    struct Case {
        double inc_vel_atq;
        int64_t ticks;
    };
    // 1.0 s: 60 gives 12.5 ticks, rounded away from zero; the stat caps at
    // 60; a speed of -100 or less stops at a tenth.
    for (Case c : {Case{0, 20}, Case{60, 13}, Case{100, 13}, Case{-100, 200}, Case{-300, 200}}) {
        // A new hero for each case, because the cooldown left by the attack before would refuse
        // the next one.
        Entity& p = hero();
        p.stats["inc_vel_atq"] = c.inc_vel_atq;
        Combat::basic_attack(*w, p, ev);
        EXPECT_EQ(p.atk_cd_tk, c.ticks) << c.inc_vel_atq;
    }
    Entity& p = hero();
    // An attack that is still cooling down returns silently: it sends no event and does not start
    // the cooldown again.
    p.atk_cd_tk = 3;
    ev.clear();
    Combat::basic_attack(*w, p, ev);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(p.atk_cd_tk, 3);
}

TEST_F(ActionsTest, MeleeAttackHitsTheWholeCone) {
    Entity& p = hero();
    // Leftovers of an earlier skill. The basic attack has to wipe them, or its hits would carry
    // that skill's effects and context.
    p.cur_effects = {Dictionary{{"t", "slow"}}};
    p.cur_ctx = Dictionary{{"id", "old"}};
    Entity& ahead = mob({11, 10});
    Entity& side = mob({11, 10.9f});  // 42 degrees off a 90 degree cone
    mob({9, 10});                     // behind
    mob({13, 10});                    // out of reach
    Combat::basic_attack(*w, p, ev);
    // A cone of 90 degrees reaches 45 to either side, so 42 is in. The monster at 13 is 3 away,
    // 2.6 to its edge, beyond the reach of 1.5.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{ahead.id, side.id}));
    SimEvent c = only("cast");
    EXPECT_EQ(c.get_int("skill"), 0);
    EXPECT_EQ(c.get_string("kind"), "basic");
    EXPECT_EQ(c.get_string("nome"), "Golpe");
    EXPECT_DOUBLE_EQ(c.get_float("alcance"), 1.5);
    EXPECT_DOUBLE_EQ(c.get_float("arco"), 90.0);
    EXPECT_EQ(c.get_vector2("dir"), Vector2(1, 0));
    // Tags and element are set on the attacker as part of the attack, replacing whatever was
    // there.
    EXPECT_EQ(p.cur_tags, (std::vector<std::string>{"fisico", "golpe"}));
    EXPECT_EQ(p.cur_elem, "fisico");
    EXPECT_TRUE(p.cur_effects.empty());
    EXPECT_TRUE(p.cur_ctx.empty());
}

TEST_F(ActionsTest, RangedAttackHitsOnlyTheNearest) {
    Entity& p = hero("paladin");
    // Listed first but 4 tiles away, so it would be hit if entity order counted before distance.
    mob({14, 10});
    Entity& first = mob({12, 10.5f});
    mob({12, 9.5f});  // just as near, later in entity order
    Combat::basic_attack(*w, p, ev);
    // The two nearer ones are both about 2.06 away; the tie goes to the one added earlier.
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{first.id});

    // Nobody in the cone: still a cast and a cooldown.
    Entity& q = hero("paladin", {10, 20});
    ev.clear();
    Combat::basic_attack(*w, q, ev);
    EXPECT_EQ(kinds(), std::vector<std::string>{"cast"});
    // The swing is paid for even when it hits nobody: 1 s, 20 ticks.
    EXPECT_EQ(q.atk_cd_tk, 20);
}

TEST_F(ActionsTest, AllRoundAttackStat) {
    Entity& p = hero();
    // The stat's value is itself a reach: everyone within 3 tiles is hit, whatever the facing.
    // Here it takes the place of the weapon's 1.5 and its cone.
    p.stats["ataque_360"] = 3.0;
    Entity& behind = mob({8, 10});  // 1.6 to its edge: beyond 1.5, within 3
    Combat::basic_attack(*w, p, ev);
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{behind.id});
    // The cast shows the definition's own reach.
    EXPECT_DOUBLE_EQ(only("cast").get_float("alcance"), 1.5);
    EXPECT_DOUBLE_EQ(only("cast").get_float("arco"), 90.0);
}

TEST_F(ActionsTest, SkillDefinitionLookup) {
    Entity& k = hero();
    slot(k, 1, Dictionary{{"id", "resolved"}});
    // A resolved definition in the slot wins. Slots without one fall back to the class's
    // definitions, which is why knight and paladin differ for slot 2.
    EXPECT_EQ(Combat::skill_def(k, 1).get_string("id"), "resolved");
    EXPECT_EQ(Combat::skill_def(k, 2).get_string("id"), "k2");
    // Dropping the resolved entries uncovers the default of slot 1 that they were hiding.
    k.resolved.clear();
    EXPECT_EQ(Combat::skill_def(k, 1).get_string("id"), "s1");
    Entity& p = hero("paladin");
    EXPECT_EQ(Combat::skill_def(p, 2).get_string("id"), "s2");
    // An unknown slot gives an empty definition, which callers must check before using it.
    EXPECT_TRUE(Combat::skill_def(p, 6).empty());
    EXPECT_DOUBLE_EQ(Combat::attack_def(p).get_float("range"), 6.0);
    // The definition is looked up from the type at the time of the call, so changing the type is
    // enough to change the reach.
    p.type = "druid";
    EXPECT_DOUBLE_EQ(Combat::attack_def(p).get_float("range"), 1.0);
}

TEST_F(ActionsTest, RefusalsCostNothingButKeepTheContext) {
    // One refusal each: an empty slot, a skill cooling down, too little mana, and no target in
    // range.
    struct Case {
        const char* motivo;
        int64_t n;
        Dictionary def;
        double mana;
        int64_t cd;
    };
    const Case cases[] = {
        {"vazio", 5, {}, 100, 0},
        {"recarga", 3, {{"id", "c"}, {"kind", "spin"}, {"cooldown", 1.0}}, 100, 4},
        {"mana", 3, {{"id", "c"}, {"kind", "spin"}, {"mana", 50}, {"cooldown", 1.0}}, 10, 0},
        {"alvo",
         3,
         {{"id", "c"}, {"kind", "single"}, {"mana", 5}, {"range", 5.0}, {"cooldown", 1.0}},
         100,
         0},
    };
    for (const Case& c : cases) {
        // Placed with no enemy about, so the last case fails for want of a target. The heroes of
        // earlier cases stay in the world but are no targets.
        Entity& p = hero("paladin", {10, 25});
        if (!c.def.empty()) slot(p, c.n, c.def);
        p.mana = c.mana;
        p.set_skill_cd(c.n, c.cd);
        ev.clear();
        Combat::use_skill(*w, p, c.n, ev);
        ASSERT_EQ(ev.size(), 1u) << c.motivo;
        // Compares the whole event, so an extra or a missing field fails as well. It is the only
        // event: a refused skill sends no cast.
        EXPECT_EQ(
            ev[0],
            (SimEvent{{"t", "cast_fail"}, {"src", p.id}, {"skill", c.n}, {"motivo", c.motivo}}));
        // The targetless case has mana enough for its cost of 5, so an unchanged pool shows that
        // the failed search is not paid for.
        EXPECT_DOUBLE_EQ(p.mana, c.mana) << c.motivo;
        EXPECT_EQ(p.skill_cd(c.n), c.cd) << c.motivo;
        if (!c.def.empty()) {
            // The context is filled in before the checks, so even a refused skill leaves its own
            // id there. An empty slot has no definition to take one from.
            EXPECT_EQ(p.cur_ctx.get_string("id"), "c") << c.motivo;
        }
    }
}

TEST_F(ActionsTest, SkillCostsAndContext) {
    Entity& p = hero();
    slot(p, 4,
         Dictionary{{"id", "giro"},
                    {"kind", "spin"},
                    {"mana", 10},
                    {"cooldown", 2.5},
                    {"mult", 1.3},
                    {"tags", Array{"fisico", "area"}},
                    {"elem", "terra"},
                    {"efeitos", Array{Dictionary{{"t", "knock"}}}}});
    Combat::use_skill(*w, p, 4, ev);
    EXPECT_DOUBLE_EQ(p.mana, 90.0);
    // 2.5 s at 20 ticks a second.
    EXPECT_EQ(p.skill_cd(4), 50);
    EXPECT_EQ(p.cur_tags, (std::vector<std::string>{"fisico", "area"}));
    EXPECT_EQ(p.cur_elem, "terra");
    ASSERT_EQ(p.cur_effects.size(), 1u);
    // The context carries the skill's id, element and multiplier, plus a factor that starts at 1.
    EXPECT_EQ(p.cur_ctx,
              (Dictionary{{"id", "giro"}, {"elem", "terra"}, {"fator", 1.0}, {"mult", 1.3}}));

    // An unknown kind does nothing and still costs.
    slot(p, 5, Dictionary{{"kind", "buff"}, {"mana", 20}, {"cooldown", 1.0}});
    ev.clear();
    Combat::use_skill(*w, p, 5, ev);
    EXPECT_TRUE(ev.empty());
    // From 90 down by 20. The costs are taken although no branch handles the kind and not even a
    // cast event is sent.
    EXPECT_DOUBLE_EQ(p.mana, 70.0);
    EXPECT_EQ(p.skill_cd(5), 20);

    // Without mana costs the mana check goes too.
    tune(nullptr, "use_mana", false);
    p.mana = 0.0;
    // The first use left 50 ticks on this slot, and without this reset the skill would be refused
    // for its cooldown before mana mattered.
    p.set_skill_cd(4, 0);
    ev.clear();
    Combat::use_skill(*w, p, 4, ev);
    EXPECT_EQ(only("cast").get_int("skill"), 4);
    // With costs off, the skill that asks for 10 runs on an empty pool and the pool does not go
    // below zero.
    EXPECT_DOUBLE_EQ(p.mana, 0.0);
}

TEST_F(ActionsTest, SpellSlotsGoToTheSpellEngine) {
    Entity& p = hero();
    // The "forma" key is what marks a definition as a spell; the class skills in the other tests
    // have "kind" instead.
    SpellRec rec = make_spell_rec(Dictionary{{"forma", "proj"}, {"id", "bola"}, {"cooldown", 2.0}});
    p.resolved[3] = rec;
    std::vector<const Dictionary*> cast;
    // Stands in for the spell engine. It keeps the address of the definition, so the check below
    // proves that the very same object arrives and not an equal copy. Returning true reports that
    // the spell was cast.
    w->rules.cast = [&](WorldSim&, Entity&, int64_t n, const SpellRec& d, EventList&) {
        EXPECT_EQ(n, 3);
        cast.push_back(d.get());
        return true;
    };
    p.cur_ctx = Dictionary{{"id", "old"}};
    Combat::use_skill(*w, p, 3, ev);
    EXPECT_EQ(cast, std::vector<const Dictionary*>{rec.get()});
    // Spells skip the context set-up of class skills, so the old id is still there.
    EXPECT_EQ(p.cur_ctx.get_string("id"), "old");
    EXPECT_EQ(p.skill_cd(3), 40);  // the world's cast puts the cooldown
}

TEST_F(ActionsTest, SpinAndBurstHitByEdgeDistance) {
    for (const char* kind : {"spin", "burst"}) {
        // Both kinds must behave alike, so each starts from an empty world; the targets of the
        // first run would otherwise be hit in the second as well.
        w->entities.clear();
        w->plist_.clear();
        ev.clear();
        Entity& p = hero();
        slot(p, 1, Dictionary{{"kind", kind}, {"radius", 2.0}, {"cooldown", 1.0}});
        Entity& near = mob({12, 10});
        Entity& edge = mob({12.5f, 10});
        // Reach counts up to and including the edge: 2.5 - 0.5 is exactly 2.0 and hits, while the
        // next one at 3 - 0.5 = 2.5 does not.
        edge.radius = 0.5;  // exactly 2.0 to its edge
        Entity& far = mob({13, 10});
        far.radius = 0.5;
        Entity& behind = mob({8, 10});
        Combat::use_skill(*w, p, 1, ev);
        // The one behind is hit too, so facing plays no part, and the hits follow entity order.
        EXPECT_EQ(hit_ids(), (std::vector<int64_t>{near.id, edge.id, behind.id})) << kind;
        EXPECT_DOUBLE_EQ(only("cast").get_float("arco"), 360.0);
        EXPECT_DOUBLE_EQ(only("cast").get_float("alcance"), 2.0);
    }
}

TEST_F(ActionsTest, PierceHitsAlongTheLineAndRoots) {
    Entity& p = hero();
    slot(p, 1,
         Dictionary{{"kind", "pierce"},
                    {"range", 5.0},
                    {"half_width", 0.5},
                    {"root", 0.5},
                    {"cooldown", 1.0}});
    // Points around the edges of the line, each either just inside or just outside.
    struct Spot {
        Vector2 pos;
        bool hit;
    };
    // The line runs from x = 10 to 15 and is 0.5 wide to each side, and a body adds 0.4 all round.
    // So 9.7 and 15.3 are in, 9.5 and 15.5 are out, an offset of 0.8 is under 0.9, and 1.0 is over
    // it.
    const Spot spots[] = {
        {{13, 10}, true},     {{9.7f, 10}, true},  {{9.5f, 10}, false}, {{15.3f, 10}, true},
        {{15.5f, 10}, false}, {{12, 10.8f}, true}, {{12, 11}, false},
    };
    std::vector<int64_t> want;
    for (const Spot& s : spots) {
        Entity& m = mob(s.pos);
        if (s.hit) want.push_back(m.id);
    }
    Entity& stunned = mob({11, 10});
    // Already stunned for longer than the root of 0.5 s. The root must not shorten that.
    stunned.stun_tk = 30;
    want.push_back(stunned.id);
    Entity& b = boss({14, 10});
    want.push_back(b.id);
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(hit_ids(), want);
    // The root becomes 10 ticks of stun. A longer stun stays as it is, and a boss takes the damage
    // but is not held.
    EXPECT_EQ(w->get_entity(want[0])->stun_tk, 10);
    EXPECT_EQ(stunned.stun_tk, 30);
    EXPECT_EQ(b.stun_tk, 0);
    // Called directly, the line returns the number it hit: four of the spots, the stunned one and
    // the boss.
    EXPECT_EQ(Combat::line_hit(*w, p, Dictionary{{"range", 5.0}, {"half_width", 0.5}}, ev), 6);
}

// facing x distance first, then / (ticks x 0.05), each step in single
// precision: 1.3 tiles in one tick, forward and back, gives 25.9999981, not 26.
TEST_F(ActionsTest, DashVelocityIsEvaluatedAsWritten) {
    for (bool back : {false, true}) {
        Entity& p = hero();
        slot(p, 2,
             Dictionary{{"kind", "dash"},
                        {"duration", 0.05},
                        {"distance", 1.3},
                        {"back", back},
                        {"cooldown", 1.0}});
        Combat::use_skill(*w, p, 2, ev);
        // The same order and precision as the rule: the product comes first and the division after
        // it, all in float.
        const float x = (back ? -1.0f : 1.0f) * 1.3f / 0.05f;
        EXPECT_EQ(p.dash_vel, Vector2(x, 0.0f)) << back;
        // Dividing in double and rounding at the end gives 26, so a change to wider arithmetic is
        // caught here.
        EXPECT_NE(p.dash_vel.x, static_cast<float>((back ? -1.3 : 1.3) / 0.05)) << back;
    }
}

TEST_F(ActionsTest, DashCoversItsDistanceAndHitsEachEnemyOnce) {
    Entity& p = hero();
    slot(p, 2,
         Dictionary{{"kind", "dash"},
                    {"duration", 0.25},
                    {"distance", 4.0},
                    {"mult", 1.0},
                    {"cooldown", 1.0}});
    Entity& m = mob({12, 10});
    // A leftover of an earlier dash. The cast must empty the list, or a target hit back then would
    // be passed over in this one.
    p.dash_hit = {99};
    Combat::use_skill(*w, p, 2, ev);
    // 0.25 s make 5 ticks, so 4 tiles come to 16 tiles a second and 0.8 a step.
    EXPECT_EQ(p.dash_tk, 5);
    EXPECT_TRUE(p.dash_hit.empty());
    EXPECT_EQ(p.dash_skill, 2);
    EXPECT_FLOAT_EQ(p.dash_vel.x * 5 * 0.05f, 4.0f);
    // The cast only sets the dash up. Damage comes from the steps, as the hero passes its targets.
    EXPECT_TRUE(hit_ids().empty());
    for (int i = 0; i < 5; ++i) Combat::dash_step(*w, p, ev);
    EXPECT_NEAR(p.pos.x, 14.0f, 1e-4);
    // The hero is close to the monster in more than one step, yet the list of those already hit
    // keeps it to one hit.
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{m.id});
    EXPECT_EQ(p.dash_tk, 0);
    // The last step also clears the velocity, so nothing is left to move the hero on.
    EXPECT_EQ(p.dash_vel, Vector2());
    Vector2 at = p.pos;
    // With no ticks left a further step has no effect, so it does no harm to call it for someone
    // who is not dashing.
    Combat::dash_step(*w, p, ev);
    EXPECT_EQ(p.pos, at);

    // Backwards; without "mult" nobody is hit.
    slot(p, 3,
         Dictionary{{"kind", "dash"},
                    {"duration", 0.0},
                    {"distance", 1.0},
                    {"back", true},
                    {"cooldown", 1.0}});
    ev.clear();
    Combat::use_skill(*w, p, 3, ev);
    EXPECT_EQ(p.dash_tk, 1);  // at least one tick
    // One tile in the single tick of 0.05 s is 20 tiles a second, negative because the dash goes
    // back.
    EXPECT_FLOAT_EQ(p.dash_vel.x, -20.0f);
    Combat::dash_step(*w, p, ev);
    EXPECT_TRUE(hit_ids().empty());
}

TEST_F(ActionsTest, DashShotAndLanding) {
    Entity& p = hero();
    slot(p, 2,
         Dictionary{{"kind", "dash"},
                    {"duration", 0.1},
                    {"distance", 3.0},
                    {"back", true},
                    {"shot", Dictionary{{"range", 6.0}, {"half_width", 0.5}, {"root", 0.6}}},
                    {"cooldown", 1.0}});
    Entity& m = mob({13, 10});
    Combat::use_skill(*w, p, 2, ev);
    SimEvent c = only("cast");
    // "tiro" carries the reach of the shot and "dist" the length of the dash, two different
    // numbers in the same cast event.
    EXPECT_DOUBLE_EQ(c.get_float("tiro"), 6.0);
    EXPECT_DOUBLE_EQ(c.get_float("dist"), 3.0);
    EXPECT_TRUE(c.get_bool("back"));
    // The shot goes off with the cast, forward along the facing, before the dash has moved the
    // hero. Its root of 0.6 s is 12 ticks.
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{m.id});
    EXPECT_EQ(m.stun_tk, 12);
    EXPECT_LT(p.dash_vel.x, 0.0f);

    int lands = 0;
    // Counts the landings and checks that the hook gets the definition of the slot the dash came
    // from.
    w->rules.land = [&](WorldSim&, Entity&, const SpellRec& s, EventList&) {
        EXPECT_EQ(s, p.resolved[4]);
        ++lands;
    };
    // The dash of 0.1 s lasts two ticks, so these two steps bring it to its end.
    for (int i = 0; i < 2; ++i) Combat::dash_step(*w, p, ev);
    EXPECT_EQ(lands, 0);  // a class skill does not land
    slot(p, 4, Dictionary{{"forma", "move"}});
    // Sets up a running dash by hand. dash_skill is how the last step finds the definition, and
    // only the "forma" entry in that slot makes it a landing.
    p.dash_skill = 4;
    p.dash_tk = 2;
    Combat::dash_step(*w, p, ev);
    // One of two ticks is still left; the landing belongs to the step that uses up the last.
    EXPECT_EQ(lands, 0);
    Combat::dash_step(*w, p, ev);
    EXPECT_EQ(lands, 1);
}

TEST_F(ActionsTest, SingleTakesTheFirstOfTheNearestAndRoots) {
    Entity& p = hero("paladin");
    slot(p, 1,
         Dictionary{{"kind", "single"},
                    {"range", 8.0},
                    {"cone_deg", 40.0},
                    {"root", 1.0},
                    {"cooldown", 1.0}});
    // Nearest wins over first in the list: this one is 4 away and the other two about 2.06. Those
    // two lie some 14 degrees off, within the 20 that a cone of 40 allows.
    mob({14, 10});
    Entity& first = mob({12, 10.5f});
    mob({12, 9.5f});
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{first.id});
    // The root of 1 s is 20 ticks, put on the chosen target.
    EXPECT_EQ(first.stun_tk, 20);
    EXPECT_EQ(only("cast").get_string("kind"), "single");
}

TEST_F(ActionsTest, ChainJumpsToTheLaterOfEqualsWithDecay) {
    Entity& p = hero("sorcerer");
    p.atk = 100.0;
    slot(p, 1,
         Dictionary{{"kind", "single"},
                    {"range", 7.0},
                    {"cone_deg", 60.0},
                    {"chain", Dictionary{{"jumps", 3}, {"range", 3.5}, {"decay", 0.5}}},
                    {"cooldown", 1.0}});
    Entity& t0 = mob({12, 10});
    Entity& t1 = mob({14, 10});
    // 45 degrees off the facing and so outside the cone, which reaches 30 to either side. The cone
    // limits the first target but not the hops.
    Entity& t2 = mob({12, 12});  // as far from t0 as t1, later in order
    mob({25, 10});               // out of every hop's reach
    // A copy of the generator's state, taken so that the damage rolls can be played again
    // afterwards.
    Rng before = w->rng;
    Combat::use_skill(*w, p, 1, ev);
    // From t0 both others are 2 away and the later one is taken, the opposite of how a first
    // target is chosen. From t2 the way to t1 is about 2.83, within 3.5.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{t0.id, t2.id, t1.id}));
    std::vector<SimEvent> hops = of_kind(ev, "corrente");
    // Three jumps are allowed but two happen: nobody already hit is taken again and the last
    // monster is 11 tiles from t1, so the chain ends early.
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[0], (SimEvent{{"t", "corrente"},
                                 {"src", p.id},
                                 {"de", t0.pos},
                                 {"para", t2.pos},
                                 {"i", 1},
                                 {"dist0", 2.0}}));
    EXPECT_EQ(hops[1].get_vector2("de"), t2.pos);
    EXPECT_EQ(hops[1].get_vector2("para"), t1.pos);
    EXPECT_EQ(hops[1].get_int("i"), 2);

    std::vector<SimEvent> dano = of_kind(ev, "dano");
    // The first hit is no hop and carries no number at all; the hops count from 1.
    EXPECT_FALSE(dano[0].has("cadeia"));
    EXPECT_EQ(dano[1].get_int("cadeia"), 1);
    EXPECT_EQ(dano[2].get_int("cadeia"), 2);
    // The multiplier halves at every hop.
    w->rng = before;
    // Each roll draws from the generator, so these have to run in the order of the hits: t0, then
    // t2, then t1. Any other order would compare different random numbers.
    EXPECT_EQ(dano[0].get_int("valor"), Combat::roll(*w, p, t0, 1.0).dmg);
    EXPECT_EQ(dano[1].get_int("valor"), Combat::roll(*w, p, t2, 0.5).dmg);
    EXPECT_EQ(dano[2].get_int("valor"), Combat::roll(*w, p, t1, 0.25).dmg);
}

TEST_F(ActionsTest, SpillHitsBehindTheFirstTarget) {
    Entity& p = hero("paladin");
    slot(p, 1,
         Dictionary{{"kind", "single"},
                    {"range", 8.0},
                    {"cone_deg", 40.0},
                    {"spill", Dictionary{{"range", 3.0}, {"half_width", 0.8}, {"mult", 0.5}}},
                    {"cooldown", 1.0}});
    Entity& first = mob({12, 10});
    Entity& behind = mob({14, 10});
    // 3.6 beyond the first target, 3.2 to its edge...
    mob({15.6f, 10});                  // beyond the spill
    Entity& aside = mob({13, 11.1f});  // 0.7 from the line to its edge
    mob({11.5f, 8});                   // before the first target
    Combat::use_skill(*w, p, 1, ev);
    // The spill starts at the first target and runs on away from the caster, and the first target
    // is not hit a second time by it.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{first.id, behind.id, aside.id}));
}

TEST_F(ActionsTest, SpillFromATargetOnTheCasterKeepsTheFacing) {
    Entity& p = hero("paladin");
    slot(p, 1,
         Dictionary{{"kind", "single"},
                    {"range", 8.0},
                    {"spill", Dictionary{{"range", 3.0}, {"half_width", 0.5}}},
                    {"cooldown", 1.0}});
    // On the caster's own spot there is no direction from one to the other. The spill then takes
    // the facing, to the right, and finds the monster at 12.
    Entity& first = mob({10, 10});
    Entity& ahead = mob({12, 10});
    // Five tiles to the side, out of the line and beyond its range of 3.
    mob({10, 15});
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{first.id, ahead.id}));
}

TEST_F(ActionsTest, WaveSlowsWhatSurvives) {
    Entity& p = hero();
    slot(p, 1,
         Dictionary{{"kind", "wave"},
                    {"range", 4.0},
                    {"cone_deg", 90.0},
                    {"slow", 2.0},
                    {"cooldown", 1.0}});
    Entity& m = mob({12, 10});
    Entity& slowed = mob({12, 10.5f});
    // Slowed for longer than the wave's 2 s, that is 40 ticks, so the longer time has to stay.
    slowed.slow_tk = 100;
    Entity& b = boss({13, 10});
    // One point of health: the hit kills it, and the slow must not be put on the dead.
    Entity& dies = mob({11, 10}, 1.0);
    mob({8, 10});
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{m.id, slowed.id, b.id, dies.id}));
    EXPECT_EQ(m.slow_tk, 40);
    EXPECT_EQ(slowed.slow_tk, 100);
    // A boss is hurt like the others but takes no slow.
    EXPECT_EQ(b.slow_tk, 0);
    EXPECT_EQ(dies.slow_tk, 0);
}

TEST_F(ActionsTest, WarcryTauntsAndGuards) {
    Entity& p = hero();
    slot(p, 1,
         Dictionary{{"kind", "warcry"}, {"radius", 5.0}, {"duration", 4.0}, {"cooldown", 1.0}});
    Entity& near = mob({13, 10});
    Entity& far = mob({16, 10});
    Entity& b = boss({12, 10});
    Combat::use_skill(*w, p, 1, ev);
    // The guard falls on the caster and lasts as long as the taunt: 4 s, 80 ticks.
    EXPECT_EQ(p.guard_tk, 80);
    EXPECT_EQ(near.taunt_tk, 80);
    EXPECT_EQ(near.taunt_by, p.id);
    // Six tiles off, 5.6 to its edge, so just outside the radius of 5.
    EXPECT_EQ(far.taunt_tk, 0);
    EXPECT_EQ(b.taunt_tk, 0);
    EXPECT_TRUE(hit_ids().empty());
    // "alvos" counts those really taunted. The boss stands within the radius but is left out.
    EXPECT_EQ(only("fx"), (SimEvent{{"t", "fx"},
                                    {"kind", "grito"},
                                    {"src", p.id},
                                    {"pos", p.pos},
                                    {"radius", 5.0},
                                    {"alvos", 1}}));
}

TEST_F(ActionsTest, PullHoldsTauntsAndLeavesAnExplosion) {
    Entity& p = hero();
    Dictionary explode{
        {"radius", 2.5}, {"delay", 0.6}, {"mult", 1.2}, {"fx", Dictionary{{"area", 5}}}};
    slot(p, 1,
         Dictionary{{"kind", "pull"},
                    {"radius", 4.0},
                    {"hold", 3.0},
                    {"def_bonus", false},  // its presence alone counts
                    {"taunt", true},
                    {"duration", 3.0},
                    {"explode", explode},
                    {"cooldown", 1.0}});
    Entity& m = mob({13, 10});
    Entity& b = boss({12, 10});
    Entity& out = mob({20, 10});
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(m.pull_tk, 7);
    EXPECT_EQ(m.pull_to, p.id);
    // The hold of 3 s is 60 ticks in all: 7 of being pulled and 53 of stun, so the stun covers
    // what the pull leaves over.
    EXPECT_EQ(m.stun_tk, 53);
    EXPECT_EQ(m.taunt_tk, 60);
    EXPECT_EQ(m.taunt_by, p.id);
    // The boss is neither moved nor held, though the damage check below still lists it.
    EXPECT_EQ(b.pull_tk, 0);
    EXPECT_EQ(b.stun_tk, 0);
    EXPECT_EQ(out.pull_tk, 0);
    // The guard comes from the "def_bonus" key and takes its length from the duration, 3 s or 60
    // ticks.
    EXPECT_EQ(p.guard_tk, 60);
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{m.id, b.id}));
    SimEvent fx = only("fx");
    EXPECT_EQ(fx.get_string("kind"), "puxao");
    EXPECT_EQ(fx.get_int("alvos"), 1);
    ASSERT_EQ(w->zones.size(), 1u);
    EXPECT_EQ(w->zones[0].owner, p.id);
    // The explosion is left as a zone with a single pulse. Radius, delay, multiplier and effect
    // come from the skill's "explode" entry, and "follow" is added by the rule.
    EXPECT_EQ(w->zones[0].spec, (Dictionary{{"kind", "explode"},
                                            {"pos", p.pos},
                                            {"radius", 2.5},
                                            {"pulses", 1},
                                            {"delay", 0.6},
                                            {"mult", 1.2},
                                            {"follow", true},
                                            {"fx", Dictionary{{"area", 5}}}}));
}

TEST_F(ActionsTest, GroundSkillsAimWithinTheirRange) {
    struct Case {
        const char* kind;
        Vector2 aim;
        Vector2 point;
    };
    // An aim within range is used as it is. One 20 tiles away is cut back to 8 along the same
    // line, giving (18, 10). The zero point counts as no aim and becomes the spot 3 tiles ahead;
    // cut back like the others it would lie behind the hero.
    for (Case c : {Case{"rain", {14, 12}, {14, 12}}, Case{"freeze", {30, 10}, {18, 10}},
                   Case{"rain", {0, 0}, {13, 10}}}) {
        // Each case expects a single zone and a single cast, so those of the case before have to
        // go.
        w->zones.clear();
        ev.clear();
        Entity& p = hero();
        p.aim_pt = c.aim;
        slot(p, 1,
             Dictionary{{"kind", c.kind},
                        {"radius", 2.5},
                        {"range", 8.0},
                        {"pulses", 4},
                        {"mult", 0.5},
                        {"slow", 2.0},
                        {"cooldown", 1.0}});
        Combat::use_skill(*w, p, 1, ev);
        SimEvent cast = only("cast");
        EXPECT_EQ(cast.get_vector2("point"), c.point) << c.kind;
        EXPECT_DOUBLE_EQ(cast.get_float("arco"), 360.0);
        ASSERT_EQ(w->zones.size(), 1u);
        // "every", "delay" and "fx" are not in the skill's definition; the rule fills them in.
        EXPECT_EQ(w->zones[0].spec, (Dictionary{{"kind", c.kind},
                                                {"pos", c.point},
                                                {"radius", 2.5},
                                                {"pulses", 4},
                                                {"every", 0.5},
                                                {"delay", 0.3},
                                                {"mult", 0.5},
                                                {"slow", 2.0},
                                                {"fx", Dictionary()}}));
        // The first pulse waits for the delay of 0.3 s, which is 6 ticks.
        EXPECT_EQ(w->zones[0].next, 6);
    }
}

TEST_F(ActionsTest, HealSkillHealsTheHurtAndLaysHots) {
    Entity& p = hero("paladin");
    Dictionary heal{
        {"kind", "heal"},
        {"radius", 5.0},
        {"heal_pct", 0.3},
        {"mana", 10},
        {"efeitos", Array{Dictionary{{"t", "heal_aliados"}, {"hot", true}, {"pct", 8.0}}}},
        {"cooldown", 1.0}};
    slot(p, 1, heal);
    Entity& near = hero("knight", {12, 10});
    Entity& far = hero("knight", {20, 10});
    Entity& dead = hero("knight", {11, 10});
    // Within the radius, but the dead are neither healed nor given an effect over time.
    dead.alive = false;

    // Nobody hurt: "cheio", and nothing is spent.
    Combat::use_skill(*w, p, 1, ev);
    EXPECT_EQ(only("cast_fail").get_string("motivo"), "cheio");
    EXPECT_DOUBLE_EQ(p.mana, 100.0);
    // Refused before paying, so the same slot can be used again right below.
    EXPECT_EQ(p.skill_cd(1), 0);

    p.hp = 140.0;
    near.hp = 190.0;
    far.hp = 50.0;
    dead.hp = 0.0;
    ev.clear();
    Combat::use_skill(*w, p, 1, ev);
    std::vector<SimEvent> cura = of_kind(ev, "cura");
    ASSERT_EQ(cura.size(), 2u);
    EXPECT_EQ(cura[0].get_int("alvo"), p.id);
    // 30% of 200 is 60. The second target lacks only 10, and the event reports what was really
    // healed.
    EXPECT_EQ(cura[0].get_int("valor"), 60);
    EXPECT_EQ(cura[1].get_int("alvo"), near.id);
    EXPECT_EQ(cura[1].get_int("valor"), 10);
    // Badly hurt but 10 tiles away, twice the radius.
    EXPECT_DOUBLE_EQ(far.hp, 50.0);
    EXPECT_TRUE(far.status.empty());
    EXPECT_TRUE(dead.status.empty());
    // The 8% is spread over the effect: 80 ticks with a pulse each 20 make four pulses of 2%.
    Dictionary hot{{"t", "hot"}, {"key", "hot:cura"}, {"tk", 80},   {"every", 20},
                   {"next", 20}, {"pct", 2.0},        {"src", p.id}};
    EXPECT_EQ(p.status, std::vector<Dictionary>{hot});
    EXPECT_EQ(near.status, std::vector<Dictionary>{hot});

    // Radius 0: the caster alone.
    heal.set("radius", 0.0);
    // A second slot, because the first is still cooling down from the heal above.
    slot(p, 2, heal);
    p.hp = 100.0;
    near.hp = 100.0;
    ev.clear();
    Combat::use_skill(*w, p, 2, ev);
    EXPECT_EQ(of_kind(ev, "cura").size(), 1u);
    EXPECT_DOUBLE_EQ(near.hp, 100.0);
}

TEST_F(ActionsTest, PotionTierChoice) {
    // The expected tier is the smallest that covers the missing health, or else the largest one
    // that is held and allowed. An empty name means that nothing can be drunk.
    struct Case {
        int64_t level;
        int64_t vida;
        std::map<std::string, int64_t> held;
        double missing;
        const char* tier;
    };
    // One of each better tier; the plain "vida" potions are counted apart, in the potions array.
    const std::map<std::string, int64_t> all{{"forte", 1}, {"suprema", 1}};
    // Tiers of 50, 150 and 400; the last one from level 10.
    const Case cases[] = {
        {10, 1, all, 120, "forte"},
        {10, 1, all, 500, "suprema"},
        {10, 1, all, 40, "vida"},
        {10, 1, all, 150, "forte"},
        {1, 1, all, 500, "forte"},
        {1, 0, {{"suprema", 2}}, 10, ""},
        {10, 1, {{"forte", 0}}, 120, "vida"},
    };
    for (const Case& c : cases) {
        Entity& p = hero();
        p.level = c.level;
        // Entry 1 holds the life potions and entry 2 the mana potions, the same numbers use_potion
        // takes; entry 0 stays zero.
        p.potions = {0, c.vida, 0};
        p.pocoes_t = c.held;
        // Missing exactly 150 still takes the 150 one. At level 1 the largest is locked, so 500
        // falls back to "forte", and a tier held zero times counts as not held.
        EXPECT_EQ(Combat::escolher_pocao(p, c.missing).get_string("id"), c.tier)
            << c.level << " " << c.missing;
    }
}

TEST_F(ActionsTest, LifePotionsByTier) {
    Entity& p = hero();
    p.stats["inc_pocao"] = 20.0;
    p.hp = 100.0;
    p.potions = {0, 2, 0};
    p.pocoes_t = {{"forte", 1}};
    Combat::use_potion(*w, p, 1, ev);
    // 150 x 1.2 covers the 100 missing.
    EXPECT_DOUBLE_EQ(p.hp, 200.0);
    // The count drops to zero and the entry stays in the map. The plain potions are not touched,
    // since the tier has its own stock.
    EXPECT_EQ(p.pocoes_t.at("forte"), 0);
    EXPECT_EQ(p.potions[1], 2);
    EXPECT_EQ(p.potion_cd_tk, 20);
    // The potion is worth 180 but the event gives the 100 that were really restored.
    EXPECT_EQ(only("cura").get_int("valor"), 100);
    EXPECT_EQ(only("pocao"), (SimEvent{{"t", "pocao"},
                                       {"alvo", p.id},
                                       {"tipo", "vida"},
                                       {"tier", "forte"},
                                       {"valor", 100},
                                       {"restam", 2}}));

    // Drinking set a cooldown of 20 ticks, and no tick runs here to use it up.
    p.potion_cd_tk = 0;
    p.hp = 170.5;
    ev.clear();
    Combat::use_potion(*w, p, 1, ev);
    EXPECT_EQ(p.potions[1], 1);
    EXPECT_EQ(only("pocao").get_string("tier"), "vida");
    // 29.5 were missing, and the event carries whole points with the fraction cut off.
    EXPECT_EQ(only("pocao").get_int("valor"), 29);
}

TEST_F(ActionsTest, ManaPotion) {
    Entity& p = hero();
    p.mana = 90.0;
    p.potions = {0, 0, 2};
    Combat::use_potion(*w, p, 2, ev);
    // Only 10 were missing, so the pool stops at its maximum and the event says 10.
    EXPECT_DOUBLE_EQ(p.mana, 100.0);
    EXPECT_EQ(p.potions[2], 1);
    // Mana is not healing: there is no "cura" event, and the tier is an empty string.
    EXPECT_TRUE(of_kind(ev, "cura").empty());
    EXPECT_EQ(only("pocao"), (SimEvent{{"t", "pocao"},
                                       {"alvo", p.id},
                                       {"tipo", "mana"},
                                       {"tier", ""},
                                       {"valor", 10},
                                       {"restam", 1}}));
}

TEST_F(ActionsTest, PotionRefusals) {
    struct Case {
        const char* motivo;
        int64_t kind;
        int64_t cd;
        std::array<int64_t, 3> potions;
        std::map<std::string, int64_t> tiers;
        double hp, mana;
    };
    // The "nivel" row holds two of the largest potion at too low a level and no plain one. It has
    // stock, so the reason is the level and not "estoque".
    const Case cases[] = {
        {"recarga", 1, 5, {0, 3, 3}, {}, 50, 50},
        {"estoque", 1, 0, {0, 0, 3}, {}, 50, 50},
        {"estoque", 2, 0, {0, 3, 0}, {}, 50, 50},
        {"cheio", 1, 0, {0, 3, 3}, {}, 200, 50},
        {"nivel", 1, 0, {0, 0, 3}, {{"suprema", 2}}, 50, 50},
        {"cheio", 2, 0, {0, 3, 3}, {}, 50, 100},
    };
    for (const Case& c : cases) {
        Entity& p = hero();
        p.potion_cd_tk = c.cd;
        p.potions = c.potions;
        p.pocoes_t = c.tiers;
        p.hp = c.hp;
        p.mana = c.mana;
        ev.clear();
        Combat::use_potion(*w, p, c.kind, ev);
        ASSERT_EQ(ev.size(), 1u) << c.motivo;
        // Potions share the refusal event with skills. The kind goes in negative, -1 for life and
        // -2 for mana, so it cannot be taken for a skill slot.
        EXPECT_EQ(
            ev[0],
            (SimEvent{
                {"t", "cast_fail"}, {"src", p.id}, {"skill", -c.kind}, {"motivo", c.motivo}}));
        // A refusal starts no cooldown and leaves a running one alone, and no potion is lost.
        EXPECT_EQ(p.potion_cd_tk, c.cd) << c.motivo;
        EXPECT_EQ(p.potions, c.potions) << c.motivo;
        EXPECT_DOUBLE_EQ(p.hp, c.hp);
    }
}

TEST_F(ActionsTest, EchoesAreRecordedAndReplayWithoutChecks) {
    Entity& p = hero();
    p.aim_pt = {15, 12};
    Dictionary spin{{"id", "giro"},    {"kind", "spin"},
                    {"radius", 2.0},   {"mana", 30},
                    {"cooldown", 2.0}, {"tags", Array{"area"}},
                    {"elem", "fogo"},  {"eco", Dictionary{{"delay", 0.5}, {"mult", 0.5}}}};
    slot(p, 1, spin);
    Entity& m = mob({11, 10});
    Combat::use_skill(*w, p, 1, ev);
    ASSERT_EQ(w->echoes.size(), 1u);
    const EchoRecord& e = w->echoes[0];
    EXPECT_EQ(e.owner, p.id);
    EXPECT_EQ(e.slot, 1);
    // The delay of 0.5 s is 10 ticks. The record keeps the aim point and the facing of the cast,
    // so a later replay does not depend on where the hero looks by then.
    EXPECT_EQ(e.tk, 10);
    EXPECT_DOUBLE_EQ(e.mult, 0.5);
    EXPECT_EQ(e.point, Vector2(15, 12));
    EXPECT_EQ(e.face, Vector2(1, 0));

    // The re-run: cooling down and out of mana, it still hits and costs nothing.
    p.mana = 0.0;
    p.cur_tags.clear();
    p.cur_ctx = Dictionary{{"id", "other"}};
    ev.clear();
    Combat::echo_skill(*w, p, 1, spin, ev);
    EXPECT_EQ(hit_ids(), std::vector<int64_t>{m.id});
    EXPECT_TRUE(of_kind(ev, "cast_fail").empty());
    EXPECT_DOUBLE_EQ(p.mana, 0.0);
    // Still the 2 s of the first cast; the replay neither checks the cooldown nor sets it again.
    EXPECT_EQ(p.skill_cd(1), 40);
    EXPECT_EQ(p.cur_tags, std::vector<std::string>{"area"});
    EXPECT_EQ(p.cur_elem, "fogo");
    // Tags and element are set again for the hits, but the context is left as the caller had it.
    EXPECT_EQ(p.cur_ctx.get_string("id"), "other");
    EXPECT_EQ(w->echoes.size(), 1u);  // an echo makes no echo

    // A skill without "eco" leaves none; a targetless single still refuses.
    spin.erase("eco");
    // Slot 1 is cooling down, so the version without "eco" goes into another slot, with the mana
    // filled up to pay its 30.
    slot(p, 2, spin);
    p.mana = 100.0;
    Combat::use_skill(*w, p, 2, ev);
    EXPECT_EQ(w->echoes.size(), 1u);
    ev.clear();
    // The monster's edge is 0.6 away, out of a range of 0.1. A replay skips the costs but still
    // needs someone to hit.
    Combat::echo_skill(*w, p, 3, Dictionary{{"kind", "single"}, {"range", 0.1}}, ev);
    EXPECT_EQ(only("cast_fail").get_string("motivo"), "alvo");
}
