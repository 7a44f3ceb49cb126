/*
 * Exercises ServidorJogoTeste through raw client transports on loopback, covering the handshake,
 * pings, commands, snapshots, players coming and going, and dropped connections. Everything runs
 * on one thread: rodar_ate polls the client and calls serve() to poll the server until a condition
 * holds. Received events pile up in ev, where proximo picks out control messages and marks them as
 * taken. Most tests set options, call iniciar, send a HELLO and then compare the client's view
 * with the server's records. The last test repeats the handshake over WebSocket without the
 * fixture.
 */
#include "devserver/servidor_jogo_teste.hpp"

#include <gtest/gtest.h>

#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/transporte_enet.hpp"
#include "game/net/transporte_ws.hpp"
#include "integration/gamenet/laco_rede.hpp"

namespace {

using engine::Dictionary;
using net::Codec;
using net::EventoTransporte;
using net::Protocolo;
using devserver::ServidorJogoTeste;
using Tipo = EventoTransporte::Tipo;
using gamenet_test::rodar_ate;

// Both parameters are Variants so that a test can send a value of the wrong type, such as 2.0 for
// the version.
Dictionary hello(engine::Variant ticket = "dev:ana", engine::Variant versao = Protocolo::VERSAO) {
    return Dictionary{{"versao", versao}, {"ticket", ticket}, {"vista_w", 1280}, {"vista_h", 720}};
}

// A raw client transport against the test server, reading control messages.
class ServidorTeste : public ::testing::Test {
  protected:
    // Options must be complete before this call, which starts the server, connects the client and
    // waits for CONECTOU. No HELLO is sent yet.
    void iniciar(ServidorJogoTeste::Opcoes op = {}) {
        servidor = std::make_unique<ServidorJogoTeste>(std::move(op));
        ASSERT_TRUE(servidor->iniciar());
        ASSERT_EQ(cliente.conectar("127.0.0.1", servidor->porta()), engine::NetError::OK);
        ASSERT_TRUE(rodar_ate(
            {&cliente}, ev, [&] { return aberto(); }, serve()));
    }
    // Searches the whole event history, not the current state, so ev has to be cleared before
    // waiting for a second connection.
    bool aberto() {
        for (auto& e : ev[0]) {
            if (e.tipo == Tipo::CONECTOU) return true;
        }
        return false;
    }
    std::function<void()> serve() {
        return [this] { servidor->poll(); };
    }
    // The next control message from the server, to `cliente` or to `t`.
    net::LeituraControle proximo(int op, net::Transporte* t = nullptr,
                                 std::vector<std::vector<EventoTransporte>>* evs = nullptr) {
        // Without a transport the fixture's client and its events are used; a caller that passes
        // `t` must pass the matching `evs` too.
        if (!t) {
            t = &cliente;
            evs = &ev;
        }
        net::LeituraControle r;
        // On timeout the default-constructed reading is returned, which is why callers check ok or
        // the payload.
        rodar_ate(
            {t}, *evs,
            [&] {
                for (auto& e : (*evs)[0]) {
                    if (e.tipo != Tipo::DADOS || e.canal != 0) continue;
                    auto m = Codec::ler_controle(e.dados);
                    // Events stay in the vector, so the channel is overwritten to keep them from
                    // being read twice. Messages with another op that come before the match are
                    // taken as well: waiting for PRIV discards any control message that arrived
                    // ahead of it. Ask for messages in the order they arrive.
                    e.canal = -1;  // taken
                    if (m.op == op) {
                        r = m;
                        return true;
                    }
                }
                return false;
            },
            serve());
        return r;
    }
    void enviar_hello(const Dictionary& h) {
        ASSERT_EQ(cliente.enviar(nullptr, 0, Codec::controle(Protocolo::HELLO, h), true),
                  engine::NetError::OK);
    }

