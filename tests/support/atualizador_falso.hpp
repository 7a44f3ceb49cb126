#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/scene_tree.hpp"
#include "ui/servico_atualizador.hpp"

namespace support {

// The updater for the boot screen under test: `checar` ends when the test sets
// `checado` and then gives `estado_dado`; the full install ends when it sets
// `instalado` and then gives `estado_instalar`. Every call is counted.
class AtualizadorFalso : public ui::ServicoAtualizador {
  public:
    // Put into the tree's slot, so the screens of `tree` find it.
    void ligar(engine::SceneTree& tree) { tree.attachment<Vaga>().servico = this; }

    engine::Task<void> checar() override {
        ++checagens;
        engine::Later<bool> fim = checado;
        co_await fim;
        estado_ = estado_dado;
        mensagem_ = mensagem_dada;
    }
    const std::string& estado() const override { return estado_; }
    const std::string& mensagem() const override { return mensagem_; }
    engine::Signal<const std::string&, float>& sinal_progresso() override { return progresso; }
    void reiniciar() override { ++reinicios; }
    engine::Task<void> instalar_completo() override {
        ++instalacoes;
        engine::Later<bool> fim = instalado;
        co_await fim;
        estado_ = estado_instalar;
        mensagem_ = mensagem_instalar;
    }
    void boot_ok() override { ++boots_ok; }

    std::string estado_dado = "ok";
    std::string mensagem_dada;
    std::string estado_instalar = "ok";
    std::string mensagem_instalar;
    engine::Later<bool> checado;
    engine::Later<bool> instalado;
    engine::Signal<const std::string&, float> progresso;
    int checagens = 0;
    int reinicios = 0;
    int instalacoes = 0;
    int boots_ok = 0;

  private:
    std::string estado_;
    std::string mensagem_;
};

}  // namespace support
