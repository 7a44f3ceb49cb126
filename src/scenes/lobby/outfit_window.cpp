/*
 * Builds the outfit editor around one look record, look_, which the controls change and the
 * preview shows. A control's signal reaches a handler that writes a field of look_ and calls
 * show_look; where other controls depend on that field, sync_controls follows. open_for and
 * reset_default replace the whole record, and only apply passes it on, to the account service and
 * to listeners of `aplicado`. The mount cards are built when their tab is first shown.
 */
#include "scenes/lobby/outfit_window.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/world/outfit_looks.hpp"
#include "scenes/lobby/mount_card.hpp"
#include "scenes/lobby/outfit_paleta.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/servico_conta.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

namespace {

using ui::UIKit;

constexpr engine::Vector2 PREVIEW{300, 340};
constexpr float PREVIEW_ZOOM = 3.0f;
// Grey given to tingir for the tab that is not shown; the next value does the same for the parts
// not being edited.
constexpr float CINZA_ABA = 0.7f;
constexpr float CINZA_PARTE = 0.65f;

// The dark, warmly lit box the preview stands in.
class PreviewStage : public engine::Control {
  public:
    PreviewStage() : engine::Control("Preview") {
        set_custom_minimum_size(PREVIEW);
        set_clip_contents(true);
        set_mouse_filter(engine::MouseFilter::Ignore);
        set_texture_filter(engine::TextureFilter::NEAREST);
    }

  protected:
    void on_draw(engine::DrawList& list) override {
        const engine::Vector2 s = size();
        list.draw_rect({{0, 0}, s}, UIKit::cor("contorno"));
        list.draw_rect({{3, 3}, s - engine::Vector2{6, 6}}, ui::rgb(0x1c1815));
        constexpr int DISCOS = 14;
        for (int i = 0; i < DISCOS; ++i) {
            // The discs share a centre and shrink, so their faint alphas add up to a glow that is
            // strongest in the middle. At a width of 300 the radii run from 165 down to about 12,
            // and the clipping set in the constructor cuts the largest at the sides.
            const float r = 0.55f * s.x * (1.0f - float(i) / DISCOS);
            list.draw_circle({s.x / 2, 0.55f * s.y}, r, {1, 0.62f, 0.25f, 0.03f});
        }
        std::vector<engine::Vector2> sombra;
        constexpr int PONTOS = 40;
        for (int i = 0; i < PONTOS; ++i) {
            const float a = 2.0f * float(M_PI) * float(i) / PONTOS;
            // A flattened ellipse, 70 pixels to each side and 22.4 up and down. It lies at 80 % of
            // the height, just under the 78 % at which the constructor places the outfit view.
            sombra.push_back({s.x / 2 + 70 * std::cos(a), 0.8f * s.y + 70 * 0.32f * std::sin(a)});
        }
        list.draw_polygon(sombra, {0, 0, 0, 0.4f});
    }
};

// The parent takes ownership of the button, and the returned pointer only refers to that child. A
// font_px of 0 keeps the font that the variant and size bring.
engine::Button* botao(engine::Node& pai, std::string_view variante, std::string_view tamanho,
                      std::string texto, engine::Vector2 minimo, int font_px = 0,
                      bool toggle = false) {
    auto b = UIKit::make_button(variante, tamanho, std::move(texto));
    if (font_px > 0) UIKit::style_button(*b, variante, tamanho, font_px);
    b->set_custom_minimum_size(minimo);
    b->set_toggle_mode(toggle);
    return pai.add(std::move(b));
}

void tingir(engine::Button* b, bool cheio, float cinza) {
    b->set_modulate(cheio ? engine::Color{1, 1, 1, 1} : engine::Color{cinza, cinza, cinza, 1});
}

// Entry `part` of "c" is the palette index of that part's colour, with 0 asked for as the
// fallback.
int64_t cor_da_parte(const world::LookRecord& look, int part) {
    return look.get_array("c").at_or_nil(size_t(part)).as_int(0);
}

}  // namespace

