// The embedded view: a scene of its own children, drawn in place on its own
// background, clipped, stretched, with its z order and y-sort kept inside.
#include "engine/ui/embedded_view.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "support/shots.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace {

// Fills one square from its own origin, so the pixels it should own can be worked out: side 4 at
// (2, 2) covers 2 up to 6 both ways in the parent's coordinates.
class Square : public CanvasItem {
  public:
    Square(std::string name, Color c, float side = 8)
        : CanvasItem(std::move(name)), c_(c), s_(side) {}

  protected:
    void on_draw(DrawList& list) override { list.draw_rect(Rect2{{0, 0}, {s_, s_}}, c_); }

  private:
    Color c_;
    float s_;
};

// The returned pointer is only borrowed, as the parent owns the child. Position and z index are
// set after the child has joined its parent.
Square* square(Node* parent, const std::string& name, Vector2 at, int z = 0,
               Color c = Color(1, 0, 0, 1), float side = 8) {
    auto* s = parent->make_child<Square>(name, c, side);
    s->set_position(at);
    s->set_z_index(z);
    return s;
}

// Reduces the draw order to item names, so a failure prints two readable lists. Items sharing a
// name look alike here: two views both show up as "View".
std::vector<std::string> names(const std::vector<CanvasDraw>& order) {
    std::vector<std::string> out;
    for (const CanvasDraw& d : order) out.push_back(d.item->name());
    return out;
}

uint32_t rgb(const Image& img, int x, int y) {
    // Alpha is the low byte. Forcing it to 255 makes the checks compare colour alone, so blue is
    // 0x0000FFFF and black is 0x000000FF.
    return img.get_rgba(x, y) | 0xFF;
}

class EmbeddedViewTest : public ui_test::UiTest {
  protected:
    EmbeddedView* view(Rect2 r) {
        auto* v = add<EmbeddedView>("View");
        v->set_rect(r);
        return v;
    }
};

}  // namespace

// Outside, the z values are before 0, View 1, after 1 and between 5; View wins the tie with
// "after" by coming earlier in the tree. Inside, -20 comes first, then the y-sorted group at 0
// with y 10 before y 60, then 50. The top-level item comes last in spite of its -3.
TEST_F(EmbeddedViewTest, ZAndYSortStayInsideTheView) {
    square(root(), "before", {});
    auto* v = view(Rect2{{0, 0}, {100, 100}});
    v->set_z_index(1);
    square(root(), "between", {}, 5);  // above the view as a whole
    square(v, "in_high", {}, 50);
    auto* abs = square(v, "in_abs", {}, -20);
    abs->set_z_as_relative(false);  // absolute inside the view: still within it
    auto* ysort = v->make_child<CanvasItem>("ysort");
    ysort->set_y_sort_enabled(true);
    square(ysort, "low", {0, 60});
    square(ysort, "high", {0, 10});
    auto* top = square(v, "in_top", {}, -3);
    top->set_as_top_level(true);  // over the rest of the view, under "between"
    square(root(), "after", {}, 1);

    EXPECT_EQ(names(tree().draw_order()),
              (std::vector<std::string>{"before", "View", "in_abs", "ysort", "high", "low",
                                        "in_high", "in_top", "after", "between"}));
}

// One shared z list would put b_low (-100) first and a_far (100) last. Here the whole scene of the
// first view is finished before the second view starts. The lookup gives the view around an item,
// and null for a view that has none around it.
TEST_F(EmbeddedViewTest, ScenesOfTwoViewsDoNotMix) {
    auto* a = view(Rect2{{0, 0}, {50, 50}});
    auto* b = view(Rect2{{50, 0}, {50, 50}});
    square(a, "a_far", {}, 100);
    square(b, "b_low", {}, -100);
    square(a, "a_near", {}, 0);
    EXPECT_EQ(names(tree().draw_order()),
              (std::vector<std::string>{"View", "a_near", "a_far", "View", "b_low"}));
    EXPECT_EQ(EmbeddedView::of(*a->find_child("a_far")), a);
    EXPECT_EQ(EmbeddedView::of(*b->find_child("b_low")), b);
    EXPECT_EQ(EmbeddedView::of(*a), nullptr);
}

