/*
 * Carries binary messages over WebSocket, dialling out or accepting, and moves on only when
 * polled. A WebSocket is a thin handle on an Impl, which keeps the state and both message queues;
 * Socket adds the work on a plain or TLS stream, and Client, TlsClient and Accepted add the ways
 * to open one. Handlers run inside io_context::poll and hold a shared_ptr to their owner, so it
 * outlives its pending work. A connection starts as CONNECTING, and ended is the one way into
 * CLOSED.
 */
#include "engine/net/web_socket.hpp"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {

struct Url {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

// After the scheme, "host:8443/chat?x=1" gives host "host", port "8443" and target "/chat?x=1";
// without a slash the target is "/". On false, out may be partly filled.
bool parse_url(const std::string& url, Url& out) {
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        out.tls = true;
        rest = url.substr(6);
    } else {
        return false;
    }
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    std::string port;
    if (authority[0] == '[') {
        size_t end = authority.find(']');
        if (end == std::string::npos) return false;
        out.host = authority.substr(1, end - 1);
        if (end + 1 < authority.size()) {
            if (authority[end + 1] != ':') return false;
            port = authority.substr(end + 2);
        }
    } else {
        size_t colon = authority.rfind(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (out.host.empty()) return false;
    if (!port.empty()) {
        // The length and digit tests run first, so stoi sees at most 99999 and cannot throw; 65536
        // is then refused by value.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535) {
            return false;
        }
        out.port = port;
    } else {
        out.port = out.tls ? "443" : "80";
    }
    return true;
}

}  // namespace

// The state every socket kind shares; the stream-specific work is below.
struct WebSocket::Impl : std::enable_shared_from_this<WebSocket::Impl> {
    explicit Impl(std::shared_ptr<asio::io_context> ioc, Limits limits)
        : ioc(std::move(ioc)), limits(limits) {}
    virtual ~Impl() = default;

    virtual void start_write() = 0;
    virtual void start_read() = 0;
    virtual void start_close(int code) = 0;
    virtual void abort() = 0;
    virtual int reason_code() = 0;

    // close() may have run while the handshake was finishing; the connection is then CLOSED and
    // must not come back to life.
    void opened() {
        if (state != State::CONNECTING) return;
        state = State::OPEN;
        start_read();
    }
    // The first call wins: later ones, such as from reads that fail because abort closed the
    // socket, change nothing, so the first close code stays. The inbox is kept, and receive still
    // hands out messages that came before the end.
    void ended(int code) {
        if (state == State::CLOSED) return;
        state = State::CLOSED;
        close = code;
        outbox.clear();
        queued = 0;
        abort();
    }
    void read_done(beast::error_code ec, beast::flat_buffer& buf) {
        reading = false;
        if (ec) {
            if (ec == ws::error::closed) {
                ended(reason_code());
            } else {
                // An error during our own close keeps the code we asked for; without one the link
                // simply broke.
                ended(closing_code ? closing_code : ABNORMAL_CLOSE);
            }
            return;
        }
        auto data = buf.data();
        const auto* p = static_cast<const uint8_t*>(data.data());
        inbox.emplace_back(p, p + data.size());
        buf.consume(buf.size());
        maybe_read();
    }
    // Keeps one read going at a time, as the stream requires, and pauses at max_queued messages.
    // Unread data then backs up in TCP, which slows the peer; receive and poll call this to
    // resume.
    void maybe_read() {
        if (state == State::OPEN && !reading && inbox.size() < limits.max_queued) start_read();
    }
    void write_done(beast::error_code ec) {
        writing = false;
        if (ec) {
            ended(ABNORMAL_CLOSE);
            return;
        }
        // The message stayed at the front during the write because the stream was still reading
        // its bytes. ended may have emptied the queue meanwhile.
        if (!outbox.empty()) {
            queued -= outbox.front().size();
            outbox.pop_front();
        }
        pump_writes();
    }
    // Keeps one write going at a time, and starts the close only after the queue has drained: with
    // two messages waiting when close is called, both go out, then start_close runs once.
    void pump_writes() {
        if (writing) return;
        if (!outbox.empty() && (state == State::OPEN || state == State::CLOSING)) {
            writing = true;
            start_write();
        } else if (state == State::CLOSING && !close_started) {
            close_started = true;
            start_close(closing_code);
        }
    }

