#pragma once

#include <optional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "ui/escolhivel.hpp"

namespace scenes {

// One portrait of the avatar picker: a gold disc behind it when it is the
// chosen one (dark gold while hovered), and a pick on release, so that a
// press that drags the grid to scroll it picks nothing.
class AvatarCell : public engine::Control, public ui::Escolhivel {
  public:
    AvatarCell(int index, float side);

    int index() const { return index_; }
    bool selected() const { return selected_; }
    void set_selected(bool on);
    bool hovered() const { return hovered_; }

    engine::Signal<int> picked;

  protected:
    void on_draw(engine::DrawList& list) override;
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_hover_changed(bool hovered) override;
    void on_capture_lost() override { press_.reset(); }

  private:
    int index_;
    bool selected_ = false;
    bool hovered_ = false;
    // Where the press that may pick was made, in screen pixels.
    std::optional<engine::Vector2> press_;
};

}  // namespace scenes
