/*
 * Builds the sound and graphics rows from two tables and connects each control to the service that
 * owns its value. Slider moves write to the volume service at once, and graphics buttons step
 * through a fixed list of values. Labels are read back from the services, by atualizar_volumes for
 * sound and by ciclar for graphics. Opening creates a separate layer holding backdrop and window,
 * and removing that layer removes both.
 */
#include "game/hud/settings_window.hpp"

#include <fmt/printf.h>

#include <cmath>
#include <memory>

#include "engine/input/key_codes.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/luz.hpp"
#include "ui/servico_som.hpp"
#include "ui/servico_volumes.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Variant;
using ui::Luz;
using ui::UIKit;

namespace {

const engine::Color CINZA = ui::rgb(0xa89f92);
constexpr float KNOB = 34.0f;

std::unique_ptr<engine::Control> separador() {
    auto r = std::make_unique<engine::ColorRect>("Separador");
    r->set_color(UIKit::cor("ouro_escuro"));
    r->set_custom_minimum_size({0, 2});
    r->set_mouse_filter(engine::MouseFilter::Ignore);
    return r;
}

// Name over detail, left-aligned, the pair filling the row's free width.
engine::VBoxContainer* textos(engine::Node& linha, const std::string& nome, int px,
                              const std::string& detalhe, bool quebra) {
    // The column expands by default; a caller that wants a fixed width must change the flag on the
    // returned column.
    auto* col = linha.make_child<engine::VBoxContainer>("Textos");
    col->set_separation(0);
    col->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    col->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    auto* n =
        col->add(UIKit::lbl(nome, px, UIKit::cor("ouro"), engine::HorizontalAlignment::Left, 4));
    n->set_name("Nome");
    auto* d = col->add(UIKit::lbl(detalhe, 14, CINZA, engine::HorizontalAlignment::Left, 3));
    d->set_name("Detalhe");
    // Wrapping is chosen by the caller: the graphics details use it, the volume ones do not.
    if (quebra) d->set_autowrap(true);
    return col;
}

std::shared_ptr<engine::StyleBoxFlat> knob(engine::Color c) {
    // A corner radius of half the side turns the square box into a disc.
    return UIKit::box(c, KNOB / 2, UIKit::cor("ouro_escuro"), 3);
}

engine::Button* botao(engine::Node& pai, const char* nome, std::string_view variante,
                      std::string texto, engine::Vector2 tam, int px) {
    auto b = UIKit::make_button(variante, "SM", std::move(texto));
    b->set_name(nome);
    // Styled again after creation to apply the caller's text size.
    UIKit::style_button(*b, variante, "SM", px, false, false);
    b->set_custom_minimum_size(tam);
    b->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    return pai.add(std::move(b));
}

}  // namespace

const std::vector<SettingsWindow::Opcao>& SettingsWindow::OPCOES() {
    // Built on the first call and shared by all windows. The order matters: a row's index here is
    // also the index of its button in opcoes_. The first value of a row doubles as its fallback in
    // indice_atual, so no row may have an empty list.
    static const std::vector<Opcao> opcoes = {
        {"Qualidade",
         "Automatica liga o modo leve se o FPS cair",
         {{"auto", "Automatica"}, {"alta", "Alta"}, {"leve", "Leve"}},
         [](const Luz& l) { return Variant(l.qualidade); },
         [](Luz& l, const Variant& v) { l.escolher_qualidade(v.as_string()); }},
        {"Limite de FPS",
         "Menos FPS = menos calor e bateria",
         {{0, "Sem limite"}, {60, "60"}, {30, "30"}},
         [](const Luz& l) { return Variant(l.limite_fps); },
         [](Luz& l, const Variant& v) {
             // The field is set first because applying and saving take no argument and work from
             // the settings themselves. The VSync and resolution rows keep the same order.
             l.limite_fps = static_cast<int>(v.as_int());
             l.aplicar_motor();
             l.salvar();
         }},
        {"VSync",
         "Sincroniza com a tela (sem rasgos)",
         {{true, "Ligado"}, {false, "Desligado"}},
         [](const Luz& l) { return Variant(l.vsync); },
         [](Luz& l, const Variant& v) {
             l.vsync = v.as_bool();
             l.aplicar_motor();
             l.salvar();
         }},
        {"Resolucao",
         "Desempenho desenha em 720p e amplia",
         {{"nitida", "Nitida"}, {"desempenho", "Desempenho"}},
         [](const Luz& l) { return Variant(l.resolucao); },
         [](Luz& l, const Variant& v) {
             l.resolucao = v.as_string();
             l.aplicar_motor();
             l.salvar();
         }},
    };
    return opcoes;
}

