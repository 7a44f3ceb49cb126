#pragma once

#include <memory>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"

namespace ui {

// A panel in the parchment look, framed in wood with a dark gold fillet.
class Pergaminho : public engine::PanelContainer {
  public:
    explicit Pergaminho(std::string name = "Pergaminho");

    // Ink-coloured text without an outline, wrapped between words (a word too
    // long for a line is broken).
    static std::unique_ptr<engine::Label> texto(
        std::string text, int size = 24,
        engine::HorizontalAlignment align = engine::HorizontalAlignment::Left);
};

}  // namespace ui
