#pragma once

#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "ui/med_window.hpp"

namespace engine {
class ScrollContainer;
}

namespace scenes {

class AvatarCell;

// The window where the player chooses the account's portrait: every portrait
// in a scrolling grid of eight columns, the current one ringed in gold.
class AvatarPicker : public ui::MedWindow {
  public:
    static constexpr float CELL_PX = 96.0f;
    static constexpr int COLS_SHOWN = 8;
    static constexpr float GAP = 6.0f;
    static constexpr float AREA_H = 440.0f;
    static constexpr engine::Vector2 FRACAO{0.94f, 0.92f};

    AvatarPicker();

    // Cell i selected, every other one not.
    void select(int i);
    void fit_to(engine::Vector2 viewport);

    const std::vector<AvatarCell*>& buttons() const { return buttons_; }
    engine::ScrollContainer& area() const { return *area_; }

    engine::Signal<int> picked;

  private:
    std::vector<AvatarCell*> buttons_;
    engine::ScrollContainer* area_ = nullptr;
};

}  // namespace scenes
