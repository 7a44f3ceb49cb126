#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "scenes/arvore/builds_sugeridas.hpp"
#include "support/shots.hpp"
#include "tela_fixture.hpp"
#include "ui/ui_kit.hpp"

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

// True when some pixel of `img` inside `r` is `c` (to a rounding step).
bool mostra_cor(const engine::Image& img, engine::Rect2 r, engine::Color c) {
    for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.position.y + r.size.y); ++y)
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.position.x + r.size.x);
             ++x) {
            engine::Color p = img.get_pixel(x, y);
            if (std::abs(p.r - c.r) < 0.02f && std::abs(p.g - c.g) < 0.02f &&
                std::abs(p.b - c.b) < 0.02f)
                return true;
        }
    return false;
}

// The key label that opens the loadout row `fila` ("SlotQ", "AuraA1", ...).
engine::Control* chave_da_fila(scenes::ArvorePainel& painel, const std::string& fila) {
    auto* f = painel.equipadas()->get_node_as<engine::Control>(fila);
    return f && f->child_count() > 0 ? dynamic_cast<engine::Control*>(f->child(0)) : nullptr;
}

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
    // Every loadout row shows its key in gold.
    std::vector<std::string> filas{"AuraA1", "AuraA2"};
    for (const char* k : scenes::ArvoreEdicao::SLOT_KEYS) filas.push_back(std::string("Slot") + k);
    for (const std::string& fila : filas) {
        engine::Control* chave = chave_da_fila(*tela->painel(), fila);
        ASSERT_NE(chave, nullptr) << fila;
        EXPECT_TRUE(mostra_cor(img, chave->global_rect(), ui::UIKit::cor("ouro_brilho"))) << fila;
    }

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
    engine::Image saida = quadro();
    EXPECT_TRUE(saida.save_png((support::shots_dir() / "tree_leave.png").string()));
    // The centred prompt reaches over the panel's left edge: the keys beside
    // it show through the veil, those level with it lie under the box.
    auto* caixa = tela->dialogo()->get_node_as<engine::Control>("Caixa");
    ASSERT_NE(caixa, nullptr);
    const engine::Rect2 box = caixa->global_rect();
    const engine::Color ouro = ui::UIKit::cor("ouro_brilho");
    const engine::Color veu = engine::Color(ouro.r * 0.4f, ouro.g * 0.4f, ouro.b * 0.4f, 1);
    std::vector<std::string> filas{"AuraA1", "AuraA2"};
    for (const char* k : scenes::ArvoreEdicao::SLOT_KEYS) filas.push_back(std::string("Slot") + k);
    int ao_lado = 0;
    for (const std::string& fila : filas) {
        engine::Control* chave = chave_da_fila(*tela->painel(), fila);
        ASSERT_NE(chave, nullptr) << fila;
        // The part of the label below or above the box (which spans it across).
        engine::Rect2 r = chave->global_rect();
        const float topo = std::max(r.position.y, box.position.y + box.size.y);
        const float fundo = std::min(r.position.y + r.size.y, box.position.y);
        if (topo < r.position.y + r.size.y) {
            r.size.y = r.position.y + r.size.y - topo;
            r.position.y = topo;
        } else if (fundo > r.position.y) {
            r.size.y = fundo - r.position.y;
        } else {
            continue;
        }
        ++ao_lado;
        EXPECT_TRUE(mostra_cor(saida, r, veu)) << fila;
    }
    EXPECT_GT(ao_lado, 0);
}
