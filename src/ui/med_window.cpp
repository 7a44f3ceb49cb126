/*
 * Builds the window's fixed tree in the constructor, a title bar above a content box, and keeps
 * pointers to the parts that are used later. The close button only emits `fechar`; hiding is left
 * to whoever listens. Sounds follow visibility rather than the button, so they also play when
 * other code shows or hides the window.
 */
#include "ui/med_window.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/med_frame.hpp"
#include "ui/servico_som.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

MedWindow::MedWindow(std::string name) : engine::PanelContainer(std::move(name)) {
    auto skin = std::make_shared<MedFrame>();
    skin->setup(UIKit::cor("pedra_escura"), UIKit::cor("metal_velho"), UIKit::cor("ouro"), 8, true);
    set_style_box(skin);

    auto* col = make_child<engine::VBoxContainer>("VBox");
    col->set_separation(10);

    auto* bar = col->make_child<engine::PanelContainer>("TitleBar");
    bar->set_style_box(UIKit::margins(
        UIKit::box(UIKit::cor("madeira"), 4, UIKit::cor("madeira_escura"), 3), 14, 4, 6, 4));
    auto* row = bar->make_child<engine::HBoxContainer>("Row");
    title_label_ = row->add(UIKit::titulo(titulo_, 30, UIKit::cor("ouro_brilho"),
                                          engine::HorizontalAlignment::Left, 6));
    // The title takes the spare width, which pushes the close button to the right end.
    title_label_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    auto x = UIKit::make_button("sangue", "SM", "X");
    x->set_name("CloseButton");
    x->set_custom_minimum_size({64, 64});
    x->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    // `x` is handed over here, so it is set up beforehand and reached only through `close_button_`
    // afterwards.
    close_button_ = row->add(std::move(x));
    close_button_->pressed.connect(*this, [this] { fechar.emit(); });

    content_ = col->make_child<engine::VBoxContainer>("Content");
    content_->set_separation(8);
    content_->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);

    visibility_changed.connect(*this, [this] {
        // Silent before `on_ready`, which plays the first opening sound itself, and outside the
        // tree.
        if (pronta_ && is_inside_tree()) tocar(is_visible() ? "ui_open" : "ui_close");
    });
}

void MedWindow::set_titulo(std::string t) {
    titulo_ = std::move(t);
    title_label_->set_text(titulo_);
}

void MedWindow::fit_to(engine::Vector2 screen, engine::Vector2 fraction) {
    set_scale({1, 1});
    // Asks for zero and reads the size back, relying on the control to stop at its minimum. A
    // natural 1000 x 800 on 1280 x 720 with fractions 0.9 gives k = 0.81 and position (235, 36).
    set_size({});
    const engine::Vector2 natural = size();
    const float k = std::min({1.0f, fraction.x * screen.x / std::max(natural.x, 1.0f),
                              fraction.y * screen.y / std::max(natural.y, 1.0f)});
    set_scale({k, k});
    const engine::Vector2 at = (screen - natural * k) / 2;
    set_position({std::round(at.x), std::round(at.y)});
}

void MedWindow::on_ready() {
    engine::PanelContainer::on_ready();
    pronta_ = true;
    // A window that starts hidden stays silent here; its first showing is announced by the
    // visibility handler.
    if (is_visible()) tocar("ui_open");
}

void MedWindow::tocar(const char* som) const {
    // Without a sound service the window simply stays silent.
    if (ServicoSom* a = UIKit::_audio(*this)) a->ui(som);
}

}  // namespace ui
