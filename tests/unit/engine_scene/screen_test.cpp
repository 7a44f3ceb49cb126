/*
 * Checks how the SceneTree swaps screens. A screen is a path with a factory; change_screen() only
 * notes the request, and the end of the frame builds the new screen and frees the old one. The
 * fixture registers two factories that record their path in built, so the tests can count how
 * often a screen was really made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;
using testing_support::SignalSpy;

namespace {

struct ScreenFixture : ::testing::Test {
    SceneHarness h;
    std::vector<std::string> built;
    void SetUp() override {
        for (std::string path : {"res://login", "res://lobby"}) {
            // path is captured by value, since the loop variable is gone by the time the factory
            // runs.
            h.tree().register_screen(path, [this, path] {
                built.push_back(path);
                return std::make_unique<Node>(path.substr(6));
            });
        }
    }
};

}  // namespace

TEST_F(ScreenFixture, ChangeAppliesOnceAtFrameEnd) {
    SignalSpy<Node*> changed(h.tree().screen_changed);
    EXPECT_TRUE(h.tree().change_screen("res://login"));
    EXPECT_TRUE(h.tree().change_screen("res://lobby"));
    // An unknown path is refused at once and leaves the pending lobby request in place.
    EXPECT_FALSE(h.tree().change_screen("res://missing"));
    EXPECT_EQ(h.tree().current_screen(), nullptr);
    EXPECT_TRUE(built.empty());
    h.step();
    // Only the last request of the frame is built and applied.
    EXPECT_EQ(built, std::vector<std::string>{"res://lobby"});
    ASSERT_NE(h.tree().current_screen(), nullptr);
    EXPECT_EQ(h.tree().current_screen()->name(), "lobby");
    EXPECT_EQ(h.tree().current_screen_path(), "res://lobby");
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_FALSE(h.tree().has_pending_screen_change());
}

TEST_F(ScreenFixture, OldScreenLeavesAndIsFreedLayersPersist) {
    // Layers belong to the tree and not to a screen, so this one and its toast have to survive the
    // swap.
    CanvasLayer* hud = h.tree().layer(100);
    Node* toast = hud->make_child<Node>("toast");
    h.tree().change_screen("res://login");
    h.step();
    NodeRef old = h.tree().current_screen()->ref();
    bool exited = false;
    auto c = old.get()->tree_exited.connect([&] { exited = true; });

    // A screen's node asks for the change from its own processing.
    struct Asker : Node {
        SceneTree* t;
        explicit Asker(SceneTree* tree) : Node("asker"), t(tree) { set_process(true); }
        void on_process(double) override {
            // The node asking is part of the screen to be replaced. Waiting for the end of the
            // frame keeps it alive until on_process() returns, and asking twice still builds one
            // lobby.
            t->change_screen("res://lobby");
            t->change_screen("res://lobby");
        }
    };
    old.get()->make_child<Asker>(&h.tree());
    h.step();
    EXPECT_TRUE(exited);
    EXPECT_FALSE(old.alive());
    EXPECT_EQ(h.tree().current_screen()->name(), "lobby");
    EXPECT_EQ(built, (std::vector<std::string>{"res://login", "res://lobby"}));
    EXPECT_EQ(h.tree().layer(100), hud);
    EXPECT_EQ(hud->find_child("toast"), toast);
    EXPECT_EQ(h.tree().canvas_layers(), std::vector<CanvasLayer*>{hud});
}

TEST_F(ScreenFixture, ReloadBuildsCurrentAgain) {
    // With no screen yet there is nothing to reload.
    EXPECT_FALSE(h.tree().reload_current_screen());
    h.tree().change_screen("res://login");
    h.step();
    Node* first = h.tree().current_screen();
    NodeRef r = first->ref();
    EXPECT_TRUE(h.tree().reload_current_screen());
    h.step();
    EXPECT_FALSE(r.alive());
    EXPECT_EQ(built, (std::vector<std::string>{"res://login", "res://login"}));
    EXPECT_EQ(h.tree().current_screen()->name(), "login");
}

TEST_F(ScreenFixture, FactoryBuildingNothingKeepsCurrent) {
    h.tree().register_screen("res://broken", [] { return std::unique_ptr<Node>(); });
    h.tree().change_screen("res://login");
    h.step();
    Node* login = h.tree().current_screen();
    // Accepted because the path is registered; that the factory gives nothing shows only at the
    // end of the frame, and login then stays.
    EXPECT_TRUE(h.tree().change_screen("res://broken"));
    h.step();
    EXPECT_EQ(h.tree().current_screen(), login);
}
