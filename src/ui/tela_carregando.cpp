/*
 * Builds a full-screen loading cover once, in the constructor, and afterwards switches and refills
 * its parts. `mostrar` resets the state and covers at full opacity, `on_process` moves the dots
 * and reveals the slow notice, `erro` replaces the text with a message and two buttons, and
 * `esconder` fades the cover out. `visivel_` turns false as soon as hiding begins, while the node
 * itself stays visible until the fade ends, so the logic tests that flag and not the node's
 * visibility.
 */
#include "ui/tela_carregando.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/luz.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Control;
using engine::HorizontalAlignment;
using engine::LayoutPreset;
using engine::MouseFilter;

namespace {

// Takes a node out of pointer handling, so that the overlay's own filter decides whether events
// are stopped, and returns it for use within an expression. The error buttons do not go through
// here, since they must receive presses.
template <class C>
C* passa(C* c) {
    c->set_mouse_filter(MouseFilter::Ignore);
    return c;
}

template <class C>
C* cobre(C* c) {
    c->set_anchors_preset(LayoutPreset::FullRect);
    return passa(c);
}

// Changes the alpha alone; the red, green and blue of the modulate stay as they are.
void definir_alfa(engine::CanvasItem& c, float a) {
    Color m = c.modulate();
    m.a = a;
    c.set_modulate(m);
}

}  // namespace

TelaCarregando::TelaCarregando() : Control(NOME) {
    set_anchors_preset(LayoutPreset::FullRect);
    // A pause must not freeze a cover that hides the screen.
    set_process_mode(engine::ProcessMode::Always);

    fundo_ = cobre(make_child<Control>("Fundo"));
    cobre(fundo_->make_child<engine::ColorRect>("Preto", Color(0, 0, 0, 1)));

    auto* meio = cobre(make_child<engine::CenterContainer>("Meio"));
    auto* centro = passa(meio->make_child<engine::VBoxContainer>("Centro"));
    centro->set_separation(14);

    texto_ = passa(centro->add(
        UIKit::lbl(TEXTO_PADRAO, 40, UIKit::cor("ouro_brilho"), HorizontalAlignment::Center, 8)));
    texto_->set_name("Texto");
    texto_->set_custom_minimum_size({640, 0});

    lento_ = passa(centro->add(
        UIKit::lbl(TEXTO_LENTO, 22, UIKit::cor("texto"), HorizontalAlignment::Center, 6)));
    lento_->set_name("Aviso");
    lento_->hide();

    caixa_erro_ = passa(centro->make_child<engine::VBoxContainer>("Erro"));
    caixa_erro_->set_separation(12);
    caixa_erro_->hide();
    texto_erro_ = passa(
        caixa_erro_->add(UIKit::lbl("", 26, UIKit::cor("texto"), HorizontalAlignment::Center, 6)));
    texto_erro_->set_name("Mensagem");
    texto_erro_->set_autowrap(true);
    texto_erro_->set_custom_minimum_size({640, 0});

    barra_fundo_ =
        passa(centro->make_child<engine::ColorRect>("Progresso", UIKit::cor("pedra_escura")));
    barra_fundo_->set_custom_minimum_size({LARGURA_BARRA, 8});
    barra_fundo_->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    barra_fundo_->hide();
    barra_ = passa(barra_fundo_->make_child<engine::ColorRect>("Barra", UIKit::cor("ouro")));
    barra_->set_rect({{0, 0}, {0, 8}});

    // The same resting state that `esconder` ends in: hidden, transparent and open to the pointer.
    hide();
    definir_alfa(*this, 0.0f);
    set_mouse_filter(MouseFilter::Ignore);
}

void TelaCarregando::mostrar(std::string texto, engine::Dictionary p_info,
                             engine::Dictionary opcoes) {
    curto_ = opcoes.get_bool("curto", false);
    texto_base_ = texto.empty() ? TEXTO_PADRAO : std::move(texto);
    info_ = std::move(p_info);
    // One clock reading serves both the elapsed time and the dots, so the animation starts at
    // exactly one dot.
    uint64_t agora_us = engine::Clock::ticks_usec();
    desde_ms_ = agora_us / 1000;

    erro_ = false;
    caixa_erro_->hide();
    lento_->hide();
    barra_fundo_->hide();
    texto_->set_visible(!curto_);

    modo_leve_ = Luz::get().leve;

    // The background of the previous call is released before the provider runs; a provider that
    // returns null leaves plain black.
    if (Node* velho = fundo_custom_.get()) velho->queue_free();
    fundo_custom_.reset();
    if (fundo_provider) {
        if (std::unique_ptr<Control> c = fundo_provider(info_)) {
            cobre(c.get());
            fundo_custom_ = fundo_->add_child(std::move(c))->ref();
        }
    }

    cobrir();

    pontos_ = !curto_;
    base_pontos_ = texto_base_;
    texto_->set_text(texto_base_);
    // `pontos_para` adds its own dots, so three at the end are cut first: "Carregando o mapa..."
    // starts as "Carregando o mapa." and grows back. In the light mode the text stays as given.
    if (pontos_ && !modo_leve_) {
        if (base_pontos_.ends_with("...")) base_pontos_.resize(base_pontos_.size() - 3);
        pontos_desde_us_ = agora_us;
        pontos_para(agora_us);
    }
    // `esconder` switches processing off, so each showing has to switch it on again.
    set_process(true);
}