    std::unique_ptr<ServidorJogoTeste> servidor;
    net::TransporteEnet cliente;
    // One list per polled transport; ev[0] belongs to `cliente`. rodar_ate sizes it before the
    // first condition runs.
    std::vector<std::vector<EventoTransporte>> ev;
};

// All six hellos go over the same connection, so a refusal must leave it usable for the next case.
// "dev:ana" is accepted although only "t1" is listed.
TEST_F(ServidorTeste, WelcomeAcceptsAndRefusesByVersionAndTicket) {
    struct Caso {
        const char* nome;
        Dictionary hello;
        bool ok;
        std::string erro;
    } casos[] = {
        {"dev ticket", hello("dev:ana"), true, ""},
        {"listed ticket", hello("t1"), true, ""},
        {"unknown ticket", hello("t9"), false, "ticket invalido"},
        {"empty ticket", hello(""), false, "ticket invalido"},
        {"old version", hello("t1", 1), false, "versao"},
        {"version as real", hello("t1", 2.0), false, "versao"},
    };
    ServidorJogoTeste::Opcoes op;
    op.tickets = {"t1"};
    iniciar(op);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        enviar_hello(c.hello);
        auto w = proximo(Protocolo::WELCOME);
        ASSERT_TRUE(w.ok);
        Dictionary d = w.payload.as_dict();
        EXPECT_EQ(d.get_bool("ok"), c.ok);
        EXPECT_EQ(d.get_string("erro"), c.erro);
        if (c.ok) {
            EXPECT_GT(d.get_int("pid"), 0);
            EXPECT_EQ(d.get_dict("sala").get_string("mapa"), "cidade");
            EXPECT_TRUE(d.get("conta").is_dict());
        }
    }
    // Refused hellos are recorded too, hence six entries.
    ASSERT_EQ(servidor->hellos().size(), std::size(casos));
    EXPECT_EQ(servidor->hellos()[0].payload, hello("dev:ana"));
}

TEST_F(ServidorTeste, RefusalWithoutErrorAndSilence) {
    ServidorJogoTeste::Opcoes op;
    op.handshake = ServidorJogoTeste::Handshake::RECUSAR;
    iniciar(op);
    enviar_hello(hello());
    auto w = proximo(Protocolo::WELCOME);
    ASSERT_TRUE(w.ok);
    // The default is true, so a reply that lacks "ok" fails here; only an explicit false passes.
    EXPECT_FALSE(w.payload.as_dict().get_bool("ok", true));
    EXPECT_FALSE(w.payload.as_dict().has("erro"));

    // Changes the running server, so the next hello on the same connection meets the new
    // behaviour.
    servidor->opcoes().handshake = ServidorJogoTeste::Handshake::SILENCIO;
    enviar_hello(hello());
    rodar_ate(
        {&cliente}, ev, [&] { return servidor->hellos().size() == 2; }, serve());
    // Silence can't be waited for, so fifty more polls give a late admission the chance to show
    // up.
    for (int i = 0; i < 50; ++i) servidor->poll();
    EXPECT_TRUE(servidor->online().empty());
}

TEST_F(ServidorTeste, DelayedWelcomeComesAfterTheGivenPolls) {
    ServidorJogoTeste::Opcoes op;
    op.atraso_welcome_polls = 20;
    iniciar(op);
    enviar_hello(hello());
    // The hello is recorded on arrival, well before its reply. This loop stops in the round that
    // records it, so the delay of 20 polls is still running when online() is checked.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return servidor->hellos().size() == 1; }, serve()));
    EXPECT_TRUE(servidor->online().empty());
    auto w = proximo(Protocolo::WELCOME);
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.payload.as_dict().get_bool("ok"));
    EXPECT_EQ(servidor->online().size(), 1u);
}

TEST_F(ServidorTeste, ClosesBeforeWelcomeWhenAsked) {
    ServidorJogoTeste::Opcoes op;
    op.handshake = ServidorJogoTeste::Handshake::FECHAR_ANTES;
    iniciar(op);
    enviar_hello(hello());
    // The client notices the closing only through its own poll, which rodar_ate keeps calling. The
    // hello must still have been recorded.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return !cliente.conectado(); }, serve()));
    EXPECT_EQ(servidor->hellos().size(), 1u);
}

