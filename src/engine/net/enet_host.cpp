#include "engine/net/enet_host.hpp"

#include <enet/enet.h>

#include <cstdlib>

namespace engine {

namespace {

bool iniciar_enet() {
    static bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

}  // namespace

EnetHost::~EnetHost() {
    destroy();
}

void EnetHost::destroy() {
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
}

NetError EnetHost::create_client(int peers, int channels) {
    destroy();
    if (!iniciar_enet()) return NetError::CANT_CREATE;
    host_ =
        enet_host_create(nullptr, static_cast<size_t>(peers), static_cast<size_t>(channels), 0, 0);
    if (!host_) return NetError::CANT_CREATE;
    host_->maximumPacketSize = MAX_PACKET;
    return NetError::OK;
}

NetError EnetHost::create_server(const std::string& bind_ip, int port, int max_clients,
                                 int channels) {
    destroy();
    if (!iniciar_enet()) return NetError::CANT_CREATE;
    if (port < 0 || port > 65535 || max_clients < 1) return NetError::INVALID_PARAMETER;
    ENetAddress addr{};
    addr.host = ENET_HOST_ANY;
    addr.port = static_cast<enet_uint16>(port);
    if (bind_ip != "*" && enet_address_set_host_ip(&addr, bind_ip.c_str()) != 0) {
        return NetError::INVALID_PARAMETER;
    }
    host_ = enet_host_create(&addr, static_cast<size_t>(max_clients), static_cast<size_t>(channels),
                             0, 0);
    if (!host_) return NetError::CANT_CREATE;
    host_->maximumPacketSize = MAX_PACKET;
    return NetError::OK;
}

int EnetHost::port() const {
    if (!host_) return 0;
    ENetAddress addr{};
    if (enet_socket_get_address(host_->socket, &addr) != 0) return 0;
    return addr.port;
}

EnetPeer EnetHost::connect(const std::string& address, int port, int channels, uint32_t data) {
    if (!host_ || port < 0 || port > 65535) return nullptr;
    ENetAddress addr{};
    if (enet_address_set_host(&addr, address.c_str()) != 0) return nullptr;
    addr.port = static_cast<enet_uint16>(port);
    return enet_host_connect(host_, &addr, static_cast<size_t>(channels), data);
}

void EnetHost::set_range_coder(bool on) {
    if (!host_) return;
    if (on) {
        enet_host_compress_with_range_coder(host_);
    } else {
        enet_host_compress(host_, nullptr);
    }
}

std::vector<EnetEvent> EnetHost::service(int max_events) {
    std::vector<EnetEvent> out;
    if (!host_) return out;
    for (int i = 0; i < max_events; ++i) {
        ENetEvent ev;
        if (enet_host_service(host_, &ev, 0) <= 0) break;
        EnetEvent e;
        e.peer = ev.peer;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                e.type = EnetEvent::Type::CONNECT;
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                e.type = EnetEvent::Type::DISCONNECT;
                e.value = ev.data;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                e.type = EnetEvent::Type::RECEIVE;
                e.channel = ev.channelID;
                e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            default:
                continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

void EnetHost::flush() {
    if (host_) enet_host_flush(host_);
}

bool EnetHost::send(EnetPeer peer, int channel, const uint8_t* bytes, size_t size, bool reliable) {
    if (!host_ || !peer) return false;
    ENetPacket* p = enet_packet_create(bytes, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    return true;
}

bool EnetHost::is_connected(EnetPeer peer) {
    return peer && peer->state == ENET_PEER_STATE_CONNECTED;
}

uint32_t EnetHost::round_trip_ms(EnetPeer peer) {
    return peer ? peer->roundTripTime : 0;
}

uint32_t EnetHost::packet_loss(EnetPeer peer) {
    return peer ? peer->packetLoss : 0;
}

void EnetHost::disconnect(EnetPeer peer, uint32_t value) {
    if (peer) enet_peer_disconnect(peer, value);
}

void EnetHost::disconnect_now(EnetPeer peer, uint32_t value) {
    if (peer) enet_peer_disconnect_now(peer, value);
}

void EnetHost::reset(EnetPeer peer) {
    if (peer) enet_peer_reset(peer);
}

std::vector<EnetPeer> EnetHost::connected_peers() const {
    std::vector<EnetPeer> out;
    if (!host_) return out;
    for (size_t i = 0; i < host_->peerCount; ++i) {
        if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED) out.push_back(&host_->peers[i]);
    }
    return out;
}

void EnetHost::take_totals(uint64_t& sent, uint64_t& received) {
    sent = received = 0;
    if (!host_) return;
    sent = host_->totalSentData;
    received = host_->totalReceivedData;
    host_->totalSentData = 0;
    host_->totalReceivedData = 0;
}

}  // namespace engine
