#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class HBoxContainer;
class Label;
}  // namespace engine

namespace scenes {

// The first screen: the title while the update check runs, its outcome (a
// restart, a reopen, a reinstall or an error text), the "--fase=" switch,
// then the session kept from the last run, and the hand-over to the router.
// It keeps nothing: what crosses screens lives in the global services.
class Boot : public engine::Control {
  public:
    static constexpr const char* TITULO = "QUELVAR";
    static constexpr const char* CARREGANDO = "Carregando...";
    static constexpr const char* REINICIANDO = "Atualizado! Reiniciando...";
    static constexpr const char* REABRIR = "Atualizado! Feche o jogo e abra de novo.";
    static constexpr const char* NOVA_VERSAO = "Nova versao disponivel.";
    static constexpr const char* BAIXANDO = "Baixando...";
    static constexpr const char* INSTALE = "Instale o arquivo baixado e abra o jogo de novo.";
    static constexpr const char* FECHAR = "Fechar";
    static constexpr const char* ATUALIZAR = "Atualizar";
    static constexpr const char* SAIR = "Sair";
    static constexpr const char* CHAVE_FASE = "--fase=";
    static constexpr double ESPERA_REINICIAR_S = 0.8;
    static constexpr double ESPERA_ERRO_S = 2.0;

    Boot();

    // The stage id of the last "--fase=" argument; "" when there is none.
    static std::string fase_pedida(const std::vector<std::string>& args);

    engine::Label& status() const { return *status_; }
    // The button with that text, when the outcome added it.
    engine::Button* botao(std::string_view texto) const;
    // True once the start-up ran to its hand-over or stopped on an outcome.
    bool terminou() const { return terminou_; }

  protected:
    void on_enter_tree() override;

  private:
    void montar();
    engine::Task<void> iniciar();
    engine::Task<void> atualizar();
    // Sets the router's one-shot callback for a stage named on the command line.
    void preparar_fase();
    engine::Button* adicionar_botao(const char* texto, const char* variante, const char* tamanho);

    bool montada_ = false;
    bool terminou_ = false;
    engine::Label* status_ = nullptr;
    engine::HBoxContainer* botoes_ = nullptr;
};

}  // namespace scenes
