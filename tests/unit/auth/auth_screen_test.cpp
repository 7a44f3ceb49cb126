// The sign-in screen: the input rules, the error texts, the submit with its
// busy state, the saved login, the notice from the router, the tabs, the
// Enter key's path through the fields and the eye buttons.
#include "scenes/auth/auth_screen.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/input/input2.hpp"
#include "scenes/auth/caixa_marcacao.hpp"
#include "telas_fixture.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/eye_button.hpp"

namespace {

using scenes::AuthScreen;

// One row of the table below. nome only labels a failing row, so the rest of the table still runs
// and the broken rule can be found by it.
struct Caso {
    const char* nome;
    std::string usuario, senha, confirmar;
    bool registrando;
    const char* esperado;
};

// The rows pin the limits and the order: a name of 16 characters passes and 17 fails, a password
// of 128 passes and 129 fails. "nome antes da senha" breaks both rules and expects the name's
// error, so the name is judged first. The confirmation counts only when registrando is true.
TEST(AuthValidate, AppliesTheRulesInOrder) {
    // Exactly 8 characters, the shortest password accepted, so the name rows can fail only because
    // of the name.
    const std::string ok8 = "segredo1";
    const std::vector<Caso> casos = {
        {"tres letras", "abc", ok8, "", false, ""},
        {"dezesseis", "abcdefghij_12345", ok8, "", false, ""},
        {"dois", "ab", ok8, "", false, AuthScreen::ERRO_USUARIO},
        {"dezessete", "abcdefghij_123456", ok8, "", false, AuthScreen::ERRO_USUARIO},
        {"hifen", "heroi-1", ok8, "", false, AuthScreen::ERRO_USUARIO},
        {"acento", "heróis", ok8, "", false, AuthScreen::ERRO_USUARIO},
        {"espaco dentro", "um dois", ok8, "", false, AuthScreen::ERRO_USUARIO},
        {"nome antes da senha", "x", "curta", "", true, AuthScreen::ERRO_USUARIO},
        {"oito brancos", "heroi", "        ", "", false, ""},
        {"sete no login", "heroi", "1234567", "", false, AuthScreen::ERRO_SENHA},
        {"sete na conta", "heroi", "1234567", "1234567", true, AuthScreen::ERRO_SENHA},
        {"128", "heroi", std::string(128, 'x'), "", false, ""},
        {"129", "heroi", std::string(129, 'x'), "", false, AuthScreen::ERRO_SENHA},
        // Characters, not bytes: 100 accented letters are 200 bytes.
        {"acentos contam um", "heroi",
         [] {
             // Counted in bytes this password would pass the limit of 128 and be refused; counted
             // in characters it is well inside it.
             std::string s;
             for (int i = 0; i < 100; ++i) s += "é";
             return s;
         }(),
         "", false, ""},
        {"confirmacao ignorada no login", "heroi", ok8, "outra123", false, ""},
        {"confirmacao diferente", "heroi", ok8, "outra123", true, AuthScreen::ERRO_CONFIRMAR},
        {"confirmacao igual", "heroi", ok8, ok8, true, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AuthScreen::validate(c.usuario, c.senha, c.confirmar, c.registrando), c.esperado)
            << c.nome;
}

// A code without a text of its own, such as HTTP_500, falls back to the general message.
TEST(AuthValidate, EachErrorCodeHasItsText) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"VALIDATION_ERROR", "Dados inválidos. Confira usuário e senha."},
        {"USERNAME_TAKEN", "Este nome de usuário já está em uso."},
        {"INVALID_CREDENTIALS", "Usuário ou senha incorretos."},
        {"RATE_LIMITED", "Muitas tentativas. Aguarde um pouco e tente de novo."},
        {"NETWORK_ERROR", "Não foi possível conectar ao servidor. Verifique sua conexão."},
        {"HTTP_500", "Algo deu errado. Tente novamente."},
        {"", "Algo deu errado. Tente novamente."},
    };
    for (const auto& [codigo, texto] : casos)
        EXPECT_EQ(AuthScreen::error_message(codigo), texto) << codigo;
}

