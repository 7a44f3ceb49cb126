/*
 * Drives the skin cache through real bakes: a test asks for a key at a size, gets an empty result,
 * steps the scene until the bake has run, and asks again for the texture. pedir passes a counting
 * draw function and an owner's callback, so desenhos counts bakes, not requests, and avisos counts
 * calls back. The cache is reached through static functions, so the fixture binds it to its own
 * tree, renderer and scale before each test and unbinds it afterwards. The last test goes through
 * BakedBox, which asks the cache itself.
 */
#include "ui/assado_cache.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/canvas_item.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"
#include "ui/baked_box.hpp"

using engine::Vector2;
using ui::AssadoCache;

namespace {

// Someone who asks for a skin and counts the calls back.
struct Dono : engine::Trackable {
    int avisos = 0;
    // The callback holds a bare this, so it must not run once the owner is gone. That is why rid
    // takes the owner beside it: the cache skips the call for a freed one.
    std::function<void()> avisar() {
        return [this] { ++avisos; };
    }
};

class AssadoCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = engine::Renderer::create_software(64, 64);
        ASSERT_NE(renderer, nullptr);
        ligar();
    }
    // Runs before the members are destroyed, so the cache lets go of the renderer and of the
    // lambda that reads escala while they still exist.
    void TearDown() override { AssadoCache::desligar(); }

    // Can be called again within a test to bind with a smaller byte budget, or with a null
    // renderer for the headless case. The scale is read through the lambda, so setting escala is
    // enough to change it.
    void ligar(size_t bytes_max = AssadoCache::BYTES_MAX, bool com_renderer = true) {
        AssadoCache::Ambiente amb;
        amb.tree = &h.tree();
        amb.renderer = com_renderer ? renderer.get() : nullptr;
        amb.escala = [this] { return escala; };
        amb.bytes_max = bytes_max;
        AssadoCache::ligar(std::move(amb));
    }

    AssadoCache::Desenhar desenho() {
        return [this](engine::DrawList& l, Vector2 tam) {
            ++desenhos;
            l.draw_rect(engine::Rect2{{0, 0}, tam}, engine::Color(1, 0, 0, 1));
        };
    }
    AssadoCache::Assado pedir(const std::string& chave, Vector2 tam, Dono& d) {
        return AssadoCache::rid(chave, tam, desenho(), d, d.avisar());
    }

    testing_support::SceneHarness h;
    std::unique_ptr<engine::Renderer> renderer;
    float escala = 1.0f;
    int desenhos = 0;
};

}  // namespace

TEST_F(AssadoCacheTest, EmptyUntilBakedThenTheTextureForEveryone) {
    auto* item = h.root()->make_child<engine::CanvasItem>("Item");
    item->update_draw_list();
    Dono a, b;
    EXPECT_FALSE(pedir("k", {100, 40}, a));
    EXPECT_FALSE(pedir("k", {100, 40}, b));
    EXPECT_EQ(AssadoCache::tamanho_cache(), 1u);
    EXPECT_EQ(AssadoCache::prontos(), 0u);
    int frames = 0;
    while (a.avisos == 0 && frames < 10) {
        h.step();
        ++frames;
    }
    EXPECT_LT(frames, 10);
    EXPECT_EQ(a.avisos, 1);
    EXPECT_EQ(b.avisos, 1);
    EXPECT_EQ(desenhos, 1);
    EXPECT_EQ(AssadoCache::prontos(), 1u);
    EXPECT_FALSE(item->needs_redraw());  // the callbacks did it
    auto t = pedir("k", {100, 40}, a);
    ASSERT_TRUE(t);
    // The target is one pixel larger than the scaled size on each axis, 100 * 1 + 1 by 40 * 1 + 1.
    // At 4 bytes a pixel that makes 16564 bytes.
    EXPECT_EQ(t.textura->width(), 101);
    EXPECT_EQ(t.textura->height(), 41);
    EXPECT_EQ(t.tamanho, Vector2(101, 41));
    EXPECT_EQ(pedir("k", {100, 40}, b).textura, t.textura);
    h.step(1.0 / 60, 5);
    EXPECT_EQ(a.avisos, 1);
    EXPECT_EQ(desenhos, 1);
    EXPECT_EQ(AssadoCache::bytes(), 101u * 41u * 4u);
}

