#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

// Turns SDL events into our input events. It keeps the little state the
// translation needs: small finger indices (the lowest free one for each new
// finger), finger positions in pixels for pinches, and the pointer position
// for wheel events.
class SdlInputTranslator {
  public:
    // Fingers arrive in 0..1 of the window: this is the window size in pixels.
    void set_viewport_size(Vector2 size) { viewport_ = size; }

    // Zero, one or more events (a focus loss also cancels the fingers down;
    // a two-finger move adds a pinch).
    std::vector<InputEvent> translate(const SDL_Event& e);

    int active_fingers() const { return static_cast<int>(fingers_.size()); }

    // The readable name of a key code ("Space", "A"); empty when it has none.
    static std::string key_name(int keycode);
    // The key code the current layout gives a physical key.
    static int keycode_from_physical(int physical);
    // The readable name of the key at a physical position, as the current
    // layout labels it; empty when it has none.
    static std::string physical_key_name(int physical);

  private:
    struct Finger {
        int index;
        Vector2 position;
    };
    int free_index() const;
    void cancel_fingers(std::vector<InputEvent>& out);

    std::map<SDL_FingerID, Finger> fingers_;
    Vector2 viewport_{1.0f, 1.0f};
    Vector2 mouse_;
};

}  // namespace engine
