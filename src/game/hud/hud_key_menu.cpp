/*
 * Shows the key bound to one action in a small panel and lets the player change or clear it. Each
 * state is a status text plus a freshly built row of buttons, and every button sends a code to
 * press(), which drives Input2. The outcome of a rebinding comes back through Input2's signals,
 * which close the panel, announce the new key or turn the panel into a question when the key is
 * taken.
 */
#include "game/hud/hud_key_menu.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/input/input2.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Vector2;
using ui::UIKit;

HudKeyMenu::HudKeyMenu(std::string name) : engine::PanelContainer(std::move(name)) {
    set_style_box(UIKit::margins(
        UIKit::box(UIKit::cor("pedra_escura"), 10, UIKit::cor("ouro"), 2, true), 16, 14, 16, 14));
    set_z_index(100);  // over every other element of the HUD
    auto* col = make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(12);
    auto lbl = UIKit::lbl("", 20, UIKit::TEXTO, engine::HorizontalAlignment::Center, 4);
    lbl->set_autowrap(true);
    lbl->set_custom_minimum_size({STATUS_MIN_W, 0});
    status_ = col->add(std::move(lbl));
    row_ = col->make_child<engine::HBoxContainer>("Botoes");
    row_->set_separation(10);
    row_->set_alignment(engine::BoxContainer::Alignment::Center);
    hide();
}

input::Input2* HudKeyMenu::input() const {
    return input::Input2::de(*this);
}

// For "skill_3" the text after the prefix gives slot 3, and the result is the skill's name
// followed by "(habilidade 3)". Text that isn't a number becomes 0 and fails the range test.
// Without a definition the name comes from NOMES, and failing that the action id itself is shown.
std::string HudKeyMenu::action_name(const std::string& action) const {
    if (action.rfind("skill_", 0) == 0 && skill_def) {
        const std::string n = action.substr(6);
        const int slot = std::atoi(n.c_str());
        const engine::Dictionary def =
            slot >= 1 && slot <= 6 ? skill_def(slot) : engine::Dictionary();
        if (!def.empty()) {
            const std::string nome =
                def.has("name") ? def.get_string("name") : def.get_string("nome");
            return fmt::format("{} (habilidade {})", nome, n);
        }
    }
    const auto& nomes = input::Input2::NOMES();
    auto it = nomes.find(action);
    return it != nomes.end() ? it->second : action;
}

void HudKeyMenu::open(const std::string& action, Vector2 point) {
    input::Input2* in = input();
    // A wait for a key, or a question, of the slot shown before ends here:
    // the next key must not go to an action the menu no longer shows.
    if (in && (!in->listening_action().empty() || in->has_pending_rebind())) {
        // If this makes the rebind_cancelled listener hide the menu, the show() further down opens
        // it again, so that call has to stay after this one.
        in->cancel_rebind();
        in->cancel_pending();
    }
    action_ = action;
    std::string key = in ? in->key_label(action) : std::string();
    show_state(
        fmt::format("{}\nTecla atual: {}", action_name(action), key.empty() ? "nenhuma" : key),
        {{"Mudar tecla", "mudar", "ouro"},
         {"Limpar", "limpar", "sangue"},
         {"Fechar", "fechar", "sangue"}});
    show();
    const Vector2 s = size();
    fit_at({point.x - s.x / 2, point.y - GAP_ABOVE - s.y});
}

// Only hides the panel: a wait for a key in Input2 goes on, so press() cancels it first where
// there may be one.
void HudKeyMenu::close() {
    hide();
}

