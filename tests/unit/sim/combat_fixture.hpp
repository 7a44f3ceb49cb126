#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/sim/entity.hpp"
#include "game/sim/rule_hooks.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim::testing {

// A bare 32 x 32 walled world with the simple substitutes and a small tuning
// table, plus helpers to place entities by hand.
class CombatWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        set_balance(engine::Dictionary{
            {"player", engine::Dictionary{{"crit_chance", 0.05}, {"crit_mult", 1.5}}},
        });
        w = std::make_unique<WorldSim>(7, engine::Dictionary{}, RuleHooks::substitutes());
        w->tick = 100;
    }
    void TearDown() override { set_balance({}); }

    Entity& add(const char* kind, Vector2 pos, double hp = 100.0) {
        auto e = std::make_shared<Entity>();
        e->id = w->next_id_++;
        e->kind = kind;
        e->team = (e->kind == "player" || e->kind == "ally") ? "player" : "monster";
        e->pos = pos;
        e->hp = e->hp_max = hp;
        e->stats_dirty = false;
        w->register_entity(e);
        return *e;
    }
    Entity& player(Vector2 pos = {10, 10}) { return add("player", pos); }
    Entity& monster(Vector2 pos = {11, 10}) { return add("monster", pos); }

    // The generator as it stands, to replay the draws a rule should make.
    Rng replay() const { return w->rng; }

    static std::vector<SimEvent> of_kind(const EventList& ev, const char* t) {
        std::vector<SimEvent> out;
        for (const SimEvent& e : ev) {
            if (e.get_string("t") == t) out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<WorldSim> w;
    EventList ev;
};

}  // namespace sim::testing
