/*
 * Sets up worlds for tests that advance the simulation tick by tick. The fixture installs a
 * balance table whose boss carries its special moves. A test then calls make() first, because
 * monster() and run() go through w, which is null until make() fills it. Unless real hits are
 * asked for, attacks pile up in the hits list for the test to read, while run() hands back the
 * events, which of_kind() can sift by their "t" field.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/rule_hooks.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "world_fixture.hpp"

namespace simtest {

using engine::Vector2;

// The test table with a boss that can enrage, summon, stomp and charge.
inline Dictionary step_balance() {
    Dictionary t = test_balance();
    Dictionary boss = t.get_dict("boss");
    Dictionary w = boss.get_dict("orc-warlord");
    w.set("enrage_hp", 0.5);
    w.set("enrage_speed_mult", 1.5);
    w.set("summon", Dictionary{{"type", "orc"}, {"count", 4}, {"radius", 3.0}});
    w.set("stomp", Dictionary{{"trigger_dist", 2.5},
                              {"telegraph", 1.0},
                              {"radius", 3.0},
                              {"mult", 1.6},
                              {"cooldown", 7.0},
                              {"cooldown_phase2", 5.0}});
    w.set("charge", Dictionary{{"min_dist", 4.0},
                               {"telegraph", 0.8},
                               {"length", 8.0},
                               {"width", 1.6},
                               {"speed", 12.0},
                               {"mult", 2.0},
                               {"recover", 1.2},
                               {"cooldown", 9.0}});
    // Written back from the inside out, so the edits reach t whether get_dict hands out a copy or
    // a shared record.
    boss.set("orc-warlord", w);
    t.set("boss", boss);
    return t;
}

// An open room of w x h with a wall border.
inline Dictionary open_map(int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r(static_cast<size_t>(w), '.');
        if (y == 0 || y == h - 1) r.assign(static_cast<size_t>(w), '#');
        // Closes the side walls, so open_map(4, 3) gives ####, #..#, ####. It needs w of at least
        // 1, as front() and back() are undefined on an empty string.
        r.front() = r.back() = '#';
        rows.push_back(r);
    }
    return ascii_map(rows);
}

inline std::vector<engine::Dictionary> of_kind(const sim::EventList& ev, const std::string& t) {
    std::vector<engine::Dictionary> out;
    for (const auto& e : ev) {
        if (e.get_string("t") == t) out.push_back(e);
    }
    return out;
}

// A world on a map with the full rules, whose hits are recorded instead of
// dealt unless `real_hits` is set.
class StepWorld : public ::testing::Test {
  protected:
    void SetUp() override { sim::set_balance(step_balance()); }
    void TearDown() override { sim::set_balance({}); }

    sim::WorldSim& make(const Dictionary& map, bool real_hits = false, int64_t seed = 5) {
        sim::RuleHooks h = sim::RuleHooks::defaults();
        if (!real_hits) {
            h.hit = [this](sim::WorldSim&, sim::Entity& s, sim::Entity& d, double mult,
                           sim::EventList&) {
                hits.push_back({s.id, d.id, mult});
                return int64_t{0};
            };
        }
        // A second call destroys the earlier world, so references from make() or monster() die
        // with it, while hits keeps its old records.
        w = std::make_unique<sim::WorldSim>(seed, map, h);
        return *w;
    }

    // A monster placed by hand, calm and with no wait pending.
    sim::Entity& monster(const std::string& type, Vector2 pos) {
        sim::Entity* m = w->add_monster(type, pos);
        // Replaces the idle wait drawn by add_monster, 20 to 60 ticks under this table, with 50 s
        // at 20 ticks a second.
        m->ai_tk = 1000;
        return *m;
    }

    sim::EventList run(int n, const sim::CmdMap& cmds = {}) {
        sim::EventList all;
        for (int i = 0; i < n; ++i) {
            // The same cmds go in on each tick, so run(3, cmds) issues them three times.
            sim::EventList ev = w->step(cmds);
            all.insert(all.end(), ev.begin(), ev.end());
        }
        return all;
    }

    struct Hit {
        int64_t src, dst;
        double mult;
    };
    std::unique_ptr<sim::WorldSim> w;
    std::vector<Hit> hits;
};

}  // namespace simtest
