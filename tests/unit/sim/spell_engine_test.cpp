/*
 * Drives the spell engine in a bare combat world, from the options and multiplier of a single hit
 * up to whole casts and the zones they leave behind. Records are written as JSON in each test,
 * cast directly or through the world, and judged by the events collected in ev and by the state of
 * entities and zones. Damage is predicted by replaying the world's random generator, so a
 * prediction has to be made before the hit that uses up those draws. Delayed and repeated effects
 * happen only when run_zones advances the tick. Entities stay in creation order, which several
 * expected target lists rely on.
 */
#include "game/sim/spell_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "combat_fixture.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rounding.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"
#include "support/json_text.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

class SpellEngineTest : public sim::testing::CombatWorld {
  protected:
    void SetUp() override {
        CombatWorld::SetUp();
        // The world reaches spells through these hooks, so they must be connected before
        // cast_spell or a zone pulse can do anything.
        w->rules.cast = SpellEngine::cast;
        w->rules.zone_pulse = SpellEngine::zone_pulse;
        w->rules.hit = [](WorldSim& ww, Entity& s, Entity& d, double m, EventList& e) {
            return Combat::hit(ww, s, d, m, e);
        };
    }

    Entity& caster(Vector2 pos = {10, 10}, Vector2 facing = {1, 0}) {
        Entity& p = player(pos);
        // An attack of 100 makes a multiplier read as damage: 0.5 is 50 before the random spread.
        p.atk = 100.0;
        p.facing = facing;
        return p;
    }
    Entity& enemy(Vector2 pos, double hp = 1000.0) {
        Entity& m = monster(pos);
        // With 1000 health a target survives most hits, and thresholds are easy to read: 250 is 25
        // percent.
        m.hp = m.hp_max = hp;
        return m;
    }

    // The damage the next rolls should give at these multipliers (attack 100,
    // no defence or resistance), replaying the generator as it stands.
    std::vector<int64_t> expected(const std::vector<double>& mults, double fator = 1.0) const {
        // Each multiplier takes two draws, the spread first and the critical roll second, in the
        // order the hits will land. With a spread of 1.0, multiplier 0.5 gives 50, or 75 on a
        // critical hit. The result is never below 1.
        Rng g = replay();
        std::vector<int64_t> out;
        for (double m : mults) {
            double base = 100.0 * m * g.rangef(0.9, 1.1) * fator;
            if (g.randf() < 0.05) base *= 1.5;
            out.push_back(std::max<int64_t>(1, engine::round_half_away(base)));
        }
        return out;
    }

    std::vector<SimEvent> hits() const { return of_kind(ev, "dano"); }
    std::vector<int64_t> hit_ids() const {
        std::vector<int64_t> ids;
        for (const SimEvent& e : hits()) ids.push_back(e.get_int("alvo"));
        return ids;
    }

    // The zone stage of the world step: count down, move with the owner,
    // pulse; zones made during a pulse wait for the next tick.
    void run_zones(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            ++w->tick;
            size_t n = w->zones.size();
            for (size_t i = 0; i < n; ++i) {
                Entity* owner = w->get_entity(w->zones[i].owner);
                // A zone whose owner no longer exists neither counts down nor pulses here.
                if (!owner) continue;
                // This reference may dangle once a pulse adds a zone and the vector grows. The
                // pulse call below therefore comes last and indexes the vector again.
                ZoneSpec& z = w->zones[i];
                if (--z.next > 0) continue;
                if (z.spec.get_bool("follow")) z.spec.set("pos", owner->pos);
                z.i += 1;
                z.left -= 1;
                // At least one tick passes between pulses, even when the interval rounds to zero.
                z.next = std::max<int64_t>(1, tk(z.spec.get_float("every", 0.5)));
                w->rules.zone_pulse(*w, owner, w->zones[i], ev);
            }
            // Finished zones are removed after the loop, so the indexes stay valid while it runs.
            std::erase_if(w->zones, [](const ZoneSpec& z) { return z.left <= 0; });
        }
    }

    bool cast(Entity& p, const SpellRec& d, int64_t slot = 1) {
        return SpellEngine::cast(*w, p, slot, d, ev);
    }
};

