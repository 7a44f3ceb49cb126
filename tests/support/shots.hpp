#pragma once

#include <cstdlib>
#include <filesystem>

namespace support {

// Where pictures for people go: RENDER_TEST_SHOTS, else "shots" beside the
// build's game data.
inline std::filesystem::path shots_dir() {
    if (const char* d = std::getenv("RENDER_TEST_SHOTS")) return d;
    if (const char* data = std::getenv("CLIENTE_DATA"))
        return std::filesystem::path(data).parent_path() / "shots";
    return std::filesystem::temp_directory_path();
}

}  // namespace support
