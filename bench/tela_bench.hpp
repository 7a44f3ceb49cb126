#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "assar_peles.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "ui/assado_cache.hpp"

namespace bench_support {

// A menu screen's tree at 1280 x 720 with the input service and a user data
// folder of its own; the benchmark adds its services and the screen, then
// calls `assentar` before timing frames.
struct TelaBench {
    std::filesystem::path usuario;
    engine::SceneTree tree;

    explicit TelaBench(const std::string& nome)
        : usuario(std::filesystem::temp_directory_path() /
                  ("bench_" + nome + "_" + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::create_directories(usuario, ec);
        engine::UserData::set_root(usuario);
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        tree.root()->make_child<input::Input2>();
    }
    ~TelaBench() {
        ui::AssadoCache::desligar();
        std::error_code ec;
        std::filesystem::remove_all(usuario, ec);
    }
    // Bakes the skins and lets the screen settle, as the game does.
    void assentar(engine::Renderer& r) {
        assar_peles(tree, r);
        for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60);
    }
    void quadro(engine::Renderer& r) {
        tree.frame(1.0 / 60);
        r.clear(engine::Color(0, 0, 0, 1));
        tree.draw(r);
        r.present();
    }
};

}  // namespace bench_support
