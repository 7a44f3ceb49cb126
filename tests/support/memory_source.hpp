#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_source.hpp"

namespace support {

// Game data held in memory, for tests that build their own small data folder. Counts
// the reads so a test can tell that a cache answered.
class MemorySource : public engine::FileSource {
  public:
    std::map<std::string, std::string> files;
    mutable int reads = 0;

    bool exists(const std::string& rel) const override { return files.count(rel) > 0; }
    std::optional<std::string> read(const std::string& rel) const override {
        auto it = files.find(rel);
        if (it == files.end()) return std::nullopt;
        ++reads;
        return it->second;
    }
    std::vector<std::string> list(const std::string& rel_dir) const override {
        std::vector<std::string> out;
        std::string pre = rel_dir.empty() ? "" : rel_dir + "/";
        for (const auto& [k, v] : files) {
            if (k.compare(0, pre.size(), pre) != 0) continue;
            std::string rest = k.substr(pre.size());
            std::string name = rest.substr(0, rest.find('/'));
            if (out.empty() || out.back() != name) out.push_back(name);
        }
        return out;
    }
};

}  // namespace support
