#pragma once

#include <string>

#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class Control;
class Label;
class LineEdit;
}  // namespace engine
namespace ui {
class BigButton;
class EyeButton;
}  // namespace ui

namespace scenes {

class CaixaMarcacao;
class ShowcaseView;

// The sign-in and account-creation screen: the battle showcase under the
// logo on the left, the sign-in card on the right (two tabs, the user name,
// the password and on the account tab its confirmation, "save login", an
// error line and the submit button). The input is checked here before any
// request; the web API's answer and the connection that follows come from
// the sign-in service and the router.
class AuthScreen : public engine::Control {
  public:
    static constexpr const char* ENTRAR = "Entrar";
    static constexpr const char* CRIAR_CONTA = "Criar conta";
    static constexpr const char* AGUARDE = "Aguarde...";
    static constexpr const char* CONECTANDO = "Conectando...";
    static constexpr const char* USUARIO = "Usuário";
    static constexpr const char* SENHA = "Senha";
    static constexpr const char* CONFIRMAR = "Confirmar senha";
    static constexpr const char* DICA_USUARIO = "Seu nome de jogador";
    static constexpr const char* DICA_SENHA = "Sua senha";
    static constexpr const char* DICA_SENHA_NOVA = "Mínimo 8 caracteres";
    static constexpr const char* DICA_CONFIRMAR = "Repita a senha";
    static constexpr const char* SALVAR_LOGIN = " Salvar login";
    static constexpr const char* LOGO = "assets/ui/logo.png";
    static constexpr int MAX_CAMPO = 128;
    static constexpr float MARGEM_OLHO = 64.0f;  // the field's right margin under the eye
    static constexpr float ALTURA_VITRINE = 540.0f;
    static constexpr float LARGURA_COLUNA = 560.0f;

    static constexpr const char* ERRO_USUARIO =
        "Usuário deve ter de 3 a 16 caracteres: letras, números ou _.";
    static constexpr const char* ERRO_SENHA = "A senha deve ter de 8 a 128 caracteres.";
    static constexpr const char* ERRO_CONFIRMAR = "As senhas não conferem.";

    AuthScreen();

    // "" when the input passes, else the text of the first rule it breaks.
    static std::string validate(const std::string& username, const std::string& password,
                                const std::string& confirm, bool registering);
    // The player's text for an error code of the web API.
    static std::string error_message(const std::string& code);

    bool register_mode() const { return register_mode_; }
    bool busy() const { return busy_; }
    // A tab press: the mode, with the error line cleared.
    void set_register_mode(bool on);
    // The submit button or Enter: ignored while busy.
    void submit();

    engine::LineEdit& campo_usuario() const { return *usuario_; }
    engine::LineEdit& campo_senha() const { return *senha_; }
    engine::LineEdit& campo_confirmar() const { return *confirmar_; }
    // The confirmation field with its label (shown only on the account tab).
    engine::Control& grupo_confirmar() const { return *grupo_confirmar_; }
    ui::EyeButton& olho_senha() const { return *olho_senha_; }
    ui::EyeButton& olho_confirmar() const { return *olho_confirmar_; }
    engine::Label& titulo() const { return *titulo_; }
    engine::Label& erro() const { return *erro_; }
    engine::Button& aba_entrar() const { return *aba_entrar_; }
    engine::Button& aba_criar() const { return *aba_criar_; }
    CaixaMarcacao& salvar() const { return *salvar_; }
    ui::BigButton& enviar() const { return *enviar_; }
    ShowcaseView& vitrine() const { return *vitrine_; }
    engine::Control& cartao() const { return *cartao_; }

  protected:
    void on_enter_tree() override;

  private:
    void montar();
    engine::Control* montar_esquerda(engine::Control* pai);
    void montar_cartao(engine::Control* pai);
    engine::LineEdit* campo(engine::Control* pai, const char* nome, const char* rotulo,
                            const char* dica, engine::Control** grupo = nullptr);
    ui::EyeButton* olho(engine::LineEdit* campo);
    void refresh_mode();
    void set_busy(bool on);
    void mostrar_erro(const std::string& texto);
    engine::Task<void> enviar_pedido(std::string username, std::string password, bool registrar);

    bool montada_ = false;
    bool register_mode_ = false;
    bool busy_ = false;
    ShowcaseView* vitrine_ = nullptr;
    engine::Control* cartao_ = nullptr;
    engine::Label* titulo_ = nullptr;
    engine::Button* aba_entrar_ = nullptr;
    engine::Button* aba_criar_ = nullptr;
    engine::LineEdit* usuario_ = nullptr;
    engine::LineEdit* senha_ = nullptr;
    engine::LineEdit* confirmar_ = nullptr;
    engine::Control* grupo_confirmar_ = nullptr;
    ui::EyeButton* olho_senha_ = nullptr;
    ui::EyeButton* olho_confirmar_ = nullptr;
    CaixaMarcacao* salvar_ = nullptr;
    engine::Label* erro_ = nullptr;
    ui::BigButton* enviar_ = nullptr;
};

}  // namespace scenes