// tela is null until abrir_tela() runs, so each test opens the screen itself, after preparing
// whatever the screen reads on opening (a saved login, a notice).
class Auth : public telas_teste::TelasTeste {
  protected:
    AuthScreen* tela = nullptr;
    void abrir_tela() { tela = abrir<AuthScreen>(); }
    // Goes through focus and keystrokes instead of set_text(), so the field's own input handling
    // takes part. The focus stays on campo afterwards.
    void digitar(engine::LineEdit& campo, const std::string& texto) {
        campo.grab_focus();
        type(texto);
    }
    // Press and release together, so two calls in a row are two separate presses and not one held
    // key.
    void enter() {
        key(SDL_SCANCODE_RETURN, true);
        key(SDL_SCANCODE_RETURN, false);
    }
    // The password comes last and keeps the focus: on the sign-in tab the next enter() submits, on
    // the account tab it moves on to the confirmation.
    void preencher(const std::string& nome, const std::string& senha) {
        digitar(tela->campo_usuario(), nome);
        digitar(tela->campo_senha(), senha);
    }
    // Answers the pending request, then runs two frames for the screen to react. Every refusal
    // carries status 400 whatever its codigo, even HTTP_502, so the text shown has to come from
    // the code and not from the status.
    void responder(bool ok, const std::string& codigo = "") {
        sessao->resposta.set(ui::ApiResult{ok, ok ? 200 : 400, {}, codigo});
        h.step();
        h.step();
    }
    // Reads a hidden label as no error, so text left over in it does not count.
    std::string erro() const {
        return tela->erro().is_visible() ? tela->erro().text() : std::string();
    }
};

TEST_F(Auth, OpensOnTheSignInTabWithTheBoxOn) {
    abrir_tela();
    EXPECT_FALSE(tela->register_mode());
    EXPECT_EQ(tela->titulo().text(), "Entrar");
    EXPECT_EQ(tela->enviar().text(), "Entrar");
    EXPECT_FALSE(tela->grupo_confirmar().is_visible());
    EXPECT_EQ(tela->campo_senha().placeholder(), "Sua senha");
    EXPECT_TRUE(tela->salvar().is_pressed());
    EXPECT_EQ(tela->campo_usuario().text(), "");
    EXPECT_FALSE(tela->erro().is_visible());
    EXPECT_TRUE(tela->campo_senha().is_secret());
    EXPECT_TRUE(tela->campo_confirmar().is_secret());
    // Far above the 16 characters a name may have: a name of 17 can still be typed and gets its
    // error, where a tighter limit would keep that rule from being reached.
    EXPECT_EQ(tela->campo_usuario().max_length(), 128);
    EXPECT_EQ(tela->campo_senha().max_length(), 128);
}

TEST_F(Auth, TabsSwitchTheModeAndClearTheError) {
    abrir_tela();
    // The password is valid here, so the error can only come from the two-letter name.
    preencher("ab", "12345678");
    enter();
    EXPECT_EQ(erro(), AuthScreen::ERRO_USUARIO);
    apertar(&tela->aba_criar());
    EXPECT_TRUE(tela->register_mode());
    EXPECT_EQ(erro(), "");
    EXPECT_EQ(tela->titulo().text(), "Criar conta");
    EXPECT_EQ(tela->enviar().text(), "Criar conta");
    EXPECT_TRUE(tela->grupo_confirmar().is_visible());
    EXPECT_EQ(tela->campo_senha().placeholder(), "Mínimo 8 caracteres");
    EXPECT_EQ(tela->campo_confirmar().placeholder(), "Repita a senha");
    apertar(&tela->aba_entrar());
    EXPECT_FALSE(tela->register_mode());
    EXPECT_FALSE(tela->grupo_confirmar().is_visible());
    // A fresh screen is on the sign-in tab again.
    apertar(&tela->aba_criar());
    // The step lets the queued removal happen before the next screen opens; abrir_tela() then
    // points tela at the new one.
    tela->queue_free();
    h.step();
    abrir_tela();
    EXPECT_FALSE(tela->register_mode());
}

TEST_F(Auth, FailingInputSendsNothing) {
    abrir_tela();
    // Seven characters, one short of the minimum: the check stops the submit before any request is
    // recorded or the busy state begins.
    preencher("heroi", "1234567");
    enter();
    EXPECT_EQ(erro(), AuthScreen::ERRO_SENHA);
    EXPECT_TRUE(sessao->pedidos.empty());
    EXPECT_FALSE(tela->busy());
}

