// Fuzz target of the web API's answers: a sequence of HTTP answers (status and
// body) read as each call reads them, the ones that sign in taken by the
// session. Whatever the server answers, a call succeeds exactly on a 2xx
// status, a failure always has a code, the body is data exactly when it is
// JSON, and the session keeps only texts as tokens.
//
// In the test build it runs over a fixed-seed stream of damaged answers; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "autoload/api.hpp"
#include "autoload/config.hpp"
#include "autoload/session.hpp"
#include "engine/core/json.hpp"
#include "engine/core/user_data.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"

namespace {

bool verificar(std::span<const uint8_t> bytes) {
    // A user data folder that stays empty: the services read no file of the
    // user running the target.
    static const bool pasta =
        (engine::UserData::set_root(support::caminho_temporario("api_fuzz")), true);
    (void)pasta;
    autoload::Config config(false, {});
    autoload::Session::Ambiente amb;
    amb.id_dispositivo = [] { return std::string("dispositivo"); };
    autoload::Session session(amb, &config);
    // No file: the answers are what is read here, not the session file.
    session.CFG_PATH.clear();
    for (std::span<const uint8_t> p : support::partes(bytes)) {
        engine::HttpResponse resp;
        resp.ok = !p.empty();
        resp.status = p.size() >= 2 ? int(p[0]) * 4 : 0;
        if (p.size() > 2) resp.body = std::string(support::como_texto(p.subspan(2)));
        const autoload::ApiResult r = autoload::Api::resultado(resp);
        if (r.ok != (resp.ok && r.status >= 200 && r.status <= 299)) return false;
        if (!r.ok && r.error_code.empty()) return false;
        // A body of JSON null is data that reads as nil.
        const engine::JsonResult lido = engine::json_parse(resp.body);
        const bool dados = !resp.body.empty() && lido.ok && !lido.value.is_nil();
        if (resp.ok && dados == r.data.is_nil()) return false;
        if (r.ok && r.data.is_dict()) session._apply_auth(r.data);
    }
    return true;
}

std::vector<uint8_t> resposta(int status, const std::string& corpo) {
    std::string b(2, '\0');
    b[0] = char(status / 4);
    return support::bytes_de(b + corpo);
}

// Sign-in, refusals with and without a code, a game ticket, a page that is not
// JSON and an array.
std::vector<std::vector<uint8_t> > respostas() {
    return {
        resposta(200, R"({"accessToken": "a.b.c", "refreshToken": "",
                          "player": {"id": "p1", "username": "ana", "level": 3.0,
                                     "xp": 1e3, "gold": -2, "gems": 1.5e300}})"),
        resposta(400, R"({"error": {"code": "USERNAME_TAKEN", "message": "ja existe"}})"),
        resposta(500, R"({"error": {"code": 17}})"),
        resposta(200, R"({"host": "0.0.0.0", "port": 7777.0, "ticket": "t\u00e9"})"),
        resposta(404, "<html>nao encontrado</html>"),
        resposta(200, R"([1, 2, {"a": null}])"),
    };
}

std::vector<std::vector<uint8_t> > sementes() {
    return {support::juntar(respostas())};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(RespostasApiFuzz, DamagedAnswersKeepTheCallsPromises) {
    support::LogCalado calado;
    const std::vector<std::vector<uint8_t> > semente = respostas();
    ASSERT_TRUE(verificar(sementes()[0]));
    ASSERT_EQ(support::primeira_recusa_partes({semente}, verificar, 5000), -1)
        << "first rejected iteration";
}

}  // namespace

#endif
