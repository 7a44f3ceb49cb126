/*
 * Runs the HTTP client against a real server on loopback and checks what each request ends with:
 * echoed content, error kind, body cap, download progress and files on disk. The fixture starts
 * the server on its own thread before each test and joins it afterwards, while the client moves
 * forward on the test thread through repeated polls. Server handlers and tests share one payload,
 * which serves as the body of the large responses and as the reference for saved files. Each test
 * gets an emptied scratch directory, so checks on files see just what that test wrote.
 */
#include "engine/net/http_client.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A loopback HTTP peer on its own thread (the client under test has none).
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The letters repeat every 23 bytes, which does not divide the 16384 byte pieces sent by
        // `/chunked`: the second piece starts 8 letters further on, at 'i'. Swapped, lost or
        // repeated pieces therefore change the content and not just its length.
        for (int i = 0; i < 300000; ++i) payload_ += static_cast<char>('a' + i % 23);
        // Reflects the request as one line of text, so a test can compare everything the server
        // saw at once. An absent header shows up as an empty value.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string text =
                req.method + " " + req.path + " auth=" + req.get_header_value("Authorization") +
                " type=" + req.get_header_value("Content-Type") + " body=" + req.body;
            res.set_content(text, "text/plain");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Patch("/echo", echo);
        server_.Delete("/echo", echo);
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for up to 100 x 20 ms, about 2 s, but checks the flag between
            // naps so that teardown need not wait that long.
            for (int i = 0; i < 100 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("late", "text/plain");
        });
        server_.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(payload_, "application/octet-stream");
        });
        server_.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                    // Called again with a growing offset until the payload is used up: 18 full
                    // pieces cover 294912 bytes, the 19th carries the last 5088, and the call at
                    // offset 300000 ends the body. No total length is announced this way.
                    if (offset >= payload_.size()) {
                        sink.done();
                        return true;
                    }
                    size_t n = std::min<size_t>(16384, payload_.size() - offset);
                    sink.write(payload_.data() + offset, n);
                    return true;
                });
        });
        // Binding apart from listening makes the port known before the thread starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // `stop` is lost on a server that has not started its loop yet.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("cliente_http_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Set before stopping and joining, because a `/slow` handler still in its loop would hold
        // up the join.
        stopping_ = true;
        server_.stop();
        thread_.join();
        fs::remove_all(dir_);
    }

    // The scheme can be swapped while host and port stay the same, which lets a test speak https
    // to this plain server.
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Polls as the frame loop would, with a generous bound so that a broken
    // client fails the test instead of hanging it.
    void run(HttpClient& client, const std::shared_ptr<HttpRequest>& r) {
        // The bound comes to at least 20 s, above the longest timeout set in these tests (10 s),
        // so a client that honours its deadline finishes first.
        for (int i = 0; i < 20000 && !r->done(); ++i) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->done());
    }

    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test thread writes it while a handler thread reads it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    // Filled before the server thread starts and only read after that, so it needs no lock.
    std::string payload_;
    fs::path dir_;
};

