#include "ui/texto_limpo.hpp"

#include <cstdint>

#include "engine/core/utf8.hpp"

namespace ui {

std::string texto_limpo(std::string_view texto, size_t max_pontos) {
    std::string valido;
    if (!engine::utf8_valid(texto)) {
        valido = engine::utf8_sanitize(texto);
        texto = valido;
    }
    std::string out;
    out.reserve(texto.size());
    size_t pontos = 0;
    for (size_t i = 0; i < texto.size() && pontos < max_pontos;) {
        auto c = static_cast<uint8_t>(texto[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        bool controle = c < 0x20 || c == 0x7F;
        // U+0080..U+009F are C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < texto.size()) {
            auto d = static_cast<uint8_t>(texto[i + 1]);
            controle = d >= 0x80 && d <= 0x9F;
        }
        if (!controle) {
            out.append(texto.substr(i, n));
            ++pontos;
        }
        i += n;
    }
    return out;
}

}  // namespace ui
