#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "ui/med_window.hpp"
#include "ui/resultado_req.hpp"

namespace engine {
class Button;
class Label;
class LineEdit;
class VBoxContainer;
}  // namespace engine

namespace sim {
struct Entity;
}

namespace ui {
class ServicoRede;
}  // namespace ui

namespace hud {

// The party, the friends list and the trade between two players, as the game
// server last sent them. Nothing changes here: every action is a request and
// the outcome comes back with the server's next state; only a refusal shows,
// in the message line under the tabs.
class SocialWindow : public ui::MedWindow {
  public:
    static constexpr float LARGURA = 700;
    static constexpr float ALTURA = 520;
    static constexpr int LIMITE_GRUPO = 5;
    static constexpr int MAX_NOME = 24;
    static constexpr int MAX_OFERTA = 8;

    static constexpr std::array<std::pair<const char*, const char*>, 22> ERROS = {{
        {"offline", "Jogador nao encontrado (ele precisa estar online)."},
        {"voce_mesmo", "Voce nao pode escolher a si mesmo."},
        {"ja_no_grupo", "Ele ja esta no seu grupo."},
        {"alvo_em_grupo", "Ele ja esta em outro grupo."},
        {"so_o_lider", "So o lider pode fazer isso."},
        {"grupo_cheio", "O grupo esta cheio (5)."},
        {"ja_vip", "Ele ja esta na sua lista VIP."},
        {"vip_cheio", "Sua lista VIP esta cheia."},
        {"em_troca", "Alguem ja esta em uma troca."},
        {"longe", "Chegue mais perto para trocar."},
        {"so_na_cidade", "Trocas so na cidade."},
        {"morto", "Nao e possivel trocar morto."},
        {"alvo_ocupado", "Esse jogador tem convites demais."},
        {"sem_convite", "O convite expirou."},
        {"ja_em_grupo", "Voce ja esta em um grupo."},
        {"sem_grupo", "Voce nao esta em um grupo."},
        {"ouro", "Ouro insuficiente."},
        {"itens", "Itens invalidos."},
        {"mochila_cheia", "A mochila de alguem esta cheia."},
        {"sem_troca", "Nao ha troca aberta."},
        {"nao_esta", "Ele nao esta na lista."},
        {"rate", "Devagar..."},
    }};
    static constexpr const char* ERRO_PADRAO = "Nao foi possivel (%s).";
    // The refusal text of an answer's code; a code not in the table names itself.
    static std::string texto_erro(const std::string& codigo);

    // The structure signature of a state shown on a tab: what decides whether
    // the body is rebuilt (members' health is left out).
    static std::string assinatura(const std::string& aba, const engine::Dictionary& estado);
    // A gold field's text as an offer: a whole number of at least 0, else 0.
    static int64_t ouro_do_campo(const std::string& texto);

    SocialWindow();

    // With a `net`, shows its current state and follows its changes while
    // the window is on the screen; without one the window sends nothing.
    void setup(ui::ServicoRede* net, std::weak_ptr<const sim::Entity> entity);
    void aplicar(const engine::Dictionary& estado);
    void abrir_aba(const std::string& aba);

    const std::string& aba() const { return aba_; }
    const engine::Dictionary& estado() const { return estado_; }
    // Bag indices marked for the own offer, in the order they were marked.
    std::vector<int> marcados() const;

    engine::Label* mensagem() const { return mensagem_; }
    engine::VBoxContainer* corpo() const { return corpo_; }
    engine::VBoxContainer* convites() const { return convites_; }
    engine::LineEdit* campo_nome() const { return campo_nome_; }
    engine::LineEdit* campo_ouro() const { return campo_ouro_; }
    engine::Button* botao_aba(const std::string& aba) const;

  protected:
    void on_exit_tree() override;

  private:
    struct Marca {
        int indice;
        std::string item;  // what the slot held when it was marked
    };

    void reconstruir();
    void atualizar_vida();
    void estilizar_abas();
    void linha_convite(const engine::Dictionary& convite);
    void corpo_grupo();
    void corpo_vip();
    void corpo_troca();
    engine::LineEdit* campo_de_nome(engine::Node* pai, const std::string& dica,
                                    const std::string& botao, const std::string& op);
    void alternar(int indice);
    void oferecer();
    std::vector<std::string> bolsa() const;

    void pedir(const std::string& op, engine::Dictionary args);
    void resposta(const ui::ResultadoReq& r);
    static engine::Task<void> esperar(engine::Task<ui::ResultadoReq> pedido,
                                      engine::NodeRef janela);

    engine::NodeRef net_;
    std::weak_ptr<const sim::Entity> entity_;
    std::string aba_ = "grupo";
    engine::Dictionary estado_;
    std::string assinatura_;
    bool montada_ = false;
    engine::Connection social_conn_;

    std::map<std::string, engine::Button*> abas_;
    engine::VBoxContainer* convites_ = nullptr;
    engine::VBoxContainer* corpo_ = nullptr;
    engine::Label* mensagem_ = nullptr;

    std::map<std::string, engine::Label*> vidas_;
    engine::LineEdit* campo_nome_ = nullptr;
    engine::LineEdit* campo_ouro_ = nullptr;
    std::vector<Marca> marcas_;
    std::vector<engine::Button*> slots_;
};

}  // namespace hud
