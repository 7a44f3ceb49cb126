/*
 * Wraps one ENet host: creation, connecting, sending, and a service loop that turns ENet's events
 * into self-contained copies. While service runs, ENet calls intercept for each datagram before
 * parsing it, and read_datagram decides whether ENet gets to see it. Datagrams that pass feed
 * check_unreliable, which may adjust a channel's sequence number just before ENet compares against
 * it. A create call must succeed first; without a host the other methods return empty or zero
 * results or do nothing.
 */
#include "engine/net/enet_host.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The host whose `service` is running: ENet's intercept hook has no room for
// a pointer of ours, and only `service` receives.
EnetHost* servicing = nullptr;

// The static initializer runs once, on the first call, and its result is kept: after a failure
// later calls return false without retrying. Cleanup is registered only on success.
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

// Destroying the host frees its peers, so every EnetPeer taken from it becomes invalid. stale_ is
// keyed by those pointers and must go too, or a new host reusing an address would inherit old
// counts.
void EnetHost::destroy() {
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    stale_.clear();
}

int EnetHost::intercept(ENetHost* host, ENetEvent*) {
    // The callback has no object of its own, so it acts only when the host being serviced is the
    // one ENet names.
    if (!servicing || servicing->host_ != host) return 0;
    // 1: consumed, as if lost on the way; 0: ENet handles it as usual.
    return servicing->read_datagram() ? 0 : 1;
}

namespace {

// The length of the data that follows a send command, 0 for the others.
size_t data_length(const ENetProtocol& command, enet_uint8 number) {
    switch (number) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            return ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            return ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            return ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
        default:
            return 0;
    }
}

// ENet's own commands travel on no channel; sends on one of the peer's; an
// acknowledgement names the channel of what it acknowledges.
bool channel_fits(const ENetProtocol& command, enet_uint8 number, const ENetPeer& peer) {
    enet_uint8 id = command.header.channelID;
    switch (number) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
            // ENet's connection-level commands use channel 0xFF, so their acknowledgements carry
            // it too.
            return id == 0xFF || id < peer.channelCount;
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return id < peer.channelCount;
        default:
            return id == 0xFF;
    }
}

}  // namespace

// A datagram of a connected peer that does not read as ENet writes them (an
// unknown command, a command on a channel it never uses, a length past the
// end, bytes left over) was garbled on the way: false, and it is dropped,
// since ENet would act on the commands before the damage (a garbled
// disconnect can leave the peer waiting for good). Any other datagram is
// left to ENet as it is.
bool EnetHost::read_datagram() {
    const enet_uint8* data = host_->receivedData;
    const size_t length = host_->receivedDataLength;
    // The sent time is optional in the header, so the shortest valid header is the peer id alone.
    const size_t short_header = offsetof(ENetProtocolHeader, sentTime);
    if (!data || length < short_header) return true;
    ENetProtocolHeader header{};
    // Copies no more than arrived; the zeroed struct covers a header without its sent time.
    std::memcpy(&header, data, std::min(length, sizeof header));
    enet_uint16 peer_id = ENET_NET_TO_HOST_16(header.peerID);
    enet_uint16 flags = peer_id & ENET_PROTOCOL_HEADER_FLAG_MASK;
    enet_uint8 session = static_cast<enet_uint8>((peer_id & ENET_PROTOCOL_HEADER_SESSION_MASK) >>
                                                 ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    // The id shares its 16 bits with the flags and session, so both are masked off before it
    // indexes a peer.
    peer_id &= ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Compressed datagrams cannot be read here, and ENet drops those of no
    // connected peer itself.
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || peer_id >= host_->peerCount) return true;
    ENetPeer* peer = &host_->peers[peer_id];
    // Only a datagram that matches the peer's state, address, port and session is judged. Without
    // this, one from elsewhere naming the same slot could alter that peer's stale counts.
    if (peer->state != ENET_PEER_STATE_CONNECTED ||
        host_->receivedAddress.host != peer->address.host ||
        host_->receivedAddress.port != peer->address.port ||
        (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID &&
         session != peer->incomingSessionID)) {
        return true;
    }
    // Commands start after the header, whose length depends on the flag, and after the checksum if
    // the host uses one.
    size_t at =
        (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : short_header;
    if (host_->checksum) at += sizeof(enet_uint32);
    // Collected first and checked after the loop, so a datagram that fails halfway has not touched
    // any channel.
    std::vector<const ENetProtocol*> unreliable;
    while (at < length) {
        // The command number may be read only once its header is known to fit, and the length
        // field only once the full command fits.
        if (at + sizeof(ENetProtocolCommandHeader) > length) return false;
        const auto* command = reinterpret_cast<const ENetProtocol*>(data + at);
        enet_uint8 number = command->header.command & ENET_PROTOCOL_COMMAND_MASK;
        if (number >= ENET_PROTOCOL_COMMAND_COUNT) return false;
        size_t size = enet_protocol_command_size(number);
        if (size == 0 || at + size > length) return false;
        // An unreliable send takes 8 bytes, so one at offset 4 with 10 bytes of data ends at 22.
        // If the datagram is 22 long the loop ends; if it is 21 the datagram is refused.
        size_t end = at + size + data_length(*command, number);
        if (end > length || !channel_fits(*command, number, *peer)) return false;
        if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE) unreliable.push_back(command);
        at = end;
    }
    for (const ENetProtocol* command : unreliable) check_unreliable(peer, command);
    return true;
}