void TelaCarregando::esconder(bool imediato) {
    // Also returns while a fade is running, which then finishes by itself.
    if (!visivel_) return;
    visivel_ = false;
    set_mouse_filter(MouseFilter::Ignore);
    pontos_ = false;
    set_process(false);
    parar_fade();
    // Outside the tree the final state is set directly, without a tween.
    if (imediato || !is_inside_tree()) {
        hide();
        definir_alfa(*this, 0.0f);
        return;
    }
    fade_ = create_tween();
    std::function<float()> alfa = [this] { return modulate().a; };
    std::function<void(float)> por_alfa = [this](float a) { definir_alfa(*this, a); };
    fade_->tween_property<float>(alfa, por_alfa, 0.0f, curto_ ? FADE_CURTO_S : FADE_S);
    fade_->tween_callback([this] {
        // `cobrir` kills this tween when the cover returns; the test also keeps the callback from
        // hiding a cover that counts as shown again.
        if (!visivel_) hide();
    });
}

void TelaCarregando::progresso(double f) {
    barra_fundo_->show();
    // `std::clamp` would let a NaN through, so a value that is not finite counts as 0, infinity
    // included. A fraction of 0.25 gives a bar 105 wide.
    double parte = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
    barra_->set_rect({{0, 0}, {LARGURA_BARRA * static_cast<float>(parte), 8}});
}

void TelaCarregando::erro(std::string msg, Operacao ao_tentar, Operacao ao_voltar) {
    // Set before anything else changes: `on_process` then leaves the slow notice hidden, and with
    // `pontos_` off it no longer writes dots into the hidden text.
    erro_ = true;
    pontos_ = false;
    texto_->hide();
    lento_->hide();
    barra_fundo_->hide();

    // A press may call `erro` again from inside the old button's handler: the
    // old row leaves the box now and is freed at the end of the frame.
    for (Node* n : caixa_erro_->children())
        if (n != texto_erro_) n->queue_free();
    texto_erro_->set_text(std::move(msg));
    ao_tentar_ = std::move(ao_tentar);
    ao_voltar_ = std::move(ao_voltar);

    auto* fila = passa(caixa_erro_->make_child<engine::HBoxContainer>("Botoes"));
    fila->set_separation(18);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);
    auto* tentar = fila->add(UIKit::make_button("esmeralda", "LG", "Tentar de novo"));
    tentar->set_name("Tentar");
    auto* voltar = fila->add(UIKit::make_button("sangue", "LG", "Voltar a cidade"));
    voltar->set_name("Voltar");
    // The handlers read the members at the moment of the press, so they run what the latest `erro`
    // stored.
    tentar->pressed.connect(*this, [this] { acionar(ao_tentar_); });
    voltar->pressed.connect(*this, [this] { acionar(ao_voltar_); });
    // Replaces the reference to the earlier row, so `botoes_erro` lists the new buttons only.
    fila_ = fila->ref();
    caixa_erro_->show();

    // Brings back a cover that was hidden or fading; one already shown needs no change.
    if (!visivel_) cobrir();
}

std::vector<engine::Button*> TelaCarregando::botoes_erro() const {
    std::vector<engine::Button*> out;
    // The flag is tested as well because the row outlasts the error: `mostrar` hides the box but
    // leaves the row in it.
    if (Node* fila = fila_.get(); fila && erro_)
        for (Node* n : fila->children())
            if (auto* b = dynamic_cast<engine::Button*>(n)) out.push_back(b);
    return out;
}

double TelaCarregando::segundos() const {
    return static_cast<double>(engine::Clock::ticks_msec() - desde_ms_) / 1000.0;
}

void TelaCarregando::on_process(double /*dt*/) {
    if (!visivel_) return;
    if (pontos_ && !modo_leve_) pontos_para(engine::Clock::ticks_usec());
    // The label's own visibility serves as the latch: once shown, the notice stays until
    // `mostrar`, `erro` or hiding. It appears in the short form too.
    if (!erro_ && !lento_->is_visible() && segundos() >= AVISO_LENTO_S) lento_->show();
}

void TelaCarregando::parar_fade() {
    if (fade_) fade_->kill();
    fade_.reset();
}

void TelaCarregando::cobrir() {
    // The fade must stop first, or it would go on lowering the alpha that is set here.
    parar_fade();
    visivel_ = true;
    show();
    definir_alfa(*this, 1.0f);
    set_mouse_filter(MouseFilter::Stop);
}

void TelaCarregando::acionar(const Operacao& op) {
    // Without an operation the press changes nothing and both buttons stay enabled.
    if (op.vazia()) return;
    // Done before the run: if the operation calls `erro`, the fresh row it makes stays enabled.
    for (engine::Button* b : botoes_erro()) b->set_disabled(true);
    // The operation may replace the stored ones (a new `erro`): run a copy.
    Operacao copia = op;
    copia();
}

void TelaCarregando::pontos_para(uint64_t agora_us) {
    auto passo = static_cast<uint64_t>(PASSO_PONTOS_S * 1e6);
    // A step is about 350000 microseconds. After 800000 the quotient is 2, which gives three dots;
    // after 1100000 it is 3, which wraps round to one.
    size_t n = 1 + static_cast<size_t>(((agora_us - pontos_desde_us_) / passo) % 3);
    std::string t = base_pontos_ + std::string(n, '.');
    // Runs on every frame, so the label is touched only when the number of dots changes.
    if (t != texto_->text()) texto_->set_text(std::move(t));
}

}  // namespace ui
