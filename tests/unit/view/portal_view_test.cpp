// Portal markers: requirement order, restyling, texts, sparkles and tooltip.
#include "game/view/portal_view.hpp"

#include <gtest/gtest.h>

#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "support/scene_harness.hpp"
#include "ui/ui_kit.hpp"
#include "view_fixture.hpp"

using engine::Dictionary;
using engine::Vector2;
using view::PortalCtx;
using view::PortalView;

namespace {

// The view reads the pointer and the visible screen area through hooks that return `mouse` and
// `tela`, so a test moves either one by assigning the member and then stepping the scene.
class PortalTest : public view_test::ViewTest {
  protected:
    void SetUp() override {
        // The table holds just the four effect ids that the sparkle test expects. Their long
        // duration keeps a started effect taken for the whole test, so counting taken effects
        // counts the sparkles started so far.
        ASSERT_TRUE(fx::FxDb::carregar(R"({"e": {
            "8": {"dur": [60000], "w": 32, "h": 32, "fr": 1},
            "11": {"dur": [60000], "w": 32, "h": 32, "fr": 1},
            "13": {"dur": [60000], "w": 32, "h": 32, "fr": 1},
            "14": {"dur": [60000], "w": 32, "h": 32, "fr": 1}}, "m": {}})")
                        .empty());
        fxl = h.root()->make_child<fx::FxLayer>();
        PortalView::usar_mouse([this] { return mouse; });
        PortalView::usar_tela([this] { return tela; });
    }
    void TearDown() override {
        // The hooks are static and their lambdas capture this fixture, so they are emptied here.
        // Left in place, they would point into a destroyed object when the next test builds a
        // portal.
        PortalView::usar_mouse({});
        PortalView::usar_tela({});
        view_test::ViewTest::TearDown();
    }
    // Builds the exit record as the map would give it. The rect is in tiles: 2 x 1 at (10, 4), so
    // its centre is tile (11, 4.5), or pixel (704, 288).
    static Dictionary saida(const char* cor, Dictionary req = {},
                            const char* rotulo = "Portal: Floresta") {
        Dictionary d{{"nome", "leste"},
                     {"rect", engine::Rect2{Vector2(10, 4), Vector2(2, 1)}},
                     {"rotulo", rotulo},
                     {"destino", "floresta"},
                     {"cor", cor}};
        // Without a requirement the key is left out altogether, instead of being set to an empty
        // dictionary.
        if (!req.empty()) d.set("requisito", req);
        return d;
    }
    // Sets the phone flag and the random seed before `setup`, and adds the portal to the tree only
    // once it is set up. The tree owns the portal; the returned pointer is valid until the node is
    // freed.
    PortalView* portal(const Dictionary& sd, const PortalCtx& ctx = {}, bool leve = false,
                       bool celular = false) {
        auto p = std::make_unique<PortalView>();
        p->celular = celular;
        p->semente(5);
        p->setup(sd, ctx, fxl, leve);
        return h.root()->add(std::move(p));
    }
    // Copies the effects in use, in the order the layer holds them. The sparkle test relies on
    // that order to pick out the newest ones.
    std::vector<fx::FxLayer::Effect> efeitos() const {
        std::vector<fx::FxLayer::Effect> out;
        for (const auto& e : fxl->effects())
            if (e.taken) out.push_back(e);
        return out;
    }

    testing_support::SceneHarness h;
    fx::FxLayer* fxl = nullptr;
    // Empty by default, so a portal has no pointer near it until a test assigns a position.
    std::optional<Vector2> mouse;
    std::optional<engine::Rect2> tela = engine::Rect2{Vector2(0, 0), Vector2(1280, 720)};
};

}  // namespace

