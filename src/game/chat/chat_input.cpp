/*
 * Consumes both press and release of Escape, so the base field sees neither, but only the press
 * emits `cancelled`.
 */
#include "game/chat/chat_input.hpp"

#include <SDL_scancode.h>

#include <variant>

namespace chat {

bool ChatInput::on_gui_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    if (!k || k->physical != SDL_SCANCODE_ESCAPE) return engine::LineEdit::on_gui_input(ev);
    if (k->pressed) cancelled.emit();
    return true;
}

}  // namespace chat
