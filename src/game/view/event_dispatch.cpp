/*
 * Turns simulation events into effects, texts, shakes and calls to the hooks in ctx_. A tick runs
 * begin_tick(), handle() for each event and end_tick(); contexts_ lives only that long, and a hit
 * finds its caster's cast there, so the cast has to be handled first. Hits that must wait for a
 * missile or a wave go through delay(), and frame() runs them when their time is up. The tint of
 * ctx_.fx is shared state: handle() and frame() set it before each piece of work so that one
 * spell's colour does not reach the next.
 */
#include "game/view/event_dispatch.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/corpos_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/telegraph_view.hpp"

namespace view {

using engine::Color;
using engine::Dictionary;
using engine::Vector2;
using fx::FxLayer;
using sim::SimEvent;

namespace {

const Color WHITE(1, 1, 1, 1);
const Color PARTICLE_DEFAULT(1.0f, 0.85f, 0.55f, 1);

// Events carry positions in tiles, while effects, rings and texts take pixels.
Vector2 px(Vector2 tiles) {
    return tiles * EventDispatch::TILE_PX;
}

}  // namespace

EventDispatch::EventDispatch(EventDispatchCtx ctx) : ctx_(std::move(ctx)) {}

void EventDispatch::begin_tick(engine::Rect2 far_cut) {
    far_cut_ = far_cut;
}

void EventDispatch::end_tick() {
    // Delayed hits outlive this, which is why they hold copies of the event and of the cast's fx
    // data.
    contexts_.clear();
}

const SimEvent* EventDispatch::cast_context(int64_t src) const {
    auto it = contexts_.find(src);
    return it == contexts_.end() ? nullptr : &it->second;
}

bool EventDispatch::handle(const SimEvent& ev) {
    std::string why;
    if (!well_formed(ev, &why)) {
        skip(ev.get_string("t"), why);
        return false;
    }
    const std::string t = ev.get_string("t");
    // Comes before the confirmed check, so a cast that is cut as far leaves no context either.
    if (far(ev, t)) return false;
    if (sim::SimInterface::confirmed(ev)) {
        // The server agrees with a cast the mirror already drew: it only
        // times the caster's hits that follow.
        contexts_[ev.get_int("src", -1)] = ev;
        return true;
    }
    // Clears the colour that the previous event may have left through spell_tint().
    if (ctx_.fx) ctx_.fx->tint = WHITE;
    if (ctx_.sound) ctx_.sound(ev);
    visual(t, ev);
    return true;
}

void EventDispatch::skip(const std::string& t, const std::string& why) {
    // One warning per event type: a later event of the same type is skipped silently, even for
    // another reason.
    if (!logged_.insert(t).second) return;
    engine::log_warning("Eventos", "evento \"{}\" ignorado: {}", t, why);
}

bool EventDispatch::far(const SimEvent& ev, const std::string& t) const {
    // An empty rectangle switches the cut off.
    if (far_cut_.size.x <= 0.0f || far_cut_.size.y <= 0.0f) return false;
    if (std::find(EVENTOS_VISUAIS.begin(), EVENTOS_VISUAIS.end(), t) == EVENTOS_VISUAIS.end())
        return false;
    const engine::Variant* pos = ev.find("pos");
    if (!pos || (pos->type() != engine::Variant::Type::VECTOR2 &&
                 pos->type() != engine::Variant::Type::VECTOR2I))
        return false;
    const int64_t me = local();
    // Events that name the local player are kept at any distance. Without the me >= 0 test, a
    // local id of -1 would match events that lack these fields.
    if (me >= 0 && (ev.get_int("alvo", -1) == me || ev.get_int("src", -1) == me)) return false;
    return !far_cut_.has_point(px(pos->as_vector2()));
}

void EventDispatch::visual(const std::string& t, const SimEvent& ev) {
    const Vector2 p = px(ev.get_vector2("pos"));
    if (t == "dano") {
        damage(ev);
    } else if (t == "cast") {
        cast(ev);
    } else if (t == "pulso") {
        pulse(ev);
    } else if (t == "corrente") {
        chain(ev);
    } else if (t == "twist") {
        twist(ev);
    } else if (t == "morte") {
        death(ev);
    } else if (t == "cast_fail") {
        cast_fail(ev);
    } else if (t == "fx") {
        fx_kind(ev);
    } else if (t == "loot") {
        loot(ev);
    } else if (t == "respawn") {
        respawn(ev);
    } else if (t == "pocao" || t == "xp" || t == "levelup") {
        notices(t, ev);
    } else if (t == "spawn") {
        const int64_t id = ev.get_int("alvo", -1);
        // The hook runs only once the simulation knows the entity.
        if (ctx_.sim && ctx_.sim->get_entity(id) && ctx_.spawned) ctx_.spawned(id);
    } else if (t == "cura") {
        const int64_t id = ev.get_int("alvo", -1);
        if (ctx_.numbers) ctx_.numbers->heal(head(id, ev.get_vector2("pos")), ev.get_int("valor"));
        effect(FxLayer::E_GREEN, p, 2.0f);
    } else if (t == "fase") {
        effect(FxLayer::E_RED, p, 4.0f);
        if (ctx_.fx) ctx_.fx->ring(p, 220, Color(1.0f, 0.2f, 0.1f), 0.8f);
        if (ctx_.numbers)
            ctx_.numbers->add(p + Vector2(0, -130),
                              "FASE " + std::to_string(ev.get_int("fase")) + "!",
                              Color(1.0f, 0.3f, 0.2f), 36);
        shake(10, 0.6f);
        if (ActorView* v = view_of(ev.get_int("alvo", -1))) v->hit_flash();
    } else if (t == "invocacao") {
        const engine::Array at = ev.get_array("posicoes");
        for (size_t i = 0; i < at.size(); ++i) {
            const engine::Variant& q = at[i];
            // Entries that are not positions are passed over one by one, so the others still show.
            if (q.type() == engine::Variant::Type::VECTOR2 ||
                q.type() == engine::Variant::Type::VECTOR2I)
                effect(FxLayer::E_POFF, px(q.as_vector2()), 2.0f);
        }
        shake(4, 0.25f);
    } else if (t == "telegraph") {
        if (ctx_.telegraphs) ctx_.telegraphs->add_event(ev);
    } else if (t == "projetil") {
        if (ctx_.fx)
            ctx_.fx->missile_start(ev.get_int("id"), ev.get_vector2("pos"), ev.get_vector2("dir"),
                                   float(ev.get_float("speed")), FxLayer::M_FIRE, 2.0f);
    } else if (t == "projetil_fim") {
        if (ctx_.fx) ctx_.fx->missile_end(ev.get_int("id"));
        effect(ev.get_bool("acertou") ? FxLayer::E_ENERGY : FxLayer::E_POFF, p, 1.5f);
    } else if (t == "proj_j") {
        const SimEvent f = ev.get_dict("fx");
        // Comes before missile_start() so that the spell's colour is in place when the missile
        // begins.
        spell_tint(f);
        const int64_t sheet = f.get_int("missile");
        if (sheet > 0 && ctx_.fx)
            ctx_.fx->missile_start(PPROJ_BASE + ev.get_int("id"), ev.get_vector2("pos"),
                                   ev.get_vector2("dir"), float(ev.get_float("speed")), sheet,
                                   2.8f);
    } else if (t == "proj_j_fim") {
        if (ctx_.fx) ctx_.fx->missile_end(PPROJ_BASE + ev.get_int("id"));
        const SimEvent f = ev.get_dict("fx");
        spell_tint(f);
        if (ev.get_bool("acertou")) {
            particles(f, "part_hit", p + Vector2(0, -10), 12);
            const int64_t hit = f.get_int("hit");
            if (hit > 0) effect(hit, p + Vector2(0, -10), tile_scale(hit, 1.3));
        } else {
            effect(FxLayer::E_POFF, p, 1.5f);
        }
    } else if (t == "invoca") {
        effect(FxLayer::E_POFF, p, 2.5f);
        const int64_t center = ev.get_dict("fx").get_int("center");
        if (center > 0) effect(center, p, tile_scale(center, 1.4));
    } else if (t == "invoca_fim") {
        effect(FxLayer::E_POFF, p, 2.0f);
    } else if (t == "escudo") {
        effect(FxLayer::E_BLUE, p, tile_scale(FxLayer::E_BLUE, 1.8));
        if (ctx_.fx) ctx_.fx->ring(p, 70, Color(0.6f, 0.8f, 1.0f), 0.5f);
    } else if (t == "armadilha") {
        // The cap bounds the ring however large the radius in the event is.
        const float r = float(std::min(ev.get_float("radius"), MAX_REACH));
        if (ctx_.fx) ctx_.fx->ring(p, r * TILE_PX * 0.6f, Color(0.9f, 0.8f, 0.5f), 0.4f);
    }
}

// ------------------------------------------------------------ common steps

int64_t EventDispatch::local() const {
    // -1 stands for no local player, and callers test me >= 0 before comparing ids.
    return ctx_.local_id ? ctx_.local_id() : -1;
}

ActorView* EventDispatch::view_of(int64_t id) const {
    return ctx_.actor_view ? ctx_.actor_view(id) : nullptr;
}

Vector2 EventDispatch::head(int64_t id, Vector2 fallback_tiles) const {
    // Follows the actor as drawn now, which matters for delayed hits; without a view the text goes
    // 60 pixels above the event's tile position.
    if (ActorView* v = view_of(id)) return v->position() + Vector2(0, v->head_y);
    return px(fallback_tiles) + Vector2(0, -60);
}

float EventDispatch::tile_scale(int64_t effect, double m) {
    const fx::FxInfo& info = fx::FxDb::info("e", effect);
    // A width equal to TILE_PX gives exactly m, and half that width gives twice m. Unknown effects
    // count as 32 wide, and the max rules out a division by zero.
    const int w = info.valid() ? std::max(1, info.w) : 32;
    return float(TILE_PX / w * m);
}

Color EventDispatch::spell_colour(const SimEvent& f) {
    const engine::Variant* cor = f.find("cor");
    // A missing or non-text colour gives white, which leaves the tint neutral.
    if (!cor || !cor->is_string()) return WHITE;
    return Color::from_text(cor->as_string().c_str(), WHITE);
}

void EventDispatch::spell_tint(const SimEvent& f) {
    // Moves the colour 45% of the way to white: pure red (1, 0, 0) becomes (1, 0.45, 0.45). It
    // stays set until handle() or frame() resets it.
    if (ctx_.fx) ctx_.fx->tint = spell_colour(f).lerp(WHITE, 0.45f);
}

void EventDispatch::particles(const SimEvent& f, std::string_view key, Vector2 pos, int n,
                              float scale) {
    const engine::Variant* name = f.find(std::string(key));
    if (!name || !ctx_.fx) return;
    // Particles take the full spell colour, not the softened one of spell_tint().
    const Color c = f.has("cor") ? spell_colour(f) : PARTICLE_DEFAULT;
    ctx_.fx->burst(pos, name->as_string(), c, n, scale);
}

void EventDispatch::delay(double secs, Action act) {
    // Stores the tint of this moment, because other events will have changed it by the time the
    // action runs.
    delayed_.push_back(Delayed{secs, std::move(act), ctx_.fx ? ctx_.fx->tint : WHITE});
}

void EventDispatch::frame(double dt) {
    // By index, re-reading the size: an action may queue more, which are
    // counted down in this same pass.
    size_t kept = 0;
    // Runs what is due and closes the gaps in one pass. With 0.01, 0.5 and 0.2 seconds left and dt
    // 0.016, the first runs, the others move to slots 0 and 1, and an action queued by the first
    // lands in slot 2. Due actions run in queue order, not by how late they are.
    for (size_t i = 0; i < delayed_.size(); ++i) {
        delayed_[i].left -= dt;
        if (delayed_[i].left > 0.0) {
            // kept never passes i, so this writes only over a slot already run or moved; the test
            // avoids moving an entry onto itself.
            if (kept != i) delayed_[kept] = std::move(delayed_[i]);
            ++kept;
            continue;
        }
        // Moved out before the call, since an action that queues another can make delayed_
        // reallocate while it runs.
        Delayed due = std::move(delayed_[i]);
        if (ctx_.fx) ctx_.fx->tint = due.tint;
        if (due.act) due.act();
        if (ctx_.fx) ctx_.fx->tint = WHITE;
    }
    delayed_.resize(kept);
    fail_timer_ = std::max(0.0, fail_timer_ - dt);
}

void EventDispatch::fill_tiles(Vector2 centre, double r, int64_t id, float scale, double stagger) {
    // Bounds the number of queued tiles, which grows with the square of the radius.
    r = std::clamp(r, 0.0, MAX_REACH);
    const int reach = int(std::ceil(r));
    const int cx = int(std::floor(centre.x)), cy = int(std::floor(centre.y));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const Vector2 q(float(x) + 0.5f, float(y) + 0.5f);
            const double d = q.distance_to(centre);
            // Distances run between tile centres and the given point. For centre (5.5, 5.5) and r
            // = 1, the four direct neighbours at 1.0 pass and the diagonals at 1.41 do not, so
            // five tiles are filled.
            if (d > r + 0.3) continue;
            // The wait grows with distance, so the tiles light up outward from the centre.
            delay(d * stagger, [this, id, q, scale] { effect(id, px(q), scale); });
        }
}

