/*
 * Base for tests of windows drawn over a match: it fixes the screen size, puts a recording audio
 * node in the tree and gives helpers for screen points, sound counts and screenshots. Derived
 * fixtures must call its SetUp first, since the audio pointer stays null until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/control.hpp"
#include "support/fake_audio.hpp"
#include "support/shots.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace janelas_teste {

// The in-match windows at 1280 x 720 with a recording sound service and a
// user data folder of their own.
class JanelasTest : public ui_test::UiTest {
  protected:
    static constexpr int LARG = 1280;
    static constexpr int ALT = 720;

    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({LARG, ALT});
        audio = add<support::FakeAudio>();
    }

    // The screen point of a control's local point (after its scale).
    static engine::Vector2 ponto(const engine::Control& c, engine::Vector2 local) {
        return c.global_transform().xform(local);
    }
    // Goes through the global transform, so it stays the visible middle when a window is scaled.
    static engine::Vector2 meio(const engine::Control& c) { return ponto(c, c.size() / 2.0f); }
    int tocou(const std::string& nome) const {
        int n = 0;
        for (const auto& s : audio->names()) n += s == nome ? 1 : 0;
        return n;
    }
    engine::Image quadro() {
        auto r = engine::Renderer::create_software(LARG, ALT);
        // Without a software renderer the image comes back empty, which salvar reports as a
        // failure.
        if (!r) return {};
        r->clear(engine::Color(0.16f, 0.2f, 0.14f, 1));
        tree().draw(*r);
        return r->read_pixels();
    }
    void salvar(const engine::Image& img, const std::string& nome) {
        // ASSERT returns from this helper only; the calling test runs on.
        ASSERT_FALSE(img.empty());
        std::filesystem::path dir = support::shots_dir();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img.save_png((dir / nome).string()));
    }

    autoload_teste::PastaUsuario pasta{"janelas"};
    support::FakeAudio* audio = nullptr;
};

}  // namespace janelas_teste
