/*
 * Builds the end-of-stage window once, in the constructor, and keeps plain pointers to children
 * that the node tree owns. show_result fills in the values and mostrar then shows the window and
 * fits it to the screen, so in that order the fit works on the new text. A press on a button goes
 * out again as one of the window's own signals; nothing here changes the scene or hides the
 * window.
 */
#include "scenes/jogo/result_window.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/components/big_button.hpp"
#include "ui/star_row.hpp"
#include "ui/tempo_texto.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using ui::UIKit;

ResultWindow::ResultWindow() : ui::MedWindow("ResultWindow") {
    set_titulo("Fase concluida!");
    set_custom_minimum_size({LARGURA_MIN, 0});

    auto* col = content()->make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(14);
    auto estrelas = std::make_unique<ui::StarRow>("Estrelas");
    estrelas->set_star_px(ESTRELA_PX);
    estrelas->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    estrelas_ = col->add(std::move(estrelas));

    resumo_ = col->add(UIKit::lbl("", TEXTO_PX, UIKit::TEXTO, engine::HorizontalAlignment::Center,
                                  UIKit::contorno_texto(TEXTO_PX)));
    resumo_->set_name("Resumo");

    auto* fila = col->make_child<engine::HBoxContainer>("Botoes");
    fila->set_separation(SEPARACAO_BOTOES);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);
    auto mapa_b = UIKit::make_button("pedra", "MD", "Mapa");
    mapa_b->set_name("Mapa");
    mapa_btn_ = fila->add(std::move(mapa_b));
    auto repetir_b = UIKit::make_button("madeira", "MD", "Repetir");
    repetir_b->set_name("Repetir");
    repetir_btn_ = fila->add(std::move(repetir_b));
    auto proxima_b = std::make_unique<ui::BigButton>("Proxima", "Proxima fase");
    proxima_b->variant = "esmeralda";
    proxima_b->size_name = "MD";
    proxima_b->apply();
    proxima_btn_ = fila->add(std::move(proxima_b));

    mapa_btn_->pressed.connect(*this, [this] { mapa.emit(); });
    repetir_btn_->pressed.connect(*this, [this] { repetir.emit(); });
    proxima_btn_->pressed.connect(*this, [this] { proxima.emit(); });
    // Closing goes out as the map signal, so a listener needs no fourth case.
    fechar.connect(*this, [this] { mapa.emit(); });
}

std::string ResultWindow::tempo(double seconds) {
    return ui::tempo_texto(seconds);
}

std::string ResultWindow::texto(double seconds, double par, int64_t deaths, int64_t gold,
                                bool new_best) {
    // fmt's sprintf accepts the 64-bit counts with a plain %d, which the C function would not. The
    // record line brings its own line break, so without a record no blank line is left at the end.
    return fmt::sprintf("Tempo %s  (3 estrelas ate %s)\nMortes: %d\nOuro ganho: %d%s",
                        tempo(seconds), tempo(par), deaths, gold,
                        new_best ? "\nNovo recorde!" : "");
}

void ResultWindow::show_result(int64_t stars, double seconds, double par, int64_t deaths,
                               int64_t gold, bool has_next, bool new_best) {
    // Clamped while still 64 bits wide and narrowed after that. With a maximum of 3, a count of 5
    // lights 3 stars and -1 lights none.
    estrelas_->set_count(static_cast<int>(std::clamp<int64_t>(stars, 0, estrelas_->maximo())));
    resumo_->set_text(texto(seconds, par, deaths, gold, new_best));
    proxima_btn_->set_visible(has_next);
}

void ResultWindow::mostrar(engine::Vector2 tela) {
    show();
    fit_to(tela, FRACAO_TELA);
}

}  // namespace scenes
