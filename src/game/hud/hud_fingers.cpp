/*
 * Turns touches, and the left mouse button as one more finger, into skill, potion and attack
 * signals. on_input() routes presses, drags and lifts to press(), update_aim() and lift(), which
 * share two maps keyed by finger: one holds the slot under each finger, the other exists only for
 * fingers on aimed skills. Each aim entry has a matching slot entry, and update_aim() relies on
 * it. The slot entries point into the slot list, so that list may be replaced only after the
 * fingers have ended.
 */
#include "game/hud/hud_fingers.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/hud_key_menu.hpp"
#include "game/input/input2.hpp"
#include "game/input/touch_stick.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Vector2;
using ui::UIKit;

namespace {

int64_t now_ms() {
    return static_cast<int64_t>(engine::Clock::ticks_msec());
}

Vector2 centre_of(const ui::RoundSkillButton& b) {
    const engine::Rect2 r = b.global_rect();
    return r.position + r.size / 2;
}

}  // namespace

HudFingers::HudFingers(std::string name) : engine::Node(std::move(name)) {}

void HudFingers::on_enter_tree() {
    engine::Node::on_enter_tree();
    set_process_input(true);
}

void HudFingers::set_slots(std::vector<Slot> slots) {
    // Must come before the move: fingers_ points into the old list, and lifting still reads the
    // role, index and button from there.
    end_fingers();
    slots_ = std::move(slots);
    for (const Slot& s : slots_) {
        if (!s.button || s.role == "ataque") continue;
        // Skill slot 3 gives "skill_3", potion 1 "pocao_vida" and any other potion "pocao_mana".
        // The attack button was skipped above and gets no menu.
        const std::string action = s.role == "skill" ? "skill_" + std::to_string(s.index)
                                   : s.index == 1    ? "pocao_vida"
                                                     : "pocao_mana";
        ui::RoundSkillButton* b = s.button;
        // Through the button's own input: only a right click that reached it
        // (nothing lies over it) opens the menu, and goes no further.
        b->gui_input.connect(*this, [this, b, action](const engine::InputEvent& ev) {
            const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
            if (!m || m->button != 3 || !m->pressed || touch_layout || !key_menu) return;
            // The centre is in screen coordinates, while the menu is placed within its parent,
            // hence the conversion.
            Vector2 at = centre_of(*b);
            if (const auto* host = dynamic_cast<const engine::Control*>(key_menu->parent()))
                at = host->to_local(at);
            key_menu->open(action, at);
        });
    }
}

// A parent that isn't a canvas item can't be hidden, so it counts as shown.
bool HudFingers::active() const {
    if (bloqueado_ || !touch_layout) return false;
    const auto* host = dynamic_cast<const engine::CanvasItem*>(parent());
    return !host || host->is_visible_in_tree();
}

const HudFingers::Slot* HudFingers::button_at(Vector2 screen) const {
    for (const Slot& s : slots_) {
        if (!s.button || !s.button->is_visible_in_tree()) continue;
        const float half = s.button->size().x / 2;
        // A round hit area a little larger than the button: a width of 80 reaches 44 pixels from
        // the centre. Where two areas overlap, the earlier slot wins.
        if (centre_of(*s.button).distance_to(screen) <= HIT_FACTOR * half) return &s;
    }
    return nullptr;
}

// Measures from the button's centre, not from where the finger came down. A drag to (60, -45) has
// length 75, giving direction (0.8, -0.6) and strength 0.5. Inside the dead zone the direction is
// zero but the strength isn't. Cancelling needs more than 70 pixels both right and down, or a
// point outside the viewport, which is tested only while in the tree.
HudFingers::Aim HudFingers::aim_for(const ui::RoundSkillButton& b, Vector2 screen) const {
    const Vector2 v = screen - centre_of(b);
    Aim a;
    bool outside = false;
    if (tree()) {
        const Vector2 vp = engine::Gui::of(*tree()).viewport_size();
        outside = screen.x < 0 || screen.y < 0 || screen.x > vp.x || screen.y > vp.y;
    }
    a.cancel = (v.x > CANCEL_CORNER && v.y > CANCEL_CORNER) || outside;
    a.dir = v.length() >= AIM_DEADZONE ? v.normalized() : Vector2();
    a.strength = std::clamp(v.length() / AIM_MAX_DRAG, 0.0f, 1.0f);
    return a;
}

bool HudFingers::is_aiming(int finger) const {
    auto it = aims_.find(finger);
    return it != aims_.end() && it->second.aiming;
}

// Without skill definitions, or with a kind outside AIM_KINDS, a skill isn't aimed and goes off at
// the press.
bool HudFingers::aimed(const Slot& s) const {
    if (s.role != "skill" || !skill_def) return false;
    const std::string kind = skill_def(s.index).get_string("kind");
    return std::find(AIM_KINDS.begin(), AIM_KINDS.end(), kind) != AIM_KINDS.end();
}

bool HudFingers::others_hold(const Slot* s, int finger) const {
    for (const auto& [f, held] : fingers_)
        if (f != finger && held == s) return true;
    return false;
}