// The check gives the text of the first requirement not met, or an empty string when the way is
// open. The portal is built with a default context, and the context under test goes only to
// `requisito_faltando`.
TEST_F(PortalTest, RequirementOrder) {
    const Dictionary chefe{{"chefe", true}};
    // Asks for a level and the boss together, so the cases can show which text comes first: at
    // level 9 the level, at level 10 the boss.
    const Dictionary nivel10{{"nivel", 10}, {"chefe", true}};
    struct Caso {
        const char* what;
        Dictionary req;
        Dictionary ctx;
        const char* want;
    };
    // The boss counts as defeated only through the flag named "chefe_" plus the zone: for
    // "pantano" that is "chefe_pantano", so "chefe_ruinas" does not open the portal.
    const Caso casos[] = {
        {"unknown destination first", nivel10, {{"existe", false}}, "Destino desconhecido"},
        {"no requirement", {}, {}, ""},
        {"level 10 at level 9", nivel10, {{"nivel", 9}}, "Nivel 10"},
        {"level before boss", nivel10, {{"nivel", 10}}, "Derrote o chefe deste mapa"},
        {"boss without the flag", chefe, {{"zona_base", "pantano"}}, "Derrote o chefe deste mapa"},
        {"boss flag of another zone",
         chefe,
         {{"zona_base", "pantano"}, {"flags", Dictionary{{"chefe_ruinas", true}}}},
         "Derrote o chefe deste mapa"},
        {"boss defeated",
         chefe,
         {{"zona_base", "pantano"}, {"flags", Dictionary{{"chefe_pantano", true}}}},
         ""},
        {"stage not cleared", {{"fase", "f2"}}, {}, "Conclua a fase f2"},
        {"stage cleared", {{"fase", "f2"}}, {{"fases", engine::Array{"f1", "f2"}}}, ""},
        {"item missing after stage",
         {{"fase", "f2"}, {"item", 77}},
         {{"fases", engine::Array{"f2"}}},
         "Precisa do item 77"},
        {"item held", {{"item", 77}}, {{"itens", engine::Array{77}}}, ""},
    };
    for (const Caso& c : casos) {
        PortalView* p = portal(saida("azul", c.req));
        EXPECT_EQ(p->requisito_faltando(PortalCtx::de(c.ctx)), c.want) << c.what;
    }
}

TEST_F(PortalTest, RestyleFollowsTheCheck) {
    PortalView* p = portal(saida("azul", {{"nivel", 10}}), PortalCtx::de({{"nivel", 9}}));
    EXPECT_FALSE(p->ativo());
    EXPECT_EQ(p->motivo(), "Nivel 10");
    EXPECT_EQ(p->cor_brilho(), ui::UIKit::cor("metal_velho").with_alpha(0.25f));
    EXPECT_EQ(p->rotulo()->font_color(), ui::UIKit::cor("ferro"));
    EXPECT_EQ(p->dica_label()->text(), "Portal: Floresta\nNivel 10");
    // The same portal gets a new context without a second `setup`. Glow, label colour and tooltip
    // text must all change with it, and the reason line must leave the tooltip.
    p->atualizar_estado(PortalCtx::de({{"nivel", 10}}));
    EXPECT_TRUE(p->ativo());
    EXPECT_EQ(p->cor_brilho(), ui::UIKit::cor("mana").with_alpha(0.85f));
    EXPECT_EQ(p->rotulo()->font_color(), ui::UIKit::cor("ouro_brilho"));
    EXPECT_EQ(p->dica_label()->text(), "Portal: Floresta");
    EXPECT_EQ(p->name(), "Portal_leste");
    // The node sits at the centre of its rect: (10 + 2 / 2, 4 + 1 / 2) tiles times 64.
    EXPECT_EQ(p->position(), Vector2(11 * 64, 4.5f * 64));
}

// The name is what follows "Portal: " in the label. A label without that prefix falls back to the
// destination id, while the sign still shows the whole label.
TEST_F(PortalTest, DestinationName) {
    EXPECT_EQ(portal(saida("azul", {}, "Portal: Floresta"))->destino_nome(), "Floresta");
    EXPECT_EQ(portal(saida("azul", {}, "Saida norte"))->destino_nome(), "floresta");
    EXPECT_EQ(portal(saida("azul", {}, "Saida norte"))->placa_texto(), "Saida norte");
}

