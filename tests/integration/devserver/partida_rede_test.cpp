// A whole session against the game rules of the local development server,
// over real ENet on loopback, with the connection service and the simulation
// mirror as the client: the hub and its shop, zone transfers by portal,
// stairs and border, a stage with its goal and boss, the social state, chat,
// equipment, the tree and the kick of a second login.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/net/servico_espelho_de.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/net/transporte_ws.hpp"
#include "game/sim/world_sim.hpp"
#include "game/world/cidade.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"
#include "integration/autoload/net_rede.hpp"
#include "support/shipped_data.hpp"

namespace {

using autoload::ResultadoReq;
using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using net::Protocolo;

class PartidaRede : public net_test::NetRede {
  protected:
    void SetUp() override {
        support::use_built_data();
        srv_.base().opcoes().salas = true;
        srv_.jogar();
        for (const char* slug :
             {"cidade", "vale_sombrio", "vale_sombrio@8", "pantano", "teste_floresta"})
            hashes_[slug] = world::MapaFonte::hash(slug);
        NetRede::SetUp();
        guardar_sinais(*net_);
        ASSERT_TRUE(conectar("dev:ana"));
    }
    void TearDown() override {
        if (esp_) esp_->desligar();
    }

    void guardar_sinais(autoload::Net& n) {
        n.zona.connect(n, [this](const Dictionary& t) { zonas_.push_back(t); });
        n.fase_prog.connect(n, [this](const Dictionary& f) { progresso_.push_back(f); });
        n.kick.connect(n, [this](const std::string& m) { kicks_.push_back(m); });
        n.conta.connect(n, [this](const Dictionary& c) { contas_.push_back(c); });
    }

