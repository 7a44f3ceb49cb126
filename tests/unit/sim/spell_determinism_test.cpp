// A scripted run on the shipped tuning table and spell catalogue where every
// class casts its skills and every spell and aura of the catalogue gets
// slotted in turn: equal seeds must give equal events and states.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/sim/sim_const.hpp"
#include "game/sim/sim_event_kinds.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/world_sim.hpp"
#include "support/shipped_data.hpp"
#include "world_fixture.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

// Builds a 48 by 40 map with a closed border, a short wall and four spawn groups around the player
// start.
Dictionary arena() {
    std::vector<std::string> rows;
    for (int y = 0; y < 40; ++y) {
        std::string r(48, '.');
        if (y == 0 || y == 39) r.assign(48, '#');
        r.front() = r.back() = '#';
        // Five wall cells in column 30 stand between the players' circle and the group at (34,
        // 22).
        if (y >= 14 && y <= 18) r[30] = '#';
        rows.push_back(r);
    }
    Dictionary map = simtest::ascii_map(rows);
    map.set("player_start", Vector2(20.0f, 20.0f));
    Array spawns;
    const Vector2 at[] = {{26, 20}, {20, 27}, {14, 14}, {34, 22}};
    for (size_t i = 0; i < 4; ++i) {
        spawns.push_back(Dictionary{{"type", i % 2 ? "orc-shaman" : "orc"},
                                    {"x", at[i].x},
                                    {"y", at[i].y},
                                    {"qty", 5},
                                    {"radius", 2.5},
                                    {"respawn_s", 5.0}});
    }
    map.set("spawns", spawns);
    return map;
}

// One world with scripted players. Each input is computed from the tick and the world's own state,
// so two instances built with the same seed can only drift apart if the simulation itself is not
// deterministic.
class Casting {
  public:
    Casting(int64_t seed, const std::vector<std::string>& spells,
            const std::vector<std::string>& auras)
        : spells_(spells), auras_(auras) {
        world = std::make_unique<sim::WorldSim>(seed, arena());
        world->respawn_monstros = true;
        const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
        for (int i = 0; i < 4; ++i) {
            sim::Entity* p =
                world->add_player({18.0f + 1.5f * static_cast<float>(i), 20.0f}, classes[i]);
            p->hp = p->hp_max = 5000.0;
            p->mana = p->mana_max = 5000.0;
            ids.push_back(p->id);
        }
        // Must come after the loop above, since slot() finds its player through ids.
        for (size_t i = 0; i < ids.size(); ++i) slot(i, 0);
    }

    // Gives player i the catalogue's spells from a rotating offset, each slot
    // ready, so that every spell gets cast whatever the fights before it.
    void slot(size_t i, size_t round) {
        sim::Entity* p = world->get_entity(ids[i]);
        p->loadout = Dictionary();
        for (int64_t s = 1; s <= 6; ++s) {
            p->set_skill_cd(s, 0);
            // Slots 1 and 2 keep the class skills now and then.
            if (s <= 2 && round % 2 == 1) continue;
            // In an even round the four players with six slots take 24 consecutive catalogue
            // indexes, wrapping at the end. Each round shifts them by five: player 1, slot 2,
            // round 2 reads index 6 + 2 + 10 = 18.
            size_t k = (i * 6 + static_cast<size_t>(s) + round * 5) % spells_.size();
            p->loadout.set(s, Dictionary{{"id", spells_[k]}, {"runas", Array()}});
        }
        p->auras = {auras_[(i + round) % auras_.size()]};
        // Called last so that it works from the complete loadout and aura list.
        world->rules.apply_loadout(world.get(), *p);
    }

