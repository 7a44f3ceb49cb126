/*
 * Measures and draws short texts in the UI font, which each call fetches through `fonte`. When the
 * font cannot be loaded, measuring gives a zero size and drawing does nothing.
 */
#include "ui/texto_widget.hpp"

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

std::shared_ptr<engine::Font> TextoWidget::fonte(int size) {
    return engine::Font::load(UIKit::FONTE_UI, size);
}

engine::Vector2 TextoWidget::medida(int size, std::string_view text) {
    auto f = fonte(size);
    if (!f) return {};
    return {f->string_width(text), static_cast<float>(f->line_height())};
}

void TextoWidget::escrever(engine::DrawList& list, int size, std::string_view text,
                           engine::Vector2 baseline, engine::Color color, int contorno) {
    auto f = fonte(size);
    if (!f || text.empty()) return;
    engine::TextStyle estilo;
    estilo.outline_size = contorno;
    estilo.outline_color = UIKit::CONTORNO;
    list.draw_string(*f, baseline, text, color, estilo);
}

void TextoWidget::centrado(engine::DrawList& list, int size, std::string_view text, float x,
                           float y, engine::Color color, int contorno) {
    engine::Vector2 m = medida(size, text);
    // A text 40 wide with line height 20, centred at (100, 50), starts at x = 80 with its baseline
    // at 56, which puts the letters around `y`.
    escrever(list, size, text, {x - m.x / 2, y + 0.3f * m.y}, color, contorno);
}

}  // namespace ui
