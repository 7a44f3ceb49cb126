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
    if (s.run.size() != cells) {
        s.run.assign(cells, SeparationScratch::Run{});
        s.occupied.assign(cells / 8 + 2, 0);
    }
    if (s.cell.size() != n) {
        for (auto* v : {&s.pos, &s.slot_pos, &s.push}) v->resize(n);
        for (auto* v : {&s.radius, &s.factor, &s.slot_radius, &s.slot_factor}) v->resize(n);
        for (auto* v : {&s.cell, &s.cx, &s.cy, &s.slot, &s.index, &s.near}) v->resize(n);
        s.used.reserve(n);
    }
    // The buffers as plain pointers: the bitmap's byte stores could otherwise
    // alias every vector's bookkeeping and have it reloaded after each.
    SeparationScratch::Run* const run = s.run.data();
    uint8_t* const occupied = s.occupied.data();
    Vector2* const pos = s.pos.data();
    double* const radius = s.radius.data();
    double* const factor = s.factor.data();
    int32_t* const cell_of = s.cell.data();
    int32_t* const slot_of = s.slot.data();
    int32_t* const pcx = s.cx.data();
    int32_t* const pcy = s.cy.data();
    int32_t* const index = s.index.data();
    int32_t* const near = s.near.data();
    Vector2* const slot_pos = s.slot_pos.data();
    Vector2* const push = s.push.data();
    double* const slot_radius = s.slot_radius.data();
    double* const slot_factor = s.slot_factor.data();
    const EntityPtr* const entities = w.entities.data();
    s.used.clear();

    // Each cell counts its living entities (in its run's end); the dead stay out of
    // the grid. The entities lie apart in memory: each is asked for well
    // before it is read.
    constexpr size_t AHEAD = 16;
    double widest = 0.0;
    bool odd_radius = false;
    for (size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) ask_for(entities[i + AHEAD].get());
        const Entity& e = *entities[i];
        pos[i] = e.pos;
        radius[i] = e.radius;
        factor[i] = e.is_player() ? player_factor : e.is_boss() ? boss_factor : 1.0;
        cell_of[i] = -1;
        if (!e.alive) continue;
        if (e.radius > widest) widest = e.radius;
        if (!(e.radius >= 0.0 && e.radius < 1e6)) odd_radius = true;
        const int32_t cx = cell_index(e.pos.x, gw), cy = cell_index(e.pos.y, gh);
        const size_t c = static_cast<size_t>(cy) * g + static_cast<size_t>(cx);
        cell_of[i] = static_cast<int32_t>(c);
        pcx[i] = cx;
        pcy[i] = cy;
        if (run[c].end++ == 0) {
            s.used.push_back(static_cast<int32_t>(c));
            occupied[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
        }
    }
    // The cells' runs of slots, then the entities into them from the highest
    // index down, so that each run is its cell's list in that order.
    int32_t next_slot = 0;
    for (int32_t c : s.used) {
        const size_t uc = static_cast<size_t>(c);
        run[uc].first = next_slot;
        next_slot += run[uc].end;
        run[uc].end = run[uc].first;
    }
    for (size_t i = n; i-- > 0;) {
        if (cell_of[i] < 0) continue;
        const size_t k = static_cast<size_t>(run[static_cast<size_t>(cell_of[i])].end++);
        slot_of[i] = static_cast<int32_t>(k);
        index[k] = static_cast<int32_t>(i);
        slot_pos[k] = pos[i];
        slot_radius[k] = radius[i];
        slot_factor[k] = factor[i];
        push[k] = Vector2();
    }

    // Where the nine cells around one lie from the first, in row order.
    const std::array<size_t, 9> step = {0, 1, 2, g, g + 1, g + 2, 2 * g, 2 * g + 1, 2 * g + 2};

    // Each pair once, from its lower index: in index order, an entity leaves
    // its cell's run as it is reached (it is the run's last, the lower ones
    // having left before it), so that every run holds only entries above it.
    // The order of the pushes' sums is the one of visiting every entry of the
    // nine cells in row order, each cell from the highest index down, and
    // skipping those not above the entity.
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const int32_t ci = cell_of[i];
        if (ci < 0) continue;
        run[static_cast<size_t>(ci)].end -= 1;
        const int32_t cx = pcx[i], cy = pcy[i];
        // Which of the nine cells around hold an entity, then those cells in
        // row order. The grid's margin keeps every entity on the map off its
        // border, where each row's three cells are one read of the bitmap.
        std::array<size_t, 9> around;
        const size_t* cell_at = around.data();
        size_t corner = 0;
        uint32_t full = 0;
        if (cx >= 1 && cy >= 1 && cx <= gw - 2 && cy <= gh - 2) {
            corner = static_cast<size_t>(cy - 1) * g + static_cast<size_t>(cx - 1);
            cell_at = step.data();
            full = three_bits(occupied, corner) | three_bits(occupied, corner + g) << 3 |
                   three_bits(occupied, corner + 2 * g) << 6;
            if (!odd_radius) full &= within_reach(pos[i], cx, cy, radius[i] + widest);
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
        const size_t si = static_cast<size_t>(slot_of[i]);
        const Vector2 pi = pos[i];
        const double ri = radius[i];
        const double fi = factor[i];
        const float clear =
            odd_radius ? std::numeric_limits<float>::infinity() : clear_beyond(ri + widest);
        Vector2 own = push[si];
        // The entries near enough, in visiting order, found without a branch
        // per entry; then the contacts among them.
        size_t m = 0;
        for (; full != 0; full &= full - 1) {
            const size_t c = corner + cell_at[static_cast<size_t>(std::countr_zero(full))];
            const size_t stop = static_cast<size_t>(run[c].end);
            for (size_t k = static_cast<size_t>(run[c].first); k < stop; ++k) {
                near[m] = static_cast<int32_t>(k);
                m += (pi - slot_pos[k]).length_squared() > clear ? 0 : 1;
            }
        }
        for (size_t q = 0; q < m; ++q) {
            const size_t k = static_cast<size_t>(near[q]);
            Vector2 dir;
            double amount = 0.0;
            if (!contact(pi - slot_pos[k], ri + slot_radius[k], strength, i, dir, amount)) continue;
            own += dir * amount * fi;
            push[k] -= dir * amount * slot_factor[k];
            any = true;
        }
        push[si] = own;
    }

    // The grid is left empty for the next pass.
    for (int32_t c : s.used) {
        run[static_cast<size_t>(c)].end = 0;
        occupied[static_cast<size_t>(c) / 8] = 0;
    }
    if (!any) return;

    // The moves, from what was read of each entity: those that stay clear of
    // walls only write it.
    for (size_t i = 0; i < n; ++i) {
        if (cell_of[i] < 0) continue;
        const Vector2 p = push[static_cast<size_t>(slot_of[i])];
        if (p.length_squared() <= 1e-7f) continue;
        Entity& e = *entities[i];
        Vector2 delta = p.limit_length(static_cast<float>(max_push));
        Vector2 np = pos[i] + delta;
        e.pos = w.col.is_free(np, radius[i]) ? np : w.move_entity(e, delta);
    }
}

}  // namespace sim
