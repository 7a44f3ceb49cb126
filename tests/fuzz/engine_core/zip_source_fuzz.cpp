// Fuzz target of the update pack reader (a ZIP archive mounted over the game
// data). Whatever the file holds, it opens or says why; an opened pack lists
// only names it holds, and every member reads or reads as missing.
//
// In the test build it runs over a fixed-seed stream of damaged packs; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "engine/core/zip_source.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"
#include "support/zip_writer.hpp"

namespace {

// Each folder is listed once; a pack nests at most this deep.
constexpr int MAX_NIVEIS = 16;

bool percorrer(const engine::ZipSource& z, const std::string& pasta, int nivel) {
    if (nivel > MAX_NIVEIS) return true;
    for (const std::string& nome : z.list(pasta)) {
        const std::string rel = pasta.empty() ? nome : pasta + "/" + nome;
        if (nome.empty() || !z.exists(rel)) return false;
        if (!z.read(rel) && !percorrer(z, rel, nivel + 1)) return false;
    }
    return true;
}

// The pack as the updater opens it: from a file.
engine::ZipSource::OpenResult abrir(std::span<const uint8_t> bytes) {
    const std::filesystem::path p = support::caminho_temporario("zip_fuzz");
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    engine::ZipSource::OpenResult r = engine::ZipSource::open(p);
    std::error_code ec;
    std::filesystem::remove(p, ec);
    return r;
}

bool verificar(std::span<const uint8_t> bytes) {
    const engine::ZipSource::OpenResult r = abrir(bytes);
    if (!r.ok) return !r.error.empty() && !r.source;
    return r.source && percorrer(*r.source, "", 0);
}

// A pack with a folder, a stored and a deflated member.
std::vector<std::vector<uint8_t>> sementes() {
    const std::filesystem::path p = support::caminho_temporario("zip_fuzz").string() + ".semente";
    testing_support::write_zip(p, {{"data/versao.json", R"({"versao": "0.2", "build": 4})"},
                                   {"maps/vale/vale.otbm", std::string(3000, 'x')},
                                   {"assets/", ""},
                                   {"assets/ui/botao.png", "png"}});
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> semente{std::istreambuf_iterator<char>(in), {}};
    std::error_code ec;
    std::filesystem::remove(p, ec);
    return {semente};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(ZipSourceFuzz, DamagedPacksOpenOrSayWhy) {
    const std::vector<uint8_t> semente = sementes()[0];
    const engine::ZipSource::OpenResult r = abrir(semente);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.source->read("data/versao.json").value_or(""), R"({"versao": "0.2", "build": 4})");
    EXPECT_EQ(r.source->read("maps/vale/vale.otbm").value_or("").size(), 3000u);
    ASSERT_EQ(support::primeira_recusa({semente}, verificar, 5000), -1)
        << "first rejected iteration";
}

}  // namespace

#endif