TEST_F(AssadoCacheTest, AtMostEightCallbacksAndNoneForAFreedOwner) {
    auto* item = h.root()->make_child<engine::CanvasItem>("Item");
    std::vector<std::unique_ptr<Dono>> donos;
    for (int i = 0; i < 10; ++i) {
        donos.push_back(std::make_unique<Dono>());
        pedir("k", {50, 50}, *donos.back());
    }
    pedir("k", {50, 50}, *donos[0]);  // asking again adds no second callback
    // Freed after asking but before the bake. Its place among the eight is not passed on, as
    // owners 8 and 9 were turned away when they asked.
    donos[1].reset();
    item->update_draw_list();
    h.step(1.0 / 60, 4);
    // Owners turned away are not left drawing directly: everything redraws.
    EXPECT_TRUE(item->needs_redraw());
    EXPECT_EQ(donos[0]->avisos, 1);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(donos[i]->avisos, 1) << i;
    EXPECT_EQ(donos[8]->avisos, 0);
    EXPECT_EQ(donos[9]->avisos, 0);
}

TEST_F(AssadoCacheTest, KeysAndTargetSizes) {
    struct Caso {
        float bruta, want;
    };
    // The scale is rounded to the nearest quarter, halves upwards, and held between 1 and 3: 1.3 *
    // 4 = 5.2 gives 5 / 4 = 1.25, and 1.125 * 4 = 4.5 gives 1.25 too.
    const Caso casos[] = {{1.3f, 1.25f}, {3.4f, 3.0f}, {0.5f, 1.0f},  {1.125f, 1.25f},
                          {2.0f, 2.0f},  {1.0f, 1.0f}, {2.37f, 2.25f}};
    for (const Caso& c : casos) EXPECT_EQ(AssadoCache::arredondar_escala(c.bruta), c.want);
    escala = 1.3f;
    EXPECT_EQ(AssadoCache::escala_tela(), 1.25f);
    EXPECT_EQ(AssadoCache::chave_completa("btn", {100.04f, 40}, 1.25f), "btn|100.0x40.0|1.25");
    EXPECT_EQ(AssadoCache::chave_completa("btn", {100.0f, 40}, 3.0f), "btn|100.0x40.0|3.00");
    EXPECT_EQ(AssadoCache::tamanho_alvo({100, 40}, 1.5f), engine::Vector2i(151, 61));

    Dono d;
    pedir("k", {100.04f, 40}, d);
    pedir("k", {100.0f, 40}, d);
    EXPECT_EQ(AssadoCache::tamanho_cache(), 1u);
    // Changed before the bake has run: the waiting entry keeps the scale it was asked at, so the
    // texture found further down is 100 * 1.25 + 1 = 126 wide.
    escala = 2.0f;
    h.step(1.0 / 60, 3);
    auto t = pedir("k", {100, 40}, d);
    EXPECT_FALSE(t);  // another scale is another key
    escala = 1.3f;
    t = pedir("k", {100, 40}, d);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.textura->width(), 126);
    EXPECT_FLOAT_EQ(t.tamanho.x, 126 / 1.25f);
    EXPECT_FLOAT_EQ(t.tamanho.y, 51 / 1.25f);
}

TEST_F(AssadoCacheTest, TinySizesHeadlessAndAFullCacheGetNothing) {
    Dono d;
    EXPECT_FALSE(pedir("k", {7.9f, 40}, d));
    EXPECT_FALSE(pedir("k", {40, 7.9f}, d));
    EXPECT_EQ(AssadoCache::tamanho_cache(), 0u);

    for (size_t i = 0; i < AssadoCache::MAX; ++i) pedir("k" + std::to_string(i), {8, 8}, d);
    EXPECT_EQ(AssadoCache::tamanho_cache(), AssadoCache::MAX);
    h.step(1.0 / 60, 3);
    EXPECT_EQ(AssadoCache::prontos(), AssadoCache::MAX);
    // A full cache refuses a new key and evicts nothing, so the refused skin is still absent after
    // more frames while k0 is served.
    EXPECT_FALSE(pedir("novo", {8, 8}, d));
    h.step(1.0 / 60, 3);
    EXPECT_FALSE(pedir("novo", {8, 8}, d));
    EXPECT_TRUE(pedir("k0", {8, 8}, d));
    EXPECT_EQ(AssadoCache::tamanho_cache(), AssadoCache::MAX);

    ligar(AssadoCache::BYTES_MAX, false);
    EXPECT_FALSE(pedir("k", {50, 50}, d));
    h.step(1.0 / 60, 3);
    EXPECT_FALSE(pedir("k", {50, 50}, d));
    EXPECT_EQ(AssadoCache::tamanho_cache(), 0u);
    EXPECT_EQ(desenhos, static_cast<int>(AssadoCache::MAX));
}

