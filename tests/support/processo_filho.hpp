#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// A program of the build run as a child process, its standard output (and,
// when asked, its standard error) read line by line. Killed (SIGKILL) when
// dropped still running.
class ProcessoFilho {
  public:
    ProcessoFilho(const std::string& programa, const std::vector<std::string>& args,
                  bool com_erros = false) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, fds[1], STDOUT_FILENO);
        if (com_erros) posix_spawn_file_actions_adddup2(&acoes, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&acoes, fds[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programa.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, programa.c_str(), &acoes, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&acoes);
        close(fds[1]);
        saida_ = fds[0];
    }
    ~ProcessoFilho() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            esperar_fim();
        }
        if (saida_ >= 0) close(saida_);
    }
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    bool iniciado() const { return pid_ > 0; }

    // The next line of its output without the newline; nullopt at the end of
    // the output or after `ms` milliseconds.
    std::optional<std::string> linha(int ms = 5000) {
        auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            if (auto p = buffer_.find('\n'); p != std::string::npos) {
                std::string l = buffer_.substr(0, p);
                buffer_.erase(0, p + 1);
                return l;
            }
            auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
                             fim - std::chrono::steady_clock::now())
                             .count();
            if (resta <= 0) return std::nullopt;
            pollfd pfd{saida_, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(resta)) <= 0) continue;
            char buf[512];
            ssize_t n = read(saida_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

    void sinal(int s) {
        if (pid_ > 0 && !status_) kill(pid_, s);
    }
    // The wait status once it ended.
    int esperar_fim() {
        if (!status_ && pid_ > 0) {
            int st = 0;
            waitpid(pid_, &st, 0);
            status_ = st;
        }
        return status_.value_or(-1);
    }

  private:
    pid_t pid_ = -1;
    int saida_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace testing_support
