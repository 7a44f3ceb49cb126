/*
 * Checks a packet size cap from both directions over a loopback connection. A raw ENet client
 * connects to the server under test, and one thread pumps both sides in turn while the server's
 * events pile up in a list that later checks search. The connection must be up first, since it
 * yields the peer handle that the send check needs.
 */
#include "engine/net/enet_host.hpp"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using engine::EnetEvent;
using engine::EnetHost;
using engine::NetError;

// A plain ENet host with ENet's own limits, as a peer that does not play by
// ours would run.
struct HostCru {
    HostCru() { host = enet_host_create(nullptr, 1, 5, 0, 0); }
    ~HostCru() {
        if (host) enet_host_destroy(host);
    }
    ENetHost* host = nullptr;
};

TEST(EnetHost, PacketsAboveTheLimitAreNeitherSentNorReassembled) {
    EnetHost servidor;
    ASSERT_EQ(servidor.create_server("127.0.0.1", 0, 2, 5), NetError::OK);
    HostCru cru;
    ASSERT_NE(cru.host, nullptr);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    // The server was created on port 0, so its actual port has to be read back.
    addr.port = static_cast<enet_uint16>(servidor.port());
    ENetPeer* peer = enet_host_connect(cru.host, &addr, 5, 0);
    ASSERT_NE(peer, nullptr);

    std::vector<EnetEvent> recebidos;
    engine::EnetPeer cliente = nullptr;
    // Runs at most 5000 rounds with a 1 ms sleep each. `pronto` is called before each round and
    // once more for the result, so a condition with side effects runs one extra time.
    auto rodar = [&](auto pronto) {
        for (int i = 0; i < 5000 && !pronto(); ++i) {
            ENetEvent ev;
            while (enet_host_service(cru.host, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            }
            for (auto& e : servidor.service(4096)) {
                if (e.type == EnetEvent::Type::CONNECT) cliente = e.peer;
                recebidos.push_back(std::move(e));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pronto();
    };
    ASSERT_TRUE(rodar([&] { return cliente != nullptr; }));

    // Our own side refuses to send one.
    std::vector<uint8_t> grande(EnetHost::MAX_PACKET + 1, 1);
    EXPECT_FALSE(servidor.send(cliente, 0, grande.data(), grande.size(), true));

    // The other side's packet of exactly the limit arrives...
    std::vector<uint8_t> limite(EnetHost::MAX_PACKET, 2);
    // Channel 3 here and channel 1 below let `chegou` tell the two packets apart.
    ASSERT_EQ(
        enet_peer_send(peer, 3,
                       enet_packet_create(limite.data(), limite.size(), ENET_PACKET_FLAG_RELIABLE)),
        0);
    auto chegou = [&](int canal) {
        for (const auto& e : recebidos) {
            if (e.type == EnetEvent::Type::RECEIVE && e.channel == canal) return true;
        }
        return false;
    };
    ASSERT_TRUE(rodar([&] { return chegou(3); }));
    // ...one byte more is dropped, however long it is given.
    ENetPacket* p = enet_packet_create(grande.data(), grande.size(), ENET_PACKET_FLAG_RELIABLE);
    ASSERT_EQ(enet_peer_send(peer, 1, p), 0);
    int polls = 0;
    // The counter ends the wait on the 1501st check, after 1500 rounds or at least 1.5 s, well
    // inside the 5000 round bound.
    rodar([&] { return chegou(1) || ++polls > 1500; });
    EXPECT_FALSE(chegou(1));
}

}  // namespace
