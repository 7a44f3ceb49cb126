/*
 * Runs HTTP transfers side by side on one curl multi handle. The public request calls end in
 * start, which checks the input, sets up an easy handle and puts a Transfer in transfers_. Each
 * poll lets curl move data, which on_data stores in memory or a file, then turns finished
 * transfers into responses and signals them. A Transfer dies with its transfer, while its
 * HttpRequest is shared with the caller and lives on. An easy handle must leave the multi handle
 * before its Transfer is destroyed.
 */
#include "engine/net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <optional>

#include "engine/core/ascii_text.hpp"
#include "engine/core/atomic_file.hpp"
#include "engine/core/json.hpp"

namespace engine {

namespace {

// A header line is built from these; a line break would start another header.
bool header_safe(const std::string& s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// On top of the line-break rule, a colon would end the name early: name "A:B" with value "c" would
// go out as header A with value "B: c".
bool name_safe(const std::string& s) {
    return !s.empty() && header_safe(s) && s.find(':') == std::string::npos &&
           s.find(' ') == std::string::npos;
}

// Folds curl's codes into the HttpError kinds; a code not listed counts as NETWORK. poll calls
// this only after ruling out the size limit and a failed file write, which curl can also report as
// CURLE_WRITE_ERROR.
HttpError classify(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::TIMEOUT;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED:
            return HttpError::TLS;
        case CURLE_WRITE_ERROR:
            return HttpError::FILE;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::BAD_REQUEST;
        default:
            return HttpError::NETWORK;
    }
}

}  // namespace

// Everything curl points into while a transfer runs. It is held by unique_ptr, so its address,
// given to curl for on_data, stays the same when transfers_ grows or erases.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::optional<AtomicFile> file;
    bool file_failed = false;
    int64_t max_body = 0;
    bool too_large = false;

    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t on_data(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * n;
        // received_ counts accepted bytes only, so the limit can be met exactly: with max_body 100
        // and 90 received, a chunk of 10 is taken, while 11 makes 101 and stops the transfer
        // before that chunk is stored.
        if (t->max_body > 0 && t->request->received_ + len > static_cast<uint64_t>(t->max_body)) {
            t->too_large = true;
            return 0;  // curl stops with a write error
        }
        if (t->file) {
            if (!t->file->write(std::string_view(data, len))) {
                t->file_failed = true;
                return 0;  // curl stops with a write error
            }
        } else {
            t->body.append(data, len);
        }
        t->request->received_ += len;
        return len;
    }
};

HttpClient::HttpClient() {
    // A function-local static, so curl's global setup runs once per process however many clients
    // are made. If it fails, multi_ stays null and start refuses every request.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (initialised) multi_ = curl_multi_init();
}

// curl wants easy handles removed first, then cleaned up, and the multi handle cleaned up last.
// Requests still held by callers keep done() false.
HttpClient::~HttpClient() {
    for (auto& t : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

const char* HttpClient::method_name(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET:
            return "GET";
        case HttpMethod::POST:
            return "POST";
        case HttpMethod::PUT:
            return "PUT";
        case HttpMethod::PATCH:
            return "PATCH";
        case HttpMethod::DEL:
            return "DELETE";
    }
    return "GET";
}

std::shared_ptr<HttpRequest> HttpClient::request(HttpMethod method, const std::string& url,
                                                 HttpOptions options) {
    return start(method, url, std::move(options), nullptr);
}

std::shared_ptr<HttpRequest> HttpClient::request_json(HttpMethod method, const std::string& url,
                                                      const Variant& body, HttpOptions options) {
    options.body = json_stringify(body);
    // Header names ignore case, so a caller's "content-type" or "CONTENT-TYPE" is dropped too;
    // otherwise two would be sent.
    std::erase_if(options.headers,
                  [](const auto& h) { return ascii_lower(h.first) == "content-type"; });
    options.headers.emplace_back("Content-Type", "application/json");
    return start(method, url, std::move(options), nullptr);
}

std::shared_ptr<HttpRequest> HttpClient::download(const std::string& url,
                                                  const std::filesystem::path& dest,
                                                  HttpOptions options) {
    return start(HttpMethod::GET, url, std::move(options), &dest);
}

// Builds a request that is already finished. It never enters transfers_, so poll emits nothing for
// it and the caller has to look at done() after the call.
std::shared_ptr<HttpRequest> HttpClient::refuse(HttpError error, std::string text) {
    auto r = std::make_shared<HttpRequest>();
    r->done_ = true;
    r->response_.error = error;
    r->response_.error_text = std::move(text);
    return r;
}

std::shared_ptr<HttpRequest> HttpClient::start(HttpMethod method, const std::string& url,
                                               HttpOptions options,
                                               const std::filesystem::path* dest) {
    if (!multi_) return refuse(HttpError::NETWORK, "HTTP is not available");
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        return refuse(HttpError::BAD_REQUEST, "only http and https addresses are allowed");
    }
    for (const auto& [name, value] : options.headers) {
        if (!name_safe(name) || !header_safe(value)) {
            return refuse(HttpError::BAD_REQUEST, "malformed header");
        }
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    t->easy = curl_easy_init();
    if (!t->easy) return refuse(HttpError::NETWORK, "cannot start a transfer");
    if (dest) {
        t->file.emplace(*dest);
        if (!t->file->ok()) return refuse(HttpError::FILE, t->file->error());
    }
    CURL* e = t->easy;
    // Redirects are not followed, which is curl's default, so a 301 comes back as an ordinary
    // answer.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_bundle_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca_bundle_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Two guards share the limit: curl refuses an answer whose announced length is too big, and
    // on_data catches one that announces no length.
    if (options.max_body_bytes > 0) {
        t->max_body = options.max_body_bytes;
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(options.max_body_bytes));
    }
    if (options.timeout_ms > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout_ms));
    if (options.low_speed_bytes > 0 && options.low_speed_seconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(options.low_speed_bytes));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.low_speed_seconds));
    }
    bool has_body = !options.body.empty() || method == HttpMethod::POST ||
                    method == HttpMethod::PUT || method == HttpMethod::PATCH;
    if (has_body) {
        // The size has to be set before the copy: curl then copies exactly that many bytes, so a
        // body with NUL bytes inside is not cut short.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(options.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, options.body.c_str());
    }
    // Setting post fields turns the request into a POST, so any other method with a body needs its
    // name put back, GET included. A plain GET needs nothing, and DELETE is named even without a
    // body.
    if (method != HttpMethod::POST && (has_body || method != HttpMethod::GET)) {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_name(method));
    }
    // curl_slist_append returns null on failure and leaves the old list alone, so headers is
    // replaced only on success and ~Transfer still frees the earlier lines.
    auto add_header = [&t](const std::string& line) {
        curl_slist* next = curl_slist_append(t->headers, line.c_str());
        if (next) t->headers = next;
        return next != nullptr;
    };
    for (const auto& [name, value] : options.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        if (!add_header(value.empty() ? name + ";" : name + ": " + value))
            return refuse(HttpError::NETWORK, "out of memory");
    }
    // Without this curl asks larger bodies to wait for "100 Continue", which
    // many servers never send: a second lost per request.
    if (has_body && !add_header("Expect:")) return refuse(HttpError::NETWORK, "out of memory");
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        return refuse(HttpError::NETWORK, "cannot start a transfer");
    }
    auto handle = t->request;
    transfers_.push_back(std::move(t));
    return handle;
}

