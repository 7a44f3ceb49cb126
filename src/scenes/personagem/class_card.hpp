#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/panel_container.hpp"

namespace engine {
class ColorRect;
class Label;
}  // namespace engine

namespace ui {
class CreatureSprite;
}

namespace scenes {

// One class on the character screen: its creature sprite facing the viewer,
// its name and its level. A press on it reports its class; the chosen class's
// card is lit and its figure walks.
class ClassCard : public engine::PanelContainer {
  public:
    static constexpr float ZOOM_SPRITE = 1.6f;

    ClassCard(std::string cls, const std::string& nome, int64_t level);

    const std::string& cls() const { return cls_; }
    bool lit() const { return lit_; }
    void set_lit(bool on);
    ui::CreatureSprite& sprite() const { return *sprite_; }
    engine::Label& nome_label() const { return *nome_; }
    engine::Label& nivel_label() const { return *nivel_; }

    engine::Signal<const std::string&> pressionado;

  protected:
    bool on_gui_input(const engine::InputEvent& ev) override;

  private:
    std::string cls_;
    bool lit_ = false;
    ui::CreatureSprite* sprite_ = nullptr;
    engine::ColorRect* faixa_ = nullptr;
    engine::Label* nome_ = nullptr;
    engine::Label* nivel_ = nullptr;
};

}  // namespace scenes
