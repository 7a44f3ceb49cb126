#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/atomic_file.hpp"

struct zip;

namespace engine {

// Read-only access to a ZIP archive. Members are listed in the archive's own
// order; a member is read whole into memory or extracted straight to a path that
// the caller chooses (member names never become paths here).
class ZipArchive {
public:
    struct Entry {
        std::string name;
        uint64_t size = 0;  // uncompressed
        bool is_directory = false;
    };
    struct Result {
        bool ok = false;
        std::string error;
    };
    struct ReadResult {
        bool ok = false;
        std::string data;
        std::string error;
    };

    // Members larger than this are not read into memory (extract them instead).
    static constexpr uint64_t kDefaultMaxRead = 256ull << 20;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ZipArchive(ZipArchive&& o) noexcept;
    ZipArchive& operator=(ZipArchive&& o) noexcept;

    Result open(const std::filesystem::path& path);
    // An archive held in memory: nothing keeps its file open, so the file can
    // be replaced (Windows locks open files) while the archive is in use.
    Result open_bytes(std::string bytes);
    void close();
    bool is_open() const { return zip_ != nullptr; }

    const std::vector<Entry>& entries() const { return entries_; }
    // Index of the first member with exactly this name, or -1.
    int64_t find(std::string_view name) const;

    ReadResult read(size_t index, uint64_t max_bytes = kDefaultMaxRead) const;
    // Written atomically: a failed extraction leaves no partial file behind.
    WriteResult extract(size_t index, const std::filesystem::path& dest) const;

private:
    // Streams a member to `sink`, checking that exactly its stated size arrives.
    template <class Sink>
    Result stream(size_t index, Sink&& sink) const;

    Result adopt(::zip* z, const std::string& label);

    ::zip* zip_ = nullptr;
    std::unique_ptr<std::string> bytes_;  // what zip_ reads, for open_bytes
    std::vector<Entry> entries_;
};

}  // namespace engine
