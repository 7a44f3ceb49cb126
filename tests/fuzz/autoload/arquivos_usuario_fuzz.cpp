// Fuzz target of the files of the user data folder that the services read at
// start: "config.json", "personagens.json", the session file and the saved
// login. Whatever they hold, the services start, the base address of the web
// API has no trailing "/", and the account survives a save and a new start.
//
// In the test build it runs over a fixed-seed stream of damaged folders; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/session.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/user_data.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"
#include "support/shipped_data.hpp"

namespace {

namespace fs = std::filesystem;

// Where each piece of the input goes, in order.
const char* const ARQUIVOS[] = {autoload::Config::CONFIG_PATH, autoload::Chars::PATH, "session.cfg",
                                "login.cfg"};

bool verificar(std::span<const uint8_t> bytes) {
    engine::GameData& dados = engine::GameData::instance();
    if (dados.root().empty()) dados.set_root(support::source_root() / "gamedata");
    const fs::path dir = support::caminho_temporario("arquivos_fuzz");
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path antes = engine::UserData::root();
    engine::UserData::set_root(dir);
    const auto pecas = support::partes(bytes);
    for (size_t i = 0; i < pecas.size() && i < std::size(ARQUIVOS); ++i) {
        std::ofstream(dir / ARQUIVOS[i], std::ios::binary)
            .write(reinterpret_cast<const char*>(pecas[i].data()),
                   std::streamsize(pecas[i].size()));
    }

    bool ok = true;
    {
        autoload::Config config(false, {});
        ok = config.server_url().empty() || config.server_url().back() != '/';
        autoload::Session::Ambiente amb;
        amb.id_dispositivo = [] { return std::string("dispositivo"); };
        autoload::Session session(amb, &config);
        session.load_credentials();

        autoload::Chars chars;
        const world::ContaDict lido = chars.conta.to_dict();
        chars.save_all();
        autoload::Chars outra;
        ok = ok && outra.conta.to_dict() == lido;
    }
    engine::UserData::set_root(antes);
    fs::remove_all(dir, ec);
    return ok;
}

// The session file and the saved login as files from before they were sealed:
// a sealed one costs a key derivation per read.
const char* const SESSAO = "[sessao]\nnada=1\n";
const char* const LOGIN = "[login]\nusername=\"ana\"\npassword=\"x\"\n";

std::vector<std::vector<uint8_t> > arquivos() {
    return {
        support::bytes_de(R"({"server_local": "http://127.0.0.1:9000//", "modo": "local",
                              "server_url": ""})"),
        support::bytes_de(R"({"selected": "druid", "avatar": 4, "flags": {"intro_cidade": true},
                              "chars": {"druid": {"level": 3, "gold": 10, "inventory": ["pocao"],
                                                  "arvore": {"nos": {"d1": 1}}}}})"),
        support::bytes_de(SESSAO),
        support::bytes_de(LOGIN),
    };
}

std::vector<std::vector<uint8_t> > sementes() {
    return {support::juntar(arquivos())};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(ArquivosUsuarioFuzz, DamagedFilesStartTheServicesAndLoseNoAccount) {
    support::LogCalado calado;
    const std::vector<std::vector<uint8_t> > semente = arquivos();
    ASSERT_TRUE(verificar(sementes()[0]));
    ASSERT_EQ(support::primeira_recusa_partes({semente}, verificar, 3000), -1)
        << "first rejected iteration";
}

}  // namespace

#endif
