#pragma once

// The libFuzzer entry points of a fuzz target, for the clang build with
// CLIENTE_FUZZ. A target gives its check (true when the reader kept its
// promises) and its seeds; each input that breaks a promise aborts, and the
// seeds go into the corpus folder named on the command line, so that a short
// run starts from valid inputs instead of rediscovering the format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "support/fuzz_entrada.hpp"

namespace support {

// Writes the seeds into the first folder among the arguments (libFuzzer reads
// its corpus after this, at the start of the run).
inline void semear(int argc, char** argv, const std::vector<std::vector<uint8_t>>& sementes) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const std::filesystem::path dir = argv[i];
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return;
        for (size_t k = 0; k < sementes.size(); ++k) {
            std::ofstream(dir / ("semente_" + std::to_string(k)), std::ios::binary)
                .write(reinterpret_cast<const char*>(sementes[k].data()),
                       std::streamsize(sementes[k].size()));
        }
        return;
    }
}

}  // namespace support

// `verificar`: bool(std::span<const uint8_t>); `sementes`:
// std::vector<std::vector<uint8_t>>().
#define CLIENTE_ALVO_FUZZ(verificar, sementes)                                \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {            \
        support::semear(*argc, *argv, sementes());                            \
        return 0;                                                             \
    }                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        static support::LogCalado calado;                                     \
        if (!verificar(std::span<const uint8_t>(data, size))) std::abort();   \
        return 0;                                                             \
    }
