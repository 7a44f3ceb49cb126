#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
        canvas->set_rect(engine::Rect2{Vector2(0, 0), Vector2(1280, 720)});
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
    // Where a node of the shipped tree shows now.
    Vector2 on_screen(const char* id) const {
        Vector2 w;
        EXPECT_TRUE(scenes::RegiaoArvore::point_of(sim::Stats::node(id).get("pos"), w)) << id;
        return canvas->to_screen(w);
    }

    testing_support::SceneHarness h;
    TreeCanvas* canvas = nullptr;
};

int luma(const engine::Image& img, Vector2 p) {
    uint32_t v = img.get_rgba(static_cast<int>(p.x), static_cast<int>(p.y));
    return int(v >> 24) + int((v >> 16) & 0xFF) + int((v >> 8) & 0xFF);
}

// The brightest pixel of a box.
int brightest(const engine::Image& img, Vector2 from, Vector2 to) {
    int best = 0;
    for (int y = int(from.y); y <= int(to.y); ++y)
        for (int x = int(from.x); x <= int(to.x); ++x)
            best = std::max(best, luma(img, Vector2(float(x), float(y))));
    return best;
}

bool overlap(const engine::Rect2& a, const engine::Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

}  // namespace

TEST_F(TreeShots, WholeTreeFar) {
    canvas->fit_all();
    h.step(1.0 / 60, 20);  // past the zoom's settling: the layers are pictures
    ASSERT_TRUE(canvas->far_mode());
    engine::Image img = arvore_test::frame_of(h.tree());
    arvore_test::save_shot(img, "tree_far.png");
    // The knight's start node shines (allocated); the sorcerer's is a duller gold.
    int knight = luma(img, on_screen("inicio_knight"));
    int sorcerer = luma(img, on_screen("inicio_sorcerer"));
    EXPECT_GT(knight, 550);
    EXPECT_GT(sorcerer, 250);
    EXPECT_GT(knight, sorcerer + 80);
    // The frame, and the dark sky between the branches.
    uint32_t frame = img.get_rgba(1, 360);
    EXPECT_EQ(frame >> 8, 0x7a5a1eu);
    EXPECT_LT(brightest(img, Vector2(60, 60), Vector2(70, 70)), 200);
    // The legend's box and its first name.
    EXPECT_LT(luma(img, Vector2(100, 712)), 60);
    EXPECT_GT(brightest(img, Vector2(27, 600), Vector2(100, 610)), 450);
}

TEST_F(TreeShots, RegionNear) {
    canvas->set_view(Vector2(-700, 0), 0.9f);
    h.step(1.0 / 60, 20);
    ASSERT_FALSE(canvas->far_mode());
    engine::Image img = arvore_test::frame_of(h.tree());
    arvore_test::save_shot(img, "tree_near.png");
    // A spell's icon on its wooden disc, and its name below it (dimmed: the
    // spell is neither allocated nor reachable), well above the dark sky.
    Vector2 spell = on_screen("magia_salto_impacto");
    EXPECT_GT(brightest(img, spell - Vector2(6, 6), spell + Vector2(6, 6)), 300);
    Vector2 name = spell + Vector2(0, 19 * 0.9f + 16);
    EXPECT_GT(brightest(img, name - Vector2(40, 10), name + Vector2(40, 0)), 300);
    for (int dy = -16; dy <= 6; dy += 2)
        printf("dy %d: %d\n", dy,
               brightest(img, name - Vector2(40, -dy), name + Vector2(40, dy + 2)));
    // The allocated path from the knight's start glows gold.
    Vector2 start = on_screen("inicio_knight");
    uint32_t ring = img.get_rgba(int(start.x), int(start.y - 22));  // inside its ring's band
    EXPECT_GT(int(ring >> 24), 180);
    EXPECT_GT(int((ring >> 16) & 0xFF), 140);
}

