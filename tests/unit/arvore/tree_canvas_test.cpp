#include "scenes/arvore/tree_canvas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "arvore_fixture.hpp"
#include "engine/core/json.hpp"
#include "engine/render/draw_list.hpp"
#include "scenes/arvore/star_field.hpp"
#include "scenes/arvore/tree_lod.hpp"
#include "support/scene_harness.hpp"

using engine::Vector2;
using scenes::TreeCanvas;
using testing_support::SignalSpy;

namespace {

constexpr float W = 800, H = 600;

// Six nodes in three grid cells, and one far off so that the tree's bounds
// are a round 2400 by 1800.
const char* TREE = R"({
  "nos": {
    "a": {"tipo": "menor", "nome": "A", "pos": [0, 0]},
    "b": {"tipo": "menor", "nome": "B", "pos": [100, 0]},
    "c": {"tipo": "notavel", "nome": "C", "pos": [230, 0]},
    "e": {"tipo": "menor", "nome": "E", "pos": [216, 0]},
    "m": {"tipo": "magia", "nome": "Magia M", "magia": "sem_icone", "pos": [0, 300]},
    "k": {"tipo": "keystone", "nome": "K", "pos": [2400, 1800]}
  },
  "arestas": [["a", "b"], ["b", "c"], ["a", "m"], ["c", "k"], ["a", "nao_existe"]],
  "regioes": [{"nome": "Norte", "centro": [0, -400]}, {"nome": "Meio", "tipo": "centro", "centro": [0, 0]}]
})";

class TreeCanvasTest : public arvore_test::ArvoreTest {
  protected:
    void SetUp() override {
        ArvoreTest::SetUp();
        engine::JsonResult r = engine::json_parse(TREE);
        ASSERT_TRUE(r.ok);
        tree = r.value.as_dict();
        canvas = h.root()->make_child<TreeCanvas>();
        canvas->set_rect(engine::Rect2{Vector2(0, 0), Vector2(W, H)});
        canvas->setup(tree);
        canvas->set_view(Vector2(0, 0), 1.0f);  // world (0, 0) at (400, 300)
        h.step();
    }

    // A frame as the program draws it: process, then record what asked to redraw.
    void frame(double dt = 1.0 / 60, int n = 1) {
        for (int i = 0; i < n; ++i) {
            h.step(dt);
            h.tree().draw_order();
        }
    }

    void mouse(int button, bool pressed, Vector2 at) {
        engine::MouseButtonEvent m;
        m.button = button;
        m.pressed = pressed;
        m.position = at;
        h.inject(m);
        h.step();
    }
    void move(Vector2 to, Vector2 from) {
        engine::MouseMotionEvent m;
        m.position = to;
        m.relative = to - from;
        h.inject(m);
        h.step();
    }
    void touch(int index, bool down, Vector2 at) {
        h.inject(engine::TouchEvent{
            index, down ? engine::TouchEvent::Phase::Press : engine::TouchEvent::Phase::Release,
            at});
        h.step();
    }
    void drag(int index, Vector2 to, Vector2 from) {
        h.inject(engine::TouchDragEvent{index, to, to - from});
        h.step();
    }
    void wheel(Vector2 at, float dy) {
        h.inject(engine::MouseWheelEvent{at, Vector2(0, dy)});
        h.step();
    }
    // The screen point of a node at the current view.
    Vector2 at(const char* id) const {
        engine::Vector2 p =
            tree.get_dict("nos").get_dict(id).get_array("pos")[0].as_float() * Vector2(1, 0);
        p.y = static_cast<float>(tree.get_dict("nos").get_dict(id).get_array("pos")[1].as_float());
        return canvas->to_screen(p);
    }

    testing_support::SceneHarness h;
    engine::Dictionary tree;
    TreeCanvas* canvas = nullptr;
};

// Edges are drawn as lines or, when long, as chains of short pieces.
size_t edges_drawn(const engine::DrawList& l) {
    size_t n = 0;
    for (const auto& c : l.commands())
        n += c.kind == engine::DrawKind::LINE || c.kind == engine::DrawKind::POLYLINE;
    return n;
}

}  // namespace

