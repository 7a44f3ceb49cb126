#include "ui/texto_limpo.hpp"

#include <cstdint>

#include "engine/core/utf8.hpp"

namespace ui {

std::string texto_limpo(std::string_view texto, size_t max) {
    const std::string bom = engine::utf8_sanitize(texto);
    std::string out;
    out.reserve(bom.size());
    size_t pontos = 0;
    for (size_t i = 0; i < bom.size() && pontos < max;) {
        const auto b = static_cast<uint8_t>(bom[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (b < 0x20 || b == 0x7F) {
            if (b == '\n' || b == '\t' || b == '\r') {
                out += ' ';
                ++pontos;
            }
            i += 1;
            continue;
        }
        // U+0080..U+009F: C1 controls, two bytes starting with 0xC2.
        if (b == 0xC2 && i + 1 < bom.size() && static_cast<uint8_t>(bom[i + 1]) < 0xA0) {
            i += 2;
            continue;
        }
        out.append(bom, i, n);
        i += n;
        ++pontos;
    }
    return out;
}

}  // namespace ui