TEST_F(ServidorTeste, SingleUseTicketIsRefusedTheSecondTime) {
    ServidorJogoTeste::Opcoes op;
    op.tickets = {"t1"};
    op.tickets_uso_unico = true;
    iniciar(op);
    enviar_hello(hello("t1"));
    EXPECT_TRUE(proximo(Protocolo::WELCOME).payload.as_dict().get_bool("ok"));
    // The first hello used up "t1", so the same ticket now gets the error of an unknown one, even
    // on the same connection.
    enviar_hello(hello("t1"));
    EXPECT_EQ(proximo(Protocolo::WELCOME).payload.as_dict().get_string("erro"), "ticket invalido");
}

TEST_F(ServidorTeste, PingIsAnsweredWithTheSamePayloadAndServerPingIsRecorded) {
    iniciar();
    enviar_hello(hello());
    proximo(Protocolo::WELCOME);
    // 2^40 does not fit in 32 bits, so a payload integer narrowed on the way would come back
    // different.
    engine::Variant t = int64_t{1} << 40;
    cliente.enviar(nullptr, 0, Codec::controle(Protocolo::PING, Dictionary{{"t", t}}), true);
    auto pong = proximo(Protocolo::PONG);
    ASSERT_TRUE(pong.ok);
    EXPECT_EQ(pong.payload.as_dict().get("t"), t);

    servidor->enviar_ping(Dictionary{{"t", 77}});
    auto ping = proximo(Protocolo::PING);
    ASSERT_TRUE(ping.ok);
    cliente.enviar(nullptr, 0, Codec::controle(Protocolo::PONG, ping.payload), true);
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev,
        [&] {
            auto& c = servidor->controles();
            // back() needs a non-empty list, and the last entry is tested because other control
            // messages may have been recorded before it.
            return !c.empty() && c.back().op == Protocolo::PONG;
        },
        serve()));
    EXPECT_EQ(servidor->controles().back().payload, ping.payload);
}

TEST_F(ServidorTeste, CommandsMoveThePlayerAndSnapshotsCarryTheAck) {
    iniciar();
    enviar_hello(hello());
    int64_t pid = proximo(Protocolo::WELCOME).payload.as_dict().get_int("pid");
    std::vector<sim::Cmd> cmds = {sim::make_cmd(1, {1, 0}), sim::make_cmd(2, {1, 0}),
                                  sim::make_cmd(3, {1, 0})};
    cliente.enviar(nullptr, 2, Codec::cmd_para_bytes(cmds), false);
    // The same commands again and one more: only seq 4 is new.
    cmds.push_back(sim::make_cmd(4, {0, 2}));
    cliente.enviar(nullptr, 2, Codec::cmd_para_bytes(cmds), true);
    // comandos() holds one entry per received batch, not per command: the first keeps seq 1 to 3,
    // the second only seq 4 once the repeats are dropped.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return servidor->comandos().size() == 2; }, serve()));
    EXPECT_EQ(servidor->comandos()[0].cmds.size(), 3u);
    ASSERT_EQ(servidor->comandos()[1].cmds.size(), 1u);
    EXPECT_EQ(servidor->comandos()[1].cmds[0].seq, 4);
    // Taken in, but applied only by the next tick of the world.
    EXPECT_EQ(servidor->cliente(servidor->online().at(0))->ack, 0);

    // A single call steps the world once and applies all four waiting commands, so the snapshot
    // shows tick 1 and ack 4.
    servidor->enviar_snapshots();
    net::Snapshot snap;
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev,
        [&] {
            for (auto& e : ev[0]) {
                if (e.tipo == Tipo::DADOS && e.canal == 1) snap = Codec::ler_snapshot(e.dados);
            }
            return snap.ok;
        },
        serve()));
    EXPECT_EQ(snap.tick, 1);
    EXPECT_EQ(snap.ack, 4);
    ASSERT_EQ(snap.ents.size(), 1u);
    EXPECT_EQ(snap.ents[0].id, pid);
    // Three commands east move 3 * 4.0 * 0.05 = 0.6, to x = 10.6. The command {0, 2} moves y by
    // 0.2, as a direction of length one would, so a longer vector gives no extra speed. The
    // tolerance is 1/64.
    EXPECT_NEAR(snap.ents[0].x, 10.0 + 3 * 4.0 * 0.05, 1.0 / 64);
    EXPECT_NEAR(snap.ents[0].y, 10.0 + 4.0 * 0.05, 1.0 / 64);
}