OutfitWindow::OutfitWindow() : ui::MedWindow("Visual") {
    set_titulo("Visual do personagem");
    auto* corpo = content()->make_child<engine::HBoxContainer>("Corpo");
    corpo->set_separation(18);

    auto* esq = corpo->make_child<engine::VBoxContainer>("Esquerda");
    esq->set_separation(10);
    auto* palco = esq->add(std::make_unique<PreviewStage>());
    // As a child of the stage the view is clipped to the box and drawn over its glow and shadow.
    preview_ = palco->make_child<ui::OutfitView>("OutfitView");
    preview_->set_scale({PREVIEW_ZOOM, PREVIEW_ZOOM});
    preview_->set_position({PREVIEW.x / 2, 0.78f * PREVIEW.y});
    auto* girar = esq->make_child<engine::HBoxContainer>("Girar");
    girar->set_alignment(engine::BoxContainer::Alignment::Center);
    girar->set_separation(12);
    esquerda_ = botao(*girar, "pedra", "SM", "<", {64, 56});
    auto* rot =
        girar->add(UIKit::lbl("Girar", 22, UIKit::TEXTO, engine::HorizontalAlignment::Center, 4));
    rot->set_custom_minimum_size({90, 0});
    direita_ = botao(*girar, "pedra", "SM", ">", {64, 56});
    esquerda_->pressed.connect(*this, [this] { turn(-1); });
    direita_->pressed.connect(*this, [this] { turn(1); });

    auto* dir = corpo->make_child<engine::VBoxContainer>("Direita");
    dir->set_separation(10);
    auto* abas = dir->make_child<engine::HBoxContainer>("Abas");
    abas->set_separation(8);
    tabs_[0] = botao(*abas, "madeira", "SM", "Cores", {150, 56});
    tabs_[1] = botao(*abas, "madeira", "SM", "Montaria", {150, 56});
    tabs_[0]->pressed.connect(*this, [this] { show_tab(0); });
    tabs_[1]->pressed.connect(*this, [this] { show_tab(1); });

    // Both pages take the room of the larger one, so the window keeps its
    // size and place when the tab changes.
    const engine::Vector2 pagina{MOUNT_COLS * (MOUNT_CARD_W + 6) + 18, 52 + 12 + 300};
    auto* cores = dir->make_child<engine::VBoxContainer>("Cores");
    // 708 by 364: five cards of 132 + 6 and 18 more across, then a 52 button row, the separation
    // of 12 and the 300 scroll area of the mount page. A change to any of those sizes has to be
    // repeated in this sum.
    cores->set_custom_minimum_size(pagina);
    cores->set_separation(12);
    tab_pages_[0] = cores;
    auto* partes = cores->make_child<engine::HBoxContainer>("Partes");
    partes->set_separation(8);
    partes->set_alignment(engine::BoxContainer::Alignment::Center);
    for (int i = 0; i < 4; ++i) {
        parts_[size_t(i)] =
            botao(*partes, "pedra", "SM", std::string(PART_NAMES[size_t(i)]), {104, 52}, 20);
        // i is captured by value, since the loop variable is gone by the time a press arrives.
        parts_[size_t(i)]->pressed.connect(*this, [this, i] { select_part(i); });
    }
    palette_ = cores->make_child<OutfitPaleta>("Paleta");
    palette_->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    palette_->picked.connect(*this, [this](int i) { on_palette_pick(i); });
    auto* extras = cores->make_child<engine::HBoxContainer>("Extras");
    extras->set_separation(8);
    extras->set_alignment(engine::BoxContainer::Alignment::Center);
    extras->add(UIKit::lbl("Addons", 20, UIKit::TEXTO, engine::HorizontalAlignment::Center, 4));
    for (int i = 0; i < 2; ++i) {
        addons_[size_t(i)] =
            botao(*extras, "pedra", "SM", fmt::format("Addon {}", i + 1), {110, 48}, 18, true);
        addons_[size_t(i)]->toggled.connect(*this, [this, i](bool on) { on_addon(i, on); });
    }
    extras->add(UIKit::spacer())->set_custom_minimum_size({14, 0});
    sexes_[0] = botao(*extras, "pedra", "SM", "Homem", {104, 48}, 18, true);
    sexes_[1] = botao(*extras, "pedra", "SM", "Mulher", {104, 48}, 18, true);
    // The two toggles act as one choice: on_sex ends in sync_controls, which sets both from "s",
    // so pressing the one already down does not leave both up.
    sexes_[0]->pressed.connect(*this, [this] { on_sex(0); });
    sexes_[1]->pressed.connect(*this, [this] { on_sex(1); });

    auto* montaria = dir->make_child<engine::VBoxContainer>("Montaria");
    montaria->set_separation(12);
    montaria->set_custom_minimum_size(pagina);
    tab_pages_[1] = montaria;
    auto* topo = montaria->make_child<engine::HBoxContainer>("Topo");
    topo->set_separation(10);
    montado_ = botao(*topo, "pedra", "SM", "Montado", {150, 52}, 20, true);
    montado_->toggled.connect(*this, [this](bool on) { on_montado(on); });
    sem_montaria_ = botao(*topo, "sangue", "SM", "Sem montaria", {180, 52}, 18);
    sem_montaria_->pressed.connect(*this, [this] {
        if (syncing_) return;
        // Mount and riding are cleared together, since on_montado does not allow riding without a
        // mount.
        look_.set("m", "");
        look_.set("r", int64_t{0});
        show_look();
        sync_controls();
    });
    auto* rolar = montaria->make_child<engine::ScrollContainer>("Rolar");
    rolar->set_custom_minimum_size({pagina.x, 300});
    mount_grid_ = rolar->make_child<engine::GridContainer>("Cards");
    mount_grid_->set_columns(MOUNT_COLS);
    mount_grid_->set_h_separation(6);
    mount_grid_->set_v_separation(6);
    montaria->hide();

    auto* rodape = content()->make_child<engine::HBoxContainer>("Rodape");
    rodape->set_alignment(engine::BoxContainer::Alignment::End);
    rodape->set_separation(10);
    padrao_ = botao(*rodape, "pedra", "MD", "Padrao", {});
    aplicar_ = botao(*rodape, "esmeralda", "MD", "Aplicar", {});
    padrao_->pressed.connect(*this, [this] { reset_default(); });
    aplicar_->pressed.connect(*this, [this] { apply(); });

    // This has to stay at the end: the calls below use the part buttons, tabs, pages, palette and
    // preview created above. The look starts as the default of the class in cls_ until open_for
    // brings another.
    look_ = world::OutfitLooks::default_look(cls_);
    show_tab(0);
    select_part(0);
    show_look();
    sync_controls();
}

