#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes a file so that a crash never leaves it half-written: the bytes go to a
// temporary file beside it, which replaces the target only on `commit`. Dropping
// the writer before `commit` removes the temporary file and keeps the old one.
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return file_ != nullptr && !failed_; }
    bool write(std::string_view bytes);
    // Flushes to disk, renames over the target and syncs the folder, so the
    // new name survives a power loss too; false (and the old file kept) on any
    // failure.
    bool commit();
    const std::string& error() const { return error_; }

  private:
    void fail(const std::string& what);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    std::string error_;
};

struct WriteResult {
    bool ok = false;
    std::string error;
};

// The writer's process id when `name` is the name of one of its temporary
// files ("<file>.tmp<pid>_<number>"), else nullopt.
std::optional<long> atomic_temp_owner(std::string_view name);

// One-shot atomic write of a whole file (folders are created as needed).
WriteResult write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

}  // namespace engine