    // One server tick with a client frame of the same length on each side.
    void tick() {
        srv_.poll();
        srv_.base().enviar_snapshots();
        srv_.poll();
        // TCP on loopback (WebSocket) needs a moment of real time to deliver.
        if (dormir_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h_.step(0.05);
    }
    template <class F>
    bool ate_tick(F pronto, int max = 400) {
        for (int i = 0; i < max; ++i) {
            if (pronto()) return true;
            tick();
        }
        return pronto();
    }
    ResultadoReq pedir_e_esperar(const std::string& op, Dictionary args = {},
                                 autoload::Net* n = nullptr) {
        auto fim = rodar((n ? n : net_)->req(op, std::move(args)));
        EXPECT_TRUE(ate_tick([&] { return fim->pronto; })) << op;
        return fim->valor;
    }

    net::Peer peer_de(const std::string& conta) {
        for (const net::Peer& p : srv_.base().online()) {
            if (srv_.base().cliente(p)->conta == conta) return p;
        }
        return nullptr;
    }
    sim::Entity* no_servidor(const std::string& conta = "ana") {
        net::Peer p = peer_de(conta);
        return p ? srv_.base().jogador(p) : nullptr;
    }

    // The client the helpers below drive.
    autoload::Net& cli() { return cli_ ? *cli_ : *net_; }

    // The mirror of the room, as the match screen makes it, with the local player.
    void espelhar(const std::string& zona, const std::string& sala) {
        if (esp_) esp_->desligar();
        esp_ = std::make_shared<net::SimEspelho>(net::servico_de(cli()),
                                                 world::Zonas::montar_mapa(zona), cli().pid, sala);
    }
    bool confirmar() {
        if (!ate_tick([&] { return esp_->local_confirmado; })) return false;
        esp_->add_player({-1.0f, -1.0f}, "knight");
        esp_->sincronizar();
        return esp_->local != nullptr && esp_->local->id == cli().pid;
    }
    // "sala.entrar" as the hub or a stage enters, then the mirror for it.
    ResultadoReq entrar(const std::string& sala) {
        espelhar(sala, sala);
        ResultadoReq r =
            pedir_e_esperar("sala.entrar", Dictionary{{"sala", sala}, {"resync", true}}, &cli());
        if (r.ok) esp_->pid = r.dados.as_dict().get_int("pid");
        return r;
    }
    // The zone entry after a transfer: the mirror with a closed gate, then
    // "zona.pronto", then the gate opens with the answer's pid.
    bool entrar_pela_zona() {
        const Dictionary t = cli().transito;
        espelhar(t.get_string("zona"), t.get_string("sala_id"));
        esp_->fechar_porta();
        auto fim = rodar(cli().zona_pronto());
        if (!ate_tick([&] { return fim->pronto; }) || !fim->valor.ok) return false;
        esp_->abrir_porta(fim->valor.dados.as_dict().get_int("pid"));
        return confirmar();
    }
    // Walks the predicted player towards `alvo` until it is there or the
    // server moves it elsewhere.
    bool andar(Vector2 alvo, int max = 600) {
        for (int i = 0; i < max; ++i) {
            if (cli().pausar_cmds) return true;
            sim::Entity* eu = esp_->local;
            if (!eu) return false;
            Vector2 d = alvo - eu->pos;
            if (d.length() < 0.2f) return true;
            esp_->step({{eu->id, sim::make_cmd(0, d.length() > 1.0f ? d.normalized() : d)}});
            tick();
        }
        return false;
    }
    // Puts the player elsewhere on both sides at once.
    void eu_em(Vector2 pos) {
        sim::Entity* eu = no_servidor();
        eu->pos = eu->prev_pos = pos;
        esp_->local->pos = esp_->local->prev_pos = pos;
    }
    Dictionary ultima_zona() const { return zonas_.empty() ? Dictionary{} : zonas_.back(); }

    autoload::Net* cli_ = nullptr;
    bool dormir_ = false;
    std::shared_ptr<net::SimEspelho> esp_;
    std::vector<Dictionary> zonas_;
    std::vector<Dictionary> progresso_;
    std::vector<Dictionary> contas_;
    std::vector<std::string> kicks_;
};

TEST_F(PartidaRede, HubEntryAndAPotionBoughtFromTheAlchemist) {
    // The WELCOME put the player in no room and carried the account.
    EXPECT_EQ(net_->pid, 0);
    EXPECT_TRUE(net_->sala_id.empty());
    ASSERT_FALSE(contas_.empty());
    EXPECT_EQ(contas_[0].get_string("selected"), "knight");

    ResultadoReq r = entrar("cidade");
    ASSERT_TRUE(r.ok) << r.erro;
    const int64_t pid = r.dados.as_dict().get_int("pid");
    EXPECT_GT(pid, 0);
    EXPECT_EQ(net_->sala_id, "cidade");
    EXPECT_EQ(net_->pid, pid);
    EXPECT_EQ(net_->sala_info.get_string("mapa"), "cidade");
    EXPECT_EQ(net_->sala_info.get_string("mapa_hash"), world::MapaFonte::hash("cidade"));
    ASSERT_TRUE(confirmar());
    EXPECT_LT(esp_->local->pos.distance_to(world::Zonas::chegada("cidade", "inicio")), 0.6f);

    // Walk to where one talks to the alchemist.
    const world::NpcRecord alquimista = world::Cidade::npc("alquimista");
    const Vector2 ponto = world::Npcs::ponto_de_falar(alquimista);
    ASSERT_TRUE(andar(ponto));
    ASSERT_TRUE(ate_tick([&] { return no_servidor()->pos.distance_to(ponto) < 0.4f; }));
    EXPECT_EQ(world::Npcs::perto(world::Cidade::npcs(), no_servidor()->pos).get_string("id"),
              "alquimista");

    // A new account has no gold; with some the potions are paid and kept.
    const Dictionary compra{{"npc", "alquimista"}, {"pocao", "vida"}, {"qtd", 2}};
    r = pedir_e_esperar("loja.comprar", compra);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, "ouro");
    no_servidor()->gold = 100;
    const int64_t antes = no_servidor()->potions[1];
    const int64_t preco = world::Cidade::pocao("vida").get_int("compra");
    r = pedir_e_esperar("loja.comprar", compra);
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(no_servidor()->gold, 100 - 2 * preco);
    EXPECT_EQ(no_servidor()->potions[1], antes + 2);
    // The private state tells the client of its gold; the account keeps it all.
    ASSERT_TRUE(ate_tick([&] { return esp_->local->gold == 100 - 2 * preco; }));
    const world::ClasseRecord guardado = srv_.regras_jogo()->conta("ana").info("knight");
    EXPECT_EQ(guardado.get_int("gold"), 100 - 2 * preco);
    EXPECT_EQ(guardado.get_array("potions").at_or_nil(1).as_int(), antes + 2);

    // Refusals: a shop that sells no potions, an NPC of another place, a bad sale.
    struct Caso {
        const char* op;
        Dictionary args;
        const char* erro;
    } casos[] = {
        {"loja.comprar", {{"npc", "mercador"}, {"pocao", "vida"}, {"qtd", 1}}, "npc"},
        {"loja.comprar", {{"npc", "ninguem"}, {"pocao", "vida"}, {"qtd", 1}}, "npc"},
        {"loja.comprar", {{"npc", "alquimista"}, {"pocao", "vida"}, {"qtd", 0}}, "item"},
        {"loja.vender", {{"npc", "mercador"}, {"idx", 99}}, "item"},
        {"loja.vender", {{"npc", "mercador"}, {"idx", "0"}}, "item"},
    };
    for (const Caso& c : casos) {
        r = pedir_e_esperar(c.op, c.args);
        EXPECT_FALSE(r.ok) << c.op;
        EXPECT_EQ(r.erro, c.erro) << c.op;
    }
    EXPECT_EQ(no_servidor()->gold, 100 - 2 * preco);