void EventDispatch::shake(float amp, float secs) {
    if (ctx_.shake) ctx_.shake(amp, secs);
}

void EventDispatch::effect(int64_t id, Vector2 at, float scale) {
    if (ctx_.fx) ctx_.fx->play_effect(id, at, scale);
}

SimEvent EventDispatch::context_fx(int64_t src) const {
    const SimEvent* c = cast_context(src);
    // Without a context the result is an empty event, so the lookups that follow fall back to
    // their defaults.
    return c ? c->get_dict("fx") : SimEvent();
}

// ------------------------------------------------------------------ damage

void EventDispatch::damage(const SimEvent& ev) {
    if (ev.get_bool("pz")) return;
    const int64_t src = ev.get_int("src", -1), alvo = ev.get_int("alvo", -1);
    const int64_t me = local();
    // Told at once, before any delay, so the hook does not wait for the missile to land.
    if (me >= 0 && src == me && alvo != me && ctx_.hit_by_local) ctx_.hit_by_local(alvo);

    if (ev.has("cadeia")) {
        const double n = ev.get_float("cadeia");
        // Time for the first hop plus 0.13 seconds per link: a first_hop_ of 5 and link 2 give 0.3
        // + 0.26 = 0.56 seconds.
        const double secs = std::clamp(first_hop_ * 0.06, 0.15, 0.6) + 0.13 * n;
        SimEvent f = context_fx(src);
        delay(secs, [this, ev, f] { show_hit(ev, f); });
        return;
    }

    SimEvent f;
    double secs = 0.0;
    if (const SimEvent* c = cast_context(src)) {
        f = c->get_dict("fx");
        const Vector2 to = ev.get_vector2("pos");
        // A cast without a position counts as being at the target, which makes the distance 0.
        const Vector2 from = c->get_vector2("pos", to);
        const double d = from.distance_to(to);
        const std::string kind = c->get_string("kind");
        const int64_t sheet = f.get_int("missile");
        // Tested before the missile sheet, so these kinds only time the hit and start no missile
        // here.
        if (kind == "pierce" || (kind == "dash" && c->get_float("tiro") > 0.0)) {
            secs = d * 0.05;
        } else if (sheet > 0) {
            // In tiles: 5 away takes 0.3 seconds, anything up to 2.5 takes 0.15, and from 10 on it
            // stays 0.6. The missile gets the same time, so it arrives as the hit shows.
            secs = std::clamp(d * 0.06, 0.15, 0.6);
            if (ctx_.fx)
                ctx_.fx->missile_fly(sheet, from + from.direction_to(to) * 0.4, to, float(secs),
                                     2.8f);
        } else if (kind == "wave" || kind == "spin") {
            // The hit waits for the front to reach the target: 8 tiles give 0.4 seconds.
            secs = d * 0.05;
        }
    }
    // A hit with no real wait shows now instead of at a later frame().
    if (secs > 0.01) {
        delay(secs, [this, ev, f] { show_hit(ev, f); });
    } else {
        show_hit(ev, f);
    }
}

