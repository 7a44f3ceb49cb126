#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "ui/servico_router.hpp"

namespace support {

// The screen router for screens under test: it records the screens asked
// for (without changing any) and keeps the loading overlay's state, with the
// error form's two actions for the test to press. Entering the game server
// succeeds at once, or answers when the test sets `entrada`.
class RouterFalso : public engine::Node, public ui::ServicoRouter {
  public:
    RouterFalso() { set_name(NOME); }

    engine::Later<bool> go_to(const std::string& path) override {
        idas.push_back(path);
        engine::Later<bool> l;
        l.set(true);
        return l;
    }
    engine::Later<bool> entrar_online() override {
        ++entradas;
        if (entrada) return *entrada;
        engine::Later<bool> l;
        l.set(true);
        return l;
    }

    void mostrar_carregando(const std::string& texto, const engine::Dictionary&,
                            const engine::Dictionary& opcoes) override {
        visivel = true;
        curto = opcoes.get_bool("curto", false);
        texto_carregando = texto;
        erro.clear();
        ++mostrou;
    }
    void progresso_carregando(double f) override { progresso.push_back(f); }
    void erro_carregando(const std::string& msg, ui::Operacao ao_tentar,
                         ui::Operacao ao_voltar) override {
        visivel = true;
        erro = msg;
        tentar = std::move(ao_tentar);
        voltar = std::move(ao_voltar);
    }
    void esconder_carregando(bool imediato) override {
        visivel = false;
        escondeu_imediato = imediato;
        ++escondeu;
    }
    bool carregando_visivel() const override { return visivel; }
    std::string& aviso_login_ref() override { return aviso_login; }
    std::string& erro_conexao_ref() override { return erro_conexao; }
    std::function<void()>& depois_de_conectar_ref() override { return depois_de_conectar; }
    bool busy() const override { return ocupado; }

    std::vector<std::string> idas;
    bool visivel = false;
    bool curto = false;
    std::string texto_carregando;
    std::vector<double> progresso;
    std::string erro;
    ui::Operacao tentar;
    ui::Operacao voltar;
    int mostrou = 0;
    int escondeu = 0;
    bool escondeu_imediato = false;
    int entradas = 0;
    bool ocupado = false;
    std::optional<engine::Later<bool>> entrada;
    std::string aviso_login;
    std::string erro_conexao;
    std::function<void()> depois_de_conectar;
};

}  // namespace support