TEST_F(SpellEngineTest, HitExtraFromRecordIsCached) {
    // Each option has more than one possible source here, including entries that must not count: a
    // critical bonus aimed at the caster and penetration for another element.
    Dictionary d = support::json_dict(R"({
        "id": "s", "fator": 1.2, "elem": "fogo", "crit_extra": 5, "crit_mult_extra": 7,
        "leech_extra": 2, "cooldown": 4.0, "_slot": 3, "ls": {"pen_fogo": 15, "pen_gelo": 9},
        "efeitos": [{"t": "crit_bonus", "chance": 10}, {"t": "crit_bonus", "alvo": "self", "chance": 50},
                    {"t": "leech", "pct": 3}, {"t": "on_kill", "reset_cd": true},
                    {"t": "on_kill", "cd_refund_pct": 50}]
    })");
    HitExtra x = SpellEngine::hit_extra(d);
    EXPECT_DOUBLE_EQ(x.get_float("fator"), 1.2);
    EXPECT_EQ(x.get_string("elem"), "fogo");
    // The record's 5 plus the effect's 10; the 50 with alvo self belongs to the caster and stays
    // out. Leech adds up the same way, 2 + 3.
    EXPECT_DOUBLE_EQ(x.get_float("crit_extra"), 15.0);
    EXPECT_DOUBLE_EQ(x.get_float("crit_mult_extra"), 7.0);
    EXPECT_DOUBLE_EQ(x.get_float("leech_extra"), 5.0);
    // Only the penetration for the record's own element, fogo, is taken.
    EXPECT_DOUBLE_EQ(x.get_float("pen"), 15.0);
    EXPECT_EQ(x.get_string("magia"), "s");
    Dictionary hook = x.get_dict("on_kill");
    // Of the two on_kill effects the later one replaces the earlier, so reset_cd is gone. Slot and
    // cooldown are copied in from the record, so the kill hook can work without it.
    EXPECT_DOUBLE_EQ(hook.get_float("cd_refund_pct"), 50.0);
    EXPECT_FALSE(hook.has("reset_cd"));
    EXPECT_EQ(hook.get_int("slot"), 3);
    EXPECT_DOUBLE_EQ(hook.get_float("cooldown"), 4.0);
    EXPECT_FALSE(x.has("crit_forcado"));
    // Later hits reuse the cache; a record without it builds a fresh one.
    d.set("fator", 9.0);
    // The changed fator is not seen, because the first call stored its result in the record under
    // _extra. Whoever edits a record after its first hit has to erase that key.
    EXPECT_DOUBLE_EQ(SpellEngine::hit_extra(d).get_float("fator"), 1.2);
    d.erase("_extra");
    EXPECT_DOUBLE_EQ(SpellEngine::hit_extra(d).get_float("fator"), 9.0);
    Dictionary bare;
    // An empty record gives a factor of 1 and the element fisico.
    HitExtra b = SpellEngine::hit_extra(bare);
    EXPECT_DOUBLE_EQ(b.get_float("fator"), 1.0);
    EXPECT_EQ(b.get_string("elem"), "fisico");
    EXPECT_FALSE(b.has("on_kill"));
}

TEST_F(SpellEngineTest, HitMultiplierTable) {
    struct Row {
        const char* what;
        const char* rec;
        std::function<void(Entity& p, Entity& t)> setup;
        double scale;
        double want;  // the multiplier the combat hit should roll with
    };
    // Worked cases: scale gives 1.2 x 0.5 = 0.6. Execute doubles at 25 percent health and not at
    // 35; exec_pct 30 raises the threshold far enough for 55 percent. A boss gets 1.3 even at 10
    // percent health. Of five logged kills the one 200 ticks old has expired, leaving 4 x 2
    // percent. Five kills at 10 percent each are capped at 30 percent.
    const Row rows[] = {
        {"plain", R"({"mult": 1.0})", [](Entity&, Entity&) {}, 1.0, 1.0},
        {"scale", R"({"mult": 1.2})", [](Entity&, Entity&) {}, 0.5, 0.6},
        {"execute below", R"({"mult": 1.0, "efeitos": [{"t": "execute"}]})",
         [](Entity&, Entity& t) { t.hp = 250.0; }, 1.0, 2.0},
        {"execute above", R"({"mult": 1.0, "efeitos": [{"t": "execute"}]})",
         [](Entity&, Entity& t) { t.hp = 350.0; }, 1.0, 1.0},
        {"execute with exec_pct",
         R"({"mult": 1.0, "efeitos": [{"t": "execute", "mult_extra": 0.5}]})",
         [](Entity& p, Entity& t) {
             p.stats["exec_pct"] = 30.0;
             t.hp = 550.0;
         },
         1.0, 1.5},
        {"execute on a boss", R"({"mult": 1.0, "efeitos": [{"t": "execute"}]})",
         [](Entity&, Entity& t) {
             t.kind = "boss";
             t.hp = 100.0;
         },
         1.0, 1.3},
        {"kills in the window", R"({"mult": 1.0, "efeitos": [{"t": "bonus_por_morte", "pct": 2}]})",
         [this](Entity& p, Entity&) {
             w->kill_log[p.id] = {w->tick - 200, w->tick - 100, w->tick - 50, w->tick, w->tick};
         },
         1.0, 1.08},
        {"kills capped", R"({"mult": 1.0, "efeitos": [{"t": "bonus_por_morte", "pct": 10}]})",
         [this](Entity& p, Entity&) { w->kill_log[p.id] = std::vector<int64_t>(5, w->tick); }, 1.0,
         1.3},
        {"elite monster", R"({"mult": 1.0, "mult_elite_pct": 25})",
         [](Entity&, Entity& t) { t.cfg.set("elite", true); }, 1.0, 1.25},
        {"boss counts as elite", R"({"mult": 1.0, "mult_elite_pct": 25})",
         [](Entity&, Entity& t) { t.kind = "boss"; }, 1.0, 1.25},
        {"plain monster is no elite", R"({"mult": 1.0, "mult_elite_pct": 25})",
         [](Entity&, Entity&) {}, 1.0, 1.0},
        {"held target", R"({"mult": 1.0, "ls": {"inc_dano_preso": 50}})",
         [](Entity&, Entity& t) { t.stun_tk = 3; }, 1.0, 1.5},
        {"slowed target", R"({"mult": 1.0, "ls": {"inc_dano_preso": 50}})",
         [](Entity&, Entity& t) { t.slow_pct = 20.0; }, 1.0, 1.5},
        {"free target", R"({"mult": 1.0, "ls": {"inc_dano_preso": 50}})", [](Entity&, Entity&) {},
         1.0, 1.0},
    };
    for (const Row& r : rows) {
        ev.clear();
        Entity& p = caster();
        Entity& t = enemy({11, 10});
        r.setup(p, t);
        Dictionary d = support::json_dict(r.rec);
        // Computed after the setup and before the hit, because the hit advances the generator.
        int64_t want = expected({r.want})[0];
        int64_t got = SpellEngine::hit(*w, p, d, t, r.scale, ev);
        EXPECT_EQ(got, want) << r.what;
        ASSERT_EQ(hits().size(), 1u) << r.what;
        EXPECT_EQ(hits()[0].get_int("valor"), want) << r.what;
        t.alive = false;  // out of the way of the next row
        p.alive = false;
    }
}