// Draws one hit, either straight from damage() or later from frame(). By then the target's view
// may be gone, so views are looked up here and not carried along from the event.
void EventDispatch::show_hit(const SimEvent& ev, const SimEvent& f) {
    const Vector2 p = px(ev.get_vector2("pos"));
    const bool crit = ev.get_bool("crit");
    const int64_t alvo = ev.get_int("alvo", -1), src = ev.get_int("src", -1);
    const int64_t me = local();
    spell_tint(f);
    particles(f, "part_hit", p + Vector2(0, -14), crit ? 7 : 4, 0.8f);
    if (ActorView* v = view_of(alvo)) v->hit_flash();
    const int64_t valor = ev.get_int("valor");
    if (ctx_.numbers)
        ctx_.numbers->damage(head(alvo, ev.get_vector2("pos")), valor, crit, me >= 0 && alvo == me);
    const int64_t hit = f.get_int("hit");
    // The spell's own effect wins; a critical hit without one gets the energy burst, and other
    // hits get blood.
    if (hit > 0) {
        effect(hit, p + Vector2(0, -10), tile_scale(hit, f.get_float("hit_mult", 1.6)));
    } else if (crit) {
        effect(FxLayer::E_ENERGY, p + Vector2(0, -16), 2.5f);
    } else {
        effect(FxLayer::E_BLOOD, p + Vector2(0, -16), 2.0f);
    }
    if (crit) shake(5, 0.18f);
    const ActorView* sv = view_of(src);
    // A hit from a boss shakes whoever the target is, and replaces the shake for heavy hits on the
    // local player.
    if (sv && sv->kind == "boss") {
        shake(9, 0.3f);
    } else if (me >= 0 && alvo == me && ctx_.sim) {
        const sim::Entity* pl = ctx_.sim->get_entity(me);
        // Heavy means at least 15% of full health: with hp_max 200, a hit of 30 or more.
        if (pl && double(valor) >= 0.15 * pl->hp_max) shake(6, 0.22f);
    }
}

