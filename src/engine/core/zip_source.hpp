#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_source.hpp"
#include "engine/core/zip_archive.hpp"

namespace engine {

// A ZIP archive (an update pack) seen as a tree of game data files, to be
// mounted over the installed data. The archive is read into memory when it is
// opened; members are inflated when read. It is refused whole when any member
// name is not a plain relative path, so a pack can never reach a file outside
// the game data.
class ZipSource : public FileSource {
  public:
    struct OpenResult {
        bool ok = false;
        std::shared_ptr<ZipSource> source;
        std::string error;
    };

    static OpenResult open(const std::filesystem::path& path);

    bool exists(const std::string& rel) const override;
    std::optional<std::string> read(const std::string& rel) const override;
    std::vector<std::string> list(const std::string& rel_dir) const override;

  private:
    ZipSource() = default;

    ZipArchive zip_;
    std::map<std::string, size_t> files_;  // member name to its index in zip_
    std::set<std::string> dirs_;  // every folder that holds a member, "" included
};

}  // namespace engine
