// The casts of the event dispatch: slashes by kind, the drawn form of a
// spell, and the effects every cast lays out (centre, area, line missile,
// dash trail).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "fx/fx_layer.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/event_dispatch.hpp"

namespace view {

using engine::Color;
using engine::Vector2;
using sim::SimEvent;

namespace {

// Draws a cast in two stages. cast() maps a spell to one of the drawn kinds, sets the tint and
// picks either a slash or just a shake, and both paths end in cast_effects(). That second stage
// records the cast as its source's context, then lays out the centre, area, missile and trail
// sheets found in "fx". Event positions and reaches are in tiles and become pixels only where
// something is drawn, except for missiles, which take tiles. Staggered effects go through delay(),
// and their lambdas hold copies of what they need.
constexpr double PI = std::numbers::pi;

// The event's direction made unit length, or east when it has none.
Vector2 unit_dir(const SimEvent& ev) {
    // A direction shorter than 0.01 counts as none, so a near-zero vector is never normalised.
    const Vector2 d = ev.get_vector2("dir");
    return d.length() > 0.01f ? d.normalized() : Vector2(1, 0);
}

}  // namespace

// The views returned point at string literals, so they stay valid after `forma` is gone. "burst",
// "pierce" and "heal" have no slash branch in cast(); they show only through cast_effects().
std::string_view EventDispatch::form_kind(std::string_view forma) {
    if (forma == "nova") return "burst";
    if (forma == "cone") return "wave";
    if (forma == "linha" || forma == "beam") return "pierce";
    if (forma == "move") return "dash";
    // Of this group only "ground" keeps its area sheet, because map_form() erases "area" for the
    // other six.
    if (forma == "buff" || forma == "summon" || forma == "orbit" || forma == "aura" ||
        forma == "curse" || forma == "trap" || forma == "ground")
        return "heal";
    if (forma == "proj") return "basic";
    return "single";  // "single", "chain", "hook" and any other
}

// Works on copies, so the event that arrived keeps its own "kind" and "fx".
SimEvent EventDispatch::map_form(const SimEvent& cast) {
    SimEvent c = cast;
    const std::string forma = cast.get_string("forma");
    c.set("kind", std::string(form_kind(forma)));
    SimEvent f = cast.get_dict("fx");
    if (forma == "proj" || forma == "hook") {
        // The spell's own projectile draws the missile.
        f.erase("missile");
        // A "proj" spell is drawn as "basic", whose slash is skipped for the name "Projetil". This
        // name keeps the slash when no centre or area sheet is set.
        c.set("nome", "Magia");
    } else if (forma == "move") {
        // With "tiro" at 0 the missile length of a dash is 0, so cast_effects() flies nothing.
        c.set("tiro", 0);
    } else if (forma == "buff" || forma == "summon" || forma == "orbit" || forma == "aura" ||
               forma == "curse" || forma == "trap") {
        f.erase("area");  // their zones draw through pulses
    }
    // `f` is a copy: the erased keys leave the result only when it is written back.
    c.set("fx", f);
    return c;
}

// The presence of "magia", not its value, decides whether the cast is mapped as a spell.
void EventDispatch::cast(const SimEvent& arrived) {
    const bool spell = arrived.has("magia");
    const SimEvent ev = spell ? map_form(arrived) : arrived;
    const int64_t src = ev.get_int("src", -1);
    const Vector2 dir = unit_dir(ev);
    if (ActorView* v = view_of(src)) v->attack_pulse(ev.get_vector2("dir"));

    const Vector2 mid = ev.get_vector2("pos") * TILE_PX + Vector2(0, -22);
    const std::string kind = ev.get_string("kind", "basic");
    // The clamp bounds the slash at 48 tiles, or 3072 pixels. The test against 128 pixels further
    // down therefore means a reach of more than two tiles.
    const float reach = float(std::clamp(ev.get_float("alcance", 1.0), 0.0, MAX_REACH)) * TILE_PX;
    const float arc = float(ev.get_float("arco", 100.0));
    const int64_t me = local();
    // Both a missing source and a missing local player read as -1, so equality alone would paint a
    // sourceless cast in the local player's white.
    const Color colour = me >= 0 && src == me ? Color(1, 1, 1) : Color(1.0f, 0.55f, 0.4f);
    const SimEvent f = ev.get_dict("fx");
    spell_tint(f);

    if (spell) {
        particles(f, "part_cast", mid, 12);
        const double tremor = f.get_float("tremor");
        if (tremor > 0.0) shake(float(tremor), 0.22f);
    }
    // A cast with a sheet of its own gets no slash, only a shake by kind. "trail" and "hit" are
    // not tested here, so a cast with only those still draws its slash.
    if (f.get_int("missile") > 0 || f.get_int("area") > 0 || f.get_int("center") > 0) {
        if (kind == "single" || kind == "spin") {
            shake(5, 0.2f);
        } else if (kind != "basic") {
            shake(3, 0.15f);
        }
        cast_effects(ev);
        return;
    }

    fx::FxLayer* l = ctx_.fx;
    if (kind == "basic") {
        if (ev.get_string("nome") != "Projetil" && l) {
            // A long reach is drawn at its true length with an arc of at least 12 degrees; a short
            // one gets a fixed 64 pixel slash.
            if (reach > 128.0f) {
                l->slash(mid + dir * 8.0, dir, reach, std::max(arc, 12.0f),
                         Color(1.0f, 0.95f, 0.7f), 0.12f);
            } else {
                l->slash(mid + dir * 8.0, dir, 64, 100, colour, 0.16f);
            }
        }
    } else if (kind == "spin") {
        const Color c(1.0f, 0.9f, 0.6f);
        if (l) {
            l->ring(mid, reach, c, 0.35f);
            // Four slashes of 80 degrees, a quarter turn apart, cover 320 of the 360 degrees
            // inside the ring.
            for (int k = 0; k < 4; ++k)
                l->slash(mid, Vector2::from_angle(float(k * PI / 2)), reach * 0.87f, 80, c, 0.28f);
        }
    } else if (kind == "dash") {
        if (l) l->slash(mid, dir, 64, 160, Color(0.7f, 0.9f, 1.0f), 0.3f);
        effect(fx::FxLayer::E_POFF, ev.get_vector2("pos") * TILE_PX, 2.0f);
        shake(3, 0.15f);
    } else if (kind == "single") {
        if (l) {
            if (reach > 128.0f) {
                l->slash(mid + dir * 8.0, dir, reach, std::max(arc * 0.5f, 12.0f),
                         Color(0.7f, 0.9f, 1.0f), 0.2f);
            } else {
                l->slash(mid + dir * 10.0, dir, 102.4f, 120, Color(1.0f, 0.6f, 0.2f), 0.3f);
            }
        }
        shake(5, 0.2f);
    } else if (kind == "wave") {
        if (l)
            l->slash(mid + dir * 8.0, dir, reach, std::max(arc, 12.0f), Color(1.0f, 0.6f, 0.25f),
                     0.3f);
        shake(3, 0.15f);
    }
    cast_effects(ev);
}

void EventDispatch::cast_effects(const SimEvent& c) {
    // Stored before the early return, so a cast without "fx" still replaces the source's previous
    // context.
    contexts_[c.get_int("src", -1)] = c;
    const SimEvent f = c.get_dict("fx");
    if (f.empty()) return;
    const Vector2 centre = c.get_vector2("pos");
    const Vector2 dir = unit_dir(c);
    const std::string kind = c.get_string("kind", "basic");

    const int64_t center = f.get_int("center");
    if (center > 0)
        effect(center, centre * TILE_PX, tile_scale(center, f.get_float("center_mult", 1.8)));

    const int64_t area = f.get_int("area");
    if (area > 0) {
        const float sc = tile_scale(area, 1.3);
        const double r = std::clamp(c.get_float("alcance", 1.0), 0.0, MAX_REACH);
        const Vector2 p = centre * TILE_PX;
        if (kind == "heal") {
            fill_tiles(centre, r, area, sc, 0.05);
            if (ctx_.fx) ctx_.fx->ring(p, float(r) * TILE_PX, Color(0.45f, 1.0f, 0.55f), 0.6f);
        } else if (kind == "burst") {
            fill_tiles(centre, r, area, sc, 0.04);
            if (ctx_.fx) ctx_.fx->ring(p, float(r) * TILE_PX, Color(1.0f, 0.5f, 0.2f), 0.5f);
        } else if (kind == "spin") {
            delay(0.0, [this, area, p, sc] { effect(area, p, sc); });
            // Two circles, each turned by its own radius so that their points do not line up. With
            // r = 3 they hold 6 effects at 1.5 tiles and 10 at 2.55, and the outer one starts
            // later.
            for (double rho : {r * 0.5, r * 0.85}) {
                const int n = std::max(5, int(rho * 4));
                for (int k = 0; k < n; ++k) {
                    const double a = 2 * PI * k / n + rho;
                    const Vector2 q =
                        centre + Vector2(float(std::cos(a)), float(std::sin(a))) * rho;
                    delay(rho * 0.05, [this, area, q, sc] { effect(area, q * TILE_PX, sc); });
                }
            }
        } else if (kind == "wave") {
            const double arco = c.get_float("arco", 100.0);
            // "arco" is the full opening in degrees: 100 gives a half angle of 50 degrees, about
            // 0.87 radians.
            const double half = arco * PI / 360.0;
            const double step = arco <= 40.0 ? 0.9 : 1.0;
            const Vector2 side(-dir.y, dir.x);
            // The 0.01 margin keeps a row that falls on the rim from being lost to rounding. The
            // 0.06 seconds per tile below makes the wave travel outwards.
            for (double d = 1.0; d <= r + 0.01; d += step) {
                const double w = 2.0 * d * std::tan(half);
                // At d = 2 and 100 degrees the row is about 4.77 tiles wide and gets 5 effects.
                // Arcs between 180 and 360 degrees give a negative width and fall back to one. The
                // cap of 7 comes before the int conversion, which a huge width would overflow.
                const int count = !(w >= 1.0) ? 1 : int(std::min(7.0, std::floor(w) + 1.0));
                for (int k = 0; k < count; ++k) {
                    // A lone effect sits on the axis, which also avoids dividing by zero.
                    const double off = count == 1 ? 0.0 : (double(k) / (count - 1) - 0.5) * w;
                    const Vector2 q = centre + dir * d + side * off;
                    delay(d * 0.06, [this, area, q, sc] { effect(area, q * TILE_PX, sc); });
                }
            }
        }
    }

    const int64_t sheet = f.get_int("missile");
    double length = 0.0;
    if (kind == "pierce") length = c.get_float("alcance", 1.0);
    if (kind == "dash") length = c.get_float("tiro");
    length = std::min(length, MAX_REACH);
    // Flight takes 0.05 seconds per tile within 0.2 to 0.5: 6 tiles take 0.3 seconds.
    if (length > 0.0 && sheet > 0 && ctx_.fx)
        ctx_.fx->missile_fly(sheet, centre + dir * 0.5, centre + dir * length,
                             float(std::clamp(length * 0.05, 0.2, 0.5)), 3.0f);

    const int64_t trail = f.get_int("trail");
    if (trail > 0 && kind == "dash") {
        const double sign = c.get_bool("back") ? -1.0 : 1.0;
        const double dd = std::clamp(c.get_float("dist", 3.0), 0.0, MAX_REACH);
        const float sc = tile_scale(trail, 1.3);
        // A distance of 3 gives effects at 0, 0.8, 1.6 and 2.4 tiles, spread within 0.2 seconds
        // whatever the length. A distance of 0 still gives one, and the 0.1 floor below keeps its
        // delay from dividing by zero.
        for (int i = 0; i * 0.8 <= dd; ++i) {
            const double d = i * 0.8;
            const Vector2 q = centre + dir * (sign * d);
            delay(d / std::max(dd, 0.1) * 0.2,
                  [this, trail, q, sc] { effect(trail, q * TILE_PX, sc); });
        }
    }
}

}  // namespace view