// Without an Input2 every code falls through to the last branch and just closes the menu, as
// "fechar" does.
void HudKeyMenu::press(const std::string& code) {
    input::Input2* in = input();
    if (code == "mudar" && in) {
        show_state(
            fmt::format("Pressione a nova tecla para\n{}  (Esc cancela)", action_name(action_)),
            {{"Cancelar", "cancelar", "sangue"}});
        in->start_rebind(action_);
        listen_once();
        refit();
    } else if (code == "sim" && in) {
        // The menu isn't closed here; the rebind_finished listener does that.
        in->confirm_pending();
    } else if ((code == "nao" || code == "cancelar") && in) {
        in->cancel_rebind();
        in->cancel_pending();
        close();
    } else if (code == "limpar" && in) {
        in->clear_key(action_);
        close();
        // action_ is still set at this point, since closing doesn't clear it.
        message.emit(fmt::format("Tecla removida: {}", action_name(action_)), UIKit::TEXTO);
    } else {
        close();
    }
}

void HudKeyMenu::listen_once() {
    input::Input2* in = input();
    if (listening_ || !in) return;
    // The connections last beyond one rebinding, so the flag keeps a second "mudar" from adding
    // them again and sending each message twice.
    listening_ = true;
    // Only the rebinding this menu started is its business.
    in->rebind_finished.connect(*this, [this](const std::string& action) {
        if (!is_visible()) return;
        close();
        // Looked up again because this runs at some later time, when the pointer from
        // listen_once() might no longer hold.
        input::Input2* i = input();
        message.emit(
            fmt::format("{}: tecla {}", action_name(action), i ? i->action_label(action) : ""),
            UIKit::cor("ouro_brilho"));
    });
    in->rebind_cancelled.connect(*this, [this] {
        if (is_visible()) close();
    });
    in->rebind_conflict.connect(
        *this, [this](const std::string&, const std::string& other, const std::string& key) {
            if (!is_visible()) return;
            show_state(fmt::format("A tecla {} ja e usada por\n{}.\nTrocar mesmo assim?", key,
                                   action_name(other)),
                       {{"Trocar", "sim", "esmeralda"}, {"Nao", "nao", "sangue"}});
            refit();
        });
}

void HudKeyMenu::show_state(const std::string& status, const std::vector<ButtonSpec>& specs) {
    status_->set_text(status);
    // A press handler may be running on one of these buttons: they go at the
    // end of the frame.
    for (engine::Button* b : buttons_) {
        // Hidden at once, because until the end of the frame the old buttons would still stand in
        // the row beside the new ones.
        b->hide();
        b->queue_free();
    }
    buttons_.clear();
    for (const ButtonSpec& spec : specs) {
        auto b = UIKit::make_button(spec.style, "SM", spec.label);
        UIKit::style_button(*b, spec.style, "SM", 18, false, false);
        b->set_custom_minimum_size({120, 50});
        b->set_name(spec.code);
        engine::Button* raw = row_->add(std::move(b));
        // The code is copied into the handler, as the list of specs is gone by the time the button
        // is pressed.
        raw->pressed.connect(*this, [this, code = spec.code] { press(code); });
        buttons_.push_back(raw);
    }
}

void HudKeyMenu::fit_at(Vector2 corner) {
    const Vector2 s = combined_minimum_size();
    set_size(s);
    const Vector2 area = parent_area_size();
    // The inner max keeps the upper bound from dropping below EDGE, which std::clamp doesn't
    // allow. A panel too large for the area therefore sits at EDGE and runs over the far side. In
    // an area 800 wide, a panel of 300 may start no further right than 500 - EDGE.
    corner.x = std::clamp(corner.x, EDGE, std::max(EDGE, area.x - s.x - EDGE));
    corner.y = std::clamp(corner.y, EDGE, std::max(EDGE, area.y - s.y - EDGE));
    set_position(corner);
}

// Keeps the panel's centre in place when a new state changes its size. A 200 by 100 panel at (100,
// 100) has its centre at (200, 150), so a new size of 300 by 120 starts at (50, 90) before the
// edges are applied. The centre must be read first, as fit_at() overwrites size and position.
void HudKeyMenu::refit() {
    const Vector2 centre = position() + size() / 2;
    fit_at(centre - combined_minimum_size() / 2);
}

}  // namespace hud
