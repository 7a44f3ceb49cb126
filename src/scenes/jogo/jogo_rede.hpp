#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "engine/scene/task_scope.hpp"
#include "game/sim/sim_event.hpp"
#include "scenes/jogo/fase_prog.hpp"
#include "ui/resultado_req.hpp"

namespace scenes {

class ConvitePopup;
class Jogo;

// The match screen's meeting point of the game server and the HUD: chat both
// ways with speech balloons, invitation pop-ups and their answers, the social
// window, the party panel, equipment requests, the tree editor in a match,
// the stage progress and its result window, the quest list and the
// reconnection notice. Made by the screen once the chat has its first lines;
// it listens to the connection service until it goes, and no handler of
// its own (signals, answers, timers) runs after it is gone.
class JogoRede : public engine::Trackable {
  public:
    // Refusal texts of "item.equipar" by error code.
    static constexpr std::array<std::pair<const char*, const char*>, 5> MOTIVOS = {{
        {"nivel", "Nivel insuficiente"},
        {"vocacao", "Outra vocacao"},
        {"arma_classe", "Arma que a classe nao usa"},
        {"duas_maos", "Arma de duas maos equipada"},
        {"item", "Item invalido"},
    }};
    static constexpr const char* MOTIVO_PADRAO = "Nao pode equipar";
    static constexpr const char* TXT_NAO_REMOVE = "Nao pode remover";
    static constexpr const char* TXT_EQUIPADO = "Equipado: %s";
    static constexpr const char* TXT_ONLINE = "Online: %s";
    static constexpr const char* TXT_ARVORE = "Arvore atualizada.";
    static constexpr const char* TXT_NIVEL = "+1 PONTO DE TALENTO  (tecla K)";
    static constexpr const char* TXT_CHEFE = "CHEFE DERROTADO: +1 PONTO DE TALENTO";
    static constexpr const char* TXT_ENTROU_GRUPO = "Voce entrou no grupo de %s.";
    static constexpr const char* TXT_ACEITO = "Aceito.";
    static constexpr const char* TXT_ENVIADO = "Convite enviado.";
    static constexpr const char* TXT_NAO_FOI = "Nao foi possivel.";
    static constexpr double ESPERA_RESULTADO_S = 0.9;
    static constexpr float POPUP_TOPO = 150;
    static constexpr float POPUP_SEPARACAO = 10;

    // Connects the connection service's signals and the chat, and writes the
    // "Online" line; a social state already held is handled at once.
    explicit JogoRede(Jogo& jogo);
    ~JogoRede() override;
    JogoRede(const JogoRede&) = delete;
    JogoRede& operator=(const JogoRede&) = delete;

    // Makes the screen's `result`, hidden, in its layer, and connects its ways on.
    void criar_resultado();
    // Sends the quest list to the HUD.
    void iniciar_quests();
    // Every event of every tick of the match view.
    void on_event(const sim::SimEvent& ev);
    // Rebuilds the party rows when a social state has come (every 0.4 s).
    void atualizar_grupo();
    // The inventory's requests; nothing changes before the server answers.
    void pedir_equipar(const std::string& item);
    void pedir_remover(const std::string& slot);
    // The player menu's "grupo.convidar", "trade.convidar" or "vip.adicionar".
    void convidar(const std::string& op, const std::string& nome);
    // Opens, closes or switches the social window; "" only opens or closes.
    void toggle_social(const std::string& tab = "");
    // Opens the tree editor, or closes it at once, dropping unconfirmed edits.
    void toggle_arvore();
    // The HUD's count of unspent talent points, from the player and the account.
    void talentos();

    // The text of a refused equip.
    static std::string motivo(const std::string& codigo);
    // The text of a refused social request.
    static std::string erro_social(const std::string& codigo);

    const engine::Dictionary& social_est() const { return social_est_; }
    const std::string& grupo_sig() const { return grupo_sig_; }
    int grupo_n() const { return grupo_n_; }
    bool res_mostrado() const { return res_mostrado_; }
    // The open invitation pop-ups, in the order they were made.
    std::vector<ConvitePopup*> popups() const;

  private:
    struct Popup {
        std::string chave;
        engine::NodeRef no;
    };

    void ao_chat(const std::string& canal, const std::string& autor, int64_t pid,
                 const std::string& texto);
    void fala(int64_t pid, const std::string& texto);
    void ao_social(const engine::Dictionary& estado);
    void ao_fase_prog(const engine::Dictionary& msg);
    void novo_popup(const std::string& chave, const std::string& tipo, const std::string& de);
    void responder(const std::string& chave, bool aceitar);
    void empilhar();
    void fechar_social();
    void fechar_arvore();
    void reabrir();
    void ao_repetir();
    void ao_proxima();
    void banner(const std::string& texto, engine::Color cor, int prioridade = -1);
    void som(const char* nome);
    void refrescar_jogador();

    // Sends a request; its answer reaches `depois` only while the screen is shown.
    void pedir(std::string op, engine::Dictionary args,
               std::function<void(const ui::ResultadoReq&)> depois);
    engine::Task<void> esperar(std::string op, engine::Dictionary args,
                               std::function<void(const ui::ResultadoReq&)> depois);
    engine::Task<void> centrar_social();
    engine::Task<void> mostrar_resultado(FaseProg p, std::string proxima, double par);
    bool ativo() const;

    Jogo& jogo_;
    engine::Dictionary social_est_;
    bool tem_social_ = false;
    std::string grupo_sig_;
    int grupo_n_ = -1;
    std::vector<Popup> popups_convite_;
    bool res_mostrado_ = false;

    std::vector<engine::ScopedConnection> conexoes_;
    // Waits for answers and timers end with this object.
    engine::TaskScope tarefas_;
};

}  // namespace scenes
