#pragma once

#include <functional>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "ui/operacao.hpp"

namespace ui {

// What the screens ask of the global screen router, which is made above them
// (autoload) and found by its name: the screens' paths, changing screen behind
// the fade, entering the game server and the loading overlay.
class ServicoRouter {
  public:
    static constexpr const char* NOME = "Router";

    static constexpr const char* AUTH_SCENE = "scenes/auth/auth_screen";
    static constexpr const char* INDISPONIVEL_SCENE = "scenes/auth/servidor_indisponivel";
    static constexpr const char* LOBBY_SCENE = "scenes/lobby/lobby";
    static constexpr const char* INTRO_SCENE = "scenes/intro/intro_screen";
    static constexpr const char* CHAR_SCENE = "scenes/personagem/personagem_screen";
    static constexpr const char* MAP_SCENE = "scenes/mapa/mapa_screen";
    static constexpr const char* GAME_SCENE = "scenes/jogo/jogo";

    static constexpr const char* TEXTO_CARREGANDO = "Carregando o mapa...";

    virtual ~ServicoRouter() = default;

    // Changes to the screen at `path` behind the fade, unless a change is
    // already under way (then it is dropped: false at once).
    virtual engine::Later<bool> go_to(const std::string& path) = 0;
    // Connects to the game server, then opens the next screen.
    virtual engine::Later<bool> entrar_online() = 0;

    // The loading overlay, which outlives the screens.
    virtual void mostrar_carregando(const std::string& texto = TEXTO_CARREGANDO,
                                    const engine::Dictionary& info_zona = {},
                                    const engine::Dictionary& opcoes = {}) = 0;
    virtual void progresso_carregando(double f) = 0;
    virtual void erro_carregando(const std::string& msg, Operacao ao_tentar = {},
                                 Operacao ao_voltar = {}) = 0;
    virtual void esconder_carregando(bool imediato = false) = 0;
    virtual bool carregando_visivel() const = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoRouter* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoRouter*>(quem.tree()->root()->find_child(NOME));
    }

    // The notice the sign-in screen shows once (kick, lost connection,
    // expired session), then clears.
    virtual std::string& aviso_login_ref() = 0;
    // What the server-unavailable screen shows.
    virtual std::string& erro_conexao_ref() = 0;
    // Run once after the next successful connection instead of the next screen.
    virtual std::function<void()>& depois_de_conectar_ref() = 0;
    // True from the start of a screen change to the end of its fade-in, while
    // a new change would be dropped.
    virtual bool busy() const = 0;
};

}  // namespace ui
