#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/sim/world_sim.hpp"

namespace support {

// A local world in which every player but the first plays by itself: the
// host gives the first player's command, as the match view does, and each
// other player gets a scripted one on the same tick. The world's state is
// copied into the interface's fields after every step.
class PartidaRoteirizada final : public sim::SimInterface {
    using Vector2 = engine::Vector2;

  public:
    explicit PartidaRoteirizada(std::unique_ptr<sim::WorldSim> w) : w_(std::move(w)) { sync(); }

    sim::WorldSim& mundo() { return *w_; }
    // Time spent in the world's steps so far (benchmarks split the frame).
    double segundos_step = 0.0;

    // The scripted command of a player on a tick: walk to the nearest enemy,
    // hit it, and every 12 ticks use the next skill (1 to 6, turn by turn),
    // aimed at it; a potion now and then.
    static sim::Cmd roteiro(const sim::WorldSim& w, const sim::Entity& p, int64_t tick) {
        const sim::Entity* alvo = nullptr;
        float best = 1e9f;
        for (const sim::EntityPtr& e : w.entities) {
            if (!e->alive || !e->is_enemy()) continue;
            const float d = e->pos.distance_to(p.pos);
            if (d < best) best = d, alvo = e.get();
        }
        sim::Cmd c = sim::make_cmd();
        if (!alvo) return c;
        const Vector2 to = alvo->pos - p.pos;
        const Vector2 dir = best > 0.001f ? to / best : Vector2(1, 0);
        // Players circle their target a little so they spread out.
        const float ang = 0.6f * std::sin(float(tick + p.id * 17) * 0.05f);
        const Vector2 side(dir.x * std::cos(ang) - dir.y * std::sin(ang),
                           dir.x * std::sin(ang) + dir.y * std::cos(ang));
        if (best > 1.6f) c.move = side;
        c.aim = dir;
        c.point = alvo->pos;
        c.atk = best < 6.0f;
        const int64_t turn = tick + p.id * 3;
        if (turn % 12 == 0) c.skill = 1 + (turn / 12 + p.id) % 6;
        if (tick % 150 == 75) c.potion = p.hp < p.hp_max ? 1 : 2;
        return c;
    }

    sim::EventList step(const sim::CmdMap& cmds = {}) override {
        sim::CmdMap all = cmds;
        const auto& ps = w_->players();
        for (size_t i = 1; i < ps.size(); ++i)
            if (ps[i]->alive) all[ps[i]->id] = roteiro(*w_, *ps[i], w_->tick + 1);
        const auto t0 = std::chrono::steady_clock::now();
        sim::EventList ev = w_->step(all);
        sync();
        segundos_step +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return ev;
    }
    sim::Entity* get_entity(int64_t id) const override { return w_->get_entity(id); }
    const std::vector<sim::EntityPtr>& players() const override { return w_->players(); }
    sim::Entity* add_player(Vector2 pos = {-1.0f, -1.0f},
                            const std::string& cls = "knight") override {
        sim::Entity* e = w_->add_player(pos, cls);
        sync();
        return e;
    }
    std::vector<int64_t> removidos() override { return w_->removidos(); }
    bool em_pz(Vector2 pos) const override { return w_->em_pz(pos); }
    std::vector<Vector2> astar_path(Vector2 from, Vector2 to) override {
        return w_->astar_path(from, to);
    }
    bool equip_item(sim::Entity& p, const std::string& id, sim::EventList& ev) override {
        return w_->equip_item(p, id, ev);
    }
    bool unequip_item(sim::Entity& p, const std::string& slot, sim::EventList& ev) override {
        return w_->unequip_item(p, slot, ev);
    }
    sim::Entity* add_monster(const std::string& type, Vector2 pos) {
        sim::Entity* e = w_->add_monster(type, pos);
        sync();
        return e;
    }

  private:
    void sync() {
        tick = w_->tick;
        if (col.cols != w_->col.cols || col.rows != w_->col.rows) col = w_->col;
        entities = w_->entities;
        projectiles = w_->projectiles;
        pprojs = w_->pprojs;
    }

    std::unique_ptr<sim::WorldSim> w_;
};

}  // namespace support