TEST_F(EmbeddedViewTest, SizeFollowsTheControlUnlessFixed) {
    auto* v = view(Rect2{{10, 20}, {200, 100}});
    std::vector<Vector2> told;
    // Connected after the first set_rect, so the initial 200x100 is not in the list.
    ScopedConnection c = v->view_size_changed.connect([&](Vector2 s) { told.push_back(s); });
    EXPECT_EQ(v->view_size(), Vector2(200, 100));
    v->set_size({300, 120});
    EXPECT_EQ(v->view_size(), Vector2(300, 120));
    v->set_view_size({100, 60});  // the control shows it three times wider, twice taller
    // Once the view size is fixed, resizing the control neither changes it nor signals, which is
    // why the list ends with two entries and not three.
    v->set_size({300, 120});
    EXPECT_EQ(v->view_size(), Vector2(100, 60));
    EXPECT_EQ(told, (std::vector<Vector2>{{300, 120}, {100, 60}}));

    // The scene's coordinates reach the screen through the stretch.
    auto* s = square(v, "s", {10, 10});
    // The stretch is 300 / 100 = 3 across and 120 / 60 = 2 down, so (10, 10) becomes (30, 20),
    // added to the view's own corner at (10, 20).
    EXPECT_EQ(s->global_position(), Vector2(10 + 30, 20 + 20));
    auto* top = square(s, "top", {5, 5});
    top->set_as_top_level(true);
    // The parent's (10, 10) drops out, but the stretch and the view's corner still apply to (5,
    // 5).
    EXPECT_EQ(top->global_position(), Vector2(10 + 15, 20 + 10)) << "top-level: on the surface";
    // A control inside maps the pointer back through it.
    auto* b = v->make_child<Button>("b");
    b->set_rect(Rect2{{50, 30}, {10, 10}});
    // The button's corner (50, 30) lands 150 right and 60 down from the view's corner. Three more
    // pixels across and two more down are one scene unit each way.
    EXPECT_EQ(b->to_local({10 + 150 + 3, 20 + 60 + 2}), Vector2(1, 1));
    EXPECT_EQ(gui().control_at({10 + 150 + 3, 20 + 60 + 2}), b);
    EXPECT_EQ(gui().control_at({12, 22}), nullptr) << "the view itself takes no pointer";
}

TEST_F(EmbeddedViewTest, ShownOnlyInATreeAndVisible) {
    auto* v = view(Rect2{{0, 0}, {10, 10}});
    EXPECT_TRUE(v->is_shown());
    auto* holder = add<CanvasItem>("holder");
    auto moved = root()->remove_child(v);
    EXPECT_FALSE(static_cast<EmbeddedView*>(moved.get())->is_shown());
    // Ownership passes from the removed node's pointer to the new parent without a gap. The old
    // handle is empty afterwards, so the view is reached through the pointer that add returns.
    v = holder->add(std::unique_ptr<EmbeddedView>(static_cast<EmbeddedView*>(moved.release())));
    EXPECT_TRUE(v->is_shown());
    holder->hide();
    EXPECT_FALSE(v->is_shown());
}

// What a person sees: the background fills the control, the scene is clipped
// to it and stretched, and an item outside drawn later covers it.
TEST_F(EmbeddedViewTest, DrawsClippedAndStretchedOnItsBackground) {
    auto renderer = Renderer::create_software(64, 64);
    ASSERT_NE(renderer, nullptr);
    auto* v = view(Rect2{{8, 8}, {40, 20}});
    v->set_background(Color(0, 0, 1, 1));
    // 40 / 20 and 20 / 10 give the same factor of 2, so squares stay square.
    v->set_view_size({20, 10});                            // twice as large on screen
    square(v, "inside", {2, 2}, 0, Color(1, 0, 0, 1), 4);  // 8x8 at (12, 12)
    // On screen it would run from (40, 20) to (56, 36), but the view ends at (48, 28), so the last
    // green pixel is (47, 27).
    square(v, "spill", {16, 6}, 0, Color(0, 1, 0, 1), 8);  // cut at the view's edge
    auto* other = view(Rect2{{8, 40}, {16, 16}});
    other->set_background(Color(1, 1, 0, 1));
    square(root(), "over", {44, 8}, 0, Color(1, 1, 1, 1), 4);

    renderer->clear(Color(0, 0, 0, 1));
    tree().draw(*renderer);
    Image img = renderer->read_pixels();
    std::filesystem::create_directories(support::shots_dir());
    img.save_png((support::shots_dir() / "embedded_view.png").string());
    EXPECT_EQ(rgb(img, 9, 9), 0x0000FFFFu) << "background";
    EXPECT_EQ(rgb(img, 38, 27), 0x0000FFFFu) << "background to the bottom edge";
    EXPECT_EQ(rgb(img, 47, 14), 0x0000FFFFu) << "background to the right edge";
    EXPECT_EQ(rgb(img, 7, 9), 0x000000FFu) << "nothing left of the view";
    EXPECT_EQ(rgb(img, 12, 12), 0xFF0000FFu);
    // The square covers 12 to 19 on screen, so 19 is its last pixel and 20 is background again.
    EXPECT_EQ(rgb(img, 19, 19), 0xFF0000FFu) << "stretched twice";
    EXPECT_EQ(rgb(img, 20, 20), 0x0000FFFFu);
    EXPECT_EQ(rgb(img, 45, 27), 0x00FF00FFu) << "inside the view";
    EXPECT_EQ(rgb(img, 45, 28), 0x000000FFu) << "cut at the bottom edge";
    EXPECT_EQ(rgb(img, 48, 25), 0x000000FFu) << "cut at the right edge";
    EXPECT_EQ(rgb(img, 45, 9), 0xFFFFFFFFu) << "the later item outside covers the view";
    EXPECT_EQ(rgb(img, 15, 50), 0xFFFF00FFu) << "a second view at once";
}
