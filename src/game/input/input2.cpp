/*
 * Turns raw input events into the game's named actions. An event goes first through early_input,
 * which keeps the axis history, feeds a running rebind, and updates voice, input mode and the
 * queued skill or potion. What nothing else took then reaches on_unhandled_input, which marks the
 * attack as held. Per-tick readers pick up the results through get_move and the consume methods,
 * while the typing lock mutes both passes. Bindings live in map_: defaults are laid down first,
 * the profile's file is loaded over them, and rebind keeps each key or button on a single action.
 */
#include "game/input/input2.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/input/sdl_input_translator.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"

namespace input {

using engine::InputEvent;
using engine::KeyEvent;
using engine::MouseButtonEvent;
using engine::MouseMotionEvent;
using engine::PadAxisEvent;
using engine::PadButtonEvent;
using engine::Vector2;

namespace {

// These four builders make the stored form of a binding: a press with only the identifying fields
// set. Pad bindings are written with device 0.
KeyEvent key(int physical, bool ctrl = false) {
    KeyEvent k;
    k.physical = physical;
    k.pressed = true;
    k.mods.ctrl = ctrl;
    return k;
}
MouseButtonEvent mouse(int button) {
    MouseButtonEvent m;
    m.button = button;
    m.pressed = true;
    return m;
}
PadButtonEvent pad_button(int button) {
    return PadButtonEvent{0, button, true};
}
PadAxisEvent pad_axis(int axis, float value) {
    return PadAxisEvent{0, axis, value};
}

// Kinds for replacing a binding: pad buttons and axes are one.
enum class Kind { Key, Mouse, Pad, Other };
// rebind swaps a binding for a new one of the same kind. Giving skill_4 a pad button therefore
// replaces its right trigger and leaves its R key alone.
Kind kind_of(const InputEvent& b) {
    if (std::holds_alternative<KeyEvent>(b)) return Kind::Key;
    if (std::holds_alternative<MouseButtonEvent>(b)) return Kind::Mouse;
    if (std::holds_alternative<PadButtonEvent>(b) || std::holds_alternative<PadAxisEvent>(b))
        return Kind::Pad;
    return Kind::Other;
}

// Keys are the same by physical code whatever the modifiers (R and Ctrl+R);
// a pad axis is never the same as anything.
bool same_binding(const InputEvent& a, const InputEvent& b) {
    // Two bindings of different types fall through to false. As modifiers are ignored, giving R to
    // a third action takes it from both skill_4 and montar.
    if (auto* ka = std::get_if<KeyEvent>(&a))
        if (auto* kb = std::get_if<KeyEvent>(&b)) return ka->physical == kb->physical;
    if (auto* ma = std::get_if<MouseButtonEvent>(&a))
        if (auto* mb = std::get_if<MouseButtonEvent>(&b)) return ma->button == mb->button;
    if (auto* pa = std::get_if<PadButtonEvent>(&a))
        if (auto* pb = std::get_if<PadButtonEvent>(&b)) return pa->button == pb->button;
    return false;
}

// Only what a binding is made of: a key's physical code (its layout code
// when it has no other) and Ctrl, a button's number, an axis and direction.
std::optional<InputEvent> normalised(const InputEvent& b) {
    if (auto* k = std::get_if<KeyEvent>(&b))
        return InputEvent(key(k->physical != 0 ? k->physical : k->keycode, k->mods.ctrl));
    if (auto* m = std::get_if<MouseButtonEvent>(&b)) return InputEvent(mouse(m->button));
    if (auto* p = std::get_if<PadButtonEvent>(&b)) return InputEvent(pad_button(p->button));
    if (auto* a = std::get_if<PadAxisEvent>(&b)) return InputEvent(pad_axis(a->axis, a->value));
    // Touches, mouse motion and the like cannot be bound; rebind returns without a change when it
    // gets nothing here.
    return std::nullopt;
}

// Motion counts as well as buttons, so merely moving the mouse can bring the mode back to "pc".
bool is_mouse_event(const InputEvent& ev) {
    return std::holds_alternative<MouseButtonEvent>(ev) ||
           std::holds_alternative<MouseMotionEvent>(ev);
}

// The position matters: index i stands for skill number i + 1 in pending_skill_ and in the
// skill_key signal.
const char* const SKILLS[6] = {"skill_1", "skill_2", "skill_3", "skill_4", "skill_5", "skill_6"};

}  // namespace

// The first string is the identity of an action: it is the key in the saved file and the name
// looked up in default_bindings. Changing one leaves its saved entry unread, and without a
// matching row in the defaults the action starts with no binding.
const std::array<Input2::Acao, 25> Input2::ACOES = {{
    {"mover_cima", "Mover para cima"},
    {"mover_baixo", "Mover para baixo"},
    {"mover_esq", "Mover para a esquerda"},
    {"mover_dir", "Mover para a direita"},
    {"atacar", "Atacar"},
    {"skill_1", "Habilidade 1"},
    {"skill_2", "Habilidade 2"},
    {"skill_3", "Habilidade 3"},
    {"skill_4", "Habilidade 4"},
    {"skill_5", "Habilidade extra D"},
    {"skill_6", "Habilidade extra F"},
    {"pocao_vida", "Pocao de vida"},
    {"pocao_mana", "Pocao de mana"},
    {"inventario", "Inventario"},
    {"talentos", "Talentos"},
    {"mapa", "Mapa"},
    {"party", "Grupo"},
    {"chat", "Chat"},
    {"menu", "Menu"},
    {"atacar_mover", "Atacar e mover (A + clique)"},
    {"parar", "Parar"},
    {"mover_click", "Mover/atacar alvo (clique)"},
    {"voz", "Falar por voz (segurar)"},
    {"montar", "Montar / desmontar (Ctrl+R)"},
    {"deslogar", "Voltar ao lobby na cidade (Ctrl+Q)"},
}};

// Built once, on the first call. The map is sorted by name, so code that needs the table's order
// has to walk ACOES.
const std::map<std::string, std::string>& Input2::NOMES() {
    static const std::map<std::string, std::string> nomes = [] {
        std::map<std::string, std::string> m;
        for (const Acao& a : ACOES) m[a.nome] = a.rotulo;
        return m;
    }();
    return nomes;
}

std::vector<Input2::Binding> Input2::default_bindings(std::string_view action) {
    namespace k = engine::keys;
    namespace p = engine::pad;
    // The transparent std::less<> lets find take the string_view as it is. In axis rows the value
    // gives the direction: -1 on the left Y axis is up, since y grows downwards in get_move.
    static const std::map<std::string, std::vector<Binding>, std::less<>> table = {
        {"mover_cima", {key(k::UP), pad_axis(p::AXIS_LEFT_Y, -1.0f)}},
        {"mover_baixo", {key(k::DOWN), pad_axis(p::AXIS_LEFT_Y, 1.0f)}},
        {"mover_esq", {key(k::LEFT), pad_axis(p::AXIS_LEFT_X, -1.0f)}},
        {"mover_dir", {key(k::RIGHT), pad_axis(p::AXIS_LEFT_X, 1.0f)}},
        {"atacar", {key(k::SPACE), pad_button(p::A)}},
        {"skill_1", {key(k::Q), pad_button(p::X)}},
        {"skill_2", {key(k::W), pad_button(p::Y)}},
        {"skill_3", {key(k::E), pad_button(p::B)}},
        {"skill_4", {key(k::R), pad_axis(p::AXIS_TRIGGER_RIGHT, 1.0f)}},
        {"skill_5", {key(k::D)}},
        {"skill_6", {key(k::F)}},
        {"pocao_vida", {key(k::DIGIT_1), key(k::F1), pad_button(p::LEFT_SHOULDER)}},
        {"pocao_mana", {key(k::DIGIT_2), pad_button(p::RIGHT_SHOULDER)}},
        {"inventario", {key(k::I), pad_button(p::DPAD_UP)}},
        {"talentos", {key(k::K), pad_button(p::DPAD_RIGHT)}},
        {"mapa", {key(k::M), pad_button(p::DPAD_DOWN)}},
        {"party", {key(k::P), pad_button(p::DPAD_LEFT)}},
        {"chat", {key(k::RETURN), key(k::KP_ENTER)}},
        {"menu", {key(k::ESCAPE), pad_button(p::START)}},
        {"atacar_mover", {key(k::A)}},
        {"parar", {key(k::S)}},
        {"mover_click", {mouse(engine::mouse_buttons::RIGHT)}},
        {"voz", {key(k::V)}},
        {"montar", {key(k::R, true)}},
        {"deslogar", {key(k::Q, true)}},
    };
    auto it = table.find(action);
    // An unknown action yields an empty list, which reset_defaults turns into an action without
    // bindings.
    return it == table.end() ? std::vector<Binding>{} : it->second;
}

Input2::Input2() : engine::Node(NOME) {
    const engine::OsServices& os = engine::OsServices::get();
    mobile_ = os.flags().mobile;
    mode = mobile_ ? "touch" : "pc";
    for (const std::string& a : os.all_args()) {
        // Filling locked_mode too makes the choice permanent: ask_mode puts it in place of
        // whatever mode an event asks for.
        if (a == "--touch" || a == "--celular") locked_mode = mode = "touch";
    }
    // Defaults come first because the file replaces just the actions it contains. They are not
    // saved here, as that would overwrite the player's file before it is read.
    reset_defaults(false);
    load_config();
}

Input2* Input2::de(const engine::Node& quem) {
    if (!quem.tree() || !quem.tree()->root()) return nullptr;
    // The lookup goes by node name, and the cast gives null if the node found is of another class.
    return dynamic_cast<Input2*>(quem.tree()->root()->find_child(NOME));
}

void Input2::on_enter_tree() {
    early_conn_ = tree()->input().add_first_handler(
        *this, [this](const InputEvent& ev) { return early_input(ev); });
    // Every text field: focus taken starts typing, focus lost (also by
    // hiding or freeing the field) ends it.
    typing_conn_ = engine::Gui::of(*tree()).text_input_changed.connect(
        *this, [this](bool on) { set_typing(on); });
    // Turns on the late pass, the one place where an attack starts being held.
    set_process_unhandled_input(true);
}

int64_t Input2::now_ms() {
    return static_cast<int64_t>(engine::Clock::ticks_msec());
}

// --- Per-tick reads ---

float Input2::strength(std::string_view action) const {
    // Outside a tree there is no input state to read, so every action rests at zero.
    if (!tree()) return 0.0f;
    // Raw values: the vector gets one radial dead zone below.
    return map_.action_strength(action, tree()->input().state(), false);
}

Vector2 Input2::get_move() const {
    if (typing) return {};
    // Opposite directions cancel out. Keys and stick add to the same vector, with x to the right
    // and y downwards.
    Vector2 v{strength("mover_dir") - strength("mover_esq"),
              strength("mover_baixo") - strength("mover_cima")};
    float len = v.length();
    // Also keeps a zero vector away from the divisions below.
    if (len <= DEADZONE) return {};
    // Two keys held give (1, 1), of length about 1.41; dividing brings it to about (0.71, 0.71),
    // so diagonals are no faster.
    if (len > 1.0f) return v / len;
    // Rescales what lies beyond the dead zone to start from 0, so there is no jump at its edge:
    // length 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and length 1 stays 1.
    return v / len * ((len - DEADZONE) / (1.0f - DEADZONE));
}

Vector2 Input2::right_stick() const {
    if (!tree()) return {};
    const engine::InputState& st = tree()->input().state();
    // No dead zone is applied here; the reader has to deal with a stick that does not rest at
    // exactly zero.
    return {st.pad_axis(engine::pad::AXIS_RIGHT_X), st.pad_axis(engine::pad::AXIS_RIGHT_Y)};
}

int Input2::consume_skill() {
    int s = pending_skill_;
    // The queue is emptied even while typing, so one press is handed out at most once and none
    // waits for the lock to end. 0 means nothing queued.
    pending_skill_ = 0;
    return typing ? 0 : s;
}

int Input2::consume_potion() {
    int p = pending_potion_;
    pending_potion_ = 0;
    return typing ? 0 : p;
}

void Input2::queue_skill(int i) {
    // Numbers outside 1 to 6 are ignored and keep the present queue. There is room for one skill,
    // so the latest replaces an earlier one not yet consumed.
    if (i >= 1 && i <= 6) pending_skill_ = i;
}

void Input2::set_typing(bool v) {
    typing = v;
    // Ending the lock restores nothing: what was held before has to be pressed again.
    if (!v) return;
    // While typing, early_input returns before it looks at releases. Attack and voice must be let
    // go now, or they would stay on after the key has come up.
    attack_held_ = false;
    pending_skill_ = 0;
    pending_potion_ = 0;
    set_voice(false);
}

void Input2::set_voice(bool on) {
    // Emits on real changes only, so key repeats and a second release make no extra signals.
    if (voice_active == on) return;
    voice_active = on;
    voice_changed.emit(on);
}

void Input2::ask_mode(const std::string& wanted) {
    // A locked mode wins over the wanted one. Once it is current, each later request ends at the
    // comparison below.
    const std::string& m = locked_mode.empty() ? wanted : locked_mode;
    if (m == mode) return;
    mode = m;
    input_mode_changed.emit(mode);
}

// --- Events ---

float Input2::previous_axis(const PadAxisEvent& a) const {
    std::pair<int, int> id{a.device, a.axis};
    auto it = axes_.find(id);
    // Already recorded by the early pass: the value before is kept aside.
    if (axis_before_ && axis_before_->first == id && it != axes_.end() && it->second == a.value)
        return axis_before_->second;
    // An axis never seen before counts as having rested at 0.
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input2::axis_edge(const InputEvent& ev, std::string_view action, bool press) const {
    const auto* a = std::get_if<PadAxisEvent>(&ev);
    if (!a) return false;
    // Example: a direction of -1 and an axis going from -0.3 to -0.6 give 0.3 before and 0.6 now,
    // which crosses 0.5 and is a press. Going on to -0.9 is neither press nor release, so a held
    // stick acts once.
    float before = previous_axis(*a);
    for (const Binding& b : map_.action_events(action)) {
        const auto* ba = std::get_if<PadAxisEvent>(&b);
        if (!ba || ba->axis != a->axis) continue;
        // Only the sign of the bound value counts; its size does not move the 0.5 threshold.
        float dir = ba->value < 0.0f ? -1.0f : 1.0f;
        bool was = before * dir >= AXIS_PRESS;
        bool now = a->value * dir >= AXIS_PRESS;
        if (press ? (!was && now) : (was && !now)) return true;
    }
    return false;
}

bool Input2::is_action_pressed(const InputEvent& ev, std::string_view action) const {
    // An axis sends a stream of values instead of a press and a release, so the edge is worked out
    // here. Other events are left to the map.
    if (std::holds_alternative<PadAxisEvent>(ev)) return axis_edge(ev, action, true);
    return map_.is_action_pressed(ev, action);
}

bool Input2::is_action_released(const InputEvent& ev, std::string_view action) const {
    if (std::holds_alternative<PadAxisEvent>(ev)) return axis_edge(ev, action, false);
    return map_.is_action_released(ev, action);
}

bool Input2::early_input(const InputEvent& ev) {
    if (const auto* a = std::get_if<PadAxisEvent>(&ev)) {
        std::pair<int, int> id{a->device, a->axis};
        auto it = axes_.find(id);
        // Keep the old value before overwriting it. Both passes ask for edges of this same event
        // after this point, and comparing the new value with itself would never show one.
        axis_before_ = std::make_pair(id, it == axes_.end() ? 0.0f : it->second);
        axes_[id] = a->value;
    }
    bool touched = std::holds_alternative<engine::TouchEvent>(ev) ||
                   std::holds_alternative<engine::TouchDragEvent>(ev);
    int64_t now = now_ms();
    // With a touch at 2000 ms, a mouse event at 2300 ms counts as emulated and one at 2600 ms as
    // real. The initial last_touch_ms of -100000 keeps the guard from applying at startup.
    bool after_touch = now - last_touch_ms <= TOUCH_MOUSE_GUARD_MS;
    // Every touch counts for the guard, also while listening or typing: the
    // mouse the screen makes of it follows either way.
    if (touched) last_touch_ms = now;
    // While a rebind listens, events go there and nowhere else, so the key being chosen does not
    // also cast a skill or change the mode.
    if (!listening_.empty()) return listen(ev, after_touch);
    // Placed after the axis history and the touch time, which must stay current during typing.
    if (typing) return false;

    bool echo = engine::is_echo(ev);
    if (is_action_pressed(ev, "voz")) {
        set_voice(true);
    } else if (is_action_released(ev, "voz")) {
        set_voice(false);
    }

    if (touched) {
        ask_mode("touch");
    } else if (const auto* k = std::get_if<KeyEvent>(&ev)) {
        // Releases and repeats do not count, so a key still held while the player moves to the pad
        // does not pull the mode back.
        if (k->pressed && !k->repeat) ask_mode("pc");
    } else if (is_mouse_event(ev)) {
        // On a mobile device the mouse never changes the mode or the aiming position.
        if (!mobile_ && !after_touch) {
            engine::event_position(ev, last_mouse_pos);
            mouse_seen = true;
            ask_mode("pc");
        }
    } else if (const auto* pb = std::get_if<PadButtonEvent>(&ev)) {
        if (pb->pressed) ask_mode("gamepad");
    } else if (const auto* pa = std::get_if<PadAxisEvent>(&ev)) {
        // The threshold, in either direction, keeps a slightly drifting stick from switching the
        // mode.
        if (std::fabs(pa->value) > AXIS_PRESS) ask_mode("gamepad");
    }

    // The hold starts in the late pass but ends here, ahead of the returns below, so a release
    // made with Ctrl down or just after a touch still ends it.
    if (is_action_released(ev, "atacar")) attack_held_ = false;
    // Without this, a tap's emulated click would trigger a skill or potion bound to that mouse
    // button.
    if (is_mouse_event(ev) && after_touch) return false;
    const auto* k = std::get_if<KeyEvent>(&ev);
    // Ctrl+key belongs to the Ctrl bindings; releases go on, so that a skill
    // held before Ctrl went down is still let go.
    if (k && k->mods.ctrl && k->pressed) return false;
    // With defer_skills on, keyboard skills are reported as press and release through skill_key
    // and are not queued. Pad and mouse presses are queued either way.
    if (k && defer_skills && !echo) {
        for (int i = 0; i < 6; ++i)
            if (is_action_released(ev, SKILLS[i])) skill_key.emit(i + 1, false);
    }
    // Repeats stop here, so holding a key queues its skill or potion once.
    if (echo) return false;
    for (int i = 0; i < 6; ++i) {
        // The loop does not stop at a match: if one event fits two skills, the higher number stays
        // queued.
        if (!is_action_pressed(ev, SKILLS[i])) continue;
        if (k && defer_skills) {
            skill_key.emit(i + 1, true);
        } else {
            pending_skill_ = i + 1;
        }
    }
    // 1 is the life potion and 2 the mana potion, as consume_potion returns them.
    if (is_action_pressed(ev, "pocao_vida")) pending_potion_ = 1;
    if (is_action_pressed(ev, "pocao_mana")) pending_potion_ = 2;
    return false;
}

bool Input2::on_unhandled_input(const InputEvent& ev) {
    // Typing too: a press that reaches here past a focused field (a pad
    // button) would start an attack whose release the typing lock swallows.
    if (!listening_.empty() || typing) return false;
    // Stays set until early_input sees the release or typing begins. Returning false leaves the
    // event to other handlers.
    if (is_action_pressed(ev, "atacar")) attack_held_ = true;
    return false;
}

// Returns true when the event was used and must go no further. Pad axes have no branch here, so
// moving a stick or trigger leaves the listening on.
bool Input2::listen(const InputEvent& ev, bool after_touch) {
    std::optional<Binding> taken;
    if (const auto* k = std::get_if<KeyEvent>(&ev)) {
        if (!k->pressed || k->repeat) return false;
        // Esc ends the listening and so cannot be chosen as a binding this way.
        if (k->physical == engine::keys::ESCAPE) {
            listening_.clear();
            rebind_cancelled.emit();
            return true;
        }
        taken = normalised(ev);
    } else if (const auto* m = std::get_if<MouseButtonEvent>(&ev)) {
        if (!m->pressed) return false;
        // A click on a control (the menu's own "Cancelar"), or the touch
        // screen's emulation of a tap, is no new binding.
        if (after_touch) return false;
        // Outside a tree there are no controls to test, and the click is taken.
        engine::Gui* g = tree() ? &engine::Gui::of(*tree()) : nullptr;
        if (g && g->stopping_control_at(m->position)) return false;
        taken = normalised(ev);
    } else if (const auto* p = std::get_if<PadButtonEvent>(&ev)) {
        if (!p->pressed) return false;
        taken = normalised(ev);
    }
    if (!taken) return false;
    // Copied, then cleared before any signal goes out, so a handler can start a new rebind without
    // it being wiped afterwards.
    std::string action = listening_;
    listening_.clear();
    // Only keys ask first. A mouse or pad button used elsewhere is moved over by rebind at once.
    if (std::holds_alternative<KeyEvent>(*taken)) {
        std::string other = key_conflict(action, *taken);
        if (!other.empty()) {
            // The choice is parked and nothing has changed yet: confirm_pending applies it,
            // cancel_pending drops it. Choosing K for inventario, for example, reports talentos as
            // the other action.
            pending_rebind_ = std::make_pair(action, *taken);
            rebind_conflict.emit(action, other, event_text(*taken));
            return true;
        }
    }
    rebind(action, *taken);
    rebind_finished.emit(action);
    return true;
}

// --- Bindings ---

bool Input2::has_action(std::string_view action) const {
    return NOMES().count(std::string(action)) != 0;
}

const std::vector<Input2::Binding>& Input2::bindings(std::string_view action) const {
    return map_.action_events(action);
}

void Input2::reset_defaults(bool save) {
    for (const Acao& a : ACOES) {
        // Erasing the whole action first drops custom bindings, so the defaults do not pile up on
        // top of them.
        map_.erase_action(a.nome);
        map_.add_action(a.nome, DEADZONE);
        for (const Binding& b : default_bindings(a.nome)) map_.action_add_event(a.nome, b);
    }
    bindings_changed.emit();
    // Callers about to load a file pass false; saving here would replace its contents with the
    // defaults.
    if (save) save_config();
}

bool Input2::valid_profile(std::string_view profile) {
    // An empty name is refused here, although use_profile gives it a meaning of its own: the
    // shared file.
    if (profile.empty()) return false;
    for (char c : profile) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void Input2::use_profile(const std::string& profile) {
    if (profile.empty()) {
        config_path = ARQUIVO;
    } else if (valid_profile(profile)) {
        // The profile "mago" uses controles_mago.cfg.
        config_path = fmt::format("controles_{}.cfg", profile);
    } else {
        // No file name is made of it: the shared file stands in.
        engine::log_warning("Input2", "perfil de controles invalido ignorado");
        config_path = ARQUIVO;
    }
    // Without the reset, actions missing from the new file would keep the previous profile's
    // bindings. If the load succeeds, bindings_changed fires twice, once from each call.
    reset_defaults(false);
    load_config();
}

// The "t" field tells from_entry which kind to rebuild, so the two must change together. An event
// of no bindable kind gives an empty dictionary, which save_config leaves out.
engine::Dictionary Input2::to_entry(const Binding& b) {
    engine::Dictionary d;
    if (const auto* k = std::get_if<KeyEvent>(&b)) {
        d.set("t", "key");
        d.set("c", static_cast<int64_t>(k->physical != 0 ? k->physical : k->keycode));
        // Written only when set; from_entry reads a missing "ctrl" as false.
        if (k->mods.ctrl) d.set("ctrl", true);
    } else if (const auto* m = std::get_if<MouseButtonEvent>(&b)) {
        d.set("t", "mouse");
        d.set("b", static_cast<int64_t>(m->button));
    } else if (const auto* p = std::get_if<PadButtonEvent>(&b)) {
        d.set("t", "jb");
        d.set("b", static_cast<int64_t>(p->button));
    } else if (const auto* a = std::get_if<PadAxisEvent>(&b)) {
        d.set("t", "ja");
        d.set("a", static_cast<int64_t>(a->axis));
        d.set("v", static_cast<double>(a->value));
    }
    return d;
}

std::optional<Input2::Binding> Input2::from_entry(const engine::Variant& entry) {
    if (!entry.is_dict()) return std::nullopt;
    engine::Dictionary d = entry.as_dict();
    std::string t = d.get_string("t");
    auto whole = [](int64_t v) {
        // Brings a stored 64-bit number into int range before the cast: 5000000000 becomes
        // 1000000. It does not check that such a key or button exists.
        return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000));
    };
    if (t == "key") return Binding(key(whole(d.get_int("c", 0)), d.get_bool("ctrl", false)));
    if (t == "mouse") return Binding(mouse(whole(d.get_int("b", 1))));
    if (t == "jb") return Binding(pad_button(whole(d.get_int("b", 0))));
    if (t == "ja") {
        double v = d.get_float("v", 1.0);
        // NaN or infinity has no usable direction, so the entry is dropped.
        if (!std::isfinite(v)) return std::nullopt;
        return Binding(pad_axis(whole(d.get_int("a", 0)), static_cast<float>(v)));
    }
    return std::nullopt;
}

engine::WriteResult Input2::save_config() const {
    engine::SettingsFile f;
    for (const Acao& a : ACOES) {
        engine::Array list;
        for (const Binding& b : map_.action_events(a.nome)) {
            engine::Dictionary d = to_entry(b);
            if (!d.empty()) list.push_back(d);
        }
        // A cleared action is written as an empty list, so it stays cleared.
        f.set_value(SECAO, a.nome, list);
    }
    auto path = engine::UserData::path_of(config_path);
    if (!path) return {false, "caminho invalido"};
    return f.save(*path);
}

bool Input2::load_config() {
    auto path = engine::UserData::path_of(config_path);
    // With no file, or one that fails to load, the current bindings stay and no signal is sent.
    if (!path || !engine::UserData::exists(config_path)) return false;
    engine::SettingsFile f;
    if (!f.load(*path).ok) return false;
    for (const Acao& a : ACOES) {
        if (!f.has_section_key(SECAO, a.nome)) continue;
        engine::Variant v = f.get_value(SECAO, a.nome);
        // A missing or malformed value keeps the bindings the action already has. Inside a list,
        // unreadable entries are skipped one by one.
        if (!v.is_array()) continue;
        // An empty list is an action whose bindings were cleared.
        map_.action_erase_events(a.nome);
        for (const engine::Variant& e : v.as_array())
            if (auto b = from_entry(e)) map_.action_add_event(a.nome, *b);
    }
    bindings_changed.emit();
    return true;
}

// --- Rebinding ---

void Input2::start_rebind(const std::string& action) {
    // From here early_input passes its events to listen. An unknown action is ignored and leaves
    // any current listening as it was.
    if (has_action(action)) listening_ = action;
}

void Input2::cancel_rebind() {
    // Silent when nothing was listening, unlike cancel_pending, which always emits.
    if (listening_.empty()) return;
    listening_.clear();
    rebind_cancelled.emit();
}

void Input2::confirm_pending() {
    if (!pending_rebind_) return;
    // This is a copy of the pair, needed because the reset destroys the original before rebind
    // uses both parts.
    auto [action, binding] = *pending_rebind_;
    pending_rebind_.reset();
    rebind(action, binding);
    rebind_finished.emit(action);
}

void Input2::cancel_pending() {
    pending_rebind_.reset();
    rebind_cancelled.emit();
}

std::string Input2::key_conflict(const std::string& action, const Binding& binding) const {
    for (const Acao& a : ACOES) {
        // An action's own bindings are no conflict. With several matches, the first in table order
        // is reported.
        if (action == a.nome) continue;
        for (const Binding& b : map_.action_events(a.nome))
            if (same_binding(b, binding)) return a.nome;
    }
    return {};
}

void Input2::rebind(const std::string& action, const Binding& binding, bool save) {
    if (!has_action(action)) return;
    std::optional<Binding> nb = normalised(binding);
    if (!nb) return;
    // First take the binding away from every other action, so that one key or button never drives
    // two of them.
    for (const Acao& a : ACOES) {
        if (action == a.nome) continue;
        std::vector<Binding> keep;
        bool changed = false;
        for (const Binding& b : map_.action_events(a.nome)) {
            if (same_binding(b, *nb)) {
                changed = true;
            } else {
                keep.push_back(b);
            }
        }
        // Actions that did not hold the binding are left untouched.
        if (!changed) continue;
        map_.action_erase_events(a.nome);
        for (const Binding& b : keep) map_.action_add_event(a.nome, b);
    }
    // A copy, because the action's events are erased before the list is written back.
    std::vector<Binding> own = map_.action_events(action);
    bool replaced = false;
    for (Binding& b : own) {
        // Only the first binding of the same kind is replaced, in its place. For pocao_vida, with
        // 1, F1 and a shoulder button, a new key takes the place of 1 and the other two stay.
        if (kind_of(b) == kind_of(*nb)) {
            b = *nb;
            replaced = true;
            break;
        }
    }
    // With none of that kind yet, it is added at the end: skill_5 has just a key, so a pad button
    // becomes its second binding.
    if (!replaced) own.push_back(*nb);
    map_.action_erase_events(action);
    for (const Binding& b : own) map_.action_add_event(action, b);
    bindings_changed.emit();
    if (save) save_config();
}

void Input2::clear_key(const std::string& action, bool save) {
    if (!has_action(action)) return;
    std::vector<Binding> keep;
    for (const Binding& b : map_.action_events(action))
        if (kind_of(b) != Kind::Key) keep.push_back(b);
    // Removes all keys, not just the first: pocao_vida loses both 1 and F1 but keeps its pad
    // button. Saving writes the shortened list, so the keys stay cleared after a reload.
    map_.action_erase_events(action);
    for (const Binding& b : keep) map_.action_add_event(action, b);
    bindings_changed.emit();
    if (save) save_config();
}

// --- Labels ---

std::string Input2::event_text(const Binding& b) {
    namespace k = engine::keys;
    if (const auto* key_ev = std::get_if<KeyEvent>(&b)) {
        // The text names the key alone, without Ctrl. The layout code stands in when there is no
        // physical one.
        int code = key_ev->physical != 0 ? key_ev->physical : key_ev->keycode;
        if (code == k::SPACE) return "Espaco";
        if (code == k::RETURN || code == k::KP_ENTER) return "Enter";
        if (code == k::ESCAPE) return "Esc";
        std::string name = engine::SdlInputTranslator::physical_key_name(code);
        return name.empty() ? "?" : name;
    }
    if (const auto* m = std::get_if<MouseButtonEvent>(&b))
        return fmt::format("Mouse {}", m->button);
    if (const auto* p = std::get_if<PadButtonEvent>(&b)) return fmt::format("Pad {}", p->button);
    // Only the direction is shown: axis 1 bound at -1.0 reads "Eixo 1-".
    if (const auto* a = std::get_if<PadAxisEvent>(&b))
        return fmt::format("Eixo {}{}", a->axis, a->value > 0.0f ? "+" : "-");
    return "?";
}

std::string Input2::key_label(std::string_view action) const {
    for (const Binding& b : map_.action_events(action))
        if (kind_of(b) != Kind::Pad) return event_text(b);
    // Empty when the action has pad bindings only or none at all; action_label relies on that to
    // fall back.
    return {};
}

std::string Input2::action_label(std::string_view action) const {
    std::string k = key_label(action);
    if (!k.empty()) return k;
    const std::vector<Binding>& all = map_.action_events(action);
    // Getting here means no key or mouse binding exists, so the first entry is shown, and "-"
    // stands for an action with no bindings.
    return all.empty() ? "-" : event_text(all.front());
}

}  // namespace input
