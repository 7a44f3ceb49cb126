#include <gtest/gtest.h>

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
        if (y >= 10 && y <= 30) r[30] = '#';
        rows.push_back(r);
    }
    Dictionary map = ascii_map(rows);
    map.set("player_start", Vector2(20.0f, 20.0f));
    map.set("spawns",
            engine::Array{Dictionary{{"type", "orc"}, {"x", 24.0}, {"y", 20.0}, {"qty", 4}, {"radius", 3.0}},
                          Dictionary{{"type", "orc-shaman"},
                                     {"x", 40.0},
                                     {"y", 14.0},
                                     {"qty", 3},
                                     {"radius", 2.0},
                                     {"respawn_s", 6.0},
                                     {"pts", engine::Array{Vector2(40.0f, 14.0f)}}}});
    map.set("boss", Dictionary{{"type", "orc-warlord"}, {"x", 48.0}, {"y", 34.0}});
    return map;
}

// One world and its scripted run: players walk a fixed route, drop damaging
// zones on whatever is near and fight the boss.
class Scripted {
  public:
    explicit Scripted(int64_t seed) {
        world = std::make_unique<sim::WorldSim>(seed, arena());
        world->respawn_monstros = true;
        world->credito_compartilhado = true;
        for (int i = 0; i < 3; ++i) {
            sim::Entity* p = world->add_player();
            p->hp = p->hp_max = 120.0;
            p->atk = 30.0;
            p->grupo = i < 2 ? 1 : 0;
            ids.push_back(p->id);
        }
    }

    sim::EventList tick() {
        int64_t t = world->tick;
        sim::CmdMap cmds;
        for (size_t i = 0; i < ids.size(); ++i) {
            Vector2 dir;
            if (t < 150) {
                dir = Vector2(1.0f, static_cast<float>(i) * 0.3f - 0.3f);
            } else if (t < 300) {
                dir = Vector2(0.6f, 1.0f);
            } else if (t < 450) {
                dir = Vector2(1.0f, 0.5f);
            } else {
                dir = Vector2(-1.0f, -0.4f);
            }
            if ((t / 37 + static_cast<int64_t>(i)) % 5 == 0) dir = Vector2();
            cmds[ids[i]] = sim::make_cmd(t, dir, true);
            if (t % 15 == static_cast<int64_t>(i) * 5) {
                sim::Entity* p = world->get_entity(ids[i]);
                if (p && p->alive) {
                    sim::ZoneSpec z;
                    z.spec = Dictionary{{"kind", "chuva"}, {"pos", p->pos + p->facing * 1.5f},
                                        {"radius", 2.5}, {"pulses", 3}, {"every", 0.25},
                                        {"mult", 2.5}, {"slow", t % 2 ? 1.0 : 0.0}};
                    world->add_zone(p->id, z);
                }
            }
        }
        return world->step(cmds);
    }

    std::unique_ptr<sim::WorldSim> world;
    std::vector<int64_t> ids;
};

class Determinism : public ::testing::Test {
  protected:
    void SetUp() override { sim::set_balance(step_balance()); }
    void TearDown() override { sim::set_balance({}); }
};

TEST_F(Determinism, EqualSeedsGiveEqualRuns) {
    Scripted a(11), b(11), c(12);
    std::map<std::string, int> seen;
    bool diverged = false;
    for (int i = 0; i < 600; ++i) {
        sim::EventList ea = a.tick();
        sim::EventList eb = b.tick();
        sim::EventList ec = c.tick();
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
                if (!key.empty()) EXPECT_TRUE(e.has(std::string(key))) << t << " lacks " << key;
            }
        }
    }
    for (const auto& [k, n] : seen) std::printf("%s=%d ", k.c_str(), n);
    std::printf("\n");
    EXPECT_TRUE(diverged);
    // The run covered what it is meant to: spawns, fights, deaths, respawns
    // and the whole boss fight.
    for (const char* t : {"spawn", "dano", "cast", "morte", "respawn", "voltar", "projetil",
                          "projetil_fim", "pulso", "fase", "invocacao", "telegraph:circle",
                          "telegraph:line", "fx:pisao", "fx:investida"}) {
        EXPECT_GT(seen[t], 0) << t;
    }
}

}  // namespace
}  // namespace simtest
