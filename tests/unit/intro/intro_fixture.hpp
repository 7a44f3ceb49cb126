#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/label.hpp"
#include "game/intro/intro_cena.hpp"
#include "support/fake_audio.hpp"
#include "support/memory_source.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace intro_teste {

using engine::Vector2;

// A 16-bit mono WAV of silence lasting `seconds`.
inline std::string wav_mudo(double seconds, int rate = 2000) {
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string data(static_cast<size_t>(seconds * rate) * 2, '\0');
    const std::string fmt = u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + fmt + "data" +
           u32(data.size()) + data;
}

// A story whose six lines are the given ones (ids and titles as shipped).
inline std::string historia(const std::vector<std::string>& falas) {
    static const char* ids[] = {"cidade", "ceu", "impacto", "cratera", "herois", "rei"};
    std::string out =
        R"({"narrador": {"nome": "Rei Teste", "titulo": "Senhor de Lugar"}, "cenas": [)";
    for (size_t i = 0; i < 6; ++i) {
        if (i) out += ", ";
        out += std::string(R"({"id": ")") + ids[i] + R"(", "titulo": "TITULO )" +
               std::to_string(i + 1) + R"(", "fala": ")" + (i < falas.size() ? falas[i] : "") +
               R"("})";
    }
    return out + "]}";
}

// The cut-scene over the shipped game data, at half the design size (its
// pictures are resampled to the screen's size: a smaller screen keeps the
// tests quick), with an overlay a test can put its own story, voices and
// sounds in, and a sound service that only records.
class IntroTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size(TELA);
        overlay = std::make_shared<support::MemorySource>();
        engine::GameData::instance().mount(overlay);
        audio = add<support::FakeAudio>();
    }
    void TearDown() override { engine::GameData::instance().unmount_all(); }

    intro::IntroCena* abrir(bool revisao = false) {
        auto c = std::make_unique<intro::IntroCena>();
        c->revisao = revisao;
        cena = root()->add(std::move(c));
        h.step(0.0);  // lays out without moving the shot's clock
        return cena;
    }
    // Runs the frames of `seconds` in steps of 10 ms.
    void passar(double seconds) {
        const int n = static_cast<int>(std::llround(seconds / 0.01));
        h.step(0.01, n);
    }
    // The part of the line the caption shows.
    std::string mostrado() const {
        const engine::Label& l = cena->fala();
        if (l.visible_characters() < 0) return l.text();
        return std::string(engine::utf8_prefix(l.text(), l.visible_characters()));
    }
    // A press in the middle of the picture, on nothing but the cut-scene.
    void clicar_fundo() { click({TELA.x / 2, TELA.y * 0.4f}); }
    void clicar(engine::Control& c) { click(c.global_transform().xform(c.size() / 2.0f)); }
    engine::Image quadro(int w, int hgt) { return pixels(w, hgt); }

    static constexpr Vector2 TELA{640, 360};
    std::shared_ptr<support::MemorySource> overlay;
    support::FakeAudio* audio = nullptr;
    intro::IntroCena* cena = nullptr;
};

}  // namespace intro_teste