    // Selling the whole bag pays for each item.
    no_servidor()->inventory = {"sword", "leather_helmet"};
    const int64_t venda =
        world::Cidade::preco_venda("sword") + world::Cidade::preco_venda("leather_helmet");
    r = pedir_e_esperar("loja.vender_tudo", Dictionary{{"npc", "mercador"}});
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_TRUE(no_servidor()->inventory.empty());
    EXPECT_EQ(no_servidor()->gold, 100 - 2 * preco + venda);
}

TEST_F(PartidaRede, PortalStairsAndBorderMoveThePlayerBetweenZones) {
    // The hub's portal leads to the open zone, though the hub's own exits are
    // the client's (its zone is inactive).
    ASSERT_FALSE(world::Zonas::def("cidade").get_bool("ativa"));
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(confirmar());
    const world::SaidaRecord portal = world::Zonas::saida_por_nome("cidade", "portal-vale-sombrio");
    ASSERT_EQ(portal.get_string("modo"), "pisar");
    ASSERT_TRUE(andar({6.5f, 14.5f}));
    ASSERT_TRUE(andar({4.0f, 13.0f}));
    ASSERT_TRUE(ate_tick([&] { return !zonas_.empty(); }));
    Dictionary t = ultima_zona();
    EXPECT_EQ(t.get_string("zona"), "vale_sombrio");
    EXPECT_EQ(t.get_string("motivo"), "portal");
    EXPECT_EQ(t.get_string("nome"), "Vale Sombrio");
    EXPECT_EQ(t.get_string("sala_id"), "vale_sombrio");
    ASSERT_TRUE(entrar_pela_zona());
    EXPECT_LT(
        no_servidor()->pos.distance_to(world::Zonas::chegada("vale_sombrio", "chegada-cidade")),
        0.1f);
    zonas_.clear();

    // Down the stairs: the server pushes the floor change and waits for the client.
    const world::SaidaRecord degrau = world::Zonas::saida_por_nome("vale_sombrio", "andar-34-24");
    ASSERT_FALSE(degrau.empty());
    ASSERT_TRUE(andar({6.5f, 24.5f}));
    ASSERT_TRUE(andar({34.5f, 24.5f}));
    ASSERT_TRUE(ate_tick([&] { return !zonas_.empty(); }));
    t = ultima_zona();
    EXPECT_EQ(t.get_string("zona"), "vale_sombrio@8");
    EXPECT_EQ(t.get_string("motivo"), "andar");
    EXPECT_EQ(t.get_string("mapa"), "vale_sombrio@8");
    EXPECT_EQ(t.get_string("tipo"), "aberta");
    EXPECT_EQ(t.get_string("mapa_hash"), world::MapaFonte::hash("vale_sombrio@8"));
    EXPECT_EQ(net_->pid, 0);
    EXPECT_TRUE(net_->pausar_cmds);
    EXPECT_EQ(no_servidor(), nullptr);
    // A stale epoch is refused and the player stays out.
    ResultadoReq r = pedir_e_esperar("zona.pronto", Dictionary{{"epoca", t.get_int("epoca") - 1}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, "epoca");
    ASSERT_TRUE(entrar_pela_zona());
    EXPECT_GT(net_->pid, 0);
    EXPECT_FALSE(net_->pausar_cmds);
    EXPECT_EQ(net_->sala_id, "vale_sombrio@8");
    // It arrives next to the destination tile, not on the stairs back.
    const Vector2 chegada = no_servidor()->pos;
    EXPECT_LT(chegada.distance_to({34.5f, 25.5f}), 1.5f);
    EXPECT_TRUE(world::Zonas::saida_em("vale_sombrio@8", chegada).empty());

    // Up again, then west to the portal to the city.
    ASSERT_TRUE(andar({34.5f, 24.5f}));
    ASSERT_TRUE(ate_tick([&] { return zonas_.size() == 2; }));
    EXPECT_EQ(ultima_zona().get_string("zona"), "vale_sombrio");
    EXPECT_GT(ultima_zona().get_int("epoca"), t.get_int("epoca"));
    ASSERT_TRUE(entrar_pela_zona());
    ASSERT_TRUE(andar({8.5f, 23.5f}));
    ASSERT_TRUE(andar({2.5f, 19.5f}));
    ASSERT_TRUE(ate_tick([&] { return zonas_.size() == 3; }));
    t = ultima_zona();
    EXPECT_EQ(t.get_string("zona"), "cidade");
    EXPECT_EQ(t.get_string("tipo"), "cidade");
    EXPECT_EQ(t.get_string("motivo"), "portal");
    EXPECT_EQ(t.get_string("sala_id"), "cidade");
    ASSERT_TRUE(entrar_pela_zona());
    const Vector2 chegada_cidade = world::Zonas::chegada("cidade", "chegada-vale-sombrio");
    EXPECT_LT(no_servidor()->pos.distance_to(chegada_cidade), 0.1f);

    // The hub's gate to the world map is no exit of the server's.
    eu_em({36.5f, 14.5f});
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(zonas_.size(), 3u);

    // The valley's east edge leads back to the city too.
    ASSERT_TRUE(entrar("vale_sombrio").ok);
    ASSERT_TRUE(confirmar());
    eu_em({60.5f, 15.5f});
    ASSERT_TRUE(andar({63.8f, 15.5f}));
    ASSERT_TRUE(ate_tick([&] { return zonas_.size() == 4; }));
    EXPECT_EQ(ultima_zona().get_string("zona"), "cidade");
    EXPECT_EQ(ultima_zona().get_string("motivo"), "borda");
}

TEST_F(PartidaRede, AStageCountsItsGoalAndBossUntilItIsComplete) {
    const world::FaseDef fase = world::Mundo::achar_fase("floresta_2").fase;
    const int64_t meta = fase.get_int("meta_kills");
    ASSERT_GT(meta, 0);
    ASSERT_FALSE(fase.get_string("boss").empty());
    ResultadoReq r = entrar("floresta_2");
    ASSERT_TRUE(r.ok) << r.erro;
    ASSERT_TRUE(confirmar());
    // The stage is a private instance of the account.
    EXPECT_EQ(net_->sala_id, "floresta_2#ana");
    ASSERT_TRUE(ate_tick([&] { return !progresso_.empty(); }));
    EXPECT_EQ(progresso_.back().get_int("kills"), 0);
    EXPECT_EQ(progresso_.back().get_int("meta"), meta);

    devserver::ServidorJogoTeste::Sala* sala = srv_.base().sala("floresta_2#ana");
    ASSERT_NE(sala, nullptr);
    sim::WorldSim& w = *sala->mundo;
    sim::Entity* eu = no_servidor();
    const Vector2 inicio = eu->pos;
    // Kills the enemies the server has placed: each group shows up when the
    // player comes near, and the dead come back after a while.
    auto matar_monstros = [&] {
        for (const sim::SpawnGroup& g : w.spawn_groups) {
            eu->pos = g.pos + Vector2(3.0f, 0.0f);
            tick();
        }
        eu->pos = inicio;
        int mortos = 0;
        for (const sim::EntityPtr& e : w.entities) {
            if (e->kind == "monster" && e->alive && !e->summoned) {
                w.on_death(*e, sala->eventos);
                ++mortos;
            }
        }
        tick();
        return mortos;
    };
    int64_t mortos = 0;
    for (int volta = 0; volta < 20 && mortos < meta; ++volta) {
        mortos += matar_monstros();
        if (mortos < meta) {
            for (int i = 0; i < 220; ++i) tick();
        }
    }
    ASSERT_GE(mortos, meta);
    ASSERT_TRUE(ate_tick([&] { return progresso_.back().get_int("kills") == mortos; }));
    EXPECT_FALSE(progresso_.back().get_bool("concluida"));
    EXPECT_FALSE(progresso_.back().get_bool("chefe"));

    // A death of the player counts against the stars.
    w.on_death(*eu, sala->eventos);
    ASSERT_TRUE(ate_tick([&] { return progresso_.back().get_int("mortes") == 1; }));

    sim::Entity* chefe = nullptr;
    for (const sim::EntityPtr& e : w.entities) {
        if (e->is_boss()) chefe = e.get();
    }
    ASSERT_NE(chefe, nullptr);
    const size_t contas_antes = contas_.size();
    w.on_death(*chefe, sala->eventos);
    ASSERT_TRUE(ate_tick([&] { return progresso_.back().get_bool("concluida"); }));
    const Dictionary fim = progresso_.back();
    EXPECT_TRUE(fim.get_bool("chefe"));
    EXPECT_TRUE(fim.get_bool("ponto_talento"));
    EXPECT_EQ(fim.get_int("estrelas"), 2);  // within par, with one death
    EXPECT_GT(fim.get_float("tempo"), 0.0);
    EXPECT_EQ(fim.get_float("par"), fase.get_float("par"));
    EXPECT_TRUE(fim.get_bool("melhorou"));
    EXPECT_TRUE(fim.get_bool("proxima_liberada"));
    // The account holds the result and the boss's talent point, and the client hears of it.
    ASSERT_TRUE(ate_tick([&] { return contas_.size() > contas_antes; }));
    world::Conta c;
    c.from_dict(contas_.back());
    EXPECT_EQ(c.stars_of("floresta_2"), 2);
    EXPECT_EQ(c.tree_of("knight").get_int("pontos_extra"), 1);

    // Nothing more is counted once complete; leaving closes the instance.
    const size_t n = progresso_.size();
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(progresso_.size(), n);
    r = pedir_e_esperar("sala.sair");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(srv_.base().sala("floresta_2#ana"), nullptr);
    // Playing it again starts from nothing.
    ASSERT_TRUE(entrar("floresta_2").ok);
    ASSERT_TRUE(ate_tick([&] { return progresso_.size() > n; }));
    EXPECT_EQ(progresso_.back().get_int("kills"), 0);
    EXPECT_FALSE(progresso_.back().get_bool("concluida"));
}

TEST_F(PartidaRede, AReconnectionGoesOnInTheSameRoomAsTheSameEntity) {
    ASSERT_TRUE(entrar("floresta_1").ok);
    ASSERT_TRUE(confirmar());
    const int64_t pid = net_->pid;
    sim::Entity* eu = no_servidor();
    eu->pos = eu->prev_pos = {9.5f, 15.5f};
    eu->gold = 33;
    tick();
    int voltas = 0;
    net_->voltou.connect(*net_, [&] { ++voltas; });

    srv_.base().derrubar(peer_de("ana"));
    ASSERT_TRUE(ate_tick([&] { return voltas == 1; }, 600));
    EXPECT_EQ(net_->pid, pid);
    EXPECT_EQ(net_->sala_id, "floresta_1#ana");
    eu = no_servidor();
    ASSERT_NE(eu, nullptr);
    EXPECT_EQ(eu->id, pid);
    EXPECT_EQ(eu->pos, (Vector2{9.5f, 15.5f}));
    EXPECT_EQ(eu->gold, 33);
    // The mirror keeps its player: the stream goes on with it.
    const int64_t antes = esp_->snaps_aplicados;
    ASSERT_TRUE(andar({11.5f, 15.5f}));
    EXPECT_GT(esp_->snaps_aplicados, antes);
    EXPECT_EQ(esp_->local->id, pid);
    EXPECT_LT(no_servidor()->pos.distance_to({11.5f, 15.5f}), 0.5f);

    // Lost in the middle of a zone transfer, it gets the transfer again.
    ASSERT_TRUE(entrar("vale_sombrio").ok);
    ASSERT_TRUE(confirmar());
    Dictionary t =
        srv_.regras_jogo()->transferir(peer_de("ana"), "vale_sombrio@8", {38.5f, 23.5f}, "andar");
    ASSERT_TRUE(ate_tick([&] { return net_->pausar_cmds; }));
    srv_.base().derrubar(peer_de("ana"));
    ASSERT_TRUE(ate_tick([&] { return voltas == 2; }, 600));
    EXPECT_EQ(net_->transito.get_int("epoca"), t.get_int("epoca"));
    EXPECT_EQ(net_->sala_id, "vale_sombrio@8");
    ASSERT_TRUE(entrar_pela_zona());
    EXPECT_LT(no_servidor()->pos.distance_to({38.5f, 23.5f}), 0.01f);
}

TEST_F(PartidaRede, RoomRequestsThatAreRefused) {
    for (const char* sala : {"", "lugar_nenhum", "../cidade"}) {
        ResultadoReq r = pedir_e_esperar("sala.entrar", Dictionary{{"sala", sala}});
        EXPECT_FALSE(r.ok) << sala;
        EXPECT_EQ(r.erro, "sala") << sala;
    }
    // Without a transfer under way there is nothing to be ready for.
    ResultadoReq r = pedir_e_esperar("zona.pronto", Dictionary{{"epoca", 0}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, "epoca");
    // Requests that need a player in a room.
    r = pedir_e_esperar("loja.comprar", Dictionary{{"npc", "alquimista"}, {"pocao", "vida"}});
    EXPECT_EQ(r.erro, "sala");
    r = pedir_e_esperar("item.remover", Dictionary{{"slot", "capacete"}});
    EXPECT_EQ(r.erro, "sala");
    // An operation the server does not know is no success.
    r = pedir_e_esperar("magia.inventada");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, "op");
}

TEST_F(PartidaRede, EquipmentTreeAndAccountRequests) {
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(confirmar());
    sim::Entity* eu = no_servidor();
    ASSERT_EQ(eu->equip["capacete"], "leather_helmet");

    ResultadoReq r = pedir_e_esperar("item.remover", Dictionary{{"slot", "capacete"}});
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_TRUE(eu->equip["capacete"].empty());
    EXPECT_EQ(eu->inventory, (std::vector<std::string>{"leather_helmet"}));
    struct Caso {
        const char* op;
        Dictionary args;
        const char* erro;
    } casos[] = {
        {"item.remover", {{"slot", "capacete"}}, "slot"},
        {"item.equipar", {{"id", "brass_helmet"}}, "item"},  // not in the bag
        {"arvore.salvar", {{"cls", "mago"}, {"arvore", Dictionary{}}}, "classe"},
        {"arvore.salvar", {{"cls", "knight"}, {"arvore", "x"}}, "arvore"},
        {"arvore.salvar",
         {{"cls", "knight"}, {"arvore", Dictionary{{"nos", Array{"x_y_z"}}}}},
         "no"},
        {"conta.selecionar", {{"cls", "mago"}}, "classe"},
        {"conta.visual", {{"cls", "knight"}, {"look", 3}}, "look"},
        {"conta.avatar", {{"i", 5000}}, "avatar"},
        {"conta.flag", {{"nome", ""}, {"v", true}}, "flag"},
    };
    for (const Caso& c : casos) {
        r = pedir_e_esperar(c.op, c.args);
        EXPECT_FALSE(r.ok) << c.op;
        EXPECT_EQ(r.erro, c.erro) << c.op;
    }
    eu->inventory.push_back("brass_helmet");
    r = pedir_e_esperar("item.equipar", Dictionary{{"id", "brass_helmet"}});
    EXPECT_EQ(r.erro, "nivel");
    r = pedir_e_esperar("item.equipar", Dictionary{{"id", "leather_helmet"}});
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(eu->equip["capacete"], "leather_helmet");

    // An unchanged tree costs nothing and comes back with the gold.
    eu->gold = 40;
    const world::ArvoreRecord arvore = srv_.regras_jogo()->conta("ana").tree_of("knight");
    r = pedir_e_esperar("arvore.salvar", Dictionary{{"cls", "knight"}, {"arvore", arvore}});
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.dados.as_dict().get_int("gold"), 40);
    EXPECT_TRUE(r.dados.as_dict().get("arvore").is_dict());

    for (const auto& [op, args] : std::vector<std::pair<std::string, Dictionary>>{
             {"conta.flag", {{"nome", "intro_cidade"}, {"v", true}}},
             {"conta.avatar", {{"i", 7}}},
             {"conta.visual", {{"cls", "knight"}, {"look", Dictionary{{"o", "warrior"}}}}},
             {"conta.selecionar", {{"cls", "druid"}}}}) {
        r = pedir_e_esperar(op, args);
        EXPECT_TRUE(r.ok) << op << " " << r.erro;
    }
    world::Conta& c = srv_.regras_jogo()->conta("ana");
    EXPECT_TRUE(c.get_flag("intro_cidade"));
    EXPECT_EQ(c.avatar, 7);
    EXPECT_EQ(c.look_of("knight").get_string("o"), "warrior");
    EXPECT_EQ(c.selected, "druid");
    // What the player did in the match is in the account after it leaves.
    ASSERT_TRUE(pedir_e_esperar("sala.sair").ok);
    EXPECT_EQ(c.info("knight").get_int("gold"), 40);
    // The class changes only outside a match, or in the hub.
    ASSERT_TRUE(entrar("vale_sombrio").ok);
    r = pedir_e_esperar("conta.selecionar", Dictionary{{"cls", "knight"}});
    EXPECT_EQ(r.erro, "so_na_cidade");
}

// A second client on the same loop.
class DoisJogadores : public PartidaRede {
  protected:
    void SetUp() override {
        PartidaRede::SetUp();
        autoload::Net::Ambiente amb;
        amb.hash_mapa = [](const std::string& slug) { return world::MapaFonte::hash(slug); };
        bia_ = h_.root()->add(std::make_unique<autoload::Net>(std::move(amb)));
        bia_->chat_recebido.connect(
            *bia_, [this](const std::string& canal, const std::string& autor, int64_t,
                          const std::string& texto) {
                chat_bia_.push_back(canal + "|" + autor + "|" + texto);
            });
    }
    bool conectar_bia(const std::string& ticket = "dev:bia") {
        auto fim = rodar(bia_->conectar("127.0.0.1", srv_.porta(), ticket));
        return ate_tick([&] { return fim->pronto; }) && fim->valor;
    }
    static Array membros(const Dictionary& social) {
        return social.get_dict("grupo").get_array("membros");
    }