// The columns are filled from top to bottom in call order. The sliders and the mute button get
// their real state from atualizar_volumes, which the constructor does not call; abrir does so once
// the window is in the tree.
SettingsWindow::SettingsWindow(Luz* luz) : ui::MedWindow("SettingsWindow"), luz_(luz) {
    set_titulo("Configuracoes");
    set_process_unhandled_input(true);
    auto* col = content()->make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(14);
    col->set_custom_minimum_size({LARGURA, 0});
    montar_volumes(*col);
    col->add(separador());
    col->add(UIKit::titulo("Graficos", 24, UIKit::cor("ouro_brilho"),
                           engine::HorizontalAlignment::Left, 5));
    montar_opcoes(*col);
    col->add(separador());
    montar_rodape(*col);
    auto* dica = col->add(UIKit::lbl("As mudancas valem na hora e ficam salvas.", 16, CINZA,
                                     engine::HorizontalAlignment::Left, 3));
    dica->set_name("Dica");
}

// Looked up at each use, so a window made without settings of its own follows the shared ones.
Luz& SettingsWindow::luz() const {
    return luz_ ? *luz_ : Luz::get();
}

void SettingsWindow::montar_volumes(engine::Node& col) {
    for (const Linha& l : LINHAS) {
        auto* linha = col.make_child<engine::HBoxContainer>(std::string("Volume") + l.bus);
        linha->set_separation(14);
        // Replaces the expanding width from textos with a fixed minimum, so the slider takes the
        // free space and the sliders of all rows line up.
        auto* t = textos(*linha, l.nome, 22, l.detalhe, false);
        t->set_custom_minimum_size({230, 0});
        t->set_size_flags_horizontal(engine::SIZE_FILL);

        auto* s = linha->make_child<engine::HSlider>("Slider");
        s->set_range(0, 100);
        s->set_step(1);
        s->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        s->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        s->set_custom_minimum_size({0, KNOB});
        s->set_track_height(10);
        s->set_grabber_size({KNOB, KNOB});
        s->set_track_style(UIKit::box(ui::rgb(0x14110e), 5, UIKit::cor("contorno"), 1));
        s->set_fill_style(UIKit::box(UIKit::cor("ouro"), 5));
        s->set_grabber_style(knob(UIKit::cor("ouro")));
        // The hover handlers belong to the slider itself and touch nothing else, so they need no
        // link to the window.
        s->mouse_entered.connect(*s,
                                 [s] { s->set_grabber_style(knob(UIKit::cor("ouro_brilho"))); });
        s->mouse_exited.connect(*s, [s] { s->set_grabber_style(knob(UIKit::cor("ouro"))); });

        auto* v = linha->add(
            UIKit::lbl("0%", 22, UIKit::cor("texto"), engine::HorizontalAlignment::Right, 4));
        v->set_name("Valor");
        v->set_custom_minimum_size({66, 0});

        const std::string bus = l.bus;
        // Sliders run from 0 to 100 and the service takes fractions: 35 is stored as 0.35 and
        // shown as "35%". The label is updated even when no service is found.
        s->value_changed.connect(*this, [this, bus, v](double x) {
            if (ui::ServicoVolumes* a = ui::ServicoVolumes::de(*this))
                a->set_volume(bus, x / 100.0);
            v->set_text(fmt::sprintf("%d%%", static_cast<int>(std::lround(x))));
        });
        // The sample plays on release and only after a real change, so dragging does not trigger a
        // sound at every step.
        s->drag_ended.connect(*this, [this, bus](bool mudou) {
            if (mudou) amostra(bus);
        });
        // These pointers are for lookup only; the nodes themselves belong to the row.
        volumes_.push_back({bus, s, v});
    }
}

