#include <gtest/gtest.h>

#include "arvore_fixture.hpp"
#include "game/sim/tree_logic.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "support/scene_harness.hpp"

using engine::Vector2;
using scenes::TreeCanvas;

namespace {

// A knight a few levels in: a path from the start node, its reachable
// neighbours pulsing, one search hit.
class TreeShots : public arvore_test::ArvoreTest {
  protected:
    void SetUp() override {
        ArvoreTest::SetUp();
        canvas = h.root()->make_child<TreeCanvas>();
        canvas->set_rect(engine::Rect2(Vector2(0, 0), Vector2(1280, 720)));
        canvas->setup(sim::Stats::tree());
        canvas->set_emblem("knight");
        sim::TreeLogic::Ids nos;
        std::string at = sim::TreeLogic::start_of("knight");
        for (int i = 0; i < 9; ++i) {
            auto reach = sim::TreeLogic::reachable(nos, "knight");
            if (reach.empty()) break;
            nos.push_back(*reach.begin());
        }
        auto active = sim::TreeLogic::active_set(nos, "knight");
        canvas->set_alloc(TreeCanvas::IdSet(active.begin(), active.end()));
        auto reach = sim::TreeLogic::reachable(nos, "knight");
        canvas->set_reach(TreeCanvas::IdSet(reach.begin(), reach.end()));
        h.step(1.0 / 60, 3);
    }
    testing_support::SceneHarness h;
    TreeCanvas* canvas = nullptr;
};

}  // namespace

TEST_F(TreeShots, WholeTreeFar) {
    canvas->fit_all();
    h.step(1.0 / 60, 2);
    ASSERT_TRUE(canvas->far_mode());
    engine::Image img = arvore_test::frame_of(h.tree());
    arvore_test::save_shot(img, "tree_far.png");
}

TEST_F(TreeShots, RegionNear) {
    canvas->set_view(Vector2(-700, 0), 0.9f);
    h.step(1.0 / 60, 2);
    ASSERT_FALSE(canvas->far_mode());
    engine::Image img = arvore_test::frame_of(h.tree());
    arvore_test::save_shot(img, "tree_near.png");
}