// ------------------------------------------------------------ simple kinds

void EventDispatch::cast_fail(const SimEvent& ev) {
    const int64_t me = local();
    // Only the local player's failures show, and not while the gap after the last text still runs,
    // so holding a key does not stack notices.
    if (me < 0 || ev.get_int("src", -1) != me || fail_timer_ > 0.0) return;
    fail_timer_ = FAIL_TEXT_GAP;
    const std::string motivo = ev.get_string("motivo");
    // A reason not listed below is shown as it came.
    std::string text = motivo;
    if (motivo == "mana") {
        text = "Sem mana";
    } else if (motivo == "recarga") {
        text = "Recarga";
    } else if (motivo == "estoque") {
        text = "Sem pocoes";
    } else if (motivo == "cheio") {
        text = "Ja esta cheio";
    }
    const sim::Entity* pl = ctx_.sim ? ctx_.sim->get_entity(me) : nullptr;
    if (ctx_.numbers)
        ctx_.numbers->add(head(me, pl ? pl->pos : Vector2()), text, Color(0.8f, 0.78f, 0.7f), 18);
}

void EventDispatch::notices(const std::string& t, const SimEvent& ev) {
    const int64_t me = local();
    const bool mine = me >= 0 && ev.get_int("alvo", -1) == me;
    const sim::Entity* pl = mine && ctx_.sim ? ctx_.sim->get_entity(me) : nullptr;
    // The simulation's position serves only as the fallback for when the player has no view.
    const Vector2 at_me = head(me, pl ? pl->pos : ev.get_vector2("pos"));
    if (t == "pocao") {
        // Other potion types show nothing here.
        if (!mine || ev.get_string("tipo") != "mana") return;
        if (ctx_.numbers)
            ctx_.numbers->add(at_me + Vector2(0, -8),
                              "+" + std::to_string(ev.get_int("valor")) + " mana",
                              Color(0.45f, 0.7f, 1.0f), 20);
        const ActorView* v = view_of(me);
        const Vector2 where = v ? v->position() : px(pl ? pl->pos : ev.get_vector2("pos"));
        effect(FxLayer::E_BLUE, where, 2.0f);
    } else if (t == "xp") {
        if (mine && ctx_.numbers)
            ctx_.numbers->add(at_me + Vector2(0, 14),
                              "+" + std::to_string(ev.get_int("valor")) + " xp",
                              Color(0.7f, 0.95f, 0.55f), 18);
    } else if (t == "levelup") {
        const Color gold(0.94f, 0.83f, 0.53f);
        if (mine && ctx_.numbers)
            ctx_.numbers->add(at_me + Vector2(0, -18),
                              "NIVEL " + std::to_string(ev.get_int("nivel")) + "!", gold, 34);
        const Vector2 p = px(ev.get_vector2("pos"));
        // The effect and the ring show for anyone who levels up; only the text is limited to the
        // local player.
        effect(FxLayer::E_BLUE, p, 3.0f);
        if (ctx_.fx) ctx_.fx->ring(p, 150, gold, 0.7f);
    }
}