TEST_F(SpellEngineTest, NoMultiplierRollsNothingButEffectsStillApply) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    Dictionary d =
        support::json_dict(R"({"id": "s", "efeitos": [{"t": "slow", "pct": 30, "dur": 1.0}]})");
    // The generator state is compared as well as the damage. A stray draw would shift every later
    // roll in the world.
    uint32_t before = w->rng.state;
    EXPECT_EQ(SpellEngine::hit(*w, p, d, t, 1.0, ev), 0);
    EXPECT_EQ(w->rng.state, before);
    EXPECT_TRUE(hits().empty());
    EXPECT_TRUE(Status::has(t, "slow"));

    // An invulnerable target rolls nothing but still gets the effects.
    Entity& u = enemy({11, 11});
    u.invuln_tk = 5;
    // The record now has a multiplier, so the zero below comes from the invulnerability alone.
    d.set("mult", 1.0);
    EXPECT_EQ(SpellEngine::hit(*w, p, d, u, 1.0, ev), 0);
    EXPECT_TRUE(Status::has(u, "slow"));

    // A dead target: nothing at all.
    Entity& dead = enemy({12, 10});
    dead.alive = false;
    EXPECT_EQ(SpellEngine::hit(*w, p, d, dead, 1.0, ev), 0);
    // The slow in this record would have landed on a living target, so the empty list shows that
    // effects were skipped too.
    EXPECT_TRUE(dead.status.empty());
}

TEST_F(SpellEngineTest, ModifierAndCasterEffectsNeverReachTheTarget) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    // These effects either change the hit's own numbers or act on the caster. The last one is an
    // ordinary slow that only its alvo self keeps off the target.
    Dictionary d = support::json_dict(R"({"id": "s", "mult": 0.1, "efeitos": [
        {"t": "leech", "pct": 1}, {"t": "crit_bonus", "chance": 1}, {"t": "execute"},
        {"t": "on_kill", "reset_cd": true}, {"t": "heal_aliados"}, {"t": "invuln"},
        {"t": "buff", "mods": {"x": 1}}, {"t": "bonus_por_morte"},
        {"t": "slow", "alvo": "self", "pct": 50, "dur": 1.0}]})");
    SpellEngine::hit(*w, p, d, t, 1.0, ev);
    EXPECT_TRUE(t.status.empty());
    EXPECT_EQ(t.invuln_tk, 0);
}

TEST_F(SpellEngineTest, MarkCarriesRefundOfTheRecord) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    Dictionary d =
        support::json_dict(R"({"id": "s", "mult": 0.1, "_slot": 2, "cooldown": 6.0, "efeitos": [
        {"t": "mark", "dur": 5.0, "inc_dano_recebido": 10}, {"t": "on_kill", "cd_refund_pct": 50}]})");
    SpellEngine::hit(*w, p, d, t, 1.0, ev);
    // The mark is the only status: on_kill is folded into it and leaves none of its own.
    ASSERT_EQ(t.status.size(), 1u);
    // The refund is put together from three places: the caster as owner, the percentage from the
    // on_kill effect, and slot and cooldown from the record. The mark can then pay out later
    // without the spell at hand.
    Dictionary refund = t.status[0].get_dict("refund");
    EXPECT_EQ(refund.get_int("owner"), p.id);
    EXPECT_EQ(refund.get_int("slot"), 2);
    EXPECT_DOUBLE_EQ(refund.get_float("pct"), 50.0);
    EXPECT_DOUBLE_EQ(refund.get_float("cooldown"), 6.0);
    // Without a refunding on-kill effect the mark is plain.
    Entity& u = enemy({11, 11});
    Dictionary plain =
        support::json_dict(R"({"id": "s", "mult": 0.1, "efeitos": [{"t": "mark", "dur": 5.0}]})");
    SpellEngine::hit(*w, p, plain, u, 1.0, ev);
    ASSERT_EQ(u.status.size(), 1u);
    EXPECT_FALSE(u.status[0].has("refund"));
}

TEST_F(SpellEngineTest, FirstStrikeTwistForcesACritOnAnUnhurtTarget) {
    Entity& p = caster();
    Entity& t = enemy({11, 10});
    Dictionary d =
        support::json_dict(R"({"id": "s", "mult": 0.01, "twist": {"t": "crit_primeiro"}})");
    // The tiny multiplier keeps the target alive for the second hit below.
    SpellEngine::hit(*w, p, d, t, 1.0, ev);
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_TRUE(hits()[0].get_bool("crit"));
    // The cached options stay unforced.
    EXPECT_FALSE(d.get_dict("_extra").has("crit_forcado"));
    // A hurt target rolls its critical hit as usual.
    t.hp -= 10.0;
    // Copied after the first hit, so it stands where the second one starts. The spread is drawn
    // first and thrown away to reach the critical roll.
    Rng g = replay();
    g.rangef(0.9, 1.1);
    bool crit = g.randf() < 0.05;
    SpellEngine::hit(*w, p, d, t, 1.0, ev);
    EXPECT_EQ(hits()[1].get_bool("crit"), crit);
}

