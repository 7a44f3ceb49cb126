/*
 * Builds the slug in one pass, holding back each dash until a later kept character needs it.
 */
#include "game/world/slug_monstro.hpp"

namespace world {

std::string slug_monstro(std::string_view nome) {
    std::string out;
    out.reserve(nome.size());
    bool em_corrida = false;
    for (char ch : nome) {
        char c = ch;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // "--Ab  c!" gives "ab-c": the leading and trailing runs add nothing.
            if (em_corrida && !out.empty()) out += '-';
            em_corrida = false;
            out += c;
        } else {
            em_corrida = true;
        }
    }
    return out;
}

}  // namespace world