    sim::EventList tick() {
        int64_t t = world->tick;
        // Tick 0 is left out because the constructor has already slotted round 0.
        if (t > 0 && t % 120 == 0) {
            for (size_t i = 0; i < ids.size(); ++i) slot(i, static_cast<size_t>(t / 120));
        }
        sim::CmdMap cmds;
        for (size_t i = 0; i < ids.size(); ++i) {
            sim::Entity* p = world->get_entity(ids[i]);
            sim::Entity* m = nullptr;
            // Enemies at 12 units or more are ignored. The strict comparison keeps the first of
            // two equally near ones, so the choice follows entity order.
            double best = 12.0;
            for (const sim::EntityPtr& e : world->entities) {
                double d = e->pos.distance_to(p->pos);
                if (e->alive && e->is_enemy() && d < best) {
                    best = d;
                    m = e.get();
                }
            }
            // The players walk a circle of radius 6 around (20, 20), each 0.9 radians ahead of the
            // previous one.
            float a = static_cast<float>(t + static_cast<int64_t>(i) * 30) * 0.03f;
            Vector2 home{20.0f + 6.0f * std::cos(a), 20.0f + 6.0f * std::sin(a)};
            Vector2 to = home - p->pos;
            // One player in turn has the boolean set on each tick. A skill number is sent when t +
            // i divides by 7: for player 0 at tick 14 it is 1 + 2 % 6 = 3. Within 0.3 of the goal
            // the move is zero.
            sim::Cmd c =
                sim::make_cmd(t, to.length() > 0.3f ? to.normalized() : Vector2(),
                              t % 4 == static_cast<int64_t>(i),
                              (t + static_cast<int64_t>(i)) % 7 == 0 ? 1 + (t / 7) % 6 : 0);
            if (m) {
                // The aim is relative to the player, while the point is a world position.
                c.aim = m->pos - p->pos;
                c.point = m->pos;
            }
            if (t % 90 == 45 && p->hp < p->hp_max * 0.5) c.potion = 1;
            cmds[ids[i]] = c;
        }
        return world->step(cmds);
    }

    std::unique_ptr<sim::WorldSim> world;
    std::vector<int64_t> ids;

  private:
    std::vector<std::string> spells_, auras_;
};

class DeterminismSpells : public ::testing::Test {
  protected:
    void SetUp() override {
        Dictionary table = support::shipped_dict(sim::BALANCE_PATH);
        Dictionary magias = support::shipped_dict(sim::Spells::MAGIAS_PATH);
        ASSERT_FALSE(table.empty());
        ASSERT_FALSE(magias.empty());
        sim::set_balance(table);
        ASSERT_EQ(sim::balance_problem(), "");
        sim::Spells::set_catalog(magias, support::shipped_dict(sim::Spells::RUNAS_PATH));
        // Auras are worn through the player's aura list and the rest go into skill slots, so the
        // two are kept apart.
        for (const auto& [id, d] : magias) {
            (d.as_dict().get_string("forma") == "aura" ? auras : spells).push_back(id.as_string());
        }
    }
    void TearDown() override {
        sim::set_balance({});
        sim::Spells::set_catalog({}, {});
    }
    std::vector<std::string> spells, auras;
};

TEST_F(DeterminismSpells, EveryClassAndSpellRunsIdentically) {
    ASSERT_FALSE(auras.empty());
    // Both runs read the same global balance and catalogue and get the same seed.
    Casting a(21, spells, auras), b(21, spells, auras);
    std::map<std::string, int> seen;
    for (int i = 0; i < 1200; ++i) {
        sim::EventList ea = a.tick();
        sim::EventList eb = b.tick();
        ASSERT_EQ(ea, eb) << "tick " << a.world->tick;
        // The hash catches a difference in state that has not raised any event yet.
        ASSERT_EQ(a.world->full_hash(), b.world->full_hash()) << "tick " << a.world->tick;
        for (const sim::SimEvent& e : ea) {
            std::string t = e.get_string("t");
            ++seen[t];
            if (t == "cast") ++seen["forma:" + e.get_string("forma")];
            // Each event must be of a registered kind and carry that kind's keys; empty entries in
            // the key list are skipped.
            const sim::SimEventKind* kind = sim::sim_event_kind(t);
            ASSERT_NE(kind, nullptr) << t;
            for (std::string_view key : kind->keys) {
                if (!key.empty()) {
                    EXPECT_TRUE(e.has(std::string(key))) << t << " lacks " << key;
                }
            }
        }
    }
    // Equal runs prove nothing about a mechanic that never happened, so each listed event kind
    // must have occurred at least once.
    for (const char* t : {"proj_j", "proj_j_fim", "armadilha", "invoca", "invoca_fim", "twist",
                          "pulso", "escudo", "cura", "corrente", "morte", "dano"}) {
        EXPECT_GT(seen[t], 0) << t;
    }
    // The prefix keeps cast forms apart from event kinds counted in the same map.
    for (const char* f : {"proj", "hook", "beam", "move", "buff", "summon", "orbit", "trap",
                          "curse", "cone", "single", "nova", "linha", "ground"}) {
        EXPECT_GT(seen[std::string("forma:") + f], 0) << f;
    }
}

}  // namespace
