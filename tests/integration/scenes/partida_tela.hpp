#pragma once

// The client's services and its screens in a scene tree on a fake frame
// clock, drawn by the software renderer, against the game rules of the local
// development server and its web API on loopback. Each frame serves the web
// API and the game server, runs a server tick every 50 ms of the fake clock
// (20 a second) and then one frame of the tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "autoload/api.hpp"
#include "autoload/atualizador.hpp"
#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/net.hpp"
#include "autoload/router.hpp"
#include "autoload/session.hpp"
#include "autoload/telas.hpp"
#include "devserver/api_teste.hpp"
#include "devserver/servidor_jogo_completo.hpp"
#include "engine/core/user_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/net/http_client.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/task_scope.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/net/transporte_ws.hpp"
#include "game/view/map_view.hpp"
#include "game/world/mapa_fonte.hpp"
#include "scenes/jogo/jogo.hpp"
#include "support/dados_da_partida.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"
#include "support/shots.hpp"
#include "ui/assado_cache.hpp"
#include "ui/servico_atualizador.hpp"
#include "unit/autoload/pasta_usuario.hpp"

namespace partida_tela {

using autoload::Router;
using engine::Dictionary;
using engine::Vector2;

constexpr int W = 1280, H = 720;
// A frame a server tick: the screen's waits and fades run on the same clock,
// with a third of the frames of a 60 Hz loop.
constexpr double TICK_S = 0.05;
constexpr double DT = TICK_S;

class PartidaTela : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::usar_dados_da_partida(); }

    void SetUp() override { preparar(false); }
    void TearDown() override {
        tarefas_.cancel_all();
        if (net_) net_->desconectar();
        ui::AssadoCache::desligar();
        view::MapView::usar_renderer(nullptr);
    }

    // The server, the services and the screens; `ws` connects over WebSocket.
    void preparar(bool ws) {
        ws_ = ws;
        srv_.base().opcoes().salas = true;
        srv_.base().opcoes().websocket = ws;
        srv_.jogar();
        ASSERT_TRUE(srv_.iniciar());
        web_.set_ticket({std::string("127.0.0.1"), srv_.porta()});
        srv_.base().dono_ticket = [this](const std::string& t) { return web_.dono_do_ticket(t); };
        ASSERT_TRUE(engine::UserData::write(autoload::Config::CONFIG_PATH,
                                            "{\"server_local\": \"" + web_.url() + "\"}")
                        .ok);

        renderer_ = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer_, nullptr);
        view::MapView::usar_renderer(renderer_.get());
        ui::AssadoCache::Ambiente assar;
        assar.tree = &h_.tree();
        assar.renderer = renderer_.get();
        ui::AssadoCache::ligar(std::move(assar));
        engine::Gui::of(h_.tree()).set_viewport_size({float(W), float(H)});

        engine::Node* raiz = h_.root();
        config_ = raiz->add(std::make_unique<autoload::Config>(false, std::vector<std::string>{}));
        api_ = raiz->add(std::make_unique<autoload::Api>(http_));
        autoload::Session::Ambiente sa;
        sa.id_dispositivo = [] { return std::string("maquina-teste"); };
        sa.frase_fixa = "frase-de-teste-partida";
        session_ = raiz->add(std::make_unique<autoload::Session>(std::move(sa), config_));
        autoload::Net::Ambiente na;
        na.hash_mapa = [](const std::string& slug) { return world::MapaFonte::hash(slug); };
        if (ws) {
            const std::string url =
                "ws://127.0.0.1:" + std::to_string(srv_.base().porta_ws()) + "/";
            na.fabrica = [url] {
                auto t = std::make_unique<net::TransporteWs>();
                t->url = url;
                return t;
            };
        }
        net_ = raiz->add(std::make_unique<autoload::Net>(std::move(na)));
        net_->zona.connect(*net_, [this](const Dictionary&) { ++zonas_; });
        chars_ = raiz->add(std::make_unique<autoload::Chars>());
        router_ = raiz->add(std::make_unique<Router>());
        input_ = raiz->add(std::make_unique<input::Input2>());
        autoload::Atualizador::Ambiente aa;
        aa.plataforma = "linux";
        atualizador_ = std::make_unique<autoload::Atualizador>(http_, std::move(aa));
        h_.tree().attachment<ui::ServicoAtualizador::Vaga>().servico = atualizador_.get();
        autoload::Telas::registrar(h_.tree());
        quadro();
    }

    // One frame of the whole system (`dt` on the fake clock).
    void quadro(double dt = DT) {
        http_.poll();
        srv_.poll();
        tick_s_ += dt;
        if (tick_s_ >= TICK_S - 1e-9) {
            tick_s_ -= TICK_S;
            srv_.base().enviar_snapshots();
            srv_.poll();
        }
        // TCP on loopback (WebSocket) needs a moment of real time to deliver.
        if (ws_) std::this_thread::sleep_for(std::chrono::microseconds(300));
        h_.step(dt);
    }
    template <class F>
    bool ate(F pronto, int max = 1200, double dt = DT) {
        for (int i = 0; i < max; ++i) {
            if (pronto()) return true;
            quadro(dt);
        }
        return pronto();
    }
    // Frames (with real time between them) until `pronto`, for the handshakes.
    template <class F>
    bool ate_real(F pronto, double segundos = 10.0, double dt = DT) {
        const auto fim = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(segundos * 1000));
        while (!pronto()) {
            if (std::chrono::steady_clock::now() > fim) return false;
            quadro(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    template <class T>
    std::optional<T> rodar(engine::Task<T> t) {
        auto out = std::make_shared<std::optional<T>>();
        tarefas_.start(guardar(std::move(t), out));
        ate_real([&] { return out->has_value(); });
        return *out;
    }

    std::string atual() { return h_.tree().current_screen_path(); }
    scenes::Jogo* jogo() {
        return atual() == Router::GAME_SCENE
                   ? dynamic_cast<scenes::Jogo*>(h_.tree().current_screen())
                   : nullptr;
    }
    // The match screen runs (its start is over) and the router is still.
    bool jogando() {
        scenes::Jogo* j = jogo();
        return j && j->rodando() && !router_->busy();
    }

    // Sign-up on the web API, then the router connects and, as the lobby
    // would, opens the hub.
    void entrar_no_hub() {
        auto r = rodar(session_->register_("ana", "senha-da-ana"));
        ASSERT_TRUE(r && r->ok);
        router_->depois_de_conectar = [this] {
            chars_->in_hub = true;
            router_->go_to(Router::GAME_SCENE);
        };
        engine::Later<bool> ok = router_->entrar_online();
        ASSERT_TRUE(ate_real([&] { return ok.is_ready(); }));
        ASSERT_TRUE(ok.value()) << session_->erro_msg;
        ASSERT_TRUE(ate([&] { return jogando(); }));
        ASSERT_EQ(jogo()->sala_id, "cidade");
        ASSERT_TRUE(ate([&] { return eu() && jogo()->sim->local_confirmado; }));
    }

    // The match screen runs in room `sala` with the local player confirmed.
    bool em_jogo(const std::string& sala) {
        return jogando() && jogo()->sala_id == sala && jogo()->sim->local_confirmado;
    }

    // The local player as the client predicts it.
    sim::Entity* eu() {
        scenes::Jogo* j = jogo();
        return j && j->player ? j->player.get() : nullptr;
    }
    sim::Entity* no_servidor() {
        for (const net::Peer& p : srv_.base().online()) {
            if (srv_.base().cliente(p)->conta == "ana") return srv_.base().jogador(p);
        }
        return nullptr;
    }
    net::Peer peer_ana() {
        for (const net::Peer& p : srv_.base().online()) {
            if (srv_.base().cliente(p)->conta == "ana") return p;
        }
        return nullptr;
    }

    // --- Real input ---
    void tecla(int fisica, bool desce) {
        engine::KeyEvent k;
        k.physical = fisica;
        k.keycode = fisica;
        k.pressed = desce;
        h_.inject(k);
    }
    void apertar(int fisica) {
        tecla(fisica, true);
        quadro();
        tecla(fisica, false);
        quadro();
    }
    void clicar(Vector2 em) {
        engine::MouseMotionEvent m;
        m.position = em;
        h_.inject(m);
        quadro();
        h_.click(em);
        quadro();
    }
    void clicar(const engine::Control* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->is_visible_in_tree());
        const engine::Rect2 r = b->global_rect();
        clicar(r.position + r.size / 2.0f);
    }
    // Walks with the arrow keys towards `alvo` until the player is within
    // `perto` of it, or `parar` holds (a transfer took it away: then it
    // returns in the frame that saw it, the keys' release queued).
    template <class F>
    bool andar_ate(Vector2 alvo, F parar, float perto = 0.25f, int max = 900) {
        const int teclas[4] = {engine::keys::LEFT, engine::keys::RIGHT, engine::keys::UP,
                               engine::keys::DOWN};
        bool presas[4] = {false, false, false, false};
        auto soltar = [&] {
            for (int i = 0; i < 4; ++i) {
                if (presas[i]) tecla(teclas[i], false);
                presas[i] = false;
            }
        };
        for (int i = 0; i < max; ++i) {
            if (parar()) {
                soltar();
                return true;
            }
            sim::Entity* e = eu();
            if (!e) {
                soltar();
                return false;
            }
            const Vector2 d = alvo - e->pos;
            if (d.length() < perto) {
                soltar();
                quadro();
                return true;
            }
            const float f = 0.08f;
            const bool quer[4] = {d.x<-f, d.x> f, d.y<-f, d.y> f};
            for (int k = 0; k < 4; ++k) {
                if (quer[k] != presas[k]) tecla(teclas[k], quer[k]);
                presas[k] = quer[k];
            }
            quadro();
        }
        soltar();
        return false;
    }
    bool andar_ate(Vector2 alvo, float perto = 0.25f) {
        return andar_ate(
            alvo, [] { return false; }, perto);
    }

    // The visible button of the screens that reads `texto` (the last one
    // added when several do), or null.
    engine::Button* botao(const std::string& texto, engine::Node* sob = nullptr) {
        engine::Button* achado = nullptr;
        procurar(sob ? sob : h_.root(), [&](engine::Node* n) {
            auto* b = dynamic_cast<engine::Button*>(n);
            if (b && b->text() == texto && b->is_visible_in_tree()) achado = b;
        });
        return achado;
    }
    // Clicks into a text field and types `texto` as the keyboard would.
    void escrever(engine::Control& campo, const std::string& texto) {
        clicar(&campo);
        h_.inject(engine::TextInputEvent{texto});
        quadro();
    }
    template <class Tela>
    Tela* tela() {
        return router_->busy() ? nullptr : dynamic_cast<Tela*>(h_.tree().current_screen());
    }

    // The picture the player sees now, kept as shots/<prefixo><nome>.png.
    engine::Image foto(const std::string& nome, const std::string& prefixo = "partida_") {
        renderer_->clear(engine::Color(0, 0, 0, 1));
        h_.tree().draw(*renderer_);
        engine::Image img = renderer_->read_pixels();
        const std::filesystem::path dir = support::shots_dir();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img.save_png((dir / (prefixo + nome + ".png")).string()));
        return img;
    }

    // First, so that it outlives the services it holds the folder for.
    autoload_teste::PastaUsuario pasta_{"partida_tela"};
    devserver::ServidorJogoCompleto srv_;
    devserver::ApiTeste web_;
    engine::HttpClient http_;
    std::unique_ptr<autoload::Atualizador> atualizador_;
    std::unique_ptr<engine::Renderer> renderer_;
    testing_support::SceneHarness h_;
    autoload::Config* config_ = nullptr;
    autoload::Api* api_ = nullptr;
    autoload::Session* session_ = nullptr;
    autoload::Net* net_ = nullptr;
    autoload::Chars* chars_ = nullptr;
    Router* router_ = nullptr;
    input::Input2* input_ = nullptr;
    bool ws_ = false;
    int zonas_ = 0;              // zone transfers the server pushed
    double tick_s_ = 0.0;        // fake time since the last server tick
    engine::TaskScope tarefas_;  // last: its coroutines go before the services

  private:
    template <class F>
    static void procurar(engine::Node* n, const F& f) {
        f(n);
        for (engine::Node* c : n->children()) procurar(c, f);
    }
    template <class T>
    static engine::Task<void> guardar(engine::Task<T> t, std::shared_ptr<std::optional<T>> out) {
        *out = co_await std::move(t);
    }
};

}  // namespace partida_tela
