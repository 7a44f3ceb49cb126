/*
 * Resolves relative data paths against a base folder and the overlays mounted over it. Lookups
 * first pass the path check, then ask the overlays from last mounted to first, and the base last.
 * Listing merges the layers instead of stopping at the first. Until a root is set, only the
 * overlays answer.
 */
#include "engine/core/game_data.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace engine {

namespace fs = std::filesystem;

GameData& GameData::instance() {
    static GameData g;
    return g;
}

bool GameData::find_root(const fs::path& executable) {
    std::error_code ec;
    if (const char* env = std::getenv("CLIENTE_DATA"); env && *env) {
        // This folder is taken as it is, without the check for subfolders made below; a bad value
        // is logged and the search goes on.
        if (fs::is_directory(env, ec)) {
            set_root(env);
            return true;
        }
        log_warning("GameData", "CLIENTE_DATA aponta para uma pasta inexistente: {}", env);
    }
    fs::path dir = fs::absolute(executable, ec).parent_path();
    // Tries the executable's folder and up to three parents. A "data" folder counts only if it
    // holds "data" or "game".
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "data" / "data", ec) || fs::is_directory(dir / "data" / "game", ec)) {
            set_root(dir / "data");
            return true;
        }
        // The filesystem root is its own parent, so climbing further would repeat it.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return false;
}

void GameData::set_root(const fs::path& root) {
    root_ = root;
    base_ = std::make_unique<DirectorySource>(root);
}

void GameData::mount(std::shared_ptr<FileSource> overlay) {
    if (overlay) overlays_.push_back(std::move(overlay));
}

void GameData::unmount_all() { overlays_.clear(); }

bool GameData::is_safe_relative(const std::string& rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string::npos) return false;
    if (rel.find('\0') != std::string::npos || rel.find(':') != std::string::npos) return false;
    size_t start = 0;
    // `<=` lets a trailing slash be seen: for "data/" start becomes 5, equal to the size, and the
    // empty last part is refused.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        std::string_view part(rel.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool GameData::exists(const std::string& rel) const {
    if (!is_safe_relative(rel)) return false;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->exists(rel)) return true;
    }
    return base_ && base_->exists(rel);
}

std::optional<std::string> GameData::read(const std::string& rel) const {
    if (!is_safe_relative(rel)) return std::nullopt;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        // An overlay that cannot give the file is passed over, so an older layer may still supply
        // it.
        if (auto r = (*it)->read(rel)) return r;
    }
    if (!base_) return std::nullopt;
    return base_->read(rel);
}

std::vector<std::string> GameData::list(const std::string& rel_dir) const {
    // An empty path is refused for files but here means the top folder of each layer.
    if (!rel_dir.empty() && !is_safe_relative(rel_dir)) return {};
    std::vector<std::string> out;
    if (base_) out = base_->list(rel_dir);
    for (const auto& o : overlays_) {
        auto more = o->list(rel_dir);
        out.insert(out.end(), more.begin(), more.end());
    }
    std::sort(out.begin(), out.end());
    // `unique` drops only neighbouring repeats, so the sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
