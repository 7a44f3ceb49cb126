#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A read-only tree of files addressed by relative paths such as "data/itens.json".
// Paths are checked by the caller (`GameData`) before they reach a source.
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual bool exists(const std::string& rel) const = 0;
    virtual std::optional<std::string> read(const std::string& rel) const = 0;
    // Names (not paths) of the files and folders directly inside `rel_dir`.
    virtual std::vector<std::string> list(const std::string& rel_dir) const = 0;
};

class DirectorySource : public FileSource {
public:
    explicit DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}
    bool exists(const std::string& rel) const override;
    std::optional<std::string> read(const std::string& rel) const override;
    std::vector<std::string> list(const std::string& rel_dir) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Whole-file helpers for paths on disk.
std::optional<std::string> read_file(const std::filesystem::path& p);

}  // namespace engine
