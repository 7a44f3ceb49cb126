#pragma once

#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace scenes {

// Shown when the game server cannot be reached: the router's text, a way
// back to sign-in and a retry of the connection.
class ServidorIndisponivel : public engine::Control {
  public:
    static constexpr const char* TITULO = "Servidor indisponível";
    static constexpr const char* PADRAO = "Não foi possível conectar ao servidor.";
    static constexpr const char* VOLTAR = "Voltar";
    static constexpr const char* TENTAR = "Tentar de novo";
    static constexpr const char* AGUARDE = "Aguarde...";

    ServidorIndisponivel();

    bool busy() const { return busy_; }
    engine::Label& mensagem() const { return *mensagem_; }
    engine::Button& voltar() const { return *voltar_; }
    engine::Button& tentar() const { return *tentar_; }

  protected:
    void on_enter_tree() override;

  private:
    void montar();
    void ao_voltar();
    void ao_tentar();

    bool montada_ = false;
    bool busy_ = false;
    engine::Label* mensagem_ = nullptr;
    engine::Button* voltar_ = nullptr;
    engine::Button* tentar_ = nullptr;
};

}  // namespace scenes
