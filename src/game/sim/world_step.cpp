/*
 * Turns the players' commands into one tick of world state and the list of events that tells about
 * it. `run` calls the stages in turn; they work on the one world and append to the one event list,
 * so a later stage sees what an earlier one did in the same tick. Much of the effect comes from
 * the rule hooks, which may add zones, echoes or entities while a stage walks its list. Stages
 * therefore walk by index, or move the list out first and put the survivors back at the end.
 * Entities queued in `remove_` stay listed until `removal`.
 */
#include "game/sim/world_step.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/sim/combat.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/separation.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spawner.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

void flush_pending(WorldSim& w, EventList& ev) {
    for (SimEvent& e : w.pending_) ev.push_back(std::move(e));
    w.pending_.clear();
}

bool needs_status_update(const Entity& e) {
    return !e.status.empty() || e.invuln_tk > 0 || e.fear_tk > 0 || e.sleep_tk > 0 ||
           e.shield_tk > 0 || e.slow_pct != 0.0 || e.inc_taken != 0.0 || e.dealt_mult != 1.0 ||
           e.res_mod != 0.0;
}

}  // namespace

EventList WorldStep::run(WorldSim& w, const CmdMap& cmds) {
    EventList ev;
    flush_pending(w, ev);
    w.tick += 1;

    // Stands in for a missing command: timers and regeneration still run, and without a sequence
    // number `last_seq` keeps its value.
    Cmd none;
    none.has_seq = false;
    // A copy: a player update never adds players, but the list must not
    // change under the loop whatever the rules do.
    std::vector<EntityPtr> players = w.players();
    for (const EntityPtr& p : players) {
        auto it = cmds.find(p->id);
        update_player(w, *p, it == cmds.end() ? none : it->second, ev);
    }

    zones(w, ev);
    echoes(w, ev);
    w.rules.update_channels(w, ev);
    w.rules.update_traps(w, ev);
    w.rules.update_allies(w, ev);
    statuses(w, ev);

    Spawner::run(w);
    flush_pending(w, ev);

    monsters(w, ev);
    monster_projectiles(w, ev);
    w.rules.update_projectiles(w, ev);
    Separation::run(w);
    // Done after the loops over `entities`, because taking an entry out under an index would make
    // a loop skip its neighbour.
    removal(w);
    flush_pending(w, ev);
    return ev;
}

void WorldStep::respawn_player(Entity& p, EventList& ev) {
    p.alive = true;
    p.pos = p.checkpoint;
    p.hp = p.hp_max;
    p.mana = p.mana_max;
    p.guard_tk = 0;
    p.atk_cd_tk = 0;
    ev.push_back(SimEvent{{"t", "respawn"}, {"alvo", p.id}, {"pos", p.pos}});
}

// `mv` is at most 1 long, so its length is the share of full speed. With 20 percent extra speed
// and a 50 percent slow the factor is 1.2 * 0.5 = 0.6.
void WorldStep::walk(WorldSim& w, Entity& p, Vector2 mv) {
    double speed =
        p.speed * (1.0 + Stats::g(p, "inc_vel_mov") / 100.0) * (1.0 - p.slow_pct / 100.0);
    p.pos = w.move_entity(p, mv * speed * DT);
}

