#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/panel_container.hpp"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace ui {

// The base of every window: an iron frame holding a wooden title bar with the
// title and a red "X", and the `content` box that windows fill. Opening and
// closing play the interface's sounds; the window neither places nor hides
// itself: its owner answers `fechar`.
class MedWindow : public engine::PanelContainer {
  public:
    explicit MedWindow(std::string name = "MedWindow");

    const std::string& titulo() const { return titulo_; }
    void set_titulo(std::string t);

    engine::Label* title_label() const { return title_label_; }
    engine::Button* close_button() const { return close_button_; }
    engine::VBoxContainer* content() const { return content_; }

    // Back to scale 1 at the natural size, then scaled down (never up) to at
    // most `fraction` of the screen's width and height, centred at whole pixels.
    void fit_to(engine::Vector2 screen, engine::Vector2 fraction);

    // The close button was pressed.
    engine::Signal<> fechar;

  protected:
    void on_ready() override;

  private:
    void tocar(const char* som) const;

    std::string titulo_;
    engine::Label* title_label_ = nullptr;
    engine::Button* close_button_ = nullptr;
    engine::VBoxContainer* content_ = nullptr;
    // Visibility changes sound only once the window has been ready in a tree.
    bool pronta_ = false;
};

}  // namespace ui
