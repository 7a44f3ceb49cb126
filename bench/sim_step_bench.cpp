#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/separation.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/world_sim.hpp"

namespace {

constexpr int64_t N = 256;

engine::Dictionary table() {
    engine::Dictionary orc{{"hp", 90.0},     {"atk", 11.0},     {"def", 4.0},   {"speed", 2.6},
                           {"radius", 0.45}, {"ranged", false}, {"range", 0.6}, {"cooldown", 1.4}};
    engine::Dictionary shaman{
        {"hp", 70.0},     {"atk", 13.0},  {"def", 2.0},      {"speed", 2.4},    {"radius", 0.42},
        {"ranged", true}, {"range", 6.0}, {"cooldown", 1.8}, {"keep_min", 3.3}, {"hold", 4.1}};
    return engine::Dictionary{
        {"player",
         engine::Dictionary{{"radius", 0.35},
                            {"speed", 4.0},
                            {"start_potions", engine::Dictionary{{"vida", 5}, {"mana", 3}}},
                            {"hp_regen", 0.5},
                            {"respawn_delay", 3.0},
                            {"crit_chance", 0.05},
                            {"crit_mult", 1.5}}},
        {"ai", engine::Dictionary{{"idle_min", 1.0},
                                  {"idle_max", 3.0},
                                  {"aggro", 6.0},
                                  {"lose_aggro", 10.0},
                                  {"leash", 14.0},
                                  {"patrol_radius", 3.0},
                                  {"patrol_speed_mult", 0.5},
                                  {"return_regen_per_s", 0.2},
                                  {"return_speed_mult", 1.3},
                                  {"stuck_time", 1.0},
                                  {"path_time", 3.0},
                                  {"cull_radius", 20.0},
                                  {"spawn_activate_radius", 18.0}}},
        {"monsters", engine::Dictionary{{"orc", orc}, {"orc-shaman", shaman}}},
        {"separation",
         engine::Dictionary{
             {"strength", 0.5}, {"max_push", 0.25}, {"player_factor", 0.3}, {"boss_factor", 0.15}}},
        {"projectile", engine::Dictionary{{"speed", 9.0}, {"ttl", 1.2}, {"radius", 0.25}}},
    };
}

// A 256 x 256 map with a border and a wall every 32 tiles, each with gaps.
engine::Dictionary map() {
    engine::PackedByteArray solid;
    for (int64_t y = 0; y < N; ++y) {
        for (int64_t x = 0; x < N; ++x) {
            bool border = x == 0 || y == 0 || x == N - 1 || y == N - 1;
            bool wall = x % 32 == 16 && y % 32 > 4;
            solid.push_back(border || wall ? 1 : 0);
        }
    }
    return engine::Dictionary{{"cols", N}, {"rows", N}, {"solid", solid}};
}

// `count` monsters spread over the map (off the wall columns), one in ten ranged.
void add_monsters(sim::WorldSim& w, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        float x = 2.5f + static_cast<float>((i * 37) % 250);
        float y = 2.5f + static_cast<float>((i * 53 / 7) % 250);
        if (static_cast<int64_t>(x) % 32 == 16) x += 1.0f;
        w.add_monster(i % 10 == 0 ? "orc-shaman" : "orc", {x, y});
    }
}

// Four players walking circles, each of them nigh unkillable.
std::vector<int64_t> add_players(sim::WorldSim& w, const std::array<engine::Vector2, 4>& at) {
    std::vector<int64_t> players;
    for (engine::Vector2 p : at) {
        sim::Entity* e = w.add_player(p);
        e->hp = e->hp_max = 1e9;
        players.push_back(e->id);
    }
    return players;
}

sim::CmdMap walking(const std::vector<int64_t>& players, int64_t t) {
    sim::CmdMap cmds;
    for (size_t i = 0; i < players.size(); ++i) {
        float a = static_cast<float>(t + static_cast<int64_t>(i) * 40) * 0.02f;
        cmds[players[i]] = sim::make_cmd(t, engine::Vector2::from_angle(a));
    }
    return cmds;
}

