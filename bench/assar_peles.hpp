#pragma once

#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "ui/assado_cache.hpp"

namespace bench_support {

// Binds the skin cache to the tree and renderer and runs the frames it needs
// to bake every skin the tree asks for, as the game does before a screen
// settles. `ui::AssadoCache::desligar()` undoes it.
inline void assar_peles(engine::SceneTree& tree, engine::Renderer& renderer) {
    ui::AssadoCache::Ambiente amb;
    amb.tree = &tree;
    amb.renderer = &renderer;
    ui::AssadoCache::ligar(amb);
    for (int i = 0; i < 4; ++i) {
        tree.draw(renderer);
        tree.frame(1.0 / 60);
    }
}

}  // namespace bench_support
