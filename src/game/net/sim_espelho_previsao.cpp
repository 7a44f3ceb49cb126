// The prediction half of the mirror: the local player's moves and casts
// shown at once, then reconciled with what the server says.
#include <algorithm>

#include "game/net/sim_espelho.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"

namespace net {

using engine::Variant;
using engine::Vector2;
using sim::Entity;
using sim::EventList;
using sim::SimEvent;

namespace {

// Vectors no longer than this give no usable direction. A move of length 0.005 is above
// LIMIAR_MOVE but below this, so the player shifts without turning.
constexpr float LIMIAR_DIRECAO = 0.01f;
constexpr float LIMIAR_MOVE = 0.001f;

// Aim takes precedence over movement; with neither long enough, the old facing stays.
void virar(Entity& p, const sim::Cmd& cmd) {
    Vector2 mv = cmd.move.limit_length(1.0f);
    if (cmd.aim.length() > LIMIAR_DIRECAO) {
        p.facing = cmd.aim.normalized();
    } else if (mv.length() > LIMIAR_DIRECAO) {
        p.facing = mv.normalized();
    }
}

}  // namespace

// Gate shared by _mover_previsto and _reconciliar. Any dash, stun, sleep or slow still running
// leaves movement to the server.
bool SimEspelho::_pode_prever_mov() const {
    return local && local->alive && local->dash_tk <= 0 && local->stun_tk <= 0 &&
           local->sleep_tk <= 0 && local->slow_tk <= 0;
}

// Applies one command at once and records it under its number so that _reconciliar can replay it.
// When prediction is not possible the history is emptied, so no older move is replayed afterwards.
void SimEspelho::_mover_previsto(const sim::Cmd& cmd, int64_t seq) {
    if (!_pode_prever_mov()) {
        hist_.clear();
        return;
    }
    Entity& p = *local;
    // Capping the length keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71).
    Vector2 mv = cmd.move.limit_length(1.0f);
    virar(p, cmd);
    p.prev_pos = p.pos;
    Vector2 delta;
    if (mv.length() > LIMIAR_MOVE) {
        // Bonus and slow multiply: speed 5 with inc_vel_mov 20 and slow_pct 50 gives 5 * 1.2 * 0.5
        // = 3.
        double speed =
            p.speed * (1.0 + sim::Stats::g(p, "inc_vel_mov") / 100.0) * (1.0 - p.slow_pct / 100.0);
        delta = mv * float(speed * sim::DT);
        p.pos = col.move_circle(p.pos, delta, p.radius);
    }
    // Stores the wanted step, not the one left after collision, because a replay collides again
    // from a corrected position.
    hist_.push_back({seq, delta});
    if (hist_.size() > MAX_HIST) hist_.erase(hist_.begin(), hist_.end() - MAX_HIST);
}

// Expects p.pos to hold the server's position already and replays the moves beyond `ack` on top of
// it. The history must be in ascending seq order: with ack 7 and moves 6 to 9, moves 6 and 7 go
// and 8 and 9 are replayed.
void SimEspelho::_reconciliar(Vector2 prev_antes, Vector2 pos_antes, int64_t ack) {
    if (!_pode_prever_mov()) {
        hist_.clear();
        return;
    }
    Entity& p = *local;
    auto primeiro =
        std::find_if(hist_.begin(), hist_.end(), [ack](const Movimento& m) { return m.seq > ack; });
    hist_.erase(hist_.begin(), primeiro);
    Vector2 pos = p.pos;
    for (const Movimento& m : hist_) {
        if (m.delta.x != 0.0f || m.delta.y != 0.0f) pos = col.move_circle(pos, m.delta, p.radius);
    }
    p.pos = pos;
    // A large error jumps: prev_pos joins pos so nothing spans the gap. A small one keeps the
    // earlier prev_pos, so the motion stays continuous.
    if (pos.distance_to(pos_antes) > SNAP_PRED) {
        p.prev_pos = p.pos;
        hist_.clear();
    } else {
        p.prev_pos = prev_antes;
    }
}

// Runs the real combat code on the local player in a scratch world, then keeps only the player's
// own cast events and puts back the fields the server decides. The cooldown left by the skill
// stays on the player.
EventList SimEspelho::_prever(const sim::Cmd& cmd) {
    if (!local || !local->alive || local->stun_tk > 0 || local->sleep_tk > 0 ||
        local->dash_tk > 0) {
        return {};
    }
    Entity& p = *local;
    int64_t skill = cmd.skill;
    // An out-of-range skill counts as 0, the basic attack, which still needs cmd.atk.
    if (skill < 1 || skill > 6) skill = 0;
    if (skill == 0) {
        if (!cmd.atk || p.atk_cd_tk > 0) return {};
    } else {
        if (p.skill_cd(skill) > 0) return {};
        sim::SkillDef def = sim::Combat::skill_def(p, skill);
        // Charged skills depend on a count only the server keeps right.
        if (def.empty() || def.get_int("charges", 1) > 1) return {};
    }
    auto it = by_id.find(p.id);
    if (it == by_id.end()) return {};
    // Done after the refusals above, so a refused cast leaves facing and aim untouched.
    virar(p, cmd);
    p.aim_pt = cmd.point;

    if (!rascunho_) rascunho_ = std::make_unique<sim::WorldSim>(1, mapa_pred_);
    sim::WorldSim& w = *rascunho_;

    // What the cast may change but the server decides.
    Vector2 pos = p.pos;
    int64_t dash_tk = p.dash_tk, invuln_tk = p.invuln_tk, shield_tk = p.shield_tk,
            guard_tk = p.guard_tk;
    auto buffs = p.buffs;
    auto charges = p.charges;
    double hp = p.hp;
    auto cur_tags = p.cur_tags;
    std::string cur_elem = p.cur_elem;
    auto cur_effects = p.cur_effects;
    engine::Dictionary cur_ctx = p.cur_ctx;

    sim::EntityPtr eu = it->second;
    w.tick = tick;
    w.entities = {eu};
    w.by_id = {{p.id, eu}};
    w.plist_ = {eu};
    EventList ev;
    if (skill > 0) {
        sim::Combat::use_skill(w, p, skill, ev);
    } else {
        sim::Combat::basic_attack(w, p, ev);
    }
    // The scratch world is reused by the next prediction, so whatever the cast spawned must go.
    w.entities.clear();
    w.by_id.clear();
    w.plist_.clear();
    w.zones.clear();
    w.pprojs.clear();
    w.channels.clear();
    w.traps.clear();
    w.echoes.clear();
    w.projectiles.clear();
    w.corpses.clear();
    w.pending_.clear();
    w.remove_.clear();

    p.pos = pos;
    p.dash_tk = dash_tk;
    p.invuln_tk = invuln_tk;
    p.shield_tk = shield_tk;
    p.guard_tk = guard_tk;
    p.buffs = std::move(buffs);
    p.charges = std::move(charges);
    p.hp = hp;
    p.cur_tags = std::move(cur_tags);
    p.cur_elem = std::move(cur_elem);
    p.cur_effects = std::move(cur_effects);
    p.cur_ctx = std::move(cur_ctx);

    EventList out;
    for (SimEvent& e : ev) {
        const Variant& src = e.get("src");
        if (e.get_string("t") != "cast" || !src.is_int() || src.as_int() != p.id) continue;
        e.set(PRED, true);
        out.push_back(std::move(e));
    }
    // No cast event means combat refused it, so there is nothing to confirm later.
    if (out.empty()) return out;
    pend_cast_.push_back({skill, tick + PRED_VALIDADE});
    if (skill > 0) pred_cd_[skill] = {tick + p.skill_cd(skill), tick + PRED_VALIDADE};
    return out;
}

// Pairs a server cast with the oldest unexpired prediction of the same skill and marks it as
// already shown. A cast without an integer skill becomes -1 and matches nothing.
void SimEspelho::confirmar_cast(SimEvent& ev) {
    std::string t = ev.get_string("t");
    if (t == "cast") {
        int64_t skill = ev.get("skill").is_int() ? ev.get_int("skill") : -1;
        std::erase_if(pend_cast_, [this](const CastPendente& c) { return c.exp < tick; });
        auto it = std::find_if(pend_cast_.begin(), pend_cast_.end(),
                               [&](const CastPendente& c) { return c.skill == skill; });
        if (it != pend_cast_.end()) {
            pend_cast_.erase(it);
            ev.set(CONF, true);
        }
    } else if (t == "cast_fail") {
        pred_cd_.erase(ev.get("skill").is_int() ? ev.get_int("skill") : 0);
    }
}

// Needs `local` set. A predicted cooldown is held only while the server still reports 0 and the
// prediction has not expired.
void SimEspelho::segurar_cooldown(int64_t slot, int64_t servidor) {
    local->set_skill_cd(slot, servidor);
    auto it = pred_cd_.find(slot);
    if (it == pred_cd_.end()) return;
    if (servidor > 0 || tick >= it->second.exp) {
        pred_cd_.erase(it);
        return;
    }
    // A cooldown of 30 predicted at tick 100 ends at 130, so at tick 110 the slot shows 20.
    local->set_skill_cd(slot, std::max<int64_t>(0, it->second.fim - tick));
}

}  // namespace net
