// The moving shadows: who casts, where, and how faded.
#include "game/view/sombra_layer.hpp"

#include <gtest/gtest.h>

#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/sprite.hpp"
#include "support/scene_harness.hpp"

using engine::Vector2;
using view::SombraLayer;

namespace {

// A caster: one 20 x 30 sprite whose bottom edge is the foot point.
class Caster : public engine::CanvasItem {
  public:
    Caster() {
        body = make_child<engine::Sprite>("Corpo");
        body->set_texture(engine::Texture::from_image(engine::Image(20, 30, {1, 1, 1, 1})));
        // Moves the 20 x 30 image left by half its width and up by its full height, which puts the
        // middle of its bottom edge on the node's origin.
        body->set_offset({-10, -30});
    }
    // The sprites that cast for this actor. `sombra_pe` gives the ground point that the layer
    // reports as `pe_y`.
    std::vector<engine::Sprite*> sombra_fontes() const { return {body}; }
    Vector2 sombra_pe() const { return global_position(); }
    engine::Sprite* body;
};

class SombraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer = h.root()->make_child<SombraLayer>();
        world = h.root()->make_child<engine::CanvasItem>("World");
    }
    // Casters hang under `world`, not under the layer, so a test can fade the parent separately.
    // Each one is registered here already.
    Caster* caster(Vector2 at) {
        auto* c = world->make_child<Caster>();
        c->set_position(at);
        layer->rastrear(c);
        return c;
    }
    testing_support::SceneHarness h;
    SombraLayer* layer = nullptr;
    engine::CanvasItem* world = nullptr;
};

}  // namespace

TEST_F(SombraTest, ShadowFollowsTheSpriteAndFadesWithTheActor) {
    Caster* c = caster({100, 200});
    // A second registration of the same caster, after the one made by the helper, must change
    // nothing.
    layer->rastrear(c);
    EXPECT_EQ(layer->rastreados(), 1) << "registered once";
    h.step();
    ASSERT_EQ(layer->sombras().size(), 1u);
    // From the foot at (100, 200): 100 - 10 = 90 and 200 - 30 = 170.
    EXPECT_EQ(layer->sombras()[0].rect, (engine::Rect2{Vector2(90, 170), Vector2(20, 30)}));
    EXPECT_FLOAT_EQ(layer->sombras()[0].pe_y, 200.0f);
    EXPECT_FLOAT_EQ(layer->sombras()[0].alfa, 1.0f);

    struct Caso {
        float actor, parent, sprite, want;
    };
    // The actor's and the parent's alpha count twice, the sprite's own only once: 0.5 gives 0.25
    // for the first two and 0.5 for the last. Together, 0.5 x 0.5 x 0.5 = 0.125.
    const Caso casos[] = {
        {0.5f, 1, 1, 0.25f}, {1, 0.5f, 1, 0.25f}, {1, 1, 0.5f, 0.5f}, {0.5f, 1, 0.5f, 0.125f}};
    for (const Caso& k : casos) {
        c->set_modulate({1, 1, 1, k.actor});
        world->set_modulate({1, 1, 1, k.parent});
        c->body->set_self_modulate({1, 1, 1, k.sprite});
        h.step();
        ASSERT_EQ(layer->sombras().size(), 1u);
        EXPECT_FLOAT_EQ(layer->sombras()[0].alfa, k.want);
    }
}

TEST_F(SombraTest, HiddenFarAndGoneActorsCastNothing) {
    layer->set_visivel(engine::Rect2{Vector2(0, 0), Vector2(1280, 720)});
    struct Caso {
        const char* what;
        Vector2 at;
        bool hidden;
        size_t want;
    };
    // The screen ends at x = 1280, so 1430 and 1450 lie on either side of the margin within which
    // an actor still casts.
    const Caso casos[] = {
        {"on screen", {640, 360}, false, 1},
        {"hidden", {640, 360}, true, 0},
        {"150 px off the right edge", {1430, 360}, false, 1},
        {"170 px off the right edge", {1450, 360}, false, 0},
        {"far above", {640, -400}, false, 0},
    };
    for (const Caso& k : casos) {
        Caster* c = caster(k.at);
        c->set_visible(!k.hidden);
        h.step();
        EXPECT_EQ(layer->sombras().size(), k.want) << k.what;
        c->queue_free();
        // Two frames are given for the queued free to happen and for the layer to drop its entry,
        // so the next case starts with none.
        h.step(1.0 / 60, 2);
        EXPECT_EQ(layer->rastreados(), 0) << k.what << ": a freed actor is forgotten";
    }
    Caster* c = caster({640, 360});
    // The actor itself stays visible; hiding its one sprite is enough to remove the shadow.
    c->body->hide();
    h.step();
    EXPECT_TRUE(layer->sombras().empty()) << "a hidden sprite casts nothing";
}
