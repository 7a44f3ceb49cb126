/*
 * Applies what follows when an entity dies. on_death splits at once: a player goes to player_death
 * and stays in the world with a wait and an experience loss, while anything else is queued for
 * removal, leaves a corpse and passes through refunds and respawn scheduling. After that, credited
 * decides who earned the kill and party_shares how the experience is divided, and the rules object
 * pays out experience and loot. Results go straight into WorldSim and the entities, and the event
 * list reports them to the outside.
 */
#include "game/sim/death.hpp"

#include <algorithm>
#include <set>

#include "engine/core/rounding.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

// Added to the current tick to give Corpse::tk: a death at tick 500 leaves a corpse that can be
// taken up to tick 600.
constexpr int64_t CORPSE_TICKS = 100;

}  // namespace

void Death::player_death(WorldSim& w, Entity& p, EventList& ev) {
    p.alive = false;
    // A remaining duration, not an absolute tick: w.tick is not added here, unlike the pend values
    // in schedule_respawn.
    p.dead_tk = tk(bal_real("player", "respawn_delay"));
    // Ticks and velocity are cleared together so that no part of a dash outlasts the death.
    p.dash_tk = 0;
    p.dash_vel = Vector2();
    // The penalty comes before the event because the event reports the amount it returns.
    int64_t lost = w.rules.death_penalty(p);
    ev.push_back(SimEvent{
        {"t", "morte"}, {"alvo", p.id}, {"jogador", true}, {"pos", p.pos}, {"xp_perdida", lost}});
}

// Shortens the cooldown of the skill that placed each mark on the dead entity. It reads e.status,
// so the statuses must still be in place when it runs.
void Death::refund_marks(WorldSim& w, const Entity& e) {
    for (const engine::Dictionary& s : e.status) {
        if (s.get_string("t") != "mark") continue;
        const engine::Variant& r = s.get("refund");
        if (!r.is_dict()) continue;
        const engine::Dictionary& ref = r.as_dict();
        Entity* owner = w.get_entity(ref.get_int("owner", -1));
        int64_t slot = ref.get_int("slot");
        // Aura marks (slots from 100 up) have no cooldown to refund.
        if (!owner || !Entity::valid_slot(slot)) continue;
        // With cooldown 8 and pct 50 the refund is tk(4.0). If fewer ticks than that remain, the
        // cooldown stops at 0 instead of going negative.
        int64_t back = tk(ref.get_float("cooldown") * ref.get_float("pct") / 100.0);
        owner->set_skill_cd(slot, std::max<int64_t>(0, owner->skill_cd(slot) - back));
    }
}

// Membership of a spawn group is tested first, so a boss that belongs to a valid group respawns
// through the group and leaves boss_def_ untouched. Summoned creatures are not scheduled.
void Death::schedule_respawn(WorldSim& w, const Entity& e) {
    if (!w.respawn_monstros || e.summoned) return;
    if (e.group >= 0 && e.group < static_cast<int64_t>(w.spawn_groups.size())) {
        SpawnGroup& g = w.spawn_groups[static_cast<size_t>(e.group)];
        // The group's own delay wins, then the balance value, then 10.0.
        double s = g.respawn_s ? *g.respawn_s : bal_real("ai", "respawn_s", 10.0);
        // An absolute tick. Each death adds its own entry, so three deaths in a group leave three
        // pending respawns.
        g.pend.push_back(w.tick + tk(s));
    } else if (e.is_boss() && w.boss_def_ && w.boss_def_->type == e.type) {
        double s = w.boss_def_->respawn_s ? *w.boss_def_->respawn_s
                                          : bal_real("ai", "boss_respawn_s", 120.0);
        // The boss definition has a single pending tick, which a later death overwrites.
        w.boss_def_->pend = w.tick + tk(s);
    }
}

// With shared credit, counts the players who did damage recently plus the killer; without it, only
// the killer, and nobody when the last hit was not a player's.
std::vector<int64_t> Death::credited(WorldSim& w, const Entity& e) {
    std::vector<int64_t> out;
    Entity* killer = w.get_entity(e.last_hit_by);
    bool killer_player = killer && killer->is_player();
    if (w.credito_compartilhado) {
        int64_t window = tk(bal_real("ai", "credito_s", 15.0));
        for (const auto& [pid, t] : e.dano_por) {
            Entity* p = w.get_entity(pid);
            // The window is inclusive: at tick 1000 with a window of 300, damage at tick 700
            // counts and at 699 does not.
            if (p && p->is_player() && w.tick - t <= window) out.push_back(pid);
        }
        // The killer may be absent from the recent damage, yet must not be listed twice, since
        // on_death pays once per entry.
        if (killer_player && std::find(out.begin(), out.end(), killer->id) == out.end())
            out.push_back(killer->id);
        // The map already yields ascending ids, but the killer was appended at the end.
        std::sort(out.begin(), out.end());
    } else if (killer_player) {
        out.push_back(killer->id);
    }
    return out;
}