    // The context holds pending handlers, which hold the Impl, which holds the context. Running
    // the handlers breaks this cycle, which ~WebSocket does.
    std::shared_ptr<asio::io_context> ioc;
    Limits limits;
    State state = State::CONNECTING;
    int close = ABNORMAL_CLOSE;
    int closing_code = 0;
    bool close_started = false;
    bool reading = false;
    bool writing = false;
    std::deque<std::vector<uint8_t>> inbox;
    std::deque<std::vector<uint8_t>> outbox;
    size_t queued = 0;
};

namespace {

// Binds Impl's steps to one stream type. The extra arguments go to the stream's constructor: an
// io_context to dial with, plus a TLS context if needed, or an accepted TCP socket.
template <class Stream>
struct Socket : WebSocket::Impl {
    template <class... A>
    Socket(std::shared_ptr<asio::io_context> ioc, WebSocket::Limits limits, A&&... args)
        : Impl(std::move(ioc), limits), stream(std::forward<A>(args)...) {
        stream.binary(true);
        stream.read_message_max(limits.inbound);
        stream.auto_fragment(false);
    }

    void start_read() override {
        reading = true;
        auto self = std::static_pointer_cast<Socket>(shared_from_this());
        stream.async_read(
            buffer, [self](beast::error_code ec, size_t) { self->read_done(ec, self->buffer); });
    }
    void start_write() override {
        auto self = std::static_pointer_cast<Socket>(shared_from_this());
        // The buffer only points at the queued bytes. Adding to the back of a deque leaves the
        // front element in place, so send may queue more during a write.
        stream.async_write(asio::buffer(outbox.front()),
                           [self](beast::error_code ec, size_t) { self->write_done(ec); });
    }
    void start_close(int code) override {
        auto self = std::static_pointer_cast<Socket>(shared_from_this());
        stream.async_close(ws::close_reason(static_cast<uint16_t>(code)),
                           [self, code](beast::error_code) { self->ended(code); });
    }
    void abort() override {
        beast::error_code ec;
        beast::get_lowest_layer(stream).socket().close(ec);
    }
    int reason_code() override {
        int c = stream.reason().code;
        return c == 0 ? static_cast<int>(ws::close_code::none) : c;
    }

    Stream stream;
    beast::flat_buffer buffer;
};

using PlainStream = ws::stream<beast::tcp_stream>;
using TlsStream = ws::stream<beast::ssl_stream<beast::tcp_stream>>;

// A socket that dials out: resolve, connect, then the stream's handshakes.
template <class Stream>
struct Client : Socket<Stream> {
    template <class... A>
    Client(std::shared_ptr<asio::io_context> ioc, WebSocket::Limits limits, Url url, A&&... args)
        : Socket<Stream>(ioc, limits, *ioc, std::forward<A>(args)...),
          resolver(*ioc),
          url(std::move(url)) {}

    // Cannot be part of the constructor: shared_from_this works only once a shared_ptr owns the
    // object.
    void begin() {
        auto self = std::static_pointer_cast<Client>(this->shared_from_this());
        this->stream.set_option(ws::stream_base::timeout::suggested(beast::role_type::client));
        resolver.async_resolve(
            url.host, url.port, [self](beast::error_code ec, tcp::resolver::results_type r) {
                // close() during the lookup has no open socket to shut, so the state is checked
                // here; otherwise async_connect would open a socket for a connection already
                // CLOSED.
                if (ec || self->state != WebSocket::State::CONNECTING) {
                    return self->ended(WebSocket::ABNORMAL_CLOSE);
                }
                beast::get_lowest_layer(self->stream)
                    .async_connect(r, [self](beast::error_code ec, const tcp::endpoint&) {
                        if (ec) return self->ended(WebSocket::ABNORMAL_CLOSE);
                        self->connected();
                    });
            });
    }
    // What follows the TCP connection; TLS puts its own handshake first.
    virtual void connected() { handshake(); }
    void handshake() {
        auto self = std::static_pointer_cast<Client>(this->shared_from_this());
        this->stream.async_handshake(url.host, url.target, [self](beast::error_code ec) {
            if (ec) return self->ended(WebSocket::ABNORMAL_CLOSE);
            self->opened();
        });
    }

