#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/scroll_container.hpp"
#include "scenes/arvore/builds_sugeridas.hpp"
#include "support/shots.hpp"
#include "tela_fixture.hpp"

namespace {

// The editor over the shipped tree and catalogues, a knight at level 24 with
// the first suggested knight build applied and its spell selected.
class ArvoreShots : public arvore_teste::TelaTest {
  protected:
    void SetUp() override {
        TelaTest::SetUp();
        sim::set_balance({});
        sim::Stats::set_tree(dados(sim::Stats::TREE_PATH), dados(sim::Stats::DEFS_PATH));
        sim::Spells::set_catalog(dados(sim::Spells::MAGIAS_PATH), dados(sim::Spells::RUNAS_PATH));
    }
    static engine::Dictionary dados(const std::string& rel) {
        auto text = engine::GameData::instance().read(rel);
        engine::JsonResult r = engine::json_parse(text ? *text : "");
        return r.ok ? r.value.as_dict() : engine::Dictionary();
    }
};

}  // namespace

TEST_F(ArvoreShots, Panel) {
    conta->classe("knight", 24, 900);
    abrir();
    scenes::BuildRecord build;
    for (const auto& b : scenes::BuildsSugeridas::em_ordem("knight"))
        if (b.get_string("classe") == "knight") {
            build = b;
            break;
        }
    ASSERT_FALSE(build.empty());
    tela->aplicar_build(build);
    std::string no;
    for (const auto& [id, n] : sim::Stats::tree().get_dict("nos"))
        if (n.as_dict().get_string("tipo") == "magia" && ed().alocado(id.as_string()) &&
            !ed().runas_de(n.as_dict().get_string("magia")).empty())
            no = id.as_string();
    ASSERT_FALSE(no.empty());
    canvas().node_clicked.emit(no, 1);
    move({90, 130});
    canvas().node_hovered.emit(no);
    h.step(1.0 / 60, 90);  // the centring and the toast's fade-in are over
    engine::Image img = quadro();
    ASSERT_FALSE(img.empty());
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(img.save_png((support::shots_dir() / "tree_panel.png").string()));

    // Scrolled down: the rune list and the loadout.
    auto* rolagem = tela->painel()->get_node_as<engine::ScrollContainer>("Rolagem");
    ASSERT_NE(rolagem, nullptr);
    rolagem->set_scroll_vertical(rolagem->max_scroll());
    canvas().node_hovered.emit("");
    h.step(1.0 / 60, 2);
    img = quadro();
    EXPECT_TRUE(img.save_png((support::shots_dir() / "tree_panel_loadout.png").string()));

    // The panel's frame and the top bar are drawn where they belong.
    engine::Rect2 p = tela->painel()->global_rect();
    EXPECT_NEAR(p.position.x + p.size.x, 1270, 1);
    EXPECT_NEAR(p.size.x, scenes::ArvoreScreen::PANEL_W, 1);
}

TEST_F(ArvoreShots, Dialogs) {
    conta->classe("knight", 24, 900);
    conta->conta.grimorio.set("magias", engine::Array{"furacao_laminas", "golpe_amplo"});
    abrir();
    std::filesystem::create_directories(support::shots_dir());
    tela->abrir_builds();
    h.step(1.0 / 60, 3);
    ASSERT_NE(tela->dialogo(), nullptr);
    EXPECT_TRUE(quadro().save_png((support::shots_dir() / "tree_builds.png").string()));
    tela->fechar_dialogo();
    tela->abrir_grimorio();
    h.step(1.0 / 60, 3);
    ASSERT_NE(tela->dialogo(), nullptr);
    EXPECT_TRUE(quadro().save_png((support::shots_dir() / "tree_grimoire.png").string()));
    tela->fechar_dialogo();
    tela->aceitar_no("knight_eixo_0");
    tela->sair();
    h.step(1.0 / 60, 3);
    EXPECT_TRUE(quadro().save_png((support::shots_dir() / "tree_leave.png").string()));
}
