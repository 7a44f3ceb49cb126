/*
 * Builds two indexes over an in-memory archive when it is opened, file names to member numbers and
 * a set of folder names, and answers later queries from them. exists() and list() look only at the
 * indexes, while read() goes on to the archive for the member's bytes. The indexes stay as open()
 * left them, and a failed open() hands back a null source with the reason in its error text.
 */
#include "engine/core/zip_source.hpp"

#include "engine/core/game_data.hpp"

namespace engine {

ZipSource::OpenResult ZipSource::open(const std::filesystem::path& path) {
    // Held in memory: the running game never keeps the pack file open, so a
    // newer pack can take its place (an open file cannot be replaced on Windows).
    std::optional<std::string> bytes = read_file(path);
    if (!bytes) return {false, nullptr, path.string() + ": cannot be read"};
    // The constructor is private, so std::make_shared could not call it; hence the plain new.
    std::shared_ptr<ZipSource> s(new ZipSource());
    ZipArchive::Result r = s->zip_.open_bytes(std::move(*bytes));
    if (!r.ok) return {false, nullptr, path.string() + ": " + r.error};
    s->dirs_.insert("");
    const std::vector<ZipArchive::Entry>& entries = s->zip_.entries();
    for (size_t index = 0; index < entries.size(); ++index) {
        const ZipArchive::Entry& e = entries[index];
        std::string name = e.name;
        if (e.is_directory) name.pop_back();
        if (!GameData::is_safe_relative(name)) {
            return {false, nullptr, path.string() + ": unsafe member name \"" + e.name + "\""};
        }
        // The first member of a name is the one read, as `ZipArchive::find` gives.
        if (!e.is_directory) s->files_.emplace(name, index);
        // Records each parent folder, since an archive need not hold entries for them: "a/b/c.txt"
        // adds "a", then "a/b".
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1)) {
            s->dirs_.insert(name.substr(0, slash));
        }
        if (e.is_directory) s->dirs_.insert(name);
    }
    return {true, std::move(s), {}};
}

bool ZipSource::exists(const std::string& rel) const {
    return files_.count(rel) > 0 || dirs_.count(rel) > 0;
}

// A folder, an unknown name and a failed inflate all give nullopt, so the caller cannot tell them
// apart.
std::optional<std::string> ZipSource::read(const std::string& rel) const {
    auto it = files_.find(rel);
    if (it == files_.end()) return std::nullopt;
    ZipArchive::ReadResult r = zip_.read(it->second);
    if (!r.ok) return std::nullopt;
    return std::move(r.data);
}

std::vector<std::string> ZipSource::list(const std::string& rel_dir) const {
    std::vector<std::string> out;
    if (!dirs_.count(rel_dir)) return out;
    // The trailing slash keeps siblings apart: for "ui" the prefix "ui/" accepts "ui/a.png" but
    // not "ui2/a.png".
    std::string prefix = rel_dir.empty() ? std::string() : rel_dir + "/";
    auto direct_child = [&](const std::string& path) -> std::optional<std::string> {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
            return std::nullopt;
        }
        std::string rest = path.substr(prefix.size());
        if (rest.find('/') != std::string::npos) return std::nullopt;
        return rest;
    };
    // Files come first, then folders, each group in the sorted order of its container.
    for (const auto& [f, index] : files_) {
        if (auto n = direct_child(f)) out.push_back(*n);
    }
    for (const auto& d : dirs_) {
        if (auto n = direct_child(d)) out.push_back(*n);
    }
    return out;
}

}  // namespace engine
