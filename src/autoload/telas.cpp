/*
 * Ties each screen's path constant from App and Router to a factory for its class, so the scene
 * tree can build a screen knowing only its path. registrar() passes factories rather than built
 * screens, and one template serves them all.
 */
#include "autoload/telas.hpp"

#include <memory>

#include "autoload/app.hpp"
#include "autoload/router.hpp"
#include "engine/scene/scene_tree.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/auth/servidor_indisponivel.hpp"
#include "scenes/boot/boot.hpp"
#include "scenes/intro/intro_screen.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/lobby/lobby.hpp"
#include "scenes/mapa/mapa_screen.hpp"
#include "scenes/personagem/personagem_screen.hpp"

namespace autoload {

namespace {

template <class Tela>
void registrar_uma(engine::SceneTree& tree, const char* path) {
    // The lambda captures nothing, so it stays valid after this call returns, and each run makes a
    // new Tela owned by whoever called it.
    tree.register_screen(path, [] { return std::make_unique<Tela>(); });
}

}  // namespace

void Telas::registrar(engine::SceneTree& tree) {
    registrar_uma<scenes::Boot>(tree, App::BOOT_SCENE);
    registrar_uma<scenes::AuthScreen>(tree, Router::AUTH_SCENE);
    registrar_uma<scenes::ServidorIndisponivel>(tree, Router::INDISPONIVEL_SCENE);
    registrar_uma<scenes::IntroScreen>(tree, Router::INTRO_SCENE);
    registrar_uma<scenes::Lobby>(tree, Router::LOBBY_SCENE);
    registrar_uma<scenes::PersonagemScreen>(tree, Router::CHAR_SCENE);
    registrar_uma<scenes::MapaScreen>(tree, Router::MAP_SCENE);
    registrar_uma<scenes::Jogo>(tree, Router::GAME_SCENE);
}

}  // namespace autoload
