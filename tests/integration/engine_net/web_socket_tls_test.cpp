/*
 * Checks the TLS side of WebSocket::connect against a Beast server run inside the test. Each test
 * that needs a server gets a fresh self-signed certificate, which ServidorTls presents and the
 * fixture also writes to disk as a file of trusted certificates. Client and server share one
 * thread, so the handshake advances only while rodar polls them in turn. The outcome is read from
 * the client's final state.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

#include "engine/net/web_socket.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using engine::WebSocket;

// A self-signed certificate for 127.0.0.1, as PEM texts.
struct Certificado {
    std::string cert;
    std::string chave;
};

// Fills in every field first and signs last, because the signature covers the key, names, dates
// and extension. Key and certificate are freed only after both have been written out as PEM.
Certificado gerar_certificado() {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from a minute ago until an hour from now, so it is already in force when the handshake
    // checks it.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* nome = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, which lets this one certificate act as its own authority in the trust
    // file.
    X509_set_issuer_name(x, nome);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // A client that connects to an IP address matches it against IP entries here. There is no DNS
    // entry, so a host name finds nothing to match.
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(x, ext, -1);
    // X509_add_ext stores a copy, so this one still has to be freed.
    X509_EXTENSION_free(ext);
    X509_sign(x, pkey, EVP_sha256());
    auto pem = [](auto escrever) {
        BIO* b = BIO_new(BIO_s_mem());
        escrever(b);
        char* dados = nullptr;
        long n = BIO_get_mem_data(b, &dados);
        // The bytes belong to the BIO, so they are copied before it is freed.
        std::string s(dados, static_cast<size_t>(n));
        BIO_free(b);
        return s;
    };
    Certificado c;
    c.cert = pem([&](BIO* b) { PEM_write_bio_X509(b, x); });
    c.chave = pem(
        [&](BIO* b) { PEM_write_bio_PrivateKey(b, pkey, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(x);
    EVP_PKEY_free(pkey);
    return c;
}

// A wss:// server on loopback with that certificate, polled by the test.
class ServidorTls {
  public:
    // Port 0 lets the system pick a free port, which porta() reports. One connection is accepted,
    // and each handler starts the next stage: TCP accept, TLS handshake, WebSocket upgrade. An
    // error at any stage ends the chain with aberto still false.
    explicit ServidorTls(const Certificado& c) : ssl_(asio::ssl::context::tls_server), acc_(ioc_) {
        ssl_.use_certificate_chain(asio::buffer(c.cert));
        ssl_.use_private_key(asio::buffer(c.chave), asio::ssl::context::pem);
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
        acc_.open(ep.protocol());
        acc_.bind(ep);
        acc_.listen();
        acc_.async_accept([this](beast::error_code ec, tcp::socket s) {
            if (ec) return;
            ws_ = std::make_unique<Stream>(std::move(s), ssl_);
            ws_->next_layer().async_handshake(
                asio::ssl::stream_base::server, [this](beast::error_code ec) {
                    if (ec) return;
                    ws_->async_accept([this](beast::error_code ec) { aberto = !ec; });
                });
        });
    }
    int porta() const { return acc_.local_endpoint().port(); }
    void poll() {
        // An io_context that runs out of work stops, and poll() then returns at once until
        // restart() is called.
        ioc_.restart();
        ioc_.poll();
    }
    bool aberto = false;

  private:
    using Stream = beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
    // Declared first so that it is destroyed last, after the acceptor and stream that use it.
    asio::io_context ioc_;
    asio::ssl::context ssl_;
    tcp::acceptor acc_;
    std::unique_ptr<Stream> ws_;
};

class WebSocketTls : public ::testing::Test {
  protected:
    void SetUp() override {
        cert = gerar_certificado();
        // One file per test process: the tests of this suite run in parallel.
        ca = std::filesystem::temp_directory_path() /
             ("web_socket_tls_ca_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pem");
        std::ofstream(ca) << cert.cert;
    }
    void TearDown() override { std::filesystem::remove(ca); }

    // Polls both ends until the client leaves CONNECTING.
    WebSocket::State rodar(ServidorTls& s, WebSocket& c) {
        // If neither end settles within 5000 rounds the result is still CONNECTING, which fails
        // the OPEN and CLOSED checks alike.
        for (int i = 0; i < 5000 && c.state() == WebSocket::State::CONNECTING; ++i) {
            s.poll();
            c.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return c.state();
    }

    Certificado cert;
    std::filesystem::path ca;
};

// No trust file is passed, so nothing vouches for the self-signed certificate. The server must not
// reach the WebSocket upgrade either.
TEST_F(WebSocketTls, AnUntrustedCertificateIsRefused) {
    ServidorTls s(cert);
    auto c = WebSocket::connect("wss://127.0.0.1:" + std::to_string(s.porta()) + "/", {});
    ASSERT_TRUE(c);
    EXPECT_EQ(rodar(s, *c), WebSocket::State::CLOSED);
    EXPECT_FALSE(s.aberto);
}

TEST_F(WebSocketTls, ATrustedCertificateForTheHostOpens) {
    ServidorTls s(cert);
    auto c =
        WebSocket::connect("wss://127.0.0.1:" + std::to_string(s.porta()) + "/", {}, ca.string());
    ASSERT_TRUE(c);
    EXPECT_EQ(rodar(s, *c), WebSocket::State::OPEN);
}

// The trust file is the same as in the passing case, so only the host name in the URL differs from
// what the certificate names.
TEST_F(WebSocketTls, ATrustedCertificateForAnotherHostIsRefused) {
    ServidorTls s(cert);
    auto c =
        WebSocket::connect("wss://localhost:" + std::to_string(s.porta()) + "/", {}, ca.string());
    ASSERT_TRUE(c);
    EXPECT_EQ(rodar(s, *c), WebSocket::State::CLOSED);
}

// The failure shows as a null result from connect itself, not as a later CLOSED state, so no
// server is needed.
TEST_F(WebSocketTls, AMissingCertificateFileIsRefusedAtOnce) {
    EXPECT_EQ(WebSocket::connect("wss://127.0.0.1:1/", {}, "/nao/existe.pem"), nullptr);
}

}  // namespace