TEST_F(ServidorTeste, PlayersEnterAndLeaveTheWorldOfOthers) {
    iniciar();
    enviar_hello(hello("dev:ana"));
    int64_t ana = proximo(Protocolo::WELCOME).payload.as_dict().get_int("pid");
    Dictionary priv = proximo(Protocolo::PRIV).payload.as_dict();
    EXPECT_EQ(priv.get_int("nivel"), 1);
    EXPECT_EQ(priv.get_string("classe"), "knight");
    EXPECT_GT(priv.get_float("hp_max"), 1.0);

    net::TransporteEnet outro;
    // The second client needs its own event lists, because ev[0] holds what `cliente` received.
    std::vector<std::vector<EventoTransporte>> ev2;
    ASSERT_EQ(outro.conectar("127.0.0.1", servidor->porta()), engine::NetError::OK);
    ASSERT_TRUE(rodar_ate(
        {&outro}, ev2, [&] { return gamenet_test::contar(ev2[0], Tipo::CONECTOU) > 0; }, serve()));
    outro.enviar(nullptr, 0, Codec::controle(Protocolo::HELLO, hello("dev:bia")), true);
    int64_t bia = proximo(Protocolo::WELCOME, &outro, &ev2).payload.as_dict().get_int("pid");
    ASSERT_NE(bia, ana);
    // The newcomer is shown the whole world, the others only the newcomer.
    engine::Array todos = proximo(Protocolo::ENTER, &outro, &ev2).payload.as_array();
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].as_dict().get_int("id"), ana);
    EXPECT_EQ(todos[1].as_dict().get_int("id"), bia);
    EXPECT_EQ(todos[1].as_dict().get_string("kind"), "player");
    EXPECT_NEAR(todos[1].as_dict().get_float("x"), 10.0, 1e-6);
    // `cliente` was not polled while `outro` joined, so its notice of the newcomer is picked up
    // only now.
    engine::Array novo = proximo(Protocolo::ENTER).payload.as_array();
    ASSERT_EQ(novo.size(), 1u);
    EXPECT_EQ(novo[0].as_dict().get_int("id"), bia);

    outro.desconectar(nullptr, 0, true);
    // Only the server's view is awaited: online() falls from two to one once it has handled the
    // disconnection.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return servidor->online().size() == 1; }, serve()));
    EXPECT_EQ(proximo(Protocolo::LEAVE).payload, engine::Variant(engine::Array{bia}));
    EXPECT_EQ(servidor->mundo()->get_entity(bia), nullptr);

    // The next tick carries the leaving as an event, and only ana is left.
    servidor->enviar_snapshots();
    net::Snapshot snap;
    net::LeituraEventos lote;
    // Snapshot and events travel on separate channels, so either may come first and the wait ends
    // when both have been read. Each round scans the whole history again, and the latest message
    // of each kind wins.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev,
        [&] {
            for (auto& e : ev[0]) {
                if (e.tipo != Tipo::DADOS) continue;
                if (e.canal == Protocolo::CANAL_SNAPSHOT) snap = Codec::ler_snapshot(e.dados);
                if (e.canal == Protocolo::CANAL_EVENTOS) lote = Codec::bytes_para_eventos(e.dados);
            }
            return snap.ok && lote.ok;
        },
        serve()));
    ASSERT_EQ(snap.ents.size(), 1u);
    EXPECT_EQ(snap.ents[0].id, ana);
    // Masking and comparing with the flag itself ignores other bits that may be set.
    EXPECT_EQ(snap.ents[0].flags & Protocolo::F_VIVO, Protocolo::F_VIVO);
    EXPECT_GT(snap.priv.hp, 1.0f);
    ASSERT_EQ(lote.eventos.size(), 1u);
    EXPECT_EQ(lote.eventos[0].as_dict().get_string("t"), "saiu");
    EXPECT_EQ(lote.eventos[0].as_dict().get_int("alvo"), bia);
}