TEST_F(SpellEngineTest, DispatchAndCastEvent) {
    Entity& p = caster();
    SpellRec unknown = make_spell_rec(support::json_dict(R"({"forma": "estranha"})"));
    // An unknown form and a null record are both refused. Neither raises an event, as the empty
    // list further down confirms.
    EXPECT_FALSE(cast(p, unknown));
    EXPECT_FALSE(cast(p, nullptr));
    SpellRec aura = make_spell_rec(support::json_dict(R"({"forma": "aura"})"));
    // An aura is accepted, but casting it announces nothing.
    EXPECT_TRUE(cast(p, aura, 101));
    EXPECT_TRUE(ev.empty());
    // The slot is written into the record during the cast; hits later read it from there for
    // cooldown refunds.
    EXPECT_EQ(aura->get_int("_slot"), 101);

    SpellRec cone =
        make_spell_rec(support::json_dict(R"({"id": "golpe", "nome": "Golpe", "forma": "cone",
        "range": 2.6, "cone_deg": 120, "mira": "frente", "fx": {"hit": 1, "part_hit": "sangue"}})"));
    EXPECT_TRUE(cast(p, cone, 4));
    auto casts = of_kind(ev, "cast");
    ASSERT_EQ(casts.size(), 1u);
    SimEvent c = casts[0];
    EXPECT_EQ(c.get_int("src"), p.id);
    EXPECT_EQ(c.get_int("skill"), 4);
    EXPECT_EQ(c.get_string("nome"), "Golpe");
    EXPECT_EQ(c.get_string("kind"), "cone");
    EXPECT_EQ(c.get_string("forma"), "cone");
    EXPECT_EQ(c.get_string("mira"), "frente");
    EXPECT_DOUBLE_EQ(c.get_float("alcance"), 2.6);
    EXPECT_DOUBLE_EQ(c.get_float("arco"), 120.0);
    EXPECT_EQ(c.get_vector2("pos"), p.pos);
    EXPECT_EQ(c.get_vector2("dir"), p.facing);
    EXPECT_EQ(c.get_dict("fx").get_string("part_hit"), "sangue");
    // The fallbacks passed here are the opposite of the expected values, so a missing key fails
    // the check instead of passing by default.
    EXPECT_FALSE(c.get_bool("back", true));
    EXPECT_DOUBLE_EQ(c.get_float("dist", 1.0), 0.0);
    EXPECT_DOUBLE_EQ(c.get_float("tiro", 1.0), 0.0);
    EXPECT_EQ(c.get_string("magia"), "golpe");
}

TEST_F(SpellEngineTest, ParticlePresetNamesOfTheView) {
    // Pins the two ends of the list and one name inside it, so a lost or moved end entry is
    // noticed.
    EXPECT_EQ(FX_PARTICLE_PRESETS.front(), "faiscas");
    EXPECT_EQ(FX_PARTICLE_PRESETS.back(), "vento");
    EXPECT_NE(std::find(FX_PARTICLE_PRESETS.begin(), FX_PARTICLE_PRESETS.end(), "fumaca"),
              FX_PARTICLE_PRESETS.end());
}

TEST_F(SpellEngineTest, ConeHitsInsideItsAngleAndTheNearestUpToHitsMax) {
    Entity& p = caster();
    Entity& a = enemy({11.5f, 10});
    Entity& b = enemy({10.8f, 10});
    Entity& c = enemy({11.2f, 10});
    Entity& d = enemy({11.9f, 10});
    Entity& e = enemy({11.0f, 10});
    Entity& behind = enemy({9, 10});
    Entity& wide = enemy({10.0f + 2.0f * std::cos(0.87f), 10.0f + 2.0f * std::sin(0.87f)});
    (void)behind;
    (void)wide;  // 50 degrees off the facing: outside a 90 degree cone
    SpellRec all =
        make_spell_rec(support::json_dict(R"({"forma": "cone", "mult": 0.1, "range": 3.0})"));
    EXPECT_TRUE(cast(p, all));
    // Without hits_max the targets come in entity order and not by distance. The record names no
    // angle, so the default cone applies.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{a.id, b.id, c.id, d.id, e.id}));

    ev.clear();
    SpellRec two = make_spell_rec(
        support::json_dict(R"({"forma": "cone", "mult": 0.1, "range": 3.0, "hits_max": 2})"));
    EXPECT_TRUE(cast(p, two));
    // With a limit the targets are sorted by distance first: b stands 0.8 away and e 1.0.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{b.id, e.id}));

    // Equal distances keep entity order.
    ev.clear();
    // Both stand 0.5 from the caster, nearer than the others, and the full circle takes them in
    // although they are off to the sides.
    Entity& twin1 = enemy({10, 10.5f});
    Entity& twin2 = enemy({10, 9.5f});
    SpellRec one = make_spell_rec(support::json_dict(
        R"({"forma": "cone", "mult": 0.1, "range": 1.0, "cone_deg": 360, "hits_max": 1})"));
    EXPECT_TRUE(cast(p, one));
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{twin1.id}));
    (void)twin2;
}

