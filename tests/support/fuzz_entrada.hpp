#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "support/byte_mutations.hpp"

namespace support {

// Silences the log while it lives: readers log what they refuse, and a fuzz run
// hands them millions of inputs to refuse.
class LogCalado {
  public:
    LogCalado() {
        engine::set_log_sink([](engine::LogLevel, const std::string&) {});
    }
    ~LogCalado() { engine::set_log_sink({}); }
    LogCalado(const LogCalado&) = delete;
    LogCalado& operator=(const LogCalado&) = delete;
};

// Inputs made of several pieces (the files of a map, a sequence of messages) as
// one stream of bytes for the fuzz targets: each piece is a two-byte
// little-endian length and that many bytes. A length past the end takes what
// is left, so every stream splits into pieces.
inline std::vector<std::span<const uint8_t>> partes(std::span<const uint8_t> bytes) {
    std::vector<std::span<const uint8_t>> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t n = bytes[pos];
        if (pos + 1 < bytes.size()) n |= size_t(bytes[pos + 1]) << 8;
        pos = std::min(bytes.size(), pos + 2);
        n = std::min(n, bytes.size() - pos);
        out.push_back(bytes.subspan(pos, n));
        pos += n;
    }
    return out;
}

// A path of this process for the files a target writes: in memory where the
// system has such a folder, since the atomic writes sync every file.
inline std::filesystem::path caminho_temporario(const std::string& nome) {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    return base / ("cliente_" + nome + "_" + std::to_string(::getpid()));
}

inline std::string_view como_texto(std::span<const uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The stream that `partes` splits back into these pieces (each under 64 KiB).
inline std::vector<uint8_t> juntar(const std::vector<std::vector<uint8_t>>& pedacos) {
    std::vector<uint8_t> out;
    for (const auto& p : pedacos) {
        out.push_back(uint8_t(p.size()));
        out.push_back(uint8_t(p.size() >> 8));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

inline std::vector<uint8_t> bytes_de(std::string_view s) {
    return {s.begin(), s.end()};
}

// The fixed-seed run of a target of several pieces: each iteration damages one
// or two pieces of a seed in turn and, now and then, drops, repeats or swaps
// whole pieces, so that the others stay valid and the damage reaches the code
// behind the first reader. Gives the first iteration `verificar` rejects, or -1.
template <class Verificar>
int primeira_recusa_partes(const std::vector<std::vector<std::vector<uint8_t>>>& sementes,
                           Verificar verificar, int voltas = 20000) {
    std::mt19937 rng(20261231);  // fixed, so that a failure repeats
    for (int it = 0, n = voltas_do_build(voltas); it < n; ++it) {
        std::vector<std::vector<uint8_t>> p = sementes[it % sementes.size()];
        if (p.empty()) p.emplace_back();
        for (int k = 1 + int(rng() % 2); k > 0; --k) {
            auto& alvo = p[rng() % p.size()];
            alvo = mutate(std::move(alvo), rng);
        }
        switch (rng() % 8) {
            case 0:
                p.erase(p.begin() + long(rng() % p.size()));
                break;
            case 1:
                p.push_back(p[rng() % p.size()]);
                break;
            case 2:
                std::swap(p[rng() % p.size()], p[rng() % p.size()]);
                break;
            default:
                break;
        }
        if (!verificar(juntar(p))) return it;
    }
    return -1;
}

}  // namespace support
