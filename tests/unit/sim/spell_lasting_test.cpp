/*
 * Casts summons, orbits, auras, traps and curses into a small test world and checks what they
 * leave behind over the following ticks. SpellLasting adds hand-driven stages to the shared
 * fixture: a test casts, advances zones, allies or traps by an exact number of ticks, then reads
 * the entities, w->zones, w->traps and the event list ev. Events pile up in ev across calls, so
 * tests that index into it clear it first where earlier casts would get in the way. Time runs at
 * 20 ticks per second, which is where most expected counts come from. SpellLoadout adds a spell
 * catalog for the loadout test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/sim/sim_const.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "spell_world_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class SpellLasting : public sim::testing::SpellWorld {
  protected:
    // Keeps the order of w->entities, which the tests read as age: front() is the oldest living
    // ally, back() the newest. The pointers are borrowed from the world.
    std::vector<Entity*> allies_of(const Entity& p) const {
        std::vector<Entity*> out;
        for (const EntityPtr& e : w->entities) {
            if (e->kind == "ally" && e->alive && e->owner == p.id) out.push_back(e.get());
        }
        return out;
    }
    // The zone stage for spell zones: count down and pulse.
    void run_zones(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            ++w->tick;
            for (size_t i = 0; i < w->zones.size(); ++i) {
                ZoneSpec& z = w->zones[i];
                // The countdown drops before the check, so a zone with next at 10 pulses on the
                // tenth pass. A zone whose left reaches 0 is not erased here.
                if (--z.next > 0) continue;
                Entity* owner = w->get_entity(z.owner);
                // The position must be refreshed before the pulse, or a following zone would hit
                // where its owner stood one interval ago.
                if (z.spec.get_bool("follow")) z.spec.set("pos", owner->pos);
                z.i += 1;
                z.left -= 1;
                // A zone without "every" pulses each 0.5 s, 10 ticks; the interval is at least one
                // tick.
                z.next = std::max<int64_t>(1, tk(z.spec.get_float("every", 0.5)));
                // The pulse gets a copy because z points into w->zones, and a zone added during
                // the pulse could move that storage.
                ZoneSpec copy = z;
                SpellEngine::zone_pulse(*w, owner, copy, ev);
            }
        }
    }
    // The tick advances before the update, so the allies see the new value; the healer test
    // depends on this.
    void allies_tick(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            ++w->tick;
            SpellEngine::update_allies(*w, ev);
        }
    }
};

TEST_F(SpellLasting, SummonPlacesAlliesAroundTheCaster) {
    Entity& p = caster({10, 10});
    p.hp_max = 200;
    ASSERT_TRUE(cast(p, spell({{"forma", "summon"}, {"count", 3}, {"criatura", "wolf"}})));
    std::vector<Entity*> a = allies_of(p);
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Allies stand on a circle of radius 1.2, evenly spaced from 0.5 rad. For i = 1 the angle
        // is about 2.59, giving roughly (8.98, 10.62).
        double ang = 0.5 + 2.0 * std::numbers::pi * static_cast<double>(i) / 3.0;
        EXPECT_NEAR(a[i]->pos.x, 10.0 + 1.2 * std::cos(ang), 1e-4);
        EXPECT_NEAR(a[i]->pos.y, 10.0 + 1.2 * std::sin(ang), 1e-4);
        EXPECT_EQ(a[i]->type, "wolf");
        // The spell names no health, so each ally gets 30 percent of the caster's 200.
        EXPECT_DOUBLE_EQ(a[i]->hp_max, 60.0);
    }
    EXPECT_EQ(of("invoca").size(), 3u);
}

TEST_F(SpellLasting, NinthSummonRemovesTheOldestFirst) {
    Entity& p = caster({10, 10});
    SpellRec rec = spell({{"forma", "summon"}, {"count", 8}});
    cast(p, rec);
    // The id is saved before the ninth summon, because allies_of skips dead allies and could not
    // find this one afterwards.
    int64_t oldest = allies_of(p).front()->id;
    ev.clear();
    cast(p, spell({{"forma", "summon"}}));
    std::vector<std::string> kinds;
    for (const SimEvent& e : ev) {
        if (e.get_string("t") != "cast") kinds.push_back(e.get_string("t"));
    }
    // The order matters: the oldest ally ends and dies before the new one is announced, so the
    // count never passes 8 in the event stream.
    EXPECT_EQ(kinds, (std::vector<std::string>{"invoca_fim", "morte", "invoca"}));
    EXPECT_EQ(of("invoca_fim")[0].get_int("alvo"), oldest);
    EXPECT_EQ(allies_of(p).size(), 8u);
}

TEST_F(SpellLasting, SummonInAWallFallsBackToTheCaster) {
    Entity& p = caster({1.5f, 1.5f});
    // With two allies the second angle is 0.5 + pi, which would put it near (0.45, 0.92). It is
    // still summoned, at the caster's own position.
    cast(p, spell({{"forma", "summon"}, {"count", 2}}));
    std::vector<Entity*> a = allies_of(p);
    ASSERT_EQ(a.size(), 2u);
    // Angle 0.5 + pi points into the corner walls.
    EXPECT_EQ(a[1]->pos, p.pos);
}

TEST_F(SpellLasting, AlliesExpireAndLeaveWithTheirOwner) {
    Entity& p = caster({10, 10});
    // 0.1 s is 2 ticks: the ally survives the first update and dies on the second.
    cast(p, spell({{"forma", "summon"}, {"duration", 0.1}}));
    Entity* a = allies_of(p).front();
    EXPECT_EQ(a->life_tk, 2);
    allies_tick(1);
    EXPECT_TRUE(a->alive);
    allies_tick(1);
    EXPECT_FALSE(a->alive);

    // A life of 0 from data gets one tick instead of forever.
    cast(p, spell({{"forma", "summon"}, {"duration", 0.0}}));
    Entity* b = allies_of(p).back();
    EXPECT_EQ(b->life_tk, 1);
    allies_tick(1);
    EXPECT_FALSE(b->alive);

    cast(p, spell({{"forma", "summon"}, {"duration", 10.0}}));
    Entity* c = allies_of(p).back();
    // This ally has 200 ticks of life, so a death after one tick can come only from its owner
    // being dead.
    p.alive = false;
    allies_tick(1);
    EXPECT_FALSE(c->alive);
}

TEST_F(SpellLasting, AllyChasesAttacksAndFollows) {
    Entity& p = caster({10, 10});
    Entity& m = enemy({14, 10});
    cast(p, spell({{"forma", "summon"}, {"atk_mult", 1.0}}));
    Entity* a = allies_of(p).front();
    // Two units from the enemy is beyond reach, so this tick moves the ally; at one unit, below,
    // it strikes instead.
    a->pos = {12, 10};
    Vector2 before = a->pos;
    allies_tick(1);
    EXPECT_GT(a->pos.x, before.x);  // walks to the enemy
    a->pos = {13, 10};
    ev.clear();
    allies_tick(1);
    ASSERT_EQ(hits_on(m), 1u);
    EXPECT_EQ(of("dano")[0].get_int("src"), a->id);
    // One second between basic attacks. The cast event still carries an fx entry, as an empty
    // dictionary.
    EXPECT_EQ(a->atk_cd_tk, 20);
    EXPECT_EQ(of("cast")[0].get_string("kind"), "basic");
    EXPECT_EQ(of("cast")[0].get("fx"), engine::Variant(Dictionary()));
    // No enemy: back to the owner.
    m.alive = false;
    a->pos = {16, 10};
    allies_tick(1);
    EXPECT_LT(a->pos.x, 16.0f);
}

TEST_F(SpellLasting, AllyOverlappingItsTargetKeepsItsFacing) {
    Entity& p = caster({10, 10});
    Entity& m = enemy({14, 10});
    // A range of -5 makes even distance 0 count as too far, so the ally takes the walking path
    // with a zero-length direction. Dividing by that length would turn its position into NaN.
    cast(p, spell({{"forma", "summon"}, {"atk_range", -5.0}}));
    Entity* a = allies_of(p).front();
    a->pos = m.pos;
    a->facing = {0, 1};
    allies_tick(1);
    EXPECT_TRUE(std::isfinite(a->pos.x));
    EXPECT_EQ(a->facing, Vector2(0, 1));
}

TEST_F(SpellLasting, HealerHealsTheWeakestAndTaunterTaunts) {
    Entity& p = caster({10, 10});
    Entity& q = caster({11, 10});
    Entity& m = enemy({13, 10});
    p.hp = 90;
    q.hp = 50;
    cast(p, spell({{"forma", "summon"}, {"cura_pct_s", 10.0}, {"taunt", true}, {"totem", true}}));
    // allies_tick adds 1 first, so the update runs at tick 120, where the heal and the taunt are
    // both due.
    w->tick = 119;
    allies_tick(1);
    // The whole heal goes to the ally with the least health: q rises from 50 to 60 while p, also
    // wounded, stays at 90.
    EXPECT_DOUBLE_EQ(q.hp, 60.0);
    EXPECT_DOUBLE_EQ(p.hp, 90.0);
    EXPECT_EQ(m.taunt_tk, 30);
    EXPECT_EQ(m.taunt_by, allies_of(p).front()->id);
}

TEST_F(SpellLasting, TotemShootsInRangeAndHoldsOutOfIt) {
    Entity& p = caster({10, 10});
    Entity& m = enemy({14, 10});
    cast(p, spell({{"id", "tot"},
                   {"forma", "summon"},
                   {"totem", true},
                   {"totem_range", 5.0},
                   {"every", 1.0}}));
    Entity* t = allies_of(p).front();
    // From (10, 12) the enemy is about 4.47 away, inside the range of 5.
    t->pos = {10, 12};
    allies_tick(1);
    ASSERT_EQ(w->pprojs.size(), 1u);
    const SpellProjectile& pr = w->pprojs[0];
    // The projectile belongs to the caster, while its proj_j event names the totem as the source.
    EXPECT_EQ(pr.owner, p.id);
    EXPECT_EQ(pr.d->get_string("id"), "tot_totem");
    EXPECT_DOUBLE_EQ(pr.d->get_float("mult"), 0.5);
    EXPECT_EQ(pr.ttl, 20);
    EXPECT_EQ(of("proj_j")[0].get_int("src"), t->id);
    EXPECT_EQ(t->atk_cd_tk, 20);
    // Out of range: no shot, the cooldown still runs down and then waits.
    m.pos = {16, 10};
    // The distance is now about 6.02. The cooldown stays at 0 rather than going negative, so the
    // totem is ready as soon as something comes near.
    t->pos = {10, 10.5f};
    t->atk_cd_tk = 0;
    allies_tick(3);
    EXPECT_EQ(w->pprojs.size(), 1u);
    EXPECT_EQ(t->atk_cd_tk, 0);
    // A child of another form does nothing.
    t->cfg.set("child", Dictionary{{"forma", "nova"}});
    m.pos = {12, 10};
    // The enemy is about 2.06 away and the cooldown is 0, so the child's form is all that stops
    // the shot. An unchanged next_pp_ shows that no projectile id was used up.
    int64_t next = w->next_pp_;
    allies_tick(1);
    EXPECT_EQ(w->pprojs.size(), 1u);
    EXPECT_EQ(w->next_pp_, next);
}

TEST_F(SpellLasting, TotemOverItsTargetAimsWithoutNan) {
    Entity& p = caster({10, 10});
    Entity& m = enemy({12, 10});
    cast(p, spell({{"forma", "summon"}, {"totem", true}}));
    Entity* t = allies_of(p).front();
    t->pos = m.pos;
    // With no direction to the target, the shot takes the totem's facing.
    t->facing = {0, -1};
    allies_tick(1);
    ASSERT_EQ(w->pprojs.size(), 1u);
    EXPECT_EQ(w->pprojs[0].dir, Vector2(0, -1));
}

TEST_F(SpellLasting, OrbitRingHitsAroundTheOwner) {
    Entity& p = caster({10, 10});
    Entity& ring = enemy({11.6f, 10.0f});
    Entity& centre = enemy({10.0f, 10.0f});
    cast(p, spell({{"forma", "orbit"}, {"duration", 2.0}, {"hit_every", 0.5}}));
    ASSERT_EQ(w->zones.size(), 1u);
    // 2.0 s at one hit per 0.5 s gives 4 pulses. The ten ticks run below hold one of them.
    EXPECT_EQ(w->zones[0].left, 4);
    EXPECT_EQ(w->zones[0].spec.get_string("kind"), "orbit");
    run_zones(10);
    EXPECT_EQ(hits_on(ring), 1u);
    // The orbit is a ring, not a disc: an enemy 1.6 away is hit, one on top of the owner is not.
    EXPECT_EQ(hits_on(centre), 0u);
}

TEST_F(SpellLasting, AuraGivesItsBuffWhileInRange) {
    Entity& p = caster({10, 10});
    Entity& q = caster({12, 10});
    p.auras = {"aur"};
    // Key 100 holds the first aura's resolved spell, apart from the skill slots.
    p.resolved[100] = spell({{"id", "aur"},
                             {"forma", "aura"},
                             {"radius", 3.0},
                             {"every", 1.0},
                             {"mods", Dictionary{{"inc_dano", 5}}},
                             {"mult", 0.0}});
    SpellEngine::sync_auras(*w, p);
    ASSERT_EQ(w->zones.size(), 1u);
    run_zones(20);
    ASSERT_EQ(q.buffs.size(), 1u);
    EXPECT_EQ(q.buffs[0].get_string("key"), "a_aur");
    // 26 is the 20 ticks between pulses plus 6, so the buff does not lapse before the next pulse
    // renews it.
    EXPECT_EQ(q.buffs[0].get_int("tk"), 26);
    EXPECT_EQ(q.buffs[0].get_int("src"), p.id);
    // Syncing twice keeps one zone; other zones stay.
    w->zones.push_back(ZoneSpec{Dictionary{{"kind", "ground"}}, nullptr, p.id, 99, 1, 0});
    SpellEngine::sync_auras(*w, p);
    ASSERT_EQ(w->zones.size(), 2u);
    // Syncing removes the aura zone and appends it again, so the ground zone moves to index 0. Do
    // not hold zone indexes across a sync.
    EXPECT_EQ(w->zones[0].spec.get_string("kind"), "ground");
    // Dropped from the loadout: the buff lapses every + 6 ticks later.
    p.auras.clear();
    SpellEngine::sync_auras(*w, p);
    EXPECT_EQ(w->zones.size(), 1u);
    for (int t = 0; t < 26; ++t) Stats::tick_buffs(q);
    EXPECT_TRUE(q.buffs.empty());
}

TEST_F(SpellLasting, AuraCursesSlowsHealsAndHitsTheNearest) {
    Entity& p = caster({10, 10});
    p.hp = 50;
    Entity& a = enemy({11, 10});
    Entity& b = enemy({12, 10});
    Entity& far = enemy({20, 10});
    p.auras = {"aur"};
    p.resolved[100] = spell({{"id", "aur"},
                             {"forma", "aura"},
                             {"radius", 3.0},
                             {"mult", 0.5},
                             {"alvos", 1},
                             {"efeitos", Array{Dictionary{{"t", "heal_aliados"}, {"pct", 10.0}}}},
                             {"enemy_mods", Dictionary{{"slow_pct", 20.0},
                                                       {"inc_dano_recebido_fogo", 10.0},
                                                       {"inc_dano_recebido_gelo", 5.0}}}});
    SpellEngine::sync_auras(*w, p);
    run_zones(20);
    EXPECT_DOUBLE_EQ(p.hp, 60.0);
    for (Entity* e : {&a, &b}) {
        ASSERT_TRUE(Status::has(*e, "curse"));
        ASSERT_TRUE(Status::has(*e, "slow"));
        for (const Dictionary& s : e->status) {
            if (s.get_string("t") != "curse") continue;
            EXPECT_EQ(s.get_string("key"), "curse:aur");
            // The suffix after inc_dano_recebido_ becomes the key in inc_elem, so one curse
            // carries both elements.
            EXPECT_DOUBLE_EQ(s.get_dict("inc_elem").get_float("fogo"), 10.0);
            EXPECT_DOUBLE_EQ(s.get_dict("inc_elem").get_float("gelo"), 5.0);
        }
    }
    EXPECT_TRUE(far.status.empty());
    EXPECT_EQ(hits_on(a), 1u);
    EXPECT_EQ(hits_on(b), 0u);
}

TEST_F(SpellLasting, TrapsArmTriggerAndKeepTheirLimit) {
    Entity& p = caster({10, 10});
    p.aim_pt = {12, 10};
    Entity& m = enemy({12, 10});
    SpellRec rec = spell({{"forma", "trap"}, {"arm", 0.2}, {"radius", 1.5}, {"range", 6.0}});
    ASSERT_TRUE(cast(p, rec));
    EXPECT_EQ(of("armadilha").size(), 1u);
    // 0.2 s of arming is 4 updates; the fifth is the first that can trigger.
    for (int t = 0; t < 4; ++t) SpellEngine::update_traps(*w, ev);
    EXPECT_EQ(hits_on(m), 0u);  // arming
    SpellEngine::update_traps(*w, ev);
    EXPECT_EQ(hits_on(m), 1u);
    EXPECT_TRUE(w->traps.empty());
    EXPECT_EQ(of("pulso").back().get_string("zona"), "trap");

    m.alive = false;
    // From (10, 10) the first aim point would be about 7.07 away, past the range of 6. From (6, 6)
    // all thirteen are within 1.5.
    p.pos = {6, 6};
    for (int i = 0; i < 13; ++i) {
        p.aim_pt = {5.0f + static_cast<float>(i) * 0.1f, 5.0f};
        cast(p, rec);
    }
    ASSERT_EQ(w->traps.size(), 12u);
    // The limit is 12: the thirteenth trap pushes out the oldest, at x = 5.0, and the rest keep
    // their order.
    EXPECT_FLOAT_EQ(w->traps[0].pos.x, 5.1f);
}

TEST_F(SpellLasting, TrapsOfAGoneOwnerGoAndOfADeadOneStay) {
    Entity& p = caster({10, 10});
    cast(p, spell({{"forma", "trap"}}));
    p.alive = false;
    SpellEngine::update_traps(*w, ev);
    EXPECT_EQ(w->traps.size(), 1u);
    // No entity has id 999, so the owner lookup fails. That removes the trap, whereas a dead owner
    // that still exists does not.
    w->traps[0].owner = 999;
    SpellEngine::update_traps(*w, ev);
    EXPECT_TRUE(w->traps.empty());
    EXPECT_TRUE(ev.size() == 2u);  // cast and armadilha only
}

TEST_F(SpellLasting, TrapLifeRunsOut) {
    Entity& p = caster({10, 10});
    cast(p, spell({{"forma", "trap"}, {"duration", 0.0}, {"arm", 0.0}}));
    // A duration of 0 is raised to one tick, so the trap exists until the next update.
    EXPECT_EQ(w->traps[0].life, 1);
    SpellEngine::update_traps(*w, ev);
    EXPECT_TRUE(w->traps.empty());
}

TEST_F(SpellLasting, CurseZoneCursesEvenWithoutDamage) {
    Entity& p = caster({10, 10});
    p.aim_pt = {12, 10};
    Entity& m = enemy({12, 10});
    SpellRec rec =
        spell({{"id", "mald"},
               {"forma", "curse"},
               {"mult", 0.0},
               {"duration", 2.0},
               {"range", 6.0},
               {"enemy_mods", Dictionary{{"inc_dano_recebido", 15.0}, {"slow_pct", 50.0}}}});
    ASSERT_TRUE(cast(p, rec));
    ASSERT_EQ(w->zones.size(), 1u);
    EXPECT_EQ(w->zones[0].left, 4);
    EXPECT_EQ(w->zones[0].def->get_string("forma"), "curse");
    EXPECT_FALSE(rec->has("efeitos"));  // the spell itself is untouched
    // The first pulse comes within two ticks instead of after a full 0.5 s interval.
    run_zones(2);
    ASSERT_EQ(m.status.size(), 1u);
    EXPECT_EQ(m.status[0].get_string("key"), "curse:mald");
    EXPECT_DOUBLE_EQ(m.status[0].get_float("inc"), 15.0);
    // A curse zone ignores slow_pct: there is one status and its slow is 0. An aura turns the same
    // key into a separate slow.
    EXPECT_DOUBLE_EQ(m.status[0].get_float("slow"), 0.0);
    EXPECT_EQ(hits_on(m), 0u);
}

TEST_F(SpellLasting, KillHookResetsRefundsAndExplodes) {
    Entity& p = caster({10, 10});
    Entity& dead = enemy({12, 10});
    Entity& near = enemy({13, 10});
    Entity& far = enemy({20, 10});
    for (int64_t s = 1; s <= 6; ++s) p.set_skill_cd(s, 500);
    dead.alive = false;
    SpellEngine::on_kill(*w, p, dead, Dictionary{{"reset_cd", true}}, ev);
    // A reset subtracts 99 s, 1980 ticks, and stops at 0, so 500 becomes 0.
    for (int64_t s = 1; s <= 6; ++s)
        EXPECT_EQ(p.skill_cd(s), 500 - tk(99.0) > 0 ? 500 - tk(99.0) : 0);

    p.set_skill_cd(3, 100);
    SpellEngine::on_kill(*w, p, dead,
                         Dictionary{{"cd_refund_pct", 50.0}, {"slot", 3}, {"cooldown", 4.0}}, ev);
    // Half of the 4 s cooldown is 2 s, or 40 ticks, taken off the 100 left in slot 3.
    EXPECT_EQ(p.skill_cd(3), 60);

    // An ally's kill credits its owner.
    Entity& a = add("ally", {11, 10});
    a.owner = p.id;
    // The blast is centred on the dead enemy: near is 1 away, inside 1.5, and far is 8 away.
    SpellEngine::on_kill(*w, a, dead, Dictionary{{"explode", Dictionary{{"radius", 1.5}}}}, ev);
    EXPECT_EQ(hits_on(near), 1u);
    EXPECT_EQ(hits_on(far), 0u);
    EXPECT_EQ(hits_on(dead), 0u);
    EXPECT_EQ(of("dano")[0].get_int("src"), p.id);
}

TEST_F(SpellLasting, HookKillWithResetClearsEveryCooldown) {
    Entity& p = caster({10, 10});
    enemy({11.2f, 10.0f}, 1.0);
    p.resolved[1] = spell({{"forma", "hook"},
                           {"cooldown", 5.0},
                           {"efeitos", Array{Dictionary{{"t", "on_kill"}, {"reset_cd", true}}}}});
    for (int64_t s = 1; s <= 6; ++s) p.set_skill_cd(s, 100);
    // Slot 1 must be ready for the cast. The kill lands later, during fly, so the reset has to
    // clear the spell's own 5 s cooldown too.
    p.set_skill_cd(1, 0);
    w->cast_spell(p, 1, p.resolved[1], ev);
    fly(2);
    for (int64_t s = 1; s <= 6; ++s) EXPECT_EQ(p.skill_cd(s), 0) << s;
}

// The catalog is set through a static call and not held by the fixture, so TearDown empties it
// again to keep these spells out of other tests.
class SpellLoadout : public SpellLasting {
  protected:
    void SetUp() override {
        SpellLasting::SetUp();
        Spells::set_catalog(
            Dictionary{{"bola",
                        Dictionary{{"forma", "proj"}, {"mult", 1.0}, {"classes", Array{"knight"}}}},
                       {"halo", Dictionary{{"forma", "aura"},
                                           {"radius", 3.0},
                                           {"mods", Dictionary{{"inc_dano", 5}}}}},
                       {"vento", Dictionary{{"forma", "nova"}, {"mult", 0.5}}}},
            Dictionary{});
    }
    void TearDown() override {
        Spells::set_catalog({}, {});
        SpellLasting::TearDown();
    }
};

TEST_F(SpellLoadout, BuildsResolvedAndTheAuraZones) {
    Entity& p = caster({10, 10});
    p.type = "knight";
    // Slot keys may be integers or numeric strings: 2 and "5" both resolve. An id that the catalog
    // lacks leaves its slot out of resolved.
    p.loadout = Dictionary{{2, Dictionary{{"id", "bola"}, {"runas", Array()}}},
                           {"5", Dictionary{{"id", "vento"}}},
                           {3, Dictionary{{"id", "nenhuma"}}}};
    p.auras = {"halo"};
    p.resolved[6] = spell({{"forma", "cone"}});
    p.stats_dirty = true;
    SpellEngine::apply_loadout(w.get(), p);
    EXPECT_FALSE(p.stats_dirty);
    ASSERT_TRUE(p.resolved.count(2));
    EXPECT_EQ(p.resolved[2]->get_string("forma"), "proj");
    EXPECT_EQ(p.resolved[2]->get_string("id"), "bola");
    ASSERT_TRUE(p.resolved.count(5));
    EXPECT_FALSE(p.resolved.count(3));
    EXPECT_FALSE(p.resolved.count(6));  // replaced, not kept
    ASSERT_TRUE(p.resolved.count(100));
    EXPECT_EQ(p.resolved[100]->get_string("forma"), "aura");
    ASSERT_EQ(w->zones.size(), 1u);
    EXPECT_EQ(w->zones[0].spec.get_string("kind"), "aura");
    // The zone shares the resolved record itself, not an equal copy.
    EXPECT_EQ(w->zones[0].def, p.resolved[100]);
    // Without a world the zones are left alone.
    p.auras.clear();
    // A null world still rebuilds resolved, so the aura is gone from key 100 while its zone
    // remains.
    SpellEngine::apply_loadout(nullptr, p);
    EXPECT_FALSE(p.resolved.count(100));
    EXPECT_EQ(w->zones.size(), 1u);
}

}  // namespace
