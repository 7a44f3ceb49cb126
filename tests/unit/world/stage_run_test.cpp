// Long runs of the simulation on the shipped maps: one hero of each class walks to
// the nearest enemy, attacks and casts its six skills in turn (waiting for the
// cooldown or the mana of a refused one), for 2000 ticks.
// The runs must end in a sane world, and the rules may refuse a skill only for
// its cooldown, the mana or a missing target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/sim_event_kinds.hpp"
#include "game/sim/world_sim.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"

namespace {

using engine::Dictionary;
using engine::Vector2;

constexpr int TICKS = 2000;
const std::vector<std::string> CLASSES = {"knight", "paladin", "sorcerer", "druid"};
const std::set<std::string> ALLOWED_REFUSALS = {"recarga", "mana", "alvo"};

// What a run saw.
struct Tally {
    std::map<std::string, int> events;           // by "t"
    std::map<std::string, int> refusals;         // "cast_fail" by reason
    std::map<int64_t, std::set<int64_t>> casts;  // hero id -> skill slots 1..6 cast
    std::map<int64_t, std::string> classes;      // hero id -> class
    int monster_deaths = 0;
    size_t first_fill = 0;  // monsters the spawns (or the first wave) hold
    int spawns = 0;
};

class StageRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::GameData& gd = engine::GameData::instance();
        if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
        world::MapaFonte::usar_dados(nullptr);
        world::Mundo::set_data({});
    }
    static void TearDownTestSuite() { world::Mundo::set_data({}); }

    // Builds the world on `map`, runs it and checks every tick; `waves` keeps
    // orcs coming around the start as the showcase does, for maps without spawns.
    static Tally run(const std::string& name, const Dictionary& map, bool waves) {
        Tally tally;
        sim::WorldSim::Created made = sim::WorldSim::create(5, map);
        EXPECT_TRUE(made.ok) << name << ": " << made.error;
        if (!made.ok) return tally;
        sim::WorldSim& w = *made.world;
        w.respawn_monstros = true;
        const int64_t cols = map.get_int("cols"), rows = map.get_int("rows");
        const Vector2 start = w.player_start;
        tally.first_fill = waves ? 4 : (w.boss_def_ ? 1 : 0);
        for (const sim::SpawnGroup& g : w.spawn_groups) tally.first_fill += size_t(g.qty);

        std::vector<int64_t> ids;
        for (const std::string& cls : CLASSES) {
            sim::Entity* p = w.add_player({-1.0f, -1.0f}, cls);
            p->hp = p->hp_max * 0.6;  // wounded, so that the heals have work from the start
            ids.push_back(p->id);
            tally.classes[ids.back()] = cls;
        }
        std::map<int64_t, std::vector<Vector2>> paths;
        std::map<int64_t, int64_t> next_slot;  // hero id -> the skill it tries next
        for (int64_t id : ids) next_slot[id] = 1;

        for (int t = 0; t < TICKS; ++t) {
            if (waves && t % 20 == 0) add_wave(w, start);
            sim::CmdMap cmds;
            for (size_t i = 0; i < ids.size(); ++i) {
                const sim::Entity* p = w.get_entity(ids[i]);
                if (!p || !p->alive) continue;
                cmds[p->id] = pilot(w, *p, t + int(i) * 3, paths[p->id], next_slot[p->id]);
            }
            for (const sim::SimEvent& e : w.step(cmds)) {
                check_event(name, e, t, tally);
                // Slot 0 is the basic attack.
                if (e.get_string("t") == "cast" && e.get_int("skill") >= 1 &&
                    std::count(ids.begin(), ids.end(), e.get_int("src"))) {
                    tally.casts[e.get_int("src")].insert(e.get_int("skill"));
                    // Cast: on to the next skill; a refused one is tried again.
                    int64_t& n = next_slot[e.get_int("src")];
                    if (e.get_int("skill") == n) n = n % 6 + 1;
                }
            }
            if (::testing::Test::HasFatalFailure()) return tally;
            for (const sim::EntityPtr& e : w.entities) {
                const bool finite = std::isfinite(e->pos.x) && std::isfinite(e->pos.y) &&
                                    std::isfinite(e->hp) && std::isfinite(e->mana);
                EXPECT_TRUE(finite) << name << " tick " << t << ": entity " << e->id;
                EXPECT_TRUE(e->pos.x >= 0.0f && e->pos.y >= 0.0f && e->pos.x <= float(cols) &&
                            e->pos.y <= float(rows))
                    << name << " tick " << t << ": " << e->type << " left the map at " << e->pos.x
                    << "," << e->pos.y;
                EXPECT_LE(e->hp, e->hp_max + 1e-6) << name << " tick " << t << ": " << e->type;
                if (e->alive) {
                    EXPECT_GT(e->hp, 0.0) << name << " tick " << t << ": " << e->type;
                }
                if (!finite) return tally;
            }
        }
        // Every hero is in play or waiting to come back.
        for (int64_t id : ids) {
            const sim::Entity* p = w.get_entity(id);
            EXPECT_NE(p, nullptr) << name << ": a hero vanished";
            if (!p) continue;
            EXPECT_TRUE(p->alive || p->dead_tk > 0) << name << ": " << p->type << " stays dead";
        }
        return tally;
    }

    // Steers toward the nearest enemy along a path, attacks it and casts the
    // skills one after another.
    static sim::Cmd pilot(sim::WorldSim& w, const sim::Entity& p, int t, std::vector<Vector2>& path,
                          int64_t& next_slot) {
        const sim::Entity* target = nullptr;
        float best = 1e9f;
        for (const sim::EntityPtr& e : w.entities) {
            if (!e->alive || e->is_player() || e->team == p.team) continue;
            float d = (e->pos - p.pos).length();
            if (d < best) best = d, target = e.get();
        }
        // With no enemy about, go and wake the spawns up one after another.
        Vector2 goal = target ? target->pos : w.player_start;
        if (!target && !w.spawn_groups.empty()) {
            goal = w.spawn_groups[size_t(t / 300) % w.spawn_groups.size()].pos;
        }
        if (!target) {
            best = (goal - p.pos).length();
            if (best < 1.0f) return sim::make_cmd(t);
        }
        Vector2 to = goal - p.pos;
        Vector2 dir = to.length() > 0.001f ? to.normalized() : Vector2(1.0f, 0.0f);
        Vector2 move;
        if (best > 1.5f) {
            if (t % 10 == 0 || path.empty()) path = w.astar_path(p.pos, goal);
            while (!path.empty() && (path.front() - p.pos).length() < 0.3f)
                path.erase(path.begin());
            move = path.empty() ? dir : (path.front() - p.pos).normalized();
        }
        if (!target) return sim::make_cmd(t, move, false, 0, 0, dir);
        // A heal goes first whenever someone it reaches is hurt; the other skills
        // take turns.
        int64_t skill = 0;
        if (t % 5 == 0) {
            for (int64_t s = 1; s <= 6 && !skill; ++s) {
                Dictionary def = skill_def(p.type, s);
                if (def.get_string("kind") != "heal" || p.skill_cd(s) > 0) continue;
                double reach = def.get_float("radius");
                for (const sim::EntityPtr& q : w.players()) {
                    bool reached =
                        q.get() == &p || (reach > 0.0 && (q->pos - p.pos).length() <= reach);
                    if (q->alive && reached && q->hp < q->hp_max) skill = s;
                }
            }
            for (int n = 0; n < 6 && !skill; ++n) {
                if (skill_def(p.type, next_slot).get_string("kind") != "heal") {
                    skill = next_slot;
                } else {
                    next_slot = next_slot % 6 + 1;
                }
            }
        }
        return sim::make_cmd(t, move, t % 2 == 0, skill, 0, dir, target->pos);
    }

    static Dictionary skill_def(const std::string& cls, int64_t slot) {
        Dictionary skills = sim::bal_section("classes").get_dict(cls).get_dict("skills");
        if (skills.empty()) skills = sim::bal_section("skills");
        return skills.get_dict(std::to_string(slot));
    }

    // Four orcs around the start when at most two enemies are left.
    static void add_wave(sim::WorldSim& w, Vector2 start) {
        int alive = 0;
        for (const sim::EntityPtr& e : w.entities) alive += e->alive && e->team == "monster";
        if (alive > 2) return;
        for (int k = 0; k < 4; ++k) {
            float a = float(w.tick % 7 + k) * 1.57f;
            Vector2 at = start + Vector2(std::cos(a), std::sin(a)) * 5.0f;
            if (w.col.is_free(at, 0.5)) w.add_monster("orc", at);
        }
    }

    static void check_event(const std::string& name, const sim::SimEvent& e, int t, Tally& tally) {
        const std::string kind = e.get_string("t");
        ++tally.events[kind];
        const sim::SimEventKind* k = sim::sim_event_kind(kind);
        ASSERT_NE(k, nullptr) << name << " tick " << t << ": unknown event " << kind;
        for (std::string_view key : k->keys) {
            if (!key.empty()) {
                EXPECT_TRUE(e.has(std::string(key))) << name << ": " << kind << " lacks " << key;
            }
        }
        if (kind == "cast_fail") {
            std::string why = e.get_string("motivo");
            ++tally.refusals[why];
            EXPECT_TRUE(ALLOWED_REFUSALS.count(why))
                << name << " tick " << t << ": skill " << e.get_int("skill") << " refused: " << why;
        }
        if (kind == "morte" && !e.get_bool("jogador")) ++tally.monster_deaths;
        if (kind == "spawn") ++tally.spawns;
    }

    static void expect_lively(const std::string& name, const Tally& tally) {
        for (const char* kind : {"spawn", "dano", "cast", "morte"}) {
            EXPECT_GT(tally.events.count(kind) ? tally.events.at(kind) : 0, 0)
                << name << ": no " << kind << " event";
        }
        EXPECT_GT(tally.monster_deaths, 0) << name << ": no monster was killed";
        EXPECT_GT(size_t(tally.spawns), tally.first_fill) << name << ": no monster came back";
        ASSERT_EQ(tally.casts.size(), CLASSES.size()) << name << ": some hero never cast";
        for (const auto& [id, slots] : tally.casts) {
            for (int64_t slot = 1; slot <= 6; ++slot) {
                EXPECT_TRUE(slots.count(slot))
                    << name << ": the " << tally.classes.at(id) << " never cast skill " << slot;
            }
        }
    }
};