void EnetHost::check_unreliable(ENetPeer* peer, const void* raw) {
    const auto* command = static_cast<const ENetProtocol*>(raw);
    enet_uint8 id = command->header.channelID;
    if (id >= peer->channelCount) return;
    ENetChannel& channel = peer->channels[id];
    enet_uint16 reliable = ENET_NET_TO_HOST_16(command->header.reliableSequenceNumber);
    enet_uint16 sequence = ENET_NET_TO_HOST_16(command->sendUnreliable.unreliableSequenceNumber);
    StaleRun& run = stale_[{peer, id}];
    // ENet drops an unreliable packet as old only when its reliable number matches the channel's
    // and its own number is not above the newest taken. Any other case breaks the run.
    if (reliable != channel.incomingReliableSequenceNumber ||
        sequence > channel.incomingUnreliableSequenceNumber) {
        run.count = 0;  // taken, or waiting for a reliable packet: ENet's business
        return;
    }
    // With the channel stuck at 60000, packets 11, 12 and 13 count 1, 2 and 3. A number that does
    // not rise, such as a duplicate, restarts the count at 1.
    run.count = run.count > 0 && sequence > run.last ? run.count + 1 : 1;
    run.last = sequence;
    if (run.count >= STALE_RUN && sequence > 0) {
        // One below this packet, so ENet, which parses it right after, takes it as new: at 13 the
        // channel goes back to 12. Packets 11 and 12 stay lost.
        channel.incomingUnreliableSequenceNumber = static_cast<enet_uint16>(sequence - 1);
        run.count = 0;
    }
}

NetError EnetHost::create_client(int peers, int channels) {
    // The old host goes first, so a failed create leaves no host at all.
    destroy();
    if (!iniciar_enet()) return NetError::CANT_CREATE;
    // The null address leaves the host without a bound address to accept on; the two zeros mean
    // unlimited bandwidth.
    host_ =
        enet_host_create(nullptr, static_cast<size_t>(peers), static_cast<size_t>(channels), 0, 0);
    if (!host_) return NetError::CANT_CREATE;
    host_->maximumPacketSize = MAX_PACKET;
    // Without this hook ENet would parse datagrams unread, and neither the filter nor the stale
    // check would run.
    host_->intercept = &EnetHost::intercept;
    return NetError::OK;
}

NetError EnetHost::create_server(const std::string& bind_ip, int port, int max_clients,
                                 int channels) {
    destroy();
    if (!iniciar_enet()) return NetError::CANT_CREATE;
    // Checked after destroy, so bad parameters also cost the previous host.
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
    host_->intercept = &EnetHost::intercept;
    return NetError::OK;
}

// Asks the socket, since after binding to port 0 only the system knows the number it chose.
int EnetHost::port() const {
    if (!host_) return 0;
    ENetAddress addr{};
    if (enet_socket_get_address(host_->socket, &addr) != 0) return 0;
    return addr.port;
}

// A handle means only that the attempt began. The peer is usable once service returns its CONNECT
// event; a failed attempt ends as DISCONNECT.
EnetPeer EnetHost::connect(const std::string& address, int port, int channels, uint32_t data) {
    if (!host_ || port < 0 || port > 65535) return nullptr;
    ENetAddress addr{};
    if (enet_address_set_host(&addr, address.c_str()) != 0) return nullptr;
    addr.port = static_cast<enet_uint16>(port);
    return enet_host_connect(host_, &addr, static_cast<size_t>(channels), data);
}

// Both ends need the same setting to understand each other's compressed datagrams. read_datagram
// passes those on unread, so the garbling checks do not cover them.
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
    // Saved and put back at the end, so a nested service call on another host does not leave the
    // hook pointing at the wrong one.
    EnetHost* outer = servicing;
    servicing = this;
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
                // ENet reuses peer slots, so the next connection at this pointer must not start
                // with the old one's counts.
                std::erase_if(stale_, [&](const auto& kv) { return kv.first.first == ev.peer; });
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                e.type = EnetEvent::Type::RECEIVE;
                e.channel = ev.channelID;
                // A received packet belongs to the caller. The bytes are copied out first, so the
                // event outlives the packet.
                e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            default:
                continue;
        }
        out.push_back(std::move(e));
    }
    servicing = outer;
    return out;
}

void EnetHost::flush() {
    if (host_) enet_host_flush(host_);
}

// ENet copies the bytes into the packet, so the caller may reuse its buffer at once. True means
// queued: the data leaves on the next flush or service.
bool EnetHost::send(EnetPeer peer, int channel, const uint8_t* bytes, size_t size, bool reliable) {
    if (!host_ || !peer) return false;
    ENetPacket* p = enet_packet_create(bytes, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return false;
    // ENet takes ownership only when the send succeeds; after a refusal the packet is still ours
    // to free.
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

// Notifies the remote side once without waiting for an answer, and ENet raises no disconnect event
// here, unlike disconnect.
void EnetHost::disconnect_now(EnetPeer peer, uint32_t value) {
    if (peer) enet_peer_disconnect_now(peer, value);
}

// Drops the peer without telling the remote side, which notices only when it times out; no local
// event follows either.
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

// ENet's counters are 32 bits wide and wrap, so zeroing them on each read keeps the totals right
// as long as reads are frequent enough. Both outputs are 0 without a host.
void EnetHost::take_totals(uint64_t& sent, uint64_t& received) {
    sent = received = 0;
    if (!host_) return;
    sent = host_->totalSentData;
    received = host_->totalReceivedData;
    host_->totalSentData = 0;
    host_->totalReceivedData = 0;
}

}  // namespace engine
