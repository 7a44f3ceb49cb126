// Fuzz target of the update manifest: whatever body the endpoint serves, its
// reading keeps the manifest exactly when the body is a JSON object, asks for a
// reinstall only when the manifest names another contract, never both that and
// a pack, offers only a complete pack entry, and nothing at all to a program
// whose build no manifest can be newer than.
//
// In the test build it runs over a fixed-seed stream of damaged manifests; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>

#include "autoload/atualizador.hpp"
#include "engine/core/json.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"

namespace {

using autoload::Atualizador;

const std::string CONTRATO = "1";
const std::string PLATAFORMA = "windows";

bool verificar(std::span<const uint8_t> bytes) {
    const std::string_view corpo = support::como_texto(bytes);
    const Atualizador::Leitura l = Atualizador::ler_manifesto(corpo, CONTRATO, 5, PLATAFORMA);
    const engine::JsonResult j = engine::json_parse(corpo);
    if (l.manifesto.has_value() != (j.ok && j.value.is_dict())) return false;
    if (l.reinstalar && (l.pack || !l.manifesto->has("contrato"))) return false;
    if (l.pack && (l.pack->url.empty() || l.pack->size <= 0 || l.pack->sha256.empty())) {
        return false;
    }
    // The contract alone decides a reinstall; the build only whether a pack follows.
    const Atualizador::Leitura mais_novo = Atualizador::ler_manifesto(
        corpo, CONTRATO, std::numeric_limits<int64_t>::max(), PLATAFORMA);
    return mais_novo.reinstalar == l.reinstalar && !mais_novo.pack;
}

// A newer pack for this platform and another, another contract with its
// installers, and numbers of every shape where integers are read.
std::vector<std::vector<uint8_t>> sementes() {
    return {
        support::bytes_de(R"({"contrato": "1", "build": 9, "pck": {
            "windows": {"url": "https://h/files/p.pck", "size": 4096, "sha256": "ab12"},
            "android": {"url": "https://h/files/a.pck", "size": 1.0, "sha256": "cd"}}})"),
        support::bytes_de(R"({"contrato": 2, "build": 9.5, "instalador": {
            "windows": {"url": "https://h/w.zip", "size": 10, "sha256": "ef"},
            "android": "https://h/a.apk"}})"),
        support::bytes_de(R"({"contrato": "1", "build": 9e18, "pck": {
            "windows": {"url": "u", "size": -1e300, "sha256": null}}})"),
    };
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(ManifestoFuzz, DamagedManifestsLeadOnlyToWhatTheyName) {
    support::LogCalado calado;
    const std::vector<std::vector<uint8_t>> s = sementes();
    for (const auto& semente : s) ASSERT_TRUE(verificar(semente));
    ASSERT_TRUE(Atualizador::ler_manifesto(support::como_texto(s[0]), CONTRATO, 5, PLATAFORMA)
                    .pack.has_value());
    ASSERT_EQ(support::primeira_recusa(s, verificar), -1) << "first rejected iteration";
}

}  // namespace

#endif
