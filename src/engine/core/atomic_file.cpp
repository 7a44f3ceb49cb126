#include "engine/core/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "engine/core/random.hpp"

namespace engine {

namespace fs = std::filesystem;

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
    std::error_code ec;
    if (target_.has_parent_path()) fs::create_directories(target_.parent_path(), ec);
    temp_ = target_;
    temp_ += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Random::randi());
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
    return true;
}

WriteResult write_file_atomic(const fs::path& target, std::string_view bytes) {
    AtomicFile f(target);
    f.write(bytes);
    if (f.commit()) return {true, {}};
    return {false, f.error()};
}

}  // namespace engine
