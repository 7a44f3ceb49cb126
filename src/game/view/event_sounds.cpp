/*
 * Turns one simulation event into the sounds the local player should hear. The entry method first
 * drops events that must stay quiet, then fetches the sound service and the local player, measures
 * the distance and branches on the event's type string. The handlers for casts, damage, deaths and
 * effects use the service pointer stored by that entry step, so they rely on being reached through
 * it. Sound names come from fixed tables for the player's own actions and from the creature
 * lookup, with a generic fallback, for monsters.
 */
#include "game/view/event_sounds.hpp"

#include <array>
#include <utility>

#include "engine/core/random.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/sim/spells.hpp"
#include "game/view/monstros_visual.hpp"
#include "ui/servico_som.hpp"

namespace view {

namespace {

using engine::Variant;

// Column of a class in the own-skill table; 4 for any other class.
size_t class_column(std::string_view cls) {
    // The order has to match the columns of SkillRow::by_class. The size, 4, doubles as the index
    // of the "other" column, so an unknown class still reads a valid entry.
    constexpr std::array<std::string_view, 4> CLASSES = {"knight", "paladin", "sorcerer", "druid"};
    for (size_t i = 0; i < CLASSES.size(); ++i)
        if (CLASSES[i] == cls) return i;
    return CLASSES.size();
}

struct SkillRow {
    std::string_view kind;
    std::array<std::string_view, 5> by_class;  // knight, paladin, sorcerer, druid, other
};

// Rows are found by kind, so their order is free, but the array size has to grow with a new row.
// "single" for a druid reads column 3, "cast_earth"; for an unlisted class it reads column 4,
// "cast_magic".
constexpr std::array<SkillRow, 12> OWN_SKILLS = {{
    {"basic", {"swing", "bow_shot", "cast_zap", "cast_magic", "swing"}},
    {"single", {"swing", "cast_holy", "cast_zap", "cast_earth", "cast_magic"}},
    {"wave", {"swing", "swing", "cast_fire", "cast_ice", "swing"}},
    {"spin", {"swing", "swing", "swing", "swing", "swing"}},
    {"dash", {"dash", "dash", "dash", "dash", "dash"}},
    {"pierce", {"bow_shot", "bow_shot", "bow_shot", "bow_shot", "bow_shot"}},
    {"rain", {"bow_shot", "bow_shot", "bow_shot", "bow_shot", "bow_shot"}},
    {"pull", {"warcry", "warcry", "warcry", "warcry", "warcry"}},
    {"warcry", {"warcry", "warcry", "warcry", "warcry", "warcry"}},
    {"burst", {"cast_fire", "cast_fire", "cast_fire", "cast_fire", "cast_fire"}},
    {"freeze", {"cast_ice", "cast_ice", "cast_ice", "cast_ice", "cast_ice"}},
    {"heal", {"heal", "heal", "heal", "heal", "heal"}},
}};

// A missing or non-numeric id becomes -1, so an event without "src" or "alvo" does not match a
// player with a valid id.
int64_t id_of(const sim::SimEvent& ev, const char* key) {
    const Variant& v = ev.get(key);
    return v.is_number() ? v.as_int() : -1;
}

// Tiles from the event's position to the listener; 0 without a position.
float distance_of(const sim::SimEvent& ev, const sim::Entity& me) {
    const Variant& p = ev.get("pos");
    if (p.type() != Variant::Type::VECTOR2) return 0.0f;
    return p.as_vector2().distance_to(me.pos);
}

// Anything but an array or a dictionary counts as empty, numbers and strings included.
bool not_empty(const Variant& v) {
    if (v.is_array()) return !v.as_array().empty();
    if (v.is_dict()) return !v.as_dict().empty();
    return false;
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& EventSounds::SOM_ELEM() {
    // Built once, on first use. The transparent std::less<> lets find take a string_view without
    // making a std::string.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"fisico", "swing"},     {"fogo", "cast_fire"},   {"gelo", "cast_ice"},
        {"energia", "cast_zap"}, {"terra", "cast_earth"}, {"sagrado", "cast_holy"},
        {"morte", "cast_dark"},  {"veneno", "cast_dark"}, {"agua", "cast_ice"},
    };
    return table;
}

EventSounds::EventSounds(Contexto ctx) : ctx_(std::move(ctx)) {
    // These three are called without a null check, so they need a default; the other functions are
    // tested where they are used and may stay unset.
    if (!ctx_.creature_sound) ctx_.creature_sound = MonstrosVisual::som;
    if (!ctx_.spell) ctx_.spell = [](std::string_view id) { return sim::Spells::base(id); };
    if (!ctx_.draw) ctx_.draw = engine::Random::randf;
}

std::string EventSounds::own_skill_sound(std::string_view kind, std::string_view cls) {
    for (const SkillRow& r : OWN_SKILLS)
        if (r.kind == kind) return std::string(r.by_class[class_column(cls)]);
    return "cast_magic";
}

// The form is judged before the element, so a "summon" of "fogo" gives "cast_dark", not
// "cast_fire". The table decides only for the remaining forms: "fisico" as "proj" is "bow_shot",
// but in an unlisted form it falls through to "swing".
std::string EventSounds::spell_sound(std::string_view elem, std::string_view forma) {
    if (forma == "buff" || forma == "aura" || forma == "orbit")
        return elem == "sagrado" || elem == "terra" || elem == "fisico" ? "heal" : "cast_magic";
    if (forma == "move") return "dash";
    if (forma == "summon" || forma == "curse" || forma == "trap") return "cast_dark";
    if (forma == "proj" && elem == "fisico") return "bow_shot";
    auto it = SOM_ELEM().find(elem);
    return it != SOM_ELEM().end() ? it->second : "cast_magic";
}

void EventSounds::play(const sim::SimEvent& ev) {
    if (ctx_.sem_som && ctx_.sem_som()) return;
    // The confirmation of a cast the mirror predicted: the prediction sounded.
    if (sim::SimInterface::confirmed(ev)) return;
    // Fetched again for each event and kept for the handlers below, which use it without a null
    // check; the return two lines down guards them.
    audio_ = ctx_.audio ? ctx_.audio() : nullptr;
    const sim::Entity* me = ctx_.local_player ? ctx_.local_player() : nullptr;
    if (!audio_ || !me) return;
    const float dist = distance_of(ev, *me);
    const std::string t = ev.get_string("t");
    const bool mine_target = id_of(ev, "alvo") == me->id;
    const bool mine_source = id_of(ev, "src") == me->id;

    if (t == "cast") {
        cast(ev, *me, dist);
    } else if (t == "dano") {
        damage(ev, *me, dist);
    } else if (t == "morte") {
        death(ev, dist);
    } else if (t == "pocao") {
        if (mine_target) audio_->play("potion_drink", -2.0f);
    } else if (t == "cura") {
        if (mine_target && ev.get_float("valor") > 0) audio_->play("heal", -6.0f);
    } else if (t == "loot") {
        // One non-empty container is enough; a loot event that carries nothing is quiet.
        if (not_empty(ev.get("itens")) || not_empty(ev.get("equip")))
            audio_->play("item_pickup", -3.0f);
    } else if (t == "levelup") {
        if (mine_target) audio_->ui("level_up", -2.0f);
    } else if (t == "fase") {
        audio_->play("boss_phase");
    } else if (t == "invocacao") {
        audio_->play_em("cast_dark", dist, -3.0f);
    } else if (t == "escudo") {
        audio_->play_em("block", dist, -2.0f);
    } else if (t == "cast_fail") {
        // A refusal for the reason "cheio" gets no error sound.
        if (mine_source && ev.get_string("motivo") != "cheio") audio_->ui("ui_error", -6.0f);
    } else if (t == "fx") {
        fx(ev, dist);
    }
}

void EventSounds::cast(const sim::SimEvent& ev, const sim::Entity& me, float dist) {
    const std::string kind = ev.get_string("kind", "basic");
    if (id_of(ev, "src") != me.id) {
        // Only basic attacks of others are heard; their skills are not.
        if (kind != "basic") return;
        const sim::Entity* src = ctx_.entity ? ctx_.entity(id_of(ev, "src")) : nullptr;
        // An entity that is gone, or has no attack sound the service knows, ends in the generic
        // swing below.
        std::string atk = src ? ctx_.creature_sound(src->type, "atk") : std::string();
        if (!atk.empty() && audio_->tem(atk)) {
            audio_->play_em(atk, dist, -4.0f);
        } else {
            audio_->play_em("swing", dist, -9.0f, 0.72f);
        }
        return;
    }
    std::string name;
    if (ev.has("magia")) {
        engine::Dictionary spell = ctx_.spell(ev.get_string("magia"));
        // The element comes from the catalogue alone, while the event's form overrides the
        // catalogue's. An unknown spell counts as "fisico", so with the form "proj" in the event
        // it sounds as "bow_shot".
        name = spell_sound(spell.get_string("elem", "fisico"),
                           ev.get_string("forma", spell.get_string("forma")));
    } else {
        name = own_skill_sound(kind, me.type);
    }
    audio_->play(name, kind == "basic" ? -4.0f : -1.0f, 1.0f, 0.06f);
}

void EventSounds::damage(const sim::SimEvent& ev, const sim::Entity& me, float dist) {
    if (ev.get_bool("pz")) return;
    const int64_t alvo = id_of(ev, "alvo");
    // Tested before the source, so damage the player does to itself plays only the hurt sound.
    if (alvo == me.id) {
        audio_->play("player_hurt", -3.0f);
        return;
    }
    if (id_of(ev, "src") == me.id) {
        std::string name = "hit_sword";
        if (me.type == "paladin") {
            name = "arrow_hit";
        } else if (me.type == "sorcerer" || me.type == "druid") {
            engine::Dictionary c =
                ctx_.cast_context ? ctx_.cast_context(me.id) : engine::Dictionary();
            // Only a sorcerer's area skill that is not a spell gets "fire_impact": fx.area 2
            // without "magia" qualifies. With no cast record the area reads 0 and the hit is soft;
            // a druid's hit is soft either way.
            bool area = !c.has("magia") && c.get_dict("fx").get_float("area") > 0;
            name = me.type == "sorcerer" && area ? "fire_impact" : "hit_soft";
        }
        bool crit = ev.get_bool("crit");
        audio_->play_em(name, dist, crit ? 2.5f : 0.0f, crit ? 1.12f : 1.0f);
    }
    // Not an else branch: the hurt sound can come on top of the player's own hit sound, and hits
    // by others reach it too. The draw comes last in the test, so the generator advances only for
    // monsters. A draw of 0.39 sounds, 0.4 does not.
    const sim::Entity* target = ctx_.entity ? ctx_.entity(alvo) : nullptr;
    if (target && target->kind == "monster" && ctx_.draw() < HURT_CHANCE)
        audio_->play_em(creature(target->type, "hurt", "monster_hurt"), dist, -3.0f);
}

void EventSounds::death(const sim::SimEvent& ev, float dist) {
    // Player and boss deaths ignore the distance; only ordinary deaths go through the distance
    // rule.
    if (ev.get_bool("jogador")) {
        audio_->play("player_death");
    } else if (ev.get_string("kind") == "boss") {
        audio_->play("monster_death_big");
        audio_->play("explosion_small", -3.0f);
    } else {
        audio_->play_em(creature(ev.get_string("tipo"), "death", "monster_death"), dist, 0.0f);
    }
}

void EventSounds::fx(const sim::SimEvent& ev, float dist) {
    const std::string kind = ev.get_string("kind");
    if (kind == "grito") {
        audio_->play("boss_roar", -2.0f);
    } else if (kind == "pisao") {
        audio_->play_em("stomp", dist, 0.0f);
    } else if (kind == "investida") {
        audio_->play_em("dash", dist, -2.0f, 0.7f);
    }
}

std::string EventSounds::creature(std::string_view type, std::string_view moment,
                                  std::string_view fallback) const {
    // Needs audio_ to be set, since a name the creature table gives is used only if the service
    // has it.
    std::string s = ctx_.creature_sound(type, moment);
    if (s.empty() || !audio_->tem(s)) return std::string(fallback);
    return s;
}

}  // namespace view
