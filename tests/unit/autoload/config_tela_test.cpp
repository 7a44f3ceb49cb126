/*
 * Runs a Config node on a headless tree and checks what it puts on screen: the version label in
 * the bottom right corner and the notice shown by a mode switch. The fixture builds the node in
 * dev mode with no arguments, so a test starts in local mode, and sets just the version text
 * service. Frames are stepped by hand, then the tests look at both the label objects and the
 * recorded drawing.
 */
#include <gtest/gtest.h>

#include "autoload/config.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/label.hpp"
#include "pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace {

using autoload::Config;

// The version label and the switch notice as drawn on a headless tree.
class ConfigTelaTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        cfg = add<Config>(false, std::vector<std::string>{});
        Config::Servicos s;
        s.versao_texto = [] { return std::string("v0.1"); };
        cfg->set_servicos(s);
    }
    // Skips children already queued for deletion, since a replaced notice may stay in the tree
    // until the frame ends.
    size_t avisos_na_camada() {
        size_t n = 0;
        for (engine::CanvasLayer* c : tree().canvas_layers()) {
            if (c->level() != Config::CAMADA_AVISO) continue;
            for (int i = 0; i < c->child_count(); ++i) n += !c->child(i)->is_queued_for_deletion();
        }
        return n;
    }

    autoload_teste::PastaUsuario pasta_{"config_tela"};
    Config* cfg = nullptr;
};

TEST_F(ConfigTelaTest, VersionLabelAppearsBottomRightAfterTheFirstFrame) {
    EXPECT_EQ(cfg->rotulo(), nullptr);
    h.step();
    engine::Label* l = cfg->rotulo();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text(), "v0.1  LOCAL");
    EXPECT_EQ(l->canvas_layer_level(), Config::CAMADA_ROTULO);
    EXPECT_EQ(l->mouse_filter(), engine::MouseFilter::Ignore);
    engine::Rect2 r = l->global_rect();
    EXPECT_GT(r.size.x, 0);
    EXPECT_NEAR(r.position.x + r.size.x, W - 6, 1.0);
    EXPECT_NEAR(r.position.y + r.size.y, H - 6, 1.0);
    EXPECT_TRUE(ui_test::has_text(record(), "v0.1  LOCAL"));
}

TEST_F(ConfigTelaTest, SwitchShowsANoticeThatFadesAndUpdatesTheLabel) {
    h.step();
    cfg->alternar_modo();
    engine::Label* aviso = cfg->aviso();
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->canvas_layer_level(), Config::CAMADA_AVISO);
    EXPECT_EQ(aviso->mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(aviso->text(), std::string("Servidor: OFICIAL (VPS)\n") + Config::URL_OFICIAL);
    EXPECT_EQ(cfg->rotulo()->text(), "v0.1  OFICIAL");
    h.step();
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "Servidor: OFICIAL (VPS)"));
    EXPECT_TRUE(ui_test::has_text(rec, "v0.1  OFICIAL"));
    engine::Rect2 r = aviso->global_rect();
    EXPECT_NEAR(r.position.x + r.size.x / 2, W / 2, 1.0);  // centred near the bottom
    EXPECT_NEAR(r.position.y + r.size.y, H - 90, 1.0);

    h.step(0.1, 28);  // 2.9 s
    // Compared before the alpha is read: once the notice has gone, the saved pointer may dangle.
    ASSERT_EQ(cfg->aviso(), aviso);
    EXPECT_FLOAT_EQ(aviso->modulate().a, 1.0f);
    h.step(0.1, 4);  // 3.3 s: fading
    ASSERT_EQ(cfg->aviso(), aviso);
    EXPECT_GT(aviso->modulate().a, 0.0f);
    EXPECT_LT(aviso->modulate().a, 1.0f);
    h.step(0.1, 4);  // past 3.6 s
    EXPECT_EQ(cfg->aviso(), nullptr);
    EXPECT_FALSE(ui_test::has_text(record(), "Servidor:"));
}

TEST_F(ConfigTelaTest, ANewNoticeReplacesTheOneShown) {
    h.step();
    cfg->alternar_modo();
    h.step();
    cfg->alternar_modo();
    // Counted with no step after the second switch, so the old notice must be queued for deletion
    // inside the switch itself. Two switches from local end in local again, which is why the LOCAL
    // text is expected below.
    EXPECT_EQ(avisos_na_camada(), 1u);
    h.step();
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "Servidor: LOCAL (este PC)"));
    EXPECT_FALSE(ui_test::has_text(rec, "Servidor: OFICIAL"));
}

}  // namespace