TEST_F(TreeCanvasTest, ConversionsRoundTripAndFitShowsTheWholeTree) {
    canvas->set_view(Vector2(30, -20), 0.8f);
    Vector2 w(123, -45);
    Vector2 back = canvas->to_world(canvas->to_screen(w));
    EXPECT_NEAR(back.x, w.x, 1e-3);
    EXPECT_NEAR(back.y, w.y, 1e-3);
    EXPECT_EQ(canvas->to_screen(Vector2(30, -20)), Vector2(W / 2, H / 2));

    canvas->fit_all();
    EXPECT_EQ(canvas->offset(), Vector2(1200, 900));
    // min(800 / (2400 + 300), 600 / (1800 + 300))
    EXPECT_FLOAT_EQ(canvas->zoom(), 600.0f / 2100.0f);

    // A tiny canvas counts as 100 pixels; the zoom never leaves its limits.
    canvas->set_rect(engine::Rect2{Vector2(0, 0), Vector2(20, 20)});
    canvas->fit_all();
    EXPECT_FLOAT_EQ(canvas->zoom(), TreeCanvas::MIN_ZOOM);
}

TEST_F(TreeCanvasTest, FittingATreeWithoutNodesChangesNothing) {
    canvas->set_view(Vector2(7, 8), 0.9f);
    canvas->setup(engine::Dictionary{});
    EXPECT_EQ(canvas->offset(), Vector2(7, 8));
    EXPECT_FLOAT_EQ(canvas->zoom(), 0.9f);
    EXPECT_EQ(canvas->node_count(), 0u);
    EXPECT_EQ(canvas->node_at(Vector2(400, 300)), "");
}

TEST_F(TreeCanvasTest, WheelZoomKeepsThePointUnderTheCursorAndStopsAtTheLimits) {
    Vector2 cursor(610, 140);
    Vector2 world = canvas->to_world(cursor);
    wheel(cursor, 1);
    EXPECT_FLOAT_EQ(canvas->zoom(), 1.15f);
    Vector2 now = canvas->to_world(cursor);
    EXPECT_NEAR(now.x, world.x, 1e-3);
    EXPECT_NEAR(now.y, world.y, 1e-3);
    for (int i = 0; i < 10; ++i) wheel(cursor, 1);
    EXPECT_FLOAT_EQ(canvas->zoom(), TreeCanvas::MAX_ZOOM);
    now = canvas->to_world(cursor);
    EXPECT_NEAR(now.x, world.x, 1e-2);
    for (int i = 0; i < 30; ++i) wheel(cursor, -1);
    EXPECT_FLOAT_EQ(canvas->zoom(), TreeCanvas::MIN_ZOOM);
    now = canvas->to_world(cursor);
    EXPECT_NEAR(now.x, world.x, 1e-1);
    EXPECT_NEAR(now.y, world.y, 1e-1);
}

TEST_F(TreeCanvasTest, MouseTapsAndDrags) {
    struct Case {
        const char* name;
        int button;
        const char* on;  // node id, or "" for empty space
        float moved;     // pixels between press and release
        std::vector<std::tuple<std::string, int>> clicks;
        bool panned;
    } cases[] = {
        {"left on a node", 1, "a", 0, {{"a", 1}}, false},
        {"6 pixels is still a tap", 1, "a", 6, {{"a", 1}}, false},
        {"7 pixels is a pan", 1, "a", 7, {}, true},
        {"right on a node", 3, "b", 0, {{"b", 2}}, false},
        {"left on empty space", 1, "", 0, {{"", 1}}, false},
        {"right on empty space", 3, "", 0, {}, false},
        {"middle only pans", 2, "a", 0, {}, false},
        {"middle drag", 2, "a", 20, {}, true},
        {"right drag", 3, "a", 20, {}, true},
    };
    for (const Case& c : cases) {
        canvas->set_view(Vector2(0, 0), 1.0f);
        h.clock().advance_ms(1000);  // no double tap across cases
        SignalSpy<std::string, int> clicked(canvas->node_clicked);
        SignalSpy<std::string> dbl(canvas->node_double);
        Vector2 p = *c.on ? at(c.on) : Vector2(700, 80);
        mouse(c.button, true, p);
        Vector2 q = p + Vector2(c.moved, 0);
        if (c.moved > 0) move(q, p);
        mouse(c.button, false, q);
        EXPECT_EQ(clicked.calls, c.clicks) << c.name;
        EXPECT_EQ(dbl.count(), 0u) << c.name;
        EXPECT_EQ(canvas->offset() != Vector2(0, 0), c.panned) << c.name;
        if (c.panned) {
            EXPECT_FLOAT_EQ(canvas->offset().x, -c.moved) << c.name;  // the world follows
        }
    }
}