TEST_F(SpellEngineTest, SingleWithoutTargetRefusesAndSetsNoCooldown) {
    Entity& p = caster();
    enemy({9, 10});  // behind
    SpellRec d = make_spell_rec(
        support::json_dict(R"({"forma": "single", "mult": 1.0, "range": 3.0, "cooldown": 5.0})"));
    // Goes through the world rather than the engine, because the world sets the cooldown, and only
    // after the engine has accepted the cast.
    w->cast_spell(p, 2, d, ev);
    auto fails = of_kind(ev, "cast_fail");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].get_string("motivo"), "alvo");
    EXPECT_EQ(fails[0].get_int("skill"), 2);
    EXPECT_TRUE(of_kind(ev, "cast").empty());
    EXPECT_EQ(p.skill_cd(2), 0);

    Entity& far = enemy({12.5f, 10});
    Entity& near = enemy({11.5f, 10});
    w->cast_spell(p, 2, d, ev);
    // The nearer target is chosen although the farther one was created first.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{near.id}));
    EXPECT_EQ(p.skill_cd(2), tk(5.0));
    (void)far;
}

TEST_F(SpellEngineTest, ChainDecaysMarksItsJumpsAndStops) {
    Entity& p = caster();
    Entity& a = enemy({11, 10});
    Entity& b = enemy({13, 10});
    Entity& c = enemy({15, 10});
    // A target killed by its own jump still gets its damage and link events.
    Entity& d = enemy({17, 10}, 1.0);  // dies on its jump
    enemy({30, 10});                   // out of every jump's reach
    SpellRec rec = make_spell_rec(support::json_dict(
        R"({"forma": "chain", "mult": 1.0, "range": 2.0, "chain": {"jumps": 5, "range": 2.0, "decay": 0.85}})"));
    // Each jump multiplies by 0.85 once more: 0.85, 0.7225, 0.614125. The prediction must precede
    // the cast.
    std::vector<int64_t> want = expected({1.0, 0.85, 0.7225, 0.614125});
    EXPECT_TRUE(cast(p, rec));
    auto dano = hits();
    // Five jumps are allowed but only three happen. From d the next fresh enemy is 13 units away,
    // and c, well within reach, is not hit a second time.
    ASSERT_EQ(dano.size(), 4u);
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{a.id, b.id, c.id, d.id}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dano[i].get_int("valor"), want[i]) << i;
        // The first hit is no jump and carries no cadeia; the jumps count from 1.
        if (i == 0) {
            EXPECT_FALSE(dano[i].has("cadeia"));
        } else {
            EXPECT_EQ(dano[i].get_int("cadeia"), static_cast<int64_t>(i));
        }
    }
    EXPECT_FALSE(d.alive);
    auto links = of_kind(ev, "corrente");
    ASSERT_EQ(links.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].get_int("i"), static_cast<int64_t>(i + 1));
        EXPECT_EQ(links[i].get_int("src"), p.id);
    }
    // A link runs from the previous target to the next one, not from the caster.
    EXPECT_EQ(links[0].get_vector2("de"), a.pos);
    EXPECT_EQ(links[0].get_vector2("para"), b.pos);
}

TEST_F(SpellEngineTest, ChainTieGoesToTheLaterEntity) {
    Entity& p = caster();
    Entity& a = enemy({11, 10});
    Entity& up = enemy({11, 8});
    Entity& down = enemy({11, 12});
    SpellRec rec = make_spell_rec(support::json_dict(
        R"({"forma": "single", "mult": 0.1, "chain": {"jumps": 1, "range": 3.0}})"));
    EXPECT_TRUE(cast(p, rec));
    // Both candidates are 2 units from the first target, and the one created later wins. This is
    // the reverse of the cone's tie rule, so the two selections cannot share one comparison.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{a.id, down.id}));
    (void)up;
}

TEST_F(SpellEngineTest, NovaHitsTheRingAndDelaysLaterWaves) {
    Entity& p = caster();
    Entity& in = enemy({12, 10});
    Entity& core = enemy({10.2f, 10});
    Entity& far = enemy({14, 10});  // beyond the first ring
    SpellRec ring = make_spell_rec(
        support::json_dict(R"({"forma": "nova", "mult": 0.1, "radius": 3.0, "inner": 1.0})"));
    EXPECT_TRUE(cast(p, ring));
    // The body of core reaches only 0.2 + 0.4 = 0.6 from the centre, short of the inner radius
    // 1.0. The near edge of far is at 3.6, outside 3.0.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{in.id}));
    EXPECT_DOUBLE_EQ(of_kind(ev, "cast")[0].get_float("alcance"), 3.0);
    EXPECT_DOUBLE_EQ(of_kind(ev, "cast")[0].get_float("arco"), 360.0);
    (void)core;

    ev.clear();
    SpellRec waves =
        make_spell_rec(support::json_dict(R"({"forma": "nova", "mult": 1.0, "fx": {"area": 4},
        "waves": [{"radius": 1.0, "mult": 0.5}, {"radius": 3.0, "inner": 1.0, "mult": 1.0, "delay": 0.4}]})"));
    // Only the first wave rolls at cast time, and only core is within its radius, so a single
    // prediction is enough.
    std::vector<int64_t> want = expected({0.5});
    EXPECT_TRUE(cast(p, waves));
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0].get_int("alvo"), core.id);
    EXPECT_EQ(hits()[0].get_int("valor"), want[0]);
    // The event reports the largest wave radius, not that of the first wave.
    EXPECT_DOUBLE_EQ(of_kind(ev, "cast")[0].get_float("alcance"), 3.0);
    // The wave without a delay has already hit; the delayed one waits as a zone with a single
    // pulse that follows its owner.
    ASSERT_EQ(w->zones.size(), 1u);
    const ZoneSpec& z = w->zones[0];
    EXPECT_EQ(z.def, waves);
    EXPECT_EQ(z.owner, p.id);
    EXPECT_EQ(z.spec.get_string("kind"), "nova");
    EXPECT_DOUBLE_EQ(z.spec.get_float("scale"), 1.0);
    EXPECT_TRUE(z.spec.get_bool("follow"));
    EXPECT_EQ(z.spec.get_int("pulses"), 1);
    EXPECT_DOUBLE_EQ(z.spec.get_float("inner"), 1.0);

    // The delayed wave lands around the caster where it stands by then.
    ev.clear();
    // From x = 11 the far enemy is 3 units away and core reaches out to 0.8 + 0.4 = 1.2, past the
    // inner radius. All three are hit, which would not happen from the old position.
    p.pos = {11, 10};
    // One tick short of the delay, nothing may have landed yet.
    run_zones(tk(0.4) - 1);
    EXPECT_TRUE(hits().empty());
    run_zones(1);
    auto pulses = of_kind(ev, "pulso");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].get_vector2("pos"), p.pos);
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{in.id, core.id, far.id}));
    EXPECT_TRUE(w->zones.empty());
}