    autoload::Net* bia_ = nullptr;
    std::vector<std::string> chat_bia_;
};

TEST_F(DoisJogadores, InvitationPartyAndChat) {
    ASSERT_TRUE(conectar_bia());
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(pedir_e_esperar("sala.entrar", Dictionary{{"sala", "cidade"}}, bia_).ok);

    // Refusals by the social rules.
    EXPECT_EQ(pedir_e_esperar("grupo.convidar", Dictionary{{"nome", "ana"}}).erro, "voce_mesmo");
    EXPECT_EQ(pedir_e_esperar("grupo.convidar", Dictionary{{"nome", "ze"}}).erro, "offline");
    EXPECT_EQ(pedir_e_esperar("grupo.aceitar", Dictionary{{"de", "bia"}}).erro, "sem_convite");
    EXPECT_EQ(pedir_e_esperar("grupo.sair").erro, "sem_grupo");

    ASSERT_TRUE(pedir_e_esperar("grupo.convidar", Dictionary{{"nome", "ana"}}, bia_).ok);
    ASSERT_TRUE(ate_tick([&] { return !net_->social_estado.get_array("convites").empty(); }));
    EXPECT_EQ(net_->social_estado.get_array("convites")[0],
              (Variant(Dictionary{{"tipo", "grupo"}, {"de", "bia"}})));
    ASSERT_TRUE(pedir_e_esperar("grupo.aceitar", Dictionary{{"de", "bia"}}).ok);
    ASSERT_TRUE(ate_tick([&] { return membros(bia_->social_estado).size() == 2; }));
    EXPECT_TRUE(net_->social_estado.get_array("convites").empty());
    EXPECT_EQ(net_->social_estado.get_dict("grupo").get_string("lider"), "bia");
    const Array m = membros(net_->social_estado);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].as_dict().get_string("nome"), "ana");
    EXPECT_EQ(m[1].as_dict().get_int("pid"), net_->pid);
    EXPECT_EQ(m[1].as_dict().get_string("sala"), "cidade");
    EXPECT_EQ(pedir_e_esperar("grupo.convidar", Dictionary{{"nome", "bia"}}).erro, "ja_no_grupo");
    // In the worlds both carry the party's number, which shares experience.
    EXPECT_GT(no_servidor("ana")->grupo, 0);
    EXPECT_EQ(no_servidor("ana")->grupo, no_servidor("bia")->grupo);

    // Chat reaches everybody on "Global", the party on "Grupo"; nothing else is relayed.
    net_->chat("Global", "ola");
    net_->chat("Grupo", "vamos");
    net_->chat("Servidor", "falso");
    ASSERT_TRUE(ate_tick([&] { return chat_bia_.size() == 2; }));
    EXPECT_EQ(chat_bia_[0], "Global|ana|ola");
    EXPECT_EQ(chat_bia_[1], "Grupo|ana|vamos");
    // A flood is cut down to the burst the server allows.
    for (int i = 0; i < 10; ++i) net_->chat("Global", "spam");
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_LE(chat_bia_.size(), 2u + Protocolo::CHAT_RAJADA);

    // The friend list shows who is online.
    ASSERT_TRUE(pedir_e_esperar("vip.adicionar", Dictionary{{"nome", "bia"}}).ok);
    ASSERT_TRUE(ate_tick([&] { return !net_->social_estado.get_array("vip").empty(); }));
    EXPECT_EQ(net_->social_estado.get_array("vip")[0],
              (Variant(Dictionary{{"nome", "bia"}, {"online", true}})));
    EXPECT_EQ(pedir_e_esperar("vip.adicionar", Dictionary{{"nome", "bia"}}).erro, "ja_vip");

    // The leader goes: the party of one is gone and ana's friend shows offline.
    bia_->desconectar();
    ASSERT_TRUE(ate_tick([&] {
        Array v = net_->social_estado.get_array("vip");
        return !v.empty() && !v[0].as_dict().get_bool("online");
    }));
    EXPECT_TRUE(net_->social_estado.get_dict("grupo").empty());
    EXPECT_EQ(no_servidor("ana")->grupo, 0);
}

