#include "game/sim/separation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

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

// Asks for the part of an entity that the pass reads (kind, life, position
// and radius), which may straddle two cache lines.
void ask_for(const Entity* e) {
    __builtin_prefetch(&e->alive);
    __builtin_prefetch(&e->radius);
}

// A squared distance past which no body is within `reach` (at least 0): most
// bodies around are clear of an entity, which their squared distance tells
// without the root. The room above the square covers the root's rounding
// and the narrowing to single precision.
float clear_beyond(double reach) {
    return static_cast<float>(reach * reach * (1.0 + 4e-6));
}

// Which of the nine cells around an entity's own (an inner one, bit k for
// row k / 3 and column k % 3) may hold a body within `reach` of it. Inside
// the map a cell spans [2 (c - 1), 2 c) on each axis and the border cells
// hold what lies beyond, so a neighbouring column is at least the gap to the
// own cell's edge away. The margin stays above what the rounding of a
// distance in single precision can take off it.
uint32_t within_reach(Vector2 p, int32_t cx, int32_t cy, double reach) {
    const double limit = reach * 1.0001 + 1e-4;
    const double fx = static_cast<double>(p.x) - 2.0 * static_cast<double>(cx - 1);
    const double fy = static_cast<double>(p.y) - 2.0 * static_cast<double>(cy - 1);
    const uint32_t cols = 2u | (fx > limit ? 0u : 1u) | (2.0 - fx > limit ? 0u : 4u);
    const uint32_t rows = 070u | (fy > limit ? 0u : 07u) | (2.0 - fy > limit ? 0u : 0700u);
    return cols * 0111u & rows;  // the columns' bits repeated in each row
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
        for (auto* v : {&s.cx, &s.cy, &s.next, &s.near}) v->resize(n);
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
    int32_t* const near = s.near.data();
    const EntityPtr* const entities = w.entities.data();

    // Each entity goes to the front of its cell's list, so a list runs from the
    // highest index down. The dead stay out of the grid, marked by a column of -1.
    // The entities lie apart in memory: each is asked for well before it is read.
    // The widest body bounds how far a contact reaches; radii that are not
    // plain lengths turn the bounds off.
    constexpr size_t AHEAD = 16;
    double widest = 0.0;
    bool odd_radius = false;
    for (size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) ask_for(entities[i + AHEAD].get());
        const Entity& e = *entities[i];
        pos[i] = e.pos;
        radius[i] = e.radius;
        factor[i] = e.is_player() ? player_factor : e.is_boss() ? boss_factor : 1.0;
        push[i] = Vector2();
        pcx[i] = -1;
        if (!e.alive) continue;
        if (e.radius > widest) widest = e.radius;
        if (!(e.radius >= 0.0 && e.radius < 1e6)) odd_radius = true;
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
        const Vector2 pi = pos[i];
        const double ri = radius[i];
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
            if (full != 020u && !odd_radius) full &= within_reach(pos[i], cx, cy, ri + widest);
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
        // The entries near enough, in visiting order, found without a branch
        // per entry; then the contacts among them.
        const float clear =
            odd_radius ? std::numeric_limits<float>::infinity() : clear_beyond(ri + widest);
        size_t m = 0;
        for (; full != 0; full &= full - 1) {
            const size_t cell = first + cell_at[static_cast<size_t>(std::countr_zero(full))];
            for (int32_t j = head[cell]; j > si; j = next[static_cast<size_t>(j)]) {
                near[m] = j;
                m += (pi - pos[static_cast<size_t>(j)]).length_squared() > clear ? 0 : 1;
            }
        }
        for (size_t q = 0; q < m; ++q) {
            const size_t uj = static_cast<size_t>(near[q]);
            Vector2 dir;
            double amount = 0.0;
            if (!contact(pi - pos[uj], ri + radius[uj], strength, i, dir, amount)) continue;
            push[i] += dir * amount * factor[i];
            push[uj] -= dir * amount * factor[uj];
            any = true;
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
        // From what was read of the entity: a move clear of walls only writes it.
        Entity& e = *entities[i];
        Vector2 delta = push[i].limit_length(static_cast<float>(max_push));
        Vector2 np = pos[i] + delta;
        e.pos = w.col.is_free(np, radius[i]) ? np : w.move_entity(e, delta);
    }
}

}  // namespace sim