TEST_F(PortalTest, SparklesAlternateAtTheirInterval) {
    struct Caso {
        const char* cor;
        bool leve;
        int64_t a, b;
        double intervalo;
    };
    const Caso casos[] = {
        {"azul", false, 11, 13, 1.5}, {"dourado", false, 8, 14, 1.5}, {"azul", true, 11, 13, 4.0}};
    for (const Caso& c : casos) {
        PortalView* p = portal(saida(c.cor), {}, c.leve);
        // The first wait is drawn at random between 0.3 and 1.0 of the interval, for example 0.45
        // to 1.5 s for an interval of 1.5.
        const double first = p->espera();
        EXPECT_GE(first, 0.3 * c.intervalo);
        EXPECT_LE(first, 1.0 * c.intervalo);
        // Sparkles of the earlier cases are still taken, so this case's own start at index
        // `antes`.
        const size_t antes = efeitos().size();
        // The extra 0.01 s carries the timer just past the first wait. Each of the next two steps
        // lasts one interval and so yields one more sparkle, three in total.
        h.step(first + 0.01);
        h.step(c.intervalo);
        h.step(c.intervalo);
        const auto e = efeitos();
        ASSERT_EQ(e.size(), antes + 3) << c.cor;
        EXPECT_EQ(e[antes].id, c.a);
        EXPECT_EQ(e[antes + 1].id, c.b);
        EXPECT_EQ(e[antes + 2].id, c.a);
        EXPECT_FLOAT_EQ(e[antes].scale, 2.0f);
        EXPECT_FLOAT_EQ(e[antes + 1].scale, 1.6f);
        // Within the portal's area around its centre.
        EXPECT_LE(std::abs(e[antes].pos.x - p->position().x), 0.35f * 128 + 0.01f);
        EXPECT_LE(std::abs(e[antes].pos.y - p->position().y), 0.2f * 64 + 0.01f);
        // The zero-length step lets the queued free happen, so this portal adds no sparkles to the
        // next case.
        p->queue_free();
        h.step(0.0);
    }
}

TEST_F(PortalTest, NoSparklesAsleepOrInactive) {
    // An unknown destination makes the portal inactive. Five seconds would be more than three
    // intervals for an active one.
    PortalView* grey = portal(saida("azul"), PortalCtx::de({{"existe", false}}));
    h.step(5.0);
    EXPECT_EQ(grey->faiscas(), 0);
    grey->queue_free();
    PortalView* p = portal(saida("azul"));
    tela = engine::Rect2{Vector2(5000, 5000), Vector2(100, 100)};  // the portal is off screen
    // These two steps total 0.2 s, less than the shortest first wait of 0.45 s, so no sparkle can
    // start before the portal falls asleep.
    h.step(0.1);
    h.step(0.1);
    EXPECT_TRUE(p->dormindo());
    EXPECT_FALSE(p->is_visible());
    h.step(5.0);
    EXPECT_EQ(p->faiscas(), 0);
    tela = engine::Rect2{Vector2(0, 0), Vector2(1280, 720)};
    h.step(0.1);
    EXPECT_FALSE(p->dormindo());
    // Woken in that frame, the timer restarted at the interval and ran 0.1 s.
    EXPECT_NEAR(p->espera(), 1.5 - 0.1, 1e-9);
}

TEST_F(PortalTest, TooltipNearTheAreaOnly) {
    PortalView* p = portal(saida("azul"));
    const Vector2 c = p->position();  // area 128 x 64 around it
    struct Caso {
        Vector2 at;
        bool shown;
    };
    // The area reaches 64 pixels sideways and 32 up and down from the centre. The points lie 15
    // and 17 pixels beyond its edge, one on each side of the limit.
    const Caso casos[] = {{c, true},
                          {c + Vector2(64 + 15, 0), true},
                          {c + Vector2(64 + 17, 0), false},
                          {c + Vector2(0, -32 - 15), true},
                          {c + Vector2(0, 32 + 17), false}};
    for (const Caso& k : casos) {
        mouse = k.at;
        h.step();
        EXPECT_EQ(p->dica()->is_visible(), k.shown) << k.at.x << "," << k.at.y;
    }
    mouse = c;
    h.step();
    ASSERT_TRUE(p->dica()->is_visible());
    // Its bottom 22 pixels above the label's line.
    EXPECT_NEAR(p->dica()->position().y + p->dica()->size().y, -32 - 1.2f * 64 - 22, 0.01f);

    // Light mode and phones: no tooltip, no pulse.
    for (auto [leve, cel] : {std::pair{true, false}, std::pair{false, true}}) {
        PortalView* q = portal(saida("azul"), {}, leve, cel);
        const Vector2 s0 = q->brilho()->scale();
        mouse = q->position();
        h.step(0.3);
        // Both outcomes are accepted here: no tooltip node at all, or one that stays hidden.
        EXPECT_TRUE(!q->dica() || !q->dica()->is_visible());
        EXPECT_EQ(q->brilho()->scale(), s0);
    }
    // Awake and active, the glow pulses.
    const Vector2 s0 = p->brilho()->scale();
    h.step(0.3);
    EXPECT_NE(p->brilho()->scale(), s0);
}
