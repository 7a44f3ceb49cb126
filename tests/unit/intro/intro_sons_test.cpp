/*
 * Checks how a sound's name becomes a file path. One test runs the lookup over small in-memory
 * folders, the other over the game's built data, where each sound named in the shot table must be
 * found.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "game/intro/intro_cena.hpp"
#include "support/memory_source.hpp"
#include "support/shipped_data.hpp"

namespace {

using intro::IntroCena;

// The name first, then its stand-in; within each, OGG, then MP3, then WAV.
TEST(IntroSons, LookupTriesTheNameThenItsReserveInExtensionOrder) {
    struct Caso {
        const char* nome;
        std::vector<std::string> arquivos;
        std::string esperado;
    } casos[] = {
        {"sfx_praca", {"sfx_praca.wav", "sfx_praca.mp3", "sfx_praca.ogg"}, "sfx_praca.ogg"},
        {"sfx_praca", {"sfx_praca.wav", "sfx_praca.mp3"}, "sfx_praca.mp3"},
        {"sfx_praca", {"sfx_praca.wav", "sfx_vento.ogg"}, "sfx_praca.wav"},
        {"sfx_praca", {"sfx_vento.wav", "sfx_vento.mp3"}, "sfx_vento.mp3"},
        {"sfx_cratera", {"sfx_drone.wav"}, "sfx_drone.wav"},
        {"sfx_trono", {"sfx_pad.ogg", "sfx_drone.ogg"}, "sfx_pad.ogg"},
        {"sfx_trono", {"sfx_drone.ogg"}, ""},
        // A sound without a stand-in is only itself.
        {"sfx_whoosh", {"sfx_vento.ogg"}, ""},
        {"sfx_impacto", {"sfx_impacto.wav"}, "sfx_impacto.wav"},
        {"", {"sfx_praca.ogg"}, ""},
        // Names never leave the folder.
        {"../sfx_praca", {"sfx_praca.ogg"}, ""},
    };
    // Each row gets its own GameData and source, so files of one row cannot answer for another.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " -> " + c.esperado);
        auto src = std::make_shared<support::MemorySource>();
        for (const std::string& a : c.arquivos)
            src->files[std::string(IntroCena::ART_DIR) + a] = "x";
        // Present in all rows but outside the art folder, so no lookup may return it.
        src->files["../sfx_praca.ogg"] = "x";
        engine::GameData dados;
        dados.mount(src);
        const std::string achado = IntroCena::achar_sfx(c.nome, dados);
        // The lookup returns the path with its folder, or an empty string when nothing matches.
        EXPECT_EQ(achado, c.esperado.empty() ? "" : std::string(IntroCena::ART_DIR) + c.esperado);
    }
}

TEST(IntroSons, TheShippedDataHasEverySoundTheShotsName) {
    support::use_built_data();
    for (const IntroCena::Sons& s : IntroCena::SONS) {
        for (const char* nome : {s.ambiente, s.efeito}) {
            // An empty name means the shot has no sound in that role, so there is nothing to find.
            if (*nome == '\0') continue;
            EXPECT_NE(IntroCena::achar_sfx(nome), "") << nome;
        }
    }
}

}  // namespace
