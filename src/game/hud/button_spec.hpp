#pragma once

#include <string>

namespace hud {

// One button of an item card or comparison: its text, the code the card
// reports when it is pressed, and the kit's variant (whose colour rule by
// text still applies).
struct ButtonSpec {
    std::string label;
    std::string code;
    std::string style = "pedra";
};

}  // namespace hud
