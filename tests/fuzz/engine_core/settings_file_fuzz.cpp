// Fuzz target of the settings file reader, plain and sealed (the session and
// saved-login files). Whatever the bytes, a refused file loads nothing and says
// why; an accepted one writes out a text that reads back to the same text.
//
// In the test build it runs over a fixed-seed stream of damaged files; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/secret_box.hpp"
#include "engine/core/settings_file.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"

namespace {

constexpr std::string_view FRASE = "frase de teste";

bool verificar_texto(std::string_view texto) {
    engine::SettingsFile f;
    const engine::SettingsFile::Result r = f.parse(texto);
    if (!r.ok) return !r.error.empty() && f.get_sections().empty();
    const std::string escrito = f.to_text();
    engine::SettingsFile g;
    return g.parse(escrito).ok && g.to_text() == escrito;
}

bool verificar(std::span<const uint8_t> bytes) {
    const std::string_view texto = support::como_texto(bytes);
    if (!verificar_texto(texto)) return false;
    if (auto aberto = engine::SecretBox::open(texto, FRASE)) return verificar_texto(*aberto);
    return true;
}

const char* const TEXTO =
    "\xEF\xBB\xBF; comentario\n"
    "[volume]\n"
    "Master=1.0\n"
    "UI = 7\n"
    "[acoes]\n"
    "pular=[{\"t\":\"key\",\"c\":32},{\"t\":\"pad\",\"b\":[1,2.5e3,null,true]}]\n"
    "nome=\"Jo\\u00e3o \\\"x\\\"\"\n"
    "# outro\n"
    "[volume]\n"
    "Musica={\"a\":{\"b\":{\"c\":[]}}}\n";

std::vector<std::vector<uint8_t>> sementes() {
    return {support::bytes_de(TEXTO),
            support::bytes_de(engine::SecretBox::seal(TEXTO, FRASE).value_or(""))};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(SettingsFileFuzz, DamagedFilesReadBackOrSayWhy) {
    engine::SettingsFile f;
    ASSERT_TRUE(f.parse(TEXTO).ok);
    EXPECT_EQ(f.get_section_keys("volume").size(), 3u);
    ASSERT_EQ(support::primeira_recusa({sementes()[0]}, verificar), -1)
        << "first rejected iteration";
}

// Few rounds: every sealed file that keeps its header costs a key derivation.
TEST(SettingsFileFuzz, DamagedSealedFilesOpenToNothing) {
    const std::vector<uint8_t> selado = sementes()[1];
    EXPECT_TRUE(engine::SecretBox::open(support::como_texto(selado), FRASE).has_value());
    ASSERT_EQ(support::primeira_recusa({selado}, verificar, 8), -1) << "first rejected iteration";
}

}  // namespace

#endif
