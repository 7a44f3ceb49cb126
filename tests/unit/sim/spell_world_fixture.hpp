/*
 * Gives spell tests a small world where casting, hits, zones, dashes and statuses run through the
 * real functions. Tests create entities with caster and enemy, cast a record from spell, advance
 * shots with fly and read the outcome from ev.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat_fixture.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/status.hpp"

namespace sim::testing {

// A 32 x 32 walled world whose spell, hit, dash and status rules are the real
// ones, with helpers to cast records and run the spell stages by hand.
class SpellWorld : public CombatWorld {
  protected:
    void SetUp() override {
        // Has to come first, since the lines below use the world behind w.
        CombatWorld::SetUp();
        w->load_map(w->rules.synthetic(32, 32));
        w->rules.cast = SpellEngine::cast;
        w->rules.zone_pulse = SpellEngine::zone_pulse;
        w->rules.land = SpellEngine::land;
        w->rules.on_kill = SpellEngine::on_kill;
        w->rules.dash_step = Combat::dash_step;
        w->rules.status_update = Status::update;
        w->rules.fail = Combat::fail;
        w->rules.hit = [](WorldSim& ww, Entity& s, Entity& d, double m, EventList& e) {
            return Combat::hit(ww, s, d, m, e);
        };
    }

    // Tests keep these references while adding more entities, so entity storage must not move.
    // Shots start one radius, 0.35, from the centre.
    Entity& caster(Vector2 pos = {10, 10}, Vector2 facing = {1, 0}) {
        Entity& p = player(pos);
        p.atk = 100.0;
        p.facing = facing;
        p.radius = 0.35;
        return p;
    }
    // The large default health lets a target survive repeated hits; pass 1.0 for a kill.
    Entity& enemy(Vector2 pos, double hp = 100000.0) {
        Entity& m = monster(pos);
        m.hp = m.hp_max = hp;
        return m;
    }
    static SpellRec spell(engine::Dictionary d) {
        if (!d.has("id")) d.set("id", "t");
        if (!d.has("mult")) d.set("mult", 1.0);
        return make_spell_rec(std::move(d));
    }
    bool cast(Entity& p, const SpellRec& d, int64_t slot = 1) {
        return SpellEngine::cast(*w, p, slot, d, ev);
    }
    void fly(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            // The tick rises before the update, so shots see the new time.
            ++w->tick;
            SpellEngine::update_projectiles(*w, ev);
        }
    }
    std::vector<SimEvent> of(const char* t) const { return of_kind(ev, t); }
    // Damage events on one target.
    size_t hits_on(const Entity& e) const {
        size_t n = 0;
        for (const SimEvent& s : of("dano")) n += s.get_int("alvo") == e.id ? 1 : 0;
        return n;
    }
    static double angle_deg(Vector2 v) { return std::atan2(v.y, v.x) * 180.0 / 3.14159265358979; }
};

}  // namespace sim::testing
