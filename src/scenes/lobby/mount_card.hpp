#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "ui/escolhivel.hpp"

namespace ui {
class OutfitView;
}

namespace scenes {

// One mount of the outfit editor: the mount alone, its name below, framed in
// bright gold when it is the look's mount. A press and a release close to it
// pick the mount (a
// longer move is the scrolling of the list).
class MountCard : public engine::Control, public ui::Escolhivel {
  public:
    static constexpr float W = 132.0f;
    static constexpr float H = 124.0f;

    explicit MountCard(std::string id);

    const std::string& id() const { return id_; }
    bool is_selected() const { return selected_; }
    void set_selected(bool on);
    ui::OutfitView* view() const { return view_; }

    engine::Vector2 get_minimum_size() const override { return {W, H}; }

    engine::Signal<const std::string&> picked;

  protected:
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_hover_changed(bool hovered) override;
    void on_capture_lost() override { has_press_ = false; }
    void on_draw(engine::DrawList& list) override;

  private:
    std::string id_;
    ui::OutfitView* view_ = nullptr;
    bool selected_ = false;
    bool has_press_ = false;
    engine::Vector2 press_at_{};
};

}  // namespace scenes
