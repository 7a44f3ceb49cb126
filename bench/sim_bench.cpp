/*
 * Measures circle movement against solid tiles and path finding across nearly the whole map. Both
 * use the same generated walls, so a change to the layout shifts both results.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace {

constexpr int64_t N = 256;

// A 256 x 256 map with a border and long walls every 16 rows and columns,
// each with a gap, so paths have to wind.
std::vector<uint8_t> walled() {
    std::vector<uint8_t> s(static_cast<size_t>(N * N), 0);
    for (int64_t y = 0; y < N; ++y) {
        for (int64_t x = 0; x < N; ++x) {
            bool border = x == 0 || y == 0 || x == N - 1 || y == N - 1;
            // Column 8 is solid in rows 0 to 15 except row 4, and this rule skips rows 16 to 31.
            // Likewise hwall fills row 12 in columns 0 to 15 except column 2, and skips columns 16
            // to 31.
            bool vwall = x % 16 == 8 && (y / 16) % 2 == 0 && y % 16 != 4;
            bool hwall = y % 16 == 12 && (x / 16) % 3 != 1 && x % 16 != 2;
            if (border || vwall || hwall) s[static_cast<size_t>(y * N + x)] = 1;
        }
    }
    return s;
}

void BM_MoveCircle(benchmark::State& state) {
    sim::Collision c;
    c.setup(N, N, walled());
    engine::Vector2 p{7.5f, 7.5f};
    engine::Vector2 delta{0.2f, 0.13f};  // one tick of a fast body
    for (auto _ : state) {
        engine::Vector2 q = c.move_circle(p, delta, 0.4);
        benchmark::DoNotOptimize(q);
        // Starts over near the far edges or when the body did not move at all, so the loop does
        // not go on timing one stuck against a wall.
        p = q.x > 240.0f || q.y > 240.0f || q == p ? engine::Vector2{7.5f, 7.5f} : q;
    }
}
BENCHMARK(BM_MoveCircle);

void BM_AstarPath(benchmark::State& state) {
    sim::set_balance(engine::Dictionary{{"ai", engine::Dictionary{{"respawn_min_s", 5.0}}}});
    std::vector<uint8_t> s = walled();
    engine::PackedByteArray solid;
    for (uint8_t b : s) solid.push_back(b);
    sim::WorldSim w(1, engine::Dictionary{{"cols", N}, {"rows", N}, {"solid", solid}});
    const bool monsters = state.range(0) != 0;
    w.astar_path({2.5f, 2.5f}, {3.5f, 3.5f}, monsters);  // builds the grid outside the timing
    for (auto _ : state) {
        // Both ends are open cells: 250 % 16 is 10, which matches neither wall rule.
        auto path = w.astar_path({2.5f, 2.5f}, {250.5f, 250.5f}, monsters);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_AstarPath)->Arg(0)->Arg(1);

}  // namespace
