#include "engine/scene/item_picture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/image.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/canvas_item.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"

using namespace engine;
using testing_support::SceneHarness;

namespace {

// Overlapping translucent shapes, the case where a picture made on
// transparent pixels goes wrong if its colours are not put back.
class Shapes : public CanvasItem {
  protected:
    void on_draw(DrawList& l) override {
        l.draw_rect(Rect2{{4, 4}, {40, 24}}, Color(0.9f, 0.2f, 0.1f, 0.5f));
        l.draw_circle({30, 20}, 14, Color(0.2f, 0.6f, 1.0f, 0.35f), true, 1, true);
        l.draw_line({0, 40}, {60, 2}, Color(1, 1, 0.4f, 0.8f), 3, true);
        l.draw_rect(Rect2{{50, 30}, {10, 10}}, Color(0.3f, 1, 0.3f, 1));
    }
};

class ItemPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = Renderer::create_software(96, 64);
        ASSERT_NE(renderer, nullptr);
        item = h.root()->make_child<Shapes>();
        item->set_position({10, 8});
    }
    Image shot() {
        renderer->clear(Color(0.1f, 0.1f, 0.15f, 1));
        h.tree().draw(*renderer);
        return renderer->read_pixels();
    }
    // The largest difference of any channel between two frames.
    static int worst(const Image& a, const Image& b) {
        int w = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                uint32_t p = a.get_rgba(x, y), q = b.get_rgba(x, y);
                for (int s = 8; s < 32; s += 8)
                    w = std::max(w, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
            }
        return w;
    }
    SceneHarness h;
    std::unique_ptr<Renderer> renderer;
    Shapes* item = nullptr;
};

}  // namespace

TEST_F(ItemPictureTest, LooksLikeDrawingDirectly) {
    Image direct = shot();
    item->set_draw_as_picture(true);
    Image pictured = shot();
    EXPECT_LE(worst(direct, pictured), 3);
    EXPECT_EQ(item->picture()->bakes(), 1);
}

TEST_F(ItemPictureTest, MadeAgainOnlyWhenNeeded) {
    item->set_draw_as_picture(true, 0.25f);
    shot();
    shot();
    EXPECT_EQ(item->picture()->bakes(), 1);
    // A move inside the margin copies the same picture to the new place.
    item->set_position({16, 10});
    Image moved = shot();
    EXPECT_EQ(item->picture()->bakes(), 1);
    item->set_draw_as_picture(false);
    EXPECT_LE(worst(moved, shot()), 3);
    item->set_draw_as_picture(true, 0.25f);
    shot();
    EXPECT_EQ(item->picture()->bakes(), 1);
    // A move past it, a new recording, a scale and a tint each make it anew.
    item->set_position({60, 10});
    shot();
    EXPECT_EQ(item->picture()->bakes(), 2);
    item->queue_redraw();
    shot();
    EXPECT_EQ(item->picture()->bakes(), 3);
    item->set_scale({1.5f, 1.5f});
    shot();
    EXPECT_EQ(item->picture()->bakes(), 4);
    item->set_modulate(Color(1, 0.5f, 0.5f, 1));
    shot();
    EXPECT_EQ(item->picture()->bakes(), 5);
    // A renderer of its own gets its own picture.
    auto other = Renderer::create_software(96, 64);
    ASSERT_NE(other, nullptr);
    h.tree().draw(*other);
    EXPECT_EQ(item->picture()->bakes(), 6);
}

TEST_F(ItemPictureTest, OtherBackendsSeeTheShapes) {
    item->set_draw_as_picture(true);
    RecordingBackend rec({96, 64});
    h.tree().draw(rec);
    EXPECT_EQ(item->picture()->bakes(), 0);
    EXPECT_GE(rec.calls().size(), 4u);
}