// Gives null for an index outside 0 to 3; the getters below do the same outside 0 to 1.
engine::Button* OutfitWindow::part_button(int i) const {
    return i >= 0 && i < 4 ? parts_[size_t(i)] : nullptr;
}
engine::Button* OutfitWindow::addon_toggle(int i) const {
    return i >= 0 && i < 2 ? addons_[size_t(i)] : nullptr;
}
engine::Button* OutfitWindow::sex_toggle(int s) const {
    return s >= 0 && s < 2 ? sexes_[size_t(s)] : nullptr;
}
engine::Button* OutfitWindow::tab_button(int tab) const {
    return tab >= 0 && tab < 2 ? tabs_[size_t(tab)] : nullptr;
}

// Whatever was edited before is dropped, and the part and facing start again at 0. The tab stays
// as the user left it.
void OutfitWindow::open_for(const std::string& cls) {
    cls_ = cls;
    look_ = ui::OutfitView::look_of_class(*this, cls);
    facing_ = 0;
    preview_->set_dir(FACES[0]);
    select_part(0);
    show_look();
    sync_controls();
}

void OutfitWindow::select_part(int i) {
    part_ = std::clamp(i, 0, 3);
    for (int k = 0; k < 4; ++k) tingir(parts_[size_t(k)], k == part_, CINZA_PARTE);
    // The mark moves to the colour this part already has. set_selected emits nothing, so changing
    // the part never changes look_.
    palette_->set_selected(static_cast<int>(cor_da_parte(look_, part_)));
}

void OutfitWindow::reset_default() {
    look_ = world::OutfitLooks::default_look(cls_);
    show_look();
    select_part(part_);
    sync_controls();
}

void OutfitWindow::apply() {
    // The account is told before the signal goes out, so listeners run after set_look. Without an
    // account service the signal is still emitted.
    if (ui::ServicoConta* conta = ui::ServicoConta::de(*this)) conta->set_look(cls_, look_);
    // The look is a value: the copy shares nothing the editor changes later.
    const world::LookRecord copia = look_;
    aplicado.emit(copia);
}

void OutfitWindow::fit_to(engine::Vector2 viewport) {
    ui::MedWindow::fit_to(viewport, {0.96f, 0.94f});
}