TEST_F(TreeCanvasTest, DoubleTapWithinTheWindowAndAfresh) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> taps;  // (ms after the previous, button)
        int clicks;
        int doubles;
    } cases[] = {
        {"300 ms apart: clicked, double, clicked", {{0, 1}, {300, 1}, {300, 1}}, 2, 1},
        {"400 ms apart: two clicks", {{0, 1}, {400, 1}}, 2, 0},
        {"a right tap first still pairs", {{0, 3}, {200, 1}}, 1, 1},
        {"a right second tap never doubles", {{0, 1}, {200, 3}}, 2, 0},
    };
    for (const Case& c : cases) {
        h.clock().advance_ms(5000);
        SignalSpy<std::string, int> clicked(canvas->node_clicked);
        SignalSpy<std::string> dbl(canvas->node_double);
        for (auto [ms, button] : c.taps) {
            h.clock().advance_ms(ms);
            mouse(button, true, at("c"));
            mouse(button, false, at("c"));
        }
        EXPECT_EQ(static_cast<int>(clicked.count()), c.clicks) << c.name;
        EXPECT_EQ(static_cast<int>(dbl.count()), c.doubles) << c.name;
        if (c.doubles) {
            EXPECT_EQ(std::get<0>(dbl.calls[0]), "c") << c.name;
        }
    }
    // Taps on two different nodes never pair.
    h.clock().advance_ms(5000);
    SignalSpy<std::string> dbl(canvas->node_double);
    mouse(1, true, at("a"));
    mouse(1, false, at("a"));
    mouse(1, true, at("b"));
    mouse(1, false, at("b"));
    EXPECT_EQ(dbl.count(), 0u);
}

TEST_F(TreeCanvasTest, TouchTapsDragsAndPinch) {
    SignalSpy<std::string, int> clicked(canvas->node_clicked);
    // 10 pixels on touch is a tap, 11 a pan.
    Vector2 p = at("a");
    touch(0, true, p);
    drag(0, p + Vector2(0, 10), p);
    touch(0, false, p + Vector2(0, 10));
    ASSERT_EQ(clicked.count(), 1u);
    EXPECT_EQ(clicked.calls[0], std::make_tuple(std::string("a"), 1));
    EXPECT_EQ(canvas->offset(), Vector2(0, 0));
    h.clock().advance_ms(1000);
    touch(0, true, p);
    drag(0, p + Vector2(0, 11), p);
    drag(0, p + Vector2(0, 31), p + Vector2(0, 11));
    touch(0, false, p + Vector2(0, 31));
    EXPECT_EQ(clicked.count(), 1u);
    EXPECT_LT(canvas->offset().y, 0);

    // Two fingers: the distance doubles, so does the zoom, about their midpoint.
    canvas->set_view(Vector2(0, 0), 0.6f);
    Vector2 f0(300, 300), f1(500, 300);
    Vector2 mid_world = canvas->to_world(Vector2(400, 300));
    touch(0, true, f0);
    touch(1, true, f1);
    drag(1, Vector2(700, 300), f1);
    // The platform's magnify of the same motion does not zoom a second time.
    h.inject(engine::MagnifyEvent{2.0f, Vector2(500, 300)});
    h.step();
    EXPECT_NEAR(canvas->zoom(), 1.2f, 1e-4);
    Vector2 mid_now = canvas->to_world(Vector2(500, 300));
    EXPECT_NEAR(mid_now.x, mid_world.x + 0.0f,
                1e-2 + 100.0f / 0.6f);  // the midpoint moved with the finger
    touch(1, false, Vector2(700, 300));
    // The finger left behind neither pans nor taps.
    Vector2 before = canvas->offset();
    drag(0, Vector2(360, 360), f0);
    touch(0, false, Vector2(360, 360));
    EXPECT_EQ(canvas->offset(), before);
    EXPECT_EQ(clicked.count(), 1u);
}

TEST_F(TreeCanvasTest, PinchZoomsAtTheMidpointOfTheFingers) {
    canvas->set_view(Vector2(0, 0), 0.5f);
    Vector2 a(200, 300), b(400, 300);
    Vector2 world = canvas->to_world(Vector2(400, 300));  // the midpoint after the move
    touch(0, true, a);
    touch(1, true, b);
    drag(1, Vector2(600, 300), b);
    EXPECT_NEAR(canvas->zoom(), 1.0f, 1e-4);
    Vector2 now = canvas->to_world(Vector2(400, 300));
    EXPECT_NEAR(now.x, world.x, 1e-2);
    EXPECT_NEAR(now.y, world.y, 1e-2);
}

