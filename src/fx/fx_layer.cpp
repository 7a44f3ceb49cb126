/*
 * Plays short-lived visuals: sheet effects, particles, slashes, rings, bolts and missiles. The
 * play calls take a slot from the pool of their kind and fill it; when take gives none, the
 * request is dropped. advance ages the slots, moves particles and flying missiles and releases
 * what is over, while on_draw paints the state without changing it. Sheet sizes and frame times
 * are looked up in FxDb by id at each use, so slots hold no pointers into its table.
 */
#include "fx/fx_layer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "fx/fx_db.hpp"

namespace fx {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

Color mul(Color a, Color b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Scales the colour's own alpha instead of replacing it, so a half-transparent colour stays so at
// a = 1.
Color alpha(Color c, double a) {
    return c.with_alpha(c.a * static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

const Color WHITE(1, 1, 1, 1);

Vector2 dir_of(float angle) {
    return Vector2(std::cos(angle), std::sin(angle));
}

}  // namespace

const FxLayer::Preset* FxLayer::preset(std::string_view name) {
    for (const Preset& p : PRESETS)
        if (p.name == name) return &p;
    return nullptr;
}

// Octant 0 is centred on +x and the count goes counter-clockwise as seen on screen, where y grows
// downwards; hence the minus on dir.y. Up, (0, -1), is 90 degrees: (90 + 22.5) / 45 = 2.5, so
// octant 2. PAT turns the octant into column and row, packed as row * 3 + column.
int FxLayer::direction_cell(Vector2 dir) {
    double deg = std::atan2(-static_cast<double>(dir.y), static_cast<double>(dir.x)) * 180.0 /
                 std::numbers::pi;
    // Float directions built from an angle miss it by far less than this; a
    // direction exactly on an octant's edge then goes to the octant after it.
    deg = std::round(deg * 1e4) / 1e4;
    if (deg < 0.0) deg += 360.0;
    // The remainder wraps the last half octant: 350 degrees gives 8.27, so 8, which becomes 0.
    int octant = static_cast<int>(std::floor((deg + 22.5) / 45.0)) % 8;
    return PAT[octant][1] * 3 + PAT[octant][0];
}

// Puts the right and bottom edges 16 * s past pos whatever the size, so larger pictures grow up
// and to the left. A 64x64 frame at scale 1 starts at pos - 48 and ends at pos + 16.
Vector2 FxLayer::anchor(Vector2 pos, int w, int h, float s) {
    return pos + Vector2(16.0f - static_cast<float>(w), 16.0f - static_cast<float>(h)) * s;
}

FxLayer::FxLayer() : engine::CanvasItem("Fx") {
    set_z_index(DRAW_Z);
    // The common sheets are read now, before the first hit needs them.
    for (int id : {E_BLOOD, E_POFF, E_EXPLO, E_ENERGY, E_BLUE, E_RED, E_GREEN}) FxDb::tex("e", id);
    FxDb::tex("m", M_FIRE);
}

// Zero lets advance and on_draw return at once, so a new kind of visual must be added to this sum.
int FxLayer::taken() const {
    return effects_.taken() + missiles_.taken() + slashes_.taken() + rings_.taken() +
           bolts_.taken() + particles_.taken();
}

void FxLayer::play_effect(int64_t id, Vector2 pos, float scale, Color t) {
    if (id <= 0 || !FxDb::info("e", id).valid()) return;
    Effect* e = effects_.take();
    if (!e) return;
    e->id = id;
    e->pos = pos;
    e->scale = scale;
    // The tint is mixed in now; changing it later does not recolour effects already playing.
    e->color = mul(t, tint);
    queue_redraw();
}

// Throws n particles with random angle, speed, life, size and shade within the preset's ranges. An
// unknown preset name does nothing, and a full pool cuts the burst short.
void FxLayer::burst(Vector2 pos, std::string_view name, Color color, int n, float scale,
                    Vector2 dir) {
    const Preset* pr = preset(name);
    if (!pr) return;
    // A given direction wins over the preset's upward spread; a near-zero one counts as none.
    bool aimed = dir.length() > 0.01f;
    for (int i = 0; i < n; ++i) {
        Particle* p = particles_.take();
        if (!p) break;
        double ang;
        if (aimed) {
            ang = std::atan2(dir.y, dir.x) + rng_.randf_range(-0.5, 0.5);
        } else if (pr->up) {
            // Minus a quarter turn is up on screen, with about 63 degrees of spread to either
            // side.
            ang = -std::numbers::pi / 2.0 + rng_.randf_range(-1.1, 1.1);
        } else {
            ang = rng_.randf_range(0.0, 2.0 * std::numbers::pi);
        }
        double speed = rng_.randf_range(pr->speed[0], pr->speed[1]) * scale;
        float jx = static_cast<float>(rng_.randf_range(-6.0, 6.0));
        float jy = static_cast<float>(rng_.randf_range(-6.0, 6.0));
        p->pos = pos + Vector2(jx, jy);
        p->life = rng_.randf_range(pr->life[0], pr->life[1]);
        p->size = static_cast<float>(rng_.randf_range(pr->size[0], pr->size[1]) * scale);
        // Varies the shade: 0.25 goes a quarter of the way to white, -0.15 keeps 85% of each
        // channel. Alpha stays unchanged both ways.
        float f = static_cast<float>(rng_.randf_range(-0.15, 0.25));
        p->color = f >= 0.0f
                       ? color.lerp(WHITE.with_alpha(color.a), f)
                       : Color(color.r * (1 + f), color.g * (1 + f), color.b * (1 + f), color.a);
        p->vel = dir_of(static_cast<float>(ang)) * static_cast<float>(speed);
        p->gravity = pr->gravity;
        p->shape = pr->shape;
    }
    queue_redraw();
}

// dir gives the middle of the arc, and a near-zero dir points right. arc_deg is stored in radians.
void FxLayer::slash(Vector2 center, Vector2 dir, float radius, float arc_deg, Color color,
                    float duration) {
    Slash* s = slashes_.take();
    if (!s) return;
    s->center = center;
    s->angle = dir.length() < 0.01f ? 0.0f : std::atan2(dir.y, dir.x);
    s->arc = arc_deg * PI / 180.0f;
    s->radius = radius;
    s->dur = duration;
    s->color = color;
    queue_redraw();
}

void FxLayer::ring(Vector2 center, float radius, Color color, float duration) {
    Ring* r = rings_.take();
    if (!r) return;
    r->center = center;
    r->radius = radius;
    r->dur = duration;
    r->color = color;
    queue_redraw();
}

void FxLayer::bolt(Vector2 from, Vector2 to, Color color, float duration) {
    Bolt* b = bolts_.take();
    if (!b) return;
    b->a = from;
    b->b = to;
    b->dur = duration;
    b->color = color;
    queue_redraw();
}

// pos and speed are in tiles and become pixels here. dir is not normalised, so its length scales
// the speed. The caller keeps key to move or end the missile; a negative scale selects VIS.
void FxLayer::missile_start(int64_t key, Vector2 pos, Vector2 dir, float speed, int64_t sheet,
                            float scale) {
    if (!FxDb::info("m", sheet).valid()) return;
    Missile* m = missiles_.take();
    if (!m) return;
    m->key = key;
    m->sheet = sheet;
    m->pos = pos * TILE_PX;
    m->vel = dir * (speed * TILE_PX);
    m->cell = direction_cell(dir);
    m->ttl = MISSILE_TTL;
    m->scale = scale < 0.0f ? VIS : scale;
    m->color = tint;
    queue_redraw();
}

// Flies from one tile position to another without further calls. Velocity is distance over
// duration and the life is that same duration, so four tiles in 0.5 s means eight tiles per
// second. Hops under 0.05 tiles are ignored.
void FxLayer::missile_fly(int64_t sheet, Vector2 from, Vector2 to, float duration, float scale) {
    if (!FxDb::info("m", sheet).valid() || (to - from).length() < 0.05f) return;
    Missile* m = missiles_.take();
    if (!m) return;
    // One negative key per slot, slot 0 giving -1 and slot 3 giving -4, so two flying missiles
    // never share a key.
    m->key = -1 - static_cast<int64_t>(m - &missiles_[0]);
    m->sheet = sheet;
    m->pos = from * TILE_PX;
    m->vel = (to - from) * (TILE_PX / std::max(duration, 0.02f));
    m->cell = direction_cell(to - from);
    m->ttl = duration;
    m->scale = scale;
    m->color = tint;
    m->flies = true;
    queue_redraw();
}

// Checks taken first, since a released slot may still hold its old key. If a key is used twice,
// the lower slot is found.
FxLayer::Missile* FxLayer::missile_of(int64_t key) {
    for (Missile& m : missiles_)
        if (m.taken && m.key == key) return &m;
    return nullptr;
}

void FxLayer::missile_set(int64_t key, Vector2 pos) {
    if (Missile* m = missile_of(key)) {
        m->pos = pos * TILE_PX;
        // The drawn position runs ahead of pos by age, so a fresh position must restart it. ttl is
        // untouched: updates do not prolong the missile's life.
        m->age = 0.0;
        queue_redraw();
    }
}

// An unknown key is ignored, so ending a missile whose time has already run out does nothing.
void FxLayer::missile_end(int64_t key) {
    if (Missile* m = missile_of(key)) {
        missiles_.release(*m);
        queue_redraw();
    }
}

void FxLayer::advance(double dt) {
    if (taken() == 0) return;
    // An id no longer in the table has a total of 0, so its effect ends at the next step.
    effects_.age(dt, [](const Effect& e) { return e.age >= FxDb::info("e", e.id).total(); });
    for (Missile& m : missiles_) {
        if (!m.taken) continue;
        m.age += dt;
        m.ttl -= dt;
        if (m.flies) {
            m.pos += m.vel * static_cast<float>(dt);
            // pos already includes the motion; with age left running, missile_draw_pos would add
            // it a second time.
            m.age = 0.0;
        }
        if (m.ttl <= 0.0) missiles_.release(m);
    }
    slashes_.age(dt, [](const Slash& s) { return s.age >= s.dur; });
    rings_.age(dt, [](const Ring& r) { return r.age >= r.dur; });
    bolts_.age(dt, [](const Bolt& b) { return b.age >= b.dur; });
    // Share of velocity kept in this step: 0.78 for 0.1 s. The cap of 0.9 keeps at least a tenth,
    // so a long step cannot reverse a particle.
    float drag = 1.0f - static_cast<float>(std::min(0.9, 2.2 * dt));
    particles_.age(dt, [&](Particle& p) {
        if (p.age >= p.life) return true;
        p.vel.y += p.gravity * static_cast<float>(dt);
        p.vel *= drag;
        p.pos += p.vel * static_cast<float>(dt);
        return false;
    });
    queue_redraw();
}

int FxLayer::effects_shown() const {
    return effects_.taken();
}

int FxLayer::particles_shown() const {
    return particles_.taken();
}

int FxLayer::missiles_shown() const {
    return missiles_.taken();
}

// Carries the missile on along its velocity between position updates, for at most MISSILE_LEAD
// seconds, then lifts it 24 pixels and rounds to whole pixels.
Vector2 FxLayer::missile_draw_pos(const Missile& m) const {
    Vector2 p =
        m.pos + m.vel * static_cast<float>(std::min(m.age, MISSILE_LEAD)) + Vector2(0.0f, -24.0f);
    return Vector2(std::round(p.x), std::round(p.y));
}

// Repeats the placement on_draw uses for missiles, so the two must change together. The outputs
// are left untouched when it returns false.
bool FxLayer::missile_drawn_at(int64_t key, Vector2& top_left, int& cell) const {
    for (const Missile& m : missiles_) {
        if (!m.taken || m.key != key) continue;
        const FxInfo& info = FxDb::info("m", m.sheet);
        top_left = anchor(missile_draw_pos(m), info.w, info.h, m.scale);
        cell = m.cell;
        return true;
    }
    return false;
}

// Paints kind by kind, and later kinds cover earlier ones: rings lie lowest and missiles on top.
void FxLayer::on_draw(engine::DrawList& list) {
    if (taken() == 0) return;
    const float TAU = 2.0f * PI;
    for (const Ring& r : rings_) {
        if (!r.taken) continue;
        double t = r.age / r.dur;
        // Grows from 40% to the full radius while both the fill and the outline fade.
        float rad = r.radius * static_cast<float>(0.4 + 0.6 * t);
        list.draw_circle(r.center, rad, alpha(r.color, 0.18 * (1.0 - t)));
        list.draw_arc(r.center, rad, 0.0f, TAU, 49, alpha(r.color, 1.0 - t), 5.0f);
    }
    std::vector<Vector2> pts;
    for (int i = 0; i < bolts_.size(); ++i) {
        const Bolt& b = bolts_[i];
        if (!b.taken) continue;
        double t = b.age / b.dur;
        Vector2 d = b.b - b.a;
        float len = d.length();
        // About one segment per 28 pixels, at least four: a 280 pixel bolt gets ten.
        int n = std::max(4, static_cast<int>(len / 28.0f));
        Vector2 side = len > 0.0f ? Vector2(-d.y / len, d.x / len) : Vector2();
        // Changes 40 times a second, so the zigzag holds for 25 ms and then jumps. The slot index
        // gives simultaneous bolts different shapes.
        int64_t q = static_cast<int64_t>(b.age * 40.0) + static_cast<int64_t>(i) * 7;
        pts.clear();
        pts.push_back(b.a);
        for (int s = 1; s < n; ++s) {
            // The remainder is 0 to 20, shifted to -10 to 10, so points stray up to 16 pixels
            // sideways. With q = 0 and s = 1 it is 7 * 1.6 = 11.2.
            float off = static_cast<float>(((q * 31 + s * 17) % 21) - 10) * 1.6f;
            pts.push_back(b.a + d * (static_cast<float>(s) / n) + side * off);
        }
        pts.push_back(b.b);
        double f = 1.0 - 0.7 * t;
        // Three passes over the same points, from wide to narrow: dark edge, colour, white core.
        list.draw_polyline(pts, Color(0.05f, 0.15f, 0.3f, static_cast<float>(0.7 * f)), 9.0f);
        list.draw_polyline(pts, alpha(b.color, f), 5.0f);
        list.draw_polyline(pts, alpha(WHITE, f), 2.0f);
    }
    for (const Slash& s : slashes_) {
        if (!s.taken) continue;
        double t = s.age / s.dur;
        float a0 = s.angle - s.arc / 2.0f;
        // The sweep reaches its full arc at about 45% of the duration; the rest of the time it
        // just fades and thins.
        float a1 = a0 + s.arc * static_cast<float>(std::min(1.0, 2.2 * t));
        float w = static_cast<float>(14.0 * (1.0 - t) + 3.0);
        list.draw_arc(s.center, s.radius, a0, a1, 25, alpha(s.color, 0.55 * (1.0 - t)), w);
        list.draw_arc(s.center, s.radius, a0, a1, 25, alpha(WHITE, 1.0 - t), 4.0f);
    }
    for (const Effect& e : effects_) {
        if (!e.taken) continue;
        const FxInfo& info = FxDb::info("e", e.id);
        std::shared_ptr<engine::Texture> tex = FxDb::tex("e", e.id);
        if (!tex || !info.valid()) continue;
        // Finds the first frame whose end lies after age: with ends 0.1 and 0.15, age 0.12 gives
        // frame 1. The loop stops at the last frame, so k stays in range even past the end.
        size_t k = 0;
        while (k + 1 < info.cum.size() && info.cum[k] <= e.age) ++k;
        Rect2 src{Vector2(static_cast<float>(k) * info.w, 0.0f),
                  Vector2(static_cast<float>(info.w), static_cast<float>(info.h))};
        Rect2 dst{anchor(e.pos, info.w, info.h, e.scale), src.size * e.scale};
        list.draw_texture_rect_region(tex, dst, src, e.color);
    }
    for (const Particle& p : particles_) {
        if (p.taken) draw_particle(list, p);
    }
    for (const Missile& m : missiles_) {
        if (!m.taken) continue;
        const FxInfo& info = FxDb::info("m", m.sheet);
        std::shared_ptr<engine::Texture> tex = FxDb::tex("m", m.sheet);
        if (!tex || !info.valid()) continue;
        Vector2 cell_size(static_cast<float>(info.w), static_cast<float>(info.h));
        // Undoes the packing of direction_cell: cell 5 is column 2, row 1.
        Rect2 src{
            Vector2(static_cast<float>(m.cell % 3), static_cast<float>(m.cell / 3)) * cell_size,
            cell_size};
        Rect2 dst{anchor(missile_draw_pos(m), info.w, info.h, m.scale), cell_size * m.scale};
        list.draw_texture_rect_region(tex, dst, src, m.color);
    }
}

// Draws one particle by its preset's shape number, fading it over its life; a number without a
// case draws nothing.
void FxLayer::draw_particle(engine::DrawList& list, const Particle& p) const {
    double t = p.age / p.life;
    double fade = 1.0 - t;
    Color c = alpha(p.color, fade);
    float sz = p.size;
    float tf = static_cast<float>(t);
    switch (p.shape) {
        case 0:
            list.draw_circle(p.pos, sz, c);
            break;
        case 1: {
            // A triangle that starts with its long tip along the velocity and turns by 4 radians
            // over its life.
            float a = std::atan2(p.vel.y, p.vel.x) + 4.0f * tf;
            list.draw_polygon({p.pos + dir_of(a) * sz, p.pos + dir_of(a + 2.4f) * (0.6f * sz),
                               p.pos + dir_of(a - 2.4f) * (0.6f * sz)},
                              c);
            break;
        }
        case 2: {
            // The x position enters the angle, so particles side by side are turned differently.
            float a = 6.0f * tf + p.pos.x * 0.05f;
            Vector2 u = dir_of(a) * sz;
            Vector2 v = Vector2(-u.y, u.x) * 0.45f;
            list.draw_polygon({p.pos + u, p.pos + v, p.pos - u, p.pos - v}, c);
            break;
        }
        case 3:
            list.draw_arc(p.pos, sz * (0.6f + 0.8f * tf), 0.0f, 2.0f * PI, 15, c, 1.6f);
            break;
        case 4:
            list.draw_polyline({p.pos + Vector2(0, -sz), p.pos + Vector2(0.7f * sz, 0),
                                p.pos + Vector2(0, sz), p.pos + Vector2(-0.7f * sz, 0)},
                               c, 1.8f, false, true);
            list.draw_circle(p.pos, 1.6f, alpha(WHITE, fade));
            break;
        case 5:
            list.draw_circle(p.pos, sz * (0.5f + tf), alpha(p.color, 0.35 * fade));
            break;
        case 6:
            // The sine makes the alpha flicker between 0.4 and 1 times the fade, with the phase
            // taken from x.
            list.draw_circle(p.pos, sz * (1.0f - 0.5f * tf),
                             alpha(p.color, fade * (0.7 + 0.3 * std::sin(p.age * 30.0 + p.pos.x))));
            break;
        case 7: {
            float speed = p.vel.length();
            // A particle at rest has no direction for a streak, and the next line divides by
            // speed.
            if (speed <= 0.0f) break;
            // The streak is 6% of the speed long, at most 26 pixels: speed 200 gives 12.
            Vector2 back = p.vel * (std::min(speed * 0.06f, 26.0f) / speed);
            list.draw_line(p.pos, p.pos - back, c, sz);
            list.draw_line(p.pos, p.pos - back * 0.5f, alpha(WHITE, 0.9 * fade), sz * 0.5f);
            break;
        }
        case 8: {
            float h = sz * (1.0f - 0.4f * tf);
            list.draw_line(p.pos - Vector2(h, 0), p.pos + Vector2(h, 0), c, 1.8f);
            list.draw_line(p.pos - Vector2(0, h), p.pos + Vector2(0, h), c, 1.8f);
            list.draw_circle(p.pos, 1.4f, alpha(WHITE, fade));
            break;
        }
        case 9: {
            list.draw_circle(p.pos, sz * 0.7f, c);
            float speed = p.vel.length();
            if (speed > 0.0f) {
                // Dividing by speed makes the tail 1.6 * sz long however fast the particle moves.
                list.draw_line(p.pos, p.pos - p.vel * (sz * 1.6f / speed),
                               alpha(p.color, 0.7 * fade), sz * 0.6f);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace fx