void SettingsWindow::montar_opcoes(engine::Node& col) {
    const auto& ops = OPCOES();
    // Exactly one button is pushed per table row, which keeps opcoes_ parallel to the table for
    // ciclar and botao_opcao.
    for (size_t i = 0; i < ops.size(); ++i) {
        auto* linha = col.make_child<engine::HBoxContainer>("Opcao" + std::to_string(i));
        linha->set_separation(14);
        textos(*linha, ops[i].nome, 20, ops[i].detalhe, true);
        engine::Button* b = botao(*linha, "Botao", "pedra", "", {200, 52}, 20);
        // The index is captured by value, since the loop variable is gone by the time of a press.
        b->pressed.connect(*this, [this, i] { ciclar(i); });
        opcoes_.push_back(b);
        b->set_text(ops[i].valores[indice_atual(ops[i], luz())].second);
    }
}

void SettingsWindow::montar_rodape(engine::Node& col) {
    auto* rodape = col.make_child<engine::HBoxContainer>("Rodape");
    rodape->set_separation(10);
    mudo_ = botao(*rodape, "Mudo", "pedra", "", {250, 64}, 20);
    mudo_->pressed.connect(*this, [this] {
        // Flips the state held by the service; the refresh that follows then reads the new state
        // for the button's label.
        if (ui::ServicoVolumes* a = ui::ServicoVolumes::de(*this)) a->set_mudo(!a->mudo());
        atualizar_volumes();
    });
    restaurar_ = botao(*rodape, "Restaurar", "pedra", "Restaurar padrao", {250, 64}, 20);
    restaurar_->pressed.connect(*this, [this] {
        // Restoring changes volumes behind the sliders' backs, so they must be refreshed by hand.
        if (ui::ServicoVolumes* a = ui::ServicoVolumes::de(*this)) a->restaurar_padrao();
        atualizar_volumes();
    });
    // The expanding spacer takes the spare width and pushes the last button to the right edge.
    rodape->add(UIKit::spacer(0, false))->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    aplicar_ = botao(*rodape, "Aplicar", "esmeralda", "Aplicar", {150, 64}, 24);
    // Nothing is left to apply at this point, as every control has already acted; the button just
    // closes the window.
    aplicar_->pressed.connect(*this, [this] { fechar.emit(); });
}

void SettingsWindow::atualizar_volumes() {
    ui::ServicoVolumes* a = ui::ServicoVolumes::de(*this);
    for (Volume& v : volumes_) {
        // A missing service or an unknown bus shows as 0%. A stored 0.354 becomes 35.4, then 35
        // for both slider and label.
        const double x = a ? a->vol(v.bus).value_or(0.0) * 100.0 : 0.0;
        const long r = std::lround(x);
        // Setting the value with its signal would send the rounded number back to the service,
        // turning a mere refresh into a change.
        v.slider->set_value_no_signal(static_cast<double>(r));
        v.valor->set_text(fmt::sprintf("%d%%", r));
    }
    const bool mudo = a && a->mudo();
    mudo_->set_text(mudo ? "Som: MUDO (ligar)" : "Som: ligado (silenciar)");
}

size_t SettingsWindow::indice_atual(const Opcao& op, const Luz& luz) {
    // Compares the stored value with each entry in turn. An FPS limit of 45 matches none of 0, 60
    // and 30, so the row shows its first label.
    const Variant atual = op.ler(luz);
    for (size_t i = 0; i < op.valores.size(); ++i)
        if (op.valores[i].first == atual) return i;
    return 0;
}

