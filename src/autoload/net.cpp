/*
 * Keeps the client's connection to the game server: it opens a transport, performs the handshake,
 * reconnects after a loss and turns incoming packets into signals. on_process polls the transport
 * and the handlers only set flags such as conectou_, welcome_ and falha_, while the coroutine
 * tentativa watches those flags frame by frame and decides when the state becomes ONLINE. geracao_
 * grows at each close, which is how loops and coroutines notice that the transport they started
 * with is gone. Requests work the same way: req sends a numbered message and waits until ao_resp,
 * a lost connection or its deadline finishes the entry.
 */
#include "autoload/net.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "autoload/autoridade_url.hpp"
#include "autoload/busca_servico.hpp"
#include "autoload/como_texto.hpp"
#include "autoload/config.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/wait.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "game/net/transporte_enet.hpp"
#include "game/net/transporte_ws.hpp"
#include "game/world/mapa_fonte.hpp"

namespace autoload {

using engine::Array;
using engine::Clock;
using engine::Dictionary;
using engine::Variant;
using net::Protocolo;

namespace {

uint64_t agora_ms() {
    return Clock::ticks_msec();
}

// The payload when it is a list (packed integers turned into one), the list
// under `chave` of a dictionary, else an empty list.
Array como_lista(const Variant& v, const char* chave) {
    if (v.is_array()) return v.as_array();
    Array out;
    if (auto* p = v.get_if<engine::PackedInt32Array>()) {
        for (int32_t i : *p) out.push_back(i);
    } else if (auto* p64 = v.get_if<engine::PackedInt64Array>()) {
        for (int64_t i : *p64) out.push_back(i);
    } else if (v.is_dict()) {
        const Variant& dentro = v.as_dict().get(chave);
        if (dentro.is_array()) out = dentro.as_array();
    }
    return out;
}

// An answer made on the client has the same shape as a refusal from the server, so callers handle
// "offline" or "timeout" like any other error code.
ResultadoReq falha_local(const std::string& erro) {
    return ResultadoReq{false, erro, Dictionary{}};
}

}  // namespace

// fabrica, modo_oficial and hash_mapa aren't set here, so the defaults in the constructor and in
// novo_transporte apply.
Net::Ambiente Net::Ambiente::do_programa() {
    Ambiente a;
    const auto& os = engine::OsServices::get();
    a.web = os.flags().web;
    a.release = os.flags().release;
    a.args = os.all_args();
    a.url_oficial = Config::URL_OFICIAL;
    return a;
}

Net::Net(Ambiente ambiente) : engine::Node("Net"), amb_(std::move(ambiente)) {
    set_process(true);
    set_process_mode(engine::ProcessMode::Always);
    // The network simulation can be turned on by arguments only outside release builds.
    if (!amb_.release) rede_.ler_argumentos(amb_.args);
    // checar_mapa calls hash_mapa without testing it, so it must be set from here on.
    if (!amb_.hash_mapa) {
        amb_.hash_mapa = [](const std::string& slug) { return world::MapaFonte::hash(slug); };
    }
}

Net::Net() : Net(Ambiente::do_programa()) {}

Net::~Net() {
    // The reconnection coroutine uses the members and the transport, so it is cancelled before
    // they go.
    reconexao_.cancel_all();
    if (transporte_) transporte_->fechar();
}

std::shared_ptr<net::ServicoEspelho> Net::servico_espelho() {
    return net::servico_de(*this);
}

// ---------------------------------------------------------------- connection

std::string Net::url_ws(bool oficial, const std::string& url_oficial, const std::string& host,
                        int porta) {
    // The official address ignores host and port. Otherwise the WebSocket port is one above the
    // given one: port 7000 gives 7001.
    if (oficial) return "wss://" + autoridade_url(url_oficial) + "/ws";
    return "ws://" + host + ":" + std::to_string(porta + 1);
}

// A factory from the environment wins over everything, then the web build takes WebSocket and the
// others ENet. The mode is asked for at each call, so a switch made between two attempts takes
// effect on the next one.
std::unique_ptr<net::Transporte> Net::novo_transporte() {
    if (amb_.fabrica) return amb_.fabrica();
    if (amb_.web) {
        auto ws = std::make_unique<net::TransporteWs>();
        bool oficial = false;
        if (amb_.modo_oficial) {
            oficial = amb_.modo_oficial();
        } else if (const Config* c = busca_servico<Config>(*this, {}, "Config")) {
            oficial = c->modo_oficial();
        }
        ws->url = url_ws(oficial, amb_.url_oficial, host_, porta_);
        return ws;
    }
    return std::make_unique<net::TransporteEnet>();
}

void Net::fechar_transporte() {
    if (transporte_) {
        transporte_->fechar();
        transporte_.reset();
    }
    // The count grows even when there was no transport, so a waiting attempt always sees that it
    // was superseded. Packets still held by the simulation are dropped too, or they would reach
    // the next connection.
    ++geracao_;
    rede_.limpar();
}

// The arguments are taken by value because the coroutine may outlive the caller's strings. They
// are kept in members, from which the later reconnection attempts connect again.
engine::Task<bool> Net::conectar(std::string host, int porta, std::string ticket,
                                 engine::Vector2i vista) {
    // Two coroutines must never drive one transport.
    parar_reconexao();
    host_ = std::move(host);
    porta_ = porta;
    ticket_ = std::move(ticket);
    vista_ = vista;
    // While this flag is set perdeu does nothing, so a new connection must clear it to get
    // reconnection back.
    desconexao_pedida_ = false;
    co_await tentativa();
    co_return online;
}

engine::Task<bool> Net::tentativa() {
    fechar_transporte();
    ultimo_erro.clear();
    falha_.clear();
    conectou_ = false;
    welcome_ = false;
    transporte_ = novo_transporte();
    // Read after fechar_transporte has raised the count, so it names this attempt; a later close
    // makes the two differ.
    const uint64_t minha = geracao_;
    estado = CONECTANDO;
    if (!transporte_ || transporte_->conectar(host_, porta_) != engine::NetError::OK) {
        co_return falhar("nao foi possivel iniciar a conexao");
    }
    // One deadline covers both the connection and the handshake.
    const uint64_t prazo = Clock::ticks_usec() + static_cast<uint64_t>(TIMEOUT_CONECTAR_S * 1e6);

    // Checked each frame before waiting on; an attempt whose transport was
    // replaced by another attempt or closed by `desconectar` gives up quietly.
    auto parar = [&](const char* padrao) -> std::optional<bool> {
        if (geracao_ != minha) {
            // Closed by `desconectar` (nothing runs now) or replaced by a newer attempt.
            if (!transporte_) ultimo_erro = padrao;
            return false;
        }
        if (!falha_.empty()) return falhar(falha_);
        if (Clock::ticks_usec() >= prazo) return falhar(padrao);
        return std::nullopt;
    };

    // conectou_ may have been set by a newer attempt, so the flag counts only while the generation
    // is still this one; otherwise parar ends the loop.
    while (!conectou_ || geracao_ != minha) {
        if (auto r = parar("tempo esgotado ao conectar")) co_return *r;
        co_await engine::next_frame();
    }
    estado = AUTENTICANDO;
    enviar_controle(Protocolo::HELLO, Dictionary{{"versao", Protocolo::VERSAO},
                                                 {"ticket", ticket_},
                                                 {"vista_w", static_cast<int64_t>(vista_.x)},
                                                 {"vista_h", static_cast<int64_t>(vista_.y)}});
    while (true) {
        // A WELCOME read in the frame the deadline passes still counts; a
        // failure reason read with it does not.
        if (welcome_ && falha_.empty() && geracao_ == minha) break;
        if (auto r = parar("tempo esgotado no handshake")) co_return *r;
        co_await engine::next_frame();
    }
    estado = ONLINE;
    online = true;
    // Commands from the old connection aren't sent again, but seq_ isn't reset and the numbering
    // goes on.
    cmds_.clear();
    ultimo_snap_us_.reset();
    taxa_tempo_ = 0;
    base_rx_ = base_tx_ = 0;
    // The byte bases can be zero because the transport's counters are reset below. snaps_total
    // keeps growing across connections, so its base must be its current value.
    base_snaps_ = snaps_total;
    transporte_->resetar_estatisticas();
    co_return true;
}

// Ends an attempt and returns false so that callers can return its result directly. It leaves the
// state at DESCONECTADO, which reconectar changes back between attempts.
bool Net::falhar(const std::string& motivo) {
    ultimo_erro = motivo;
    fechar_transporte();
    online = false;
    estado = DESCONECTADO;
    return false;
}

void Net::perdeu(const std::string& motivo) {
    // A requested disconnect isn't a loss, and during a reconnection the running coroutine already
    // handles failures.
    if (desconexao_pedida_ || reconectando_) return;
    bool estava_online = estado == ONLINE;
    fechar_transporte();
    online = false;
    // Waiting requests get their answer now instead of staying open until their own deadline.
    terminar_pendentes("desconectado");
    if (!estava_online) {
        estado = DESCONECTADO;
        return;
    }
    estado = RECONECTANDO;
    // Set before the signal so that a listener's call to conectar or desconectar, both of which
    // clear it, can be told apart afterwards.
    reconectando_ = true;
    caiu.emit(motivo);
    // A listener may have asked for a disconnect meanwhile.
    if (desconexao_pedida_ || !reconectando_) return;
    reconexao_.start(reconectar());
}

engine::Task<void> Net::reconectar() {
    for (int i = 0; i < MAX_TENTATIVAS; ++i) {
        // The first three attempts use the first three waits, and from the fourth on the last one
        // repeats.
        double espera = BACKOFF_S[static_cast<size_t>(std::min(i, 3))];
        const uint64_t ate = Clock::ticks_usec() + static_cast<uint64_t>(espera * 1e6);
        while (Clock::ticks_usec() < ate) {
            if (desconexao_pedida_) co_return;
            co_await engine::next_frame();
        }
        // Each attempt asks for a new ticket; an empty answer keeps the previous one.
        if (ticket_provider) {
            std::string novo = co_await ticket_provider();
            if (!novo.empty()) ticket_ = std::move(novo);
        }
        if (desconexao_pedida_) co_return;
        estado = RECONECTANDO;
        bool ok = co_await tentativa();
        // The disconnect request is tested again after each wait, since it can arrive while the
        // coroutine is suspended.
        if (desconexao_pedida_) co_return;
        if (ok) {
            estado = ONLINE;
            // Cleared before the signal, because perdeu ignores a loss while it is set.
            reconectando_ = false;
            voltou.emit();
            co_return;
        }
        // The failed attempt left DESCONECTADO; this shows the reconnection as still going on
        // during the next wait.
        estado = RECONECTANDO;
    }
    if (desconexao_pedida_) co_return;
    estado = DESCONECTADO;
    online = false;
    reconectando_ = false;
    // Listeners get caiu a second time here: the first announced the loss, this one that the
    // attempts are used up.
    caiu.emit("reconexao falhou");
}

void Net::parar_reconexao() {
    reconectando_ = false;
    reconexao_.cancel_all();
}

void Net::desconectar() {
    // Set first so that nothing that happens while closing is treated as a loss and starts a
    // reconnection.
    desconexao_pedida_ = true;
    parar_reconexao();
    if (transporte_ && transporte_->conectado()) {
        transporte_->desconectar();
        transporte_->descarregar();
    }
    fechar_transporte();
    online = false;
    estado = DESCONECTADO;
    // Only a requested disconnect forgets the room and the player id; a loss through perdeu leaves
    // them as they were.
    pid = 0;
    sala_id.clear();
    transito = {};
    pausar_cmds = false;
    sala_info = {};
    terminar_pendentes("desconectado");
}

void Net::simular_queda() {
    if (!transporte_ || !transporte_->conectado()) return;
    transporte_->cortar();
    // The loss is handled at once, without waiting for the transport to report it, and takes the
    // same path as a real one.
    perdeu("queda simulada");
}

void Net::enviar(int canal, std::vector<uint8_t> bytes, bool confiavel) {
    if (!transporte_) return;
    if (rede_.ativa()) {
        // Held packets leave later, from on_process, once their time has come.
        rede_.segurar_envio({canal, std::move(bytes), confiavel}, agora_ms());
        return;
    }
    transporte_->enviar(nullptr, canal, bytes, confiavel);
}

void Net::enviar_controle(int op, const Variant& payload, bool confiavel) {
    enviar(Protocolo::CANAL_CONTROLE, net::Codec::controle(op, payload), confiavel);
}

void Net::enviar_cmd(const sim::Cmd& cmd) {
    // A command dropped here takes no sequence number, so a pause leaves no gap in the numbering.
    if (!online || pausar_cmds) return;
    sim::Cmd c = cmd;
    c.seq = ++seq_;
    c.has_seq = true;
    cmds_.push_back(std::move(c));
    // The channel is unreliable, so each packet repeats the latest commands. With a limit of 3,
    // the packet for command 5 carries 3, 4 and 5, and losing the one for 4 costs nothing if this
    // one arrives.
    if (cmds_.size() > Protocolo::CMDS_POR_PACOTE) cmds_.erase(cmds_.begin());
    enviar(Protocolo::CANAL_CMD, net::Codec::cmd_para_bytes(cmds_), false);
}

int64_t Net::atraso_cmd_ms() const {
    // Counts 50 ms for each unacknowledged command and takes off the ping. With seq_ at 120, an
    // ack of 114 and a ping of 80, the result is 6 * 50 - 80 = 220 ms; a negative result becomes
    // 0.
    return std::max<int64_t>(0, (seq_ - ultimo_ack) * 50 - ping_ms);
}

Dictionary Net::estatisticas() const {
    return Dictionary{{"rx_bps", rx_bps},
                      {"tx_bps", tx_bps},
                      {"snaps_por_s", snaps_por_s},
                      {"snaps_total", snaps_total},
                      {"ping_ms", ping_ms},
                      {"bytes_rx", transporte_ ? transporte_->bytes_recebidos() : 0},
                      {"bytes_tx", transporte_ ? transporte_->bytes_enviados() : 0},
                      {"tick", tick_servidor}};
}

// ---------------------------------------------------------------- per frame

void Net::on_process(double dt) {
    if (!transporte_) return;
    std::vector<net::EventoTransporte> eventos = transporte_->poll();
    if (rede_.ativa()) {
        uint64_t agora = agora_ms();
        // With the simulation active, fresh events go into its queue and only those now due are
        // handled in this frame. Held sends are released here as well.
        for (auto& ev : eventos) rede_.segurar_evento(std::move(ev), agora);
        eventos = rede_.eventos_devidos(agora);
        for (auto& e : rede_.envios_devidos(agora)) {
            transporte_->enviar(nullptr, e.canal, e.bytes, e.confiavel);
        }
    }
    const uint64_t minha = geracao_;
    for (const auto& ev : eventos) {
        ao_evento(ev);
        // A handler may close or replace the transport; the remaining events belong to the old
        // connection and are dropped.
        if (!transporte_ || geracao_ != minha) return;
    }
    if (estado == ONLINE) atualizar_online(dt);
}

void Net::ao_evento(const net::EventoTransporte& ev) {
    switch (ev.tipo) {
        case net::EventoTransporte::Tipo::CONECTOU:
            conectou_ = true;
            break;
        case net::EventoTransporte::Tipo::DESCONECTOU:
            if (estado == ONLINE) {
                perdeu("conexao encerrada");
            } else if (falha_.empty()) {
                // Also after a WELCOME the attempt has not yet taken: the
                // connection it would go online with is already gone.
                falha_ = "servidor recusou a conexao";
            }
            break;
        case net::EventoTransporte::Tipo::DADOS:
            ao_dados(ev.canal, ev.dados);
            break;
    }
}

// Silence means something only inside a room, outside a transit and while somebody listens for
// snapshots.
bool Net::esperando_snapshots() const {
    return !sala_id.empty() && !pausar_cmds && snapshot.connection_count() > 0;
}

void Net::atualizar_online(double dt) {
    // In a room the server streams a snapshot every tick: a connection that
    // has delivered none for as long as a connect may take is as good as gone,
    // whatever the transport still says.
    const uint64_t agora = Clock::ticks_usec();
    if (!esperando_snapshots()) {
        // Time in which no snapshot is expected doesn't count; the clock starts afresh in the
        // first frame that expects one.
        ultimo_snap_us_.reset();
    } else if (!ultimo_snap_us_) {
        ultimo_snap_us_ = agora;
    } else if (agora - *ultimo_snap_us_ >= static_cast<uint64_t>(TIMEOUT_CONECTAR_S * 1e6)) {
        engine::log_warning("Net", "nenhum snapshot em {} s: conexao tratada como perdida",
                            TIMEOUT_CONECTAR_S);
        perdeu("conexao encerrada");
        return;
    }
    // Until the first PONG has been measured, the transport's own round-trip time stands in, with
    // a floor of 1 ms.
    ping_ms =
        pong_suave_ > 0 ? pong_suave_ : std::max<int>(1, static_cast<int>(transporte_->rtt()));
    ping_contagem_ -= dt;
    if (ping_contagem_ <= 0) {
        ping_contagem_ = INTERVALO_PING_S;
        enviar_controle(Protocolo::PING, Dictionary{{"t", static_cast<int64_t>(agora_ms())}},
                        false);
    }
    taxa_tempo_ += dt;
    // The rates divide by the time that really passed, not by a nominal second: 60 snapshots in
    // 1.2 s give 50 per second.
    if (taxa_tempo_ >= 1.0) {
        uint64_t rx = transporte_->bytes_recebidos();
        uint64_t tx = transporte_->bytes_enviados();
        rx_bps = static_cast<double>(rx - base_rx_) / taxa_tempo_;
        tx_bps = static_cast<double>(tx - base_tx_) / taxa_tempo_;
        snaps_por_s = static_cast<double>(snaps_total - base_snaps_) / taxa_tempo_;
        base_rx_ = rx;
        base_tx_ = tx;
        base_snaps_ = snaps_total;
        taxa_tempo_ = 0;
    }
}

// ---------------------------------------------------------------- messages

void Net::ao_dados(int canal, const std::vector<uint8_t>& dados) {
    switch (canal) {
        case Protocolo::CANAL_SNAPSHOT: {
            // Without full decoding the counters, tick and ack are still kept, so the statistics
            // and the command delay work, but the snapshot signal isn't emitted.
            if (!decodificar_completo) {
                auto s = net::Codec::ler_snapshot_proprio(dados, pid);
                if (!s.ok) return;
                ultimo_snap_us_ = Clock::ticks_usec();
                ++snaps_total;
                tick_servidor = s.tick;
                ultimo_ack = s.ack;
                return;
            }
            net::Snapshot s = net::Codec::ler_snapshot(dados);
            if (!s.ok) return;
            ultimo_snap_us_ = Clock::ticks_usec();
            ++snaps_total;
            tick_servidor = s.tick;
            ultimo_ack = s.ack;
            snapshot.emit(s);
            return;
        }
        case Protocolo::CANAL_EVENTOS: {
            if (!decodificar_completo) return;
            auto lidos = net::Codec::bytes_para_eventos(dados);
            if (lidos.ok) eventos_visuais.emit(lidos.eventos);
            return;
        }
        case Protocolo::CANAL_CONTROLE:
        case Protocolo::CANAL_CARGA: {
            // Both channels carry the same kind of message and differ here only in the size they
            // accept.
            size_t limite =
                canal == Protocolo::CANAL_CONTROLE ? Protocolo::MAX_CONTROLE : Protocolo::MAX_CARGA;
            auto msg = net::Codec::ler_controle(dados, limite);
            if (msg.ok) ao_controle(msg.op, msg.payload);
            return;
        }
        default:
            return;
    }
}

void Net::ao_controle(int op, const Variant& payload) {
    switch (op) {
        case Protocolo::WELCOME:
            ao_welcome(payload.as_dict());
            break;
        case Protocolo::RESP:
            ao_resp(payload.as_dict());
            break;
        case Protocolo::SALA:
            guardar_sala(payload.as_dict());
            break;
        case Protocolo::ZONA:
            iniciar_transito(payload.as_dict());
            break;
        case Protocolo::ENTER:
            entrou.emit(como_lista(payload, "regs"));
            break;
        case Protocolo::LEAVE:
            saiu.emit(como_lista(payload, "ids"));
            break;
        case Protocolo::SLOW:
            slow.emit(como_lista(payload, "regs"));
            break;
        case Protocolo::PRIV:
            priv.emit(payload.as_dict());
            break;
        case Protocolo::EVENTO:
            // The server may send one event or a list of them; list entries that aren't
            // dictionaries are skipped.
            if (payload.is_array()) {
                const Array lista = payload.as_array();
                for (const Variant& e : lista) {
                    if (e.is_dict()) evento.emit(e.as_dict());
                }
            } else if (payload.is_dict()) {
                evento.emit(payload.as_dict());
            }
            break;
        case Protocolo::EVENTOS_VIS:
            eventos_visuais.emit(como_lista(payload, "eventos"));
            break;
        case Protocolo::CHAT: {
            Dictionary d = payload.as_dict();
            chat_recebido.emit(como_texto(d.get("canal")), como_texto(d.get("autor")),
                               d.get("pid").as_int(0), como_texto(d.get("texto")));
            break;
        }
        case Protocolo::SOCIAL:
            // Stored before the signal, so a listener that reads social_estado finds the new
            // value.
            social_estado = payload.as_dict();
            social.emit(social_estado);
            break;
        case Protocolo::CONTA:
            conta.emit(payload.as_dict());
            break;
        case Protocolo::FASE_PROG:
            fase_prog.emit(payload.as_dict());
            break;
        case Protocolo::KICK:
            ao_kick(payload);
            break;
        case Protocolo::PING:
            // The payload goes back untouched, so the sender can compare its own time stamp.
            enviar_controle(Protocolo::PONG, payload, true);
            break;
        case Protocolo::PONG:
            ao_pong(payload);
            break;
        default:
            break;
    }
}

void Net::ao_welcome(const Dictionary& w) {
    // A missing "ok" counts as acceptance; only one that is present and false refuses.
    if (w.has("ok") && !w.get("ok").truthy()) {
        std::string erro = como_texto(w.get("erro"));
        if (erro.empty()) {
            // A refusal without a reason text may still carry the server's code.
            std::string codigo = como_texto(w.get("codigo"));
            if (codigo.empty()) codigo = como_texto(w.get("code"));
            erro = codigo.empty() ? "recusado" : "recusado (" + codigo + ")";
        }
        falha_ = erro;
        return;
    }
    pid = w.get("pid").as_int(0);
    const Variant& s = w.get("sala");
    // The room comes either as a dictionary with an id or as the bare id.
    sala_id = s.is_dict() ? como_texto(s.as_dict().get("id")) : como_texto(s);
    // Only a flag: the connection goes ONLINE when tentativa next looks at it, so the signals
    // emitted below come before that.
    welcome_ = true;
    const Variant& t = w.get("transito");
    // A transit left from the previous connection ends here, or commands would stay paused after a
    // reconnection.
    if (!t.is_dict()) {
        transito = {};
        pausar_cmds = false;
    }
    // The account is announced before the room or the zone, so their listeners already find it
    // updated.
    if (w.get("conta").is_dict()) conta.emit(w.get("conta").as_dict());
    if (t.is_dict()) {
        iniciar_transito(t.as_dict());
    } else if (s.is_dict() && !s.as_dict().empty()) {
        sala_info = s.as_dict();
        checar_mapa(sala_info);
        sala.emit(sala_info);
    }
}

void Net::guardar_sala(const Dictionary& s) {
    if (s.has("id")) sala_id = como_texto(s.get("id"));
    int64_t p = s.get("pid").as_int(0);
    // A missing or zero id keeps the current one.
    if (p > 0) pid = p;
    sala_info = s;
    checar_mapa(sala_info);
    sala.emit(sala_info);
}

// Stops commands until zona_pronto ends the transit, a WELCOME arrives without one, or desconectar
// is called. The stored commands are dropped because they were meant for the room being left, and
// pid stays 0 until the server names a new one.
void Net::iniciar_transito(const Dictionary& t) {
    transito = t;
    pausar_cmds = true;
    cmds_.clear();
    pid = 0;
    std::string s = como_texto(t.get("sala_id"));
    if (s.empty()) s = como_texto(t.get("zona"));
    sala_id = s;
    sala_info = {};
    zona.emit(transito);
}

void Net::checar_mapa(const Dictionary& s) {
    mapa_aviso.clear();
    std::string servidor = como_texto(s.get("mapa_hash"));
    std::string mapa = como_texto(s.get("mapa"));
    if (servidor.empty() || mapa.empty()) return;
    // The slug names files: one that breaks the rule is never looked up.
    std::string local = world::MapaFonte::slug_valido(mapa) ? amb_.hash_mapa(mapa) : "";
    // A difference only sets the notice and logs it; the connection goes on. A rejected slug gives
    // an empty hash and so counts as different.
    if (local == servidor) return;
    mapa_aviso = "mapa '" + mapa + "' diferente do servidor";
    engine::log_warning("Net", "{} (cliente {}, servidor {})", mapa_aviso, local.substr(0, 8),
                        servidor.substr(0, 8));
}

void Net::ao_kick(const Variant& payload) {
    std::string motivo =
        payload.is_dict() ? como_texto(payload.as_dict().get("motivo")) : como_texto(payload);
    // Marks the end as wanted, so being kicked starts no reconnection. The reason is accepted as a
    // dictionary or as plain text.
    desconexao_pedida_ = true;
    parar_reconexao();
    kick.emit(motivo);
    fechar_transporte();
    online = false;
    estado = DESCONECTADO;
    terminar_pendentes("kick");
}

void Net::ao_pong(const Variant& payload) {
    if (!payload.is_dict() || !payload.as_dict().get("t").is_number()) return;
    int64_t t = payload.as_dict().get("t").as_int();
    // The time stamp is this client's own, sent in PING, so the two clocks needn't agree.
    int amostra = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(agora_ms()) - t));
    if (pong_suave_ == 0) {
        pong_suave_ = amostra;
    } else {
        // Zero means that nothing was measured yet, so the first sample is taken whole and the
        // average never falls below 1. Later ones weigh a fifth: 100 ms followed by a sample of 50
        // gives 80 + 10 = 90.
        pong_suave_ =
            std::max(1, static_cast<int>(std::llround(0.8 * pong_suave_ + 0.2 * amostra)));
    }
}

