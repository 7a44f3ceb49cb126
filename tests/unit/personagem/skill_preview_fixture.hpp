#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "game/view/game_scene.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "support/dados_da_partida.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"
#include "support/shipped_data.hpp"

namespace preview_test {

// A skill preview in a scene tree on a hand-driven clock, over the built game
// data (tuning table, spells, maps, sheets), with the demonstrator's casts
// recorded by the time they came.
class PreviewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        support::usar_dados_da_partida();
        // The shipped tables, whatever another test of this program installed.
        sim::set_balance({});
        sim::Spells::set_catalog(support::shipped_dict(sim::Spells::MAGIAS_PATH),
                                 support::shipped_dict(sim::Spells::RUNAS_PATH));
        sim::Stats::set_tree(support::shipped_dict(sim::Stats::TREE_PATH),
                             support::shipped_dict(sim::Stats::DEFS_PATH));
    }
    void SetUp() override { preview = h.root()->make_child<scenes::SkillPreview>(); }

    void show_skill(const std::string& cls, int64_t n) {
        preview->show_skill(cls, n);
        watch();
    }
    void show_spell(const std::string& cls, const std::string& id,
                    const std::vector<std::string>& nos = {},
                    const std::vector<std::string>& runas = {}) {
        preview->show_spell(cls, id, nos, runas);
        watch();
    }
    // Frames of `dt` for `secs` seconds.
    void run(double secs, double dt = 1.0 / 60.0) {
        const int n = int(secs / dt + 0.5);
        for (int i = 0; i < n; ++i) {
            t += dt;
            h.step(dt);
        }
    }

    testing_support::SceneHarness h;
    scenes::SkillPreview* preview = nullptr;
    double t = 0.0;                  // seconds since the last show
    std::vector<double> casts;       // when the demonstrator cast
    std::vector<double> cast_fails;  // when one of its casts was refused

  private:
    void watch() {
        t = 0.0;
        casts.clear();
        cast_fails.clear();
        ASSERT_NE(preview->gs, nullptr);
        const int64_t me = preview->player->id;
        conn_ = preview->gs->event.connect([this, me](const sim::SimEvent& ev) {
            if (ev.get_int("src", -1) != me) return;
            const std::string kind = ev.get_string("t");
            if (kind == "cast") casts.push_back(t);
            if (kind == "cast_fail") cast_fails.push_back(t);
        });
    }
    engine::ScopedConnection conn_;
};

}  // namespace preview_test
