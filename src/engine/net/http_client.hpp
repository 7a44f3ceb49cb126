#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/net/http_request.hpp"

namespace engine {

// HTTP over the curl multi interface, driven by `poll` once per frame: nothing
// blocks and no thread is started. Only http and https are spoken, and TLS
// peers are always verified. Bodies and header values are never logged.
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();  // drops what is in flight without signalling
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A request that cannot start (bad address or header) comes back done.
    std::shared_ptr<HttpRequest> request(HttpMethod method, const std::string& url,
                                         HttpOptions options = {});
    // The body is the value's JSON text, sent as application/json.
    std::shared_ptr<HttpRequest> request_json(HttpMethod method, const std::string& url,
                                              const Variant& body, HttpOptions options = {});
    // GET into a file, which appears (atomically) only after a 2xx answer that
    // arrived whole; the old file, if any, is kept otherwise.
    std::shared_ptr<HttpRequest> download(const std::string& url, const std::filesystem::path& dest,
                                          HttpOptions options = {});

    // Moves every transfer on, then reports progress and ends.
    void poll();
    // Ends the request at once with CANCELLED.
    void cancel(const std::shared_ptr<HttpRequest>& request);
    size_t active() const { return transfers_.size(); }

    // Certificates to trust instead of the system's (platforms without a store).
    void set_ca_bundle(std::filesystem::path path) { ca_bundle_ = std::move(path); }

    static const char* method_name(HttpMethod method);

  private:
    struct Transfer;
    std::shared_ptr<HttpRequest> start(HttpMethod method, const std::string& url,
                                       HttpOptions options, const std::filesystem::path* dest);
    std::shared_ptr<HttpRequest> refuse(HttpError error, std::string text);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::filesystem::path ca_bundle_;
};

}  // namespace engine