// Ticks of a world with 4 players walking circles and the given number of
// monsters spread over the map, one in ten of them ranged.
void BM_WorldStep(benchmark::State& state) {
    sim::set_balance(table());
    sim::WorldSim w(3, map());
    std::vector<int64_t> players = add_players(
        w, {engine::Vector2{40.0f, 128.0f}, {90.0f, 128.0f}, {140.0f, 128.0f}, {190.0f, 128.0f}});
    add_monsters(w, state.range(0));
    int64_t t = 0;
    for (auto _ : state) {
        sim::EventList ev = w.step(walking(players, t));
        benchmark::DoNotOptimize(ev);
        ++t;
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    sim::set_balance({});
}
BENCHMARK(BM_WorldStep)->Arg(200)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A horde: `count` monsters one tile apart in a square block about the
// map's centre (off the wall columns), so the density is the same whatever
// the count, with the four players inside it, each with its own crowd.
std::array<engine::Vector2, 4> add_horde(sim::WorldSim& w, int64_t count) {
    const int64_t side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float x0 = 128.0f - static_cast<float>(side) / 2.0f;
    const float y0 = 128.0f - static_cast<float>(side) / 2.0f;
    int64_t placed = 0;
    for (int64_t col = 0; placed < count; ++col) {
        const float x = x0 + static_cast<float>(col) + 0.5f;
        if (static_cast<int64_t>(x) % 32 == 16) continue;
        for (int64_t row = 0; row < side && placed < count; ++row, ++placed) {
            const float y = y0 + static_cast<float>(row) + 0.5f;
            w.add_monster(placed % 10 == 0 ? "orc-shaman" : "orc", {x, y});
        }
    }
    const float q = static_cast<float>(side) / 4.0f;
    return {engine::Vector2{128.0f - q, 128.0f - q},
            {128.0f + q, 128.0f - q},
            {128.0f - q, 128.0f + q},
            {128.0f + q, 128.0f + q}};
}

// Ticks of the horde after it has had 200 ticks to close on the players, a
// fixed number of them so that every run measures the same ticks. The time
// is the tick's; "separation" is the share of it that the separation pass
// takes when run again on each tick's outcome (the bodies are put back
// after it, so the world goes on as if it had not).
void BM_WorldStepCrowded(benchmark::State& state) {
    sim::set_balance(table());
    sim::WorldSim w(3, map());
    const int64_t count = state.range(0);
    std::array<engine::Vector2, 4> at = add_horde(w, count);
    // The players join after the horde, as in a match where they walk into one.
    std::vector<int64_t> players = add_players(w, at);
    int64_t t = 0;
    for (; t < 200; ++t) w.step(walking(players, t));
    using Clock = std::chrono::steady_clock;
    double tick_s = 0.0, separation_s = 0.0;
    std::vector<engine::Vector2> kept;
    for (auto _ : state) {
        const sim::CmdMap cmds = walking(players, t);
        Clock::time_point a = Clock::now();
        sim::EventList ev = w.step(cmds);
        Clock::time_point b = Clock::now();
        benchmark::DoNotOptimize(ev);
        kept.clear();
        for (const sim::EntityPtr& e : w.entities) kept.push_back(e->pos);
        Clock::time_point c = Clock::now();
        sim::Separation::run(w);
        Clock::time_point d = Clock::now();
        for (size_t i = 0; i < kept.size(); ++i) w.entities[i]->pos = kept[i];
        const double step = std::chrono::duration<double>(b - a).count();
        tick_s += step;
        separation_s += std::chrono::duration<double>(d - c).count();
        state.SetIterationTime(step);
        ++t;
    }
    state.counters["separation"] = tick_s > 0.0 ? separation_s / tick_s : 0.0;
    sim::set_balance({});
}
BENCHMARK(BM_WorldStepCrowded)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The separation pass alone, on the horde of the benchmark above after its
// 200 ticks: the bodies are put back after each pass, so every pass starts
// from the same crowd.
void BM_SeparationCrowded(benchmark::State& state) {
    sim::set_balance(table());
    sim::WorldSim w(3, map());
    std::array<engine::Vector2, 4> at = add_horde(w, state.range(0));
    std::vector<int64_t> players = add_players(w, at);
    for (int64_t t = 0; t < 200; ++t) w.step(walking(players, t));
    std::vector<engine::Vector2> kept;
    for (const sim::EntityPtr& e : w.entities) kept.push_back(e->pos);
    for (auto _ : state) {
        sim::Separation::run(w);
        for (size_t i = 0; i < kept.size(); ++i) w.entities[i]->pos = kept[i];
    }
    state.counters["por_entidade"] = benchmark::Counter(
        static_cast<double>(kept.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    sim::set_balance({});
}
BENCHMARK(BM_SeparationCrowded)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Six spells of the travelling and lasting forms and one aura, cast in turn.
engine::Dictionary casting_spells() {
    using engine::Dictionary;
    return Dictionary{
        {"volley", Dictionary{{"forma", "proj"},
                              {"mult", 1.0},
                              {"count", 3},
                              {"spread_deg", 30.0},
                              {"pierce", 1},
                              {"cooldown", 0.5},
                              {"fork", Dictionary{{"n", 2}, {"chance", 50}}},
                              {"explode", Dictionary{{"radius", 1.5}, {"mult", 0.5}}}}},
        {"ray", Dictionary{{"forma", "beam"}, {"mult", 0.4}, {"cooldown", 2.0}}},
        {"totems", Dictionary{{"forma", "summon"},
                              {"totem", true},
                              {"count", 2},
                              {"duration", 8.0},
                              {"cooldown", 4.0}}},
        {"snare",
         Dictionary{
             {"forma", "trap"}, {"mult", 1.0}, {"radius", 1.5}, {"range", 6.0}, {"cooldown", 1.0}}},
        {"ring",
         Dictionary{{"forma", "orbit"}, {"mult", 0.3}, {"duration", 4.0}, {"cooldown", 4.0}}},
        {"pack",
         Dictionary{{"forma", "summon"}, {"count", 2}, {"duration", 6.0}, {"cooldown", 3.0}}},
        {"halo", Dictionary{{"forma", "aura"},
                            {"mult", 0.2},
                            {"radius", 3.0},
                            {"mods", Dictionary{{"inc_dano", 5}}},
                            {"enemy_mods",
                             Dictionary{{"slow_pct", 10.0}, {"inc_dano_recebido_fogo", 5.0}}}}},
    };
}

// The same world with the players casting a spell in every slot, in turn,
// towards where they face, with an aura each.
void BM_WorldStepCasting(benchmark::State& state) {
    sim::set_balance(table());
    sim::Spells::set_catalog(casting_spells(), {});
    sim::WorldSim w(3, map());
    std::vector<int64_t> players;
    const char* ids[] = {"volley", "ray", "totems", "snare", "ring", "pack"};
    for (int i = 0; i < 4; ++i) {
        sim::Entity* p = w.add_player({40.0f + 50.0f * static_cast<float>(i), 128.0f});
        p->hp = p->hp_max = 1e9;
        for (int64_t s = 1; s <= 6; ++s)
            p->loadout.set(s, engine::Dictionary{{"id", ids[s - 1]}, {"runas", engine::Array()}});
        p->auras = {"halo"};
        w.rules.apply_loadout(&w, *p);
        players.push_back(p->id);
    }
    add_monsters(w, state.range(0));
    int64_t t = 0;
    for (auto _ : state) {
        sim::CmdMap cmds;
        for (size_t i = 0; i < players.size(); ++i) {
            float a = static_cast<float>(t + static_cast<int64_t>(i) * 40) * 0.02f;
            engine::Vector2 dir = engine::Vector2::from_angle(a);
            sim::Cmd c = sim::make_cmd(t, dir, t % 3 == 0, t % 5 == 0 ? 1 + (t / 5) % 6 : 0);
            c.aim = dir;
            c.point = w.get_entity(players[i])->pos + dir * 4.0f;
            cmds[players[i]] = c;
        }
        sim::EventList ev = w.step(cmds);
        benchmark::DoNotOptimize(ev);
        ++t;
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    sim::Spells::set_catalog({}, {});
    sim::set_balance({});
}
BENCHMARK(BM_WorldStepCasting)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
