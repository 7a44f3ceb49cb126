#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "ui/servico_router.hpp"

namespace support {

// The screen router for screens under test: it records where screens asked
// to go and changes nothing.
class RouterFalso : public engine::Node, public ui::ServicoRouter {
  public:
    RouterFalso() : engine::Node(NOME) {}

    engine::Later<bool> go_to(const std::string& path) override {
        destinos.push_back(path);
        engine::Later<bool> feito;
        feito.set(true);
        return feito;
    }
    engine::Later<bool> entrar_online() override {
        ++entradas;
        engine::Later<bool> feito;
        feito.set(true);
        return feito;
    }
    void mostrar_carregando(const std::string& texto, const engine::Dictionary&,
                            const engine::Dictionary&) override {
        carregando = texto;
    }
    void progresso_carregando(double) override {}
    void erro_carregando(const std::string&, ui::Operacao, ui::Operacao) override {}
    void esconder_carregando(bool) override { carregando.clear(); }
    bool carregando_visivel() const override { return !carregando.empty(); }

    std::vector<std::string> destinos;
    int entradas = 0;
    std::string carregando;
};

}  // namespace support
