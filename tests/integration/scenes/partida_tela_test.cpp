// A player's walk through the match screen against the local development
// server: the hub and a potion bought from its alchemist, the portal to the
// open zone, the stairs down, a stage entered from a parked mirror up to its
// result; a kick and a lost reconnection back to sign-in; the walk again over
// WebSocket.
#include "partida_tela.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/label.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/shop_window.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/cidade.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/jogo/result_window.hpp"
#include "ui/tela_carregando.hpp"

namespace partida_tela {
namespace {

using engine::Array;

class Percurso : public PartidaTela {
  protected:
    // Hub, shop, portal, stairs and a stage, with a shot of each step (of
    // the last one only unless `fotos`). With `clique` the player goes to the
    // shop by a click on its keeper, else with the arrow keys and the talk
    // button.
    void percurso(const std::string& prefixo, bool fotos, bool clique) {
        auto marco = [&](const std::string& nome) {
            if (fotos || nome == "9_resultado") foto(prefixo + nome);
        };
        entrar_no_hub();
        if (HasFatalFailure()) return;
        scenes::Jogo* j = jogo();
        EXPECT_TRUE(j->hub);
        marco("1_cidade");

        // The bag opens and closes with its key.
        apertar(engine::keys::I);
        ASSERT_TRUE(j->inventory->is_visible());
        EXPECT_TRUE(j->janela_aberta());
        marco("1_inventario");
        apertar(engine::keys::I);
        EXPECT_FALSE(j->inventory->is_visible());

        // The server pays out some gold.
        no_servidor()->gold = 60;
        ASSERT_TRUE(ate([&] { return eu()->gold == 60; }));

        const world::NpcRecord alquimista = world::Cidade::npc("alquimista");
        if (clique) {
            // A click on the alchemist: the player walks there and talks on arrival.
            const Vector2 tile(float(alquimista.get_float("x") + 0.5),
                               float(alquimista.get_float("y") + 0.3));
            clicar(j->gs->global_transform().xform(tile * scenes::Jogo::TILE_PX));
            EXPECT_EQ(j->_npc_pending, "alquimista");
            ASSERT_TRUE(ate([&] { return j->shop.alive(); }));
            EXPECT_LT(eu()->pos.distance_to(world::Npcs::ponto_de_falar(alquimista)), 1.0f);
        } else {
            // Walk there with the arrow keys and talk to her.
            ASSERT_TRUE(andar_ate(world::Npcs::ponto_de_falar(alquimista)));
            ASSERT_TRUE(ate([&] { return j->_falar_btn && j->_falar_btn->is_visible(); }));
            EXPECT_EQ(j->_falar_btn->text(), "Falar com " + alquimista.get_string("nome"));
            marco("2_perto_do_npc");
            clicar(j->_falar_btn);
        }
        auto* loja = j->shop.get_as<hud::ShopWindow>();
        ASSERT_NE(loja, nullptr);
        ASSERT_TRUE(loja->eh_pocoes());

        marco("3_loja");
        const int64_t preco = world::Cidade::pocao("vida").get_int("compra");
        const int64_t antes = no_servidor()->potions[1];
        clicar(loja->botao_comprar());
        ASSERT_TRUE(ate([&] { return !loja->ocupado(); }));
        EXPECT_EQ(no_servidor()->potions[1], antes + 1) << loja->mensagem()->text();
        EXPECT_EQ(no_servidor()->gold, 60 - preco);
        ASSERT_TRUE(ate([&] { return eu()->gold == 60 - preco; }));
        EXPECT_EQ(eu()->potions[1], antes + 1);
        marco("4_compra");
        clicar(loja->close_button());
        ASSERT_TRUE(ate([&] { return !j->shop.alive(); }));

        // The portal: the server moves the player to the open zone, the
        // overlay covers the loading and the screen is built again there.
        int zonas = zonas_;
        auto em_transito = [&] { return zonas_ > zonas; };
        ASSERT_TRUE(andar_ate({6.5f, 14.5f}, em_transito, 0.3f));
        ASSERT_TRUE(andar_ate({4.0f, 13.0f}, em_transito, 0.1f));
        ASSERT_TRUE(em_transito());
        // The frame the transfer came in: a quick entry may hide it two frames on.
        EXPECT_TRUE(router_->carregando_visivel());
        marco("5_carregando");
        ASSERT_TRUE(ate([&] { return em_jogo("vale_sombrio"); }));
        j = jogo();
        EXPECT_TRUE(j->via_zona);
        EXPECT_TRUE(j->zona_livre);
        EXPECT_FALSE(j->hub);
        EXPECT_EQ(net_->sala_id, "vale_sombrio");
        EXPECT_LT(eu()->pos.distance_to(world::Zonas::chegada("vale_sombrio", "chegada-cidade")),
                  0.6f);
        ASSERT_TRUE(ate([&] { return !router_->carregando_visivel(); }));
        for (int i = 0; i < 30; ++i) quadro();  // the overlay's fade
        // What was bought came along.
        EXPECT_EQ(no_servidor()->potions[1], antes + 1);
        EXPECT_EQ(eu()->potions[1], antes + 1);
        EXPECT_EQ(eu()->gold, 60 - preco);
        marco("6_vale");

        // Down the stairs.
        zonas = zonas_;
        ASSERT_TRUE(andar_ate({6.5f, 24.5f}, em_transito, 0.3f));
        ASSERT_TRUE(andar_ate({34.5f, 24.5f}, em_transito, 0.1f));
        ASSERT_TRUE(ate([&] { return em_jogo("vale_sombrio@8"); }));
        j = jogo();
        EXPECT_EQ(j->map.get_int("andar", -1), 8);
        EXPECT_LT(eu()->pos.distance_to({34.5f, 25.5f}), 1.5f);
        ASSERT_TRUE(ate([&] { return !router_->carregando_visivel(); }));
        // The floor is remembered as seen.
        const Array vistos = net_->andares().get_array("vale_sombrio");
        EXPECT_EQ(vistos.size(), 2u);
        for (int i = 0; i < 30; ++i) quadro();
        marco("7_andar_8");

        // Out to the world map, which parks a mirror of the stage it enters.
        j->_goto_map();
        ASSERT_TRUE(ate([&] { return atual() == Router::MAP_SCENE && !router_->busy(); }));
        const world::FaseDef fase = world::Mundo::achar_fase("floresta_2").fase;
        ASSERT_FALSE(fase.empty());
        auto srv = net_->servico_espelho();
        auto esp = std::make_shared<net::SimEspelho>(srv, world::Mundo::montar_mapa(fase),
                                                     net_->meu_pid(), "floresta_2");
        auto r = rodar(net_->req("sala.entrar", Dictionary{{"sala", "floresta_2"}}));
        ASSERT_TRUE(r && r->ok) << (r ? r->erro : "");
        esp->pid = r->dados.as_dict().get_int("pid");
        ASSERT_GT(esp->pid, 0);
        net::SimEspelho::guardar_pendente(srv.get(), esp);
        chars_->current_fase = fase;
        router_->go_to(Router::GAME_SCENE);
        ASSERT_TRUE(ate([&] { return jogando(); }));
        j = jogo();
        EXPECT_EQ(j->sim, esp) << "the parked mirror was adopted";
        EXPECT_EQ(j->sala_id, "floresta_2");
        EXPECT_TRUE(j->has_boss);
        EXPECT_EQ(j->meta, fase.get_int("meta_kills"));
        ASSERT_TRUE(ate([&] { return j->sim->local_confirmado; }));
        marco("8_fase");

        // The goal and the boss fall on the server.
        auto* sala = srv_.base().sala("floresta_2#ana");
        ASSERT_NE(sala, nullptr);
        sim::WorldSim& w = *sala->mundo;
        int64_t mortos = 0;
        while (mortos < j->meta) {
            sim::Entity* m = w.add_monster("orc", no_servidor()->pos + Vector2(4.0f, 0.0f));
            ASSERT_NE(m, nullptr);
            quadro();
            w.on_death(*m, sala->eventos);
            ++mortos;
        }
        ASSERT_TRUE(ate([&] { return j->kills == mortos; }));
        sim::Entity* chefe = nullptr;
        for (const sim::EntityPtr& e : w.entities) {
            if (e->is_boss()) chefe = e.get();
        }
        ASSERT_NE(chefe, nullptr);
        w.on_death(*chefe, sala->eventos);
        ASSERT_TRUE(ate([&] { return j->boss_dead; }));
        ASSERT_TRUE(ate([&] { return j->result && j->result->is_visible(); }, 600));
        marco("9_resultado");
    }
};

TEST_F(Percurso, HubShopPortalStairsAndAStageToItsResult) {
    percurso("", true, false);
}

// The same walk with the web build's transport.
class PercursoWs : public Percurso {
  protected:
    void SetUp() override { preparar(true); }
};

TEST_F(PercursoWs, TheSameWalkOverWebSocket) {
    percurso("ws_", false, true);
    EXPECT_TRUE(dynamic_cast<const net::TransporteWs*>(net_->transporte()));
}

// The notice the sign-in screen took from the router, shown once.
std::string aviso_de(engine::SceneTree& tree, const Router& router) {
    auto* auth = dynamic_cast<scenes::AuthScreen*>(tree.current_screen());
    if (!auth || !router.aviso_login.empty()) return "";
    return auth->erro().is_visible() ? auth->erro().text() : "";
}

TEST_F(PartidaTela, AKickFromTheServerEndsOnSignIn) {
    entrar_no_hub();
    ASSERT_FALSE(HasFatalFailure());
    srv_.kick(peer_ana(), devserver::ServidorJogoCompleto::FormaKick::DICT,
              "Manutencao do servidor.");
    ASSERT_TRUE(ate([&] { return atual() == Router::AUTH_SCENE && !router_->busy(); }));
    EXPECT_EQ(aviso_de(h_.tree(), *router_), "Manutencao do servidor.");
    EXPECT_FALSE(net_->online);
    // No reconnection follows a kick.
    for (int i = 0; i < 120; ++i) quadro(0.1);
    EXPECT_EQ(net_->estado, autoload::Net::DESCONECTADO);
    EXPECT_TRUE(srv_.online().empty());
    foto("kick_login");
}

TEST_F(PartidaTela, AReconnectionThatFailsEndsOnSignIn) {
    entrar_no_hub();
    ASSERT_FALSE(HasFatalFailure());
    scenes::Jogo* j = jogo();
    // The connection drops and the server turns every new attempt down.
    srv_.base().opcoes().handshake = devserver::ServidorJogoTeste::Handshake::RECUSAR;
    srv_.base().derrubar(peer_ana());
    ASSERT_TRUE(ate([&] { return net_->reconectando(); }));
    EXPECT_EQ(jogo(), j) << "the match stays while the connection is tried again";
    quadro();
    foto("reconectando");
    // Eight attempts over some 47 s of backing off, each with a new ticket
    // from the web API.
    ASSERT_TRUE(
        ate_real([&] { return atual() == Router::AUTH_SCENE && !router_->busy(); }, 10.0, 0.1));
    EXPECT_EQ(srv_.base().hellos().size(), 1u + autoload::Net::MAX_TENTATIVAS);
    EXPECT_EQ(aviso_de(h_.tree(), *router_), Router::AVISO_CAIU);
    EXPECT_FALSE(net_->online);
    EXPECT_FALSE(net_->reconectando());
}

}  // namespace
}  // namespace partida_tela
