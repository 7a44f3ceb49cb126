/*
 * Moves whole files between disk and memory strings in binary mode, so bytes pass unchanged, and
 * hands failures back as a Result with a message. Writing and removing walk their lists in order
 * and stop at the first failure; entries handled before it stay done.
 */
#include "io/file_io.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/game_data.hpp"

namespace tools::io {

FileIo::Result FileIo::read(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, "cannot read " + path.string()};
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return {false, "cannot read " + path.string()};
    return {true, ""};
}

FileIo::Result FileIo::write_all(const std::filesystem::path& root,
                                 const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [rel, bytes] : files) {
        if (!engine::GameData::is_safe_relative(rel)) return {false, "unsafe output path " + rel};
        std::filesystem::path p = root / rel;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        // create_directories also returns false for a folder that already exists, so the error
        // code decides.
        if (ec) return {false, "cannot create " + p.parent_path().string() + ": " + ec.message()};
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a failure that shows only then, such as a full disk, is
        // still caught by the test below.
        out.close();
        if (!out) return {false, "cannot write " + p.string()};
    }
    return {true, ""};
}

FileIo::Result FileIo::remove_all(const std::filesystem::path& root,
                                  const std::vector<std::string>& files) {
    for (const std::string& rel : files) {
        if (!engine::GameData::is_safe_relative(rel)) return {false, "unsafe output path " + rel};
        std::error_code ec;
        std::filesystem::remove(root / rel, ec);
        // A file that does not exist leaves ec clear.
        if (ec) return {false, "cannot remove " + (root / rel).string() + ": " + ec.message()};
    }
    return {true, ""};
}

}  // namespace tools::io
