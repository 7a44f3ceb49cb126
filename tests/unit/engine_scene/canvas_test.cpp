/*
 * Checks the flattened list that draw_order() returns: which items it holds, in what order, and
 * with what final transform and colour. The tests build small trees of Sprite nodes under the
 * harness root or under numbered layers, then compare item names or CanvasDraw fields. Sprite
 * counts its on_draw calls, which lets the last test tell a new recording from a reused one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/canvas_item.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;

namespace {

class Sprite : public CanvasItem {
  public:
    using CanvasItem::CanvasItem;
    int draws = 0;

  protected:
    void on_draw(DrawList& list) override {
        ++draws;
        list.draw_rect(Rect2{{0, 0}, {4, 4}}, Color(1, 0, 0, 1));
    }
};

Sprite* sprite(Node* parent, const std::string& name, Vector2 pos = {}, int z = 0) {
    auto* s = parent->make_child<Sprite>(name);
    s->set_position(pos);
    s->set_z_index(z);
    return s;
}

std::vector<std::string> names(const std::vector<CanvasDraw>& order) {
    std::vector<std::string> out;
    for (auto& d : order) out.push_back(d.item->name());
    return out;
}

}  // namespace

TEST(Canvas, LayersThenZThenTreeOrder) {
    SceneHarness h;
    // Items straight under the root come between layer -1 and layer 99, so sky is first and hud
    // last even though hud is made before both.
    CanvasLayer* top = h.tree().layer(99);
    CanvasLayer* under = h.tree().layer(-1);
    sprite(top, "hud");
    sprite(h.root(), "world_a");
    auto* b = sprite(h.root(), "world_b", {}, -1);
    sprite(b, "b_child");  // relative: z -1
    // b_abs would inherit -1 from world_b. As absolute it ties with world_a at 0, and tree order
    // then puts it second of the two.
    auto* abs = sprite(b, "b_abs", {}, 0);
    abs->set_z_as_relative(false);  // absolute: z 0
    sprite(under, "sky");
    auto* hidden = sprite(h.root(), "hidden");
    sprite(hidden, "hidden_child");
    hidden->hide();
    EXPECT_EQ(names(h.tree().draw_order()),
              (std::vector<std::string>{"sky", "world_b", "b_child", "world_a", "b_abs", "hud"}));
    top->set_visible(false);
    EXPECT_EQ(names(h.tree().draw_order()).back(), "b_abs");
}

TEST(Canvas, YSortStableAndNestedFlattened) {
    SceneHarness h;
    auto* world = sprite(h.root(), "world");
    world->set_y_sort_enabled(true);
    sprite(world, "p1", {0, 50});
    sprite(world, "p2", {0, 10});
    sprite(world, "tie", {0, 50});  // ties keep child order
    auto* stall = sprite(world, "stall", {0, 100});
    // Sorting on both levels merges stall's children into world's list: y 10, 20, 50, 50, 70, 100.
    // stall itself is at 100, so it lands behind its own children.
    stall->set_y_sort_enabled(true);
    sprite(stall, "counter", {0, -80});          // global y 20: between p2 and p1
    auto* npc = sprite(stall, "npc", {0, -30});  // global y 70
    // Its global y is -30, which would put it ahead of p2 if it were sorted on its own.
    sprite(npc, "npc_hat", {0, -100});           // not y-sorted: follows its parent
    EXPECT_EQ(names(h.tree().draw_order()),
              (std::vector<std::string>{"world", "p2", "counter", "p1", "tie", "npc", "npc_hat",
                                        "stall"}));
}

TEST(Canvas, TransformModulateAndRedraw) {
    SceneHarness h;
    auto* parent = sprite(h.root(), "parent", {10, 20});
    parent->set_scale({2, 2});
    parent->set_modulate(Color(0.5f, 1, 1, 1));
    auto* child = sprite(parent, "child", {3, 4});
    child->set_self_modulate(Color(1, 1, 1, 0.5f));
    child->set_rotation(static_cast<float>(std::numbers::pi / 2));
    auto order = h.tree().draw_order();
    ASSERT_EQ(order.size(), 2u);
    const CanvasDraw& d = order[1];
    // The parent's scale applies to the child's offset: 10 + 2 * 3 = 16 and 20 + 2 * 4 = 28.
    EXPECT_EQ(d.transform.origin, Vector2(16, 28));
    // The quarter turn takes (1, 0) to (0, 1), the parent's scale makes that (0, 2), and the
    // origin brings it to (16, 30).
    Vector2 px = d.transform.xform({1, 0});
    EXPECT_NEAR(px.x, 16.0f, 1e-5f);
    EXPECT_NEAR(px.y, 30.0f, 1e-5f);
    EXPECT_EQ(d.modulate, Color(0.5f, 1, 1, 0.5f));
    EXPECT_EQ(order[0].modulate, Color(0.5f, 1, 1, 1));  // self_modulate stays on its item
    EXPECT_EQ(child->global_position(), Vector2(16, 28));

    EXPECT_EQ(child->draws, 1);
    EXPECT_FALSE(child->draw_list().empty());
    h.step();
    EXPECT_EQ(child->draws, 1);  // recorded once until asked again
    child->queue_redraw();
    h.tree().draw_order();
    EXPECT_EQ(child->draws, 2);
    EXPECT_TRUE(child->is_visible_in_tree());
    parent->hide();
    EXPECT_FALSE(child->is_visible_in_tree());
    // Hiding the parent drops the child too, though the child's own flag was not touched.
    EXPECT_TRUE(h.tree().draw_order().empty());
}
