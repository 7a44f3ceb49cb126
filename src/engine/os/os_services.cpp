/*
 * Answers questions about the machine and the process, starts programs and records the wish to
 * quit. The functions in the unnamed namespace are the defaults that restore_defaults installs;
 * the constructor goes through it too, so a fresh object and a restored one have the same sources
 * and starter. start_process and open_address both end in the replaceable starter_, by default
 * `spawn`. The shared instance is made at the first `get`.
 */
#include "engine/os/os_services.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "engine/core/file_source.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

extern char** environ;

namespace engine {

namespace {

const char* native_platform() {
#if defined(__EMSCRIPTEN__)
    return "web";
#elif defined(__ANDROID__)
    return "android";
#elif defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "ios";
#else
    return "macos";
#endif
#else
    return "linux";
#endif
}

OsServices::BuildFlags native_flags() {
    OsServices::BuildFlags f;
#if defined(CLIENTE_RELEASE)
    f.release = true;
#endif
    std::string p = native_platform();
    f.mobile = p == "android" || p == "ios";
    f.web = p == "web";
    return f;
}

std::string machine_id() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto text = read_file(path)) {
            std::string id;
            // Drops the newline and any dashes; a file with no hex digit at all counts as missing
            // and the next path is tried.
            for (char c : *text) {
                if (std::isxdigit(static_cast<unsigned char>(c))) id += c;
            }
            if (!id.empty()) return id;
        }
    }
    return {};
}

std::string own_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

OsServices::StartResult spawn(const std::string& program, const std::vector<std::string>& args) {
    // Children are not waited for; those that ended are collected here so they
    // do not linger as zombies.
    static std::vector<pid_t> started;
    // waitpid gives 0 while a child runs; its pid once ended and -1 on error both drop the entry.
    // This happens only at the next start.
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    if (program.empty()) return {false, 0, "no program given"};
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) return {false, 0, program + ": " + std::strerror(rc)};
    started.push_back(pid);
    return {true, static_cast<int>(pid), {}};
}

}  // namespace

OsServices::OsServices() : platform_(native_platform()) {
    restore_defaults();
}

OsServices& OsServices::get() {
    static OsServices instance;
    return instance;
}

// Leaves the command line as it was.
void OsServices::restore_defaults() {
    flags_ = native_flags();
    unique_id_ = machine_id;
    executable_path_ = own_executable;
    user_agent_ = nullptr;
    starter_ = spawn;
    quit_requested_ = false;
    exit_code_ = 0;
}

void OsServices::set_command_line(int argc, const char* const* argv) {
    args_.clear();
    user_args_.clear();
    bool user = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        // Only the first "--" divides: `-v -- a -- b` gives args_ {-v} and user_args_ {a, --, b}.
        if (!user && a == "--") {
            user = true;
            continue;
        }
        (user ? user_args_ : args_).push_back(std::move(a));
    }
}

std::vector<std::string> OsServices::all_args() const {
    std::vector<std::string> out = user_args_;
    out.insert(out.end(), args_.begin(), args_.end());
    return out;
}

OsServices::StartResult OsServices::start_process(const std::string& program,
                                                  const std::vector<std::string>& args) const {
    return starter_(program, args);
}

bool OsServices::is_openable_address(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/') return false;
    for (char c : url) {
        // As a signed char, bytes from 0x80 up would be negative and be refused as if they were
        // control characters.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

OsServices::StartResult OsServices::open_address(const std::string& url) const {
    if (!is_openable_address(url)) return {false, 0, "not an http(s) address"};
    return starter_("xdg-open", {url});
}

void OsServices::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

}  // namespace engine
