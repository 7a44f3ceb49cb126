#include "engine/core/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMP_MARK = ".tmp";

// A rename is durable only once the folder holding the new name is on disk.
bool sync_folder(const fs::path& file) {
    fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<long> atomic_temp_owner(std::string_view name) {
    size_t mark = name.rfind(TEMP_MARK);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    std::string_view rest = name.substr(mark + TEMP_MARK.size());
    size_t sep = rest.find('_');
    if (sep == std::string_view::npos) return std::nullopt;
    std::string_view pid = rest.substr(0, sep), number = rest.substr(sep + 1);
    // Ten digits hold every uint32_t; a longer run is not ours.
    if (!all_digits(pid) || pid.size() > 10 || !all_digits(number) || number.size() > 10) {
        return std::nullopt;
    }
    return std::stol(std::string(pid));
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
    std::error_code ec;
    if (target_.has_parent_path()) fs::create_directories(target_.parent_path(), ec);
    temp_ = target_;
    // The number is unique within the process even when threads write at once
    // (the local development server's writes run beside the client's in tests).
    static std::atomic<uint32_t> seq{Random::randi()};
    temp_ += std::string(TEMP_MARK) + std::to_string(::getpid()) + "_" + std::to_string(seq++);
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) fail("cannot create " + temp_.string());
}

AtomicFile::~AtomicFile() {
    if (file_) std::fclose(file_);
    if (!committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void AtomicFile::fail(const std::string& what) {
    failed_ = true;
    if (error_.empty()) error_ = what + ": " + std::strerror(errno);
}

bool AtomicFile::write(std::string_view bytes) {
    if (!ok()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail("cannot write " + temp_.string());
    }
    return ok();
}

bool AtomicFile::commit() {
    if (!ok()) return false;
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) {
        fail("cannot flush " + temp_.string());
        return false;
    }
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        failed_ = true;
        error_ = "cannot replace " + target_.string() + ": " + ec.message();
        return false;
    }
    committed_ = true;
    // The new content is in place either way; only its survival across a
    // power loss is in doubt.
    if (!sync_folder(target_)) {
        log_warning("AtomicFile", "cannot sync the folder of {}: {}", target_.string(),
                    std::strerror(errno));
    }
    return true;
}

WriteResult write_file_atomic(const fs::path& target, std::string_view bytes) {
    AtomicFile f(target);
    f.write(bytes);
    if (f.commit()) return {true, {}};
    return {false, f.error()};
}

}  // namespace engine
