#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {

// DEL, since system headers define DELETE as a macro.
enum class HttpMethod { GET, POST, PUT, PATCH, DEL };

// Why no HTTP answer arrived. NONE means the server answered (with any status).
// TOO_LARGE: the body (or download) would have passed `max_body_bytes`.
enum class HttpError {
    NONE,
    CONNECT,
    TIMEOUT,
    TLS,
    NETWORK,
    FILE,
    BAD_REQUEST,
    CANCELLED,
    TOO_LARGE
};

struct HttpOptions {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int timeout_ms = 0;  // whole transfer; 0 = no limit
    // A download slower than this many bytes per second for this long is dropped.
    int64_t low_speed_bytes = 0;
    int low_speed_seconds = 0;
    // Most bytes taken of the body, or of a download; 0 = no limit. A larger
    // answer ends the request with TOO_LARGE, as soon as it is announced or
    // once that many bytes have come, so it is never held whole.
    int64_t max_body_bytes = 0;
};

struct HttpResponse {
    bool ok = false;  // an HTTP answer arrived
    int status = 0;
    std::string body;  // empty for downloads, which go to their file
    HttpError error = HttpError::NONE;
    std::string error_text;  // never holds bodies or header values
    bool saved = false;      // downloads: the file is in place
};

// One request of an `HttpClient`. It moves only when the client is polled, and
// tells its end through `completed` (which coroutines await) exactly once.
class HttpRequest {
  public:
    bool done() const { return done_; }
    const HttpResponse& response() const { return response_; }
    uint64_t bytes_received() const { return received_; }
    // -1 while the size is unknown (no Content-Length).
    int64_t bytes_total() const { return total_; }

    Signal<const HttpResponse&> completed;
    // (bytes received, total or -1), at most once per poll while bytes arrive.
    Signal<uint64_t, int64_t> progress;

  private:
    friend class HttpClient;

    HttpResponse response_;
    bool done_ = false;
    uint64_t received_ = 0;
    uint64_t reported_ = 0;
    int64_t total_ = -1;
};

}  // namespace engine
