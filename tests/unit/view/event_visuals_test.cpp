/*
 * Checks what the event dispatch draws: which slashes, rings, effects, missiles, bolts, numbers
 * and shakes each event produces, and when. Events go in through handle; part of the result exists
 * at once and the rest waits in a queue that frame works off as time passes, which is why many
 * tests count, advance and count again. A cast or a pulse also leaves a context for its caster,
 * and later damage events from that caster read it. Tests with several cases call fresh between
 * them, so that counts, shakes and contexts do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dispatch_fixture.hpp"
#include "game/sim/spells.hpp"
#include "game/view/event_dispatch.hpp"

using engine::Array;
using engine::Color;
using engine::Vector2;
using fx::FxLayer;
using sim::SimEvent;
using view::EventDispatch;

namespace {

// Adds event builders and a view of the missiles in flight to the shared dispatch fixture.
class Visuals : public view_test::DispatchTest {
  protected:
    // The spell catalogue is static and would outlive the test that replaced it, so it is reset
    // here for every test, before the base class cleans up.
    void TearDown() override {
        sim::Spells::set_catalog();
        DispatchTest::TearDown();
    }
    // The centre is fixed at (12.5, 12.5), the middle of a cell, so the cell counts in the tests
    // are symmetric. Here i is the pulse's number, with 1 as the first.
    static SimEvent pulse(const std::string& zona, int64_t i, int64_t src, double r,
                          SimEvent fx = {}) {
        return SimEvent{
            {"t", "pulso"}, {"zona", zona}, {"src", src}, {"pos", Vector2(12.5f, 12.5f)},
            {"radius", r},  {"i", i},       {"fx", fx}};
    }
    // Both ends stay the same for every hop; just the hop number and dist0, the length of the
    // first hop, affect the timing under test.
    static SimEvent chain_hop(int64_t i, double dist0) {
        return SimEvent{{"t", "corrente"},         {"src", 1}, {"de", Vector2(10, 10)},
                        {"para", Vector2(12, 10)}, {"i", i},   {"dist0", dist0}};
    }
    // The free-flying missiles: where each starts (tiles) and its flight time.
    struct Flight {
        Vector2 from;
        double ttl;
        // Compares exactly, with no tolerance: two flights are equal when start and duration match
        // to the last bit.
        bool operator==(const Flight&) const = default;
    };
    std::vector<Flight> flights() const {
        std::vector<Flight> out;
        // Walks the slots in order and skips free ones, so comparing two lists also compares the
        // order in which the missiles were created. Pixels are divided by 64 to give tiles.
        for (const auto& m : fxl->missiles())
            if (m.taken && m.flies) out.push_back({m.pos / 64.0f, m.ttl});
        return out;
    }
};

}  // namespace

// Spells arrive with a form, and map_form rewrites them into one of the kinds the drawing code
// handles. An unknown form becomes "single".
TEST_F(Visuals, FormMapping) {
    struct Case {
        const char* forma;
        const char* kind;
        // Hook and projectile drop the missile and take the name "Magia". The forms drawn as
        // "heal" drop the area, with "ground" as the exception that keeps it.
        bool keeps_missile, keeps_area;
        const char* nome;
    } cases[] = {
        {"nova", "burst", true, true, "Bola"},      {"cone", "wave", true, true, "Bola"},
        {"linha", "pierce", true, true, "Bola"},    {"beam", "pierce", true, true, "Bola"},
        {"single", "single", true, true, "Bola"},   {"chain", "single", true, true, "Bola"},
        {"hook", "single", false, true, "Magia"},   {"move", "dash", true, true, "Bola"},
        {"buff", "heal", true, false, "Bola"},      {"summon", "heal", true, false, "Bola"},
        {"orbit", "heal", true, false, "Bola"},     {"aura", "heal", true, false, "Bola"},
        {"curse", "heal", true, false, "Bola"},     {"trap", "heal", true, false, "Bola"},
        {"ground", "heal", true, true, "Bola"},     {"proj", "basic", false, true, "Magia"},
        {"estranha", "single", true, true, "Bola"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forma);
        // Carries all the fields that a mapping might remove, so each row shows what is dropped
        // and not what was absent from the start.
        const SimEvent ev{{"t", "cast"},
                          {"src", 1},
                          {"magia", "bola"},
                          {"forma", c.forma},
                          {"kind", c.forma},
                          {"nome", "Bola"},
                          {"tiro", 3.0},
                          {"pos", Vector2(10, 10)},
                          {"fx", SimEvent{{"missile", 4}, {"area", 20}, {"hit", 12}}}};
        // Called on the class, without a dispatcher: the mapping depends on the event alone.
        const SimEvent drawn = EventDispatch::map_form(ev);
        EXPECT_EQ(drawn.get_string("kind"), c.kind);
        EXPECT_EQ(drawn.get_dict("fx").has("missile"), c.keeps_missile);
        EXPECT_EQ(drawn.get_dict("fx").has("area"), c.keeps_area);
        EXPECT_TRUE(drawn.get_dict("fx").has("hit"));
        EXPECT_EQ(drawn.get_string("nome"), c.nome);
        // "tiro" is removed for "move" alone and reads back as 0.
        EXPECT_EQ(drawn.get_float("tiro"), std::string(c.forma) == "move" ? 0.0 : 3.0);

        // Drawn as mapped, sounded and kept as it arrived; the context is the drawn one.
        fresh();
        dispatch->handle(ev);
        ASSERT_EQ(sounds.size(), 1u);
        // The sound side must get the event untouched, because it chooses by the original form and
        // not by the mapped kind.
        EXPECT_EQ(sounds[0], ev);
        // Fatal on null, since the next line dereferences the pointer.
        ASSERT_NE(dispatch->cast_context(1), nullptr);
        EXPECT_EQ(*dispatch->cast_context(1), drawn);
    }
}

// Counts what each kind of cast draws immediately, with no time advanced.
TEST_F(Visuals, CastSlashesByKind) {
    struct Case {
        const char* what;
        SimEvent ev;
        int slashes, rings, effects;
        // Amplitude and duration pairs in the order they are asked for. The centre spell expects
        // its own tremor of 7 first, then the shake of a single.
        std::vector<std::pair<float, float>> shakes;
        float radius;  // of the first slash
    } cases[] = {
        {"a short basic attack",
         SimEvent{{"t", "cast"}, {"src", 1}, {"kind", "basic"}, {"pos", Vector2(10, 10)}},
         1,
         0,
         0,
         {},
         64},
        {"a long basic attack",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "basic"},
                  {"alcance", 4.0},
                  {"pos", Vector2(10, 10)}},
         1,
         0,
         0,
         {},
         256},
        {"a creature's shot",
         SimEvent{{"t", "cast"}, {"src", 2}, {"nome", "Projetil"}, {"pos", Vector2(14, 10)}},
         0,
         0,
         0,
         {},
         0},
        {"a spin",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "spin"},
                  {"alcance", 2.0},
                  {"pos", Vector2(10, 10)}},
         4,
         1,
         0,
         {},
         128 * 0.87f},
        {"a dash",
         SimEvent{{"t", "cast"}, {"src", 1}, {"kind", "dash"}, {"pos", Vector2(10, 10)}},
         1,
         0,
         1,
         {{3, 0.15f}},
         64},
        {"a short single",
         SimEvent{{"t", "cast"}, {"src", 1}, {"kind", "single"}, {"pos", Vector2(10, 10)}},
         1,
         0,
         0,
         {{5, 0.2f}},
         102.4f},
        {"a wave",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "wave"},
                  {"alcance", 3.0},
                  {"pos", Vector2(10, 10)}},
         1,
         0,
         0,
         {{3, 0.15f}},
         192},
        {"a heal",
         SimEvent{{"t", "cast"}, {"src", 1}, {"kind", "heal"}, {"pos", Vector2(10, 10)}},
         0,
         0,
         0,
         {},
         0},
        {"a spell with a centre effect",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "single"},
                  {"magia", "x"},
                  {"forma", "single"},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"center", 20}, {"tremor", 7.0}}}},
         0,
         0,
         1,
         {{7, 0.22f}, {5, 0.2f}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dispatch->handle(c.ev);
        EXPECT_EQ(slashes(), c.slashes);
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(effects(), c.effects);
        EXPECT_EQ(shakes, c.shakes);
        // Rows without slashes have no first slash to look at.
        if (c.slashes) {
            // In pixels at 64 per tile: a reach of 4 tiles gives 256, and a spin of 2 tiles gives
            // 128 x 0.87 = 111.36. A short single without a reach gives 102.4, which is 1.6 tiles.
            EXPECT_FLOAT_EQ(fxl->slashes()[0].radius, c.radius);
        }
    }
    // The caster takes its attack pose toward the cast.
    fresh();
    // Zeroed first, so a positive value afterwards can come only from this cast.
    views[1]->attack_t = 0;
    dispatch->handle(
        SimEvent{{"t", "cast"}, {"src", 1}, {"pos", Vector2(10, 10)}, {"dir", Vector2(-1, 0)}});
    EXPECT_GT(views[1]->attack_t, 0.0);
    EXPECT_EQ(views[1]->dir, view::ActorView::DIR_W);
}

// An area is not drawn at once: its cells are queued by distance from the centre, so the effect
// appears to grow.
TEST_F(Visuals, CastAreasSpreadOutward) {
    // A heal of radius 1.2: the 9 cells around the centre cell, whose centres
    // lie within 1.5 tiles, nearest first; and a ring.
    SimEvent heal{{"t", "cast"},
                  {"src", 1},
                  {"kind", "heal"},
                  {"alcance", 1.2},
                  {"pos", Vector2(10.5f, 10.5f)},
                  {"fx", SimEvent{{"area", 20}}}};
    dispatch->handle(heal);
    EXPECT_EQ(rings(), 1);
    // Even the centre cell waits for the first frame, so handling the event alone draws none.
    EXPECT_EQ(effects(20), 0);
    run(0.01);
    EXPECT_EQ(effects(20), 1);  // the centre cell, at once
    // Time adds up across the runs: 0.01, 0.06 and 0.09 s. Cells 1 tile out have appeared by 0.06
    // s, those 1.41 tiles out by 0.09 s.
    run(0.05);
    EXPECT_EQ(effects(20), 5);  // the four beside it, 1 tile out
    run(0.03);
    EXPECT_EQ(effects(20), 9);  // the corners, 1.41 tiles out
    EXPECT_FLOAT_EQ(fxl->effects()[0].scale, 1.3f);

    struct Case {
        const char* what;
        SimEvent ev;
        // For the burst of radius 2, cells count up to 2.3 tiles, that is dx² + dy² up to 5.29.
        // Those are 1 at the centre, 4 at distance 1, 4 diagonal, 4 at distance 2 and 8 a knight's
        // move away, 21 in all.
        int effects;  // once everything ran
        int missiles;
    } cases[] = {
        {"a burst of radius 2",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "burst"},
                  {"alcance", 2.0},
                  {"pos", Vector2(10.5f, 10.5f)},
                  {"fx", SimEvent{{"area", 20}}}},
         21, 0},  // cells with centres within 2.3 tiles
        {"a spin of radius 2",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "spin"},
                  {"alcance", 2.0},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"area", 20}}}},
         1 + 5 + 6, 0},  // the centre, then rings of 1 and 1.7 tiles
        {"a narrow wave",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "wave"},
                  {"alcance", 3.0},
                  {"arco", 30.0},
                  {"pos", Vector2(10, 10)},
                  {"dir", Vector2(0, 1)},
                  {"fx", SimEvent{{"area", 20}}}},
         1 + 2 + 2, 0},  // at 1, 1.9 and 2.8 tiles, then 3.7 is too far
        {"a wide wave",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "wave"},
                  {"alcance", 2.0},
                  {"arco", 120.0},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"area", 20}}}},
         4 + 7, 0},  // widths 3.46 and 6.93
        {"a pierce with a missile",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "pierce"},
                  {"alcance", 6.0},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"missile", 4}}}},
         0, 1},
        {"a dash with a trail",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "dash"},
                  {"dist", 2.0},
                  {"tiro", 3.0},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"trail", 21}, {"missile", 4}}}},
         3, 1},  // at 0, 0.8 and 1.6 tiles, and the shot
        {"an area too wide for any map",
         SimEvent{{"t", "cast"},
                  {"src", 1},
                  {"kind", "burst"},
                  {"alcance", 1e12},
                  {"pos", Vector2(10, 10)},
                  {"fx", SimEvent{{"area", 20}}}},
         FxLayer::N_E, 0},  // bounded work; the effect pool is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dispatch->handle(c.ev);
        // Three seconds is far beyond the longest delay in the table, so the queue must be empty
        // afterwards.
        run(3.0, 0.05);
        // Areas use effect 20 and trails 21; no case has both, so one sum serves every row.
        EXPECT_EQ(effects(20) + effects(21), c.effects);
        EXPECT_EQ(flying(), c.missiles);
        // Guards the huge burst in particular: it must not leave work waiting for cells that could
        // never be shown.
        EXPECT_EQ(dispatch->pending(), 0u);
    }
    // A backward dash lays its trail behind.
    fresh();
    dispatch->handle(SimEvent{{"t", "cast"},
                              {"src", 1},
                              {"kind", "dash"},
                              {"dist", 1.0},
                              {"back", true},
                              {"pos", Vector2(10, 10)},
                              {"fx", SimEvent{{"trail", 21}}}});
    run(0.5);
    // A dash of 1 tile leaves marks at 0 and 0.8; the next, at 1.6, would lie past its end.
    ASSERT_EQ(effects(21), 2);
    EXPECT_EQ(fxl->effects()[0].id, FxLayer::E_POFF);  // the dash's own puff, at once
    // Slot 0 is the puff and slot 1 the mark at the start, so slot 2 is the second mark: 10 - 0.8
    // = 9.2 tiles, or 588.8 pixels, on the other side of the caster.
    EXPECT_FLOAT_EQ(fxl->effects()[2].pos.x, (10 - 0.8f) * 64);
}

// The hops and the hit arrive in the same tick but must show one after another, paced by the
// length of the first hop.
TEST_F(Visuals, ChainBoltsAndHitsFollowTheFirstHop) {
    dispatch->handle(SimEvent{{"t", "cast"},
                              {"src", 1},
                              {"kind", "single"},
                              {"magia", "raio"},
                              {"forma", "chain"},
                              {"pos", Vector2(10, 10)},
                              {"fx", SimEvent{{"cor", "#00ff00"}, {"part_hit", "raios"}}}});
    dispatch->handle(chain_hop(1, 10));
    dispatch->handle(chain_hop(2, 10));
    dispatch->handle(SimEvent{{"t", "dano"},
                              {"src", 1},
                              {"alvo", 2},
                              {"valor", 9},
                              {"cadeia", 2},
                              {"pos", Vector2(14, 10)}});
    // Kept by the dispatcher from the hop events, because a damage event carries its link number
    // but not that length.
    EXPECT_DOUBLE_EQ(dispatch->first_hop(), 10.0);
    struct Step {
        double until;
        // Each pair of times brackets one moment by 5 ms. With a first hop of 10 tiles the first
        // bolt shows at about 0.6 s and each later link 0.13 s after: the second bolt at 0.73 and
        // the number of link 2 at 0.86.
        int bolts, numbers;
    } steps[] = {{0.595, 0, 0}, {0.605, 1, 0}, {0.725, 1, 0},
                 {0.735, 2, 0}, {0.855, 2, 0}, {0.865, 2, 1}};
    double t = 0;
    for (const Step& s : steps) {
        // frame takes elapsed time, so the absolute times of the table are turned into
        // differences.
        dispatch->frame(s.until - t);
        t = s.until;
        EXPECT_EQ(bolts(), s.bolts) << s.until;
        EXPECT_EQ(numbers->shown(), s.numbers) << s.until;
    }
    // "#00ff00" comes from the cast's context; the hop event has no colour of its own.
    EXPECT_EQ(fxl->bolts()[0].color, Color(0, 1, 0));
    EXPECT_GT(particles(), 0);

    // Without a cast, the default blue; a short first hop waits at least 0.15 s.
    fresh();
    dispatch->handle(chain_hop(1, 1));
    dispatch->frame(0.14);
    EXPECT_EQ(bolts(), 0);
    // The total is now 0.16 s, just past the minimum wait.
    dispatch->frame(0.02);
    ASSERT_EQ(bolts(), 1);
    EXPECT_EQ(fxl->bolts()[0].color, Color(0.55f, 0.85f, 1.0f));
    EXPECT_EQ(effects(FxLayer::E_ENERGY), 1);
}

// The drops look random but are derived from the pulse, so the same pulse must scatter them
// identically every time, while another number or caster gives another pattern.
TEST_F(Visuals, RainAndIceFallTheSameWayForTheSamePulse) {
    dispatch->handle(pulse("rain", 1, 7, 2.0, SimEvent{{"hit", 40}}));
    run(0.2);
    // A copy taken in mid-fall; the missiles themselves are gone or replaced by the time it is
    // compared.
    const std::vector<Flight> first = flights();
    run(1.0);
    EXPECT_EQ(effects(40), 8);  // every drop lands, after its flight
    EXPECT_EQ(rings(), 1);
    EXPECT_EQ(dispatch->pending(), 0u);

    fresh();
    dispatch->handle(pulse("rain", 1, 7, 2.0, SimEvent{{"hit", 40}}));
    run(0.2);
    // Has to be sampled at the same 0.2 s as the first list, or a different set of drops would be
    // in the air.
    EXPECT_EQ(flights(), first);
    for (const Flight& f : first) {
        EXPECT_GE(f.ttl, 0.22);
        EXPECT_LE(f.ttl, 0.34);
        // The lowest target is 12.5 + 2 = 14.5 and a drop starts at least 5.5 tiles higher, so no
        // start may lie below 9; the 0.01 allows for rounding.
        EXPECT_LE(f.from.y, 12.5 + 2 - 5.5 + 0.01);  // from high above its target
    }

    struct Case {
        const char* what;
        SimEvent ev;
        bool same;
    } cases[] = {
        {"another pulse number", pulse("rain", 2, 7, 2.0, SimEvent{{"hit", 40}}), false},
        {"another caster", pulse("rain", 1, 8, 2.0, SimEvent{{"hit", 40}}), false},
    };
    for (const Case& c : cases) {
        fresh();
        dispatch->handle(c.ev);
        run(0.2);
        EXPECT_EQ(flights() == first, c.same) << c.what;
        EXPECT_EQ(rings(), c.ev.get_int("i") == 1 ? 1 : 0) << c.what;  // the first pulse only
    }

    // Ice: seven shards of missile 37 and no hit effect, then the area after 0.3 s.
    fresh();
    dispatch->handle(pulse("freeze", 1, 7, 1.0, SimEvent{{"area", 20}}));
    // The shake comes with the event itself, before any time has passed.
    EXPECT_EQ(shakes, (std::vector<std::pair<float, float>>{{6, 0.25f}}));
    // Still short of the 0.3 s at which the area opens, so all seven shards are in the air and no
    // area cell exists yet.
    run(0.25);
    EXPECT_EQ(flying(), 7);
    for (const auto& m : fxl->missiles())
        if (m.taken) {
            EXPECT_EQ(m.sheet, 37);
        }
    EXPECT_EQ(effects(20), 0);
    run(1.0);
    EXPECT_EQ(effects(40), 0);
    // Radius 1 reaches cell centres up to 1.3 tiles away: the centre and its four neighbours, but
    // not the corners at 1.41.
    EXPECT_EQ(effects(20), 5);
}

// The zone name selects the drawing, and an unknown one draws nothing, not even a shake. An
// explosion shakes hard, while every other known zone in the table gives the same faint tremor.
TEST_F(Visuals, PulseZones) {
    struct Case {
        const char* what;
        SimEvent ev;
        int effects, rings, slashes;
        std::vector<std::pair<float, float>> shakes;
    } cases[] = {
        {"an explosion",
         pulse("explode", 1, 1, 1.0, SimEvent{{"area", 20}}),
         5,  // the centre cell and the four beside it
         1,
         0,
         {{14, 0.45f}}},
        {"a small ground zone",
         pulse("ground", 1, 1, 1.0, SimEvent{{"area", 20}, {"hit", 12}}),
         5 + 1,
         1,
         0,
         {{2, 0.08f}}},
        {"a large ground zone",
         pulse("nova", 1, 1, 6.0, SimEvent{{"area", 20}}),
         1,
         1,
         0,
         {{2, 0.08f}}},
        {"an aura", pulse("aura", 1, 1, 1.0, SimEvent{{"hit", 12}}), 0, 0, 0, {{2, 0.08f}}},
        {"an orbit", pulse("orbit", 1, 1, 1.0, SimEvent{{"hit", 12}}), 1, 0, 3, {{2, 0.08f}}},
        {"a beam", pulse("beam", 1, 1, 3.0), 3, 0, 0, {{2, 0.08f}}},  // at 0.5, 1.4 and 2.3 tiles
        {"an unknown zone", pulse("nuvem", 1, 1, 1.0, SimEvent{{"area", 20}}), 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dispatch->handle(c.ev);
        // Half a second lets the queued cells appear before they are counted.
        run(0.5);
        EXPECT_EQ(effects(), c.effects);
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(slashes(), c.slashes);
        EXPECT_EQ(shakes, c.shakes);
    }
    // The large zone is one effect as wide as the zone; the orbit circles its caster.
    fresh();
    dispatch->handle(pulse("nova", 1, 1, 6.0, SimEvent{{"area", 20}}));
    // Past a certain size the area is not tiled cell by cell; a radius of 6 gives one effect
    // scaled by 6.
    EXPECT_FLOAT_EQ(fxl->effects()[0].scale, 6.0f);
    fresh();
    // The orbit's angle follows the simulation tick, so it is pinned to zero to put the first
    // slash straight to the right.
    world.tick = 0;
    dispatch->handle(pulse("orbit", 1, 1, 1.1, {}));
    // Expected at 11 tiles, pixel 704. The pulse lies at (12.5, 12.5), so circling the pulse
    // instead of the caster would miss by far.
    EXPECT_NEAR(fxl->slashes()[0].center.x, (10 + 1.0f) * 64,
                0.01f);  // around (10, 10), not the pulse
    // Raised 22 pixels above the caster's ground point, from 640 to 618.
    EXPECT_NEAR(fxl->slashes()[0].center.y, 10 * 64 - 22, 0.01f);

    // A pulse becomes its caster's context: a later hit shows its "hit" at once.
    fresh();
    dispatch->handle(
        pulse("ground", 1, 1, 1.0, SimEvent{{"hit", 12}, {"area", 20}, {"missile", 4}}));
    const sim::SimEvent* c = dispatch->cast_context(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get_string("kind"), "pulso");
    // The context keeps "hit" and drops area and missile, so later damage does not set off the
    // zone's other visuals again.
    EXPECT_EQ(c->get_dict("fx"), (SimEvent{{"hit", 12}}));
    // The pulse already drew one such effect itself, so the check compares with this count instead
    // of with 1.
    const int before = effects(12);
    dispatch->handle(
        SimEvent{{"t", "dano"}, {"src", 1}, {"alvo", 2}, {"valor", 4}, {"pos", Vector2(14, 10)}});
    // With a "pulso" context there is no missile flight to wait for, so the number shows without a
    // frame in between.
    EXPECT_EQ(numbers->shown(), 1);
    EXPECT_EQ(effects(12), before + 1);
}

// Each named twist draws its own mix of rings, bolts, particles and shake, coloured after the
// spell that carries it.
TEST_F(Visuals, Twists) {
    // Replaces the global catalogue with a single spell, so the expected colour does not depend on
    // the real spell data. The reset in TearDown undoes it.
    sim::Spells::set_catalog(engine::Dictionary{
        {"brasa",
         engine::Dictionary{{"fx", SimEvent{{"cor", "#ff0000"}, {"part_hit", "brasas"}}}}}});
    struct Case {
        const char* nome;
        int rings, bolts;
        bool particles, shake;
    } cases[] = {
        {"frag", 0, 1, true, false},
        {"ricochete", 0, 1, true, false},
        {"contagio", 0, 1, true, false},
        {"estilhaco", 1, 0, true, true},
        {"sifao", 0, 0, true, false},
        {"escudo", 1, 0, false, false},
        {"explode_morte", 1, 0, true, true},
        {"fraqueza", 0, 0, true, false},
        {"empurra", 1, 0, true, false},
        {"puxa", 0, 1, false, false},
        {"reduz_cd", 0, 0, true, false},
        {"sangra", 0, 0, true, false},
        {"queima_vizinhos", 1, 0, true, false},
        {"onda", 1, 0, true, true},
        {"limpa", 1, 0, true, false},
        {"marca_area", 1, 0, true, false},
        {"cura", 1, 0, true, false},
        {"velocidade", 0, 0, true, false},
        {"provoca", 1, 0, false, false},
        {"invulnera", 1, 0, true, false},
        {"nevoa", 0, 0, true, false},
        {"desconhecida", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // The last row has an unknown name: it draws nothing but is still reported as handled,
        // since the event type itself is known.
        EXPECT_TRUE(dispatch->handle(SimEvent{{"t", "twist"},
                                              {"nome", c.nome},
                                              {"magia", "brasa"},
                                              {"pos", Vector2(12, 10)},
                                              {"para", Vector2(14, 10)}}));
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(bolts(), c.bolts);
        // Tests presence, not number, so tuning the amount of particles does not break the table.
        EXPECT_EQ(particles() > 0, c.particles);
        EXPECT_EQ(!shakes.empty(), c.shake);
    }
    // The spell's colour, or the fallback for a spell the catalogue lacks.
    fresh();
    dispatch->handle(SimEvent{{"t", "twist"},
                              {"nome", "puxa"},
                              {"magia", "brasa"},
                              {"pos", Vector2(12, 10)},
                              {"para", Vector2(14, 10)}});
    EXPECT_EQ(fxl->bolts()[0].color, Color(1, 0, 0));
    // The bolt runs 16 pixels above the ground line: 640 - 16 = 624.
    EXPECT_FLOAT_EQ(fxl->bolts()[0].a.y, 10 * 64 - 16);
    fresh();
    dispatch->handle(SimEvent{{"t", "twist"},
                              {"nome", "puxa"},
                              {"magia", "nenhuma"},
                              {"pos", Vector2(12, 10)},
                              {"para", Vector2(14, 10)}});
    EXPECT_EQ(fxl->bolts()[0].color, Color(1.0f, 0.85f, 0.55f));
}

// Deaths leave a corpse except for the local player, whose view is held in place until the
// revival.
TEST_F(Visuals, DeathCorpseAndRevival) {
    // The fixture already uses ids 1 and 2, so the boss takes 3, the target named in its row.
    sim::Entity* boss = entity("boss", "orc", {16, 10});
    view_for(*boss);
    struct Case {
        const char* what;
        SimEvent ev;
        int corpses, rings;
        std::vector<std::pair<float, float>> shakes;
        bool held;
    } cases[] = {
        {"a monster",
         SimEvent{{"t", "morte"},
                  {"alvo", 2},
                  {"tipo", "orc"},
                  {"kind", "monster"},
                  {"pos", Vector2(14, 10)}},
         1,
         0,
         {},
         false},
        {"a boss",
         SimEvent{{"t", "morte"},
                  {"alvo", 3},
                  {"tipo", "orc"},
                  {"kind", "boss"},
                  {"pos", Vector2(16, 10)}},
         1,
         1,
         {{16, 0.8f}},
         false},
        {"me",
         SimEvent{{"t", "morte"},
                  {"alvo", 1},
                  {"jogador", true},
                  {"kind", "player"},
                  {"pos", Vector2(10, 10)}},
         0,
         0,
         {{8, 0.4f}},
         true},
        {"one without a view",
         SimEvent{{"t", "morte"}, {"alvo", 9}, {"pos", Vector2(3, 3)}},
         1,
         0,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        dispatch->handle(c.ev);
        EXPECT_EQ(corpos->total(), c.corpses);
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(shakes, c.shakes);
        EXPECT_EQ(effects(FxLayer::E_BLOOD), 1);
        // Exactly one notice per death, including id 9, which has no view.
        EXPECT_EQ(died, std::vector<int64_t>{c.ev.get_int("alvo")});
        const int64_t id = c.ev.get_int("alvo");
        // Checked with count first, because indexing a missing id would insert a null view and
        // then dereference it.
        if (views.count(id)) {
            EXPECT_TRUE(views[id]->dying);
            EXPECT_EQ(views[id]->dead_hold, c.held);
        }
    }

    // I come back: my view revives and the camera jumps to it.
    fresh();
    // The entity is moved before the event, so the view has a new place to go to and the camera
    // can be checked against it.
    me->pos = {11, 12};
    dispatch->handle(SimEvent{{"t", "respawn"}, {"alvo", 1}, {"pos", Vector2(11, 12)}});
    EXPECT_FALSE(views[1]->dying);
    EXPECT_EQ(effects(FxLayer::E_BLUE), 1);
    ASSERT_EQ(snaps.size(), 1u);
    // Compared with the view's own position, which means the view must be placed before the camera
    // jumps.
    EXPECT_EQ(snaps[0], views[1]->position());
    // Another's revival moves no camera; one with neither view nor entity still shows its light.
    dispatch->handle(SimEvent{{"t", "respawn"}, {"alvo", 2}, {"pos", Vector2(14, 10)}});
    EXPECT_FALSE(views[2]->dying);
    dispatch->handle(SimEvent{{"t", "respawn"}, {"alvo", 42}, {"pos", Vector2(4, 4)}});
    // Still the one jump from the player's own return, after two more revivals.
    EXPECT_EQ(snaps.size(), 1u);
    // One light for each of the ids 1, 2 and 42, the last with nothing but the event's position to
    // go by.
    EXPECT_EQ(effects(FxLayer::E_BLUE), 3);
}

// Entity 77 does not exist, so asking for its view would have nothing to build from; the event is
// passed over.
TEST_F(Visuals, SpawnAsksForAViewOnlyForEntitiesThere) {
    dispatch->handle(SimEvent{{"t", "spawn"}, {"alvo", 2}});
    dispatch->handle(SimEvent{{"t", "spawn"}, {"alvo", 77}});
    EXPECT_EQ(spawned, std::vector<int64_t>{2});
}

TEST_F(Visuals, ActionsQueuedWhileTheQueueRunsAreCountedInTheSamePass) {
    // Each rain drop queues its hit from inside the queue; one long frame runs all.
    for (int i = 1; i <= 6; ++i) dispatch->handle(pulse("rain", i, 1, 3.0, SimEvent{{"hit", 40}}));
    // A single frame of 2 s covers both the start of a drop and its landing. The landing is queued
    // while the queue is being worked off, so it must still run in this pass.
    dispatch->frame(2.0);
    // Six pulses of eight drops give 48 hits; fewer would mean that a nested action was lost or
    // left waiting.
    EXPECT_EQ(effects(40), 6 * 8);
    EXPECT_EQ(dispatch->pending(), 0u);
    // Actions outlive the tick's contexts.
    dispatch->handle(SimEvent{
        {"t", "cast"}, {"src", 1}, {"kind", "pierce"}, {"alcance", 4.0}, {"pos", Vector2(10, 10)}});
    // The pierce just cast by the same source delays this hit, so the number is queued instead of
    // shown.
    dispatch->handle(
        SimEvent{{"t", "dano"}, {"src", 1}, {"alvo", 2}, {"valor", 4}, {"pos", Vector2(14, 10)}});
    // Ends the tick while the number is still waiting; the queued action must hold its own data
    // and not refer to the caster's context.
    dispatch->end_tick();
    EXPECT_EQ(dispatch->pending(), 1u);
    // Long enough for the 4 tiles between caster and target to be crossed.
    dispatch->frame(0.25);
    EXPECT_EQ(numbers->shown(), 1);
}
