/*
 * Sends JSON requests and turns each response into an ApiResult. request() chooses the token and
 * decides on the one repeat, enviar() builds and awaits a single exchange, and resultado()
 * translates what came back. Config and Session are held by reference and looked up again when
 * needed, because a node may leave while a coroutine is suspended.
 */
#include "autoload/api.hpp"

#include <cmath>

#include "autoload/busca_servico.hpp"
#include "autoload/config.hpp"
#include "autoload/session.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/wait.hpp"

namespace autoload {

namespace {

engine::HttpMethod metodo_de(const std::string& m) {
    const std::string u = engine::ascii_lower(m);
    if (u == "post") return engine::HttpMethod::POST;
    if (u == "put") return engine::HttpMethod::PUT;
    if (u == "patch") return engine::HttpMethod::PATCH;
    if (u == "delete") return engine::HttpMethod::DEL;
    return engine::HttpMethod::GET;
}

}  // namespace

Api::Api(engine::HttpClient& http) : engine::Node("Api"), http_(http) {}

void Api::set_config(Config* c) {
    // A null pointer clears the reference, which brings back the lookup by name.
    config_ = c ? c->ref() : engine::NodeRef();
}
void Api::set_session(Session* s) {
    session_ = s ? s->ref() : engine::NodeRef();
}
Config* Api::config() const {
    return busca_servico<Config>(*this, config_, "Config");
}
Session* Api::session() const {
    return busca_servico<Session>(*this, session_, "Session");
}

// Success is decided by the status alone, and the body only adds data or an error code.
ApiResult Api::resultado(const engine::HttpResponse& r) {
    if (r.error == engine::HttpError::TOO_LARGE) {
        engine::log_warning("Api", "resposta maior que {} bytes descartada", MAX_RESPOSTA_BYTES);
    }
    if (!r.ok) return ApiResult::sem_rede();
    ApiResult out;
    out.status = r.status;
    out.ok = r.status >= 200 && r.status <= 299;
    if (!r.body.empty()) {
        auto json = engine::json_parse(r.body);
        // A body that is not JSON leaves data unset without changing ok, so a 200 with plain text
        // still succeeds.
        if (json.ok) out.data = std::move(json.value);
    }
    if (out.ok) return out;
    if (out.data.is_dict()) {
        const engine::Variant& erro = out.data.as_dict().get("error");
        if (erro.is_dict()) {
            if (const engine::Variant* code = erro.as_dict().find("code")) {
                // A code sent as a number is kept as its text, so callers compare strings only.
                out.error_code = code->is_string() ? code->as_string() : code->to_string();
                // An empty code would be no code at all: the status stands in.
                if (!out.error_code.empty()) return out;
            }
        }
    }
    // Reached when the body gives no usable code: a 502 with an HTML page becomes "HTTP_502".
    out.error_code = "HTTP_" + std::to_string(out.status);
    return out;
}

engine::Task<ApiResult> Api::request(std::string method, std::string path, engine::Variant body,
                                     bool auth) {
    Session* s = auth ? session() : nullptr;
    // A copy, so that after the wait it can be compared with the token the session holds by then.
    std::string token = s ? s->access_token : std::string();
    ApiResult r = co_await enviar(method, path, body, token);
    if (!auth || r.status != 401) co_return r;
    // The session found before the wait may be gone, so the pointer is fetched again.
    s = session();
    if (!s || s->refresh_token.empty()) co_return r;
    // Another call may have refreshed while this one was on the way: its token
    // is used as it is, since refreshing again would spend the new refresh token.
    bool novo = !s->access_token.empty() && s->access_token != token;
    if (!novo) {
        bool ok = co_await s->refresh();
        // refresh() suspends as well, which makes the earlier pointer stale once more.
        s = session();
        // When refreshing fails the caller gets the first 401, not an error of the refresh.
        if (!ok || !s) co_return r;
    }
    // This second answer is final: another 401 is returned as it is, so a refused token cannot
    // cause a loop.
    co_return co_await enviar(method, path, body, s->access_token);
}

engine::Task<ApiResult> Api::enviar(std::string method, std::string path, engine::Variant body,
                                    std::string token) {
    Config* c = config();
    // Without Config there is no base address to send anything to.
    if (!c) co_return ApiResult::sem_rede();
    std::string url = c->server_url() + path;
    engine::HttpOptions opt;
    opt.headers.emplace_back("Accept", "application/json");
    if (!body.is_nil()) {
        opt.headers.emplace_back("Content-Type", "application/json");
        opt.body = engine::json_stringify(body);
    }
    if (!token.empty()) opt.headers.emplace_back("Authorization", "Bearer " + token);
    // Seconds become whole milliseconds: 12.0 gives 12000.
    opt.timeout_ms = static_cast<int>(std::lround(timeout_sec * 1000.0));
    opt.max_body_bytes = MAX_RESPOSTA_BYTES;
    auto req = http_.request(metodo_de(method), url, std::move(opt));
    // Only a request still under way is waited for; one that is already done goes straight to its
    // response.
    if (!req->done()) co_await engine::wait_for(req->completed);
    co_return resultado(req->response());
}

}  // namespace autoload