TEST_F(AssadoCacheTest, TheByteBudgetLeavesTheRestDrawnDirectly) {
    // Each 50 by 50 skin takes 51 * 51 * 4 = 10404 bytes, so this budget of 31212 holds three, and
    // filling it to the last byte is allowed.
    ligar(3 * 51 * 51 * 4);
    Dono d;
    for (int i = 0; i < 5; ++i) pedir("k" + std::to_string(i), {50, 50}, d);
    h.step(1.0 / 60, 3);
    EXPECT_EQ(AssadoCache::prontos(), 3u);
    EXPECT_LE(AssadoCache::bytes(), 3u * 51 * 51 * 4);
    int baked = 0;
    for (int i = 0; i < 5; ++i) baked += pedir("k" + std::to_string(i), {50, 50}, d) ? 1 : 0;
    EXPECT_EQ(baked, 3);
    h.step(1.0 / 60, 3);
    EXPECT_EQ(AssadoCache::prontos(), 3u);
}

TEST_F(AssadoCacheTest, ASizeThatChangesEveryFrameIsNotBaked) {
    Dono d;
    for (int f = 0; f < 10; ++f) {
        // The same key comes at a new size each frame, from 100 up to 190, before the previous
        // size is baked. The older size gives way to the newer, so at most one entry is left.
        EXPECT_FALSE(pedir("anim", {100.0f + 10 * f, 40}, d));
        h.step();
    }
    EXPECT_EQ(desenhos, 0);
    EXPECT_LE(AssadoCache::tamanho_cache(), 1u);
    // Once the size holds, it is baked.
    h.step(1.0 / 60, 3);
    EXPECT_EQ(d.avisos, 1);
    EXPECT_TRUE(pedir("anim", {190, 40}, d));

    // Two owners of one look at two sizes in one frame are not an animation.
    Dono a, b;
    pedir("par", {60, 30}, a);
    pedir("par", {80, 30}, b);
    h.step(1.0 / 60, 3);
    EXPECT_TRUE(pedir("par", {60, 30}, a));
    EXPECT_TRUE(pedir("par", {80, 30}, b));
}

TEST_F(AssadoCacheTest, ADeviceResetEmptiesTheCacheAndRedrawsEverything) {
    auto* item = h.root()->make_child<engine::CanvasItem>("Item");
    Dono d;
    pedir("k", {40, 40}, d);
    h.step(1.0 / 60, 3);
    ASSERT_TRUE(pedir("k", {40, 40}, d));
    item->update_draw_list();
    EXPECT_FALSE(item->needs_redraw());

    // The next step after a reset drops the entries and their bytes. The skin is baked again only
    // once it is asked for, which brings desenhos to 2.
    renderer->notify_device_reset();
    h.step();
    EXPECT_EQ(AssadoCache::tamanho_cache(), 0u);
    EXPECT_EQ(AssadoCache::bytes(), 0u);
    EXPECT_TRUE(item->needs_redraw());
    EXPECT_FALSE(pedir("k", {40, 40}, d));
    h.step(1.0 / 60, 3);
    EXPECT_TRUE(pedir("k", {40, 40}, d));
    EXPECT_EQ(desenhos, 2);
}

TEST_F(AssadoCacheTest, ATreeGoneWithoutUnbindingLeavesTheCacheUnbound) {
    auto outra = std::make_unique<engine::SceneTree>();
    AssadoCache::Ambiente amb;
    amb.tree = outra.get();
    amb.renderer = renderer.get();
    amb.escala = [] { return 2.0f; };
    AssadoCache::ligar(std::move(amb));
    Dono d;
    EXPECT_FALSE(pedir("k", {40, 40}, d));
    EXPECT_EQ(AssadoCache::escala_tela(), 2.0f);
    // The cache was given a bare pointer to this tree, so it has to notice the tree's end by
    // itself. Unbound, it hands out nothing and reports a scale of 1 in place of the lambda's 2.
    outra.reset();
    EXPECT_FALSE(pedir("k", {40, 40}, d));
    EXPECT_EQ(AssadoCache::escala_tela(), 1.0f);
}