TEST_F(StageRun, EveryStageOfTheCampaignRunsSanely) {
    ASSERT_EQ(sim::balance_problem(), "");
    int stages = 0;
    for (const engine::Variant& cv : world::Mundo::cidades()) {
        for (const engine::Variant& fv : cv.as_dict().get_array("fases")) {
            world::FaseDef fase = fv.as_dict();
            std::string name = fase.get_string("id") + " (" + fase.get_string("mapa") + ")";
            world::SimMap map = world::Mundo::montar_mapa(fase);
            ASSERT_FALSE(map.empty()) << name << ": the map does not load";
            Tally tally = run(name, map, false);
            expect_lively(name, tally);
            ++stages;
        }
    }
    EXPECT_GE(stages, 3);
}

TEST_F(StageRun, ShowcaseMapRunsSanelyWithWaves) {
    world::SimMap map = world::MapLoader::load_file("apresentacao");
    ASSERT_FALSE(map.empty());
    Tally tally = run("apresentacao", map, true);
    expect_lively("apresentacao", tally);
}

// The default stage map with its own spawns and boss, and both floors of the open zone.
TEST_F(StageRun, MapsWithTheirOwnSpawnsRunSanely) {
    for (const char* slug : {"teste_floresta", "vale_sombrio", "vale_sombrio@8"}) {
        world::SimMap map = world::MapLoader::load_file(slug);
        ASSERT_FALSE(map.empty()) << slug;
        Tally tally = run(slug, map, false);
        expect_lively(slug, tally);
    }
}

}  // namespace
