// The player's actions: potions, skill slots with the class-skill kinds, the
// dash and the basic attack.
#include <algorithm>
#include <cmath>

#include "engine/core/rounding.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/world_sim.hpp"
#include "game/sim/zone_spec.hpp"

namespace sim {

namespace {

using engine::Dictionary;

// Degrees of the full angle; in_cone halves it, so this reaches 50 to each side of the facing.
constexpr double DEFAULT_CONE = 100.0;
// A pulled monster is dragged for this many ticks before its hold starts.
constexpr int64_t PULL_TICKS = 7;
// 80 ticks with a pulse every 20 make the four pulses by which run_heal divides the percentage.
// Changing either number means changing that division too.
constexpr int64_t HOT_TICKS = 80;
constexpr int64_t HOT_EVERY = 20;

std::vector<std::string> strings_of(const engine::Array& a) {
    std::vector<std::string> out;
    for (const engine::Variant& v : a) {
        // Entries of another type are dropped silently, so the result may be shorter than the
        // array.
        if (v.is_string()) out.push_back(v.as_string());
    }
    return out;
}

std::vector<Dictionary> dicts_of(const engine::Array& a) {
    std::vector<Dictionary> out;
    for (const engine::Variant& v : a) {
        if (v.is_dict()) out.push_back(v.as_dict());
    }
    return out;
}

// The number under the first of the keys that holds one.
double first_number(const Dictionary& d, std::initializer_list<const char*> keys, double def) {
    for (const char* k : keys) {
        const engine::Variant* v = d.find(k);
        // A key that exists but holds something other than a number is passed over, and the next
        // key is tried.
        if (v && v->is_number()) return v->as_float();
    }
    return def;
}

double edge_distance(const Entity& from, const Entity& e) {
    // Negative when the centre of `from` lies inside the other body, so even a reach of 0 catches
    // a target that is being stood on.
    return dist(from.pos, e.pos) - e.radius;
}

bool is_boss(const Entity& e) {
    return e.is_boss();
}

// Roots a target that survived: the stun never shortens one already running.
void root_target(Entity& e, double root) {
    if (root > 0.0 && !is_boss(e) && e.alive) e.stun_tk = std::max(e.stun_tk, tk(root));
}

// Must run before run_kind, because Combat::hit reads these fields. All three are replaced
// outright, so a skill without "efeitos" also clears those of the skill used before it.
void set_context(Entity& p, const SkillDef& s) {
    p.cur_tags = strings_of(s.get_array("tags"));
    p.cur_elem = s.get_string("elem");
    p.cur_effects = dicts_of(s.get_array("efeitos"));
}

void cast_event(const Entity& p, int64_t n, const Dictionary& d, const std::string& kind,
                EventList& ev) {
    static const std::vector<std::string> ROUND = {"spin", "pull", "burst", "rain", "freeze"};
    std::string nome = d.get_string("name");
    if (nome.empty()) nome = d.get_string("nome", "Ataque");
    bool round = std::find(ROUND.begin(), ROUND.end(), kind) != ROUND.end();
    // Only a dash that carries a "shot" reports a shot range; for anything else it is 0.
    double tiro = kind == "dash" && d.has("shot") ? d.get_dict("shot").get_float("range") : 0.0;
    const engine::Variant* fx = d.find("fx");
    // This must stay the last event pushed here, as run_ground adds its point to the list's back
    // right after the call.
    ev.push_back(SimEvent{{"t", "cast"},
                          {"src", p.id},
                          {"skill", n},
                          {"nome", nome},
                          {"kind", kind},
                          {"alcance", first_number(d, {"radius", "range", "distance"}, 1.0)},
                          {"arco", round ? 360.0 : d.get_float("cone_deg", DEFAULT_CONE)},
                          {"pos", p.pos},
                          {"dir", p.facing},
                          {"fx", fx && fx->is_dict() ? fx->as_dict() : Dictionary()},
                          {"back", d.get_bool("back")},
                          {"dist", d.get_float("distance")},
                          {"tiro", tiro}});
}

// The nearest enemy inside the cone by centre distance, the first of equals.
Entity* nearest_in_cone(const std::vector<EntityPtr>& enemies, const Entity& p, double reach,
                        double cone) {
    Entity* best = nullptr;
    double best_d = 0.0;
    for (const EntityPtr& e : enemies) {
        // Reach is judged to the edge but the ranking goes by centre, so a large body can be in
        // reach and still lose to a smaller one whose centre is nearer.
        if (!Combat::in_cone(p.pos, p.facing, *e, reach, cone)) continue;
        double d = dist(p.pos, e->pos);
        if (!best || d < best_d) {
            best = e.get();
            best_d = d;
        }
    }
    return best;
}

void hit_all_within(WorldSim& w, Entity& p, const SkillDef& s, EventList& ev) {
    double radius = s.get_float("radius", 1.0);
    double mult = s.get_float("mult", 1.0);
    // enemies_of returns its own list of shared pointers, so a hit that kills or changes the
    // world's entities does not disturb this loop.
    for (const EntityPtr& e : Combat::enemies_of(w, p)) {
        if (edge_distance(p, *e) <= radius) Combat::hit(w, p, *e, mult, ev);
    }
}

// Marks the "dano" that a hit on target raised (from index `from` on).
void mark_chain_hop(EventList& ev, size_t from, int64_t target, int64_t hop) {
    for (size_t i = from; i < ev.size(); ++i) {
        // Only the first match is marked: the hit may also raise events for other targets, or more
        // damage to this one, which are not the hop itself.
        if (ev[i].get_string("t") == "dano" && ev[i].get_int("alvo", -1) == target) {
            ev[i].set("cadeia", hop);
            return;
        }
    }
}

void chain_from(WorldSim& w, Entity& p, const SkillDef& s, Entity& first, EventList& ev) {
    Dictionary chain = s.get_dict("chain");
    int64_t jumps = chain.get_int("jumps");
    double reach = chain.get_float("range");
    double decay = chain.get_float("decay", 1.0);
    double mult = s.get_float("mult", 1.0);
    double dist0 = dist(p.pos, first.pos);
    // Seeded with the first target, so the chain never comes back to it and strikes each enemy at
    // most once.
    std::vector<int64_t> visited{first.id};
    Entity* cur = &first;
    for (int64_t hop = 1; hop <= jumps; ++hop) {
        Entity* next = nullptr;
        double best = 0.0;
        for (const EntityPtr& e : Combat::enemies_of(w, p)) {
            if (std::find(visited.begin(), visited.end(), e->id) != visited.end()) continue;
            // Measured from the body the chain has reached, not from the caster, so a chain can
            // wander beyond the skill's own range.
            double d = edge_distance(*cur, *e);
            if (d > reach) continue;
            // The last of equals.
            if (!next || d <= best) {
                next = e.get();
                best = d;
            }
        }
        if (!next) return;
        // The decay applies before the hit, so the first jump is already weaker: a mult of 1.0
        // with a decay of 0.7 gives 0.7, then 0.49.
        mult *= decay;
        ev.push_back(SimEvent{{"t", "corrente"},
                              {"src", p.id},
                              {"de", cur->pos},
                              {"para", next->pos},
                              {"i", hop},
                              {"dist0", dist0}});
        // Taken after the "corrente" event, so the search for the damage starts at the events of
        // this hop's own hit.
        size_t mark = ev.size();
        Combat::hit(w, p, *next, mult, ev);
        mark_chain_hop(ev, mark, next->id, hop);
        visited.push_back(next->id);
        cur = next;
    }
}

void spill_from(WorldSim& w, Entity& p, const SkillDef& s, Entity& first, EventList& ev) {
    Dictionary spill = s.get_dict("spill");
    double reach = spill.get_float("range");
    double hw = spill.get_float("half_width");
    double mult = spill.get_float("mult", 1.0);
    Vector2 to_first = first.pos - p.pos;
    // A first target standing on the caster gives no direction: keep the facing.
    Vector2 dir = to_first.length() < 1e-4f ? p.facing : to_first.normalized();
    for (const EntityPtr& e : Combat::enemies_of(w, p)) {
        if (e.get() == &first) continue;
        Vector2 off = e->pos - first.pos;
        double t = off.dot(dir);
        double l = std::fabs(off.cross(dir));
        // A strip that starts behind the first target. With a reach of 3, a half width of 0.5 and
        // a radius of 0.4, an enemy 3.3 further on and 0.8 to the side is hit: 3.3 is within 3.4,
        // and 0.8 less 0.4 is within 0.5. An enemy level with the first target or nearer to the
        // caster has t at or below 0 and is skipped.
        if (t <= 0.0 || t > reach + e->radius || l - e->radius > hw) continue;
        Combat::hit(w, p, *e, mult, ev);
    }
}

bool run_single(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    Entity* first = nearest_in_cone(Combat::enemies_of(w, p), p, s.get_float("range", 1.0),
                                    s.get_float("cone_deg", DEFAULT_CONE));
    // Refusing before the cast event and returning false keeps use_skill from charging mana or
    // starting the cooldown.
    if (!first) {
        Combat::fail(p, n, "alvo", ev);
        return false;
    }
    cast_event(p, n, s, "single", ev);
    Combat::hit(w, p, *first, s.get_float("mult", 1.0), ev);
    root_target(*first, s.get_float("root"));
    // The chain and the spill also run when the first target has just died; they need only its
    // position and id.
    if (s.has("chain")) chain_from(w, p, s, *first, ev);
    if (s.has("spill")) spill_from(w, p, s, *first, ev);
    return true;
}

void run_dash(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    cast_event(p, n, s, "dash", ev);
    // At least one tick, because the velocity below is divided by the tick count.
    int64_t ticks = std::max<int64_t>(1, tk(s.get_float("duration")));
    double sign = s.get_bool("back") ? -1.0 : 1.0;
    p.dash_tk = ticks;
    // Velocity per second: dash_step multiplies it by DT again, so a distance of 4 over 8 ticks
    // moves 0.5 per step, and a backward dash only flips the sign.
    p.dash_vel = p.facing * sign * s.get_float("distance") / (static_cast<double>(ticks) * DT);
    // Emptied for each new dash, since dash_step uses it to strike an enemy only once per dash.
    p.dash_hit.clear();
    p.dash_skill = n;
    // Fired at once from the starting point and along the facing, even when the dash itself goes
    // backwards.
    if (s.has("shot")) Combat::line_hit(w, p, s.get_dict("shot"), ev);
}

void run_wave(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    cast_event(p, n, s, "wave", ev);
    double reach = s.get_float("range", 1.0);
    double cone = s.get_float("cone_deg", DEFAULT_CONE);
    double mult = s.get_float("mult", 1.0);
    double slow = s.get_float("slow");
    for (const EntityPtr& e : Combat::enemies_of(w, p)) {
        if (!Combat::in_cone(p.pos, p.facing, *e, reach, cone)) continue;
        Combat::hit(w, p, *e, mult, ev);
        // Tested after the hit so that only survivors are slowed; the maximum keeps a longer slow
        // that is already running.
        if (slow > 0.0 && !is_boss(*e) && e->alive) e->slow_tk = std::max(e->slow_tk, tk(slow));
    }
}

void run_warcry(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    cast_event(p, n, s, "warcry", ev);
    int64_t dur = tk(s.get_float("duration"));
    double radius = s.get_float("radius", 1.0);
    // The guard is raised for the whole duration even if no enemy is close enough to be taunted.
    p.guard_tk = dur;
    int64_t count = 0;
    for (const EntityPtr& e : Combat::enemies_of(w, p)) {
        // Centre distance here, while spin, burst and pull measure to the target's edge.
        if (is_boss(*e) || dist(p.pos, e->pos) > radius) continue;
        e->taunt_tk = dur;
        e->taunt_by = p.id;
        ++count;
    }
    ev.push_back(SimEvent{{"t", "fx"},
                          {"kind", "grito"},
                          {"src", p.id},
                          {"pos", p.pos},
                          {"radius", radius},
                          {"alvos", count}});
}

void run_pull(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    cast_event(p, n, s, "pull", ev);
    int64_t dur = tk(s.get_float("duration"));
    double radius = s.get_float("radius", 1.0);
    if (s.has("def_bonus")) p.guard_tk = dur;
    // Collected once so that the pull and the damage work on the same set, whatever the hits
    // change in between.
    std::vector<EntityPtr> caught;
    for (const EntityPtr& e : Combat::enemies_of(w, p)) {
        if (edge_distance(p, *e) <= radius) caught.push_back(e);
    }
    int64_t pulled = 0;
    // The hold is counted from the cast, so the drag is taken out of it: 60 ticks leave 53 after
    // the 7 of pulling, and a hold shorter than the drag leaves 0.
    int64_t hold = std::max<int64_t>(0, tk(s.get_float("hold", 3.0)) - PULL_TICKS);
    for (const EntityPtr& e : caught) {
        // Bosses are neither dragged, held nor taunted, but they stay in the caught list and still
        // take the damage below.
        if (is_boss(*e)) continue;
        e->pull_tk = PULL_TICKS;
        e->pull_to = p.id;
        e->stun_tk = hold;
        if (s.get_bool("taunt")) {
            e->taunt_tk = dur;
            e->taunt_by = p.id;
        }
        ++pulled;
    }
    double mult = s.get_float("mult", 1.0);
    for (const EntityPtr& e : caught) Combat::hit(w, p, *e, mult, ev);
    ev.push_back(SimEvent{{"t", "fx"},
                          {"kind", "puxao"},
                          {"src", p.id},
                          {"pos", p.pos},
                          {"radius", radius},
                          {"alvos", pulled}});
    if (!s.has("explode")) return;
    Dictionary ex = s.get_dict("explode");
    ZoneSpec z;
    // The explosion is not dealt here: it is handed to the world as a zone of one pulse owned by
    // the player, with "follow" set and its own delay.
    z.spec = Dictionary{{"kind", "explode"},
                        {"pos", p.pos},
                        {"radius", ex.get_float("radius", 1.0)},
                        {"pulses", 1},
                        {"delay", ex.get_float("delay")},
                        {"mult", ex.get_float("mult", 1.0)},
                        {"follow", true},
                        {"fx", ex.get_dict("fx")}};
    w.add_zone(p.id, std::move(z));
}

void run_ground(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, const std::string& kind,
                EventList& ev) {
    Vector2 point = Combat::ground_point(p, s);
    cast_event(p, n, s, kind, ev);
    // Relies on cast_event having just pushed its event as the last one.
    ev.back().set("point", point);
    ZoneSpec z;
    // Rain and freeze deal nothing at the moment of casting; the whole effect travels in this
    // spec, with the defaults filled in so the zone has a value under each key.
    z.spec = Dictionary{{"kind", kind},
                        {"pos", point},
                        {"radius", s.get_float("radius", 1.0)},
                        {"pulses", s.get_int("pulses", 1)},
                        {"every", s.get_float("every", 0.5)},
                        {"delay", s.get_float("delay", 0.3)},
                        {"mult", s.get_float("mult", 1.0)},
                        {"slow", s.get_float("slow", 0.0)},
                        {"fx", s.get_dict("fx")}};
    w.add_zone(p.id, std::move(z));
}

bool run_heal(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    double radius = s.get_float("radius");
    std::vector<Entity*> targets;
    bool hurt = false;
    for (const EntityPtr& q : w.players()) {
        if (!q->alive) continue;
        // The caster is always a target. Without a positive radius nobody else is, so such a skill
        // heals only its user.
        if (q.get() != &p && !(radius > 0.0 && dist(p.pos, q->pos) <= radius)) continue;
        targets.push_back(q.get());
        hurt = hurt || q->hp < q->hp_max;
    }
    // One wounded target is enough to cast; if all are at full health the skill refuses and costs
    // nothing.
    if (!hurt) {
        Combat::fail(p, n, "cheio", ev);
        return false;
    }
    cast_event(p, n, s, "heal", ev);
    double pct = s.get_float("heal_pct", 0.25);
    for (Entity* q : targets) {
        // heal_pct is a fraction, unlike the "pct" of the effects, which is in percent: 0.25 of
        // 400 is 100, but a target missing 60 gets 60.
        double amount = std::min(q->hp_max * pct, q->hp_max - q->hp);
        if (amount <= 0.0) continue;
        q->hp += amount;
        ev.push_back(SimEvent{{"t", "cura"},
                              {"alvo", q->id},
                              {"valor", engine::trunc_to_int(amount)},
                              {"pos", q->pos}});
    }
    for (const Dictionary& ef : dicts_of(s.get_array("efeitos"))) {
        if (ef.get_string("t") != "heal_aliados" || !ef.get_bool("hot")) continue;
        // The entry's percent of maximum health comes back over the 4 pulses.
        double per_pulse = ef.get_float("pct", 4.0) / 4.0;
        for (Entity* q : targets) {
            // Laid on every target, including those at full health now, which may be hurt while it
            // runs. An entry of 4 percent gives 1 percent per pulse.
            q->status.push_back(engine::Dictionary{{"t", "hot"},
                                                   {"key", "hot:cura"},
                                                   {"tk", HOT_TICKS},
                                                   {"every", HOT_EVERY},
                                                   {"next", HOT_EVERY},
                                                   {"pct", per_pulse},
                                                   {"src", p.id}});
        }
    }
    return true;
}

// Runs the kind of s; false when it refused (and raised its own "cast_fail").
// An unknown kind does nothing and counts as done.
bool run_kind(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    // Only "single" and "heal" can refuse. The other kinds go through even when they strike
    // nobody, and use_skill then charges their cost.
    std::string kind = s.get_string("kind");
    if (kind == "spin" || kind == "burst") {
        cast_event(p, n, s, kind, ev);
        hit_all_within(w, p, s, ev);
    } else if (kind == "dash") {
        run_dash(w, p, n, s, ev);
    } else if (kind == "single") {
        return run_single(w, p, n, s, ev);
    } else if (kind == "pierce") {
        cast_event(p, n, s, kind, ev);
        Combat::line_hit(w, p, s, ev);
    } else if (kind == "wave") {
        run_wave(w, p, n, s, ev);
    } else if (kind == "warcry") {
        run_warcry(w, p, n, s, ev);
    } else if (kind == "pull") {
        run_pull(w, p, n, s, ev);
    } else if (kind == "rain" || kind == "freeze") {
        run_ground(w, p, n, s, kind, ev);
    } else if (kind == "heal") {
        return run_heal(w, p, n, s, ev);
    }
    return true;
}

}  // namespace

const std::vector<std::string>& Combat::skill_kinds() {
    // Keep this list in step with the branches of run_kind: a kind without a branch there does
    // nothing yet still costs mana and cooldown.
    static const std::vector<std::string> KINDS = {"spin",   "dash",   "single", "pierce",
                                                   "wave",   "warcry", "pull",   "rain",
                                                   "freeze", "burst",  "heal"};
    return KINDS;
}

void Combat::process_actions(WorldSim& w, Entity& p, const Cmd& cmd, EventList& ev) {
    // The steps do not depend on each other's success: a refused potion or skill does not stop the
    // attack. As the potion comes first, mana it restores can pay for a skill in the same command.
    if (cmd.potion == 1 || cmd.potion == 2) use_potion(w, p, cmd.potion, ev);
    if (Entity::valid_slot(cmd.skill)) use_skill(w, p, cmd.skill, ev);
    if (cmd.atk) basic_attack(w, p, ev);
}

void Combat::basic_attack(WorldSim& w, Entity& p, EventList& ev) {
    // Unlike a skill on cooldown, this refuses silently, without a "cast_fail".
    if (p.atk_cd_tk > 0) return;
    AttackDef a = attack_def(p);
    p.cur_tags = strings_of(a.get_array("tags"));
    p.cur_elem = a.get_string("elem");
    // Cleared so that the effects and id of the last skill do not ride on a basic hit.
    p.cur_effects.clear();
    p.cur_ctx = Dictionary();
    // Starts before any target is looked for, so a swing at nothing costs the full wait. A
    // cooldown of 1.0 with a divisor of 1.25 gives 0.8.
    p.atk_cd_tk = tk(a.get_float("cooldown", 1.0) / Stats::attack_speed_divisor(p));
    cast_event(p, 0, a, "basic", ev);

    double range = a.get_float("range", 1.0);
    double reach = range;
    double cone = a.get_float("cone_deg", DEFAULT_CONE);
    double all_round = Stats::g(p, "ataque_360");
    // The stat's value is itself a reach: it widens a shorter attack to that distance, never
    // shortens a longer one, and opens the cone to all sides.
    if (all_round > 0.0) {
        cone = 360.0;
        reach = std::max(reach, all_round);
    }
    double mult = a.get_float("mult", 1.0);
    std::vector<EntityPtr> enemies = enemies_of(w, p);
    // Decided by the table's range, not the widened reach, so a melee attack stretched to 3 tiles
    // still strikes everyone in it. A ranged one strikes only the nearest.
    if (range <= 2.0) {
        for (const EntityPtr& e : enemies) {
            if (in_cone(p.pos, p.facing, *e, reach, cone)) hit(w, p, *e, mult, ev);
        }
        return;
    }
    if (Entity* target = nearest_in_cone(enemies, p, reach, cone)) hit(w, p, *target, mult, ev);
}

void Combat::use_skill(WorldSim& w, Entity& p, int64_t n, EventList& ev) {
    SkillDef s = skill_def(p, n);
    if (s.empty()) {
        fail(p, n, "vazio", ev);
        return;
    }
    if (n < 0 || n >= static_cast<int64_t>(p.skill_cd_tk.size())) return;
    // Skills with a "forma" leave for cast_spell here, before the context, cooldown and mana
    // handling below. The resolved record is used when there is one, else one is built from the
    // definition.
    if (s.has("forma")) {
        auto it = p.resolved.find(n);
        SpellRec rec = it != p.resolved.end() && it->second ? it->second : make_spell_rec(s);
        w.cast_spell(p, n, rec, ev);
        return;
    }
    // Set before the checks: a refused skill still leaves its context.
    set_context(p, s);
    p.cur_ctx = Dictionary{{"id", s.get_string("id")},
                           {"elem", s.get_string("elem")},
                           {"fator", 1.0},
                           {"mult", s.get_float("mult", 1.0)}};
    if (p.skill_cd(n) > 0) {
        fail(p, n, "recarga", ev);
        return;
    }
    double cost = s.get_float("mana");
    if (uses_mana() && p.mana < cost) {
        fail(p, n, "mana", ev);
        return;
    }
    // Mana, cooldown and echo come after the run, so a refusal leaves all three untouched.
    if (!run_kind(w, p, n, s, ev)) return;
    if (uses_mana()) p.mana -= cost;
    p.set_skill_cd(n, tk(s.get_float("cooldown")));
    const engine::Variant* eco = s.find("eco");
    if (eco && !eco->is_nil()) {
        Dictionary e = eco->as_dict();
        // The aim and facing of this moment are stored with the echo, as the player may have
        // turned by the time it fires. Without its own values it waits 0.4 and carries a mult of
        // 0.6.
        w.echoes.push_back(EchoRecord{p.id, n, tk(e.get_float("delay", 0.4)),
                                      e.get_float("mult", 0.6), p.aim_pt, p.facing});
    }
}

void Combat::echo_skill(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev) {
    // Set anew, because other actions may have replaced the tags, element and effects since the
    // first cast.
    set_context(p, s);
    run_kind(w, p, n, s, ev);
}

void Combat::dash_step(WorldSim& w, Entity& p, EventList& ev) {
    if (p.dash_tk <= 0) return;
    // Moving first means enemies are tested from the new position, so the last step's end point is
    // covered too.
    p.pos = w.move_entity(p, p.dash_vel * static_cast<float>(DT));
    SkillDef s = skill_def(p, p.dash_skill);
    // The default is 0 here, not 1 as in the other kinds: a dash without a "mult" only moves.
    double mult = s.get_float("mult", 0.0);
    if (mult > 0.0) {
        double reach = s.get_float("hit_radius", 1.0);
        for (const EntityPtr& e : enemies_of(w, p)) {
            if (std::find(p.dash_hit.begin(), p.dash_hit.end(), e->id) != p.dash_hit.end())
                continue;
            if (edge_distance(p, *e) > reach) continue;
            // Noted before the hit, so a target that takes nothing from it, such as an
            // invulnerable one, is not tried again in this dash.
            p.dash_hit.push_back(e->id);
            hit(w, p, *e, mult, ev);
        }
    }
    // Counted down after the move, so a dash of 8 ticks makes exactly 8 steps; what follows runs
    // once, on the last of them.
    p.dash_tk -= 1;
    if (p.dash_tk > 0) return;
    p.dash_vel = Vector2();
    if (s.has("forma")) {
        auto it = p.resolved.find(p.dash_skill);
        SpellRec rec = it != p.resolved.end() && it->second ? it->second : make_spell_rec(s);
        w.run_land_hook(p, rec, ev);
    }
}

void Combat::use_potion(WorldSim& /*w*/, Entity& p, int64_t kind, EventList& ev) {
    if (kind != 1 && kind != 2) return;
    bool life = kind == 1;
    // Potions share the slot field of "cast_fail" with the skills, so they use negative numbers
    // that no skill slot has.
    int64_t slot = life ? -1 : -2;
    if (p.potion_cd_tk > 0) {
        fail(p, slot, "recarga", ev);
        return;
    }
    // Stock is checked before need, so an empty bag reports "estoque" even at full health.
    if ((life ? vida_total(p) : p.potions[2]) <= 0) {
        fail(p, slot, "estoque", ev);
        return;
    }
    double amount = 0.0;
    std::string tier_id;
    if (life) {
        if (p.hp >= p.hp_max) {
            fail(p, slot, "cheio", ev);
            return;
        }
        PotionTier tier = escolher_pocao(p, p.hp_max - p.hp);
        if (tier.empty()) {
            fail(p, slot, "nivel", ev);
            return;
        }
        tier_id = tier.get_string("id");
        // The stat raises the tier's heal before the cut: 50 with 20 percent more is 60, but with
        // 45 missing only 45 is healed. The choice of tier above does not count this bonus.
        amount = std::min(tier.get_float("heal") * (1.0 + Stats::g(p, "inc_pocao") / 100.0),
                          p.hp_max - p.hp);
        p.hp += amount;
        ev.push_back(SimEvent{{"t", "cura"},
                              {"alvo", p.id},
                              {"valor", engine::trunc_to_int(amount)},
                              {"pos", p.pos}});
        // The "vida" tier is counted in potions[1] and the others by id in pocoes_t; vida_total
        // adds up the same two places.
        if (tier_id == "vida") {
            p.potions[1] -= 1;
        } else {
            p.pocoes_t[tier_id] -= 1;
        }
    } else {
        if (p.mana >= p.mana_max) {
            fail(p, slot, "cheio", ev);
            return;
        }
        amount = std::min(bal_section("potions").get_dict("mana").get_float("restore"),
                          p.mana_max - p.mana);
        p.mana += amount;
        p.potions[2] -= 1;
    }
    // One cooldown serves both kinds, and it starts only once a potion has been drunk.
    p.potion_cd_tk = tk(bal_real("potions", "cooldown"));
    ev.push_back(SimEvent{{"t", "pocao"},
                          {"alvo", p.id},
                          {"tipo", life ? "vida" : "mana"},
                          {"tier", tier_id},
                          {"valor", engine::trunc_to_int(amount)},
                          {"restam", life ? vida_total(p) : p.potions[2]}});
}

SkillDef Combat::skill_def(const Entity& p, int64_t n) {
    auto it = p.resolved.find(n);
    if (it != p.resolved.end() && it->second) return *it->second;
    std::string key = std::to_string(n);
    // The fallback works per slot: a class that defines only slots 1 to 3 gets the shared skill
    // for slot 5. class_skill decides for the whole table instead and would return nothing for
    // that slot.
    SkillDef own = bal_section("classes").get_dict(p.type).get_dict("skills").get_dict(key);
    if (!own.empty()) return own;
    return bal_section("skills").get_dict(key);
}

SkillDef Combat::class_skill(const std::string& cls, int64_t n) {
    Dictionary skills = bal_section("classes").get_dict(cls).get_dict("skills");
    // Shared skills are used only if the class has no "skills" at all; they do not fill single
    // gaps.
    if (skills.empty()) skills = bal_section("skills");
    return skills.get_dict(std::to_string(n));
}

AttackDef Combat::attack_def(const Entity& p) {
    AttackDef own = bal_section("classes").get_dict(p.type).get_dict("attack");
    return own.empty() ? bal_section("attack") : own;
}

std::vector<EntityPtr> Combat::enemies_of(const WorldSim& w, const Entity& /*p*/) {
    std::vector<EntityPtr> out;
    // The list spans the whole world and does not depend on the player; callers narrow it by
    // distance or cone.
    for (const EntityPtr& e : w.entities) {
        if (e->alive && e->is_monster_or_boss()) out.push_back(e);
    }
    return out;
}

int64_t Combat::line_hit(WorldSim& w, Entity& p, const Dictionary& sh, EventList& ev) {
    double reach = sh.get_float("range", 1.0);
    double hw = sh.get_float("half_width", 0.5);
    double mult = sh.get_float("mult", 1.0);
    double root = sh.get_float("root");
    Vector2 f = p.facing;
    int64_t count = 0;
    for (const EntityPtr& e : enemies_of(w, p)) {
        Vector2 off = e->pos - p.pos;
        double t = off.dot(f);
        double l = std::fabs(off.cross(f));
        // t runs along the facing and l across it. The radius widens all limits, so a body that
        // merely touches the strip is hit, even one whose centre is slightly behind the player.
        // With a range of 5, a half width of 0.5 and a radius of 0.4, t may go from -0.4 to 5.4
        // and l up to 0.9.
        if (t < -e->radius || t > reach + e->radius || l - e->radius > hw) continue;
        hit(w, p, *e, mult, ev);
        root_target(*e, root);
        ++count;
    }
    return count;
}

Vector2 Combat::ground_point(const Entity& p, const SkillDef& s) {
    // A zero aim point means no aim was given; the spot is then 3 tiles ahead.
    Vector2 pt = p.aim_pt != Vector2() ? p.aim_pt : p.pos + p.facing * 3.0f;
    double reach = s.get_float("range", 7.0);
    Vector2 off = pt - p.pos;
    // Too far an aim is pulled back along the same line: 10 tiles away with a range of 7 lands 7
    // tiles out.
    if (static_cast<double>(off.length()) > reach)
        pt = p.pos + off.normalized() * static_cast<float>(reach);
    return pt;
}

int64_t Combat::vida_total(const Entity& p) {
    // Negative counts are read as 0, so one of them cannot hide stock held in another tier.
    int64_t n = std::max<int64_t>(0, p.potions[1]);
    for (const auto& [id, count] : p.pocoes_t) n += std::max<int64_t>(0, count);
    return n;
}

PotionTier Combat::escolher_pocao(const Entity& p, double missing) {
    PotionTier cover, largest;
    for (const engine::Variant& v : bal_section("potions").get_array("tiers")) {
        PotionTier t = v.as_dict();
        if (Equipment::pocao_qtd(p, t.get_string("id")) <= 0) continue;
        if (t.get_int("nivel", 1) > p.level) continue;
        double heal = t.get_float("heal");
        // The smallest heal that covers the whole need wins, else the largest usable one: with
        // tiers of 50, 150 and 400, missing 120 picks 150 and missing 500 picks 400.
        if (heal >= missing && (cover.empty() || heal < cover.get_float("heal"))) cover = t;
        if (largest.empty() || heal > largest.get_float("heal")) largest = t;
    }
    return cover.empty() ? largest : cover;
}

bool Combat::uses_mana() {
    return bal().get_bool("use_mana", true);
}

void Combat::fail(const Entity& p, int64_t slot, const std::string& motivo, EventList& ev) {
    ev.push_back(SimEvent{{"t", "cast_fail"}, {"src", p.id}, {"skill", slot}, {"motivo", motivo}});
}

}  // namespace sim
