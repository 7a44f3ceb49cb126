#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net_error.hpp"

namespace engine {

class WebSocketListener;

// One WebSocket carrying binary messages, driven by `poll` once per frame:
// no call waits. Made as a client by `connect` (ws:// or wss://, certificates
// always checked) or by a `WebSocketListener` for an accepted peer.
class WebSocket {
  public:
    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };
    struct Limits {
        size_t inbound = 1048576;  // largest message taken in
        size_t outbound = 262144;  // bytes that may wait to be sent
        size_t max_queued = 4096;  // messages waiting in either direction
    };
    // The close code of a socket that ended without a close handshake.
    static constexpr int ABNORMAL_CLOSE = 1006;

    // nullptr for an address that is not ws:// or wss://. A wss:// peer must
    // show a certificate for its host that the system trusts, or `ca_bundle`
    // (a PEM file) when one is given, for platforms without a store.
    static std::unique_ptr<WebSocket> connect(const std::string& url, Limits limits,
                                              const std::string& ca_bundle = {});
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    void poll();
    State state() const;
    // Queues one binary message; CONNECTION_ERROR unless open, BUFFER_FULL when
    // the outbound limits leave no room.
    NetError send(const uint8_t* bytes, size_t size);
    // The next message that arrived, oldest first.
    bool receive(std::vector<uint8_t>& out);
    size_t queued_bytes() const;
    void close(int code);
    // The peer's close code once closed (ABNORMAL_CLOSE when there was none).
    int close_code() const;

    struct Impl;

  private:
    friend class WebSocketListener;
    explicit WebSocket(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

// Accepts WebSocket peers on a TCP port; polled like the sockets it makes.
class WebSocketListener {
  public:
    WebSocketListener();
    ~WebSocketListener();
    WebSocketListener(const WebSocketListener&) = delete;
    WebSocketListener& operator=(const WebSocketListener&) = delete;

    // Port 0 takes any free port; `port()` tells which.
    NetError listen(const std::string& bind_ip, int port);
    bool listening() const;
    int port() const;
    void stop();
    // Every peer whose TCP connection arrived, each starting its handshake.
    std::vector<std::unique_ptr<WebSocket>> accept(WebSocket::Limits limits);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