TEST_F(SpellEngineTest, LineHitsWithinItsWidthAndReach) {
    Entity& p = caster();
    Entity& on = enemy({13, 10.5f});
    Entity& edge = enemy({15, 10.9f});  // 0.9 across, radius 0.4: inside 0.6
    // Its near side is 1.2 - 0.4 = 0.8 from the line, more than the half width of 0.6.
    enemy({13, 11.2f});                 // too wide
    enemy({9.5f, 10});                  // behind, farther than its radius
    // The reach ends at x = 16. This body starts at 15.9 and is touched; the next one starts at
    // 16.1 and is not.
    Entity& end = enemy({16.3f, 10});   // past the reach by less than its radius
    enemy({16.5f, 10});
    SpellRec rec = make_spell_rec(
        support::json_dict(R"({"forma": "linha", "mult": 0.1, "range": 6.0, "half_width": 0.6})"));
    EXPECT_TRUE(cast(p, rec));
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{on.id, edge.id, end.id}));
    // For a line the reach is reported as tiro, and the arc is zero.
    EXPECT_DOUBLE_EQ(of_kind(ev, "cast")[0].get_float("tiro"), 6.0);
    EXPECT_DOUBLE_EQ(of_kind(ev, "cast")[0].get_float("arco"), 0.0);
}

TEST_F(SpellEngineTest, CircleQueryTouchesBodiesInclusively) {
    Entity& e = enemy({12, 10});
    // Seen from (10, 10) this body covers the distances 1.5 to 2.5, and the limits below probe
    // both ends.
    e.radius = 0.5;
    Entity& gone = enemy({12, 10});
    gone.alive = false;
    player({12, 10});
    auto ids = [&](double r, double inner) {
        std::vector<int64_t> out;
        for (const EntityPtr& x : SpellEngine::enemies_in_circle(*w, {10, 10}, r, inner))
            out.push_back(x->id);
        return out;
    };
    // A circle that just touches the body counts as a hit. The dead monster and the player at the
    // same spot never appear.
    EXPECT_EQ(ids(1.5, 0.0), (std::vector<int64_t>{e.id}));
    EXPECT_TRUE(ids(1.49, 0.0).empty());
    // The inner radius is inclusive as well: at 2.5 the far side of the body still touches the
    // ring, at 2.51 it lies wholly inside the hole.
    EXPECT_EQ(ids(3.0, 2.5), (std::vector<int64_t>{e.id}));
    EXPECT_TRUE(ids(3.0, 2.51).empty());
    EXPECT_TRUE(SpellEngine::within(e, {10, 10}, 1.5));
    EXPECT_FALSE(SpellEngine::within(e, {10, 10}, 1.49));
}

TEST_F(SpellEngineTest, GroundPointFollowsAimAndRange) {
    Entity& p = caster();
    Dictionary d = support::json_dict(R"({"range": 5.0})");
    // Without an aim point the spell lands ahead of the caster along its facing, 3 units out for a
    // range of 5.
    EXPECT_EQ(SpellEngine::ground_point(p, d), Vector2(13, 10));
    p.aim_pt = {12, 14};
    EXPECT_EQ(SpellEngine::ground_point(p, d), Vector2(12, 14));
    p.aim_pt = {20, 10};
    // The aim is 10 units away and is pulled back to the range of 5 along the same direction.
    EXPECT_EQ(SpellEngine::ground_point(p, d), Vector2(15, 10));
    EXPECT_EQ(SpellEngine::ground_point(p, support::json_dict(R"({"range": 0})")), p.pos);
}

