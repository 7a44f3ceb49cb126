#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/sim/sim_event_kinds.hpp"
#include "game/sim/world_sim.hpp"
#include "step_fixture.hpp"

namespace simtest {
namespace {

// A room with a wall, two spawn groups (one with fixed points) and a boss.
Dictionary arena() {
    std::vector<std::string> rows;
    for (int y = 0; y < 48; ++y) {
        std::string r(64, '.');
        if (y == 0 || y == 47) r.assign(64, '#');
        r.front() = r.back() = '#';
        if (y >= 2 && y <= 8) r[30] = '#';
        rows.push_back(r);
    }
    Dictionary map = ascii_map(rows);
    map.set("player_start", Vector2(20.0f, 20.0f));
    map.set("spawns",
            engine::Array{
                Dictionary{{"type", "orc"}, {"x", 25.0}, {"y", 20.0}, {"qty", 4}, {"radius", 3.0}},
                Dictionary{{"type", "orc-shaman"},
                           {"x", 42.0},
                           {"y", 14.0},
                           {"qty", 3},
                           {"radius", 2.0},
                           {"respawn_s", 6.0},
                           {"pts", engine::Array{Vector2(42.0f, 14.0f)}}}});
    map.set("boss", Dictionary{{"type", "orc-warlord"}, {"x", 48.0}, {"y", 36.0}});
    return map;
}

// One world and its scripted run: three players walk from waypoint to
// waypoint, attack, and lay damaging zones; the last one is frail and dies.
class Scripted {
  public:
    // With a cycle, the script starts over every `cycle` ticks.
    explicit Scripted(int64_t seed, int64_t cycle = 0) : cycle_(cycle) {
        world = std::make_unique<sim::WorldSim>(seed, arena());
        world->respawn_monstros = true;
        world->credito_compartilhado = true;
        for (int i = 0; i < 3; ++i) {
            sim::Entity* p = world->add_player();
            p->grupo = i < 2 ? 1 : 0;
            p->hp = p->hp_max = 900.0;
            p->atk = 40.0;
            p->def = 6.0;
            p->stats_dirty = false;
            ids.push_back(p->id);
        }
    }

    Vector2 waypoint(size_t i, int64_t t) const {
        if (t < 180) return {21.0f, 19.0f + static_cast<float>(i)};
        if (t < 330) return {37.0f, 13.0f + static_cast<float>(i)};
        if (i == 0) {
            if (t < 487) return {46.0f, 36.0f};
            if (t < 560) return {40.0f, 38.0f};  // runs off: the boss charges
            return {46.0f, 36.0f};
        }
        return {40.0f, 42.0f + static_cast<float>(i)};
    }

    sim::EventList tick() {
        int64_t t = cycle_ > 0 ? world->tick % cycle_ : world->tick;
        sim::CmdMap cmds;
        for (size_t i = 0; i < ids.size(); ++i) {
            sim::Entity* p = world->get_entity(ids[i]);
            if (i == 2 && t == 20 && p->alive) p->hp = 5.0;  // the frail one falls to the orcs
            Vector2 to = waypoint(i, t) - p->pos;
            Vector2 dir = to.length() > 0.3f ? to : Vector2();
            cmds[ids[i]] = sim::make_cmd(t, dir, t % 3 == 0);
            bool lays = t < 330 ? t % 15 == static_cast<int64_t>(i) * 5
                                : i == 0 && t % 15 == 0 && t >= 380 && t < 470;
            if (lays && p->alive) {
                // Late in the run the rain falls on the boss.
                sim::Entity* boss = world->get_entity(1);
                Vector2 at = t < 330 || !boss ? p->pos + p->facing * 1.5f : boss->pos;
                sim::ZoneSpec z;
                z.spec = Dictionary{{"kind", "chuva"},
                                    {"pos", at},
                                    {"radius", 2.5},
                                    {"pulses", 3},
                                    {"every", 0.25},
                                    {"mult", 2.0},
                                    {"slow", t % 2 ? 1.0 : 0.0}};
                world->add_zone(p->id, z);
            }
        }
        return world->step(cmds);
    }

