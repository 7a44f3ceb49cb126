/*
 * Gives the chat tests a scene with an input service, a user data folder and a chat that is built
 * on first use. Tests that need a given "chat.cfg" write it before the first call of chat(),
 * because a chat takes its settings when it is made.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/input/input2.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace chat_test {

using engine::Vector2;

// The chat where the keyboard layout puts it on a 1280 x 720 screen, with the
// input service beside it and a user data folder of the test's own.
class ChatTest : public ui_test::UiTest {
  protected:
    static constexpr float SW = 1280, SH = 720;
    // The top left corner of the panel, (16, 498) on this screen.
    static constexpr Vector2 AT{16, SH - 222};

    // The base class goes first, since the lines after it already use its gui() and root().
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({SW, SH});
        in = root()->add(std::make_unique<input::Input2>());
    }

    // A new chat (reading "chat.cfg" as it is now).
    chat::HudChat* make_chat(Vector2 at = AT) {
        auto* c = root()->add(std::make_unique<chat::HudChat>());
        c->set_position(at);
        h.step();
        return c;
    }
    // Later calls return the same chat, so a file written after the first call is not picked up;
    // make_chat() gives a new one.
    chat::HudChat& chat() {
        if (!chat_) chat_ = make_chat();
        return *chat_;
    }

    void write_cfg(const std::string& text) {
        ASSERT_TRUE(engine::UserData::write(chat::HudChat::ARQUIVO, text).ok);
    }
    // Gives nullopt when the file is missing or does not load, so a test can also check that
    // nothing was saved.
    std::optional<engine::SettingsFile> read_cfg() {
        auto path = engine::UserData::path_of(chat::HudChat::ARQUIVO);
        engine::SettingsFile f;
        if (!path || !engine::UserData::exists(chat::HudChat::ARQUIVO) || !f.load(*path).ok)
            return std::nullopt;
        return f;
    }

    static Vector2 centre(const engine::Control& c) {
        engine::Rect2 r = c.global_rect();
        return r.position + r.size / 2.0f;
    }
    void click_on(const engine::Control& c) {
        click(centre(c));
        h.step();
    }
    engine::InputPass enter() { return key(SDL_SCANCODE_RETURN); }
    // Leaves the text in the line; sending it takes a separate enter().
    void type_line(const std::string& text) {
        chat().begin_typing();
        type(text);
    }
    bool shows(const std::string& text) { return ui_test::has_text(record(), text); }

    autoload_teste::PastaUsuario folder{"chat"};
    // Both are plain pointers: the nodes belong to root().
    input::Input2* in = nullptr;
    chat::HudChat* chat_ = nullptr;
};

}  // namespace chat_test
