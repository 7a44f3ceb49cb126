/*
 * Keeps the dead as piles, one per tile, and draws each corpse as a blood pool, drops and a body.
 * adicionar() turns a position into a tile, appends to that tile's pile and to ordem_, then drops
 * the oldest corpse once the total passes MAX_TOTAL. ordem_ and pilhas_ must change together,
 * because the front of ordem_ names the pile whose first corpse is the oldest of all. on_draw()
 * keeps no shapes: it derives them again from the corpse's seed and its place in the pile.
 */
#include "game/view/corpos_layer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/seeded_random.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "game/view/monstros_visual.hpp"

namespace view {

using engine::Color;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr uint64_t POOL_SEED = 77;
constexpr float POOL_BASE = 21.0f, POOL_GROWTH = 3.0f;
constexpr int POOL_GROWS = 3;  // piles bigger than this many add no more size
constexpr int BODY_SHIFTS = 4;
const Vector2 POOL_SHIFT(3.0f, 4.0f);
const Vector2 BODY_STEP(7.0f, -7.0f);
constexpr double TAU = 6.283185307179586;

float u(engine::SeededRandom& r, double a, double b) {
    return static_cast<float>(r.randf_range(a, b));
}

// The pool's points from the generator of its corpse (which then goes on to
// the drops).
void fill_pool(engine::SeededRandom& rng, int i, Vector2 centre, std::vector<Vector2>& pts) {
    // Corpses 0, 1 and 2 give 21, 24 and 27 pixels; from corpse 3 on the base stays 30.
    const float base = POOL_BASE + static_cast<float>(std::min(i, POOL_GROWS)) * POOL_GROWTH;
    pts.resize(CorposLayer::POOL_POINTS);
    for (int j = 0; j < CorposLayer::POOL_POINTS; ++j) {
        const double a = TAU * j / CorposLayer::POOL_POINTS;
        // One stretch per point keeps the blob a simple polygon.
        const float s = u(rng, 0.7, 1.15) * base;
        pts[static_cast<size_t>(j)] = centre + POOL_SHIFT +
                                      Vector2(static_cast<float>(std::cos(a)) * s * 1.15f,
                                              static_cast<float>(std::sin(a)) * s * 0.72f);
    }
}

}  // namespace

std::vector<Vector2> CorposLayer::pool(uint64_t seed, int i, Vector2 centre) {
    // Must be seeded as in on_draw(), or this outline would differ from the one on screen.
    engine::SeededRandom rng(seed + POOL_SEED);
    std::vector<Vector2> pts;
    fill_pool(rng, i, centre, pts);
    return pts;
}

Vector2 CorposLayer::body_offset(uint64_t seed, int i) {
    engine::SeededRandom rng(seed);
    const Vector2 jitter(u(rng, -6, 6), u(rng, -3, 3));
    // The third body (i = 2) shifts by (14, -14) before jitter; from the fifth on the shift stays
    // (28, -28).
    return jitter + BODY_STEP * static_cast<float>(std::min(i, BODY_SHIFTS));
}

CorposLayer::CorposLayer() : engine::CanvasItem("Corpos") {}

uint64_t CorposLayer::seed_of(Vector2i tile, int n) {
    // splitmix64 over the three numbers: nearby tiles get unrelated layouts.
    uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(tile.x)) << 32) ^
                 static_cast<uint64_t>(static_cast<uint32_t>(tile.y));
    // With n alone, the first corpse of tile (0, 0) would start from 0, which the mixing steps
    // leave at 0; hence the + 1.
    z += 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(n) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) >> 1;  // kept clear of the top bit, so seed + 77 never wraps
}

CorposLayer::Pilha* CorposLayer::pilha(Vector2i tile) {
    for (Pilha& p : pilhas_)
        if (p.tile == tile) return &p;
    return nullptr;
}

void CorposLayer::adicionar(const std::string& tipo, Vector2 pos) {
    // Positions come from the server: one that names no tile adds nothing.
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || std::fabs(pos.x) > MAX_TILE ||
        std::fabs(pos.y) > MAX_TILE)
        return;
    // floor puts -0.5 in tile -1, where a plain cast would give tile 0. The range check above
    // keeps the conversion to int defined.
    const Vector2i tile(static_cast<int>(std::floor(pos.x)), static_cast<int>(std::floor(pos.y)));
    Pilha* p = pilha(tile);
    if (!p) {
        pilhas_.push_back(Pilha{tile, {}});
        // Taken after the push, since growing pilhas_ can move its elements.
        p = &pilhas_.back();
    }
    p->corpos.push_back(Corpo{tipo, seed_of(tile, static_cast<int>(p->corpos.size()))});
    ordem_.push_back(tile);
    if (static_cast<int>(ordem_.size()) > MAX_TOTAL) {
        const Vector2i oldest = ordem_.front();
        ordem_.pop_front();
        auto it = std::find_if(pilhas_.begin(), pilhas_.end(),
                               [&](const Pilha& q) { return q.tile == oldest; });
        if (it != pilhas_.end()) {
            // Piles are oldest first, so the corpse that the front of ordem_ stands for is the
            // first of its pile.
            it->corpos.erase(it->corpos.begin());
            // No pile stays empty; a later corpse on this tile starts a new pile, drawn after the
            // existing ones.
            if (it->corpos.empty()) pilhas_.erase(it);
        }
    }
    queue_redraw();
}

void CorposLayer::on_draw(engine::DrawList& list) {
    std::vector<Vector2> pts;
    for (const Pilha& p : pilhas_) {
        const Vector2 tile(static_cast<float>(p.tile.x), static_cast<float>(p.tile.y));
        const Vector2 centre = (tile + Vector2(0.5f, 0.5f)) * TILE_PX;
        for (size_t i = 0; i < p.corpos.size(); ++i) {
            const Corpo& c = p.corpos[i];
            const Color blood = MonstrosVisual::cor_sangue(c.tipo);
            engine::SeededRandom rng(c.seed + POOL_SEED);
            // The drops below go on with this generator, so changing how many numbers fill_pool()
            // takes also moves the drops.
            fill_pool(rng, static_cast<int>(i), centre, pts);
            list.draw_polygon(pts, blood);
            for (int d = 0; d < DROPS; ++d) {
                const Vector2 at = centre + Vector2(u(rng, -30, 30), u(rng, -16, 20));
                list.draw_circle(at, u(rng, 2.0, 4.5), blood.with_alpha(blood.a * 0.85f));
            }
        }
        const Vector2 corner = (tile + Vector2(1.0f, 1.0f)) * TILE_PX;
        // A second pass, so that no pool of this pile covers one of its bodies.
        for (size_t i = 0; i < p.corpos.size(); ++i) {
            const Corpo& c = p.corpos[i];
            std::shared_ptr<engine::Texture> img = MonstrosVisual::cadaver(c.tipo);
            if (!img) continue;
            const Vector2 size = img->size() * ESCALA;
            list.draw_texture_rect(
                img, engine::Rect2{corner + body_offset(c.seed, static_cast<int>(i)) - size, size});
        }
    }
}

}  // namespace view
