// The clouds: options, and drawing only over the map in view.
#include "game/view/nuvens_view.hpp"

#include <gtest/gtest.h>

#include "engine/render/draw_list.hpp"
#include "support/scene_harness.hpp"

using engine::Vector2;
using view::NuvensView;

TEST(NuvensView, OptionsOverrideOnlyWhatTheyName) {
    // Built without options, it supplies the defaults to compare with, so the test needs no copy
    // of their values.
    NuvensView padrao;
    padrao.setup({640, 480});
    EXPECT_EQ(padrao.name(), "Nuvens");
    EXPECT_EQ(padrao.seed(), 7u);
    NuvensView v;
    v.setup({640, 480},
            engine::Dictionary{
                {"seed", 3}, {"vento", engine::Array{-5, 2}}, {"cobertura", 0.6}, {"forca", 2.0}});
    EXPECT_EQ(v.seed(), 3u);
    EXPECT_FLOAT_EQ(v.vento_x, -5);
    EXPECT_FLOAT_EQ(v.vento_y, 2);
    EXPECT_FLOAT_EQ(v.cobertura, 0.6f);
    // The 2.0 given is cut down to 1, the top of the range.
    EXPECT_FLOAT_EQ(v.forca, 1.0f) << "strength is a share";
    EXPECT_FLOAT_EQ(v.escala, padrao.escala);
    EXPECT_FLOAT_EQ(v.maciez, padrao.maciez);
    EXPECT_FLOAT_EQ(v.sol, padrao.sol);
}

TEST(NuvensView, DrawsOverTheMapInViewOnly) {
    testing_support::SceneHarness h;
    auto* v = h.root()->make_child<NuvensView>();
    v->setup({1000, 800});
    struct Caso {
        engine::Rect2 vista;
        bool draws;
        engine::Rect2 clip;
    };
    // The clip is where the view and the map overlap. The view (900, 700) + (600, 400) ends at
    // (1500, 1100), but the map ends at (1000, 800), which leaves 100 x 100. The third starts at x
    // = 1200, past the map's right edge.
    const Caso casos[] = {
        {{{-200, -100}, {600, 400}}, true, {{0, 0}, {400, 300}}},
        {{{900, 700}, {600, 400}}, true, {{900, 700}, {100, 100}}},
        {{{1200, 0}, {600, 400}}, false, {}},
    };
    for (const Caso& c : casos) {
        v->set_visivel(c.vista);
        h.step();
        const engine::DrawList& l = v->update_draw_list();
        bool clip = false, quads = false;
        for (const engine::DrawCommand& d : l.commands()) {
            // Each push overwrites the flag, so it is the last clip in the list that must match.
            if (d.kind == engine::DrawKind::CLIP_PUSH) clip = d.rect == c.clip;
            quads = quads || d.kind == engine::DrawKind::TEXTURE_RECT;
        }
        EXPECT_EQ(quads, c.draws);
        if (c.draws) {
            EXPECT_TRUE(clip);
        }
    }
}
