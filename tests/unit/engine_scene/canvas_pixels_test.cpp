#include <gtest/gtest.h>

#include <memory>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/canvas_item.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"

using namespace engine;
using testing_support::SceneHarness;

namespace {

class Square : public CanvasItem {
  public:
    Square(std::string name, Color c) : CanvasItem(std::move(name)), color_(c) {}
    void set_color(Color c) {
        color_ = c;
        queue_redraw();
    }

  protected:
    void on_draw(DrawList& list) override { list.draw_rect(Rect2{{0, 0}, {8, 8}}, color_); }

  private:
    Color color_;
};

uint32_t at(const Image& img, int x, int y) {
    return img.get_rgba(x, y) | 0xFF;
}

}  // namespace

// What the player sees: layers stack, z orders within a layer, modulate tints,
// hidden items vanish, and a redraw shows the new picture.
TEST(CanvasPixels, TreeDrawsLayersInOrder) {
    SceneHarness h;
    auto renderer = Renderer::create_software(32, 32);
    ASSERT_NE(renderer, nullptr);
    auto* world = h.root()->make_child<Square>("world", Color(1, 0, 0, 1));
    world->set_position({4, 4});
    world->set_z_index(5);
    auto* behind = h.root()->make_child<Square>("behind", Color(0, 0, 1, 1));
    behind->set_position({8, 8});  // overlaps world, but lower z
    auto* hud = h.tree().layer(99)->add(std::make_unique<Square>("hud", Color(0, 1, 0, 1)));
    hud->set_position({10, 10});
    hud->set_scale({0.5f, 0.5f});  // 4x4 at (10, 10)
    auto* tinted = h.root()->make_child<Square>("tinted", Color(1, 1, 1, 1));
    tinted->set_position({20, 20});
    tinted->set_modulate(Color(0, 1, 1, 1));

    auto shot = [&] {
        renderer->clear(Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        return renderer->read_pixels();
    };
    Image img = shot();
    EXPECT_EQ(at(img, 5, 5), 0xFF0000FFu);    // world
    EXPECT_EQ(at(img, 9, 9), 0xFF0000FFu);    // world above behind (z 5 > 0)
    EXPECT_EQ(at(img, 14, 14), 0x0000FFFFu);  // behind only
    EXPECT_EQ(at(img, 11, 11), 0x00FF00FFu);  // the top layer over both
    EXPECT_EQ(at(img, 15, 10), 0x0000FFFFu);  // outside the scaled hud square
    EXPECT_EQ(at(img, 22, 22), 0x00FFFFFFu);  // white tinted cyan
    EXPECT_EQ(at(img, 1, 1), 0x000000FFu);

    world->hide();
    behind->set_color(Color(1, 1, 0, 1));
    img = shot();
    EXPECT_EQ(at(img, 5, 5), 0x000000FFu);
    EXPECT_EQ(at(img, 9, 9), 0xFFFF00FFu);
}