TEST_F(TreeCanvasTest, MagnifyZoomsAtItsPointAndEmulatedMouseIsIgnored) {
    Vector2 p(250, 420);
    Vector2 world = canvas->to_world(p);
    h.inject(engine::MagnifyEvent{1.5f, p});
    h.step();
    EXPECT_FLOAT_EQ(canvas->zoom(), 1.5f);
    EXPECT_NEAR(canvas->to_world(p).x, world.x, 1e-3);

    SignalSpy<std::string, int> clicked(canvas->node_clicked);
    engine::MouseButtonEvent m;
    m.position = at("a");
    m.from_touch = true;
    m.pressed = true;
    h.inject(m);
    m.pressed = false;
    h.inject(m);
    h.step();
    EXPECT_EQ(clicked.count(), 0u);
}

TEST_F(TreeCanvasTest, HitTest) {
    // At zoom 1 a small node is hit within its radius plus 3 pixels.
    Vector2 a = at("a");
    EXPECT_EQ(canvas->node_at(a + Vector2(0, 15)), "a");
    EXPECT_EQ(canvas->node_at(a + Vector2(0, 15.5f)), "");
    // Zoomed out the radius never drops below 12 pixels.
    canvas->set_view(Vector2(0, 0), TreeCanvas::MIN_ZOOM);
    a = at("a");
    EXPECT_EQ(canvas->node_at(a + Vector2(0, 12)), "a");
    EXPECT_EQ(canvas->node_at(a + Vector2(0, 12.5f)), "");
    // The nearest wins, across a grid cell border (c lies in the next cell).
    canvas->set_view(Vector2(0, 0), 0.2f);
    Vector2 b = at("b"), c = at("c");
    EXPECT_EQ(canvas->node_at(b + Vector2(1, 0)), "b");
    EXPECT_EQ(canvas->node_at(c - Vector2(1, 0)), "c");
    // On a tie the first found in scan order stays: e's cell comes before c's.
    canvas->set_view(Vector2(0, 0), 1.0f);
    EXPECT_EQ(canvas->node_at((at("e") + at("c")) * 0.5), "e");
    EXPECT_EQ(canvas->node_at(at("k")), "k");
}

TEST_F(TreeCanvasTest, HoverFollowsTheMouseAndSignalsChangesOnly) {
    SignalSpy<std::string> hovered(canvas->node_hovered);
    move(at("a"), Vector2(0, 0));
    move(at("a") + Vector2(2, 0), at("a"));
    move(Vector2(700, 80), at("a"));
    ASSERT_EQ(hovered.count(), 2u);
    EXPECT_EQ(std::get<0>(hovered.calls[0]), "a");
    EXPECT_EQ(std::get<0>(hovered.calls[1]), "");
    EXPECT_EQ(canvas->hover(), "");
}

TEST_F(TreeCanvasTest, CenteringEasesToTheNodeAndIgnoresUnknownIds) {
    canvas->center_on("nao_existe");
    EXPECT_FALSE(canvas->centering());
    canvas->center_on("k", 5.0f);  // the target zoom is clamped
    EXPECT_TRUE(canvas->centering());
    h.step(0.15);
    // Cubic ease-out: more than a third of the way after a third of the time.
    EXPECT_GT(canvas->offset().x, 2400 * 0.5f);
    EXPECT_LT(canvas->offset().x, 2400.0f);
    h.step(0.2, 2);
    EXPECT_FALSE(canvas->centering());
    EXPECT_EQ(canvas->offset(), Vector2(2400, 1800));
    EXPECT_FLOAT_EQ(canvas->zoom(), TreeCanvas::MAX_ZOOM);
}

TEST_F(TreeCanvasTest, LevelOfDetailSwitchesAtHalfZoom) {
    canvas->set_view(Vector2(0, 0), TreeCanvas::LOD_ZOOM);
    h.step();
    EXPECT_FALSE(canvas->far_mode());
    EXPECT_FALSE(canvas->lod()->is_visible());
    EXPECT_FALSE(canvas->overlay()->is_visible());
    canvas->set_view(Vector2(0, 0), 0.499f);
    h.step();
    EXPECT_TRUE(canvas->far_mode());
    EXPECT_TRUE(canvas->lod()->is_visible());
    EXPECT_TRUE(canvas->overlay()->is_visible());
}