void HttpClient::poll() {
    if (!multi_ || transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);

    // Shared copies keep these requests alive through the signals below, even if a handler drops
    // the last other reference.
    std::vector<std::shared_ptr<HttpRequest>> moved;
    for (auto& t : transfers_) {
        HttpRequest& r = *t->request;
        curl_off_t len = -1;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK &&
            len >= 0) {
            r.total_ = len;
        }
        if (r.received_ != r.reported_) {
            r.reported_ = r.received_;
            moved.push_back(t->request);
        }
    }

    std::vector<std::shared_ptr<HttpRequest>> ended;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        Transfer& t = **it;
        // Read now, because msg is no longer valid once the easy handle is removed below.
        CURLcode code = msg->data.result;
        HttpResponse resp;
        // CURLE_OK means that an answer arrived, not that it was good: a download answered with
        // 404 gives ok true, error NONE and saved false, so callers must look at status too.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            resp.ok = true;
            resp.status = static_cast<int>(status);
            resp.body = std::move(t.body);
            if (t.file && status >= 200 && status < 300) {
                resp.saved = t.file->commit();
                if (!resp.saved) {
                    resp.error = HttpError::FILE;
                    resp.error_text = t.file->error();
                }
            }
        } else if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
            resp.error = HttpError::TOO_LARGE;
            resp.error_text = "answer larger than " + std::to_string(t.max_body) + " bytes";
        } else {
            // When on_data stopped curl over the file, the file's own error text says more than
            // curl's write error.
            resp.error = t.file_failed ? HttpError::FILE : classify(code);
            resp.error_text = t.file_failed ? t.file->error() : curl_easy_strerror(code);
        }
        t.request->response_ = std::move(resp);
        t.request->done_ = true;
        ended.push_back(t.request);
        curl_multi_remove_handle(multi, t.easy);
        transfers_.erase(it);  // an uncommitted file is removed here
    }

    // Handlers run last: they may start, cancel or drop requests.
    for (auto& r : moved) r->progress.emit(r->received_, r->total_);
    for (auto& r : ended) r->completed.emit(r->response_);
}

// Does nothing for a null request, a refused one or one already finished, so completed cannot fire
// twice. The signal runs inside this call, not at the next poll.
void HttpClient::cancel(const std::shared_ptr<HttpRequest>& request) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& t) { return t->request == request; });
    if (it == transfers_.end()) return;
    // This copy keeps the request alive after the erase, which comes before the signal so that
    // handlers find the transfer already gone.
    std::shared_ptr<HttpRequest> r = (*it)->request;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
    transfers_.erase(it);
    r->done_ = true;
    r->response_ = {};
    r->response_.error = HttpError::CANCELLED;
    r->response_.error_text = "cancelled";
    r->completed.emit(r->response_);
}

}  // namespace engine