// A dead player only counts down to its return; its command is dropped, sequence number included,
// even in the tick it respawns. For a living one the order matters: timers first, so an attack
// cooldown at 1 is over when the actions run, and the actions last, so they start from the new
// facing and position.
void WorldStep::update_player(WorldSim& w, Entity& p, const Cmd& cmd, EventList& ev) {
    if (!p.alive) {
        p.dead_tk -= 1;
        if (p.dead_tk <= 0) respawn_player(p, ev);
        return;
    }
    if (p.atk_cd_tk > 0) p.atk_cd_tk -= 1;
    for (int64_t s = 1; s <= 6; ++s) {
        if (p.skill_cd(s) > 0) p.set_skill_cd(s, p.skill_cd(s) - 1);
    }
    // One charge comes back at a time: with max 3 and n 1, the timer's end gives n 2 and starts it
    // again, the next end gives n 3 and leaves it at 0. `charge_cd` wins over `cooldown`, and a
    // slot with neither takes 6 seconds.
    for (auto& [slot, c] : p.charges) {
        if (c.n >= c.max || c.tk <= 0) continue;
        c.tk -= 1;
        if (c.tk != 0) continue;
        c.n += 1;
        if (c.n >= c.max) continue;
        double secs = 6.0;
        auto it = p.resolved.find(slot);
        if (it != p.resolved.end() && it->second) {
            const engine::Dictionary& d = *it->second;
            if (d.get("charge_cd").is_number()) {
                secs = d.get_float("charge_cd");
            } else if (d.get("cooldown").is_number()) {
                secs = d.get_float("cooldown");
            }
        }
        // A recovery of 0 ticks would never bring the next charge back.
        c.tk = std::max<int64_t>(1, tk(secs));
    }
    if (!p.buffs.empty()) w.rules.tick_buffs(p);
    if (p.stats_dirty) {
        w.rules.apply_stats(p, false);
        w.rules.apply_loadout(nullptr, p);
    }
    if (p.potion_cd_tk > 0) p.potion_cd_tk -= 1;
    if (p.guard_tk > 0) p.guard_tk -= 1;

    // The percentage is per second: 2 percent of 200 maximum health adds 4 a second to the flat
    // rate. The cap also pulls health down when the maximum has shrunk.
    p.hp = std::min(p.hp_max, p.hp + bal_real("player", "hp_regen") * DT +
                                  p.hp_max * Stats::g(p, "regen_hp") / 100.0 * DT);
    p.mana = std::min(p.mana_max, p.mana + w.rules.mana_regen(p.level) * DT);

    if (cmd.has_seq) p.last_seq = cmd.seq;
    p.aim_pt = cmd.point;
    if (cmd.equip.is_string()) w.equip_item(p, cmd.equip.as_string(), ev);
    if (cmd.unequip.is_string()) w.unequip_item(p, cmd.unequip.as_string(), ev);

    Vector2 mv = cmd.move.limit_length(1.0f);
    if (cmd.aim.length() > 0.01f) {
        p.facing = cmd.aim.normalized();
    } else if (mv.length() > 0.01f) {
        p.facing = mv.normalized();
    }
    if (p.dash_tk > 0) {
        w.rules.dash_step(w, p, ev);
    } else if (mv.length() > 0.001f) {
        walk(w, p, mv);
    }
    // Asked again because `dash_step` may have ended the dash just now; the extra moves are then
    // walked, while a dash still running drops them.
    if (p.dash_tk <= 0) {
        for (Vector2 v : cmd.move_extra) {
            Vector2 e = v.limit_length(1.0f);
            if (e.length() > 0.001f) walk(w, p, e);
        }
    }
    w.rules.process_actions(w, p, cmd, ev);
}

void WorldStep::zones(WorldSim& w, EventList& ev) {
    std::vector<ZoneSpec> kept;
    // By index: a pulse may add zones, which join this same pass.
    for (size_t i = 0; i < w.zones.size(); ++i) {
        // Moved out because a pulse can grow `w.zones`, and a reference into it would then dangle.
        // A zone whose owner no longer exists ends here without a pulse.
        ZoneSpec z = std::move(w.zones[i]);
        Entity* owner = w.get_entity(z.owner);
        if (!owner) continue;
        z.next -= 1;
        if (z.next <= 0) {
            if (z.spec.get_bool("follow")) z.spec.set("pos", owner->pos);
            z.i += 1;
            z.left -= 1;
            z.next = std::max<int64_t>(1, tk(z.spec.get_float("every", 0.5)));
            if (z.def) {
                w.rules.zone_pulse(w, owner, z, ev);
            } else {
                Vector2 pos = z.spec.get_vector2("pos");
                double radius = z.spec.get_float("radius");
                ev.push_back(
                    SimEvent{{"t", "pulso"},
                             {"zona", z.spec.get("kind")},
                             {"src", owner->id},
                             {"pos", pos},
                             {"radius", radius},
                             {"i", z.i},
                             {"n", z.spec.get("pulses")},
                             {"fx", z.spec.get("fx", engine::Variant(engine::Dictionary()))}});
                double mult = z.spec.get_float("mult", 1.0);
                double slow = z.spec.get_float("slow");
                for (size_t k = 0; k < w.entities.size(); ++k) {
                    const Entity& c = *w.entities[k];
                    if (!c.alive || c.is_ally()) continue;
                    // Measured to the target's edge: a radius of 3 reaches a target of radius 0.5
                    // up to 3.5 away.
                    if (dist(c.pos, pos) - c.radius > radius) continue;
                    EntityPtr t = w.entities[k];
                    w.rules.hit(w, *owner, *t, mult, ev);
                    if (slow > 0.0 && !t->is_boss() && t->alive)
                        t->slow_tk = std::max(t->slow_tk, tk(slow));
                }
            }
        }
        if (z.left > 0 && owner->alive) kept.push_back(std::move(z));
    }
    w.zones = std::move(kept);
}

