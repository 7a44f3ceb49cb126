#pragma once

#include <string>

namespace hud {

// A button of a small panel (an item card, a comparison, the key menu) as its
// owner describes it: the caption, the code the panel acts on when it is
// pressed, and the UI kit's variant (whose colour rule by text still applies).
struct ButtonSpec {
    std::string label;
    std::string code;
    std::string style = "pedra";
};

}  // namespace hud