TEST_F(HttpClientTest, EachMethodSendsHeadersAndBodyAndGetsStatusAndBody) {
    struct Case {
        HttpMethod method;
        std::string body, expected;
    } cases[] = {
        {HttpMethod::GET, "", "GET /echo auth=Bearer t0k type= body="},
        {HttpMethod::POST, "{\"a\":1}",
         "POST /echo auth=Bearer t0k type=application/json body={\"a\":1}"},
        {HttpMethod::PUT, "{\"a\":1}",
         "PUT /echo auth=Bearer t0k type=application/json body={\"a\":1}"},
        {HttpMethod::PATCH, "{\"a\":1}",
         "PATCH /echo auth=Bearer t0k type=application/json body={\"a\":1}"},
        {HttpMethod::DEL, "", "DELETE /echo auth=Bearer t0k type= body="},
    };
    HttpClient client;
    for (const auto& c : cases) {
        HttpOptions o;
        o.headers = {{"Authorization", "Bearer t0k"}};
        o.timeout_ms = 5000;
        std::shared_ptr<HttpRequest> r;
        // The body in the table just picks the branch. The JSON sent is built from the dictionary
        // and must serialise to the same text, and its Content-Type has to come from
        // `request_json`, as the options carry only Authorization.
        if (c.body.empty()) {
            r = client.request(c.method, url("/echo"), o);
        } else {
            Dictionary d;
            d.set("a", int64_t{1});
            r = client.request_json(c.method, url("/echo"), Variant(d), o);
        }
        int signalled = 0;
        r->completed.connect([&](const HttpResponse& resp) {
            ++signalled;
            EXPECT_EQ(resp.status, 200);
        });
        run(client, r);
        // Catches a completion signal that is missing as well as one that fires twice.
        EXPECT_EQ(signalled, 1) << HttpClient::method_name(c.method);
        EXPECT_TRUE(r->response().ok);
        EXPECT_EQ(r->response().error, HttpError::NONE);
        EXPECT_EQ(r->response().body, c.expected);
    }
    EXPECT_EQ(client.active(), 0u);

    // A large body goes out whole, with no wait for "100 Continue".
    HttpOptions big;
    big.body = std::string(200000, 'x');
    big.headers = {{"Content-Type", "text/plain"}};
    auto put = client.request(HttpMethod::PUT, url("/echo"), big);
    run(client, put);
    EXPECT_EQ(put->response().body, "PUT /echo auth= type=text/plain body=" + big.body);

    auto missing = client.request(HttpMethod::GET, url("/missing"));
    run(client, missing);
    EXPECT_TRUE(missing->response().ok);  // an answer, though not a success
    EXPECT_EQ(missing->response().status, 404);
    EXPECT_EQ(missing->response().body, "no");
}

TEST_F(HttpClientTest, NoAnswerIsToldApart) {
    // A bound socket that does not listen refuses connections.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one and `getsockname` reads it back. The
    // descriptor is held open until the loop is over, which keeps another process from taking that
    // port and answering.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    HttpClient client;
    // Only the slow case relies on the deadline; the others get room enough that a
    // loaded machine (sanitizers, parallel tests) cannot turn them into timeouts.
    struct Case {
        std::string url;
        // For `/slow`, 200 ms runs out long before the handler's 2 s or so, so the deadline is
        // what ends the request.
        int timeout_ms;
        HttpError error;
    } cases[] = {
        {refused, 10000, HttpError::CONNECT},
        {url("/slow"), 200, HttpError::TIMEOUT},
        {url("/echo", "https"), 10000, HttpError::TLS},  // TLS spoken to a plain server
    };
    for (const auto& c : cases) {
        HttpOptions o;
        o.timeout_ms = c.timeout_ms;
        auto r = client.request(HttpMethod::GET, c.url, o);
        run(client, r);
        EXPECT_FALSE(r->response().ok) << c.url;
        EXPECT_EQ(r->response().error, c.error) << c.url << " " << r->response().error_text;
    }
    ::close(fd);
}