// A due echo repeats whatever spell its owner's slot holds now, not necessarily the one that was
// there when the echo was made; an empty slot or a dead owner loses it.
void WorldStep::echoes(WorldSim& w, EventList& ev) {
    std::vector<EchoRecord> list = std::move(w.echoes);
    w.echoes.clear();
    std::vector<EchoRecord> kept;
    for (EchoRecord& e : list) {
        e.tk -= 1;
        if (e.tk > 0) {
            kept.push_back(e);
            continue;
        }
        Entity* owner = w.get_entity(e.owner);
        if (!owner || !owner->alive) continue;
        auto it = owner->resolved.find(e.slot);
        if (it == owner->resolved.end() || !it->second) continue;
        SpellRec copy = make_spell_rec(*it->second);
        copy->set("_eco_run", true);
        copy->set("mult", copy->get_float("mult", 1.0) * e.mult);
        copy->erase("_extra");
        // The hooks get no aim of their own, so the echo's aim and facing are lent to the owner
        // for the call and the player's put back after it.
        Vector2 aim = owner->aim_pt, face = owner->facing;
        owner->aim_pt = e.point;
        owner->facing = e.face;
        if (copy->has("forma")) {
            w.rules.cast(w, *owner, e.slot, copy, ev);
        } else {
            w.rules.echo_skill(w, *owner, e.slot, copy, ev);
        }
        owner->aim_pt = aim;
        owner->facing = face;
    }
    // Echoes made while these ran wait behind the ones kept.
    for (EchoRecord& e : w.echoes) kept.push_back(e);
    w.echoes = std::move(kept);
}

void WorldStep::statuses(WorldSim& w, EventList& ev) {
    for (size_t i = 0; i < w.entities.size(); ++i) {
        if (!w.entities[i]->alive || !needs_status_update(*w.entities[i])) continue;
        EntityPtr e = w.entities[i];
        w.rules.status_update(w, *e, ev);
    }
}

// The first check that holds a monster ends its turn, so their order ranks them: a pulled
// monster's stun does not count down. Sleep and fear are only read here, their timers are not
// lowered.
void WorldStep::monsters(WorldSim& w, EventList& ev) {
    double cull = bal_real("ai", "cull_radius");
    // Entities added during this stage (a boss's summons) think next tick.
    size_t n = w.entities.size();
    for (size_t i = 0; i < n && i < w.entities.size(); ++i) {
        const Entity& c = *w.entities[i];
        if (!c.is_monster_or_boss() || !c.alive) continue;
        EntityPtr e = w.entities[i];
        Entity& m = *e;
        if (m.pull_tk > 0) {
            pull_step(w, m);
            continue;
        }
        if (m.stun_tk > 0) {
            m.stun_tk -= 1;
            continue;
        }
        if (m.sleep_tk > 0) continue;
        if (m.fear_tk > 0) {
            flee_step(w, m);
            continue;
        }
        // Shares of a turn are saved up: at 25 percent slow the sum goes 0.75, 1.5, 1.25, 1.0, so
        // the monster misses one turn in four.
        if (m.slow_pct > 0.0) {
            m.ai_acc += 1.0 - m.slow_pct / 100.0;
            if (m.ai_acc < 1.0) continue;
            m.ai_acc -= 1.0;
        }
        if (m.slow_tk > 0) {
            m.slow_tk -= 1;
            if (w.tick % 4 != 0) continue;
        }
        if (m.ai_state <= AI_PATROL && !w.nearest_player(m.pos, cull)) continue;
        w.rules.monster_update(w, m, ev);
    }
}