// ---------------------------------------------------------------- requests

void Net::ao_resp(const Dictionary& r) {
    auto it = pendentes_.find(r.get("rid").as_int(-1));
    if (!r.get("rid").is_number() || it == pendentes_.end()) return;
    std::shared_ptr<Pendente> vivo = it->second.lock();
    // Nobody waits any more (the asker is gone): the entry just goes.
    if (!vivo) pendentes_.erase(it);
    // The first result stands; a second answer to the same request is ignored.
    if (!vivo || vivo->terminado) return;
    Pendente& p = *vivo;
    // The entry is only filled in here. The waiting req sees it at its next check and removes it.
    p.terminado = true;
    p.resultado.ok = r.get("ok").as_bool(false);
    p.resultado.erro = como_texto(r.get("erro"));
    p.resultado.dados = r.has("dados") ? r.get("dados") : Variant(Dictionary{});
}

void Net::terminar_pendentes(const std::string& erro) {
    // With the expired entries gone first, lock() in the loop can't return null. The others stay
    // in the map, since req erases its own.
    std::erase_if(pendentes_, [](const auto& par) { return par.second.expired(); });
    for (auto& [rid, fraco] : pendentes_) {
        std::shared_ptr<Pendente> p = fraco.lock();
        if (p->terminado) continue;
        p->terminado = true;
        p->resultado = falha_local(erro);
    }
}