TEST_F(HttpClientTest, RefusesWhatCannotBeSentSafely) {
    HttpClient client;
    struct Case {
        std::string url;
        // The header cases use a valid URL, so the header alone can cause the refusal: a line
        // break that would start a second header, a space inside a name, and an empty name.
        std::vector<std::pair<std::string, std::string>> headers;
    } cases[] = {
        {"file:///etc/passwd", {}},
        {"ftp://127.0.0.1/x", {}},
        {url("/echo"), {{"X-Token", "a\r\nX-Evil: 1"}}},
        {url("/echo"), {{"Bad Name", "v"}}},
        {url("/echo"), {{"", "v"}}},
    };
    for (const auto& c : cases) {
        HttpOptions o;
        o.headers = c.headers;
        auto r = client.request(HttpMethod::GET, c.url, o);
        // No poll comes before this check: a refused request must already be finished when
        // `request` returns.
        EXPECT_TRUE(r->done()) << c.url;
        EXPECT_EQ(r->response().error, HttpError::BAD_REQUEST) << c.url;
    }
    EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, ABodyPastItsCapIsAnErrorAndNeverHeldWhole) {
    HttpClient client;
    const int64_t n = static_cast<int64_t>(payload_.size());
    // Announced (Content-Length) or not (chunked), in memory or to a file.
    struct Case {
        std::string path;
        bool para_arquivo;
        // The cap is inclusive. With a 300000 byte payload, 299999 must fail by a single byte and
        // 300000 must pass; at 1000 the first chunk of 16384 is already too much.
        int64_t limite;
        bool cabe;
    } cases[] = {
        {"/file", false, n - 1, false}, {"/chunked", false, n - 1, false},
        {"/file", true, n - 1, false},  {"/chunked", true, 1000, false},
        {"/file", false, n, true},      {"/chunked", true, n, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.para_arquivo ? " arquivo " : " memoria ") +
                     std::to_string(c.limite));
        HttpOptions o;
        o.max_body_bytes = c.limite;
        fs::path dest = dir_ / "limite.pck";
        // Clears the target for each case, so the check that no file exists cannot be misled by an
        // earlier one.
        fs::remove(dest);
        auto r = c.para_arquivo ? client.download(url(c.path), dest, o)
                                : client.request(HttpMethod::GET, url(c.path), o);
        run(client, r);
        // Holds for failed transfers too: bytes beyond the cap must not be counted as received.
        EXPECT_LE(r->bytes_received(), static_cast<uint64_t>(c.limite));
        if (c.cabe) {
            EXPECT_TRUE(r->response().ok);
            EXPECT_EQ(r->response().error, HttpError::NONE);
            continue;
        }
        EXPECT_FALSE(r->response().ok);
        EXPECT_EQ(r->response().error, HttpError::TOO_LARGE) << r->response().error_text;
        EXPECT_TRUE(r->response().body.empty());
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST_F(HttpClientTest, DownloadReportsProgressAndWritesTheFileWhole) {
    HttpClient client;
    struct Case {
        std::string path;
        bool total_known;
    } cases[] = {{"/file", true}, {"/chunked", false}};
    for (const auto& c : cases) {
        // Setup does not create the `pack` directory, so the download has to make the missing
        // parent itself.
        fs::path dest = dir_ / "pack" / "atual.pck";
        fs::remove(dest);
        auto r = client.download(url(c.path), dest);
        std::vector<std::pair<uint64_t, int64_t>> seen;
        // Connected before the first poll, so that reports from the polling loop are all recorded.
        r->progress.connect([&](uint64_t got, int64_t total) { seen.emplace_back(got, total); });
        run(client, r);
        ASSERT_TRUE(r->response().ok) << c.path;
        EXPECT_TRUE(r->response().saved) << c.path;
        EXPECT_TRUE(r->response().body.empty());
        EXPECT_EQ(read_file(dest), std::optional<std::string>(payload_)) << c.path;
        ASSERT_FALSE(seen.empty());
        // Strictly greater means that a report without new bytes fails the test.
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
        EXPECT_EQ(seen.back().first, payload_.size());
        EXPECT_EQ(r->bytes_received(), payload_.size());
        if (c.total_known) {
            EXPECT_EQ(seen.back().second, static_cast<int64_t>(payload_.size()));
        } else {
            // A chunked response announces no length, so the total is reported as -1 even at the
            // end.
            EXPECT_EQ(seen.back().second, -1);
        }
    }
}

TEST_F(HttpClientTest, FailedOrCancelledDownloadKeepsTheOldFile) {
    HttpClient client;
    fs::path dest = dir_ / "atual.pck";
    // Three downloads aim at this file and fail in different ways: an error status, a timeout and
    // a cancellation. Its content is compared once, after all of them.
    ASSERT_TRUE(write_file_atomic(dest, "old").ok);

    auto missing = client.download(url("/missing"), dest);
    run(client, missing);
    // The 404 comes with a body of its own, "no", which must not replace the file.
    EXPECT_EQ(missing->response().status, 404);
    EXPECT_FALSE(missing->response().saved);

    HttpOptions quick;
    quick.timeout_ms = 200;
    auto slow = client.download(url("/slow"), dest, quick);
    run(client, slow);
    EXPECT_EQ(slow->response().error, HttpError::TIMEOUT);

    auto cancelled = client.download(url("/file"), dest);
    int ended = 0;
    cancelled->completed.connect([&](const HttpResponse& resp) {
        ++ended;
        EXPECT_EQ(resp.error, HttpError::CANCELLED);
    });
    client.poll();
    client.cancel(cancelled);
    // Checked with no poll in between, so `cancel` itself has to emit the completion signal, and
    // just once.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(client.active(), 0u);

    EXPECT_EQ(read_file(dest), std::optional<std::string>("old"));
    size_t files = 0;
    // Counts regular files directly in the directory. The old target makes one, and a partial
    // download left beside it would make two.
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);  // no temporary left behind
}

}  // namespace
