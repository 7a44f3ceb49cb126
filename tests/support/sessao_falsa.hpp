#pragma once

#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "ui/servico_sessao.hpp"

namespace support {

// The sign-in service for screens under test: whether a developer is signed
// in and whether tokens are held, as the test sets them; every sign-in and
// account request recorded, each answered when the test sets `resposta`; the
// restore answered by `restaurou`; the saved login kept in memory.
class SessaoFalsa : public engine::Node, public ui::ServicoSessao {
  public:
    SessaoFalsa() : engine::Node(ui::ServicoSessao::NOME) {}
    bool dev_ativo() const override { return dev; }

    struct Pedido {
        std::string tipo;  // "login" or "register"
        std::string username;
        std::string password;
    };

    engine::Task<ui::ApiResult> login(std::string username, std::string password) override {
        return pedir("login", std::move(username), std::move(password));
    }
    engine::Task<ui::ApiResult> register_(std::string username, std::string password) override {
        return pedir("register", std::move(username), std::move(password));
    }
    engine::Task<bool> restore() override {
        ++restauros;
        engine::Later<bool> r = restaurou;
        co_return co_await r;
    }
    engine::Dictionary load_credentials() const override { return salvo; }
    void save_credentials(const std::string& username, const std::string& password) override {
        salvo = engine::Dictionary{{"username", username}, {"password", password}};
    }
    void clear_credentials() override {
        salvo = engine::Dictionary{};
        ++limpezas;
    }
    bool tem_tokens() const override { return tokens; }

    bool dev = false;
    bool tokens = false;
    std::vector<Pedido> pedidos;
    engine::Later<ui::ApiResult> resposta;
    engine::Later<bool> restaurou;
    int restauros = 0;
    engine::Dictionary salvo;
    int limpezas = 0;

  private:
    engine::Task<ui::ApiResult> pedir(std::string tipo, std::string username,
                                      std::string password) {
        pedidos.push_back(Pedido{tipo, username, password});
        engine::Later<ui::ApiResult> r = resposta;
        co_return co_await r;
    }
};

}  // namespace support
