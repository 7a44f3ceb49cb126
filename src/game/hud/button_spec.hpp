#pragma once

#include <string>

namespace hud {

// A button of a small panel as its owner describes it: the caption, the code
// the panel acts on when it is pressed, and the UI kit's variant.
struct ButtonSpec {
    std::string label;
    std::string code;
    std::string style;
};

}  // namespace hud
