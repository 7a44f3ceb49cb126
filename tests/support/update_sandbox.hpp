#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/os_services.hpp"

namespace testing_support {

// A game data root and a user data folder of a test's own, for the updater:
// the installed data holds data/base.json and data/versao.json. Everything is
// put back (both roots, mounted packs, OS services and the command line) when it
// goes.
class UpdateSandbox {
  public:
    explicit UpdateSandbox(const std::string& nome,
                           const std::string& base_json = R"({"contrato": "1"})",
                           const std::string& versao_json = R"({"versao": "0.1", "build": 3})") {
        dir_ = std::filesystem::temp_directory_path() /
               ("cliente_" + nome + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dados() / "data");
        std::filesystem::create_directories(usuario());
        if (!base_json.empty()) escrever(dados() / "data" / "base.json", base_json);
        if (!versao_json.empty()) escrever(dados() / "data" / "versao.json", versao_json);
        usuario_antes_ = engine::UserData::root();
        dados_antes_ = engine::GameData::instance().root();
        engine::GameData::instance().unmount_all();
        engine::GameData::instance().set_root(dados());
        engine::UserData::set_root(usuario());
    }
    ~UpdateSandbox() {
        engine::GameData::instance().unmount_all();
        if (!dados_antes_.empty()) {
            engine::GameData::instance().set_root(dados_antes_);
        } else if (const char* d = std::getenv("CLIENTE_DATA")) {
            engine::GameData::instance().set_root(d);
        }
        engine::OsServices::get().restore_defaults();
        engine::OsServices::get().set_command_line(0, nullptr);
        engine::UserData::set_root(usuario_antes_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    UpdateSandbox(const UpdateSandbox&) = delete;
    UpdateSandbox& operator=(const UpdateSandbox&) = delete;

    std::filesystem::path dir() const { return dir_; }
    std::filesystem::path dados() const { return dir_ / "dados"; }
    std::filesystem::path usuario() const { return dir_ / "usuario"; }
    std::filesystem::path update() const { return usuario() / "update"; }

    // A new start of the program: packs mounted by the last one are gone.
    void novo_inicio() const { engine::GameData::instance().unmount_all(); }

    static void escrever(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string ler(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path dir_;
    std::filesystem::path usuario_antes_;
    std::filesystem::path dados_antes_;
};

}  // namespace testing_support