TEST_F(DoisJogadores, ATradeChangesGoldAndItemsWhenBothLock) {
    ASSERT_TRUE(conectar_bia());
    ASSERT_TRUE(pedir_e_esperar("sala.entrar", Dictionary{{"sala", "vale_sombrio"}}, bia_).ok);
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(confirmar());
    EXPECT_EQ(pedir_e_esperar("trade.convidar", Dictionary{{"nome", "bia"}}).erro, "so_na_cidade");
    ASSERT_TRUE(pedir_e_esperar("sala.entrar", Dictionary{{"sala", "cidade"}}, bia_).ok);
    sim::Entity* ana = no_servidor("ana");
    sim::Entity* bia = no_servidor("bia");
    ana->gold = 50;
    ana->inventory = {"sword", "bow"};
    bia->inventory = {"leather_helmet"};

    ASSERT_TRUE(pedir_e_esperar("trade.convidar", Dictionary{{"nome", "bia"}}).ok);
    ASSERT_TRUE(ate_tick([&] { return !bia_->social_estado.get_array("convites").empty(); }));
    ASSERT_TRUE(pedir_e_esperar("trade.aceitar", Dictionary{{"de", "ana"}}, bia_).ok);
    ASSERT_TRUE(ate_tick([&] { return !net_->social_estado.get_dict("trade").empty(); }));
    EXPECT_EQ(net_->social_estado.get_dict("trade").get_string("com"), "bia");
    EXPECT_EQ(pedir_e_esperar("trade.convidar", Dictionary{{"nome", "bia"}}).erro, "em_troca");

    // Offers that the bag or purse cannot cover are refused.
    EXPECT_EQ(pedir_e_esperar("trade.oferecer", Dictionary{{"gold", 51}, {"itens", Array{}}}).erro,
              "ouro");
    EXPECT_EQ(pedir_e_esperar("trade.oferecer", Dictionary{{"gold", 0}, {"itens", Array{5}}}).erro,
              "itens");
    EXPECT_EQ(
        pedir_e_esperar("trade.oferecer", Dictionary{{"gold", 0}, {"itens", Array{1, 1}}}).erro,
        "itens");
    ASSERT_TRUE(
        pedir_e_esperar("trade.oferecer", Dictionary{{"gold", 20}, {"itens", Array{1}}}).ok);
    ASSERT_TRUE(
        pedir_e_esperar("trade.oferecer", Dictionary{{"gold", 0}, {"itens", Array{0}}}, bia_).ok);
    ASSERT_TRUE(ate_tick([&] {
        return net_->social_estado.get_dict("trade").get_dict("dele").get("itens") ==
               Variant(Array{"leather_helmet"});
    }));
    EXPECT_EQ(bia_->social_estado.get_dict("trade").get_dict("dele").get_int("gold"), 20);
    ASSERT_TRUE(pedir_e_esperar("trade.travar").ok);
    EXPECT_EQ(ana->gold, 50);  // one side locked: nothing moves yet
    ASSERT_TRUE(pedir_e_esperar("trade.travar", {}, bia_).ok);
    EXPECT_EQ(ana->gold, 30);
    EXPECT_EQ(bia->gold, 20);
    EXPECT_EQ(ana->inventory, (std::vector<std::string>{"sword", "leather_helmet"}));
    EXPECT_EQ(bia->inventory, (std::vector<std::string>{"bow"}));
    ASSERT_TRUE(ate_tick([&] { return net_->social_estado.get_dict("trade").empty(); }));
    // The client's bag follows the server's.
    ASSERT_TRUE(ate_tick([&] { return esp_->local->inventory == ana->inventory; }));
    EXPECT_EQ(pedir_e_esperar("trade.travar").erro, "sem_troca");
}