// Whatever lies over an opaque fill is opaque, though SDL's blends into a
// target round that alpha down: the baked skin says so, and is copied where
// it would otherwise be blended. Elsewhere the alpha is what SDL made.
TEST_F(AssadoCacheTest, WhatLiesOverAnOpaqueFillBakesOpaque) {
    escala = 2.0f;
    Dono a;
    auto pele = [](engine::DrawList& l, Vector2 tam) {
        // At scale 2 this fill, 20 units wide, covers pixel columns 0 to 39. The two
        // half-transparent shapes after it lie both on it and to its right.
        l.draw_rect(engine::Rect2{{0, 0}, {20, tam.y}}, engine::Color(0.2f, 0.3f, 0.4f, 1));
        l.draw_polygon({{2, 2}, {28, 4}, {10, 28}}, engine::Color(1, 1, 1, 0.5f));
        l.draw_rect(engine::Rect2{{0, 0}, tam}, engine::Color(0, 0, 0, 0.5f));
    };
    AssadoCache::Assado t;
    for (int i = 0; i < 10 && !t; ++i) {
        t = AssadoCache::rid("opaca", {30, 30}, pele, a, a.avisar());
        h.step();
    }
    ASSERT_TRUE(t);
    const engine::Image* px = t.textura->image();
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(px->width(), 61);
    // The skin is 30 * 2 + 1 = 61 pixels a side, and the loops leave out the extra row and column.
    // The low byte of get_rgba is the alpha.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(px->get_rgba(x, y) & 0xFF, 255u) << x << ", " << y;
        // Right of the fill: the translucent layers alone.
        for (int x = 40; x < 60; ++x) ASSERT_LT(px->get_rgba(x, y) & 0xFF, 255u) << x << ", " << y;
    }
    // The colour is the composite's, not the fill's.
    EXPECT_NE(px->get_rgba(30, 20) >> 8, px->get_rgba(2, 58) >> 8);
}

// A rounded box is baked with the soft edge that lies outside its rectangle,
// and another look of the same box is another picture, not the old one.
TEST_F(AssadoCacheTest, RoundedBoxesBakeWithTheirEdgeAndEachLook) {
    ui::BakedBox box;
    box.set_corner_radius_all(6);
    box.set_border_width_all(2);
    box.set_border_color(engine::Color(1, 1, 1, 1));
    const engine::Rect2 rect{{10, 10}, {40, 30}};
    auto pintar = [&] {
        renderer->clear(engine::Color(0, 0, 0, 1));
        engine::DrawList l;
        box.draw(l, rect);
        engine::Canvas::replay(l, engine::Transform2D{}, engine::Color(1, 1, 1, 1),
                               engine::TextureFilter::NEAREST, *renderer);
        return renderer->read_pixels();
    };
    // Each pass paints, which makes the box ask for its skin, and then steps. prontos is a total
    // over both looks, since the first skin stays cached: 1 after red, 2 after blue.
    auto assar = [&](size_t prontos) {
        for (int i = 0; i < 10 && AssadoCache::prontos() < prontos; ++i) {
            pintar();
            h.step();
        }
        ASSERT_EQ(AssadoCache::prontos(), prontos);
    };
    struct Caso {
        engine::Color fundo;
        size_t prontos;
    };
    for (const Caso& c : {Caso{engine::Color(1, 0, 0, 1), 1}, Caso{engine::Color(0, 0, 1, 1), 2}}) {
        box.set_bg_color(c.fundo);
        // Must be painted before assar, while this look has no skin yet. If the key ignored the
        // fill colour, the blue box would come out red here.
        const engine::Image direto = pintar();
        assar(c.prontos);
        const engine::Image assado = pintar();
        for (const engine::Image* img : {&direto, &assado}) {
            SCOPED_TRACE(img == &direto ? "direct" : "baked");
            // The box spans x 10 to 50 and y 10 to 40: (30, 25) is the fill, (30, 11) lies in the
            // 2-pixel top border, and (30, 45) is below the box, where the black of the clear must
            // remain.
            EXPECT_EQ(img->get_pixel(30, 25), c.fundo);
            EXPECT_EQ(img->get_pixel(30, 11), engine::Color(1, 1, 1, 1));
            // Just left of the rectangle the soft edge is still seen.
            EXPECT_GT(img->get_pixel(9, 25).r, 0.1f);
            EXPECT_EQ(img->get_pixel(30, 45), engine::Color(0, 0, 0, 1));
        }
    }
}
