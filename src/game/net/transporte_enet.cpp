/*
 * Carries packets over one ENet host, either as a client with a single server peer or as a server
 * that may also accept WebSocket clients. Opening a connection or a port only starts the work;
 * `poll` then advances the sockets and turns what happened into events. Each ENet handle maps to
 * one shared peer object, so events, sends and disconnects refer to the same one. Closing detaches
 * those objects before the host is destroyed, since callers may still hold them.
 */
#include "game/net/transporte_enet.hpp"

#include "game/net/protocolo.hpp"

namespace net {

using engine::NetError;

TransporteEnet::~TransporteEnet() {
    fechar();
}

// 1 turns the coder on, a negative value takes compressao_padrao, and anything else turns it off.
// It acts on the host, so the host must be created first.
void TransporteEnet::aplicar_compressao(int compressao) {
    host_.set_range_coder(compressao == 1 || (compressao < 0 && compressao_padrao));
}

// Returns the same object for a handle until it is forgotten, which lets `poll` compare pointers
// with peer_servidor_.
std::shared_ptr<PeerEnet> TransporteEnet::peer_de(engine::EnetPeer handle) {
    auto it = peers_.find(handle);
    if (it != peers_.end()) return it->second;
    auto p = std::make_shared<PeerEnet>(handle);
    peers_.emplace(handle, p);
    return p;
}

// Peers are told first because copies held by callers outlive the map.
void TransporteEnet::esquecer_peers() {
    for (auto& [handle, p] : peers_) p->esquecer();
    peers_.clear();
    peer_servidor_.reset();
}

// OK means only that the attempt began; `poll` reports CONECTOU later. `conectado` tests
// peer_servidor_, so it is already true from here on.
NetError TransporteEnet::conectar(const std::string& endereco, int porta, int compressao) {
    fechar();
    NetError e = host_.create_client(1, Protocolo::NUM_CANAIS);
    if (e != NetError::OK) return e;
    aplicar_compressao(compressao);
    engine::EnetPeer h = host_.connect(endereco, porta, Protocolo::NUM_CANAIS, 0);
    if (!h) {
        host_.destroy();
        return NetError::CANT_CONNECT;
    }
    peer_servidor_ = peer_de(h);
    return NetError::OK;
}

NetError TransporteEnet::ouvir(int porta, int max_clientes, const std::string& bind_ip,
                               int compressao) {
    fechar();
    NetError e = host_.create_server(bind_ip, porta, max_clientes, Protocolo::NUM_CANAIS);
    if (e != NetError::OK) return e;
    servidor_ = true;
    aplicar_compressao(compressao);
    return NetError::OK;
}

// Call after `ouvir`, whose `fechar` would drop this listener; `poll` also serves WebSocket
// clients only while the ENet host is valid. A failed listen leaves any earlier listener in place.
NetError TransporteEnet::ouvir_ws(int porta, const std::string& bind_ip) {
    auto ouvinte = std::make_unique<engine::WebSocketListener>();
    NetError e = ouvinte->listen(bind_ip, porta);
    if (e != NetError::OK) return e;
    ws_ouvinte_ = std::move(ouvinte);
    return NetError::OK;
}

NetError TransporteEnet::enviar(const Peer& peer, int canal, const std::vector<uint8_t>& bytes,
                                bool confiavel) {
    if (!host_.valid()) return NetError::UNCONFIGURED;
    if (auto* ws = dynamic_cast<PeerWs*>(peer.get()))
        return enviar_ws(*ws, canal, bytes, confiavel);
    // A null peer means the server. A peer of another type casts to null and ends as
    // CONNECTION_ERROR.
    auto* alvo = peer ? dynamic_cast<PeerEnet*>(peer.get()) : peer_servidor_.get();
    if (!alvo || !alvo->conectado()) return NetError::CONNECTION_ERROR;
    if (!pacote_valido(canal, bytes.size())) return NetError::INVALID_PARAMETER;
    if (!host_.send(alvo->handle(), canal, bytes.data(), bytes.size(), confiavel)) {
        return NetError::CONNECTION_ERROR;
    }
    contar_envio(bytes.size());
    return NetError::OK;
}

NetError TransporteEnet::enviar_ws(PeerWs& peer, int canal, const std::vector<uint8_t>& bytes,
                                   bool confiavel) {
    if (!peer.conectado()) return NetError::CONNECTION_ERROR;
    if (!pacote_valido(canal, bytes.size())) return NetError::INVALID_PARAMETER;
    // A slow client must not pile up stale data: with 70000 bytes queued an unreliable packet is
    // dropped and still returns OK, uncounted, while a reliable one is queued.
    if (!confiavel && peer.socket().queued_bytes() > WS_LIMITE_NAO_CONFIAVEL) return NetError::OK;
    std::vector<uint8_t> msg = mensagem_ws(canal, bytes);
    NetError e = peer.socket().send(msg.data(), msg.size());
    // Counts the packet without its channel byte, as the receiving side does.
    if (e == NetError::OK) contar_envio(bytes.size());
    return e;
}

void TransporteEnet::servir_ws(std::vector<EventoTransporte>& eventos) {
    using Tipo = EventoTransporte::Tipo;
    engine::WebSocket::Limits limites{WS_BUFFER, WS_BUFFER, 4096};
    for (auto& s : ws_ouvinte_->accept(limites)) {
        peers_ws_.push_back(std::make_shared<PeerWs>(std::move(s)));
    }
    // The index advances only when nothing was erased, otherwise the client after a closed one
    // would be skipped.
    for (size_t i = 0; i < peers_ws_.size();) {
        auto p = peers_ws_[i];
        p->socket().poll();
        auto estado = p->socket().state();
        if (estado == engine::WebSocket::State::OPEN) {
            // Reported once, and ahead of any data from this client.
            if (!p->aberto()) {
                p->marcar_aberto();
                eventos.push_back({Tipo::CONECTOU, p, 0, {}, 0});
            }
            std::vector<uint8_t> msg;
            // The limit is tested before `receive`, so no message is taken and then lost when it
            // is reached.
            for (int n = 0; n < MAX_MENSAGENS_WS && p->socket().receive(msg); ++n) {
                // The empty test comes first because size() - 1 would wrap around on an empty
                // message.
                if (msg.empty() || msg.size() - 1 > Protocolo::MAX_PACOTE ||
                    msg[0] >= Protocolo::NUM_CANAIS) {
                    continue;
                }
                EventoTransporte ev{Tipo::DADOS, p, msg[0], {msg.begin() + 1, msg.end()}, 0};
                contar_recebido(ev.dados.size());
                eventos.push_back(std::move(ev));
            }
        } else if (estado == engine::WebSocket::State::CLOSED) {
            // A socket that closed before it ever opened was never announced, so it leaves without
            // an event.
            if (p->aberto()) eventos.push_back({Tipo::DESCONECTOU, p, 0, {}, 0});
            peers_ws_.erase(peers_ws_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

std::vector<EventoTransporte> TransporteEnet::poll() {
    using Tipo = EventoTransporte::Tipo;
    std::vector<EventoTransporte> eventos;
    if (!host_.valid()) return eventos;
    if (ws_ouvinte_) servir_ws(eventos);
    for (auto& e : host_.service(MAX_EVENTOS_POLL)) {
        auto p = peer_de(e.peer);
        switch (e.type) {
            case engine::EnetEvent::Type::CONNECT:
                eventos.push_back({Tipo::CONECTOU, p, 0, {}, 0});
                break;
            case engine::EnetEvent::Type::DISCONNECT:
                // The event keeps its own reference to the peer, so the receiver can still tell
                // who left after the map entry is gone.
                eventos.push_back({Tipo::DESCONECTOU, p, 0, {}, e.value});
                if (p == peer_servidor_) peer_servidor_.reset();
                p->esquecer();
                peers_.erase(e.peer);
                break;
            case engine::EnetEvent::Type::RECEIVE:
                // The size must be read before the data is moved into the event.
                contar_recebido(e.data.size());
                eventos.push_back({Tipo::DADOS, p, e.channel, std::move(e.data), 0});
                break;
        }
    }
    return eventos;
}

// Null asks about the server; without an ENet peer, as for WebSocket clients, the answer is 0.
uint32_t TransporteEnet::rtt(const Peer& peer) const {
    auto* p = peer ? dynamic_cast<PeerEnet*>(peer.get()) : peer_servidor_.get();
    return p ? engine::EnetHost::round_trip_ms(p->handle()) : 0;
}

double TransporteEnet::perda_pct(const Peer& peer) const {
    auto* p = peer ? dynamic_cast<PeerEnet*>(peer.get()) : peer_servidor_.get();
    // ENet scales loss so that 65536 is 100 percent: 32768 / 655.36 = 50.
    return p ? engine::EnetHost::packet_loss(p->handle()) / 655.36 : 0.0;
}

// WebSocket peers ignore `codigo` and `agora`. A normal ENet disconnect keeps the peer until
// `poll` sees the DISCONNECT event.
void TransporteEnet::desconectar(const Peer& peer, uint32_t codigo, bool agora) {
    if (auto* ws = dynamic_cast<PeerWs*>(peer.get())) {
        ws->desconectar();
        return;
    }
    auto alvo = peer ? std::dynamic_pointer_cast<PeerEnet>(peer) : peer_servidor_;
    if (!alvo || !alvo->handle() || !host_.valid()) return;
    if (agora) {
        // ENet reports nothing for a peer dropped at once: forget it here.
        host_.disconnect_now(alvo->handle(), codigo);
        if (alvo == peer_servidor_) peer_servidor_.reset();
        // The handle is the map key, so the entry goes before the peer forgets it.
        peers_.erase(alvo->handle());
        alvo->esquecer();
    } else {
        host_.disconnect(alvo->handle(), codigo);
    }
    host_.flush();
}

// Client side only: without a server peer it does nothing. The host is destroyed here, so no
// DESCONECTOU follows.
void TransporteEnet::cortar() {
    if (!peer_servidor_) return;
    host_.disconnect_now(peer_servidor_->handle(), 0);
    host_.flush();
    esquecer_peers();
    host_.destroy();
}

// Can be repeated, and `conectar` and `ouvir` start with it. The flush sends the disconnect
// notices before the host goes.
void TransporteEnet::fechar() {
    for (auto& p : peers_ws_) p->desconectar();
    peers_ws_.clear();
    ws_ouvinte_.reset();
    if (host_.valid()) {
        for (engine::EnetPeer h : host_.connected_peers()) host_.disconnect_now(h, 0);
        host_.flush();
    }
    esquecer_peers();
    host_.destroy();
    servidor_ = false;
}

// Returns how many sends gave OK, which includes unreliable packets skipped for a full WebSocket
// queue.
int TransporteEnet::broadcast(int canal, const std::vector<uint8_t>& bytes, bool confiavel) {
    if (!host_.valid()) return 0;
    int n = 0;
    for (const Peer& p : clientes()) {
        if (enviar(p, canal, bytes, confiavel) == NetError::OK) ++n;
    }
    return n;
}

std::vector<Peer> TransporteEnet::clientes() const {
    std::vector<Peer> out;
    if (!host_.valid()) return out;
    for (engine::EnetPeer h : host_.connected_peers()) {
        auto it = peers_.find(h);
        if (it != peers_.end()) out.push_back(it->second);
    }
    for (const auto& p : peers_ws_) {
        // Clients still in their handshake are left out.
        if (p->aberto()) out.push_back(p);
    }
    return out;
}

// These totals come from the ENet host, so WebSocket traffic is not in them.
TransporteEnet::TotaisHost TransporteEnet::bytes_host() {
    TotaisHost t;
    host_.take_totals(t.enviado, t.recebido);
    return t;
}

}  // namespace net
