#pragma once

#include "engine/core/math_types.hpp"

namespace engine {
class Control;
}

namespace ui {

// Fits a window to the screen: back to scale 1 at its natural (minimum) size,
// then scaled down, never up, so it takes at most the fractions `fw` x `fh` of
// the screen, and centred at whole pixels.
void fit_to(engine::Control& janela, engine::Vector2 tela, float fw, float fh);

}  // namespace ui
