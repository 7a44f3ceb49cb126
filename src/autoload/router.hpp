#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "ui/operacao.hpp"
#include "ui/servico_router.hpp"

namespace engine {
class ColorRect;
class Tween;
}  // namespace engine

namespace ui {
class TelaCarregando;
}

namespace autoload {

class Chars;
class Net;
class Session;

// Every change of screen goes through here, behind a fade to dark and back.
// It connects to the game server after sign-in and picks the screen behind
// it, and answers three events of the connection: a kick and a lost
// reconnection go back to sign-in with a notice, a zone transit pushed by the
// server opens the match screen at once. It also owns the window mode
// (full screen on desktop, Alt+Enter).
class Router : public engine::Node, public ui::ServicoRouter {
  public:
    // Drawing layers above every screen: the loading overlay, then the fade.
    static constexpr int CAMADA_CARREGANDO = 99;
    static constexpr int CAMADA_FADE = 100;
    static constexpr double FADE_SAIDA_S = 0.18;
    static constexpr double FADE_ENTRADA_S = 0.2;
    static constexpr float DB_ABRIR = -6.0f;
    static const engine::Color COR_FADE;

    static constexpr const char* AVISO_KICK = "Voce foi desconectado.";
    static constexpr const char* AVISO_CAIU = "A conexao com o servidor foi perdida.";
    // The one loss of the connection that is final; the others are the match
    // screen's to show.
    static constexpr const char* CAIU_FINAL = "reconexao falhou";

    // What it needs of the window; empty in tests.
    struct Janela {
        std::function<void(bool)> tela_cheia;  // full screen (true) or windowed
        // Desktop with a display: start in full screen.
        bool tela_cheia_ao_iniciar = false;
    };

    Router();
    explicit Router(Janela janela);
    ~Router() override;

    // Changes to the screen at `path` behind the fade, unless a change is
    // already under way (then it is dropped: false at once). Awaiting gives
    // whether the screen was changed; the change happens whether awaited or not.
    engine::Later<bool> go_to(const std::string& path) override;
    // Connects to the game server, then opens the next screen (or runs
    // `depois_de_conectar`). A second call while one runs shares its result.
    engine::Later<bool> entrar_online() override;

    // LOBBY_SCENE once the account saw the intro, else INTRO_SCENE.
    std::string destino_apos_login() const;
    void ir_ao_lobby_apos_login();

    // The loading overlay, for the screens (it outlives them).
    void mostrar_carregando(const std::string& texto = TEXTO_CARREGANDO,
                            const engine::Dictionary& info_zona = {},
                            const engine::Dictionary& opcoes = {}) override;
    void progresso_carregando(double f) override;
    void erro_carregando(const std::string& msg, ui::Operacao ao_tentar = {},
                         ui::Operacao ao_voltar = {}) override;
    void esconder_carregando(bool imediato = false) override;
    bool carregando_visivel() const override;
    // Null outside a tree.
    ui::TelaCarregando* carregando() const;

    void toggle_fullscreen();
    bool want_fullscreen() const { return want_fullscreen_; }

    // True from the start of a change to the end of its fade-in.
    bool busy() const override { return busy_; }
    // The fade's rectangle (null outside a tree).
    engine::ColorRect* fade() const;

    // A notice the sign-in screen shows once, then clears.
    std::string aviso_login;
    // What the server-unavailable screen shows.
    std::string erro_conexao;
    // Run once after the next successful connection instead of the next screen.
    std::function<void()> depois_de_conectar;

    std::string& aviso_login_ref() override { return aviso_login; }
    std::string& erro_conexao_ref() override { return erro_conexao; }
    std::function<void()>& depois_de_conectar_ref() override { return depois_de_conectar; }

    // The services it uses; unset, they are looked up by name in the tree.
    void set_session(Session* s);
    void set_chars(Chars* c);
    // Attaches to the connection's kick, loss and transit (done by itself at
    // the end of its first frame in a tree).
    void ligar(Net* n);

  protected:
    void on_enter_tree() override;
    // Alt+Enter; true when the event was taken.
    bool on_input(const engine::InputEvent& ev) override;

  private:
    engine::Task<void> trocar(std::string path, uint64_t geracao, engine::Later<bool> fim);
    engine::Task<void> rodar_entrada(engine::Later<bool> fim);
    // Tweens the fade's opacity; returns when done or when the fade is gone.
    engine::Task<void> fade_para(float alpha, double segundos);
    void parar_fade();
    void criar_camadas();
    void tentar_ligar();

    void ao_kick(const std::string& motivo);
    void ao_caiu(const std::string& motivo);
    void ao_zona(const engine::Dictionary& transito);
    void voltar_ao_login();

    Session* session() const;
    Chars* chars() const;
    Net* net() const;
    engine::Vector2i vista() const;

    Janela janela_;
    bool want_fullscreen_ = false;
    bool busy_ = false;
    // Bumped by every change: a running change whose number is no longer the
    // current one (a transit changed the screen meanwhile) does nothing more.
    uint64_t geracao_ = 0;
    std::optional<engine::Later<bool>> entrando_;
    engine::NodeRef carregando_;
    engine::NodeRef fade_;
    std::shared_ptr<engine::Tween> tween_;
    engine::NodeRef session_;
    engine::NodeRef chars_;
    engine::NodeRef net_;
    engine::NodeRef ligado_a_;
    bool primeiro_quadro_ = false;
};

}  // namespace autoload
