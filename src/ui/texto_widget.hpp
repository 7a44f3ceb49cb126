#pragma once

#include <memory>
#include <string_view>

#include "engine/core/math_types.hpp"

namespace engine {
class DrawList;
class Font;
}  // namespace engine

namespace ui {

// The numbers and short texts that slots, skill buttons and bars draw
// themselves: the UI font with a thick dark outline under the fill.
class TextoWidget {
  public:
    static constexpr int CONTORNO = 5;

    // The UI font at `size` pixels (loaded once per size); null when unreadable.
    static std::shared_ptr<engine::Font> fonte(int size);
    // Width and line height of `text` at `size`.
    static engine::Vector2 medida(int size, std::string_view text);
    // `text` with the left end of its baseline at `baseline`.
    static void escrever(engine::DrawList& list, int size, std::string_view text,
                         engine::Vector2 baseline, engine::Color color, int contorno = CONTORNO);
    // Centred at `x`, its baseline 0.3 of its line height below `y`.
    static void centrado(engine::DrawList& list, int size, std::string_view text, float x, float y,
                         engine::Color color, int contorno = CONTORNO);
};

}  // namespace ui
