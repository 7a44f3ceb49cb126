/*
 * Relays UDP datagrams between one client and a server on the loopback interface, letting a test
 * look at or change each one on the way. After iniciar(), the test calls poll() repeatedly;
 * nothing moves between calls. The client talks to one socket and the server sees the other, so
 * replies come back through the relay. comandos_nao_confiaveis() stands apart and finds the
 * unreliable sends inside an ENet datagram.
 */
#include "support/rele_udp.hpp"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace support {

namespace {

// Port 0 lets the system choose a free one. The socket is made non-blocking because poll() reads
// until a read fails, and would otherwise hang once the queue is empty.
int socket_loopback(int porta) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ReleUdp::~ReleUdp() {
    if (fd_cliente_ >= 0) ::close(fd_cliente_);
    if (fd_servidor_ >= 0) ::close(fd_servidor_);
}

bool ReleUdp::iniciar(int porta_servidor) {
    fd_cliente_ = socket_loopback(0);
    fd_servidor_ = socket_loopback(0);
    if (fd_cliente_ < 0 || fd_servidor_ < 0) return false;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    // Asks which port the system chose, since the client needs it to connect.
    if (::getsockname(fd_cliente_, reinterpret_cast<sockaddr*>(&a), &n) != 0) return false;
    porta_ = ntohs(a.sin_port);
    servidor_.sin_family = AF_INET;
    servidor_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    servidor_.sin_port = htons(static_cast<uint16_t>(porta_servidor));
    return true;
}

void ReleUdp::poll() {
    // Larger than any UDP payload, so no datagram is cut short.
    std::vector<uint8_t> buf(65536);
    while (true) {
        sockaddr_in de{};
        socklen_t n = sizeof de;
        ssize_t r = ::recvfrom(fd_cliente_, buf.data(), buf.size(), 0,
                               reinterpret_cast<sockaddr*>(&de), &n);
        if (r < 0) break;
        // The latest sender counts as the client, so replies follow it if its port changes.
        cliente_ = de;
        conhece_cliente_ = true;
        std::vector<uint8_t> d(buf.begin(), buf.begin() + r);
        if (ao_servidor) ao_servidor(d);
        // A datagram left empty by the hook is not forwarded, which is how a test drops one.
        if (!d.empty()) {
            ::sendto(fd_servidor_, d.data(), d.size(), 0,
                     reinterpret_cast<const sockaddr*>(&servidor_), sizeof servidor_);
        }
    }
    while (true) {
        ssize_t r = ::recv(fd_servidor_, buf.data(), buf.size(), 0);
        if (r < 0) break;
        // Until a client has written there is nowhere to send this, so the datagram is read and
        // discarded.
        if (!conhece_cliente_) continue;
        std::vector<uint8_t> d(buf.begin(), buf.begin() + r);
        // Counted before the hook runs, so dropped datagrams are included.
        ++ao_cliente_total;
        if (ao_cliente) ao_cliente(d);
        if (!d.empty()) {
            ::sendto(fd_cliente_, d.data(), d.size(), 0,
                     reinterpret_cast<const sockaddr*>(&cliente_), sizeof cliente_);
        }
    }
}

std::vector<ComandoNaoConfiavel> comandos_nao_confiaveis(const std::vector<uint8_t>& d) {
    std::vector<ComandoNaoConfiavel> out;
    const size_t curto = offsetof(ENetProtocolHeader, sentTime);
    if (d.size() < curto) return out;
    enet_uint16 id = static_cast<enet_uint16>((d[0] << 8) | d[1]);
    if (id & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return out;
    // The sent time is present only when its flag is set in the first two bytes: commands start at
    // offset 4 with it, at 2 without.
    size_t at = (id & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : curto;
    while (at + sizeof(ENetProtocolCommandHeader) <= d.size()) {
        // The high bits of the command byte carry flags, so they are masked off before the number
        // is compared.
        enet_uint8 numero = d[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (numero >= ENET_PROTOCOL_COMMAND_COUNT) break;
        size_t tamanho = enet_protocol_command_size(numero);
        // A size of zero would keep the walk from advancing.
        if (tamanho == 0 || at + tamanho > d.size()) break;
        // Where a send command keeps the length of the data that follows it.
        size_t pos_len = 0;
        switch (numero) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                pos_len = offsetof(ENetProtocolSendReliable, dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                pos_len = offsetof(ENetProtocolSendUnreliable, dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                pos_len = offsetof(ENetProtocolSendUnsequenced, dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                pos_len = offsetof(ENetProtocolSendFragment, dataLength);
                break;
            default:
                break;
        }
        // Lengths are in network byte order: bytes 0x01 0x2C give 300. Zero can mean no data field
        // because every command begins with its header, so no length sits at offset 0.
        size_t dados =
            pos_len ? static_cast<size_t>((d[at + pos_len] << 8) | d[at + pos_len + 1]) : 0;
        if (numero == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE) {
            // Gives the channel, the byte after the command number, and where in the datagram the
            // sequence number lies.
            out.push_back(
                {d[at + 1], at + offsetof(ENetProtocolSendUnreliable, unreliableSequenceNumber)});
        }
        at += tamanho + dados;
    }
    return out;
}

}  // namespace support