    std::unique_ptr<sim::WorldSim> world;
    std::vector<int64_t> ids;

  private:
    int64_t cycle_;
};

class Determinism : public ::testing::Test {
  protected:
    // Quicker specials and a slower boss, so a 30 s run sees every special.
    void SetUp() override {
        Dictionary t = step_balance();
        Dictionary bosses = t.get_dict("boss");
        Dictionary b = bosses.get_dict("orc-warlord");
        Dictionary stomp = b.get_dict("stomp");
        stomp.set("cooldown", 2.5);
        stomp.set("cooldown_phase2", 1.5);
        b.set("stomp", stomp);
        b.set("speed", 1.2);  // slow enough for a kiting player to open a gap
        bosses.set("orc-warlord", b);
        t.set("boss", bosses);
        sim::set_balance(t);
    }
    void TearDown() override { sim::set_balance({}); }
};

TEST_F(Determinism, EqualSeedsGiveEqualRuns) {
    Scripted a(11), b(11), c(12);
    std::map<std::string, int> seen;
    bool diverged = false;
    for (int i = 0; i < 600; ++i) {
        sim::EventList ea = a.tick();
        sim::EventList eb = b.tick();
        c.tick();
        ASSERT_EQ(ea, eb) << "tick " << a.world->tick;
        ASSERT_EQ(a.world->state_hash(), b.world->state_hash()) << "tick " << a.world->tick;
        ASSERT_EQ(a.world->full_hash(), b.world->full_hash()) << "tick " << a.world->tick;
        diverged = diverged || a.world->state_hash() != c.world->state_hash();
        for (const sim::SimEvent& e : ea) {
            std::string t = e.get_string("t");
            std::string k = e.get_string("kind");
            ++seen[k.empty() || t == "morte" ? t : t + ":" + k];
            const sim::SimEventKind* kind = sim::sim_event_kind(t);
            ASSERT_NE(kind, nullptr) << t;
            for (std::string_view key : kind->keys) {
                if (!key.empty()) {
                    EXPECT_TRUE(e.has(std::string(key))) << t << " lacks " << key;
                }
            }
        }
    }
    EXPECT_TRUE(diverged);
    // The run covered what it is meant to: spawns, fights, deaths, respawns
    // and the whole boss fight.
    for (const char* t : {"spawn", "dano", "cast", "morte", "respawn", "voltar", "projetil",
                          "projetil_fim", "pulso", "fase", "invocacao", "telegraph:circle",
                          "telegraph:line", "fx:pisao", "fx:investida"}) {
        EXPECT_GT(seen[t], 0) << t;
    }
}

// The state after a long busy run, pinned so that every build (the sanitizer
// build included) and every change of the step shows it computes the same
// numbers to the bit. A change of the rules' results changes these values;
// anything else that does is a fault.
TEST_F(Determinism, ABusyRunOfTenThousandTicksEndsAtItsPinnedHash) {
    Scripted a(7, 600);
    std::map<std::string, int> seen;
    for (int i = 0; i < 10000; ++i) {
        for (const sim::SimEvent& e : a.tick()) ++seen[e.get_string("t")];
    }
    // Busy to the end: fights, deaths and comebacks, the boss's second phase.
    for (const char* t : {"dano", "morte", "spawn", "projetil", "pulso", "cast"})
        EXPECT_GT(seen[t], 50) << t;
    for (const char* t : {"respawn", "fase", "invocacao", "voltar"}) EXPECT_GT(seen[t], 0) << t;
    EXPECT_EQ(a.world->tick, 10000);
    EXPECT_EQ(a.world->state_hash(), 3802919635u);
    EXPECT_EQ(a.world->full_hash(), 1423216546u);
}

}  // namespace
}  // namespace simtest
