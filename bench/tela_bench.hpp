#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "assar_peles.hpp"
#include "engine/core/user_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "ui/assado_cache.hpp"

namespace bench_support {

// A screen's tree at 1280 x 720 over a user data folder of its own, which
// goes with it. The screen's owner adds the services and the screen, then
// calls `assentar` before measuring frames.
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
    }
    ~TelaBench() {
        ui::AssadoCache::desligar();
        std::error_code ec;
        std::filesystem::remove_all(usuario, ec);
    }
    TelaBench(const TelaBench&) = delete;
    TelaBench& operator=(const TelaBench&) = delete;

    // Bakes the skins and lets the screen settle for half a second.
    void assentar(engine::Renderer& r) {
        assar_peles(tree, r);
        for (int i = 0; i < 30; ++i) quadro(r);
    }
    // One frame, drawn on a cleared picture.
    void quadro(engine::Renderer& r) {
        tree.frame(1.0 / 60);
        r.clear(engine::Color(0, 0, 0, 1));
        tree.draw(r);
        r.present();
    }
};

}  // namespace bench_support
