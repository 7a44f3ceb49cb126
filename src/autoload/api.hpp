#pragma once

#include <string>

#include "autoload/api_result.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/http_client.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"

namespace autoload {

class Config;
class Session;

// The game's web API: one JSON request per call at the base address of
// Config, with the player's bearer token when asked. A call that meets an
// expired token gets the session refreshed once and is sent once more.
class Api : public engine::Node {
  public:
    static constexpr double TIMEOUT_SEC = 12.0;
    // The largest answer taken; a larger one counts as no answer.
    static constexpr int64_t MAX_RESPOSTA_BYTES = 4 * 1024 * 1024;

    // `http` is polled by the frame loop and outlives the service.
    explicit Api(engine::HttpClient& http);

    // `method` in any case: GET, POST, PUT, PATCH or DELETE; anything else is
    // sent as GET. A nil `body` sends none.
    engine::Task<ApiResult> request(std::string method, std::string path, engine::Variant body = {},
                                    bool auth = false);

    // The services it uses; unset, they are looked up by name in the tree.
    void set_config(Config* c);
    void set_session(Session* s);

    // The result of one HTTP exchange by the table of ApiResult.
    static ApiResult resultado(const engine::HttpResponse& r);

    // Limit of one request; tests shorten it.
    double timeout_sec = TIMEOUT_SEC;

  private:
    engine::Task<ApiResult> enviar(std::string method, std::string path, engine::Variant body,
                                   std::string token);
    Config* config() const;
    Session* session() const;

    engine::HttpClient& http_;
    engine::NodeRef config_;
    engine::NodeRef session_;
};

}  // namespace autoload