// resposta is never answered here, so the screen stays busy to the end. Only the name is trimmed;
// spaces around a password are part of it and must reach the server.
TEST_F(Auth, DoubleEnterSendsOneRequestWithTheNameTrimmed) {
    abrir_tela();
    preencher("  heroi \t", "  senha com brancos ");
    enter();
    // The second Enter comes in the same frame as the first, the third one a frame later; the busy
    // state has to be set at once to stop both.
    enter();
    h.step();
    enter();
    ASSERT_EQ(sessao->pedidos.size(), 1u);
    EXPECT_EQ(sessao->pedidos[0].tipo, "login");
    EXPECT_EQ(sessao->pedidos[0].username, "heroi");
    EXPECT_EQ(sessao->pedidos[0].password, "  senha com brancos ");
    EXPECT_TRUE(tela->busy());
    EXPECT_EQ(tela->enviar().text(), "Aguarde...");
    EXPECT_TRUE(tela->enviar().is_disabled());
    EXPECT_TRUE(tela->aba_entrar().is_disabled());
    EXPECT_TRUE(tela->aba_criar().is_disabled());
    EXPECT_FALSE(tela->campo_usuario().is_editable());
    EXPECT_FALSE(tela->campo_senha().is_editable());
    // The button is ignored too.
    tela->submit();
    EXPECT_EQ(sessao->pedidos.size(), 1u);
}

TEST_F(Auth, ARefusalShowsItsTextAndLeavesTheBusyState) {
    for (const char* codigo : {"INVALID_CREDENTIALS", "USERNAME_TAKEN", "HTTP_502"}) {
        // The previous round left its answer in resposta. A new, unanswered one keeps the screen
        // busy until responder() is called.
        sessao->resposta = {};
        abrir_tela();
        apertar(&tela->aba_criar());
        preencher("heroi", "segredo12");
        digitar(tela->campo_confirmar(), "segredo12");
        enter();
        ASSERT_TRUE(tela->busy()) << codigo;
        // back(), because pedidos keeps growing over the rounds of the loop.
        EXPECT_EQ(sessao->pedidos.back().tipo, "register");
        responder(false, codigo);
        EXPECT_FALSE(tela->busy()) << codigo;
        EXPECT_EQ(erro(), AuthScreen::error_message(codigo));
        EXPECT_EQ(tela->enviar().text(), "Criar conta");
        EXPECT_FALSE(tela->enviar().is_disabled());
        EXPECT_TRUE(tela->campo_senha().is_editable());
        // The typed password survives a refusal, so the person can try again, and the router is
        // not asked to enter.
        EXPECT_EQ(tela->campo_senha().text(), "segredo12");
        EXPECT_EQ(router->entradas, 0);
        tela->queue_free();
        h.step();
    }
}

TEST_F(Auth, AnAcceptedSignInSavesTheLoginAndConnects) {
    // A result still pending holds the screen at "Conectando..." until the test sets it to false
    // further down.
    router->entrada = engine::Later<bool>();
    abrir_tela();
    preencher(" heroi ", "segredo12");
    enter();
    responder(true);
    EXPECT_EQ(sessao->salvo.get_string("username"), "heroi");
    EXPECT_EQ(sessao->salvo.get_string("password"), "segredo12");
    // The fields are emptied once the login is accepted, while the saved copy checked above keeps
    // the trimmed name and the password.
    EXPECT_EQ(tela->campo_senha().text(), "");
    EXPECT_EQ(tela->campo_confirmar().text(), "");
    EXPECT_EQ(tela->enviar().text(), "Conectando...");
    EXPECT_EQ(router->entradas, 1);
    EXPECT_TRUE(tela->busy());
    // A failed connection with the screen still shown leaves the busy state.
    router->entrada->set(false);
    h.step();
    h.step();
    EXPECT_FALSE(tela->busy());
    EXPECT_EQ(tela->enviar().text(), "Entrar");
}

// The saved login fills both fields, so submit() works without typing. The box decides at the
// accepted answer: when off, the stored login is cleared instead of written again.
TEST_F(Auth, WithTheBoxOffASignInForgetsTheSavedLogin) {
    sessao->salvo = engine::Dictionary{{"username", "antigo"}, {"password", "velha1234"}};
    abrir_tela();
    EXPECT_EQ(tela->campo_usuario().text(), "antigo");
    EXPECT_EQ(tela->campo_senha().text(), "velha1234");
    apertar(&tela->salvar());
    EXPECT_FALSE(tela->salvar().is_pressed());
    tela->submit();
    responder(true);
    EXPECT_EQ(sessao->limpezas, 1);
    EXPECT_TRUE(sessao->salvo.empty());
    // The next opening shows empty fields, the box on again.
    tela->queue_free();
    h.step();
    abrir_tela();
    EXPECT_EQ(tela->campo_usuario().text(), "");
    EXPECT_EQ(tela->campo_senha().text(), "");
    EXPECT_TRUE(tela->salvar().is_pressed());
}

