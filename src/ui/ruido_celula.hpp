#pragma once

#include <cstdint>

namespace ui {

// The integer hash behind the tile noise of the generated landscapes (the
// lobby island and the world map's backdrop): equal cells and seeds always
// give the same value. Products wrap as unsigned numbers and the shift keeps
// the sign, so negative cells hash the same on every compiler.
inline int64_t ruido_celula(int64_t x, int64_t y, int64_t semente) {
    auto vezes = [](int64_t a, uint64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) * b);
    };
    int64_t h = vezes(x, 73856093u) ^ vezes(y, 19349663u) ^ vezes(semente, 83492791u);
    return vezes(h ^ (h >> 13), 1274126177u);
}

}  // namespace ui