    tcp::resolver resolver;
    Url url;
};

using PlainClient = Client<PlainStream>;

struct TlsClient : Client<TlsStream> {
    TlsClient(std::shared_ptr<asio::io_context> ioc, WebSocket::Limits limits, Url url,
              std::shared_ptr<asio::ssl::context> ctx)
        : Client(ioc, limits, std::move(url), *ctx), ctx(std::move(ctx)) {}

    // Hides Client::begin, which is not virtual, so it has to be called on a TlsClient. Both
    // settings must precede the handshake: the host name sent lets a server pick the matching
    // certificate, and the callback checks that the certificate names this host, which the chain
    // check alone does not.
    void begin() {
        if (!SSL_set_tlsext_host_name(stream.next_layer().native_handle(), url.host.c_str())) {
            return ended(WebSocket::ABNORMAL_CLOSE);
        }
        stream.next_layer().set_verify_callback(asio::ssl::host_name_verification(url.host));
        Client::begin();
    }
    void connected() override {
        auto self = std::static_pointer_cast<TlsClient>(shared_from_this());
        stream.next_layer().async_handshake(asio::ssl::stream_base::client,
                                            [self](beast::error_code ec) {
                                                if (ec)
                                                    return self->ended(WebSocket::ABNORMAL_CLOSE);
                                                self->handshake();
                                            });
    }

    std::shared_ptr<asio::ssl::context> ctx;
};

struct Accepted : Socket<PlainStream> {
    Accepted(std::shared_ptr<asio::io_context> ioc, WebSocket::Limits limits, tcp::socket sock)
        : Socket(std::move(ioc), limits, std::move(sock)) {}

    void begin() {
        auto self = std::static_pointer_cast<Accepted>(shared_from_this());
        stream.set_option(ws::stream_base::timeout::suggested(beast::role_type::server));
        stream.async_accept([self](beast::error_code ec) {
            if (ec) return self->ended(WebSocket::ABNORMAL_CLOSE);
            self->opened();
        });
    }
};

}  // namespace

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns null for a malformed address or certificates that cannot be loaded. Later failures, such
// as an unknown host, show as a socket that becomes CLOSED.
std::unique_ptr<WebSocket> WebSocket::connect(const std::string& url, Limits limits,
                                              const std::string& ca_bundle) {
    Url u;
    if (!parse_url(url, u)) return nullptr;
    auto ioc = std::make_shared<asio::io_context>(1);
    if (u.tls) {
        auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        beast::error_code ec;
        if (ca_bundle.empty()) {
            ctx->set_default_verify_paths(ec);
        } else {
            ctx->load_verify_file(ca_bundle, ec);
        }
        if (ec) return nullptr;
        ctx->set_verify_mode(asio::ssl::verify_peer);
        auto s = std::make_shared<TlsClient>(ioc, limits, std::move(u), std::move(ctx));
        s->begin();
        return std::unique_ptr<WebSocket>(new WebSocket(s));
    }
    auto s = std::make_shared<PlainClient>(ioc, limits, std::move(u));
    s->begin();
    return std::unique_ptr<WebSocket>(new WebSocket(s));
}

WebSocket::~WebSocket() {
    // A last chance for the close frame to leave; then the socket goes and the
    // handlers still queued run once with "aborted" and let go of the state.
    if (impl_->state == State::OPEN) close(1000);
    impl_->ioc->restart();
    impl_->ioc->poll();
    impl_->ended(impl_->close);
    impl_->ioc->restart();
    impl_->ioc->poll();
}

void WebSocket::poll() {
    // A context whose last poll ran out of work counts as stopped and would do nothing until
    // restarted.
    impl_->ioc->restart();
    impl_->ioc->poll();
    impl_->maybe_read();
}

WebSocket::State WebSocket::state() const {
    return impl_->state;
}

// Takes a message whole or not at all. The message in flight still counts as queued: with outbound
// 1000 and 900 bytes queued, 100 more fit and 101 gives BUFFER_FULL.
NetError WebSocket::send(const uint8_t* bytes, size_t size) {
    if (impl_->state != State::OPEN) return NetError::CONNECTION_ERROR;
    if (impl_->outbox.size() >= impl_->limits.max_queued ||
        impl_->queued + size > impl_->limits.outbound) {
        return NetError::BUFFER_FULL;
    }
    impl_->outbox.emplace_back(bytes, bytes + size);
    impl_->queued += size;
    impl_->pump_writes();
    return NetError::OK;
}