// Drops the first connection, has the next two refused, and then checks that the one after them
// stays up.
TEST_F(ServidorTeste, DropAndRefuseNext) {
    iniciar();
    servidor->poll();
    ASSERT_EQ(servidor->conexoes_ms().size(), 1u);
    servidor->derrubar_todos();
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return !cliente.conectado(); }, serve()));

    servidor->recusar_proximas(2);
    // Reads ev[0] at the time of the call, so it sees the fresh list after each reset below.
    auto caiu = [&] { return gamenet_test::contar(ev[0], Tipo::DESCONECTOU) > 0; };
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        SCOPED_TRACE(tentativa);
        // Without the reset, the DESCONECTOU of the previous connection would satisfy caiu at
        // once.
        ev = {};
        ASSERT_EQ(cliente.conectar("127.0.0.1", servidor->porta()), engine::NetError::OK);
        EXPECT_TRUE(rodar_ate({&cliente}, ev, caiu, serve()));
    }
    ev = {};
    ASSERT_EQ(cliente.conectar("127.0.0.1", servidor->porta()), engine::NetError::OK);
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return aberto(); }, serve()));
    // Polls a fixed number of rounds with no early exit, so that a delayed drop would still be
    // caught by the check below.
    for (int i = 0; i < 100; ++i) {
        servidor->poll();
        for (auto& e : cliente.poll()) ev[0].push_back(std::move(e));
    }
    EXPECT_FALSE(caiu());
    // Refused connections are counted too: one from iniciar, two refused and one that stayed make
    // four.
    EXPECT_EQ(servidor->conexoes_ms().size(), 4u);
    enviar_hello(hello());
    EXPECT_TRUE(proximo(Protocolo::WELCOME).payload.as_dict().get_bool("ok"));
}

// The WebSocket listener has its own port, and the client takes its address from `url`, which must
// be set before conectar().
TEST(ServidorJogoTesteWs, HandshakeOverWebSocket) {
    ServidorJogoTeste::Opcoes op;
    op.websocket = true;
    ServidorJogoTeste servidor(op);
    ASSERT_TRUE(servidor.iniciar());
    net::TransporteWs cliente;
    cliente.url = "ws://127.0.0.1:" + std::to_string(servidor.porta_ws()) + "/";
    ASSERT_EQ(cliente.conectar(), engine::NetError::OK);
    std::vector<std::vector<EventoTransporte>> ev;
    auto serve = [&] { servidor.poll(); };
    // conectar() only starts the connection, so the HELLO waits until the transport reports itself
    // connected.
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return cliente.conectado(); }, serve));
    cliente.enviar(nullptr, 0, Codec::controle(Protocolo::HELLO, hello()), true);
    net::LeituraControle w;
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev,
        [&] {
            for (auto& e : ev[0]) {
                if (e.tipo == Tipo::DADOS) w = Codec::ler_controle(e.dados);
            }
            return w.ok;
        },
        serve));
    EXPECT_EQ(w.op, Protocolo::WELCOME);
    EXPECT_TRUE(w.payload.as_dict().get_bool("ok"));
    EXPECT_EQ(servidor.online().size(), 1u);
}

}  // namespace