TEST_F(TreeCanvasTest, FarLayerRebuildsOnlyOnZoomStepsAndStateChanges) {
    canvas->set_view(Vector2(0, 0), 0.3f);
    frame();
    int n = canvas->lod()->rebuilds();
    EXPECT_GE(n, 1);
    // Its transform puts world points where the canvas would draw them.
    Vector2 lod_at = canvas->lod()->transform().xform(Vector2(230, 0));
    EXPECT_NEAR(lod_at.x, canvas->to_screen(Vector2(230, 0)).x, 1e-3);
    canvas->pan_by(Vector2(40, 10));
    frame();
    canvas->set_view(canvas->offset(), 0.3035f);
    frame();
    EXPECT_EQ(canvas->lod()->rebuilds(), n);
    canvas->set_view(canvas->offset(), 0.305f);
    frame();
    EXPECT_EQ(canvas->lod()->rebuilds(), n + 1);
    canvas->set_alloc({"a", "b"});
    frame();
    EXPECT_EQ(canvas->lod()->rebuilds(), n + 2);
    // The same set again is still a change the owner made.
    canvas->set_alloc({"a", "b"});
    frame();
    EXPECT_EQ(canvas->lod()->rebuilds(), n + 3);
    frame(1.0 / 60, 5);
    EXPECT_EQ(canvas->lod()->rebuilds(), n + 3);
}

TEST_F(TreeCanvasTest, RedrawsOnlyWhileSomethingAnimates) {
    // How many of `n` frames asked `item` to record its drawing again.
    auto asked = [&](engine::CanvasItem* item, int n) {
        int count = 0;
        for (int i = 0; i < n; ++i) {
            h.step();
            count += item->needs_redraw();
            h.tree().draw_order();
        }
        return count;
    };
    frame(1.0 / 60, 2);
    EXPECT_EQ(asked(canvas->graph(), 10), 0);  // nothing moves, nothing is recorded
    EXPECT_EQ(asked(canvas->pulse(), 10), 0);
    // A short drag only moves the graph; one past what it holds draws it again.
    Vector2 before = canvas->graph()->position();
    canvas->pan_by(Vector2(5, 0));
    EXPECT_EQ(asked(canvas->graph(), 10), 0);
    EXPECT_EQ(canvas->graph()->position(), before + Vector2(5, 0));
    canvas->pan_by(Vector2(400, 0));
    EXPECT_EQ(asked(canvas->graph(), 10), 1);

    // Free points pulse: the pulse layer records every frame, the graph not.
    canvas->set_reach({"b"});
    EXPECT_EQ(asked(canvas->pulse(), 10), 10);
    EXPECT_EQ(asked(canvas->graph(), 10), 0);
    // In far mode at most once every 0.066 s.
    canvas->set_view(Vector2(0, 0), 0.3f);
    frame();
    int pulses = asked(canvas->pulse(), 60);
    EXPECT_GE(pulses, 12);
    EXPECT_LE(pulses, 15);
    EXPECT_EQ(asked(canvas->overlay(), 10), 0);
    canvas->set_reach({});
    frame();
    EXPECT_EQ(asked(canvas->pulse(), 10), 0);
}

TEST_F(TreeCanvasTest, FlashesLiveNineTenthsOfASecondInBothModes) {
    for (float zoom : {1.0f, 0.3f}) {
        canvas->set_view(Vector2(0, 0), zoom);
        canvas->flash("a");
        canvas->flash("nao_existe");
        EXPECT_EQ(canvas->flashes(), 1u);
        h.step(0.1, 8);
        EXPECT_EQ(canvas->flashes(), 1u);
        h.step(0.15);
        EXPECT_EQ(canvas->flashes(), 0u);
    }
}

