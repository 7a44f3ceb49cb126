// What a person sees of the sign-in screen: the showcase under the logo on
// the left, the whole card on the right, at the base size and at full HD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/auth/caixa_marcacao.hpp"
#include "scenes/auth/showcase_view.hpp"
#include "support/pixels.hpp"
#include "telas_fixture.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/eye_button.hpp"
#include "ui/ui_kit.hpp"

namespace {

using scenes::AuthScreen;
using telas_teste::dentro;

class AuthShots : public telas_teste::TelasTeste {
  protected:
    AuthScreen* tela = nullptr;

    void tamanho(int w, int hgt) {
        gui().set_viewport_size({float(w), float(hgt)});
        tela = abrir<AuthScreen>();
        // The battle starts: the map is prepared and the first wave comes.
        h.step(0.05, 40);
    }
    // Every control of the card lies on the screen, inside the card, and the
    // showcase is beside it, at least as tall as asked.
    void confere(engine::Vector2 ecra) {
        const engine::Rect2 tudo{{0, 0}, ecra};
        const engine::Rect2 cartao = tela->cartao().global_rect();
        EXPECT_TRUE(dentro(tudo, cartao));
        std::vector<engine::Control*> partes = {
            &tela->titulo(),      &tela->aba_entrar(), &tela->aba_criar(), &tela->campo_usuario(),
            &tela->campo_senha(), &tela->salvar(),     &tela->enviar()};
        if (tela->register_mode()) partes.push_back(&tela->campo_confirmar());
        if (tela->erro().is_visible()) partes.push_back(&tela->erro());
        for (engine::Control* c : partes)
            EXPECT_TRUE(dentro(cartao, c->global_rect())) << c->name();
        const engine::Rect2 vitrine = tela->vitrine().global_rect();
        EXPECT_GE(vitrine.size.y, AuthScreen::ALTURA_VITRINE);
        EXPECT_LE(vitrine.position.x + vitrine.size.x, cartao.position.x);
        EXPECT_GE(ecra.x - (vitrine.position.x + vitrine.size.x),
                  AuthScreen::LARGURA_COLUNA - 0.5f);
        // The eye sits inside its field's right end.
        EXPECT_TRUE(dentro(tela->campo_senha().global_rect(), tela->olho_senha().global_rect()));
    }
};

TEST_F(AuthShots, SignInAtFullHd) {
    tamanho(1920, 1080);
    tela->campo_usuario().set_text("heroi_do_norte");
    tela->campo_senha().set_text("segredo12");
    engine::Image img = quadro(1920, 1080);
    ASSERT_FALSE(img.empty());
    guardar(img, "auth_entrar");
    confere({1920, 1080});
    // The logo's gold letters over the top of the battle.
    const engine::Rect2 v = tela->vitrine().global_rect();
    int dourados = 0;
    const int cx = int(v.position.x + v.size.x / 2);
    for (int y = 30; y < 160; ++y)
        for (int x = cx - 250; x < cx + 250; ++x) {
            engine::Color c = img.get_pixel(x, y);
            dourados += c.r > 0.6f && c.g > 0.45f && c.b < 0.5f;
        }
    EXPECT_GT(dourados, 1500);
}

TEST_F(AuthShots, AccountTabWithAnErrorAtFullHd) {
    tamanho(1920, 1080);
    tela->set_register_mode(true);
    tela->campo_usuario().set_text("heroi");
    tela->campo_senha().set_text("segredo12");
    tela->campo_confirmar().set_text("segredo13");
    tela->submit();
    h.step();
    ASSERT_EQ(tela->erro().text(), AuthScreen::ERRO_CONFIRMAR);
    engine::Image img = quadro(1920, 1080);
    ASSERT_FALSE(img.empty());
    guardar(img, "auth_criar");
    confere({1920, 1080});
    // The error line is drawn in the kit's error colour.
    const engine::Rect2 e = tela->erro().global_rect();
    int vermelhos = 0;
    for (int y = int(e.position.y); y < int(e.position.y + e.size.y); ++y)
        for (int x = int(e.position.x); x < int(e.position.x + e.size.x); ++x)
            vermelhos += support::is(img, x, y, ui::UIKit::ERRO);
    EXPECT_GT(vermelhos, 100);
}

TEST_F(AuthShots, BothTabsFitTheBaseSize) {
    tamanho(1280, 720);
    confere({1280, 720});
    tela->set_register_mode(true);
    tela->submit();  // the user-name error, the longest state of the card
    engine::Image img = quadro(1280, 720);
    ASSERT_FALSE(img.empty());
    guardar(img, "auth_criar_1280");
    confere({1280, 720});
}

}  // namespace