TEST_F(SpellEngineTest, GroundZonePulsesOverTime) {
    Entity& p = caster();
    p.aim_pt = {14, 10};
    Entity& a = enemy({14, 11});
    enemy({14, 13});
    SpellRec rec =
        make_spell_rec(support::json_dict(R"({"id": "chuva", "forma": "ground", "mult": 0.1,
        "radius": 1.5, "pulses": 3, "every": 0.5, "delay": 0.3, "fx": {"area": 2}})"));
    EXPECT_TRUE(cast(p, rec));
    SimEvent c = of_kind(ev, "cast")[0];
    EXPECT_EQ(c.get_vector2("point"), Vector2(14, 10));
    EXPECT_DOUBLE_EQ(c.get_float("alcance"), 1.5);
    ASSERT_EQ(w->zones.size(), 1u);
    EXPECT_EQ(w->zones[0].def, rec);
    // The inner radius belongs to the ring shape only, as the last cast of this test shows.
    EXPECT_FALSE(w->zones[0].spec.has("inner"));
    EXPECT_TRUE(hits().empty());

    std::vector<int64_t> at;
    // Steps one tick at a time and notes the ticks on which a pulse appeared, which checks the
    // timing as well as the count.
    for (int t = 1; t <= 40; ++t) {
        size_t before = of_kind(ev, "pulso").size();
        run_zones(1);
        if (of_kind(ev, "pulso").size() > before) at.push_back(t);
    }
    // The delay alone sets the first pulse; the interval is added from the second pulse on.
    EXPECT_EQ(at, (std::vector<int64_t>{tk(0.3), tk(0.3) + tk(0.5), tk(0.3) + 2 * tk(0.5)}));
    auto pulses = of_kind(ev, "pulso");
    for (size_t i = 0; i < pulses.size(); ++i) {
        EXPECT_EQ(pulses[i].get_int("i"), static_cast<int64_t>(i + 1));
        EXPECT_EQ(pulses[i].get_int("n"), 3);
        EXPECT_EQ(pulses[i].get_string("zona"), "ground");
        EXPECT_EQ(pulses[i].get_string("magia"), "chuva");
        EXPECT_EQ(pulses[i].get_dict("fx").get_int("area"), 2);
    }
    // The other enemy is 3 units from the centre, so its body at 2.6 stays outside the radius of
    // 1.5.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{a.id, a.id, a.id}));
    EXPECT_TRUE(w->zones.empty());

    SpellRec ring =
        make_spell_rec(support::json_dict(R"({"forma": "ground", "shape": "ring", "inner": 1.0})"));
    EXPECT_TRUE(cast(p, ring));
    EXPECT_DOUBLE_EQ(w->zones.back().spec.get_float("inner"), 1.0);
}

TEST_F(SpellEngineTest, CorpseSpellConsumesTheCorpse) {
    Entity& p = caster();
    p.aim_pt = {14, 10};
    SpellRec rec = make_spell_rec(
        support::json_dict(R"({"forma": "ground", "range": 6.0, "corpse": {"pct_hp": 10}})"));
    // With no corpse in reach the cast is refused with the same reason as a missing target, and no
    // zone is made.
    EXPECT_FALSE(cast(p, rec, 3));
    auto fails = of_kind(ev, "cast_fail");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].get_string("motivo"), "alvo");
    EXPECT_TRUE(w->zones.empty());

    w->corpses.push_back(Corpse{{15, 12}, 200.0, w->tick + 10});
    ev.clear();
    EXPECT_TRUE(cast(p, rec, 3));
    ASSERT_EQ(w->zones.size(), 1u);
    // The zone is centred on the corpse and not on the aimed point (14, 10).
    EXPECT_EQ(w->zones[0].spec.get_vector2("pos"), Vector2(15, 12));
    // The multiplier depends on this one corpse, so it goes into a copy. Writing it to the shared
    // record would carry it into later casts.
    EXPECT_NE(w->zones[0].def, rec);
    // Ten percent of the corpse's 200 health is 20, which is 0.2 of the attack of 100. Added to
    // the base of 0.8 it gives 1.0.
    EXPECT_NEAR(w->zones[0].def->get_float("mult"), 0.8 + 200.0 * 10.0 / 100.0 / 100.0, 1e-12);
    EXPECT_FALSE(rec->has("mult"));
    EXPECT_TRUE(w->corpses.empty());
    // The corpse was used up by the first cast, so a second one finds nothing.
    EXPECT_FALSE(cast(p, rec, 3));
}

