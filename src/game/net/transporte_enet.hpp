#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/enet_host.hpp"
#include "engine/net/web_socket.hpp"
#include "game/net/peer_enet.hpp"
#include "game/net/peer_ws.hpp"
#include "game/net/transporte.hpp"

namespace net {

// The native transport, over ENet. It also holds the game server's halves
// (listening for ENet and WebSocket clients, sending to all, host totals),
// which the client never calls.
class TransporteEnet : public Transporte {
  public:
    // Makes the range coder the default of `conectar` and `ouvir`; both ends
    // of a connection must agree.
    static inline bool compressao_padrao = false;
    static constexpr size_t WS_BUFFER = 1048576;
    // Bytes queued on a WebSocket client above which unreliable sends are skipped.
    static constexpr size_t WS_LIMITE_NAO_CONFIAVEL = 65536;
    static constexpr int MAX_EVENTOS_POLL = 4096;
    static constexpr int MAX_MENSAGENS_WS = 256;

    ~TransporteEnet() override;

    engine::NetError conectar(const std::string& endereco, int porta, int compressao = -1) override;
    bool ativo() const override { return host_.valid(); }
    engine::NetError enviar(const Peer& peer, int canal, const std::vector<uint8_t>& bytes,
                            bool confiavel) override;
    std::vector<EventoTransporte> poll() override;
    uint32_t rtt(const Peer& peer = nullptr) const override;
    double perda_pct(const Peer& peer = nullptr) const override;
    void desconectar(const Peer& peer = nullptr, uint32_t codigo = 0, bool agora = false) override;
    bool conectado() const override { return peer_servidor_ != nullptr; }
    void descarregar() override { host_.flush(); }
    void cortar() override;
    void fechar() override;

    // Server halves.
    engine::NetError ouvir(int porta, int max_clientes, const std::string& bind_ip = "*",
                           int compressao = -1);
    engine::NetError ouvir_ws(int porta, const std::string& bind_ip = "127.0.0.1");
    void comprimir(bool range_coder = true) { host_.set_range_coder(range_coder); }
    int broadcast(int canal, const std::vector<uint8_t>& bytes, bool confiavel);
    std::vector<Peer> clientes() const;
    struct TotaisHost {
        uint64_t enviado = 0;
        uint64_t recebido = 0;
    };
    // Reading resets the host's totals.
    TotaisHost bytes_host();
    bool servidor() const { return servidor_; }
    // The bound ports (0 when not listening), for servers started on port 0.
    int porta() const { return host_.port(); }
    int porta_ws() const { return ws_ouvinte_ ? ws_ouvinte_->port() : 0; }

  private:
    void aplicar_compressao(int compressao);
    std::shared_ptr<PeerEnet> peer_de(engine::EnetPeer handle);
    void esquecer_peers();
    engine::NetError enviar_ws(PeerWs& peer, int canal, const std::vector<uint8_t>& bytes,
                               bool confiavel);
    void servir_ws(std::vector<EventoTransporte>& eventos);

    engine::EnetHost host_;
    bool servidor_ = false;
    std::shared_ptr<PeerEnet> peer_servidor_;
    std::unordered_map<engine::EnetPeer, std::shared_ptr<PeerEnet>> peers_;
    std::unique_ptr<engine::WebSocketListener> ws_ouvinte_;
    std::vector<std::shared_ptr<PeerWs>> peers_ws_;
};

}  // namespace net