TEST_F(TreeCanvasTest, DetailEdgesNeedAVisibleEnd) {
    // Looking at the middle of the edge from c (230, 0) to k (2400, 1800):
    // it crosses the view but neither end is near it.
    canvas->set_view(Vector2(1315, 900), 1.8f);
    canvas->graph()->update_draw_list();
    EXPECT_TRUE(canvas->visible_nodes().empty());
    EXPECT_EQ(edges_drawn(canvas->graph()->draw_list()), 0u);
    // Far mode draws every edge: one batch of all four known edges.
    canvas->set_view(Vector2(1315, 900), 0.3f);
    canvas->graph()->update_draw_list();
    canvas->lod()->update_draw_list();
    const auto& cmds = canvas->lod()->draw_list().commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].vertices.size(), 4u * 6u);
    // At zoom 1 around the origin: a-b, b-c and a-m, each drawn once, and
    // c-k for its visible end c.
    canvas->set_view(Vector2(0, 0), 1.0f);
    canvas->graph()->update_draw_list();
    EXPECT_EQ(edges_drawn(canvas->graph()->draw_list()), 4u);
}

TEST_F(TreeCanvasTest, NamesAndRegionLabelsByZoom) {
    auto texts = [&] {
        canvas->graph()->update_draw_list();
        canvas->overlay()->update_draw_list();
        std::vector<std::string> out;
        for (auto* item : {canvas->graph(), canvas->overlay()}) {
            if (!item->is_visible()) continue;
            for (const auto& c : item->draw_list().commands())
                if (c.kind == engine::DrawKind::TEXT && c.part != engine::TextPart::OUTLINE &&
                    c.layer != engine::TextLayer::PICTURE)
                    out.push_back(c.text);
        }
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    canvas->set_view(Vector2(0, 0), 0.55f);  // detail, below 0.6: region names
    auto t = texts();
    EXPECT_TRUE(has(t, "Norte"));
    EXPECT_TRUE(has(t, "CORACAO"));
    EXPECT_TRUE(has(t, "DO DESTINO"));
    EXPECT_TRUE(has(t, "Magia M"));  // spell names from 0.5
    EXPECT_FALSE(has(t, "C"));       // notables from 0.85
    canvas->set_view(Vector2(0, 0), 0.9f);
    t = texts();
    EXPECT_FALSE(has(t, "Norte"));
    EXPECT_TRUE(has(t, "C"));
    EXPECT_FALSE(has(t, "A"));               // small nodes have no name
    canvas->set_view(Vector2(0, 0), 0.27f);  // far, from 0.26: spell names
    t = texts();
    EXPECT_TRUE(has(t, "Magia M"));
    EXPECT_TRUE(has(t, "Norte"));
    EXPECT_FALSE(has(t, "CORACAO"));
    canvas->set_view(Vector2(0, 0), 0.25f);
    EXPECT_FALSE(has(texts(), "Magia M"));
}

TEST(RegiaoArvoreTest, ListSkipsEntriesWithoutAPoint) {
    engine::JsonResult r = engine::json_parse(R"([
        {"nome": "Ok", "centro": [10, -20.5]},
        {"nome": "Centro", "centro": [0, 0], "tipo": "centro"},
        {"nome": "Sem ponto"},
        {"nome": "Curto", "centro": [1]},
        {"nome": "Texto", "centro": ["1", 2]},
        "nem registro"
    ])");
    ASSERT_TRUE(r.ok);
    auto list = scenes::RegiaoArvore::list_of(r.value);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nome, "Ok");
    EXPECT_EQ(list[0].centro, Vector2(10, -20.5f));
    EXPECT_FALSE(list[0].central());
    EXPECT_TRUE(list[1].central());
    EXPECT_TRUE(scenes::RegiaoArvore::list_of(engine::Variant("x")).empty());
}

TEST_F(TreeCanvasTest, StarFieldShootsAfterFourSecondsThenEveryFiveToEleven) {
    scenes::StarField* stars = canvas->stars();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(canvas->child(0), stars);  // drawn behind everything else
    EXPECT_EQ(stars->mouse_filter(), engine::MouseFilter::Ignore);
    h.step(0.5, 7);
    EXPECT_FALSE(stars->shooting());
    h.step(0.5, 2);
    ASSERT_TRUE(stars->shooting());
    EXPECT_GE(stars->countdown(), 5.0 - 0.5);
    EXPECT_LE(stars->countdown(), 11.0);
    Vector2 s = stars->shot_start();
    EXPECT_GE(s.x, 0.1f * W);
    EXPECT_LE(s.x, 0.9f * W);
    EXPECT_LE(s.y, 0.4f * H);
    h.step(0.5, 2);
    EXPECT_FALSE(stars->shooting());  // a flight lasts 0.9 s
    // Hidden, its clock stands still.
    double t = stars->clock();
    canvas->hide();
    h.step(0.5, 4);
    EXPECT_EQ(stars->clock(), t);
}
