// The main road of a new player, by clicks and typing only, against the local
// development server: the boot screen, an account made on the sign-in screen,
// the prologue, a look and a portrait changed in the lobby, the character
// screen, the world map, a stage and back to the map.
#include <gtest/gtest.h>

#include <string>

#include "autoload/app.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/hud/hud_avatar.hpp"
#include "game/intro/intro_cena.hpp"
#include "game/world/conta.hpp"
#include "partida_tela.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/intro/intro_screen.hpp"
#include "scenes/lobby/avatar_cell.hpp"
#include "scenes/lobby/avatar_picker.hpp"
#include "scenes/lobby/lobby.hpp"
#include "scenes/lobby/outfit_paleta.hpp"
#include "scenes/lobby/outfit_window.hpp"
#include "scenes/mapa/mapa_no.hpp"
#include "scenes/mapa/mapa_screen.hpp"
#include "scenes/personagem/personagem_screen.hpp"
#include "ui/components/big_button.hpp"

namespace partida_tela {
namespace {

class Estrada : public PartidaTela {
  protected:
    // Frames until the router has opened `path` and its fade is over.
    bool em(const std::string& path, int max = 1200) {
        return ate([&] { return atual() == path && !router_->busy(); }, max);
    }
    void marco(const std::string& nome) {
        for (int i = 0; i < 6; ++i) quadro();
        foto(nome, "estrada_");
    }
    world::Conta& conta_no_servidor() { return srv_.regras_jogo()->conta("bia"); }
};

TEST_F(Estrada, FromBootToAStageAndBackByClicksAndTyping) {
    // The boot screen runs the update check ("ok" here) and, with no session
    // to restore, opens the sign-in screen.
    router_->go_to(autoload::App::BOOT_SCENE);
    ASSERT_TRUE(em(autoload::App::BOOT_SCENE));
    foto("1_boot", "estrada_");
    ASSERT_TRUE(em(Router::AUTH_SCENE));
    auto* auth = tela<scenes::AuthScreen>();
    ASSERT_NE(auth, nullptr);
    EXPECT_FALSE(auth->register_mode());

    // A new account.
    clicar(&auth->aba_criar());
    ASSERT_TRUE(auth->register_mode());
    escrever(auth->campo_usuario(), "bia");
    escrever(auth->campo_senha(), "senha-da-bia");
    escrever(auth->campo_confirmar(), "senha-da-bia");
    EXPECT_EQ(auth->campo_usuario().text(), "bia");
    marco("2_conta");
    clicar(&auth->enviar());

    // A new session plays the prologue; "Pular" ends it on the lobby.
    ASSERT_TRUE(ate_real([&] { return atual() == Router::INTRO_SCENE && !router_->busy(); }))
        << atual() << ": " << session_->erro_msg;
    auto* intro = tela<scenes::IntroScreen>();
    ASSERT_NE(intro, nullptr);
    for (int i = 0; i < 30; ++i) quadro();
    marco("3_prologo");
    clicar(botao("Pular", &intro->cena()));
    ASSERT_TRUE(em(Router::LOBBY_SCENE));
    EXPECT_TRUE(chars_->get_flag("intro_cidade"));
    ASSERT_TRUE(ate([&] { return conta_no_servidor().get_flag("intro_cidade"); }));
    auto* lobby = tela<scenes::Lobby>();
    ASSERT_NE(lobby, nullptr);
    marco("4_lobby");

    // A new colour for the head, applied to the account on the server.
    const std::string cls = chars_->selected();
    clicar(botao("Visual"));
    scenes::OutfitWindow* visual = lobby->outfit_window();
    ASSERT_TRUE(visual && visual->is_visible());
    const engine::Rect2 paleta = visual->palette()->global_rect();
    const int cor = 2 * 19 + 3;  // row 2, column 3
    clicar(paleta.position + engine::Vector2(3 * 26 + 12, 2 * 26 + 12));
    EXPECT_EQ(visual->look().get_array("c")[0].as_int(), cor);
    marco("5_visual");
    clicar(visual->aplicar_button());
    EXPECT_FALSE(visual->is_visible());
    ASSERT_TRUE(ate([&] {
        const engine::Array c = conta_no_servidor().look_of(cls).get_array("c");
        return !c.empty() && c[0].as_int() == cor;
    }));
    EXPECT_EQ(chars_->look_of(cls).get_array("c")[0].as_int(), cor);

    // A portrait from the picker.
    clicar(&lobby->avatar_badge());
    scenes::AvatarPicker* picker = lobby->avatar_picker();
    ASSERT_TRUE(picker && picker->is_visible());
    marco("6_avatares");
    clicar(picker->buttons()[7]);
    EXPECT_FALSE(picker->is_visible());
    EXPECT_EQ(chars_->avatar(), 7);
    ASSERT_TRUE(ate([&] { return conta_no_servidor().avatar == 7; }));

    // The character screen, and from it the world map.
    clicar(lobby->botao("Personagem"));
    ASSERT_TRUE(em(Router::CHAR_SCENE));
    marco("7_personagem");
    clicar(botao("Jogar"));
    ASSERT_TRUE(em(Router::MAP_SCENE));
    auto* mapa = tela<scenes::MapaScreen>();
    ASSERT_NE(mapa, nullptr);
    EXPECT_FALSE(mapa->city_mode());
    marco("8_mapa_mundi");

    // Into the first city, then its first stage.
    ASSERT_FALSE(mapa->nodes().empty());
    clicar(mapa->nodes()[0]);
    ASSERT_TRUE(ate([&] { return mapa->city_mode(); }));
    ASSERT_GE(mapa->selected(), 0);
    const std::string fase = mapa->nodes()[mapa->selected()]->id;
    marco("9_mapa_cidade");
    clicar(&mapa->jogar());
    ASSERT_TRUE(ate_real([&] { return em_jogo(fase) && !router_->carregando_visivel(); }));
    marco("10_fase");

    // Back to the city's map through the pause menu.
    apertar(engine::keys::ESCAPE);
    clicar(botao("Voltar ao mapa"));
    ASSERT_TRUE(em(Router::MAP_SCENE));
    mapa = tela<scenes::MapaScreen>();
    ASSERT_NE(mapa, nullptr);
    EXPECT_TRUE(mapa->city_mode());
    marco("11_de_volta");
}

}  // namespace
}  // namespace partida_tela
