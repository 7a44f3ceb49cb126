#include "game/sim/separation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

int32_t cell_index(double v, int32_t size) {
    double c = std::floor(v / Separation::CELL) + 1.0;
    if (!(c >= 0.0)) return 0;  // also NaN
    return static_cast<int32_t>(std::min(c, static_cast<double>(size - 1)));
}

}  // namespace

void Separation::run(WorldSim& w) {
    const double strength = bal_real("separation", "strength");
    const double max_push = bal_real("separation", "max_push");
    const double player_factor = bal_real("separation", "player_factor");
    const double boss_factor = bal_real("separation", "boss_factor");

    const size_t n = w.entities.size();
    const int32_t gw = static_cast<int32_t>(w.col.cols / 2 + 3);
    const int32_t gh = static_cast<int32_t>(w.col.rows / 2 + 3);
    const size_t cells = static_cast<size_t>(gw) * static_cast<size_t>(gh);
    if (w.head_.size() != cells) {
        w.head_.resize(cells);
        w.occupied_.resize(cells / 64 + 1);
    }
    if (w.next_.size() != n) {
        w.next_.resize(n);
        w.ppos_.resize(n);
        w.push_.resize(n);
        w.prad_.resize(n);
        w.pfac_.resize(n);
        w.pcx_.resize(n);
        w.pcy_.resize(n);
    }
    std::fill(w.head_.begin(), w.head_.end(), -1);
    std::fill(w.occupied_.begin(), w.occupied_.end(), 0);

    // Each entity goes to the front of its cell's list, so a list runs from the
    // highest index down. The dead stay out of the grid, marked by a column of -1.
    // The entities lie apart in memory: each is asked for well before it is read.
    constexpr size_t AHEAD = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) __builtin_prefetch(w.entities[i + AHEAD].get());
        const Entity& e = *w.entities[i];
        w.ppos_[i] = e.pos;
        w.prad_[i] = e.radius;
        w.pfac_[i] = e.is_player() ? player_factor : e.is_boss() ? boss_factor : 1.0;
        w.push_[i] = Vector2();
        w.next_[i] = -1;
        w.pcx_[i] = -1;
        if (!e.alive) continue;
        w.pcx_[i] = cell_index(e.pos.x, gw);
        w.pcy_[i] = cell_index(e.pos.y, gh);
        size_t c = static_cast<size_t>(w.pcy_[i]) * static_cast<size_t>(gw) +
                   static_cast<size_t>(w.pcx_[i]);
        w.next_[i] = w.head_[c];
        w.head_[c] = static_cast<int32_t>(i);
        w.occupied_[c / 64] |= uint64_t{1} << (c % 64);
    }

    // Each pair once, from its lower index: a list is left at the first entry
    // not above i. The order of the pushes' sums is the one of visiting every
    // entry and skipping those.
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const int32_t cx = w.pcx_[i], cy = w.pcy_[i];
        if (cx < 0) continue;
        const Vector2 pi = w.ppos_[i];
        const double ri = w.prad_[i];
        const int32_t si = static_cast<int32_t>(i);
        // Which of the nine cells hold an entity, from the small occupancy
        // bitmap and without a branch per cell (most are empty); then those
        // cells in row order.
        // The grid's margin keeps every entity on the map off its border.
        std::array<size_t, 9> around;
        unsigned k = 0;
        if (cx >= 1 && cy >= 1 && cx <= gw - 2 && cy <= gh - 2) {
            const size_t g = static_cast<size_t>(gw);
            const size_t b = static_cast<size_t>(cy - 1) * g + static_cast<size_t>(cx - 1);
            around = {b,         b + 1,     b + 2,         b + g,        b + g + 1,
                      b + g + 2, b + 2 * g, b + 2 * g + 1, b + 2 * g + 2};
            k = 9;
        } else {
            for (int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, gh - 1); ++y)
                for (int32_t x = std::max(cx - 1, 0); x <= std::min(cx + 1, gw - 1); ++x)
                    around[k++] =
                        static_cast<size_t>(y) * static_cast<size_t>(gw) + static_cast<size_t>(x);
        }
        const int32_t* head = w.head_.data();
        const uint64_t* occupied = w.occupied_.data();
        uint32_t full = 0;
        for (unsigned q = 0; q < k; ++q)
            full |= static_cast<uint32_t>((occupied[around[q] / 64] >> (around[q] % 64)) & 1) << q;
        for (; full != 0; full &= full - 1) {
            const size_t cell = around[static_cast<size_t>(std::countr_zero(full))];
            for (int32_t j = head[cell]; j > si; j = w.next_[static_cast<size_t>(j)]) {
                size_t uj = static_cast<size_t>(j);
                Vector2 d = pi - w.ppos_[uj];
                double dd = static_cast<double>(d.length());
                double sum = ri + w.prad_[uj];
                if (dd >= sum) continue;
                Vector2 dir =
                    dd <= 0.001
                        ? Vector2::from_angle(static_cast<float>(0.7 * static_cast<double>(i)))
                        : d / dd;
                double amount = (sum - dd) * strength;
                w.push_[i] += dir * amount * w.pfac_[i];
                w.push_[uj] -= dir * amount * w.pfac_[uj];
                any = true;
            }
        }
    }
    if (!any) return;

    for (size_t i = 0; i < n; ++i) {
        Vector2 push = w.push_[i];
        if (push.length_squared() <= 1e-7f) continue;
        Entity& e = *w.entities[i];
        Vector2 delta = push.limit_length(static_cast<float>(max_push));
        Vector2 np = e.pos + delta;
        e.pos = w.col.is_free(np, e.radius) ? np : w.move_entity(e, delta);
    }
}

}  // namespace sim
