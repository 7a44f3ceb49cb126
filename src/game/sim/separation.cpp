#include "game/sim/separation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

inline int32_t cell_index(double v, int32_t size) {
    // On the map: halving is exact and truncation is the floor, so this is
    // the general form below without its library call.
    if (v >= 0.0 && v < 1e9)
        return std::min(static_cast<int32_t>(v * (1.0 / Separation::CELL)) + 1, size - 1);
    double c = std::floor(v / Separation::CELL) + 1.0;
    if (!(c >= 0.0)) return 0;  // also NaN
    return static_cast<int32_t>(std::min(c, static_cast<double>(size - 1)));
}

// The bits of cells c, c + 1 and c + 2, c's the lowest.
uint32_t three_bits(const uint8_t* bitmap, size_t c) {
    const uint8_t* p = bitmap + c / 8;
    return (uint32_t(p[0]) | uint32_t(p[1]) << 8) >> (c % 8) & 7u;
}

}  // namespace

void Separation::run(WorldSim& w) {
    const double strength = bal_real("separation", "strength");
    const double max_push = bal_real("separation", "max_push");
    const double player_factor = bal_real("separation", "player_factor");
    const double boss_factor = bal_real("separation", "boss_factor");

    SeparationScratch& s = w.separation_;
    const size_t n = w.entities.size();
    const int32_t gw = static_cast<int32_t>(w.col.cols / 2 + 3);
    const int32_t gh = static_cast<int32_t>(w.col.rows / 2 + 3);
    const size_t g = static_cast<size_t>(gw);
    const size_t cells = g * static_cast<size_t>(gh);
    if (s.head.size() != cells) {
        s.head.assign(cells, -1);
        s.occupied.assign(cells / 8 + 2, 0);
    }
    if (s.next.size() != n) {
        for (auto* v : {&s.pos, &s.push}) v->resize(n);
        for (auto* v : {&s.radius, &s.factor}) v->resize(n);
        for (auto* v : {&s.cx, &s.cy, &s.next}) v->resize(n);
    }
    // The buffers as plain pointers: the bitmap's byte stores could otherwise
    // alias every vector's bookkeeping and have it reloaded after each.
    int32_t* const head = s.head.data();
    uint8_t* const occupied = s.occupied.data();
    Vector2* const pos = s.pos.data();
    Vector2* const push = s.push.data();
    double* const radius = s.radius.data();
    double* const factor = s.factor.data();
    int32_t* const pcx = s.cx.data();
    int32_t* const pcy = s.cy.data();
    int32_t* const next = s.next.data();
    const EntityPtr* const entities = w.entities.data();

    // Each entity goes to the front of its cell's list, so a list runs from the
    // highest index down. The dead stay out of the grid, marked by a column of -1.
    // The entities lie apart in memory: each is asked for well before it is read.
    constexpr size_t AHEAD = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) __builtin_prefetch(entities[i + AHEAD].get());
        const Entity& e = *entities[i];
        pos[i] = e.pos;
        radius[i] = e.radius;
        factor[i] = e.is_player() ? player_factor : e.is_boss() ? boss_factor : 1.0;
        push[i] = Vector2();
        pcx[i] = -1;
        if (!e.alive) continue;
        const int32_t cx = cell_index(e.pos.x, gw), cy = cell_index(e.pos.y, gh);
        pcx[i] = cx;
        pcy[i] = cy;
        const size_t c = static_cast<size_t>(cy) * g + static_cast<size_t>(cx);
        next[i] = head[c];
        head[c] = static_cast<int32_t>(i);
        occupied[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    }

    // Where the nine cells around one lie from the first, in row order.
    const std::array<size_t, 9> step = {0, 1, 2, g, g + 1, g + 2, 2 * g, 2 * g + 1, 2 * g + 2};

    // Each pair once, from its lower index: a list is left at the first entry
    // not above i. The order of the pushes' sums is the one of visiting every
    // entry and skipping those.
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const int32_t cx = pcx[i], cy = pcy[i];
        if (cx < 0) continue;
        const int32_t si = static_cast<int32_t>(i);
        // Which of the nine cells around hold an entity, then those cells in
        // row order. The grid's margin keeps every entity on the map off its
        // border, where each row's three cells are one read of the bitmap.
        std::array<size_t, 9> around;
        const size_t* cell_at = around.data();
        size_t first = 0;
        uint32_t full = 0;
        if (cx >= 1 && cy >= 1 && cx <= gw - 2 && cy <= gh - 2) {
            first = static_cast<size_t>(cy - 1) * g + static_cast<size_t>(cx - 1);
            cell_at = step.data();
            full = three_bits(occupied, first) | three_bits(occupied, first + g) << 3 |
                   three_bits(occupied, first + 2 * g) << 6;
        } else {
            unsigned k = 0;
            for (int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, gh - 1); ++y) {
                for (int32_t x = std::max(cx - 1, 0); x <= std::min(cx + 1, gw - 1); ++x) {
                    around[k] = static_cast<size_t>(y) * g + static_cast<size_t>(x);
                    full |= (three_bits(occupied, around[k]) & 1u) << k;
                    ++k;
                }
            }
        }
        const Vector2 pi = pos[i];
        const double ri = radius[i];
        for (; full != 0; full &= full - 1) {
            const size_t cell = first + cell_at[static_cast<size_t>(std::countr_zero(full))];
            for (int32_t j = head[cell]; j > si; j = next[static_cast<size_t>(j)]) {
                const size_t uj = static_cast<size_t>(j);
                Vector2 dir;
                double amount = 0.0;
                if (!contact(pi - pos[uj], ri + radius[uj], strength, i, dir, amount)) continue;
                push[i] += dir * amount * factor[i];
                push[uj] -= dir * amount * factor[uj];
                any = true;
            }
        }
    }

    // The grid is left empty for the next pass.
    for (size_t i = 0; i < n; ++i) {
        if (pcx[i] < 0) continue;
        const size_t c = static_cast<size_t>(pcy[i]) * g + static_cast<size_t>(pcx[i]);
        head[c] = -1;
        occupied[c / 8] = 0;
    }
    if (!any) return;

    for (size_t i = 0; i < n; ++i) {
        if (push[i].length_squared() <= 1e-7f) continue;
        Entity& e = *entities[i];
        Vector2 delta = push[i].limit_length(static_cast<float>(max_push));
        Vector2 np = e.pos + delta;
        e.pos = w.col.is_free(np, e.radius) ? np : w.move_entity(e, delta);
    }
}

}  // namespace sim