std::map<int64_t, int64_t> Death::party_shares(WorldSim& w, const Entity& e,
                                               const std::vector<int64_t>& credited, int64_t base) {
    std::map<int64_t, int64_t> shares;
    std::set<int64_t> handled;
    for (int64_t cid : credited) {
        Entity* c = w.get_entity(cid);
        // The first credited member settles the whole group, so later ones are skipped. Players
        // with grupo 0 or less get no entry here.
        if (!c || c->grupo <= 0 || handled.count(c->grupo)) continue;
        handled.insert(c->grupo);
        std::vector<int64_t> members;
        for (const EntityPtr& p : w.players()) {
            // The credited member counts without the alive and range tests that the others must
            // pass; range is measured from the dead entity.
            if (p.get() == c) {
                members.push_back(p->id);
            } else if (p->alive && p->grupo == c->grupo &&
                       dist(p->pos, e.pos) <= WorldSim::PARTY_ALCANCE) {
                members.push_back(p->id);
            }
        }
        if (members.size() < 2) {
            shares[cid] = base;
            continue;
        }
        // The bonus enlarges the pool before it is split: a bonus of 0.2 on a base of 100 with
        // three members would give 100 * 1.2 / 3 = 40 each.
        int64_t each =
            engine::round_half_away(static_cast<double>(base) * (1.0 + WorldSim::PARTY_BONUS) /
                                    static_cast<double>(members.size()));
        for (int64_t id : members) shares[id] = each;
    }
    return shares;
}

void Death::on_death(WorldSim& w, Entity& e, EventList& ev) {
    // Two blows in one tick must not give two deaths, rewards or penalties.
    if (!e.alive) return;
    if (e.is_player()) {
        player_death(w, e, ev);
        return;
    }
    e.alive = false;
    // The event's index, kept so that the credit list can be added to it once known.
    size_t morte = ev.size();
    ev.push_back(SimEvent{{"t", "morte"},
                          {"alvo", e.id},
                          {"jogador", false},
                          {"tipo", e.type},
                          {"kind", e.kind},
                          {"pos", e.pos},
                          {"invocado", e.summoned}});
    // Removal is only queued here, and the search keeps the entity from being queued twice.
    auto it = w.by_id.find(e.id);
    if (it != w.by_id.end() &&
        std::find(w.remove_.begin(), w.remove_.end(), it->second) == w.remove_.end())
        w.remove_.push_back(it->second);

    w.corpses.push_back(Corpse{e.pos, e.hp_max, w.tick + CORPSE_TICKS});
    // New corpses go to the back, so the front one is the oldest. One is added per death, so
    // dropping one is enough to keep the limit.
    if (w.corpses.size() > WorldSim::MAX_CORPSES) w.corpses.erase(w.corpses.begin());

    refund_marks(w, e);
    schedule_respawn(w, e);

    std::vector<int64_t> ids = credited(w, e);
    if (w.credito_compartilhado) {
        engine::Array list;
        for (int64_t id : ids) list.push_back(id);
        ev[morte].set("creditos", list);
    }
    int64_t base = w.rules.xp_value(e);
    std::map<int64_t, int64_t> shares = party_shares(w, e, ids, base);

    for (int64_t id : ids) {
        Entity* p = w.get_entity(id);
        if (!p) continue;
        std::vector<int64_t>& log = w.kill_log[id];
        log.push_back(w.tick);
        if (log.size() > WorldSim::MAX_KILL_LOG) log.erase(log.begin());
        auto s = shares.find(id);
        // A credited player without a share, such as one outside any party, receives the full
        // base.
        w.rules.grant_xp(*p, s == shares.end() ? base : s->second, ev);
        // Each credited player has a separate roll, made after the experience grant.
        engine::Dictionary loot = w.rules.roll(w, e, p);
        w.rules.give(*p, e, loot, ev);
    }
    // Party members who earned no credit get experience only, with no kill log entry or loot.
    // Skipping the credited ids avoids paying them twice.
    for (const auto& [id, share] : shares) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        if (Entity* p = w.get_entity(id)) w.rules.grant_xp(*p, share, ev);
    }
}

}  // namespace sim
