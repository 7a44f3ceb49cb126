#pragma once

#include <string>

#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/task.hpp"
#include "ui/api_result.hpp"

namespace ui {

// What the screens ask of the global sign-in service, which is made
// above it (autoload) and found by its name.
class ServicoSessao {
  public:
    static constexpr const char* NOME = "Session";

    virtual ~ServicoSessao() = default;

    // Signed in as a developer, with no web API.
    virtual bool dev_ativo() const = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoSessao* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoSessao*>(quem.tree()->root()->find_child(NOME));
    }

    // Signing in, creating an account, and the session kept from the last run.
    virtual engine::Task<ApiResult> login(std::string username, std::string password) = 0;
    virtual engine::Task<ApiResult> register_(std::string username, std::string password) = 0;
    virtual engine::Task<bool> restore() = 0;
    // The login the sign-in screen saved: {"username", "password"}, or empty.
    virtual engine::Dictionary load_credentials() const = 0;
    virtual void save_credentials(const std::string& username, const std::string& password) = 0;
    virtual void clear_credentials() = 0;
    // An access or a refresh token is held, so a connection can be tried.
    virtual bool tem_tokens() const = 0;
};

}  // namespace ui
