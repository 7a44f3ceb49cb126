/*
 * Reads whole files and lists folders under a root, reporting failure as nullopt, false or missing
 * names instead of a filesystem exception.
 */
#include "engine/core/file_source.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const fs::path& p) {
    std::error_code ec;
    // Refuses folders, which some systems let a stream open.
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    return std::move(ss).str();
}

bool DirectorySource::exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(root_ / rel, ec);
}

std::optional<std::string> DirectorySource::read(const std::string& rel) const {
    return read_file(root_ / rel);
}

std::vector<std::string> DirectorySource::list(const std::string& rel_dir) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder gives an empty list; an error midway ends the loop and keeps the names
    // found so far.
    for (fs::directory_iterator it(root_ / rel_dir, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(it->path().filename().string());
    }
    // Directory iteration has no set order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
