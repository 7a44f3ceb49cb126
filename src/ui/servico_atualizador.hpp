#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/task.hpp"

namespace ui {

// What the boot screen asks of the updater. The updater is made before the
// scene tree (its pack is mounted before anything reads the game data) and
// outlives it, so it is not a node: the program hands it to each tree in the
// tree's slot `Vaga`.
class ServicoAtualizador {
  public:
    virtual ~ServicoAtualizador() = default;

    // Sets `estado` ("ok", "reiniciar", "reabrir", "reinstalar", "erro") and
    // `mensagem`, possibly after installing a pack.
    virtual engine::Task<void> checar() = 0;
    virtual const std::string& estado() const = 0;
    virtual const std::string& mensagem() const = 0;
    // (texto, frac 0..1): status text and download fraction.
    virtual engine::Signal<const std::string&, float>& sinal_progresso() = 0;
    // Starts the program again and quits.
    virtual void reiniciar() = 0;
    // The full reinstall for the platform; on failure `estado` "erro".
    virtual engine::Task<void> instalar_completo() = 0;
    // This start got far enough to count as a good one.
    virtual void boot_ok() = 0;

    // Per-tree slot; the program fills it, tests put a double there.
    struct Vaga {
        explicit Vaga(engine::SceneTree&) {}
        ServicoAtualizador* servico = nullptr;
    };

    // The updater of the tree `quem` is in; null outside a tree or without one.
    static ServicoAtualizador* de(const engine::Node& quem) {
        if (!quem.tree()) return nullptr;
        return quem.tree()->attachment<Vaga>().servico;
    }
};

}  // namespace ui
