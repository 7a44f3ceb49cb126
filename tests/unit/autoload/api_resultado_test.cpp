#include <gtest/gtest.h>

#include <string>

#include "autoload/api.hpp"

namespace {

engine::HttpResponse resposta(bool ok, int status, std::string corpo) {
    engine::HttpResponse r;
    r.ok = ok;
    r.status = status;
    r.body = std::move(corpo);
    return r;
}

// How an HTTP answer becomes a result: success exactly on 2xx, and a failure
// always carries a code, the server's when it names one.
TEST(ApiResultado, EveryFailureHasACode) {
    struct Caso {
        const char* nome;
        engine::HttpResponse resp;
        bool ok;
        std::string codigo;
    };
    const Caso casos[] = {
        {"sign-in", resposta(true, 200, R"({"accessToken": "a"})"), true, ""},
        {"server code", resposta(true, 409, R"({"error": {"code": "USERNAME_TAKEN"}})"), false,
         "USERNAME_TAKEN"},
        {"numeric code", resposta(true, 500, R"({"error": {"code": 17}})"), false, "17"},
        {"empty code", resposta(true, 400, R"({"error": {"code": ""}})"), false, "HTTP_400"},
        {"not JSON", resposta(true, 404, "<html>nao encontrado</html>"), false, "HTTP_404"},
        {"no answer", resposta(false, 0, ""), false, "NETWORK_ERROR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        autoload::ApiResult r = autoload::Api::resultado(c.resp);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.error_code, c.codigo);
    }
}

}  // namespace
