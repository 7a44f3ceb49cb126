#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"

namespace engine {
class Label;
}

namespace autoload {

// Which web API the client talks to: the official endpoint or a development
// server on this machine, from "config.json" and "--server=". It also watches
// every input event for the hidden mode switch.
class Config : public engine::Node {
  public:
    static constexpr const char* DEFAULT_URL = "http://127.0.0.1:8081";
    // The official host is a build setting (CLIENTE_HOST_OFICIAL).
    static const char* const URL_OFICIAL;
    static constexpr const char* CONFIG_PATH = "config.json";

    static constexpr const char* OFICIAL = "oficial";
    static constexpr const char* LOCAL = "local";

    // The corner and the window of the tap switch.
    static constexpr float CANTO_PX = 140.0f;
    static constexpr uint64_t JANELA_TOQUES_MS = 3000;
    static constexpr size_t TOQUES = 7;

    // Drawing layers: the version label under the screen fade, the notice above all.
    static constexpr int CAMADA_ROTULO = 99;
    static constexpr int CAMADA_AVISO = 210;
    static constexpr double AVISO_S = 3.0;
    static constexpr double AVISO_FADE_S = 0.6;

    // The other global services the switch uses; each is optional and is
    // skipped when not set.
    struct Servicos {
        std::function<void()> net_desconectar;
        std::function<void()> session_trocar_modo;
        std::function<void(const std::string&)> router_aviso_login;
        std::function<void()> router_ir_para_auth;
        std::function<std::string()> versao_texto;
    };

    // Reads the file and the arguments at once (before Session asks for `modo`).
    // `args` are the user's arguments first, then the engine's.
    Config(bool release, const std::vector<std::string>& args);
    // The build flags and arguments of the running program.
    Config();

    void set_servicos(Servicos servicos) { servicos_ = std::move(servicos); }

    const std::string& modo() const { return modo_; }
    const std::string& url_local() const { return url_local_; }
    const std::string& url_forcada() const { return url_forcada_; }
    // The base address of every web API call, without a trailing "/".
    const std::string& server_url() const { return server_url_; }
    // The official mode with no address forced.
    bool modo_oficial() const;

    // An address that only the command line or the file names (not the official
    // one) must never receive the official session: Session adds this to its
    // file names. "" when the address is not forced; otherwise one suffix per
    // address.
    std::string sufixo_sessao() const;

    void alternar_modo();

    // The version label's text: the version, two blanks, OFICIAL or LOCAL.
    std::string texto_rotulo() const;
    // The two lines the switch shows for the current mode.
    std::string texto_aviso() const;

    // The version label (made at the end of the first frame in the tree) and
    // the notice still shown; null when there is none.
    engine::Label* rotulo() const;
    engine::Label* aviso() const;

    engine::Signal<const std::string&> modo_mudou;

  protected:
    void on_enter_tree() override;
    // The hidden switch; true when the event was taken.
    bool on_input(const engine::InputEvent& ev) override;

  private:
    void ler_arquivo();
    void ler_argumentos(const std::vector<std::string>& args);
    void calcular_url();
    void salvar_modo();
    void toque(float x, float y, uint64_t agora_ms);
    void criar_rotulo();
    void atualizar_rotulo();
    void mostrar_aviso();

    std::string modo_;
    std::string url_local_ = DEFAULT_URL;
    std::string url_forcada_;
    std::string server_url_ = DEFAULT_URL;
    Servicos servicos_;
    std::deque<uint64_t> toques_;
    engine::NodeRef rotulo_;
    engine::NodeRef aviso_;
};

}  // namespace autoload
