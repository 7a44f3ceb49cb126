#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tools::io {

// The tools' file access: whole files in, whole files out, relative paths checked so
// that nothing is written outside the output folder.
class FileIo {
  public:
    struct Result {
        bool ok = false;
        std::string error;
    };

    static Result read(const std::filesystem::path& path, std::string& out);
    // Writes each (relative path, contents) under `root`, creating folders.
    static Result write_all(const std::filesystem::path& root,
                            const std::vector<std::pair<std::string, std::string>>& files);
    // Removes the files named (relative to `root`) that exist; missing ones are fine.
    static Result remove_all(const std::filesystem::path& root,
                             const std::vector<std::string>& files);
};

}  // namespace tools::io