void SettingsWindow::ciclar(size_t i) {
    const Opcao& op = OPCOES()[i];
    // Steps to the next value and wraps at the end: for the FPS row, 60 at index 1 leads to 30 at
    // index 2, and then (2 + 1) % 3 returns to 0. From an unlisted value the step goes to index 1.
    const size_t prox = (indice_atual(op, luz()) + 1) % op.valores.size();
    op.aplicar(luz(), op.valores[prox].first);
    // Read again from the settings, so the label shows what they hold now and not merely what was
    // requested.
    opcoes_[i]->set_text(op.valores[indice_atual(op, luz())].second);
}

// Picks a sound suited to the bus just changed. Master and SFX share the last branch, and without
// a sound service nothing plays.
void SettingsWindow::amostra(const std::string& bus) const {
    ui::ServicoSom* som = ui::ServicoSom::de(*this);
    if (!som) return;
    if (bus == "UI") {
        som->ui("ui_confirm");
    } else if (bus == "Voz") {
        som->ui("ui_notify");
    } else if (bus == "Ambiente") {
        som->play("cast_magic", -6.0f);
    } else {
        som->play("hit_sword");
    }
}

// Null for a bus that has no row; valor answers the same way.
engine::HSlider* SettingsWindow::slider(const std::string& bus) const {
    for (const Volume& v : volumes_)
        if (v.bus == bus) return v.slider;
    return nullptr;
}

engine::Label* SettingsWindow::valor(const std::string& bus) const {
    for (const Volume& v : volumes_)
        if (v.bus == bus) return v.valor;
    return nullptr;
}

engine::Button* SettingsWindow::botao_opcao(const std::string& nome) const {
    const auto& ops = OPCOES();
    // The name is matched against the table, and the position found there selects the button.
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].nome == nome) return opcoes_[i];
    return nullptr;
}

void SettingsWindow::fit_to(engine::Vector2 tela) {
    ui::MedWindow::fit_to(tela, {0.96f, 0.94f});
}

bool SettingsWindow::on_unhandled_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Only a fresh press of Escape closes; held-key repeats and releases pass on. The physical key
    // is compared, so the keyboard layout does not matter.
    if (!k || !k->pressed || k->repeat || k->physical != engine::keys::ESCAPE) return false;
    // A hidden window must not swallow the key.
    if (!is_visible_in_tree()) return false;
    fechar.emit();
    return true;
}

SettingsWindow* SettingsWindow::abrir(engine::Node& host, Luz* luz) {
    if (!host.tree() || !host.tree()->root()) return nullptr;
    // The layer hangs from the root, not from the host, so it does not vanish with the host by
    // itself; the tree_exiting connection below takes care of that.
    auto* camada = host.tree()->root()->make_child<engine::CanvasLayer>(CAMADA, "Configuracoes");
    camada->set_process_mode(engine::ProcessMode::Always);
    auto* fundo = camada->make_child<engine::ColorRect>("Fundo");
    fundo->set_color(engine::Color(0, 0, 0, 0.62f));
    fundo->set_anchors_preset(engine::LayoutPreset::FullRect);
    fundo->set_mouse_filter(engine::MouseFilter::Stop);
    auto* janela = camada->make_child<SettingsWindow>(luz);
    // Done after the window has joined the layer, because the volume service is looked up starting
    // from the window.
    janela->atualizar_volumes();
    janela->fit_to(engine::Gui::of(*host.tree()).viewport_size());
    const engine::NodeRef ref = camada->ref();
    // Closing the window and the host leaving can both happen, in either order. The reference
    // covers a layer already gone, and the queue check covers one about to go. Both connections
    // name the layer as receiver, since it is what the lambda acts on.
    auto tirar = [ref] {
        if (engine::Node* c = ref.get(); c && !c->is_queued_for_deletion()) c->queue_free();
    };
    janela->fechar.connect(*camada, tirar);
    host.tree_exiting.connect(*camada, tirar);
    return janela;
}

}  // namespace hud
