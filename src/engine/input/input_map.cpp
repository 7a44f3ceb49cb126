/*
 * Keeps named actions and compares their bindings with input in two ways. match() judges a single
 * event, asking match_one() about each binding, while action_strength() asks the polled InputState
 * what is held now. Both use the strongest binding, and both read an axis binding's sign as its
 * direction. Unknown action names are accepted throughout and give neutral results instead of
 * errors.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Gives action_events() something to refer to when the action does not exist, since it returns a
// reference.
const std::vector<InputEvent> kNoEvents;
}

const InputMap::Action* InputMap::find(std::string_view name) const {
    for (auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

InputMap::Action* InputMap::find(std::string_view name) {
    // Shares the const lookup; casting const away is valid because this overload runs on a
    // non-const map.
    return const_cast<Action*>(static_cast<const InputMap*>(this)->find(name));
}

void InputMap::add_action(const std::string& name, float deadzone) {
    // Names stay unique because of this check, so find() may stop at its first hit. The bindings
    // of an existing action are kept.
    if (Action* a = find(name)) {
        a->deadzone = deadzone;
        return;
    }
    actions_.push_back(Action{name, deadzone, {}});
}

void InputMap::erase_action(std::string_view name) {
    std::erase_if(actions_, [&](const Action& a) { return a.name == name; });
}

bool InputMap::has_action(std::string_view name) const {
    return find(name) != nullptr;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (auto& a : actions_) out.push_back(a.name);
    return out;
}

bool InputMap::action_add_event(std::string_view name, const InputEvent& ev) {
    Action* a = find(name);
    if (!a) return false;
    a->events.push_back(ev);
    return true;
}

void InputMap::action_erase_events(std::string_view name) {
    if (Action* a = find(name)) a->events.clear();
}

// The reference points into actions_, so adding or erasing an action can invalidate it; copy the
// list if it must outlive such a change.
const std::vector<InputEvent>& InputMap::action_events(std::string_view name) const {
    const Action* a = find(name);
    return a ? a->events : kNoEvents;
}

float InputMap::action_deadzone(std::string_view name) const {
    const Action* a = find(name);
    // An unknown action reports the same 0.5 that add_action() uses by default.
    return a ? a->deadzone : 0.5f;
}

void InputMap::action_set_deadzone(std::string_view name, float deadzone) {
    if (Action* a = find(name)) a->deadzone = deadzone;
}

// Compares one binding with one event. `matched` without `pressed` means a release, which is why
// it is tracked apart from strength; events of another type than the binding leave everything
// false.
InputMap::Match InputMap::match_one(const InputEvent& binding, const InputEvent& ev,
                                    float deadzone) {
    Match m;
    if (auto* bk = std::get_if<KeyEvent>(&binding)) {
        auto* k = std::get_if<KeyEvent>(&ev);
        if (!k) return m;
        // A binding with a physical code ignores the key code entirely. One with both at 0 matches
        // nothing, so an unset binding cannot fire on a key whose code is unknown.
        m.matched = bk->physical != 0 ? k->physical == bk->physical
                                      : (bk->keycode != 0 && k->keycode == bk->keycode);
        // Ctrl is part of a key binding: a press matches only with the same Ctrl
        // state (Ctrl+R is not R). A release matches whatever is held, so a key
        // let go after Ctrl went down still ends its action.
        if (m.matched && k->pressed && k->mods.ctrl != bk->mods.ctrl) m.matched = false;
        m.pressed = m.matched && k->pressed;
    } else if (auto* bm = std::get_if<MouseButtonEvent>(&binding)) {
        auto* b = std::get_if<MouseButtonEvent>(&ev);
        if (!b) return m;
        m.matched = b->button == bm->button;
        m.pressed = m.matched && b->pressed;
    } else if (auto* bp = std::get_if<PadButtonEvent>(&binding)) {
        auto* b = std::get_if<PadButtonEvent>(&ev);
        if (!b) return m;
        m.matched = b->button == bp->button;
        m.pressed = m.matched && b->pressed;
    } else if (auto* ba = std::get_if<PadAxisEvent>(&binding)) {
        auto* a = std::get_if<PadAxisEvent>(&ev);
        if (!a || a->axis != ba->axis) return m;
        // The axis concerns the action either way: moving the other way releases it.
        m.matched = true;
        // Zero belongs to neither side, so a centred axis reads as a release even with a dead zone
        // of 0.
        bool same_side = (ba->value < 0.0f) == (a->value < 0.0f) && a->value != 0.0f;
        float v = std::fabs(a->value);
        // With a binding of -1 and a dead zone of 0.5, a value of -0.7 is a press of strength 0.7,
        // while -0.3 and +0.7 both match as releases. The strength is not rescaled to start at the
        // edge of the dead zone.
        if (same_side && v >= deadzone && v > 0.0f) {
            m.pressed = true;
            m.strength = std::min(1.0f, v);
        }
        return m;
    } else {
        return m;
    }
    // Keys and buttons are all or nothing; the axis branch has already returned with its own
    // strength.
    m.strength = m.pressed ? 1.0f : 0.0f;
    return m;
}

InputMap::Match InputMap::match(std::string_view action, const InputEvent& ev) const {
    Match best;
    const Action* a = find(action);
    if (!a) return best;
    for (auto& b : a->events) {
        Match m = match_one(b, ev, a->deadzone);
        if (!m.matched) continue;
        // The first match is taken even at strength 0, so releases are reported; after that only a
        // stronger one replaces it. If an action binds both directions of an axis, a value of 0.8
        // gives 0 for the negative binding and 0.8 for the positive one, and the press wins.
        if (!best.matched || m.strength > best.strength) best = m;
    }
    return best;
}

float InputMap::action_strength(std::string_view action, const InputState& state,
                                bool with_deadzone) const {
    const Action* a = find(action);
    if (!a) return 0.0f;
    float best = 0.0f;
    for (auto& b : a->events) {
        float s = 0.0f;
        if (auto* k = std::get_if<KeyEvent>(&b)) {
            // Follows the same rule as match_one(): the physical code decides when set, and the
            // key code is used only without it.
            bool held = k->physical != 0 ? state.is_physical_key_pressed(k->physical)
                                         : (k->keycode != 0 && state.is_key_pressed(k->keycode));
            s = held ? 1.0f : 0.0f;
        } else if (auto* m = std::get_if<MouseButtonEvent>(&b)) {
            s = state.is_mouse_button_pressed(m->button) ? 1.0f : 0.0f;
        } else if (auto* p = std::get_if<PadButtonEvent>(&b)) {
            s = state.is_pad_button_pressed(p->button) ? 1.0f : 0.0f;
        } else if (auto* ax = std::get_if<PadAxisEvent>(&b)) {
            float v = state.pad_axis(ax->axis);
            bool same_side = v != 0.0f && (ax->value < 0.0f) == (v < 0.0f);
            // At -0.3 with a binding of -1 and a dead zone of 0.5, the result is 0 with the dead
            // zone and 0.3 without it.
            float zone = with_deadzone ? a->deadzone : 0.0f;
            if (same_side && std::fabs(v) >= zone) s = std::min(1.0f, std::fabs(v));
        }
        // Bindings do not add up: a held key and a half-pushed stick together give 1, not 1.5.
        best = std::max(best, s);
    }
    return best;
}

}  // namespace engine
