/*
 * Follows the connection service from connecting through the handshake to playing, dropping and
 * reconnecting, against a test server on loopback. Time is a clock that the tests step in frames
 * of 16 ms, so waits of many seconds pass quickly and deadlines can be checked to within a few
 * frames. A connection attempt runs as a coroutine whose handle tells when it ended and whether it
 * succeeded, while ate pumps frames until a condition holds or its bound runs out. Signals, the
 * state and the server's own records are then compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/net/codec.hpp"
#include "net_rede.hpp"

using autoload::Net;
using engine::Dictionary;
using net::Protocolo;
using devserver::ServidorJogoTeste;

namespace {

// A transport that can never start, for the first failure of the table.
class TransporteMorto : public net::Transporte {
  public:
    // Fails in the call itself, before poll could deliver any event, so the service has to act on
    // the returned error.
    engine::NetError conectar(const std::string&, int, int) override {
        return engine::NetError::CANT_CONNECT;
    }
    bool ativo() const override { return false; }
    engine::NetError enviar(const net::Peer&, int, const std::vector<uint8_t>&, bool) override {
        return engine::NetError::UNCONFIGURED;
    }
    std::vector<net::EventoTransporte> poll() override { return {}; }
    uint32_t rtt(const net::Peer&) const override { return 0; }
    double perda_pct(const net::Peer&) const override { return 0; }
    void desconectar(const net::Peer&, uint32_t, bool) override {}
    bool conectado() const override { return false; }
    void descarregar() override {}
    void cortar() override {}
    void fechar() override {}
};

class NetConexao : public net_test::NetRede {};

struct CasoFalha {
    const char* nome;
    // Changes the server options for one case, starting from the defaults.
    std::function<void(net_test::NetRede&, ServidorJogoTeste::Opcoes&)> preparar;
    const char* erro;
};

TEST_F(NetConexao, FalhasDeConexaoEHandshake) {
    const CasoFalha casos[] = {
        {"servidor recusa a conexao",
         [](auto&, auto& o) { o.handshake = ServidorJogoTeste::Handshake::FECHAR_ANTES; },
         "servidor recusou a conexao"},
        {"welcome recusado sem erro",
         [](auto&, auto& o) {
             o.handshake = ServidorJogoTeste::Handshake::RECUSAR;
             // With no text from the server, the client must supply its own: "recusado".
             o.erro_recusa = "";
         },
         "recusado"},
        {"welcome recusado com erro",
         [](auto&, auto& o) {
             o.handshake = ServidorJogoTeste::Handshake::RECUSAR;
             o.erro_recusa = "versao";
         },
         "versao"},
        {"ticket recusado",
         [](auto&, auto& o) {
             o.aceitar_dev = false;
             o.tickets = {"outro"};
         },
         "ticket invalido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorJogoTeste::Opcoes o;
        c.preparar(*this, o);
        // The options are replaced whole, so nothing set for one case remains in the next. The
        // client is the same throughout, which also shows that a failed attempt does not block a
        // later one.
        srv_.base().opcoes() = o;
        auto fim = iniciar_conexao();
        ASSERT_TRUE(ate([&] { return fim->pronto; }));
        EXPECT_FALSE(fim->valor);
        EXPECT_EQ(net_->ultimo_erro, c.erro);
        EXPECT_EQ(net_->estado, Net::DESCONECTADO);
        EXPECT_FALSE(net_->online);
        // The failed attempt must let go of its transport.
        EXPECT_EQ(net_->transporte(), nullptr);
    }
}

TEST_F(NetConexao, RecusaSemTextoGuardaOCodigoDoServidor) {
    // A text in "erro" wins and the code is then ignored, as in the last row. Without it the
    // result is "recusado", followed by the code in parentheses if there is one: the string under
    // "codigo", or the number under "code", so 409 gives "recusado (409)".
    const std::pair<Dictionary, const char*> casos[] = {
        {Dictionary{{"ok", false}, {"erro", ""}}, "recusado"},
        {Dictionary{{"ok", false}, {"erro", ""}, {"codigo", "lotado"}}, "recusado (lotado)"},
        {Dictionary{{"ok", false}, {"code", 409}}, "recusado (409)"},
        {Dictionary{{"ok", false}, {"erro", "versao"}, {"codigo", "v1"}}, "versao"},
    };
    for (const auto& [welcome, erro] : casos) {
        SCOPED_TRACE(erro);
        // The init capture copies the structured binding, so the handler owns the answer it
        // returns.
        srv_.welcome = [w = welcome](const Dictionary&, int64_t) { return w; };
        auto fim = iniciar_conexao();
        ASSERT_TRUE(ate([&] { return fim->pronto; }));
        EXPECT_FALSE(fim->valor);
        EXPECT_EQ(net_->ultimo_erro, erro);
    }
}

TEST_F(NetConexao, EmSalaSemSnapshotPorOitoSegundosAConexaoEstaPerdida) {
    ASSERT_TRUE(conectar());
    ASSERT_FALSE(net_->sala_id.empty());
    std::vector<std::string> caiu;
    int voltou = 0;
    net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
    net_->voltou.connect([&] { ++voltou; });
    int snaps = 0;
    // Kept as a connection so that it can be dropped below: the silence limit applies only while
    // something listens to snapshots.
    engine::Connection espelho = net_->snapshot.connect([&](const net::Snapshot&) { ++snaps; });

    // 700 frames of 16 ms are 11.2 s, well over the 8 s limit, so the connection survives only if
    // arriving snapshots restart the count.
    for (int i = 0; i < 700; ++i) {
        srv_.base().enviar_snapshots();
        frame();
    }
    EXPECT_TRUE(caiu.empty());
    EXPECT_GT(snaps, 650);
    // The stream stops while the connection itself stays up (pings still flow).
    uint64_t ultimo = agora_ms();
    ASSERT_TRUE(ate([&] { return !caiu.empty(); }, 600));
    EXPECT_EQ(caiu, (std::vector<std::string>{"conexao encerrada"}));
    // The silence counts from the last snapshot read, which may lie up to two frames before this
    // measurement, and it is noticed on a frame boundary. Hence 32 ms of room below 8000 and 48 ms
    // above.
    EXPECT_GE(agora_ms() - ultimo, 8000u - 2 * 16);
    EXPECT_LE(agora_ms() - ultimo, 8000u + 3 * 16);
    EXPECT_EQ(net_->estado, Net::RECONECTANDO);
    ASSERT_TRUE(ate([&] { return voltou > 0; }, 2000));

    // No mirror listening, or a zone transit under way: silence is expected.
    espelho.disconnect();
    // 600 frames are 9.6 s, longer than the limit, so a wrong drop would show in each of the two
    // silent stretches.
    frame(600);
    espelho = net_->snapshot.connect([&](const net::Snapshot&) { ++snaps; });
    srv_.enviar_zona(srv_.primeiro(), Dictionary{{"zona", "z"}});
    frame(600);
    EXPECT_TRUE(net_->pausar_cmds);
    EXPECT_EQ(caiu.size(), 1u);
    EXPECT_EQ(net_->estado, Net::ONLINE);
}

TEST_F(NetConexao, TransporteQueNaoIniciaFalhaAoIniciar) {
    // The transport factory is given when the service is created, so the fixture's instance is
    // taken out and a new one made.
    h_.root()->remove_child(net_);
    Net::Ambiente amb;
    amb.fabrica = [] { return std::make_unique<TransporteMorto>(); };
    criar_net(amb);
    auto fim = iniciar_conexao();
    // One frame is enough, because a start that fails has no network event to wait for.
    frame();
    ASSERT_TRUE(fim->pronto);
    EXPECT_FALSE(fim->valor);
    EXPECT_EQ(net_->ultimo_erro, "nao foi possivel iniciar a conexao");
    EXPECT_EQ(net_->estado, Net::DESCONECTADO);
}

TEST_F(NetConexao, SemConectouEmOitoSegundos) {
    // Read before the server stops, so that the attempt goes to a port that was in use a moment
    // ago.
    int porta = srv_.porta();
    srv_.parar();  // nothing answers on that port any more
    uint64_t inicio = agora_ms();
    auto fim = rodar(net_->conectar("127.0.0.1", porta, "dev:ana"));
    // The state changes within the call, before a single frame has run.
    EXPECT_EQ(net_->estado, Net::CONECTANDO);
    ASSERT_TRUE(ate([&] { return fim->pronto; }, 1000));
    EXPECT_FALSE(fim->valor);
    EXPECT_EQ(net_->ultimo_erro, "tempo esgotado ao conectar");
    uint64_t passou = agora_ms() - inicio;
    // The deadline is looked at once per frame, so the end may come up to three frames late, at
    // 8048 ms, but never early.
    EXPECT_GE(passou, 8000u);
    EXPECT_LE(passou, 8000u + 3 * 16);
}

TEST_F(NetConexao, HandshakeContaNoMesmoPrazoDeOitoSegundos) {
    srv_.base().opcoes().handshake = ServidorJogoTeste::Handshake::SILENCIO;
    uint64_t inicio = agora_ms();
    auto fim = iniciar_conexao();
    // The server does not even answer the connect until 7.9 s have gone.
    while (agora_ms() - inicio < 7900) h_.step(DT);
    EXPECT_EQ(net_->estado, Net::CONECTANDO);
    // h_.step moved only the client so far. Now ate lets the server run as well, and the connect
    // is answered with less than 100 ms left.
    ASSERT_TRUE(ate([&] { return net_->estado == Net::AUTENTICANDO || fim->pronto; }, 5));
    uint64_t autenticando = agora_ms() - inicio;
    EXPECT_LT(autenticando, 8000u);
    ASSERT_TRUE(ate([&] { return fim->pronto; }, 50));
    EXPECT_EQ(net_->ultimo_erro, "tempo esgotado no handshake");
    EXPECT_GE(agora_ms() - inicio, 8000u);
    // Measured from the start of the attempt. If the handshake had 8 s of its own, the end would
    // come near 15.9 s.
    EXPECT_LE(agora_ms() - inicio, 8000u + 3 * 16);
    ASSERT_EQ(srv_.base().hellos().size(), 1u);
}

TEST_F(NetConexao, WelcomeLidoNoQuadroDoPrazoVence) {
    srv_.base().opcoes().handshake = ServidorJogoTeste::Handshake::SILENCIO;
    uint64_t inicio = agora_ms();
    auto fim = iniciar_conexao();
    ASSERT_TRUE(ate([&] { return srv_.base().hellos().size() == 1; }, 200));
    // The last frame before the deadline...
    while (agora_ms() - inicio + 16 < 8000) frame();
    ASSERT_FALSE(fim->pronto);
    auto clientes = srv_.base().transporte().clientes();
    ASSERT_EQ(clientes.size(), 1u);
    // The server is set to stay silent in the handshake, so the test writes the WELCOME itself at
    // the moment it needs.
    srv_.base().enviar_controle(clientes[0], Protocolo::WELCOME,
                                Dictionary{{"pid", 7}, {"sala", "s"}});
    srv_.base().transporte().descarregar();
    // ...then the frame that passes it reads the WELCOME (loopback delivers
    // during the send).
    h_.clock().advance_us((inicio + 8000 - 16 - agora_ms()) * 1000);
    // The clock was moved to 16 ms before the deadline, and this step adds those 16 ms, landing on
    // 8000. The frame is late by the clock, yet it reads its messages before it judges the time,
    // so the connection succeeds.
    h_.step(DT);
    ASSERT_GE(agora_ms() - inicio, 8000u);
    ASSERT_TRUE(ate([&] { return fim->pronto; }, 5));
    EXPECT_TRUE(fim->valor) << net_->ultimo_erro;
    EXPECT_EQ(net_->estado, Net::ONLINE);
    EXPECT_EQ(net_->pid, 7);
}

TEST_F(NetConexao, WelcomeSeguidoDeQuedaNaMesmaLeituraFalha) {
    bool enviado = false;
    srv_.welcome = [&](const Dictionary&, int64_t pid) {
        enviado = true;
        return Dictionary{{"pid", pid}, {"sala", "s"}};
    };
    auto fim = iniciar_conexao();
    for (int i = 0; i < 200 && !fim->pronto; ++i) {
        srv_.poll();
        if (enviado) {
            enviado = false;
            // Flushes the WELCOME before the drop, so that the client finds both in the same read;
            // the flag is cleared so that this happens once per answer.
            srv_.base().transporte().descarregar();
            srv_.base().derrubar_todos();
            for (const auto& p : srv_.online()) srv_.base().derrubar(p);
        }
        h_.step(DT);
    }
    ASSERT_TRUE(fim->pronto);
    EXPECT_FALSE(fim->valor);
    // The drop wins over the WELCOME read with it: the attempt fails and must not be left ONLINE
    // with a dead connection.
    EXPECT_EQ(net_->ultimo_erro, "servidor recusou a conexao");
    EXPECT_EQ(net_->estado, Net::DESCONECTADO);
}

TEST_F(NetConexao, CaminhoFelizHelloEEstados) {
    // Capturing starts before the connection, so the check at the end covers the whole handshake.
    net_test::LogCapturado log;
    std::vector<int> estados;
    auto fim = iniciar_conexao("dev:bia", {1600, 900});
    estados.push_back(net_->estado);
    ASSERT_TRUE(ate([&] {
        // Notes a state only when it differs from the last one, which turns many frames into the
        // sequence of transitions.
        if (estados.back() != net_->estado) estados.push_back(net_->estado);
        return fim->pronto;
    }));
    if (estados.back() != net_->estado) estados.push_back(net_->estado);
    EXPECT_TRUE(fim->valor);
    EXPECT_TRUE(net_->online);
    EXPECT_EQ(net_->ultimo_erro, "");
    EXPECT_EQ(estados, (std::vector<int>{Net::CONECTANDO, Net::AUTENTICANDO, Net::ONLINE}));

    ASSERT_EQ(srv_.base().hellos().size(), 1u);
    const Dictionary& hello = srv_.base().hellos()[0].payload;
    // The whole payload is compared, so an extra key would fail as surely as a missing one. The
    // sizes must also travel as integers.
    EXPECT_EQ(
        hello,
        (Dictionary{{"versao", 2}, {"ticket", "dev:bia"}, {"vista_w", 1600}, {"vista_h", 900}}));
    EXPECT_TRUE(hello.get("vista_w").is_int());
    EXPECT_TRUE(hello.get("vista_h").is_int());
    EXPECT_EQ(net_->pid, srv_.base().cliente(srv_.primeiro())->pid);
    EXPECT_EQ(net_->sala_id, "sala_1");

    // The first PING of the run goes out in the first online frame.
    frame(3);
    auto pings = srv_.recebidos(Protocolo::PING);
    ASSERT_FALSE(pings.empty());
    EXPECT_TRUE(pings[0].as_dict().get("t").is_int());
    EXPECT_GE(net_->ping_ms, 1);
    // Tickets are credentials: nothing of the handshake reaches the log.
    for (const auto& l : log.linhas) EXPECT_EQ(l.find("dev:bia"), std::string::npos) << l;
}

TEST_F(NetConexao, PongSuavizado) {
    auto fim = iniciar_conexao();
    ASSERT_TRUE(ate([&] { return fim->pronto; }));
    net::Peer p = srv_.primeiro();
    ASSERT_NE(p, nullptr);
    // Each PONG is read in the next frame, 16 ms on, before the server's answer
    // to our own first PING can come back.
    srv_.enviar(p, Protocolo::PONG, Dictionary{{"t", static_cast<int64_t>(agora_ms() + 16 - 100)}});
    frame();
    // The time in the PONG lies 100 ms before the frame that reads it. With no earlier sample,
    // that value is taken as it is.
    EXPECT_EQ(net_->ping_ms, 100);
    srv_.enviar(p, Protocolo::PONG, Dictionary{{"t", static_cast<int64_t>(agora_ms() + 16 - 50)}});
    frame();
    // A sample of 50 moves the shown value by a fifth of the difference: 100 * 0.8 + 50 * 0.2 =
    // 90.
    EXPECT_EQ(net_->ping_ms, 90);
}

TEST_F(NetConexao, PingDoServidorVoltaIgual) {
    ASSERT_TRUE(conectar());
    // A number beyond 32 bits and a vector that the client has no use for: the payload must come
    // back whole, not rebuilt from the fields it knows.
    Dictionary ping{{"t", static_cast<int64_t>(1) << 40}, {"x", engine::Vector2(1.5f, 2)}};
    srv_.base().enviar_ping(ping);
    ASSERT_TRUE(ate([&] { return !srv_.recebidos(Protocolo::PONG).empty(); }, 50));
    EXPECT_EQ(srv_.recebidos(Protocolo::PONG)[0], engine::Variant(ping));
}

TEST_F(NetConexao, ComandosNumeradosOsTresUltimos) {
    sim::Cmd c;
    c.move = {1, 0};
    net_->enviar_cmd(c);  // offline: dropped without a number
    EXPECT_EQ(net_->_seq(), 0);
    ASSERT_TRUE(conectar());
    // Each call sends a packet of its own, without waiting for a frame.
    for (int i = 0; i < 5; ++i) net_->enviar_cmd(c);
    EXPECT_EQ(net_->_seq(), 5);
    ASSERT_TRUE(ate([&] { return srv_.base().comandos().size() >= 5; }, 50));
    const auto& pacotes = srv_.base().comandos();
    // The server drops what it already applied; the packets carried 1, 1-2, 1-3, 2-4, 3-5.
    std::vector<int64_t> seqs;
    for (const auto& p : pacotes)
        for (const auto& cmd : p.cmds) seqs.push_back(cmd.seq);
    EXPECT_EQ(seqs, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    srv_.base().enviar_snapshots();  // the server's next tick applies them
    EXPECT_EQ(srv_.base().cliente(srv_.primeiro())->ack, 5);

    // The delay shown beside the ping.
    net_->ultimo_ack = 3;  // as if the server had applied 3 of 5
    for (int i = 0; i < 5; ++i) net_->enviar_cmd(c);
    EXPECT_EQ(net_->_seq(), 10);
    net_->ultimo_ack = 7;
    net_->ping_ms = 40;
    // The figures fit three commands still unacknowledged (10 - 7) at 50 ms each, less the ping:
    // 150 - 40 = 110. With a ping of 200 the result would be -50, and 0 is shown instead.
    EXPECT_EQ(net_->atraso_cmd_ms(), 110);
    net_->ping_ms = 200;
    EXPECT_EQ(net_->atraso_cmd_ms(), 0);
}

TEST_F(NetConexao, PacoteLevaOsTresMaisNovos) {
    ASSERT_TRUE(conectar());
    sim::Cmd c;
    for (int i = 0; i < 5; ++i) net_->enviar_cmd(c);
    // Looks at the packets as the client sent them, since the server's list leaves out commands it
    // has already applied.
    auto pacotes = envios(Protocolo::CANAL_CMD);
    ASSERT_EQ(pacotes.size(), 5u);
    // The packets grow until they hold three commands and then slide: 1, 1-2, 1-3, 2-4, 3-5. They
    // go out unreliably, and the repetition covers the losses: command 3 travels in the third,
    // fourth and fifth packets.
    const size_t tamanhos[] = {1, 2, 3, 3, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(pacotes[i].confiavel);
        auto lidos = net::Codec::bytes_para_cmds(pacotes[i].bytes);
        ASSERT_TRUE(lidos.ok);
        EXPECT_EQ(lidos.cmds.size(), tamanhos[i]);
    }
    auto quinto = net::Codec::bytes_para_cmds(pacotes[4].bytes);
    std::vector<int64_t> seqs;
    for (const auto& cmd : quinto.cmds) seqs.push_back(cmd.seq);
    EXPECT_EQ(seqs, (std::vector<int64_t>{3, 4, 5}));
}

TEST_F(NetConexao, ReconexaoComTicketNovoEVoltou) {
    srv_.base().opcoes().tickets = {"r3"};  // "dev:" tickets pass too
    ASSERT_TRUE(conectar());
    int fornecidos = 0;
    // Called anew for each attempt, giving "r1", "r2" and "r3". The server accepts only the last
    // of these, so two attempts fail before one passes.
    net_->ticket_provider = [&fornecidos]() -> engine::Task<std::string> {
        ++fornecidos;
        co_return "r" + std::to_string(fornecidos);
    };
    std::vector<std::string> caiu;
    int voltou = 0;
    net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
    net_->voltou.connect([&] { ++voltou; });

    sim::Cmd c;
    net_->enviar_cmd(c);
    net_->enviar_cmd(c);
    devserver::ServidorJogoCompleto::Regra nunca;
    // Leaves a request open across the drop; it has to end with "desconectado" rather than wait
    // for an answer that cannot come.
    nunca.nunca = true;
    srv_.regra("espera", nunca);
    auto pendente = rodar(pedir("espera"));
    frame(3);

    uint64_t queda = agora_ms();
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return !caiu.empty(); }, 50));
    EXPECT_EQ(caiu, (std::vector<std::string>{"conexao encerrada"}));
    EXPECT_EQ(net_->estado, Net::RECONECTANDO);
    EXPECT_TRUE(net_->reconectando());
    EXPECT_FALSE(net_->online);
    frame();
    ASSERT_TRUE(pendente->pronto);
    EXPECT_EQ(pendente->valor.erro, "desconectado");

    net_->enviar_cmd(c);  // while reconnecting: dropped
    EXPECT_EQ(net_->_seq(), 2);

    ASSERT_TRUE(ate([&] { return voltou > 0; }, 2000));
    EXPECT_EQ(net_->estado, Net::ONLINE);
    EXPECT_FALSE(net_->reconectando());
    EXPECT_EQ(caiu.size(), 1u);
    EXPECT_EQ(fornecidos, 3);
    const auto& hellos = srv_.base().hellos();
    // The first connection plus three attempts, each with a ticket of its own rather than the one
    // used at the start.
    ASSERT_EQ(hellos.size(), 4u);
    std::vector<std::string> tickets;
    for (const auto& hl : hellos) tickets.push_back(hl.payload.get_string("ticket"));
    EXPECT_EQ(tickets, (std::vector<std::string>{"dev:ana", "r1", "r2", "r3"}));
    // Attempts after 1, 2 and 4 s, each counted from the end of the one before.
    const auto& con = srv_.base().conexoes_ms();
    ASSERT_EQ(con.size(), 4u);
    uint64_t antes = queda;
    const uint64_t esperas[] = {1000, 2000, 4000};
    for (int i = 0; i < 3; ++i) {
        // Entry 0 is the original connection, so attempt i is entry i + 1. The waits add up from
        // the drop to roughly 1, 3 and 7 s; the 200 ms of room covers the refused handshake that
        // comes before the next wait begins.
        uint64_t gap = con[i + 1] - antes;
        EXPECT_GE(gap, esperas[i]) << i;
        EXPECT_LE(gap, esperas[i] + 200) << i;
        antes = con[i + 1];
    }

    // Numbers run on; the first packet after the reconnection carries one command.
    frame(2);
    size_t antes_pacotes = srv_.base().comandos().size();
    net_->enviar_cmd(c);
    ASSERT_TRUE(ate([&] { return srv_.base().comandos().size() > antes_pacotes; }, 50));
    const auto& ultimo = srv_.base().comandos().back();
    ASSERT_EQ(ultimo.cmds.size(), 1u);
    // Two commands went out before the drop and the one sent while reconnecting got no number, so
    // this is 3. A packet holding 1, 2 and 3 would mean that the old commands had been kept for
    // repetition.
    EXPECT_EQ(ultimo.cmds[0].seq, 3);
}

TEST_F(NetConexao, OitoTentativasFalhasDesistem) {
    ASSERT_TRUE(conectar());
    std::vector<std::string> caiu;
    net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
    uint64_t queda = agora_ms();
    // More refusals than there are attempts, so none can get through.
    srv_.base().recusar_proximas(100);
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return caiu.size() >= 2; }, 5000));
    EXPECT_EQ(caiu, (std::vector<std::string>{"conexao encerrada", "reconexao falhou"}));
    EXPECT_EQ(net_->estado, Net::DESCONECTADO);
    EXPECT_FALSE(net_->online);
    EXPECT_FALSE(net_->reconectando());
    const auto& con = srv_.base().conexoes_ms();
    ASSERT_EQ(con.size(), 9u);
    // The wait doubles up to 8 s and stays there, 47 s in all. Nine connections are the first one
    // and the eight attempts.
    const uint64_t esperas[] = {1000, 2000, 4000, 8000, 8000, 8000, 8000, 8000};
    uint64_t antes = queda;
    for (int i = 0; i < 8; ++i) {
        uint64_t gap = con[i + 1] - antes;
        EXPECT_GE(gap, esperas[i]) << i;
        EXPECT_LE(gap, esperas[i] + 200) << i;
        antes = con[i + 1];
    }
    // The signal reports that reconnecting was given up, while ultimo_erro keeps the reason for
    // the last attempt's failure.
    EXPECT_EQ(net_->ultimo_erro, "servidor recusou a conexao");
}

TEST_F(NetConexao, DesconectarDuranteAEsperaEncerraSemSinal) {
    ASSERT_TRUE(conectar());
    std::vector<std::string> caiu;
    net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return !caiu.empty(); }, 50));
    // Ten frames are 160 ms, so the call below falls inside the first wait of 1 s, with no attempt
    // under way.
    frame(10);
    net_->desconectar();
    EXPECT_EQ(net_->estado, Net::DESCONECTADO);
    EXPECT_FALSE(net_->reconectando());
    size_t conexoes = srv_.base().conexoes_ms().size();
    frame(20 * 60);  // 20 s
    // The frames run cover more than the first four waits (1 + 2 + 4 + 8 = 15 s), so a loop still
    // alive would have connected by now.
    EXPECT_EQ(srv_.base().conexoes_ms().size(), conexoes);
    EXPECT_EQ(caiu.size(), 1u);
}

TEST_F(NetConexao, ConectarParaAReconexaoEmCurso) {
    ASSERT_TRUE(conectar());
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return net_->reconectando(); }, 50));
    auto fim = iniciar_conexao("dev:ze");
    // Already cleared when the call returns, before any frame: the new attempt takes the place of
    // the old loop at once.
    EXPECT_FALSE(net_->reconectando());
    ASSERT_TRUE(ate([&] { return fim->pronto; }));
    EXPECT_TRUE(fim->valor);
    // Only the new attempt ran: no reconnection attempt joins it later.
    size_t hellos = srv_.base().hellos().size();
    // Several times the first wait of 1 s, so a leftover attempt would show up as another hello.
    frame(10 * 60);
    EXPECT_EQ(srv_.base().hellos().size(), hellos);
    EXPECT_EQ(net_->estado, Net::ONLINE);
}

TEST_F(NetConexao, SimularQuedaEstatisticas) {
    ASSERT_TRUE(conectar());
    // 70 frames are 1.12 s, so the rates per second have a full second of traffic behind them.
    for (int i = 0; i < 70; ++i) {
        srv_.base().enviar_snapshots();
        frame();
    }
    EXPECT_GT(net_->snaps_total, 60);
    EXPECT_GT(net_->snaps_por_s, 0.0);
    EXPECT_GT(net_->rx_bps, 0.0);
    EXPECT_GT(net_->tx_bps, 0.0);
    EXPECT_GT(net_->tick_servidor, 0);
    Dictionary e = net_->estatisticas();
    EXPECT_EQ(e.get_int("snaps_total"), net_->snaps_total);
    EXPECT_GT(e.get_int("bytes_rx"), 0);
    std::vector<std::string> caiu;
    net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
    net_->simular_queda();
    // No frame runs in between: the signal is emitted inside simular_queda, and from there the
    // usual reconnection takes over.
    EXPECT_EQ(caiu, (std::vector<std::string>{"queda simulada"}));
    EXPECT_EQ(net_->estado, Net::RECONECTANDO);
}

TEST_F(NetConexao, RedeSimuladaAtrasaEDescartaAoFechar) {
    h_.root()->remove_child(net_);
    Net::Ambiente amb;
    // With jitter and loss at zero the delay is a steady 50 ms, and no packet is dropped at
    // random.
    amb.args = {"--lag=50", "--jitter=0", "--perda=0"};
    criar_net(amb);
    EXPECT_TRUE(net_->rede_simulada().ativa());
    ASSERT_TRUE(conectar());
    sim::Cmd c;
    net_->enviar_cmd(c);
    // No frame has run since the send, so the command is still being held back by the simulated
    // delay.
    EXPECT_GT(net_->rede_simulada().retidos(), 0u);
    net_->desconectar();
    // Closing throws away what was held, so no old packet can come out in a later connection.
    EXPECT_EQ(net_->rede_simulada().retidos(), 0u);
}

TEST_F(NetConexao, RedeSimuladaDesligadaEmRelease) {
    h_.root()->remove_child(net_);
    Net::Ambiente amb;
    amb.release = true;
    // The same kind of argument that switches the simulation on above is ignored in a release
    // build.
    amb.args = {"--lag=50"};
    criar_net(amb);
    EXPECT_FALSE(net_->rede_simulada().ativa());
}

}  // namespace
