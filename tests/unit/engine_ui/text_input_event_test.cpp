#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/sdl_input_translator.hpp"

// Typed text reaches the controls as one event per composed string.
TEST(TextInputEvents, SdlTextInputBecomesATextEvent) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xC3\xA3");  // "ã"
    engine::SdlInputTranslator t;
    auto out = t.translate(e);
    ASSERT_EQ(out.size(), 1u);
    auto* text = std::get_if<engine::TextInputEvent>(&out[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "\xC3\xA3");
}