// Opening the screen takes the notice out of the router, which is why the second screen has none
// to show.
TEST_F(Auth, TheRoutersNoticeShowsOnce) {
    router->aviso_login = "Voce foi desconectado.";
    abrir_tela();
    EXPECT_EQ(erro(), "Voce foi desconectado.");
    EXPECT_EQ(router->aviso_login, "");
    tela->queue_free();
    h.step();
    abrir_tela();
    EXPECT_EQ(erro(), "");
}

// Enter in a field that is not the last only moves the focus; it submits from the confirmation
// alone.
TEST_F(Auth, EnterWalksTheFieldsOnTheAccountTab) {
    abrir_tela();
    apertar(&tela->aba_criar());
    digitar(tela->campo_usuario(), "heroi");
    enter();
    EXPECT_TRUE(tela->campo_senha().has_focus());
    type("segredo12");
    enter();
    EXPECT_TRUE(tela->campo_confirmar().has_focus());
    EXPECT_TRUE(sessao->pedidos.empty());
    type("segredo13");
    enter();
    EXPECT_EQ(erro(), AuthScreen::ERRO_CONFIRMAR);
    EXPECT_TRUE(sessao->pedidos.empty());
    // The focus is still on the confirmation after the error, so these keys turn segredo13 into
    // segredo12 and the two passwords match.
    key(SDL_SCANCODE_BACKSPACE);
    type("2");
    enter();
    ASSERT_EQ(sessao->pedidos.size(), 1u);
    EXPECT_EQ(sessao->pedidos[0].tipo, "register");
}

// The flag follows the focus: it stays on when the focus passes from one field to another and
// drops when no field has it.
TEST_F(Auth, TypingInAFieldSilencesTheGameKeys) {
    auto* in = add<input::Input2>();
    abrir_tela();
    EXPECT_FALSE(in->typing);
    tela->campo_usuario().grab_focus();
    EXPECT_TRUE(in->typing);
    tela->campo_senha().grab_focus();
    EXPECT_TRUE(in->typing);
    tela->campo_senha().release_focus();
    EXPECT_FALSE(in->typing);
}

TEST_F(Auth, TheEyeShowsThePasswordOnlyWhileHeld) {
    abrir_tela();
    digitar(tela->campo_senha(), "segredo12");
    h.step();
    ui::EyeButton& olho = tela->olho_senha();
    // The eye's centre, taken from its own coordinates to the screen's, where the mouse events
    // happen.
    const engine::Vector2 meio = olho.global_transform().xform(olho.size() / 2.0f);
    // Draws the whole tree into a recorder and looks for the plain password among the drawn texts,
    // so the test judges what is really shown and not just a flag.
    auto desenhado = [&] {
        engine::RecordingBackend rec({1280, 720});
        tree().draw(rec);
        return ui_test::has_text(rec, "segredo12");
    };
    EXPECT_FALSE(desenhado());
    press(meio);
    h.step();
    EXPECT_TRUE(olho.revealing());
    EXPECT_TRUE(desenhado());
    // Pressing the eye must leave the focus in the field, since a field that loses it hides its
    // text again.
    EXPECT_TRUE(tela->campo_senha().has_focus());
    // Shown is not copyable: the clipboard never gets it.
    key(SDL_SCANCODE_A, true, {.ctrl = true});
    key(SDL_SCANCODE_C, true, {.ctrl = true});
    key(SDL_SCANCODE_X, true, {.ctrl = true});
    EXPECT_EQ(clipboard, "");
    // Cut must not remove the text either, even though nothing reached the clipboard.
    EXPECT_EQ(tela->campo_senha().text(), "segredo12");
    release(meio);
    h.step();
    EXPECT_FALSE(olho.revealing());
    EXPECT_FALSE(desenhado());
    // Losing focus hides it too.
    press(meio);
    h.step();
    // The mouse button is still down here, so it is the change of focus that hides the password;
    // the release comes only after the checks.
    tela->campo_usuario().grab_focus();
    h.step();
    EXPECT_FALSE(tela->campo_senha().is_revealed());
    EXPECT_FALSE(olho.revealing());
    release(meio);
}

}  // namespace