void EventDispatch::loot(const SimEvent& ev) {
    // Collects the non-empty parts and joins them: ouro 12 and vida 1 give "12 ouro, +1 pocao".
    // With no parts there is no text.
    std::vector<std::string> parts;
    if (ev.get_int("ouro") > 0) parts.push_back(std::to_string(ev.get_int("ouro")) + " ouro");
    if (ev.get_int("vida") > 0)
        parts.push_back("+" + std::to_string(ev.get_int("vida")) + " pocao");
    if (ev.get_int("mana") > 0)
        parts.push_back("+" + std::to_string(ev.get_int("mana")) + " pocao mana");
    const engine::Array itens = ev.get_array("itens");
    for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].is_string()) parts.push_back(itens[i].as_string());
    if (parts.empty() || !ctx_.numbers) return;
    std::string text = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
    ctx_.numbers->add(px(ev.get_vector2("pos")) + Vector2(0, -50), text, Color(0.94f, 0.83f, 0.3f),
                      18);
}

void EventDispatch::fx_kind(const SimEvent& ev) {
    const std::string kind = ev.get_string("kind");
    const Vector2 p = px(ev.get_vector2("pos"));
    // Limited in tiles first, then turned into pixels for the rings.
    const float r = float(std::clamp(ev.get_float("radius"), 0.0, MAX_REACH)) * TILE_PX;
    if (kind == "grito") {
        if (ctx_.fx) ctx_.fx->ring(p, r, Color(0.94f, 0.83f, 0.3f), 0.6f);
        effect(FxLayer::E_RED, p, 3.0f);
    } else if (kind == "pisao") {
        if (ctx_.fx) ctx_.fx->ring(p, r, Color(1.0f, 0.35f, 0.15f), 0.4f);
        effect(FxLayer::E_EXPLO, p, 3.0f);
        shake(14, 0.4f);
    } else if (kind == "investida") {
        const Vector2 dir = ev.get_vector2("dir");
        // Leaves a trail of five puffs at 0, 24, 48, 72 and 96 times dir from the start.
        for (int i = 0; i < 5; ++i) effect(FxLayer::E_POFF, p + dir * (24.0 * i), 2.0f);
        shake(8, 0.3f);
    }
}

