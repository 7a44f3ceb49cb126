/*
 * Turns each SDL event into zero or more engine events, appended to a list in the order consumers
 * should see them. Most kinds map one to one, without memory. Fingers need state: a press claims
 * an index in fingers_, moves and releases look it up by SDL's finger id, and a release or cancel
 * frees it. Pointer events leave their position in mouse_ for the wheel events that follow. The
 * static name helpers use none of this and ask SDL directly.
 */
#include "engine/input/sdl_input_translator.hpp"

#include <algorithm>

#include "engine/input/key_codes.hpp"

namespace engine {

// The engine's key, button and axis numbers are written by hand, so these checks stop the build if
// a sampled one differs from SDL's.
static_assert(keys::A == SDL_SCANCODE_A && keys::Q == SDL_SCANCODE_Q && keys::W == SDL_SCANCODE_W);
static_assert(keys::SPACE == SDL_SCANCODE_SPACE && keys::RETURN == SDL_SCANCODE_RETURN);
static_assert(keys::ESCAPE == SDL_SCANCODE_ESCAPE && keys::KP_ENTER == SDL_SCANCODE_KP_ENTER);
static_assert(keys::DIGIT_1 == SDL_SCANCODE_1 && keys::F1 == SDL_SCANCODE_F1 &&
              keys::F5 == SDL_SCANCODE_F5 && keys::F12 == SDL_SCANCODE_F12);
static_assert(keys::UP == SDL_SCANCODE_UP && keys::RIGHT == SDL_SCANCODE_RIGHT);
static_assert(keys::LEFT_CTRL == SDL_SCANCODE_LCTRL && keys::V == SDL_SCANCODE_V);
static_assert(mouse_buttons::LEFT == SDL_BUTTON_LEFT && mouse_buttons::RIGHT == SDL_BUTTON_RIGHT);
static_assert(pad::A == SDL_CONTROLLER_BUTTON_A && pad::START == SDL_CONTROLLER_BUTTON_START);
static_assert(pad::LEFT_SHOULDER == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(pad::DPAD_UP == SDL_CONTROLLER_BUTTON_DPAD_UP &&
              pad::DPAD_RIGHT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(pad::AXIS_RIGHT_X == SDL_CONTROLLER_AXIS_RIGHTX &&
              pad::AXIS_TRIGGER_RIGHT == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {

// Each SDL mask covers both the left and the right key, so either one sets the flag.
KeyModifiers mods_of(uint16_t m) {
    KeyModifiers k;
    k.ctrl = (m & KMOD_CTRL) != 0;
    k.shift = (m & KMOD_SHIFT) != 0;
    k.alt = (m & KMOD_ALT) != 0;
    k.meta = (m & KMOD_GUI) != 0;
    return k;
}

// SDL's raw range is lopsided: -32768 / 32767 is slightly below -1, and the clamp brings it back
// to exactly -1.
float axis_value(int axis, int16_t raw) {
    // Triggers rest at 0 and go to 1; sticks go both ways.
    float v = static_cast<float>(raw) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::clamp(v, 0.0f, 1.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

std::string SdlInputTranslator::key_name(int keycode) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(keycode));
    return name ? std::string(name) : std::string();
}

int SdlInputTranslator::keycode_from_physical(int physical) {
    // Scancodes index a fixed range in SDL, so a number outside it is answered here as unknown and
    // never cast and passed on.
    if (physical <= SDL_SCANCODE_UNKNOWN || physical >= SDL_NUM_SCANCODES) return SDLK_UNKNOWN;
    return static_cast<int>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(physical)));
}

std::string SdlInputTranslator::physical_key_name(int physical) {
    // The layout's label comes first; the layout-independent scancode name is only the fallback.
    // An out-of-range number becomes SDLK_UNKNOWN here and is turned away again before the second
    // lookup.
    std::string name = key_name(keycode_from_physical(physical));
    if (!name.empty()) return name;
    // Without a keyboard layout (no video yet) the key's own name.
    if (physical <= SDL_SCANCODE_UNKNOWN || physical >= SDL_NUM_SCANCODES) return {};
    const char* own = SDL_GetScancodeName(static_cast<SDL_Scancode>(physical));
    return own ? std::string(own) : std::string();
}

// Tries 0, 1, 2 and so on until no finger holds the number. With indices 0 and 2 taken it returns
// 1. The loop ends because the map is finite.
int SdlInputTranslator::free_index() const {
    for (int i = 0;; ++i) {
        bool used = false;
        for (auto& [id, f] : fingers_) used = used || f.index == i;
        if (!used) return i;
    }
}

// Reports each finger at its last known position, then forgets them all. Their later motion or up
// events find no entry in translate and produce nothing.
void SdlInputTranslator::cancel_fingers(std::vector<InputEvent>& out) {
    for (auto& [id, f] : fingers_)
        out.push_back(TouchEvent{f.index, TouchEvent::Phase::Cancel, f.position});
    fingers_.clear();
}

std::vector<InputEvent> SdlInputTranslator::translate(const SDL_Event& e) {
    std::vector<InputEvent> out;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent k;
            k.physical = static_cast<int>(e.key.keysym.scancode);
            k.keycode = static_cast<int>(e.key.keysym.sym);
            k.pressed = e.type == SDL_KEYDOWN;
            k.repeat = e.key.repeat != 0;
            k.mods = mods_of(e.key.keysym.mod);
            out.push_back(k);
            break;
        }
        case SDL_TEXTINPUT:
            out.push_back(TextInputEvent{std::string(e.text.text)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButtonEvent m;
            m.button = e.button.button;
            m.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            m.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            m.from_touch = e.button.which == SDL_TOUCH_MOUSEID;
            // Set on the press only, and also for a third or later click in quick succession.
            m.double_click = m.pressed && e.button.clicks >= 2;
            mouse_ = m.position;
            out.push_back(m);
            break;
        }
        case SDL_MOUSEMOTION: {
            MouseMotionEvent m;
            m.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            m.relative = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
            m.button_mask = e.motion.state;
            m.from_touch = e.motion.which == SDL_TOUCH_MOUSEID;
            mouse_ = m.position;
            out.push_back(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            MouseWheelEvent w;
            // The position comes from the last button or motion event, so it is the default
            // Vector2 until one has arrived.
            w.position = mouse_;
            // A flipped wheel reports reversed signs; multiplying by -1 gives both directions the
            // same meaning.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            w.delta = {e.wheel.preciseX * dir, e.wheel.preciseY * dir};
            out.push_back(w);
            break;
        }
        case SDL_FINGERDOWN: {
            // SDL gives fingers as fractions of the window: 0.5 with a viewport 800 wide is 400.
            // Until set_viewport_size is called the viewport is 1 by 1, so positions stay
            // fractions.
            Vector2 p{e.tfinger.x * viewport_.x, e.tfinger.y * viewport_.y};
            if (fingers_.count(e.tfinger.fingerId)) break;  // a repeated down changes nothing
            int index = free_index();
            fingers_[e.tfinger.fingerId] = Finger{index, p};
            out.push_back(TouchEvent{index, TouchEvent::Phase::Press, p});
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            // An unknown finger was already cancelled or never seen pressed, so there is no index
            // to release.
            if (it == fingers_.end()) break;
            Vector2 p{e.tfinger.x * viewport_.x, e.tfinger.y * viewport_.y};
            out.push_back(TouchEvent{it->second.index, TouchEvent::Phase::Release, p});
            fingers_.erase(it);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            Vector2 p{e.tfinger.x * viewport_.x, e.tfinger.y * viewport_.y};
            // Taken before the stored position is overwritten, since both the drag's delta and the
            // old pinch distance need it.
            Vector2 before = it->second.position;
            // Two fingers down: the change of their distance is a pinch.
            const Finger* other = nullptr;
            // A third finger stops pinches: with any count but two, other stays null and only the
            // drag is sent.
            if (fingers_.size() == 2)
                for (auto& [id, f] : fingers_)
                    if (id != e.tfinger.fingerId) other = &f;
            float old_dist = other ? before.distance_to(other->position) : 0.0f;
            it->second.position = p;
            out.push_back(TouchDragEvent{it->second.index, p, p - before});
            // Two fingers at the same point have distance 0, which would divide by zero in the
            // factor.
            if (other && old_dist > 0.0f) {
                float new_dist = p.distance_to(other->position);
                // Moving from 100 to 150 pixels apart gives a factor of 1.5, centred midway
                // between the fingers. An unchanged distance sends nothing.
                if (new_dist > 0.0f && new_dist != old_dist)
                    out.push_back(MagnifyEvent{new_dist / old_dist, (p + other->position) * 0.5f});
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.push_back(PadButtonEvent{static_cast<int>(e.cbutton.which),
                                         static_cast<int>(e.cbutton.button),
                                         e.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        case SDL_CONTROLLERAXISMOTION:
            out.push_back(PadAxisEvent{static_cast<int>(e.caxis.which),
                                       static_cast<int>(e.caxis.axis),
                                       axis_value(e.caxis.axis, e.caxis.value)});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The cancels go out before the focus event, so a consumer sees each touch end
                // before it learns the focus is gone.
                cancel_fingers(out);
                out.push_back(AppEvent{AppEvent::Kind::FocusLost});
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.push_back(AppEvent{AppEvent::Kind::FocusGained});
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            cancel_fingers(out);
            out.push_back(AppEvent{AppEvent::Kind::Paused});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(AppEvent{AppEvent::Kind::Resumed});
            break;
        default:
            break;
    }
    return out;
}

}  // namespace engine
