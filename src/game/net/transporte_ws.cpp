/*
 * Carries the client's packets over a single WebSocket, with the channel as the first byte of each
 * message. `conectar` only starts the socket; `poll` notices the opening, hands out the server
 * peer, delivers messages and reports the close. Sending is refused until `poll` has seen the
 * socket open.
 */
#include "game/net/transporte_ws.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "game/net/protocolo.hpp"

namespace net {

using engine::NetError;

namespace {

// The server's handle on the client side: alive from the open to the close.
class ServidorWs : public PeerTransporte {
  public:
    bool conectado() const override { return vivo; }
    bool vivo = true;
};

// Marks the peer dead before letting go, because events already handed out share it.
void esquecer(Peer& servidor) {
    if (auto* s = dynamic_cast<ServidorWs*>(servidor.get())) s->vivo = false;
    servidor.reset();
}

}  // namespace

TransporteWs::~TransporteWs() {
    fechar();
}

// The address and port arguments are ignored: the target is `url`. A null socket is reported as
// INVALID_PARAMETER.
NetError TransporteWs::conectar(const std::string&, int, int) {
    fechar();
    socket_ = engine::WebSocket::connect(url, {BUFFER_ENTRADA, BUFFER_SAIDA, MAX_FILA}, ca_bundle);
    return socket_ ? NetError::OK : NetError::INVALID_PARAMETER;
}

NetError TransporteWs::enviar(const Peer&, int canal, const std::vector<uint8_t>& bytes, bool) {
    if (!socket_ || !aberto_) return NetError::CONNECTION_ERROR;
    if (!pacote_valido(canal, bytes.size())) return NetError::INVALID_PARAMETER;
    // Starts the round-trip clock at the first control packet. Zero means not started, hence the
    // minimum of 1.
    if (canal == Protocolo::CANAL_CONTROLE && envio_ms_ == 0) {
        envio_ms_ = std::max<uint64_t>(1, engine::Clock::ticks_msec());
    }
    std::vector<uint8_t> msg = mensagem_ws(canal, bytes);
    NetError e = socket_->send(msg.data(), msg.size());
    if (e == NetError::OK) contar_envio(bytes.size());
    return e;
}

std::vector<EventoTransporte> TransporteWs::poll() {
    using Tipo = EventoTransporte::Tipo;
    std::vector<EventoTransporte> eventos;
    if (!socket_) return eventos;
    socket_->poll();
    auto estado = socket_->state();
    if (estado == engine::WebSocket::State::OPEN && !aberto_) {
        aberto_ = true;
        servidor_ = std::make_shared<ServidorWs>();
        eventos.push_back({Tipo::CONECTOU, servidor_, 0, {}, 0});
    }
    // Messages that came before a close are still delivered.
    if (aberto_) {
        std::vector<uint8_t> msg;
        for (int n = 0; n < MAX_MENSAGENS && socket_->receive(msg); ++n) {
            if (msg.empty()) continue;
            // Measured once, on the first message read after that packet: sent at 5000 and read at
            // 5080 gives 80 ms, including the wait for `poll`.
            if (envio_ms_ != 0 && !medido_) {
                medido_ = true;
                uint64_t agora = engine::Clock::ticks_msec();
                rtt_ms_ = static_cast<uint32_t>(std::max<uint64_t>(1, agora - envio_ms_));
            }
            EventoTransporte ev{Tipo::DADOS, servidor_, msg[0], {msg.begin() + 1, msg.end()}, 0};
            contar_recebido(ev.dados.size());
            eventos.push_back(std::move(ev));
        }
    }
    if (estado == engine::WebSocket::State::CLOSED) {
        // Pushed before the peer is released. If the socket never opened, the event carries a null
        // peer.
        eventos.push_back({Tipo::DESCONECTOU, servidor_, 0, {}, socket_->close_code()});
        esquecer(servidor_);
        socket_.reset();
        aberto_ = false;
    }
    return eventos;
}

// 1000 is the normal closure code. The socket is kept, so `poll` can still report DESCONECTOU.
void TransporteWs::desconectar(const Peer&, uint32_t, bool) {
    if (socket_) socket_->close(1000);
}

void TransporteWs::descarregar() {
    if (socket_) socket_->poll();
}

// Drops the socket at once, so later polls return nothing and no DESCONECTOU comes.
void TransporteWs::fechar() {
    if (socket_) socket_->close(1000);
    esquecer(servidor_);
    socket_.reset();
    aberto_ = false;
}

}  // namespace net
