#include "game/sim/separation.hpp"

#include <algorithm>
#include <cmath>

#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

int64_t cell_index(double v, int64_t size) {
    double c = std::floor(v / Separation::CELL) + 1.0;
    if (!(c >= 0.0)) return 0;  // also NaN
    return std::min<int64_t>(static_cast<int64_t>(std::min(c, 1e15)), size - 1);
}

}  // namespace

void Separation::run(WorldSim& w) {
    engine::Dictionary s = bal_section("separation");
    double strength = s.get_float("strength");
    double max_push = s.get_float("max_push");
    double player_factor = s.get_float("player_factor");
    double boss_factor = s.get_float("boss_factor");

    const size_t n = w.entities.size();
    const int64_t gw = w.col.cols / 2 + 3;
    const int64_t gh = w.col.rows / 2 + 3;
    const size_t cells = static_cast<size_t>(gw * gh);
    if (w.head_.size() != cells) w.head_.resize(cells);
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

    for (size_t i = 0; i < n; ++i) {
        const Entity& e = *w.entities[i];
        w.ppos_[i] = e.pos;
        w.prad_[i] = e.radius;
        w.pfac_[i] = e.is_player() ? player_factor : e.kind == "boss" ? boss_factor : 1.0;
        w.push_[i] = Vector2();
        w.next_[i] = -1;
        if (!e.alive) continue;
        w.pcx_[i] = cell_index(e.pos.x, gw);
        w.pcy_[i] = cell_index(e.pos.y, gh);
        size_t c = static_cast<size_t>(w.pcy_[i] * gw + w.pcx_[i]);
        w.next_[i] = w.head_[c];
        w.head_[c] = static_cast<int64_t>(i);
    }

    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (!w.entities[i]->alive) continue;
        Vector2 pi = w.ppos_[i];
        int64_t cx = w.pcx_[i], cy = w.pcy_[i];
        for (int64_t y = cy - 1; y <= cy + 1; ++y) {
            if (y < 0 || y >= gh) continue;
            for (int64_t x = cx - 1; x <= cx + 1; ++x) {
                if (x < 0 || x >= gw) continue;
                for (int64_t j = w.head_[static_cast<size_t>(y * gw + x)]; j != -1;
                     j = w.next_[static_cast<size_t>(j)]) {
                    size_t uj = static_cast<size_t>(j);
                    if (uj <= i) continue;
                    Vector2 d = pi - w.ppos_[uj];
                    double dd = static_cast<double>(d.length());
                    double sum = w.prad_[i] + w.prad_[uj];
                    if (dd >= sum) continue;
                    Vector2 dir =
                        dd <= 0.001
                            ? Vector2::from_angle(static_cast<float>(0.7 * static_cast<double>(i)))
                            : d / static_cast<float>(dd);
                    double amount = (sum - dd) * strength;
                    w.push_[i] += dir * amount * w.pfac_[i];
                    w.push_[uj] -= dir * amount * w.pfac_[uj];
                    any = true;
                }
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
