#include "game/sim/collision.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.hpp"

namespace sim {

namespace {

bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

bool Collision::setup(int64_t c, int64_t r, const std::vector<uint8_t>& s) {
    c = std::max<int64_t>(c, 0);
    r = std::max<int64_t>(r, 0);
    bool fits = c == 0 || r <= MAX_TILES / c;
    if (!fits) c = r = 0;
    cols = c;
    rows = r;
    solid.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                            s.size(), static_cast<size_t>(c * r))));
    solid.resize(static_cast<size_t>(c * r), 0);
    open_.assign(static_cast<size_t>(c * r + 63) / 64, 0);
    for (int64_t ty = 1; ty + 1 < r; ++ty) {
        for (int64_t tx = 1; tx + 1 < c; ++tx) {
            bool clear = true;
            for (int64_t y = ty - 1; y <= ty + 1 && clear; ++y) {
                const uint8_t* row = solid.data() + y * c;
                clear = row[tx - 1] == 0 && row[tx] == 0 && row[tx + 1] == 0;
            }
            if (!clear) continue;
            const auto i = static_cast<size_t>(ty * c + tx);
            open_[i / 64] |= uint64_t(1) << (i % 64);
        }
    }
    return fits;
}

// The centre's tile is in the open map; the caller has checked that the
// centre is finite. Only tiles of the grid are in it, so the casts are exact.
bool Collision::in_open(double px, double py) const {
    if (!(px >= 1.0 && py >= 1.0 && px < static_cast<double>(cols - 1) &&
          py < static_cast<double>(rows - 1))) {
        return false;
    }
    const auto i = static_cast<size_t>(static_cast<int64_t>(py) * cols + static_cast<int64_t>(px));
    return (open_[i / 64] >> (i % 64) & 1) != 0;
}

bool Collision::is_solid(int64_t tx, int64_t ty) const {
    if (tx < 0 || ty < 0 || tx >= cols || ty >= rows) return true;
    return solid[static_cast<size_t>(ty * cols + tx)] != 0;
}

bool Collision::circle_hits(Vector2 p, double r) const {
    double px = p.x, py = p.y;
    if (!std::isfinite(px) || !std::isfinite(py) || std::isnan(r)) return true;
    if (!(r > 0.0)) return false;  // touching never counts, so a point circle hits nothing
    // Within 1 of the centre lie only its tile and the eight around it.
    if (r <= 1.0 && in_open(px, py)) return false;
    double lo = -1.0, hi_x = static_cast<double>(cols), hi_y = static_cast<double>(rows);
    // A centre beyond the first ring of outside tiles lies in a solid tile.
    if (px < lo || py < lo || px >= hi_x + 1.0 || py >= hi_y + 1.0) return true;
    // Outside tiles further out than that ring are never nearer than the ring
    // itself, so clamping the scan keeps the answer and the integers small.
    int64_t x0 = static_cast<int64_t>(std::max(std::floor(px - r), lo));
    int64_t x1 = static_cast<int64_t>(std::min(std::floor(px + r), hi_x));
    int64_t y0 = static_cast<int64_t>(std::max(std::floor(py - r), lo));
    int64_t y1 = static_cast<int64_t>(std::min(std::floor(py + r), hi_y));
    double rr = r * r;
    // Inside the grid the tiles are read without the bounds test of each.
    if (x0 >= 0 && y0 >= 0 && x1 < cols && y1 < rows) {
        for (int64_t ty = y0; ty <= y1; ++ty) {
            const uint8_t* row = solid.data() + ty * cols;
            for (int64_t tx = x0; tx <= x1; ++tx) {
                if (row[tx] == 0) continue;
                double nx = std::clamp(px, static_cast<double>(tx), static_cast<double>(tx + 1));
                double ny = std::clamp(py, static_cast<double>(ty), static_cast<double>(ty + 1));
                double dx = px - nx, dy = py - ny;
                if (dx * dx + dy * dy < rr) return true;
            }
        }
        return false;
    }
    for (int64_t ty = y0; ty <= y1; ++ty) {
        for (int64_t tx = x0; tx <= x1; ++tx) {
            if (!is_solid(tx, ty)) continue;
            double nx = std::clamp(px, static_cast<double>(tx), static_cast<double>(tx + 1));
            double ny = std::clamp(py, static_cast<double>(ty), static_cast<double>(ty + 1));
            double dx = px - nx, dy = py - ny;
            if (dx * dx + dy * dy < rr) return true;
        }
    }
    return false;
}

Vector2 Collision::move_circle(Vector2 p, Vector2 delta, double r) const {
    if (!finite(p) || !finite(delta) || !std::isfinite(r)) return p;
    double len = delta.length();
    if (len <= 0.000001) return p;
    // Past the grid and its ring of outside tiles there is nothing to slide
    // along, so a longer move is cut to that length: an absurd delta must not
    // cost billions of sub-steps.
    double longest = static_cast<double>(cols + rows) + 4.0;
    if (len > longest) {
        delta = delta * static_cast<float>(longest / len);
        len = delta.length();
    }
    bool escaping = circle_hits(p, r);
    int64_t n = engine::saturate_to_int(std::ceil(len / STEP));
    Vector2 sub = delta / static_cast<float>(n);
    float max_x = static_cast<float>(cols), max_y = static_cast<float>(rows);
    // While escaping every move is accepted, so the centre is held over the
    // grid: outside it everything is solid and the body would never stand clear.
    auto hold = [&](Vector2 q) {
        return Vector2{std::clamp(q.x, 0.0f, max_x), std::clamp(q.y, 0.0f, max_y)};
    };
    for (int64_t i = 0; i < n; ++i) {
        if (sub.x != 0.0f) {
            Vector2 q{p.x + sub.x, p.y};
            if (escaping) {
                p = hold(q);
            } else if (!circle_hits(q, r)) {
                p = q;
            }
        }
        if (sub.y != 0.0f) {
            Vector2 q{p.x, p.y + sub.y};
            if (escaping) {
                p = hold(q);
            } else if (!circle_hits(q, r)) {
                p = q;
            }
        }
        if (escaping && !circle_hits(p, r)) escaping = false;
    }
    return p;
}

bool Collision::line_clear(Vector2 a, Vector2 b, double r) const {
    if (!finite(a) || !finite(b) || !std::isfinite(r)) return false;
    Vector2 d = b - a;
    int64_t n = engine::saturate_to_int(std::ceil(static_cast<double>(d.length()) / 0.25));
    if (n <= 0) return !circle_hits(a, r);
    for (int64_t i = 0; i <= n; ++i) {
        Vector2 q = a + d * static_cast<float>(i) / static_cast<float>(n);
        if (circle_hits(q, r)) return false;
    }
    return true;
}

}  // namespace sim