void OutfitWindow::show_tab(int tab) {
    tab_ = std::clamp(tab, 0, 1);
    for (int k = 0; k < 2; ++k) {
        tab_pages_[size_t(k)]->set_visible(k == tab_);
        tingir(tabs_[size_t(k)], k == tab_, CINZA_ABA);
    }
    // The cards are made once, on the first visit. Earlier sync_controls calls ran with cards_
    // empty, so another is needed here to mark the card of the current mount.
    if (tab_ == 1 && !mounts_built_) {
        build_mounts();
        sync_controls();
    }
}

void OutfitWindow::turn(int step) {
    // % keeps the sign in C++, so 4 is added before the second one. From 0, a step of -1 gives -1,
    // then 3, and FACES[3] is facing 2; from 3, a step of +1 gives 0.
    facing_ = ((facing_ + step) % 4 + 4) % 4;
    preview_->set_dir(FACES[size_t(facing_)]);
}

// Every call appends a full set of cards; mounts_built_, tested in show_tab, keeps it to one.
void OutfitWindow::build_mounts() {
    mounts_built_ = true;
    for (const std::string& id : ui::OutfitView::mounts()) {
        auto* card = mount_grid_->make_child<MountCard>(id);
        card->picked.connect(*this, [this](const std::string& m) { on_mount(m); });
        cards_.push_back(card);
    }
}

void OutfitWindow::show_look() {
    preview_->apply_look(look_);
}

// Copies look_ onto the controls, the opposite way to the handlers. syncing_ is up meanwhile, so a
// handler reached by one of these setters returns before it writes to look_. An empty look leaves
// the controls as they are.
void OutfitWindow::sync_controls() {
    if (look_.empty()) return;
    syncing_ = true;
    const int64_t a = look_.get_int("a");
    // Bit i of "a" is addon i: with a = 2 the first toggle is up and the second down.
    for (int i = 0; i < 2; ++i) addons_[size_t(i)]->set_pressed_no_signal((a >> i) & 1);
    const int64_t s = look_.get_int("s");
    sexes_[0]->set_pressed_no_signal(s == 0);
    sexes_[1]->set_pressed_no_signal(s == 1);
    montado_->set_pressed_no_signal(look_.get_int("r") == 1);
    const std::string m = look_.get_string("m");
    for (MountCard* c : cards_) c->set_selected(c->id() == m);
    palette_->set_selected(static_cast<int>(cor_da_parte(look_, part_)));
    syncing_ = false;
}

void OutfitWindow::on_palette_pick(int index) {
    if (syncing_) return;
    // A short array is filled with zeros first, so that entry part_ exists: with one colour stored
    // and part 3 being edited, three zeros are added and the last is then overwritten. No
    // sync_controls is needed, as the palette marks the cell before it emits.
    engine::Array c = look_.get_array("c");
    while (c.size() < 4) c.push_back(engine::Variant(int64_t{0}));
    c.set(size_t(part_), engine::Variant(int64_t{index}));
    look_.set("c", c);
    show_look();
}

void OutfitWindow::on_addon(int bit, bool on) {
    if (syncing_) return;
    int64_t a = look_.get_int("a");
    // Only the given bit changes: a = 1 with bit 1 switched on gives 3, and switching bit 0 off
    // then gives 2.
    a = on ? (a | (int64_t{1} << bit)) : (a & ~(int64_t{1} << bit));
    look_.set("a", a);
    show_look();
}

void OutfitWindow::on_sex(int s) {
    if (syncing_) return;
    look_.set("s", int64_t{s});
    show_look();
    sync_controls();
}

void OutfitWindow::on_mount(const std::string& id) {
    if (syncing_) return;
    look_.set("m", id);
    // Picking a mount also starts riding, so sync_controls has to press "Montado" as well as move
    // the frame to the new card.
    look_.set("r", int64_t{1});
    show_look();
    sync_controls();
}

void OutfitWindow::on_montado(bool on) {
    if (syncing_) return;
    if (look_.get_string("m").empty()) {
        // The toggle has already gone down by itself, so it is put back up, without a signal that
        // would call this handler again. "r" is left as it was.
        montado_->set_pressed_no_signal(false);
        return;
    }
    look_.set("r", int64_t{on ? 1 : 0});
    show_look();
}

}  // namespace scenes
