#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/net_error.hpp"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace engine {

// One peer of an `EnetHost`, as an opaque handle; valid while its host lives
// and until its disconnect event has been taken.
using EnetPeer = _ENetPeer*;

struct EnetEvent {
    enum class Type { CONNECT, DISCONNECT, RECEIVE };
    Type type = Type::RECEIVE;
    EnetPeer peer = nullptr;
    int channel = 0;
    std::vector<uint8_t> data;  // RECEIVE only
    uint32_t value = 0;         // the disconnect value
};

// An ENet host, client or server, serviced without waiting. No bandwidth
// limits; packets above `MAX_PACKET` are refused in both directions, so a peer
// cannot make the host reassemble huge packets.
//
// ENet drops every unreliable packet whose sequence number is not above the
// newest it took on that channel, so one datagram garbled on the way (the
// wire carries no checksum) can make it take a number far ahead and then
// drop every good packet of a channel that carries nothing reliable. The
// host reads each datagram of a connected peer before ENet does. One that
// does not read as ENet writes them is dropped as if lost. After `STALE_RUN`
// unreliable packets in a row that ENet would drop as old although their own
// numbers keep rising, the number it took is treated as garbage and set back,
// so the good stream goes on. What goes on the wire is unchanged.
class EnetHost {
  public:
    static constexpr size_t MAX_PACKET = 1048576;
    static constexpr int STALE_RUN = 3;

    EnetHost() = default;
    ~EnetHost();
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;

    // A client host for `peers` outgoing connections.
    NetError create_client(int peers, int channels);
    // A server bound to bind_ip ("*" = every address) and port (0 = any free
    // port; `port()` tells which).
    NetError create_server(const std::string& bind_ip, int port, int max_clients, int channels);
    bool valid() const { return host_ != nullptr; }
    int port() const;

    // Starts connecting; nullptr when it could not start.
    EnetPeer connect(const std::string& address, int port, int channels, uint32_t data);

    void set_range_coder(bool on);

    // At most `max_events` events, in the order they came; stops at the first
    // empty answer or error.
    std::vector<EnetEvent> service(int max_events);
    void flush();

    bool send(EnetPeer peer, int channel, const uint8_t* bytes, size_t size, bool reliable);
    static bool is_connected(EnetPeer peer);
    static uint32_t round_trip_ms(EnetPeer peer);
    // ENet's packet-loss ratio, scaled by 65536.
    static uint32_t packet_loss(EnetPeer peer);
    void disconnect(EnetPeer peer, uint32_t value);
    void disconnect_now(EnetPeer peer, uint32_t value);
    void reset(EnetPeer peer);

    // Peers currently connected.
    std::vector<EnetPeer> connected_peers() const;
    // Total bytes sent and received since the last read (reading resets).
    void take_totals(uint64_t& sent, uint64_t& received);

    void destroy();

  private:
    // Packets of one channel of one peer that ENet would drop as old.
    struct StaleRun {
        int count = 0;
        uint16_t last = 0;
    };
    static int intercept(_ENetHost* host, _ENetEvent* event);
    bool read_datagram();
    void check_unreliable(_ENetPeer* peer, const void* command);

    _ENetHost* host_ = nullptr;
    std::map<std::pair<EnetPeer, int>, StaleRun> stale_;
};

}  // namespace engine
