/*
 * Drives a client Net against a test server and checks what comes out: the signals it emits, the
 * fields it updates and the results its requests end with. A test sends a message or sets a server
 * rule, advances both ends with frame() or ate(), then compares. Gravador turns signals into an
 * ordered list and has to exist before the message is delivered, or the signal goes unrecorded.
 * Requests run as tasks through rodar(), whose result is read once pronto is set. NetMensagens
 * starts connected; NetWelcome does not, so its tests can choose the WELCOME before the handshake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/net/codec.hpp"
#include "net_rede.hpp"

using autoload::Net;
using autoload::ResultadoReq;
using engine::Array;
using engine::Dictionary;
using engine::Variant;
using net::Protocolo;
using Forma = devserver::ServidorJogoCompleto::Forma;
using Regra = devserver::ServidorJogoCompleto::Regra;

namespace {

// Every signal of Net as (name, arguments).
class Gravador {
  public:
    // The slots capture this, so a Gravador has to stay at one address while it is connected; the
    // tests keep it as a local and never copy or move it.
    explicit Gravador(Net& n) {
        // Builds a slot for one signal name. The slot keeps only the pointer nome, which stays
        // valid because the names passed in are string literals.
        auto lista = [this](const char* nome) {
            return [this, nome](const Array& a) { add(nome, a); };
        };
        auto dict = [this](const char* nome) {
            return [this, nome](const Dictionary& d) { add(nome, d); };
        };
        c_.emplace_back(n.entrou.connect(lista("entrou")));
        c_.emplace_back(n.saiu.connect(lista("saiu")));
        c_.emplace_back(n.slow.connect(lista("slow")));
        c_.emplace_back(n.eventos_visuais.connect(lista("eventos_visuais")));
        c_.emplace_back(n.priv.connect(dict("priv")));
        c_.emplace_back(n.evento.connect(dict("evento")));
        c_.emplace_back(n.conta.connect(dict("conta")));
        c_.emplace_back(n.sala.connect(dict("sala")));
        c_.emplace_back(n.zona.connect(dict("zona")));
        c_.emplace_back(n.fase_prog.connect(dict("fase_prog")));
        c_.emplace_back(n.social.connect(dict("social")));
        // The four chat arguments are packed into one Array, in the order canal, autor, pid,
        // texto, so that a chat entry compares as a single Variant like the others.
        c_.emplace_back(
            n.chat_recebido.connect([this](const std::string& canal, const std::string& autor,
                                           int64_t pid, const std::string& texto) {
                add("chat_recebido", Array{canal, autor, pid, texto});
            }));
        c_.emplace_back(n.kick.connect([this](const std::string& m) { add("kick", m); }));
        // Only the tick of a snapshot is kept; its contents are not compared through this
        // recorder.
        c_.emplace_back(
            n.snapshot.connect([this](const net::Snapshot& s) { add("snapshot", s.tick); }));
    }
    void add(const std::string& nome, Variant args) { visto.emplace_back(nome, std::move(args)); }
    // Drops the arguments but keeps order and duplicates, for tests where only the sequence of
    // signals matters.
    std::vector<std::string> nomes() const {
        std::vector<std::string> out;
        for (const auto& [n, a] : visto) out.push_back(n);
        return out;
    }
    // Entries are in order of emission. Public so that a test can compare it whole, or clear it
    // between two phases.
    std::vector<std::pair<std::string, Variant>> visto;

  private:
    // Declared after visto and therefore destroyed before it: the connections go while the vector
    // their slots write to still exists.
    std::vector<engine::ScopedConnection> c_;
};

// Each test begins online, with peer_ naming the server's side of the connection.
class NetMensagens : public net_test::NetRede {
  protected:
    void SetUp() override {
        NetRede::SetUp();
        ASSERT_TRUE(conectar());
        // Read once, for the connection made here. A test that connects again has to ask the
        // server for the new peer, as KickNasTresFormas does.
        peer_ = srv_.primeiro();
        ASSERT_NE(peer_, nullptr);
    }
    net::Peer peer_;
};

Dictionary ev(const char* t) {
    return Dictionary{{"t", t}};
}

// One message and the complete list of signals it should cause, in order. An empty esperado means
// that the message must cause no recorded signal. canal comes last with a default, so a row names
// it only when the message leaves channel 0.
struct CasoDespacho {
    const char* nome;
    int op;
    Variant payload;
    std::vector<std::pair<std::string, Variant>> esperado;
    int canal = 0;
};

// The same operation may carry a bare list, a dictionary holding the list, or a packed integer
// array, and the signal has to look the same for all of them. A payload of the wrong type is
// reduced, not rejected: ENTER with 5 emits entrou with an empty list, and PRIV with a list emits
// an empty dictionary. EVENTO differs, emitting one signal per dictionary and skipping the rest,
// so [hit, 5, die] gives two signals and a plain 7 gives none.
TEST_F(NetMensagens, CadaOperacaoEmCadaFormaViraSinal) {
    Array regs{Dictionary{{"id", 7}, {"pos", engine::Vector2(1, 2)}}};
    Array ids{3, 4};
    Dictionary chat{{"canal", "global"}, {"autor", "ana"}, {"pid", 9}, {"texto", "oi"}};
    const CasoDespacho casos[] = {
        {"ENTER nua", Protocolo::ENTER, regs, {{"entrou", regs}}},
        {"ENTER {regs}",
         Protocolo::ENTER,
         srv_.lista(Protocolo::ENTER, Forma::CHAVE, regs),
         {{"entrou", regs}}},
        {"ENTER sem lista", Protocolo::ENTER, 5, {{"entrou", Array{}}}},
        {"LEAVE nua", Protocolo::LEAVE, ids, {{"saiu", ids}}},
        {"LEAVE {ids}",
         Protocolo::LEAVE,
         srv_.lista(Protocolo::LEAVE, Forma::CHAVE, ids),
         {{"saiu", ids}}},
        {"LEAVE empacotada 64",
         Protocolo::LEAVE,
         srv_.lista(Protocolo::LEAVE, Forma::EMPACOTADA, ids),
         {{"saiu", ids}}},
        {"LEAVE empacotada 32", Protocolo::LEAVE, engine::PackedInt32Array{3, 4}, {{"saiu", ids}}},
        {"SLOW nua", Protocolo::SLOW, regs, {{"slow", regs}}},
        {"SLOW {regs}", Protocolo::SLOW, Dictionary{{"regs", regs}}, {{"slow", regs}}},
        {"PRIV", Protocolo::PRIV, Dictionary{{"gold", 5}}, {{"priv", Dictionary{{"gold", 5}}}}},
        {"PRIV nao dicionario", Protocolo::PRIV, Array{1}, {{"priv", Dictionary{}}}},
        {"EVENTO lista com lixo",
         Protocolo::EVENTO,
         Array{ev("hit"), 5, ev("die")},
         {{"evento", ev("hit")}, {"evento", ev("die")}}},
        {"EVENTO um", Protocolo::EVENTO, ev("hit"), {{"evento", ev("hit")}}},
        {"EVENTO outro", Protocolo::EVENTO, 7, {}},
        {"EVENTOS_VIS nua",
         Protocolo::EVENTOS_VIS,
         Array{ev("a")},
         {{"eventos_visuais", Array{ev("a")}}}},
        {"EVENTOS_VIS {eventos}",
         Protocolo::EVENTOS_VIS,
         Dictionary{{"eventos", Array{ev("b")}}},
         {{"eventos_visuais", Array{ev("b")}}}},
        {"EVENTOS_VIS vazia", Protocolo::EVENTOS_VIS, Dictionary{}, {{"eventos_visuais", Array{}}}},
        {"CHAT", Protocolo::CHAT, chat, {{"chat_recebido", Array{"global", "ana", 9, "oi"}}}},
        {"CHAT sem chaves",
         Protocolo::CHAT,
         Dictionary{},
         {{"chat_recebido", Array{"", "", 0, ""}}}},
        {"CONTA",
         Protocolo::CONTA,
         Dictionary{{"selected", "knight"}},
         {{"conta", Dictionary{{"selected", "knight"}}}}},
        {"FASE_PROG",
         Protocolo::FASE_PROG,
         Dictionary{{"kills", 3}},
         {{"fase_prog", Dictionary{{"kills", 3}}}}},
        {"SOCIAL",
         Protocolo::SOCIAL,
         Dictionary{{"vip", Array{}}},
         {{"social", Dictionary{{"vip", Array{}}}}}},
        {"opcode sem uso", 25, Dictionary{{"x", 1}}, {}},
        {"RESP desconhecida", Protocolo::RESP, Dictionary{{"rid", 999}, {"ok", true}}, {}},
        {"CONTA no canal 3",
         Protocolo::CONTA,
         Dictionary{{"a", 1}},
         {{"conta", Dictionary{{"a", 1}}}},
         Protocolo::CANAL_CARGA},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new recorder per case, so signals from the previous row cannot count towards this one.
        Gravador g(*net_);
        srv_.enviar(peer_, c.op, c.payload, c.canal);
        frame(3);
        // Compares names, arguments and order at once, so an extra signal fails the case just as a
        // missing one does.
        EXPECT_EQ(g.visto, c.esperado);
        EXPECT_TRUE(net_->online);
    }
}

// A batch arrives as one eventos_visuais signal with the whole list, whether it holds 1 event or
// 200, unlike EVENTO, which is split up.
TEST_F(NetMensagens, LotesDoCanalQuatroEEntradaRecusada) {
    Gravador g(*net_);
    Array poucos{ev("a")};
    Array muitos;
    for (int i = 0; i < 200; ++i) muitos.push_back(ev("dano"));  // compressed
    srv_.enviar_lote(peer_, poucos);
    srv_.enviar_lote(peer_, muitos);
    frame(3);
    // Fatal on purpose: the next two lines index the vector.
    ASSERT_EQ(g.visto.size(), 2u);
    EXPECT_EQ(g.visto[0].second, Variant(poucos));
    EXPECT_EQ(g.visto[1].second, Variant(muitos));

    g.visto.clear();
    // Refused input is dropped without a trace: garbage, and a channel 0
    // message over 64 KiB (which channel 3 carries).
    srv_.enviar_bytes(peer_, Protocolo::CANAL_CONTROLE, {0, 1, 2});
    srv_.enviar_bytes(peer_, Protocolo::CANAL_SNAPSHOT, {1, 2, 3});
    srv_.enviar_bytes(peer_, Protocolo::CANAL_EVENTOS, {9, 9, 9});
    // 70000 characters already exceed 64 KiB (65536 bytes) before the rest of the message is
    // counted.
    std::string grande(70000, 'x');
    srv_.enviar(peer_, Protocolo::CONTA, Dictionary{{"g", grande}}, Protocolo::CANAL_CONTROLE);
    frame(5);
    EXPECT_TRUE(g.visto.empty());
    // The same payload as the one just dropped. That it now arrives shows that the channel decides
    // the size limit, and that the refused messages did not harm the connection.
    srv_.enviar(peer_, Protocolo::CONTA, Dictionary{{"g", grande}}, Protocolo::CANAL_CARGA);
    frame(5);
    EXPECT_EQ(g.nomes(), (std::vector<std::string>{"conta"}));
    EXPECT_TRUE(net_->online);
}

// Exactly one round of snapshots is sent, so one signal and a total of 1 also show that it is not
// counted twice.
TEST_F(NetMensagens, SnapshotAtualizaTickEAck) {
    Gravador g(*net_);
    srv_.base().enviar_snapshots();
    frame(3);
    ASSERT_EQ(g.nomes(), (std::vector<std::string>{"snapshot"}));
    EXPECT_EQ(net_->tick_servidor, srv_.base().tick());
    EXPECT_EQ(net_->snaps_total, 1);
}

TEST_F(NetMensagens, SalaGuardaPidMapaESinal) {
    // The hash the client side holds for this map. It equals the one sent below, which is why
    // mapa_aviso has to stay empty.
    hashes_["cidade"] = "abcdef0123456789";
    Gravador g(*net_);
    int64_t pid = net_->pid;
    srv_.enviar(peer_, Protocolo::SALA,
                Dictionary{{"id", "cidade#2"},
                           {"pid", 0},
                           {"mapa", "cidade"},
                           {"mapa_hash", "abcdef0123456789"},
                           {"extra", 1}});
    frame(3);
    EXPECT_EQ(g.nomes(), (std::vector<std::string>{"sala"}));
    EXPECT_EQ(net_->sala_id, "cidade#2");
    EXPECT_EQ(net_->pid, pid);  // pid 0 leaves it
    // extra is a key the test made up: sala_info keeps what the server sent, including keys Net
    // has no field for.
    EXPECT_EQ(net_->sala_info.get_int("extra"), 1);
    EXPECT_EQ(net_->mapa_aviso, "");
    // A nonzero pid does replace the current one, in contrast to the 0 above.
    srv_.enviar(peer_, Protocolo::SALA, Dictionary{{"id", "x"}, {"pid", 42}});
    frame(3);
    EXPECT_EQ(net_->pid, 42);
}

TEST_F(NetMensagens, ChecagemDoMapa) {
    hashes_["cidade"] = "abcdef0123456789";
    net_test::LogCapturado log;
    auto& linhas = log.linhas;
    // consulta tells whether the client's own hash should have been looked up at all, apart from
    // which warning results.
    struct Caso {
        const char* nome;
        const char* mapa;
        const char* hash;
        const char* aviso;
        bool consulta;
    };
    // With no server hash there is nothing to compare, so there is neither lookup nor warning. A
    // slug such as "../segredo" is reported as different without a lookup, so a name chosen by the
    // server never reaches the hash query.
    const Caso casos[] = {
        {"igual", "cidade", "abcdef0123456789", "", true},
        {"diferente", "cidade", "99999999ffff", "mapa 'cidade' diferente do servidor", true},
        {"sem hash do servidor", "cidade", "", "", false},
        {"slug fora da regra", "../segredo", "99999999ffff",
         "mapa '../segredo' diferente do servidor", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A leftover value, so that an empty result proves the message cleared the warning and did
        // not merely leave it alone.
        net_->mapa_aviso = "antigo";
        consultas_.clear();
        linhas.clear();
        srv_.enviar(peer_, Protocolo::SALA,
                    Dictionary{{"id", "s"}, {"mapa", c.mapa}, {"mapa_hash", c.hash}});
        frame(3);
        EXPECT_EQ(net_->mapa_aviso, c.aviso);
        EXPECT_EQ(!consultas_.empty(), c.consulta);
        // The log line shortens both hashes to eight characters: abcdef0123456789 becomes abcdef01
        // and 99999999ffff becomes 99999999.
        if (std::string(c.nome) == "diferente") {
            ASSERT_EQ(linhas.size(), 1u);
            EXPECT_EQ(
                linhas[0],
                "Net: mapa 'cidade' diferente do servidor (cliente abcdef01, servidor 99999999)");
        }
    }
}

// Two requests are in flight at once, so each answer has to find its own asker by rid. Request "a"
// ends ok with v 1, while "b" ends refused with "pontos" and still delivers its v 2: a refusal can
// carry data.
TEST_F(NetMensagens, RequisicoesForaDeOrdemCadaUmaComASua) {
    srv_.segurar_respostas(true);
    srv_.regra("a", {true, "", Dictionary{{"v", 1}}});
    srv_.regra("b", {false, "pontos", Dictionary{{"v", 2}}});
    auto ra = rodar(pedir("a", Dictionary{{"x", 1}}));
    auto rb = rodar(pedir("b"));
    // The answers may be released only when both requests have reached the server; otherwise the
    // first could be settled alone and nothing would be tested about matching.
    ASSERT_TRUE(ate([&] { return srv_.requisicoes().size() == 2; }, 50));
    EXPECT_EQ(srv_.requisicoes()[0].args, (Dictionary{{"x", 1}}));
    srv_.liberar_respostas(true);
    ASSERT_TRUE(ate([&] { return ra->pronto && rb->pronto; }, 50));
    EXPECT_TRUE(ra->valor.ok);
    EXPECT_EQ(ra->valor.dados, Variant(Dictionary{{"v", 1}}));
    EXPECT_FALSE(rb->valor.ok);
    EXPECT_EQ(rb->valor.erro, "pontos");
    EXPECT_EQ(rb->valor.dados, Variant(Dictionary{{"v", 2}}));
}

// An answer needs only its rid to end a request. A missing ok reads as false, a missing erro as
// empty text and missing data as an empty dictionary, and the answer counts on channel 3 too.
TEST_F(NetMensagens, RespostaIncompletaEPeloCanalTres) {
    auto r = rodar(pedir("x"));
    // The server's own answer is held back, so the hand-made one below is what completes the
    // request.
    srv_.segurar_respostas(true);
    ASSERT_TRUE(ate([&] { return !srv_.requisicoes().empty(); }, 50));
    int64_t rid = srv_.requisicoes()[0].rid;
    srv_.responder(peer_, Dictionary{{"rid", rid}}, Protocolo::CANAL_CARGA);
    ASSERT_TRUE(ate([&] { return r->pronto; }, 50));
    EXPECT_FALSE(r->valor.ok);
    EXPECT_EQ(r->valor.erro, "");
    EXPECT_EQ(r->valor.dados, Variant(Dictionary{}));
}

// The server answers after 5200 ms but the client gives up at 5000 ms, which leaves a late answer
// whose asker is gone.
TEST_F(NetMensagens, TempoEsgotadoERespostaAtrasadaIgnorada) {
    Regra lenta;
    lenta.atraso_ms = 5200;
    srv_.regra("lenta", lenta);
    uint64_t inicio = agora_ms();
    auto r1 = rodar(pedir("lenta"));
    ASSERT_TRUE(ate([&] { return r1->pronto; }, 1000));
    EXPECT_EQ(r1->valor.erro, "timeout");
    EXPECT_EQ(r1->valor.dados, Variant(Dictionary{}));
    EXPECT_GE(agora_ms() - inicio, 5000u);
    // Ending before 5200 ms shows that the client's own time limit ended the request, not the
    // server's answer.
    EXPECT_LT(agora_ms() - inicio, 5200u);
    // A second request is in flight when the late answer of the first comes.
    srv_.segurar_respostas(true);
    auto r2 = rodar(pedir("outra"));
    // Waits until 5300 ms, past the moment the late answer is due. If it were matched to whichever
    // request is waiting, r2 would be done here.
    ASSERT_TRUE(ate([&] { return agora_ms() - inicio > 5300; }, 100));
    EXPECT_FALSE(r2->pronto);
    srv_.liberar_respostas(false);
    ASSERT_TRUE(ate([&] { return r2->pronto; }, 50));
    EXPECT_TRUE(r2->valor.ok);
    auto rids = srv_.requisicoes();
    ASSERT_EQ(rids.size(), 2u);
    // Numbers go up by one even after a timeout; a reused rid would let the late answer settle the
    // wrong request.
    EXPECT_EQ(rids[1].rid, rids[0].rid + 1);
}

TEST_F(NetMensagens, EsperaAbandonadaNaoDeixaPendente) {
    srv_.segurar_respostas(true);
    {
        // The asker goes (a window freed) before the answer comes.
        engine::TaskScope dono;
        // Net is passed as a parameter, not captured: the lambda object is a temporary that dies
        // at the end of this statement, while parameters live in the coroutine frame until the
        // task ends.
        dono.start([](autoload::Net& n) -> engine::Task<void> {
            co_await n.req("lenta");
        }(*net_));
        ASSERT_TRUE(ate([&] { return srv_.requisicoes().size() == 1; }, 50));
        EXPECT_EQ(net_->pedidos_pendentes(), 1u);
    }
    // Lets go of the answer to the abandoned request, then stops holding, so that "outra" is
    // answered normally. The count of 0 at the end covers both requests.
    srv_.liberar_respostas(false);
    srv_.segurar_respostas(false);
    auto r = rodar(pedir("outra"));
    ASSERT_TRUE(ate([&] { return r->pronto; }, 50));
    EXPECT_TRUE(r->valor.ok);
    EXPECT_EQ(net_->pedidos_pendentes(), 0u);
}

// A request made while offline ends at once with "offline", never reaches the server and uses up
// no number: after the reconnection "c" gets the rid right after that of "a". The counter
// therefore survives a disconnect.
TEST_F(NetMensagens, OfflineNaoEnviaNemConta) {
    auto r1 = rodar(pedir("a"));
    ASSERT_TRUE(ate([&] { return r1->pronto; }, 50));
    int64_t rid = srv_.requisicoes().back().rid;
    net_->desconectar();
    auto off = rodar(pedir("b"));
    EXPECT_TRUE(off->pronto);  // at once
    EXPECT_EQ(off->valor.erro, "offline");
    ASSERT_TRUE(conectar());
    auto r2 = rodar(pedir("c"));
    ASSERT_TRUE(ate([&] { return r2->pronto; }, 50));
    ASSERT_EQ(srv_.requisicoes().size(), 2u);
    EXPECT_EQ(srv_.requisicoes().back().rid, rid + 1);
}

// The rule makes the server never answer, so only the lost connection can end these two requests,
// and it has to end both.
TEST_F(NetMensagens, QuedaTerminaPendentesComDesconectado) {
    Regra nunca;
    nunca.nunca = true;
    srv_.regra("n", nunca);
    auto r1 = rodar(pedir("n"));
    auto r2 = rodar(pedir("n"));
    frame(3);
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return r1->pronto && r2->pronto; }, 50));
    EXPECT_EQ(r1->valor.erro, "desconectado");
    EXPECT_EQ(r2->valor.erro, "desconectado");
    net_->desconectar();
}

// The reason may come in a dictionary, as plain text or not at all, the last giving an empty
// string. A kick is final: it ends pending requests with "kick", does not emit caiu and is not
// followed by a reconnection.
TEST_F(NetMensagens, KickNasTresFormas) {
    using FK = devserver::ServidorJogoCompleto::FormaKick;
    struct Caso {
        FK forma;
        const char* motivo;
        const char* esperado;
    };
    const Caso casos[] = {
        {FK::DICT, "banido", "banido"}, {FK::TEXTO, "lotado", "lotado"}, {FK::VAZIO, "", ""}};
    bool primeiro = true;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        // The first round uses the connection from SetUp; the later ones need a new one because
        // the kick closed it.
        if (!primeiro) {
            ASSERT_TRUE(conectar());
        }
        primeiro = false;
        net::Peer p = srv_.primeiro();
        Regra nunca;
        nunca.nunca = true;
        srv_.regra("n", nunca);
        auto pend = rodar(pedir("n"));
        std::vector<std::string> kicks, caiu;
        net_->kick.connect([&](const std::string& m) { kicks.push_back(m); });
        net_->caiu.connect([&](const std::string& m) { caiu.push_back(m); });
        frame(2);
        int64_t pid = net_->pid;
        srv_.kick(p, c.forma, c.motivo);
        ASSERT_TRUE(ate([&] { return !kicks.empty(); }, 50));
        EXPECT_EQ(kicks, (std::vector<std::string>{c.esperado}));
        EXPECT_EQ(net_->estado, Net::DESCONECTADO);
        EXPECT_FALSE(net_->online);
        EXPECT_EQ(net_->pid, pid);  // left for the next WELCOME
        // The waiting request is checked one frame after the kick signal, not at the moment of the
        // signal.
        frame();
        ASSERT_TRUE(pend->pronto);
        EXPECT_EQ(pend->valor.erro, "kick");
        // Counted after the kick and compared again 180 frames later, so an automatic reconnection
        // would show up as a higher number.
        size_t conexoes = srv_.base().conexoes_ms().size();
        frame(3 * 60);
        EXPECT_EQ(srv_.base().conexoes_ms().size(), conexoes);  // no reconnection
        EXPECT_TRUE(caiu.empty());
        // These slots refer to kicks and caiu of this round, which die at the end of the loop
        // body, so they have to be removed before the next round emits anything.
        net_->kick.disconnect_all();
        net_->caiu.disconnect_all();
    }
}

TEST_F(NetMensagens, ChatSoOnline) {
    net_->chat("global", "ola");
    ASSERT_TRUE(ate([&] { return !srv_.recebidos(Protocolo::CHAT).empty(); }, 50));
    EXPECT_EQ(srv_.recebidos(Protocolo::CHAT)[0],
              Variant(Dictionary{{"canal", "global"}, {"texto", "ola"}}));
    net_->desconectar();
    // Sent while offline: the message is dropped, not queued, and the server's count stays at 1.
    net_->chat("global", "nada");
    frame(5);
    EXPECT_EQ(srv_.recebidos(Protocolo::CHAT).size(), 1u);
}

// A ZONA message puts the client in transit: commands stop and pid becomes 0 until the server
// accepts zona.pronto. Requests that get no answer are repeated until one does.
TEST_F(NetMensagens, ZonaPausaComandosEZonaProntoRetentaAteOk) {
    Gravador g(*net_);
    sim::Cmd c;
    net_->enviar_cmd(c);
    net_->enviar_cmd(c);
    Dictionary t = srv_.enviar_zona(
        peer_,
        Dictionary{
            {"zona", "floresta"}, {"tipo", "zona"}, {"mapa", "floresta"}, {"motivo", "portal"}});
    frame(3);
    EXPECT_EQ(g.nomes(), (std::vector<std::string>{"zona"}));
    EXPECT_TRUE(net_->pausar_cmds);
    EXPECT_EQ(net_->pid, 0);
    // No sala_id was sent here, so the zone name takes its place. The next test sends both, and
    // there sala_id wins.
    EXPECT_EQ(net_->sala_id, "floresta");
    EXPECT_EQ(net_->transito, t);
    size_t cmds = envios(Protocolo::CANAL_CMD).size();
    // Ignored during the transit: the sequence number stays at 2 and no packet goes out. A number
    // spent here would disagree with the seq_base announced to the server.
    net_->enviar_cmd(c);
    EXPECT_EQ(net_->_seq(), 2);
    EXPECT_EQ(envios(Protocolo::CANAL_CMD).size(), cmds);

    Regra lenta;
    // Five requests go unanswered and the sixth gets its ok, hence six in all. They carry the same
    // arguments, so repeating one tells the server nothing different.
    lenta.ignorar_primeiras = 5;
    srv_.regra("zona.pronto", lenta);
    auto r = rodar(net_->zona_pronto());
    ASSERT_TRUE(ate([&] { return r->pronto; }, 6 * 400));
    EXPECT_TRUE(r->valor.ok);
    auto pedidos = srv_.requisicoes_de("zona.pronto");
    ASSERT_EQ(pedidos.size(), 6u);
    for (const auto& p : pedidos) {
        EXPECT_EQ(p.args,
                  (Dictionary{{"epoca", t.get_int("epoca")}, {"seq_base", 2}, {"falhou", false}}));
    }
    EXPECT_FALSE(net_->pausar_cmds);
    EXPECT_TRUE(net_->transito.empty());
    EXPECT_EQ(net_->pid, srv_.base().cliente(peer_)->pid);
    // Commands resume; the first packet after the transit carries one.
    net_->enviar_cmd(c);
    auto pacotes = envios(Protocolo::CANAL_CMD);
    ASSERT_EQ(pacotes.size(), cmds + 1);
    auto lidos = net::Codec::bytes_para_cmds(pacotes.back().bytes);
    // Just one command, with seq 3: numbering continues from seq_base 2, and commands 1 and 2 from
    // before the transit are not sent again.
    ASSERT_EQ(lidos.cmds.size(), 1u);
    EXPECT_EQ(lidos.cmds[0].seq, 3);
}

// Silence is retried but a refusal is not. After a refusal the client stays in transit with
// commands paused, unless the call was the one that gives up, which leaves the transit whatever
// the answer.
TEST_F(NetMensagens, ZonaProntoRecusadoMantemTransitoSalvoAoDesistir) {
    srv_.enviar_zona(peer_, Dictionary{{"zona", "z"}, {"sala_id", "z#1"}, {"epoca", 7}});
    frame(3);
    EXPECT_EQ(net_->sala_id, "z#1");
    srv_.regra("zona.pronto", {false, "cheio", Variant()});
    auto r = rodar(net_->zona_pronto());
    ASSERT_TRUE(ate([&] { return r->pronto; }, 100));
    EXPECT_EQ(r->valor.erro, "cheio");
    EXPECT_EQ(srv_.requisicoes_de("zona.pronto").size(), 1u);  // a refusal ends the loop
    EXPECT_TRUE(net_->pausar_cmds);
    // Giving up ("back to the city") never leaves commands paused.
    auto r2 = rodar(net_->zona_pronto(true));
    ASSERT_TRUE(ate([&] { return r2->pronto; }, 100));
    EXPECT_FALSE(r2->valor.ok);
    EXPECT_EQ(srv_.requisicoes_de("zona.pronto").back().args.get_bool("falhou"), true);
    EXPECT_FALSE(net_->pausar_cmds);
    EXPECT_TRUE(net_->transito.empty());
}

// The chat history and the floors seen are not connection state, so desconectar() has to leave
// them alone.
TEST_F(NetMensagens, SlotsSobrevivemADesconexao) {
    net_->chat_historico = Dictionary{{"Global", Array{"linha"}}};
    net_->andares_vistos.set("cidade", Array{0, 1});
    net_->desconectar();
    EXPECT_EQ(net_->chat_historico.as_dict().get_array("Global").size(), 1u);
    EXPECT_EQ(net_->andares_vistos.get_array("cidade").size(), 2u);
}

// WELCOME variants, answered by the server's own WELCOME builder.
class NetWelcome : public net_test::NetRede {};

// When a WELCOME brings both a room and a transit, the transit wins: no sala signal, an empty
// sala_info, sala_id taken from the zone, and pid 0 even though the message has a pid.
TEST_F(NetWelcome, ComTransitoEmiteContaEZonaSemSala) {
    Dictionary transito{{"epoca", 3}, {"zona", "mina"}, {"mapa", "mina"}, {"tipo", "fase"}};
    srv_.welcome = [&](const Dictionary&, int64_t pid) {
        return Dictionary{{"pid", pid},
                          {"sala", Dictionary{{"id", "cidade"}, {"mapa", "cidade"}}},
                          {"transito", transito},
                          {"conta", Dictionary{{"selected", "druid"}}}};
    };
    Gravador g(*net_);
    auto fim = iniciar_conexao();
    std::vector<int> estado_nos_sinais;
    // Records the state while the signal is running, since it has moved on by the time the wait
    // ends. Listeners of zona therefore run before Net is ONLINE.
    net_->zona.connect([&](const Dictionary&) { estado_nos_sinais.push_back(net_->estado); });
    ASSERT_TRUE(ate([&] { return fim->pronto; }));
    EXPECT_TRUE(fim->valor);
    EXPECT_EQ(g.nomes(), (std::vector<std::string>{"conta", "zona"}));
    EXPECT_EQ(estado_nos_sinais, (std::vector<int>{Net::AUTENTICANDO}));
    EXPECT_EQ(net_->pid, 0);
    EXPECT_TRUE(net_->pausar_cmds);
    EXPECT_EQ(net_->sala_id, "mina");
    EXPECT_EQ(net_->transito, transito);
    EXPECT_TRUE(net_->sala_info.empty());
}

// A dictionary with content emits sala and has its map checked. Plain text only sets sala_id, and
// an empty dictionary leaves it empty; neither emits a signal.
TEST_F(NetWelcome, SalaDicionarioOuTexto) {
    hashes_["cidade"] = "aaaa";
    struct Caso {
        const char* nome;
        Variant sala;
        std::vector<std::string> sinais;
        const char* sala_id;
        const char* aviso;
    };
    const Caso casos[] = {
        {"dicionario",
         Dictionary{{"id", "cidade#1"}, {"mapa", "cidade"}, {"mapa_hash", "bbbb"}},
         {"sala"},
         "cidade#1",
         "mapa 'cidade' diferente do servidor"},
        {"texto", "cidade#2", {}, "cidade#2", ""},
        {"dicionario vazio", Dictionary{}, {}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        srv_.welcome = [&](const Dictionary&, int64_t pid) {
            return Dictionary{{"pid", pid}, {"sala", c.sala}};
        };
        // The first case leaves a warning behind. Clearing it keeps the later cases from mistaking
        // it for their own.
        net_->mapa_aviso.clear();
        // Leftovers of an earlier transit, planted so that the checks below prove that a WELCOME
        // without one ends it and resumes commands.
        net_->transito = Dictionary{{"velho", 1}};
        net_->pausar_cmds = true;
        Gravador g(*net_);
        auto fim = iniciar_conexao();
        ASSERT_TRUE(ate([&] { return fim->pronto; }));
        EXPECT_TRUE(fim->valor);
        EXPECT_EQ(g.nomes(), c.sinais);
        EXPECT_EQ(net_->sala_id, c.sala_id);
        EXPECT_EQ(net_->mapa_aviso, c.aviso);
        EXPECT_GE(net_->pid, 100);
        EXPECT_FALSE(net_->pausar_cmds);
        EXPECT_TRUE(net_->transito.empty());
        net_->desconectar();
        frame(2);
    }
}

// Unlike an ordinary request, which ends with "desconectado", zona_pronto() outlives a lost
// connection: it waits until the client is back and asks again. Each WELCOME here repeats the
// transit, so after the reconnection there is still one to finish, with epoca 4.
TEST_F(NetWelcome, ZonaProntoEsperaAReconexao) {
    Dictionary transito{{"epoca", 4}, {"zona", "mina"}};
    srv_.welcome = [&](const Dictionary&, int64_t pid) {
        return Dictionary{{"pid", pid}, {"sala", "mina"}, {"transito", transito}};
    };
    ASSERT_TRUE(conectar());
    int voltou = 0;
    net_->voltou.connect([&] { ++voltou; });
    Regra primeira_sem_resposta;
    primeira_sem_resposta.ignorar_primeiras = 1;
    srv_.regra("zona.pronto", primeira_sem_resposta);
    auto r = rodar(net_->zona_pronto());
    // The connection is cut only after the first request has arrived, so the drop hits an attempt
    // that is still waiting for its answer.
    ASSERT_TRUE(ate([&] { return srv_.requisicoes_de("zona.pronto").size() == 1; }, 50));
    srv_.base().derrubar_todos();
    ASSERT_TRUE(ate([&] { return r->pronto; }, 1000));
    EXPECT_TRUE(r->valor.ok);
    EXPECT_EQ(voltou, 1);
    auto pedidos = srv_.requisicoes_de("zona.pronto");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].args.get_int("epoca"), 4);
    EXPECT_GE(pedidos[1].ms - pedidos[0].ms, 1000u);  // sent again once back online
    EXPECT_FALSE(net_->pausar_cmds);
    EXPECT_GE(net_->pid, 100);
}

}  // namespace