bool WebSocket::receive(std::vector<uint8_t>& out) {
    if (impl_->inbox.empty()) return false;
    out = std::move(impl_->inbox.front());
    impl_->inbox.pop_front();
    impl_->maybe_read();
    return true;
}

size_t WebSocket::queued_bytes() const {
    return impl_->queued;
}

// Before the connection is open there is no one to send a close frame to, so it ends at once. When
// open, queued messages go first. A repeated call changes nothing, and the first code stays.
void WebSocket::close(int code) {
    switch (impl_->state) {
        case State::CONNECTING:
            impl_->ended(code);
            break;
        case State::OPEN:
            impl_->state = State::CLOSING;
            impl_->closing_code = code;
            impl_->pump_writes();
            break;
        default:
            break;
    }
}

int WebSocket::close_code() const {
    return impl_->close;
}

// ---------------------------------------------------------------------------

struct WebSocketListener::State : std::enable_shared_from_this<WebSocketListener::State> {
    State() : ioc(std::make_shared<asio::io_context>(1)), acceptor(*ioc) {}

    void accept_next() {
        auto self = shared_from_this();
        acceptor.async_accept([self](beast::error_code ec, tcp::socket sock) {
            // stop() closes the acceptor, and the aborted handler must return here, or the loop
            // would never let go of the State.
            if (!self->acceptor.is_open()) return;
            if (!ec) self->waiting.push_back(std::move(sock));
            self->accept_next();
        });
    }

    // Handed to each accepted socket too, so polling one of them also moves its siblings and the
    // listener's accept loop.
    std::shared_ptr<asio::io_context> ioc;
    tcp::acceptor acceptor;
    std::vector<tcp::socket> waiting;
};

WebSocketListener::WebSocketListener() : state_(std::make_shared<State>()) {}

WebSocketListener::~WebSocketListener() {
    stop();
}

// A former listener is stopped first, even if the new arguments turn out bad. Port 0 lets the
// system choose, and port() then tells which. A failed step skips the rest and closes the
// acceptor, so listening() is false.
NetError WebSocketListener::listen(const std::string& bind_ip, int port) {
    stop();
    if (port < 0 || port > 65535) return NetError::INVALID_PARAMETER;
    beast::error_code ec;
    auto addr = asio::ip::make_address(bind_ip == "*" ? "0.0.0.0" : bind_ip, ec);
    if (ec) return NetError::INVALID_PARAMETER;
    tcp::endpoint ep(addr, static_cast<uint16_t>(port));
    auto& a = state_->acceptor;
    a.open(ep.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(ep, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        beast::error_code ignored;
        a.close(ignored);
        return NetError::CANT_CREATE;
    }
    state_->accept_next();
    return NetError::OK;
}

bool WebSocketListener::listening() const {
    return state_->acceptor.is_open();
}

int WebSocketListener::port() const {
    beast::error_code ec;
    auto ep = state_->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

void WebSocketListener::stop() {
    if (!state_->acceptor.is_open()) return;
    beast::error_code ec;
    state_->acceptor.close(ec);
    state_->waiting.clear();
    // Runs the aborted accept now. If it were left queued, a later listen would reopen the
    // acceptor first, and the old handler would pass its is_open test and start a second accept
    // loop.
    state_->ioc->restart();
    state_->ioc->poll();
}

// Returns sockets that are still CONNECTING, as begin only starts the handshake, which needs later
// polls to finish.
std::vector<std::unique_ptr<WebSocket>> WebSocketListener::accept(WebSocket::Limits limits) {
    std::vector<std::unique_ptr<WebSocket>> out;
    state_->ioc->restart();
    state_->ioc->poll();
    for (auto& sock : state_->waiting) {
        auto s = std::make_shared<Accepted>(state_->ioc, limits, std::move(sock));
        s->begin();
        out.push_back(std::unique_ptr<WebSocket>(new WebSocket(s)));
    }
    state_->waiting.clear();
    return out;
}

}  // namespace engine