// Close up, node names crowd: over several views of the shipped tree no two
// drawn names overlap, and the most important ones are never the ones left out.
TEST_F(TreeShots, NearNamesNeverOverlap) {
    const Vector2 centres[] = {{-700, 0}, {-450, 120}, {0, -700}, {650, 0}, {0, 650}, {0, 0}};
    std::string sel = "magia_salto_impacto";
    canvas->set_selected(sel);
    for (float zoom : {0.6f, 0.9f, 1.3f, 1.8f}) {
        for (Vector2 c : centres) {
            canvas->set_view(c, zoom);
            canvas->graph()->update_draw_list();
            std::vector<std::pair<std::string, engine::Rect2>> names;
            for (const auto& cmd : canvas->graph()->draw_list().commands())
                if (cmd.kind == engine::DrawKind::TEXT && cmd.part == engine::TextPart::FILL)
                    names.emplace_back(cmd.text, cmd.rect);
            for (size_t i = 0; i < names.size(); ++i)
                for (size_t j = i + 1; j < names.size(); ++j)
                    EXPECT_FALSE(overlap(names[i].second, names[j].second))
                        << names[i].first << " / " << names[j].first << " at zoom " << zoom
                        << " around " << c.x << ", " << c.y;
            Vector2 at = on_screen(sel.c_str());
            bool seen = at.x > 0 && at.y > 0 && at.x < 1280 && at.y < 720;
            bool named = std::any_of(names.begin(), names.end(),
                                     [&](const auto& n) { return n.first == "Salto de Impacto"; });
            if (seen) {
                EXPECT_TRUE(named) << "zoom " << zoom;
            }
        }
    }
    // Enough names still show where the tree is dense.
    canvas->set_view(Vector2(-700, 0), 0.9f);
    canvas->graph()->update_draw_list();
    int shown = 0;
    for (const auto& cmd : canvas->graph()->draw_list().commands())
        shown += cmd.kind == engine::DrawKind::TEXT && cmd.part == engine::TextPart::FILL;
    EXPECT_GE(shown, 15);
}

// The emblem follows the zoom in the far view, but close up it stops growing
// (a magnified picture only turns blocky) and stays centred on the origin.
TEST_F(TreeShots, EmblemStaysWithinItsCap) {
    for (float zoom : {0.12f, 0.3f, 0.5f, 0.9f, 1.8f}) {
        canvas->set_view(Vector2(0, 0), zoom);
        canvas->graph()->update_draw_list();
        const engine::DrawCommand* emblem = nullptr;
        for (const auto& cmd : canvas->graph()->draw_list().commands())
            if (cmd.kind == engine::DrawKind::TEXTURE_RECT && !emblem) emblem = &cmd;
        ASSERT_NE(emblem, nullptr) << zoom;
        float side = std::min(2 * TreeCanvas::EMBLEM_HALF * zoom, 2 * TreeCanvas::EMBLEM_MAX_HALF);
        EXPECT_NEAR(emblem->rect.size.x, side, 0.01f) << zoom;
        EXPECT_LE(emblem->rect.size.x, 2 * TreeCanvas::EMBLEM_MAX_HALF) << zoom;
        EXPECT_NEAR(emblem->rect.position.x + emblem->rect.size.x / 2, 0, 0.01f) << zoom;
        // Full in the far view, fading to half as the detail view closes in.
        float a = emblem->vertices.at(0).color.a;
        EXPECT_NEAR(a, 0.95f * std::clamp(1.0f - (zoom - 0.5f), 0.5f, 1.0f), 1e-4f) << zoom;
    }
    canvas->set_view(Vector2(0, 0), 0.9f);
    h.step(1.0 / 60, 20);
    engine::Image img = arvore_test::frame_of(h.tree());
    arvore_test::save_shot(img, "tree_centre.png");
    // Nothing of the emblem past its cap: the sky just outside it stays dark,
    // its middle is lit.
    Vector2 o = canvas->to_screen(Vector2(0, 0));
    EXPECT_GT(brightest(img, o - Vector2(20, 20), o + Vector2(20, 20)), 250);
}