// Drags the monster up to 0.9 a tick until a gap of 0.35 is left between the two edges. With radii
// 0.5 and 0.4 it stops at 1.25, so from 3.0 it goes to 2.1 and then to 1.25.
void WorldStep::pull_step(WorldSim& w, Entity& m) {
    Entity* puller = w.get_entity(m.pull_to);
    m.pull_tk -= 1;
    if (!puller || !puller->alive) {
        m.pull_tk = 0;
        return;
    }
    double stop = puller->radius + m.radius + 0.35;
    double d = dist(m.pos, puller->pos);
    if (d > stop) {
        Vector2 dir = (puller->pos - m.pos).normalized();
        m.pos = w.move_entity(m, dir * static_cast<float>(std::min(0.9, d - stop)));
    } else {
        m.pull_tk = 0;
    }
    // Whether time ran out or it arrived, the monster turns on its puller; the old path began
    // elsewhere and is thrown away.
    if (m.pull_tk <= 0) {
        m.ai_state = AI_CHASE;
        m.target_id = puller->id;
        m.path.clear();
        m.path_i = 0;
        m.path_tk = 0;
    }
}

void WorldStep::flee_step(WorldSim& w, Entity& m) {
    Entity* from = w.get_entity(m.taunt_by);
    if (!from) from = w.nearest_player(m.pos, 30.0);
    if (!from) return;
    Vector2 away = m.pos - from->pos;
    Vector2 dir = away.length() < 0.01f ? Vector2(1.0f, 0.0f) : away.normalized();
    m.facing = dir;
    m.pos = w.move_entity(m, dir * static_cast<float>(m.speed * DT));
}

void WorldStep::monster_projectiles(WorldSim& w, EventList& ev) {
    static const HitExtra RANGED{{"ranged", true}};
    std::vector<MonsterProjectile> list = std::move(w.projectiles);
    w.projectiles.clear();
    std::vector<MonsterProjectile> kept;
    for (MonsterProjectile& pr : list) {
        Vector2 travel = pr.vel * static_cast<float>(DT);
        double len = static_cast<double>(travel.length());
        // Flies in steps of at most 0.25, so a fast shot does not jump over a wall or a player
        // between two checks: a travel of 0.6 gives 3 steps of 0.2.
        int64_t n = len > 0.0 ? static_cast<int64_t>(std::ceil(len / 0.25)) : 0;
        Vector2 sub = n > 0 ? travel / static_cast<float>(n) : Vector2();
        bool ended = false, hit = false;
        for (int64_t k = 0; k < n && !ended; ++k) {
            pr.pos += sub;
            if (w.col.is_solid(static_cast<int64_t>(std::floor(pr.pos.x)),
                               static_cast<int64_t>(std::floor(pr.pos.y)))) {
                ended = true;
                break;
            }
            const std::vector<EntityPtr>& players = w.players();
            for (size_t j = 0; j < players.size(); ++j) {
                Entity* p = players[j].get();
                if (!p->alive || dist(p->pos, pr.pos) >= pr.r + p->radius) continue;
                Combat::Roll r = Combat::calc(w, pr.atk, 1.0, p->eff_def(), false);
                // The shooter may be gone by now and the lookup null; the attack value travels
                // with the shot.
                Combat::apply_damage(w, w.get_entity(pr.owner), *p, r.dmg, r.crit, ev, RANGED);
                ended = hit = true;
                break;
            }
        }
        if (!ended) {
            pr.ttl -= 1;
            if (pr.ttl <= 0) ended = true;
        }
        if (ended) {
            ev.push_back(
                SimEvent{{"t", "projetil_fim"}, {"id", pr.id}, {"pos", pr.pos}, {"acertou", hit}});
        } else {
            kept.push_back(pr);
        }
    }
    for (MonsterProjectile& pr : w.projectiles) kept.push_back(pr);
    w.projectiles = std::move(kept);
}

// `gone` keeps the entities alive until both the id map and the list have let go. The sweep keeps
// the order of the rest, which equal runs depend on.
void WorldStep::removal(WorldSim& w) {
    if (w.remove_.empty()) return;
    std::vector<EntityPtr> gone = std::move(w.remove_);
    w.remove_.clear();
    for (const EntityPtr& e : gone) w.by_id.erase(e->id);
    std::erase_if(w.entities, [&](const EntityPtr& e) {
        return std::find(gone.begin(), gone.end(), e) != gone.end();
    });
}

}  // namespace sim
