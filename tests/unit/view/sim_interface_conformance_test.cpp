/*
 * Runs one set of behaviour checks against three worlds, `WorldSim`, `SimEspelho` and `FakeSim`,
 * so that code written for `SimInterface` can use them interchangeably. `drivers()` supplies a
 * recipe for each world, and all but one of the tests loop over these recipes with a fresh world
 * each time. The recipe's functions cast to the concrete class to add players, remove one or raise
 * events; the test then steps the world and looks at the results through the interface. Events
 * come out of `step`, which `run` repeats until a condition holds. The remaining test drives the
 * mirror and the fake directly to compare how they mark predictions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/actor_view.hpp"
#include "support/fake_sim.hpp"
#include "support/shipped_data.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using sim::SimEvent;
using sim::SimInterface;

namespace {

// How to make each kind of world do what the checks need; the checks
// themselves see only the interface.
struct Driver {
    // Added to the failure messages, since the same check runs for several worlds.
    std::string name;
    // Gives a new world on each call, owned by the caller, so no state passes from one test to
    // another.
    std::function<std::unique_ptr<SimInterface>()> make;
    // Another player that joined before the local one, then the local one.
    std::function<sim::Entity*(SimInterface&)> other_then_local;
    // Takes the entity out by the world's own means.
    std::function<void(SimInterface&, int64_t)> take_out;
    // Raises two events whose "valor" is 1 then 2, to be read by later steps.
    std::function<void(SimInterface&, int64_t local)> two_events;
    // A cast of the local player (the mirror predicts it, then the server
    // confirms it); the events of the steps it took.
    std::function<sim::EventList(SimInterface&, int64_t local)> cast;
};

// A command map with a single entry, keyed by the player's id. The third argument sets `atk`; the
// skill keeps its default of 0, which is why the casts written by hand below use skill 0.
sim::CmdMap attack(int64_t id) {
    return {{id, sim::make_cmd(0, {}, true)}};
}

// The casts in the lambdas are valid only because each `Driver` is handed worlds that came from
// its own `make`. Keep the functions of one entry together when adding another.
std::vector<Driver> drivers() {
    std::vector<Driver> d;
    d.push_back(Driver{
        "WorldSim",
        [] { return std::make_unique<sim::WorldSim>(7); },
        [](SimInterface& w) {
            // The first player added is the local one in a local world.
            sim::Entity* me = w.add_player({10.0f, 10.0f}, "knight");
            // In this world the other player has to be added second, or it would take the local
            // player's place at the front.
            w.add_player({12.0f, 10.0f}, "knight");
            return me;
        },
        [](SimInterface& w, int64_t id) {
            // The call needs a list for the events it raises. They are dropped here, as the test
            // looks at `removidos()` after a step instead.
            sim::EventList ev;
            auto& world = static_cast<sim::WorldSim&>(w);
            world.remove_player(world.get_entity(id), ev);
        },
        [](SimInterface& w, int64_t local) {
            auto& world = static_cast<sim::WorldSim&>(w);
            // Put straight into the world's pending list, so that a later `step` hands both out in
            // this order.
            world.pending_.push_back(SimEvent{{"t", "xp"}, {"alvo", local}, {"valor", 1}});
            world.pending_.push_back(SimEvent{{"t", "xp"}, {"alvo", local}, {"valor", 2}});
        },
        [](SimInterface& w, int64_t local) { return w.step(attack(local)); },
    });
    d.push_back(Driver{
        "SimEspelho",
        [] { return std::make_unique<net::SimEspelho>(nullptr, Dictionary{}, 5); },
        [](SimInterface& w) {
            auto& m = static_cast<net::SimEspelho&>(w);
            // The other player arrives as a server record with id 9 before the local one exists.
            // `add_player` then creates the local player, which must still end up first in
            // `players()`.
            m.ingerir_enter(Array{Dictionary{
                {"id", 9}, {"x", 12.0}, {"y", 10.0}, {"kind", "player"}, {"type", "knight"}}});
            return m.add_player({10.0f, 10.0f}, "knight");
        },
        [](SimInterface& w, int64_t id) {
            static_cast<net::SimEspelho&>(w).ingerir_leave(Array{id});
        },
        [](SimInterface& w, int64_t local) {
            auto& m = static_cast<net::SimEspelho&>(w);
            // Events taken in from the server are held until a step returns them.
            m.ingerir_evento(Dictionary{{"t", "xp"}, {"alvo", local}, {"valor", 1}});
            m.ingerir_evento(Dictionary{{"t", "xp"}, {"alvo", local}, {"valor", 2}});
        },
        [](SimInterface& w, int64_t local) {
            auto& m = static_cast<net::SimEspelho&>(w);
            // The step comes first because it yields the prediction. The server's cast is taken in
            // afterwards, so its confirmation can only come out of a later step and is not part of
            // `ev`.
            sim::EventList ev = m.step(attack(local));
            m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", local}, {"skill", 0}});
            return ev;
        },
    });
    d.push_back(Driver{
        "FakeSim",
        [] { return std::make_unique<support::FakeSim>(); },
        [](SimInterface& w) {
            auto& f = static_cast<support::FakeSim&>(w);
            sim::Entity* other = f.add_player({12.0f, 10.0f});
            sim::Entity* me = f.add_player({10.0f, 10.0f});
            // The test decides who is local: it puts that one first.
            std::swap(f.plist[0], f.plist[1]);
            (void)other;
            return me;
        },
        [](SimInterface& w, int64_t id) { static_cast<support::FakeSim&>(w).remove(id); },
        [](SimInterface& w, int64_t local) {
            // One script entry is the event list of one step, so both events come out together.
            static_cast<support::FakeSim&>(w).script.push_back(
                {SimEvent{{"t", "xp"}, {"alvo", local}, {"valor", 1}},
                 SimEvent{{"t", "xp"}, {"alvo", local}, {"valor", 2}}});
        },
        [](SimInterface& w, int64_t local) {
            // No step is taken here, so there are no events to return. The prediction and its
            // confirmation both come out later, in the steps made by `run`.
            static_cast<support::FakeSim&>(w).predict(
                SimEvent{{"t", "cast"}, {"src", local}, {"skill", 0}});
            return sim::EventList{};
        },
    });
    return d;
}

// Steps until `done` or 10 ticks, gathering the events.
sim::EventList run(SimInterface& w, const std::function<bool(const sim::EventList&)>& done) {
    sim::EventList all;
    // The condition is tested before each step, so one that already holds costs no tick. After 10
    // ticks the loop gives up and returns what it has, leaving the caller's checks to fail instead
    // of hanging.
    for (int i = 0; i < 10 && !done(all); ++i) {
        for (SimEvent& e : w.step()) all.push_back(std::move(e));
    }
    return all;
}

}  // namespace

// The front of `players()` must be the local player whatever the order of joining, and looking up
// its id must give the very same object, not a copy.
TEST(SimInterfaceConformance, PlayersPutTheLocalPlayerFirst) {
    for (const Driver& d : drivers()) {
        auto w = d.make();
        sim::Entity* me = d.other_then_local(*w);
        ASSERT_NE(me, nullptr) << d.name;
        ASSERT_EQ(w->players().size(), 2u) << d.name;
        EXPECT_EQ(w->players().front().get(), me) << d.name;
        EXPECT_EQ(w->get_entity(me->id), me) << d.name;
        EXPECT_EQ(w->entities.size(), 2u) << d.name;
    }
}

TEST(SimInterfaceConformance, UnknownIdGivesNone) {
    for (const Driver& d : drivers()) {
        auto w = d.make();
        d.other_then_local(*w);
        EXPECT_EQ(w->get_entity(123456), nullptr) << d.name;
        // Zero and negative ids must be answered like an unknown one, with null.
        EXPECT_EQ(w->get_entity(0), nullptr) << d.name;
        EXPECT_EQ(w->get_entity(-1), nullptr) << d.name;
    }
}

TEST(SimInterfaceConformance, RemovedIdsAreGivenOnce) {
    for (const Driver& d : drivers()) {
        auto w = d.make();
        sim::Entity* me = d.other_then_local(*w);
        // The local player is at the front, so index 1 is the other one. The id is read now
        // because the entry is gone after the removal.
        int64_t other = w->players()[1]->id;
        ASSERT_NE(other, me->id) << d.name;
        d.take_out(*w, other);
        std::vector<int64_t> got;
        // Worlds may need a different number of ticks to report a removal, so up to 10 are
        // allowed. The loop stops at the first list that is not empty.
        for (int i = 0; i < 10 && got.empty(); ++i) {
            w->step();
            got = w->removidos();
        }
        EXPECT_EQ(got, std::vector<int64_t>{other}) << d.name;
        // One more step must clear the list; otherwise a reader would handle the same removal
        // twice.
        w->step();
        EXPECT_TRUE(w->removidos().empty()) << d.name;
        EXPECT_EQ(w->get_entity(other), nullptr) << d.name;
        EXPECT_EQ(w->players().size(), 1u) << d.name;
    }
}

TEST(SimInterfaceConformance, EventsComeInOrderAndTicksCount) {
    for (const Driver& d : drivers()) {
        auto w = d.make();
        sim::Entity* me = d.other_then_local(*w);
        int64_t t0 = w->tick;
        d.two_events(*w, me->id);
        // Stops once two "xp" events have been gathered. The list starts empty, so at least one
        // step is taken, which the tick check below needs.
        sim::EventList ev = run(*w, [](const sim::EventList& all) {
            int n = 0;
            for (const SimEvent& e : all) n += e.get_string("t") == "xp";
            return n >= 2;
        });
        // Other events may come in between. Only the values of the "xp" ones are compared, and
        // they must be exactly 1 then 2.
        std::vector<int64_t> valores;
        for (const SimEvent& e : ev)
            if (e.get_string("t") == "xp") valores.push_back(e.get_int("valor"));
        EXPECT_EQ(valores, (std::vector<int64_t>{1, 2})) << d.name;
        EXPECT_GT(w->tick, t0) << d.name;
    }
}

TEST(SimInterfaceConformance, PredictedCastsAreConfirmedOnceAndNeverBoth) {
    for (const Driver& d : drivers()) {
        auto w = d.make();
        sim::Entity* me = d.other_then_local(*w);
        sim::EventList ev = d.cast(*w, me->id);
        // Waits for a cast that is not a prediction. `later` starts from an empty list, so a cast
        // already in `ev` does not end the wait, and a world with nothing more to send runs the
        // full 10 ticks.
        sim::EventList later = run(*w, [&](const sim::EventList& all) {
            for (const SimEvent& e : all)
                if (e.get_string("t") == "cast" && !SimInterface::predicted(e)) return true;
            return false;
        });
        // The events of the cast go first to keep the order in time, on which the running count
        // below depends.
        ev.insert(ev.end(), later.begin(), later.end());
        std::vector<SimEvent> casts;
        for (const SimEvent& e : ev)
            if (e.get_string("t") == "cast") casts.push_back(e);
        ASSERT_FALSE(casts.empty()) << d.name;
        // A world that does not predict passes with both counts at 0. One that does must end with
        // as many confirmations as predictions.
        int pred = 0, conf = 0;
        for (const SimEvent& c : casts) {
            EXPECT_FALSE(SimInterface::predicted(c) && SimInterface::confirmed(c)) << d.name;
            pred += SimInterface::predicted(c);
            conf += SimInterface::confirmed(c);
            EXPECT_LE(conf, pred) << d.name << ": a confirmation before its prediction";
        }
        EXPECT_EQ(pred, conf) << d.name;
    }
}

// The actor views read any world the same way: set up from its entities, fed
// each tick through `get_entity`, told when one is gone.
TEST(SimInterfaceConformance, ActorViewsFollowEveryWorld) {
    // Selects the built data before the first view is set up.
    support::use_built_data();
    for (const Driver& d : drivers()) {
        auto w = d.make();
        sim::Entity* me = d.other_then_local(*w);
        std::vector<std::unique_ptr<view::ActorView>> views;
        for (const sim::EntityPtr& e : w->entities) {
            views.push_back(std::make_unique<view::ActorView>());
            views.back()->setup(*e, e->nome, e->look);
            EXPECT_EQ(views.back()->cur, e->pos * view::ActorView::TILE_PX) << d.name;
            EXPECT_EQ(views.back()->kind, "player") << d.name;
            EXPECT_GT(views.back()->hp_max, 0.0) << d.name;
        }
        // Taken before the removal, while the other player is still in the list.
        const int64_t other = w->players()[1]->id;
        d.take_out(*w, other);
        for (int i = 0; i < 3; ++i) {
            w->step(attack(me->id));
            for (auto& v : views) {
                // A tick must move the old `cur` into `prev` and the entity's position into `cur`,
                // so drawing between two ticks starts where the last one ended.
                const Vector2 was = v->cur;
                // Looked up again by id on each tick. A pointer kept from the setup could outlive
                // its entity.
                if (sim::Entity* e = w->get_entity(v->ent_id)) {
                    v->tick_update(*e);
                    EXPECT_EQ(v->prev, was) << d.name;
                    EXPECT_EQ(v->cur, e->pos * view::ActorView::TILE_PX) << d.name;
                } else {
                    // The removed player is the only one whose lookup may fail.
                    EXPECT_EQ(v->ent_id, other) << d.name;
                    v->die();
                }
                // This must hold for the dying view too: it has had at most 3 x 0.02 = 0.06 s of
                // its fall by the last round.
                EXPECT_TRUE(v->frame_update(0.5, 0.02)) << d.name;
            }
        }
        EXPECT_EQ(w->get_entity(other), nullptr) << d.name;
    }
}

TEST(SimInterfaceConformance, MirrorAndFakeMarkTheirPredictionsAlike) {
    // The mirror's own step gives the prediction; the fake's does the same.
    net::SimEspelho m(nullptr, Dictionary{}, 5);
    sim::Entity* me = m.add_player({10.0f, 10.0f}, "knight");
    sim::EventList first = m.step(attack(me->id));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(SimInterface::predicted(first[0]));
    // The server's version of the cast just predicted. It must come out once, marked as confirmed,
    // and not as a second plain cast.
    m.ingerir_evento(Dictionary{{"t", "cast"}, {"src", me->id}, {"skill", 0}});
    sim::EventList second = m.step();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(SimInterface::confirmed(second[0]));

    support::FakeSim f;
    sim::Entity* fme = f.add_player();
    f.predict(SimEvent{{"t", "cast"}, {"src", fme->id}, {"skill", 0}});
    // Scripted for the same step as the prediction, to show that the prediction is placed ahead of
    // the scripted events.
    f.script.push_back({SimEvent{{"t", "dano"}, {"src", fme->id}}});
    sim::EventList a = f.step(attack(fme->id));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(SimInterface::predicted(a[0]));
    EXPECT_EQ(a[1].get_string("t"), "dano");
    // The script is used up by now, so the confirmation is the only event left. The third step
    // then gives nothing.
    sim::EventList b = f.step();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(SimInterface::confirmed(b[0]));
    EXPECT_TRUE(f.step().empty());
    // A step without commands is recorded as well: three steps, three entries, the first of which
    // holds the attack.
    ASSERT_EQ(f.commands.size(), 3u);
    EXPECT_TRUE(f.commands[0].at(fme->id).atk);
}

// A default command must do nothing: no movement, no attack, and zero in the remaining fields.
TEST(SimInterfaceConformance, MakeCmdDefaultsAndCollisionGrid) {
    sim::Cmd c = sim::make_cmd();
    EXPECT_EQ(c.seq, 0);
    EXPECT_EQ(c.move, Vector2());
    EXPECT_FALSE(c.atk);
    EXPECT_EQ(c.skill, 0);
    EXPECT_EQ(c.potion, 0);
    EXPECT_EQ(c.aim, Vector2());
    EXPECT_EQ(c.point, Vector2());
    for (const Driver& d : drivers()) {
        auto w = d.make();
        // Every world starts on the built-in 32 x 32 map with a border wall.
        EXPECT_EQ(w->col.cols, 32) << d.name;
        // The point (0.5, 0.5) is the centre of the corner tile, inside the border wall. In the
        // open, a circle of radius 0.3 on the centre of tile (16, 16) keeps 0.2 away from that
        // tile's edges.
        EXPECT_TRUE(w->col.circle_hits({0.5f, 0.5f}, 0.3)) << d.name;
        EXPECT_TRUE(w->col.is_free({16.5f, 16.5f}, 0.3)) << d.name;
        // The path must end exactly on the requested point. A goal inside the wall gives an empty
        // path, so callers have to check for one before using `back()`.
        std::vector<Vector2> path = w->astar_path({2.5f, 2.5f}, {5.5f, 2.5f});
        ASSERT_FALSE(path.empty()) << d.name;
        EXPECT_EQ(path.back(), Vector2(5.5f, 2.5f)) << d.name;
        EXPECT_TRUE(w->astar_path({2.5f, 2.5f}, {0.5f, 0.5f}).empty()) << d.name;
        EXPECT_FALSE(w->em_pz({5.0f, 5.0f})) << d.name;
        EXPECT_TRUE(w->projectiles.empty() && w->pprojs.empty()) << d.name;
    }
}