void EventDispatch::death(const SimEvent& ev) {
    const int64_t alvo = ev.get_int("alvo", -1);
    const bool jogador = ev.get_bool("jogador");
    const Vector2 p = px(ev.get_vector2("pos"));
    if (ActorView* v = view_of(alvo)) v->die(jogador);
    // Players leave no corpse. The layer takes tiles, so it gets the raw position and not p.
    if (!jogador && ctx_.corpos)
        ctx_.corpos->adicionar(ev.get_string("tipo"), ev.get_vector2("pos"));
    effect(FxLayer::E_BLOOD, p + Vector2(0, -12), 2.5f);
    if (!jogador && ev.get_string("kind") == "boss") {
        effect(FxLayer::E_EXPLO, p, 4.0f);
        if (ctx_.fx) ctx_.fx->ring(p, 260, Color(1.0f, 0.5f, 0.2f), 0.9f);
        shake(16, 0.8f);
    }
    if (jogador) shake(8, 0.4f);
    // Called last, after the view has been used, so the handler is free to act on the dead actor.
    if (ctx_.died) ctx_.died(alvo);
}

void EventDispatch::respawn(const SimEvent& ev) {
    const int64_t alvo = ev.get_int("alvo", -1);
    ActorView* v = view_of(alvo);
    const sim::Entity* e = ctx_.sim ? ctx_.sim->get_entity(alvo) : nullptr;
    // Reviving needs both the view and its entity; the effect below shows either way.
    if (v && e) {
        v->revive(*e);
        // The position is read after revive(), and the camera jumps only for the local player.
        if (alvo == local() && ctx_.snap_camera) ctx_.snap_camera(v->position());
    }
    effect(FxLayer::E_BLUE, px(ev.get_vector2("pos")), 3.0f);
}

}  // namespace view
