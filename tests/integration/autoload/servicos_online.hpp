#pragma once

// The online services of the client (Config, Api, Session, Chars and, when
// asked, Net) in a scene tree on a hand-driven clock, with the test web API
// and, when asked, the test game server on loopback. Each frame of the loop
// polls HTTP and the game server, then runs one frame of the tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "autoload/api.hpp"
#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/net.hpp"
#include "autoload/session.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/user_data.hpp"
#include "engine/net/http_client.hpp"
#include "engine/scene/task_scope.hpp"
#include "devserver/api_teste.hpp"
#include "support/scene_harness.hpp"
#include "devserver/servidor_jogo_teste.hpp"
#include "unit/autoload/pasta_usuario.hpp"

namespace online_teste {

inline autoload::Session::Ambiente ambiente_sessao(std::vector<std::string> args = {}) {
    autoload::Session::Ambiente a;
    a.args = std::move(args);
    a.id_dispositivo = [] { return std::string("maquina-teste"); };
    a.frase_fixa = "frase-de-teste-18c";
    return a;
}

class ServicosOnline : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::UserData::write(autoload::Config::CONFIG_PATH,
                                            "{\"server_local\": \"" + web_.url() + "\"}")
                        .ok);
    }
    void TearDown() override { scope_.cancel_all(); }

    // Makes the services; `com_net` adds the connection service.
    void criar(autoload::Session::Ambiente amb = ambiente_sessao(), bool com_net = false) {
        config_ =
            h_.root()->add(std::make_unique<autoload::Config>(false, std::vector<std::string>{}));
        api_ = h_.root()->add(std::make_unique<autoload::Api>(http_));
        session_ = h_.root()->add(std::make_unique<autoload::Session>(std::move(amb), config_));
        chars_ = h_.root()->add(std::make_unique<autoload::Chars>());
        if (com_net) {
            autoload::Net::Ambiente na;
            na.hash_mapa = [](const std::string&) { return std::string(); };
            net_ = h_.root()->add(std::make_unique<autoload::Net>(na));
        }
        h_.step();
    }

    void quadro() {
        http_.poll();
        if (servidor_) servidor_->poll();
        h_.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Runs the task to its end (at most 20 s of real time).
    template <class T>
    std::optional<T> rodar(engine::Task<T> t) {
        std::optional<T> out;
        engine::TaskScope scope;
        scope.start(guardar(std::move(t), out));
        ate([&] { return out.has_value(); });
        return out;
    }
    bool rodar(engine::Task<void> t) {
        bool fim = false;
        engine::TaskScope scope;
        scope.start(terminar(std::move(t), fim));
        ate([&] { return fim; });
        return fim;
    }
    // Starts the task in the fixture's own scope and leaves it running.
    template <class T>
    void comecar(engine::Task<T> t, std::optional<T>& out) {
        scope_.start(guardar(std::move(t), out));
    }
    template <class F>
    bool ate(F pronto, double segundos = 20.0) {
        auto fim = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<int>(segundos * 1000));
        while (!pronto()) {
            if (std::chrono::steady_clock::now() > fim) return false;
            quadro();
        }
        return true;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& p : web_.pedidos()) out.push_back(p.path);
        return out;
    }

    // First, so that it outlives the services it holds the folder for.
    autoload_teste::PastaUsuario pasta_{"servicos_online"};
    devserver::ApiTeste web_;
    std::unique_ptr<devserver::ServidorJogoTeste> servidor_;
    engine::HttpClient http_;
    testing_support::SceneHarness h_;
    engine::TaskScope scope_;
    autoload::Config* config_ = nullptr;
    autoload::Api* api_ = nullptr;
    autoload::Session* session_ = nullptr;
    autoload::Chars* chars_ = nullptr;
    autoload::Net* net_ = nullptr;

  private:
    template <class T>
    static engine::Task<void> guardar(engine::Task<T> t, std::optional<T>& out) {
        out = co_await std::move(t);
    }
    static engine::Task<void> terminar(engine::Task<void> t, bool& fim) {
        co_await std::move(t);
        fim = true;
    }
};

}  // namespace online_teste
