#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace support {

// The fixed-seed runs are this many times shorter in sanitizer builds: these
// run the readers ten to a hundred times slower, and look for what a damaged
// input does to memory rather than for rare inputs.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int DIVISOR_SANITIZADO = 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int DIVISOR_SANITIZADO = 20;
#else
inline constexpr int DIVISOR_SANITIZADO = 1;
#endif
#else
inline constexpr int DIVISOR_SANITIZADO = 1;
#endif

// `voltas` iterations of a fixed-seed run, shortened in sanitizer builds.
inline int voltas_do_build(int voltas) {
    return std::max(1, voltas / DIVISOR_SANITIZADO);
}

// A damaged copy of a valid input for the fixed-seed runs of the fuzz targets:
// a few edits among flipped and replaced bytes, cuts, insertions of bytes that
// readers treat specially, copied slices and little-endian words set to huge
// lengths. The caller's generator has a fixed seed, so a failure repeats.
inline std::vector<uint8_t> mutate(std::vector<uint8_t> b, std::mt19937& rng) {
    static const uint8_t especiais[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF, 24, 27, 28, 29};
    static const uint32_t enormes[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 4097, 2049, 0x10000};
    const int edicoes = 1 + int(rng() % 6);
    for (int e = 0; e < edicoes; ++e) {
        if (b.empty()) {
            b.push_back(uint8_t(rng()));
            continue;
        }
        const size_t pos = rng() % b.size();
        switch (rng() % 6) {
            case 0:
                b[pos] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:
                b[pos] = especiais[rng() % std::size(especiais)];
                break;
            case 2:
                b.erase(b.begin() + long(pos),
                        b.begin() + long(std::min(b.size(), pos + 1 + rng() % 8)));
                break;
            case 3:
                b.insert(b.begin() + long(pos), especiais[rng() % std::size(especiais)]);
                break;
            case 4: {
                const size_t de = rng() % b.size();
                const size_t n = std::min<size_t>(b.size() - de, 1 + rng() % 16);
                std::vector<uint8_t> fatia(b.begin() + long(de), b.begin() + long(de + n));
                b.insert(b.begin() + long(pos), fatia.begin(), fatia.end());
                break;
            }
            default: {
                const size_t at = pos & ~size_t(3);
                const uint32_t v = enormes[rng() % std::size(enormes)];
                for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
                    b[at + i] = uint8_t(v >> (8 * i));
                break;
            }
        }
    }
    return b;
}

// The fixed-seed run of a fuzz target: `voltas` damaged copies of the seeds, taken
// in turn, each handed to `verificar`. Gives the first iteration it rejects, or -1.
template <class Verificar>
int primeira_recusa(const std::vector<std::vector<uint8_t>>& sementes, Verificar verificar,
                    int voltas = 20000) {
    std::mt19937 rng(20261231);  // fixed, so that a failure repeats
    for (int it = 0, n = voltas_do_build(voltas); it < n; ++it) {
        if (!verificar(mutate(sementes[it % sementes.size()], rng))) return it;
    }
    return -1;
}

}  // namespace support
