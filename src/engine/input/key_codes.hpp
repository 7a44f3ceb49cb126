#pragma once

namespace engine {

// Physical key codes of `KeyEvent::physical` that code above the platform
// layer names (they are the platform's scan codes).
struct KeyCodes {
    static constexpr int RETURN = 40;
    static constexpr int ESCAPE = 41;
    static constexpr int KP_ENTER = 88;
};

}  // namespace engine
