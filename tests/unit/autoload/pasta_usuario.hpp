#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/user_data.hpp"
#include "support/shipped_data.hpp"

namespace autoload_teste {

// A user data folder of the test's own, and the shipped game data. The folder
// is in memory where the system has a memory file system: every save syncs
// the disk, which takes long on a busy one.
class PastaUsuario {
  public:
    explicit PastaUsuario(const std::string& nome) {
        antes_ = engine::UserData::root();
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        dir_ = base / (nome + "_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::UserData::set_root(dir_);
        support::use_built_data();
    }
    ~PastaUsuario() {
        engine::UserData::set_root(antes_);
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path antes_;
    std::filesystem::path dir_;
};

}  // namespace autoload_teste