TEST_F(DoisJogadores, PlayersInOtherRoomsDoNotSeeEachOther) {
    ASSERT_TRUE(conectar_bia());
    std::vector<engine::Array> entradas;
    bia_->entrou.connect(*bia_, [&](const Array& a) { entradas.push_back(a); });
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(pedir_e_esperar("sala.entrar", Dictionary{{"sala", "vale_sombrio"}}, bia_).ok);
    for (int i = 0; i < 5; ++i) tick();
    for (const Array& a : entradas) {
        for (const Variant& r : a) EXPECT_NE(r.as_dict().get_int("id"), net_->pid);
    }
    // The same room: bia sees ana come in.
    ASSERT_TRUE(pedir_e_esperar("sala.entrar", Dictionary{{"sala", "cidade"}}, bia_).ok);
    ASSERT_TRUE(ate_tick([&] {
        for (const Array& a : entradas)
            for (const Variant& r : a)
                if (r.as_dict().get_int("id") == net_->pid) return true;
        return false;
    }));
}

TEST_F(DoisJogadores, ASecondLoginOfTheAccountKicksTheFirst) {
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(conectar_bia("dev:ana"));
    ASSERT_TRUE(ate_tick([&] { return !kicks_.empty(); }));
    EXPECT_EQ(kicks_[0], devserver::RegrasJogo::MOTIVO_OUTRA_SESSAO);
    EXPECT_FALSE(net_->online);
    EXPECT_EQ(net_->estado, autoload::Net::DESCONECTADO);
    EXPECT_TRUE(bia_->online);
    // No reconnection follows a kick.
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_FALSE(net_->online);
    EXPECT_EQ(srv_.base().online().size(), 1u);
}