engine::Task<ResultadoReq> Net::req(std::string op, Dictionary args) {
    if (!online || !transporte_) co_return falha_local("offline");
    const int64_t rid = ++contador_req_;
    // This coroutine holds the only lasting reference and the map a weak one, so a caller that
    // drops the task also lets go of the entry.
    auto pendente = std::make_shared<Pendente>();
    // The entries of requests whose askers went away before an answer.
    std::erase_if(pendentes_, [](const auto& par) { return par.second.expired(); });
    pendentes_[rid] = pendente;
    enviar_controle(Protocolo::REQ, Dictionary{{"rid", rid}, {"op", op}, {"args", args}});
    const uint64_t prazo = Clock::ticks_usec() + static_cast<uint64_t>(TIMEOUT_REQ_S * 1e6);
    while (true) {
        // Tested before the deadline, so an answer that arrives in the last frame still counts.
        if (pendente->terminado) {
            pendentes_.erase(rid);
            co_return pendente->resultado;
        }
        if (Clock::ticks_usec() > prazo) {
            // Once erased, a late answer finds no entry and is ignored.
            pendentes_.erase(rid);
            co_return falha_local("timeout");
        }
        co_await engine::next_frame();
    }
}

engine::Task<ResultadoReq> Net::zona_pronto(bool falhou) {
    ResultadoReq r;
    for (int i = 0; i < TENTATIVAS_ZONA_PRONTO; ++i) {
        // Built anew for each try, because a reconnection may have brought another transit with
        // another "epoca".
        Dictionary args{
            {"epoca", transito.get_int("epoca", 0)}, {"seq_base", seq_}, {"falhou", falhou}};
        r = co_await req("zona.pronto", args);
        // Only connection troubles are worth another try; a success or a refusal by the server
        // ends the loop.
        if (r.erro != "timeout" && r.erro != "offline" && r.erro != "desconectado") break;
        if (i + 1 == TENTATIVAS_ZONA_PRONTO) break;
        const uint64_t ate = Clock::ticks_usec() + ESPERA_ZONA_PRONTO_MS * 1000;
        // Waits only while offline, for a reconnection. After a timeout with the connection still
        // up the next try follows at once.
        while (!online && Clock::ticks_usec() < ate && !desconexao_pedida_) {
            co_await engine::next_frame();
        }
        if (desconexao_pedida_) break;
    }
    // A refusal with falhou false keeps the transit and the pause, so the caller can still report
    // the failure with falhou true.
    if (r.ok || falhou) {
        // Giving up on a zone must never leave the player frozen in place.
        transito = {};
        pausar_cmds = false;
    }
    if (r.ok && r.dados.is_dict()) {
        int64_t p = r.dados.as_dict().get("pid").as_int(0);
        if (p > 0) pid = p;
    }
    co_return r;
}

void Net::chat(const std::string& canal, const std::string& mensagem) {
    // Messages written while offline are dropped, not queued.
    if (!online || !transporte_) return;
    enviar_controle(Protocolo::CHAT, Dictionary{{"canal", canal}, {"texto", mensagem}});
}

}  // namespace autoload
