// The spell zones, chains and twists of the event dispatch.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/seeded_random.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/sim/spells.hpp"
#include "game/view/event_dispatch.hpp"

namespace view {

using engine::Color;
using engine::Vector2;
using sim::SimEvent;

namespace {

// Draws the zone pulses, chain hops and twists of spells. pulse() sets the tint, replaces the
// source's context and then branches on "zona" to an explosion, to drops() or to ground_zone().
// chain() reads the context left by an earlier event of the same source, so the order of events
// within a tick matters. twist() takes its look from the spell's own definition instead. Staggered
// visuals go through delay() with captured copies, while rings, bolts and bursts take pixels.
constexpr double PI = std::numbers::pi;
const Color WHITE(1, 1, 1, 1);

}  // namespace

// A "zona" that matches no branch still gets its tint, particles and context, but no zone drawing.
void EventDispatch::pulse(const SimEvent& ev) {
    const SimEvent f = ev.get_dict("fx");
    const Vector2 centre = ev.get_vector2("pos");
    // The radius is in tiles and is cut here because it sizes the area fill and the ring below.
    const double r = std::clamp(ev.get_float("radius"), 0.0, MAX_REACH);
    const std::string zona = ev.get_string("zona");

    spell_tint(f);
    // Four particles per tile of radius, kept between 5 and 16: a radius of 2.5 gives 10 at scale
    // 1.3.
    particles(f, "part_hit", centre * TILE_PX, std::clamp(int(r * 4), 5, 16), float(1 + r * 0.12));
    // Takes the place of any cast context this source had in the tick. Only "hit" is carried over,
    // so later lookups find neither the zone's colour nor its other sheets.
    contexts_[ev.get_int("src", -1)] = SimEvent{{"t", "pulso"},
                                                {"kind", "pulso"},
                                                {"pos", centre},
                                                {"fx", SimEvent{{"hit", f.get_int("hit")}}}};

    const Vector2 p = centre * TILE_PX;
    const float rp = float(r) * TILE_PX;
    if (zona == "explode") {
        const int64_t area = f.get_int("area");
        if (area > 0) fill_tiles(centre, r, area, tile_scale(area, 1.3), 0.03);
        if (ctx_.fx) ctx_.fx->ring(p, rp, Color(1.0f, 0.85f, 0.5f), 0.5f);
        shake(14, 0.45f);
    } else if (zona == "rain" || zona == "freeze") {
        drops(ev, zona == "freeze");
    } else if (zona == "ground" || zona == "nova" || zona == "orbit" || zona == "aura" ||
               zona == "curse" || zona == "trap" || zona == "beam" || zona == "land") {
        ground_zone(ev, zona);
    }
}

// Rain drops and ice shards: the same pulse gives the same fall every time.
void EventDispatch::drops(const SimEvent& ev, bool freeze) {
    const SimEvent f = ev.get_dict("fx");
    const Vector2 centre = ev.get_vector2("pos");
    const double r = std::clamp(ev.get_float("radius"), 0.0, MAX_REACH);
    // The pulse's number within its zone, counted from 1; it feeds both the seed and the opening
    // ring.
    const int64_t i = ev.get_int("i", 1);
    const uint64_t s = uint64_t(ev.get_int("src", -1));
    // The seed depends only on pulse number, source and kind: pulse 2 of source 5 gives 15843 for
    // rain and 209463 for ice. A source of -1 becomes the largest unsigned value and the sum
    // wraps, which is well defined.
    engine::SeededRandom rng(uint64_t(i) * (freeze ? 104729u : 7919u) + s);

    // The ring marks the area on the first pulse only.
    if (i == 1 && ctx_.fx)
        ctx_.fx->ring(centre * TILE_PX, float(r) * TILE_PX,
                      freeze ? Color(0.55f, 0.85f, 1.0f) : Color(0.85f, 0.95f, 1.0f),
                      freeze ? 0.6f : 0.5f);
    const int64_t sheet = f.get_int("missile", freeze ? 37 : 3);
    const int64_t hit = f.get_int("hit", 40);
    const float sc = tile_scale(hit, 1.0);
    const int n = freeze ? 7 : 8;
    const double side = freeze ? 0.4 : 0.5, high = freeze ? 6.0 : 5.5;
    for (int k = 0; k < n; ++k) {
        // Each drop makes five calls on the generator in a fixed order. Adding, removing or
        // reordering one changes the drops for a given seed.
        const double ang = rng.randf() * 2 * PI;
        // The square root spreads the drops evenly over the disc: a draw of 0.25 lands at half the
        // radius, and half the radius encloses a quarter of the area.
        const double dist = std::sqrt(rng.randf()) * r;
        const Vector2 target = centre + Vector2(float(std::cos(ang)), float(std::sin(ang))) * dist;
        const double off = rng.randf_range(-side, side);
        const double flight = freeze ? rng.randf_range(0.25, 0.4) : rng.randf_range(0.22, 0.34);
        const double start = rng.randf() * (freeze ? 0.2 : 0.18);
        // The start is `high` tiles above the target, as y grows downwards, and slightly to one
        // side so the fall slants.
        const Vector2 from = target + Vector2(float(off), float(-high));
        // The impact is queued from inside the first action, so its delay counts from the launch
        // of the missile and not from the pulse. Ice shards have no impact of their own.
        delay(start, [this, sheet, hit, sc, from, target, flight, freeze] {
            if (ctx_.fx)
                ctx_.fx->missile_fly(sheet, from, target, float(flight), freeze ? 3.0f : 2.8f);
            if (!freeze)
                delay(flight, [this, hit, target, sc] { effect(hit, target * TILE_PX, sc); });
        });
    }
    if (freeze) {
        const int64_t area = f.get_int("area");
        if (area > 0) {
            const float asc = tile_scale(area, 1.3);
            // Shards start within 0.2 seconds and fly for 0.25 to 0.4, so they land between 0.25
            // and 0.6 seconds; the area fill starts early in that span.
            delay(0.3, [this, centre, r, area, asc] { fill_tiles(centre, r, area, asc, 0.04); });
        }
        shake(6, 0.25f);
    } else {
        shake(3, 0.12f);
    }
}

// Draws zones that lie on the ground or circle their source. Beam, orbit and aura depart from the
// common ring and hit effect in the branches below.
void EventDispatch::ground_zone(const SimEvent& ev, const std::string& zona) {
    const SimEvent f = ev.get_dict("fx");
    const Vector2 centre = ev.get_vector2("pos");
    const double r = std::clamp(ev.get_float("radius"), 0.0, MAX_REACH);
    const int64_t a = f.get_int("area");
    if (zona == "beam") {
        const Vector2 d = ev.get_vector2("dir", Vector2(1, 0));
        const Vector2 dir = d.length() > 0.01f ? d.normalized() : Vector2(1, 0);
        // For a beam "pos" is the middle and "radius" the full length, so drawing starts half a
        // length back.
        const Vector2 origin = centre - dir * (r / 2);
        // A beam falls back to a stock effect and is visible without an area sheet; the other
        // zones then skip the fill.
        const int64_t id = a > 0 ? a : fx::FxLayer::E_ENERGY;
        const float sc = tile_scale(id, 1.2);
        // A length of 6 gives 7 effects, from 0.5 to 5.9 tiles, each a little later than the one
        // before. A length under 0.5 gives none.
        for (int k = 0; 0.5 + 0.9 * k <= r; ++k) {
            const double step = 0.5 + 0.9 * k;
            const Vector2 q = origin + dir * step;
            delay(step * 0.01, [this, id, q, sc] { effect(id, q * TILE_PX, sc); });
        }
    } else if (a > 0 && r <= 4.5) {
        // Up to 4.5 tiles the area is filled tile by tile. Beyond that a single effect is scaled
        // to the radius, which keeps the number of effects down.
        fill_tiles(centre, r, a, tile_scale(a, 1.2), 0.025);
    } else if (a > 0) {
        effect(a, centre * TILE_PX, tile_scale(a, r));
    }
    if (zona != "aura" && zona != "orbit" && zona != "beam" && ctx_.fx)
        ctx_.fx->ring(centre * TILE_PX, float(r) * TILE_PX, Color(1.0f, 0.85f, 0.55f), 0.35f);
    const int64_t hit = f.get_int("hit");
    if (hit > 0 && zona != "aura") effect(hit, centre * TILE_PX, tile_scale(hit, 1.2));
    if (zona == "orbit" && ctx_.fx) {
        // The blades circle the source where it stands now, or the pulse's centre when the entity
        // is gone. The pointer is used at once and never captured in an action.
        const sim::Entity* src = ctx_.sim ? ctx_.sim->get_entity(ev.get_int("src", -1)) : nullptr;
        const Vector2 base = src ? src->pos : centre;
        const double tick = ctx_.sim ? double(ctx_.sim->tick) : 0.0;
        for (int k = 0; k < 3; ++k) {
            // Three blades a third of a turn apart. The angle follows the simulation tick at 0.4
            // radians each, so successive pulses carry the rotation on instead of restarting it.
            const double ak = 2 * PI * k / 3 + tick * 0.4;
            const Vector2 at =
                (base + Vector2(float(std::cos(ak)), float(std::sin(ak))) * (r - 0.1)) * TILE_PX +
                Vector2(0, -22);
            // The added quarter turn points each slash along the circle rather than outwards.
            ctx_.fx->slash(at, Vector2::from_angle(float(ak + PI / 2)), 40, 90,
                           Color(0.9f, 0.9f, 1.0f), 0.18f);
        }
    }
    shake(2, 0.08f);
}

void EventDispatch::chain(const SimEvent& ev) {
    // Kept in a member, so the length of the first hop can still be read after this event.
    first_hop_ = std::max(0.0, ev.get_float("dist0"));
    // A first hop of 5 tiles takes 0.3 seconds. Each further hop adds 0.13, so the third one shows
    // at 0.56.
    const double base = std::clamp(first_hop_ * 0.06, 0.15, 0.6);
    const Vector2 a = ev.get_vector2("de") * TILE_PX + Vector2(0, -22);
    const Vector2 b = ev.get_vector2("para") * TILE_PX + Vector2(0, -22);
    const SimEvent cf = context_fx(ev.get_int("src", -1));
    spell_tint(cf);
    const Color col = cf.has("cor") ? spell_colour(cf) : Color(0.55f, 0.85f, 1.0f);
    const double i = ev.get_float("i", 1.0);
    // `cf` is captured by copy because the contexts end with the tick, while this action runs
    // later from frame().
    delay(base + 0.13 * (i - 1), [this, a, b, col, cf] {
        if (ctx_.fx) ctx_.fx->bolt(a, b, col, 0.28f);
        particles(cf, "part_hit", b, 5, 0.7f);
        effect(fx::FxLayer::E_ENERGY, b + Vector2(0, 8), tile_scale(fx::FxLayer::E_ENERGY, 1.2));
    });
}

void EventDispatch::twist(const SimEvent& ev) {
    // The event names only its spell, so colour and particles come from that spell's base
    // definition.
    const SimEvent f = sim::Spells::base(ev.get_string("magia")).get_dict("fx");
    spell_tint(f);
    const Color col = f.has("cor") ? spell_colour(f) : Color(1.0f, 0.85f, 0.55f);
    const Vector2 a = ev.get_vector2("pos") * TILE_PX + Vector2(0, -16);
    // "para" is optional in the event check; only the twists that link or mark a second point use
    // `b`.
    const Vector2 b = ev.get_vector2("para") * TILE_PX + Vector2(0, -16);
    fx::FxLayer* l = ctx_.fx;
    // Without an effects layer nothing below runs, the shakes included.
    if (!l) return;
    const std::string nome = ev.get_string("nome");
    // The names are compared exactly. Some twists take the spell's colour through `col`, others
    // have a fixed colour whatever the spell.
    if (nome == "frag") {
        l->bolt(a, b, col, 0.16f);
        l->burst(b, f.get_string("part_hit", "faiscas"), col, 6, 0.8f);
    } else if (nome == "ricochete") {
        l->bolt(a, b, col, 0.2f);
        l->burst(b, "faiscas", col, 6, 0.8f);
    } else if (nome == "contagio") {
        l->bolt(a, b, Color(0.5f, 0.9f, 0.4f), 0.2f);
        l->burst(b, "bolhas", Color(0.55f, 0.9f, 0.4f), 6);
    } else if (nome == "estilhaco") {
        // Ring sizes here are in pixels: 100 is a little over one and a half tiles.
        l->ring(a, 100, Color(0.6f, 0.85f, 1.0f), 0.4f);
        l->burst(a, "gelo", Color(0.7f, 0.9f, 1.0f), 14);
        shake(3, 0.12f);
    } else if (nome == "sifao") {
        l->burst(a, "sangue", Color(0.9f, 0.2f, 0.25f), 5, 0.8f);
        l->burst(b, "almas", Color(0.9f, 0.3f, 0.35f), 4, 0.8f);
    } else if (nome == "escudo") {
        l->ring(a, 70, Color(0.6f, 0.8f, 1.0f), 0.5f);
    } else if (nome == "explode_morte") {
        l->ring(a, 130, col, 0.4f);
        l->burst(a, "brasas", col, 16, 1.2f);
        shake(5, 0.18f);
    } else if (nome == "fraqueza") {
        l->burst(a, "fumaca", Color(0.5f, 0.35f, 0.6f), 6);
    } else if (nome == "empurra") {
        l->ring(a, 60, col, 0.25f);
        l->burst(a, "vento", WHITE, 6);
    } else if (nome == "puxa") {
        l->bolt(a, b, col, 0.22f);
    } else if (nome == "reduz_cd") {
        l->burst(b, "runas", Color(0.95f, 0.85f, 0.4f), 6);
    } else if (nome == "sangra") {
        l->burst(a, "sangue", Color(0.85f, 0.12f, 0.15f), 6);
    } else if (nome == "queima_vizinhos") {
        l->ring(a, 110, Color(1.0f, 0.55f, 0.2f), 0.35f);
        l->burst(a, "brasas", Color(1.0f, 0.55f, 0.2f), 9);
    } else if (nome == "onda") {
        l->ring(a, 150, col, 0.4f);
        l->burst(a, "faiscas", col, 14);
        shake(4, 0.15f);
    } else if (nome == "limpa") {
        l->ring(a, 80, WHITE, 0.45f);
        l->burst(a, "plumas", Color(1, 1, 0.9f), 8);
    } else if (nome == "marca_area") {
        l->ring(a, 190, Color(0.9f, 0.25f, 0.25f), 0.5f);
        l->burst(a, "runas", Color(0.95f, 0.3f, 0.3f), 8);
    } else if (nome == "cura") {
        l->ring(a, 90, Color(0.5f, 1.0f, 0.55f), 0.5f);
        l->burst(a, "folhas", Color(0.5f, 0.95f, 0.5f), 8);
    } else if (nome == "velocidade") {
        l->burst(a, "vento", WHITE, 9);
    } else if (nome == "provoca") {
        l->ring(a, 200, Color(1.0f, 0.3f, 0.2f), 0.5f);
    } else if (nome == "invulnera") {
        l->ring(a, 80, Color(1.0f, 0.9f, 0.5f), 0.5f);
        l->burst(a, "estrelas", Color(1.0f, 0.9f, 0.5f), 8);
    } else if (nome == "nevoa") {
        // The chain ends without a fallback. The event check only asks that "nome" be text, so an
        // unlisted name draws nothing.
        l->burst(a, "fumaca", Color(0.7f, 0.85f, 1.0f), 10);
    }
}

}  // namespace view