// A client over WebSocket, as the web build connects, beside the one over ENet.
class PartidaWs : public PartidaRede {
  protected:
    void SetUp() override {
        srv_.base().opcoes().websocket = true;
        PartidaRede::SetUp();
        autoload::Net::Ambiente amb;
        amb.hash_mapa = [](const std::string& slug) { return world::MapaFonte::hash(slug); };
        const std::string url = "ws://127.0.0.1:" + std::to_string(srv_.base().porta_ws()) + "/";
        amb.fabrica = [url] {
            auto t = std::make_unique<net::TransporteWs>();
            t->url = url;
            return t;
        };
        cli_ = h_.root()->add(std::make_unique<autoload::Net>(std::move(amb)));
        guardar_sinais(*cli_);
        auto fim = rodar(cli_->conectar("127.0.0.1", srv_.porta(), "dev:cris"));
        // The TCP and WebSocket handshakes take real time; the clock moves slowly meanwhile.
        for (int i = 0; i < 2000 && !fim->pronto; ++i) {
            srv_.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h_.step(0.001);
        }
        ASSERT_TRUE(fim->pronto && fim->valor);
        dormir_ = true;
    }
};

TEST_F(PartidaWs, HubShopAndPortalOverWebSocket) {
    ASSERT_TRUE(dynamic_cast<const net::TransporteWs*>(cli_->transporte()));
    ASSERT_TRUE(entrar("cidade").ok);
    ASSERT_TRUE(confirmar());
    ASSERT_TRUE(andar(world::Npcs::ponto_de_falar(world::Cidade::npc("alquimista"))));
    no_servidor("cris")->gold = 30;
    ASSERT_TRUE(pedir_e_esperar("loja.comprar",
                                Dictionary{{"npc", "alquimista"}, {"pocao", "mana"}, {"qtd", 1}},
                                cli_)
                    .ok);
    ASSERT_TRUE(ate_tick([&] { return esp_->local->potions[2] == 6; }));

    ASSERT_TRUE(entrar("vale_sombrio").ok);
    ASSERT_TRUE(confirmar());
    ASSERT_TRUE(andar({2.5f, 19.5f}));
    ASSERT_TRUE(ate_tick([&] { return !zonas_.empty(); }));
    EXPECT_EQ(ultima_zona().get_string("zona"), "cidade");
    ASSERT_TRUE(entrar_pela_zona());
    EXPECT_EQ(cli_->sala_id, "cidade");
    EXPECT_EQ(no_servidor("cris")->potions[2], 6);
}

}  // namespace
