#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/atomic_file.hpp"

namespace engine {

// The user data folder: settings, key bindings, session, saved login, the
// offline account and update packs. On Linux it follows XDG
// ($XDG_DATA_HOME/cliente, else ~/.local/share/cliente); tests point it at a
// folder of their own.
class UserData {
  public:
    static const std::filesystem::path& root();
    static void set_root(const std::filesystem::path& root);

    // Full path of a file inside the folder; nullopt for a name that would leave it.
    static std::optional<std::filesystem::path> path_of(const std::string& rel);

    static bool exists(const std::string& rel);
    static std::optional<std::string> read(const std::string& rel);
    static WriteResult write(const std::string& rel, std::string_view bytes);
    static bool remove(const std::string& rel);
    // Gives a file another name inside the folder, replacing what had it.
    static bool rename(const std::string& from, const std::string& to);
    // Removes, anywhere in the folder, the temporary files that atomic writes
    // of a process no longer running left behind; call at start, before any
    // write. Returns how many went.
    static int remove_leftover_temps();
};

}  // namespace engine