bool HudFingers::press(int finger, Vector2 screen) {
    const Slot* s = button_at(screen);
    if (!s || fingers_.count(finger)) return false;
    fingers_[finger] = s;
    s->button->set_forced_down(true);
    if (aimed(*s)) {
        // An aimed skill sends nothing yet: whether this is a tap or an aim is known only at the
        // lift. The other slots act at once.
        aims_[finger] = AimState{now_ms(), false, {}};
    } else if (s->role == "ataque") {
        attack_held.emit(true);
    } else if (s->role == "skill") {
        skill_pressed.emit(s->index);
    } else {
        potion_pressed.emit(s->index);
    }
    return true;
}

bool HudFingers::lift(int finger, bool cancelled) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return false;
    const Slot* s = it->second;
    // Both of the finger's entries are erased before any signal goes out, so a handler that ends
    // or blocks the fingers won't meet this one again.
    fingers_.erase(it);
    const bool last = !others_hold(s, finger);
    if (last) s->button->set_forced_down(false);
    auto a = aims_.find(finger);
    if (a != aims_.end()) {
        const AimState st = a->second;
        aims_.erase(a);
        if (aims_.empty()) hide_hint();
        if (st.aiming) {
            // Sends the aim stored by the last drag, as the lift's own position isn't passed in. A
            // touch cancelled by the system counts as a cancelled aim.
            skill_aim_released.emit(s->index, st.last.dir, st.last.strength,
                                    st.last.cancel || cancelled);
        } else if (!cancelled) {
            skill_pressed.emit(s->index);
        }
    } else if (s->role == "ataque" && last) {
        // Another finger still on the button keeps the attack going.
        attack_held.emit(false);
    }
    return true;
}

// Call only for a finger present in aims_: the lookups here would otherwise insert an empty aim
// and a null slot.
void HudFingers::update_aim(int finger, Vector2 screen) {
    AimState& st = aims_[finger];
    const Slot* s = fingers_[finger];
    const Aim a = aim_for(*s->button, screen);
    // The time counts only when a drag comes: a finger resting still never aims.
    if (!st.aiming && (now_ms() - st.t0 >= AIM_START_MS || a.dir != Vector2())) st.aiming = true;
    if (!st.aiming) return;
    st.last = a;
    show_hint(a.cancel);
    skill_aim_changed.emit(s->index, a.dir, a.strength, a.cancel);
}

void HudFingers::show_hint(bool cancel) {
    if (!aim_hint) return;
    if (cancel) {
        aim_hint->set_text("CANCELAR - solte o dedo");
        aim_hint->set_font_color(UIKit::lightened(UIKit::cor("hp"), 0.35f));
    } else {
        aim_hint->set_text(
            "Solte para lancar  -  arraste para o canto inferior direito para cancelar");
        aim_hint->set_font_color(UIKit::TEXTO);
    }
    aim_hint->show();
}

void HudFingers::hide_hint() {
    if (aim_hint) aim_hint->hide();
}

// Unlike end_fingers(), drops the fingers without casting anything. A held attack must still be
// ended by signal, because the later lift finds no entry and would send nothing. Repeating the
// same value does nothing.
void HudFingers::set_bloqueado(bool on) {
    if (on == bloqueado_) return;
    bloqueado_ = on;
    if (stick) {
        stick->bloqueado = on;
        if (on) stick->release();
    }
    if (!on) return;
    bool attack = false;
    for (const auto& [f, s] : fingers_) {
        s->button->set_forced_down(false);
        attack = attack || s->role == "ataque";
    }
    fingers_.clear();
    aims_.clear();
    hide_hint();
    if (attack) attack_held.emit(false);
}

void HudFingers::end_fingers() {
    std::vector<int> down;
    // The ids are copied first because lift() erases from the map that would be looped over.
    for (const auto& [f, s] : fingers_) down.push_back(f);
    for (int f : down) lift(f, false);
    fingers_.clear();
    aims_.clear();
    hide_hint();
}

bool HudFingers::on_input(const engine::InputEvent& ev) {
    if (!active()) return false;
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        if (t->phase == engine::TouchEvent::Phase::Press) return press(t->index, t->position);
        return lift(t->index, t->phase == engine::TouchEvent::Phase::Cancel);
    }
    if (const auto* d = std::get_if<engine::TouchDragEvent>(&ev)) {
        // Drags of fingers that aren't on an aimed skill are left to other handlers.
        if (!aims_.count(d->index)) return false;
        update_aim(d->index, d->position);
        return true;
    }
    if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev)) {
        // Bit 0 of the mask is the left button; a motion without it held can't be an aim.
        if (!(m->button_mask & 1u) || !aims_.count(MOUSE_FINGER)) return false;
        update_aim(MOUSE_FINGER, m->position);
        return true;
    }
    if (const auto* b = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (b->button != 1 || b->from_touch) return false;
        // The touch screen's own emulated mouse is no finger of its own.
        const input::Input2* in = input::Input2::de(*this);
        if (in && now_ms() - in->last_touch_ms <= input::Input2::TOUCH_MOUSE_GUARD_MS) return false;
        return b->pressed ? press(MOUSE_FINGER, b->position) : lift(MOUSE_FINGER, false);
    }
    return false;
}

}  // namespace hud
