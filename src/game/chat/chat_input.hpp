#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/line_edit.hpp"

namespace chat {

// The chat's input line: a text field that also takes Escape, so cancelling
// a line does not reach the game's own Escape.
class ChatInput : public engine::LineEdit {
  public:
    explicit ChatInput(std::string name = {}) : engine::LineEdit(std::move(name)) {}

    // Escape pressed while the line has the focus.
    engine::Signal<> cancelled;

  protected:
    bool on_gui_input(const engine::InputEvent& ev) override;
};

}  // namespace chat
