#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "autoload/net.hpp"
#include "engine/scene/task_scope.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/transporte_enet.hpp"
#include "support/log_capturado.hpp"
#include "support/scene_harness.hpp"
#include "devserver/servidor_jogo_completo.hpp"

namespace net_test {

// The value a coroutine of the test ends with.
template <class T>
struct Fim {
    bool pronto = false;
    T valor{};
};

template <class T>
engine::Task<void> guardar(engine::Task<T> t, std::shared_ptr<Fim<T>> fim) {
    fim->valor = co_await std::move(t);
    fim->pronto = true;
}

struct Envio {
    int canal = 0;
    std::vector<uint8_t> bytes;
    bool confiavel = false;
};

// The ENet transport, keeping a copy of every send.
class TransporteGravado : public net::TransporteEnet {
  public:
    explicit TransporteGravado(std::shared_ptr<std::vector<Envio>> log) : log_(std::move(log)) {}
    engine::NetError enviar(const net::Peer& peer, int canal, const std::vector<uint8_t>& bytes,
                            bool confiavel) override {
        log_->push_back({canal, bytes, confiavel});
        return TransporteEnet::enviar(peer, canal, bytes, confiavel);
    }

  private:
    std::shared_ptr<std::vector<Envio>> log_;
};

using support::LogCapturado;

// Net in a scene tree on a hand-driven clock, against the test game server on
// loopback. Each frame serves the server, then advances the clock 16 ms and
// runs the client's frame (transport poll, then coroutines).
class NetRede : public ::testing::Test {
  protected:
    static constexpr double DT = 0.016;

    void SetUp() override {
        ASSERT_TRUE(srv_.iniciar());
        criar_net({});
    }

    void criar_net(autoload::Net::Ambiente amb) {
        if (!amb.hash_mapa) {
            amb.hash_mapa = [this](const std::string& slug) {
                consultas_.push_back(slug);
                auto it = hashes_.find(slug);
                return it == hashes_.end() ? std::string() : it->second;
            };
        }
        if (!amb.fabrica) {
            auto log = envios_;
            amb.fabrica = [log] { return std::make_unique<TransporteGravado>(log); };
        }
        net_ = h_.root()->add(std::make_unique<autoload::Net>(std::move(amb)));
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            srv_.poll();
            h_.step(DT);
        }
    }
    // Frames until `pronto`, at most `max` of them; false when it never held.
    template <class F>
    bool ate(F pronto, int max = 2000) {
        for (int i = 0; i < max; ++i) {
            if (pronto()) return true;
            frame();
        }
        return pronto();
    }
    uint64_t agora_ms() { return h_.clock().now_us() / 1000; }

    template <class T>
    std::shared_ptr<Fim<T>> rodar(engine::Task<T> t) {
        auto fim = std::make_shared<Fim<T>>();
        tarefas_.start(guardar<T>(std::move(t), fim));
        return fim;
    }

    std::shared_ptr<Fim<bool>> iniciar_conexao(const std::string& ticket = "dev:ana",
                                               engine::Vector2i vista = {1280, 720}) {
        return rodar(net_->conectar("127.0.0.1", srv_.porta(), ticket, vista));
    }
    // Connects and runs until online and the server has the client.
    bool conectar(const std::string& ticket = "dev:ana") {
        auto fim = iniciar_conexao(ticket);
        if (!ate([&] { return fim->pronto; })) return false;
        frame(2);
        return fim->valor && srv_.primeiro() != nullptr;
    }
    engine::Task<autoload::ResultadoReq> pedir(const std::string& op,
                                               engine::Dictionary args = {}) {
        return net_->req(op, std::move(args));
    }

    testing_support::SceneHarness h_;
    devserver::ServidorJogoCompleto srv_;
    autoload::Net* net_ = nullptr;
    std::vector<Envio> envios(int canal) const {
        std::vector<Envio> out;
        for (const auto& e : *envios_)
            if (e.canal == canal) out.push_back(e);
        return out;
    }

    std::shared_ptr<std::vector<Envio>> envios_ = std::make_shared<std::vector<Envio>>();
    std::map<std::string, std::string> hashes_;
    std::vector<std::string> consultas_;
    engine::TaskScope tarefas_;  // last: its coroutines go before Net and the server
};

}  // namespace net_test
