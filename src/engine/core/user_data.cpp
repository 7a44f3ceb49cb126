/*
 * Turns names relative to one root folder into full paths and does the file work on them. Each
 * operation goes through path_of(), which refuses a name before the disk is touched, and reads the
 * root afresh, so set_root() affects later calls only. Failures come back as false, nullopt or a
 * WriteResult.
 */
#include "engine/core/user_data.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset.
fs::path default_root() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "cliente";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "cliente";
    }
    return fs::temp_directory_path() / "cliente";
}

// Another instance of the program may be writing right now: its temporary
// files stay. Our own id counts as gone, since nothing of ours is open yet.
bool writer_running(long pid) {
    // kill() gives zero and negative ids a meaning of their own (process groups), so they must not
    // reach it.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does, under
    // another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

fs::path& root_ref() {
    static fs::path r = default_root();
    return r;
}

}  // namespace

const fs::path& UserData::root() {
    return root_ref();
}

void UserData::set_root(const fs::path& root) {
    root_ref() = root;
}

std::optional<fs::path> UserData::path_of(const std::string& rel) {
    if (!GameData::is_safe_relative(rel)) return std::nullopt;
    return root() / rel;
}

bool UserData::exists(const std::string& rel) {
    auto p = path_of(rel);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

std::optional<std::string> UserData::read(const std::string& rel) {
    auto p = path_of(rel);
    if (!p) return std::nullopt;
    return read_file(*p);
}

WriteResult UserData::write(const std::string& rel, std::string_view bytes) {
    auto p = path_of(rel);
    if (!p) return {false, "invalid file name: " + rel};
    return write_file_atomic(*p, bytes);
}

bool UserData::remove(const std::string& rel) {
    auto p = path_of(rel);
    std::error_code ec;
    return p && fs::remove(*p, ec);
}

// Both names are checked before anything moves.
bool UserData::rename(const std::string& from, const std::string& to) {
    auto a = path_of(from), b = path_of(to);
    if (!a || !b) return false;
    std::error_code ec;
    fs::rename(*a, *b, ec);
    return !ec;
}

int UserData::remove_leftover_temps() {
    int removed = 0;
    std::error_code ec;
    // When the root does not exist, `ec` is set and the loop never starts.
    fs::recursive_directory_iterator it(root(), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // is_regular_file() follows links, so links are ruled out separately.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        auto owner = atomic_temp_owner(it->path().filename().string());
        if (!owner || writer_running(*owner)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace engine
