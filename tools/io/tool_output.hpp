#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools::io {

// What a generator makes: on success the files, each a path relative to the game
// data folder and its contents, in a fixed order; on failure why.
struct ToolOutput {
    bool ok = false;
    std::string error;
    std::vector<std::pair<std::string, std::string>> files;
};

}  // namespace tools::io
