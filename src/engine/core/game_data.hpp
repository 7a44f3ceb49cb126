#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_source.hpp"

namespace engine {

// The read-only game data: one root folder with overlays (update packs) mounted
// over it; the newest overlay that has a file wins. Every read of game data goes
// through here.
class GameData {
public:
    static GameData& instance();

    // Finds the root: the CLIENTE_DATA environment variable, then "data" beside
    // the executable or in a parent of its folder. Returns false when none exists.
    bool find_root(const std::filesystem::path& executable);
    void set_root(const std::filesystem::path& root);
    const std::filesystem::path& root() const { return root_; }

    void mount(std::shared_ptr<FileSource> overlay);
    void unmount_all();

    bool exists(const std::string& rel) const;
    std::optional<std::string> read(const std::string& rel) const;
    // Union of the names in every layer, sorted, without repeats.
    std::vector<std::string> list(const std::string& rel_dir) const;

    // A relative path made of plain components: no root, no "..", no "\" and no
    // empty parts. Game data is never read outside its root.
    static bool is_safe_relative(const std::string& rel);

private:
    std::filesystem::path root_;
    std::unique_ptr<DirectorySource> base_;
    std::vector<std::shared_ptr<FileSource>> overlays_;
};

}  // namespace engine