TEST_F(SpellEngineTest, RandomZoneStrikesAndLeavesFields) {
    Entity& p = caster();
    SpellRec rec = make_spell_rec(
        support::json_dict(R"({"id": "met", "forma": "ground", "mult": 0.5, "random": true,
        "radius": 3.0, "strike_radius": 0.9, "pulses": 2, "every": 0.5, "delay": 0.05,
        "fx": {"area": 7, "cor": "#fff"},
        "strike_field": {"radius": 1.0, "pulses": 3, "every": 0.25, "mult": 0.2}})"));
    p.aim_pt = {14, 10};
    EXPECT_TRUE(cast(p, rec));
    // The strike position is drawn when the zone pulses, not when it is cast, so the generator is
    // copied between the two.
    Rng g = replay();
    // The angle is drawn before the distance. Swapping the draws would move every strike.
    double a = g.rangef(0.0, 2.0 * std::numbers::pi);
    double u = g.randf();
    // Single precision, as written: unit x sqrt(u), then x radius, then x 0.9.
    Vector2 unit = Vector2::from_angle(static_cast<float>(a));
    // The square root spreads strikes evenly over the disc; without it they would crowd around the
    // centre.
    float k = static_cast<float>(std::sqrt(u));
    Vector2 strike = Vector2(14, 10) + Vector2(unit.x * k * 3.0f * 0.9f, unit.y * k * 3.0f * 0.9f);
    run_zones(1);
    auto pulses = of_kind(ev, "pulso");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].get_vector2("pos"), strike);
    // The pulse reports the radius of the single strike, not that of the area it was scattered
    // over.
    EXPECT_DOUBLE_EQ(pulses[0].get_float("radius"), 0.9);
    ASSERT_EQ(w->zones.size(), 2u);
    const ZoneSpec& field = w->zones[1];
    EXPECT_EQ(field.spec.get_string("kind"), "ground");
    EXPECT_EQ(field.spec.get_vector2("pos"), strike);
    EXPECT_DOUBLE_EQ(field.spec.get_float("radius"), 1.0);
    EXPECT_EQ(field.spec.get_int("pulses"), 3);
    EXPECT_FALSE(field.spec.get_bool("random"));
    // The field keeps the area effect of the spell's fx but not its colour.
    EXPECT_EQ(engine::json_stringify(field.spec.get("fx")), R"({"area":7})");
    // A field that kept this key could leave further fields with its own pulses. It is removed
    // from the field's copy only, and the cast record still has it.
    EXPECT_FALSE(field.def->has("strike_field"));
    EXPECT_DOUBLE_EQ(field.def->get_float("mult"), 0.2);
    EXPECT_TRUE(rec->has("strike_field"));
    // One new field per pulse: the second strike leaves another one while
    // the first field pulses twice.
    run_zones(tk(0.5));
    // The first strike, the second strike and two pulses of the first field at 0.25 second
    // intervals make four.
    EXPECT_EQ(of_kind(ev, "pulso").size(), 4u);
    // The spell's own zone has used both its pulses and is gone. The first field has one of three
    // pulses left, and the second has all three.
    ASSERT_EQ(w->zones.size(), 2u);
    EXPECT_EQ(w->zones[0].left, 1);
    EXPECT_EQ(w->zones[1].left, 3);
    EXPECT_FALSE(w->zones[1].spec.get_bool("random"));
}

TEST_F(SpellEngineTest, OrbitZoneHitsTheRingAroundItsOwner) {
    Entity& p = caster();
    Entity& ring = enemy({11.8f, 10});
    enemy({10.2f, 10});  // its body stays inside the inner radius 0.7: not touched
    SpellRec rec =
        make_spell_rec(support::json_dict(R"({"forma": "orbit", "mult": 0.1, "radius": 1.6})"));
    ZoneSpec z;
    // The stored position is far from everything, so a hit proves that the orbit uses the owner's
    // place.
    z.spec =
        Dictionary{{"kind", "orbit"}, {"pos", Vector2(50, 50)}, {"radius", 1.6}, {"pulses", 1}};
    z.def = rec;
    w->add_zone(p.id, z);
    run_zones(1);
    // This body begins 1.4 from the owner, inside the radius of 1.6.
    EXPECT_EQ(hit_ids(), (std::vector<int64_t>{ring.id}));
}

TEST_F(SpellEngineTest, CastTimeEffects) {
    Entity& p = caster();
    // Healing is a share of maximum health: 5 percent of 100 is 5, which fits into the missing 50.
    p.hp = 50.0;
    Entity& near = player({12, 10});
    near.hp = 99.5;
    Entity& far = player({20, 10});
    far.hp = 10.0;
    enemy({11, 10});
    SpellRec rec =
        make_spell_rec(support::json_dict(R"({"id": "s", "forma": "cone", "mult": 0.1, "range": 1.0,
        "efeitos": [{"t": "heal_aliados", "pct": 5}, {"t": "invuln", "dur": 1.0},
                    {"t": "buff", "alvo": "self", "mods": {"inc_dano": 10}, "dur": 2.0},
                    {"t": "crit_bonus", "alvo": "self"},
                    {"t": "slow", "alvo": "self", "pct": 20, "dur": 1.0}]})"));
    EXPECT_TRUE(cast(p, rec));
    auto cura = of_kind(ev, "cura");
    // The caster is healed along with allies in reach. The player 10 units away gets neither
    // health nor an event.
    ASSERT_EQ(cura.size(), 2u);
    EXPECT_EQ(cura[0].get_int("alvo"), p.id);
    EXPECT_EQ(cura[0].get_int("valor"), 5);
    EXPECT_EQ(cura[1].get_int("alvo"), near.id);
    EXPECT_EQ(cura[1].get_int("valor"), 0);  // half a point missing, cut to an integer
    EXPECT_DOUBLE_EQ(near.hp, 100.0);
    EXPECT_DOUBLE_EQ(far.hp, 10.0);
    EXPECT_EQ(p.invuln_tk, tk(1.0));
    // The key joins a prefix for the kind of effect with the spell's id, e_ for the plain buff and
    // c_ for the critical bonus, so the two do not replace each other.
    ASSERT_EQ(p.buffs.size(), 2u);
    EXPECT_EQ(p.buffs[0].get_string("key"), "e_s");
    EXPECT_EQ(p.buffs[0].get_int("tk"), tk(2.0));
    EXPECT_EQ(p.buffs[1].get_string("key"), "c_s");
    // The effect names no chance, so the default of 50 applies.
    EXPECT_DOUBLE_EQ(p.buffs[1].get_dict("mods").get_float("crit_chance"), 50.0);
    // A slow aimed at the caster is applied by the cast itself, while the hit keeps it off the
    // enemy.
    EXPECT_TRUE(Status::has(p, "slow"));
}

}  // namespace
