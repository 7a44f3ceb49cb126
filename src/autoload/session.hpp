#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoload/api_result.hpp"
#include "autoload/player_record.hpp"
#include "autoload/ticket_jogo.hpp"
#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "ui/servico_sessao.hpp"

namespace autoload {

class Api;
class Chars;
class Config;
class Net;

// Signs the player in to the web API: registration, login, a session restored
// from the stored refresh token, logout; game tickets, and the connection of
// Net to the game server with a type and a player text for every failure.
// The access token lives in memory only; the refresh token and, when the
// sign-in screen asks, the login are kept in encrypted files of the user data
// folder. Non-release builds also sign in as a developer with no web API.
class Session : public engine::Node, public ui::ServicoSessao {
  public:
    // The fixed part of the files' pass phrase (a build setting).
    static const char* const FRASE_PADRAO;

    // What the service needs of the running program; tests replace parts.
    struct Ambiente {
        bool release = false;
        // The user's arguments first, then the program's.
        std::vector<std::string> args;
        // The device's unique identifier; unset: the system's.
        std::function<std::string()> id_dispositivo;
        std::string frase_fixa = FRASE_PADRAO;

        static Ambiente do_programa();
    };

    // `config` must have read its settings: the file names follow its mode.
    Session(Ambiente ambiente, Config* config);
    explicit Session(Config* config);

    // --- Sign-in ---
    engine::Task<ApiResult> register_(std::string username, std::string password) override;
    engine::Task<ApiResult> login(std::string username, std::string password) override;
    // Single flight: calls made while a refresh runs wait for it and get its answer.
    engine::Task<bool> refresh();
    engine::Task<bool> restore() override;
    engine::Task<void> logout();
    void clear_local();

    // --- Saved login (the sign-in screen's choice) ---
    void save_credentials(const std::string& username, const std::string& password) override;
    // {"username", "password"}, or empty when there is none that opens.
    engine::Dictionary load_credentials() const override;
    void clear_credentials() override;

    void set_player(const engine::Dictionary& p);
    bool dev_ativo() const override { return !dev_nome.empty(); }
    bool tem_tokens() const override { return !access_token.empty() || !refresh_token.empty(); }

    // --- The game server ---
    engine::Task<TicketJogo> pedir_ticket();
    engine::Task<bool> conectar_ao_jogo(engine::Vector2i vista = {1280, 720});
    // The player text for a reason the connection service gave.
    static std::string texto_conexao(const std::string& motivo);
    // The host of a base address: without the scheme, path and port;
    // "127.0.0.1" when nothing is left.
    static std::string host_da_api(const std::string& server_url);

    // Config switched modes: sign out in memory and read that mode's session.
    void trocar_modo();

    // Takes the tokens and player of an answer of the web API.
    void _apply_auth(const engine::Variant& data);

    // The services it uses; unset, they are looked up by name in the tree.
    void set_api(Api* a);
    void set_net(Net* n);
    void set_chars(Chars* c);

    std::string CFG_PATH = "session.cfg";
    std::string LOGIN_PATH = "login.cfg";
    std::string access_token;
    std::string refresh_token;
    PlayerRecord player;
    std::string dev_nome;
    std::string dev_host = "127.0.0.1";
    int64_t dev_porta = 7777;
    std::string erro_tipo;
    std::string erro_msg;

    engine::Signal<const PlayerRecord&> player_changed;

    static constexpr const char* MSG_SESSAO_EXPIROU = "Sua sessão expirou. Entre de novo.";

  private:
    engine::Task<ApiResult> autenticar(std::string path, std::string username,
                                       std::string password);
    engine::Task<void> rodar_refresh(engine::Later<bool> fim);
    void entrar_dev();
    void nova_sessao();
    void calcular_nomes();
    void ler_argumentos(const std::vector<std::string>& args);
    void ler_sessao();
    void gravar_sessao();
    std::string frase() const;
    std::string api_host() const;

    Api* api() const;
    Net* net() const;
    Chars* chars() const;
    Config* config() const;

    Ambiente amb_;
    engine::NodeRef config_;
    engine::NodeRef api_;
    engine::NodeRef net_;
    engine::NodeRef chars_;
    std::optional<engine::Later<bool>> refrescando_;
    // The refresh token the session file holds, as read or last written; none
    // when unknown (no file, unreadable, or in the clear).
    std::optional<std::string> no_arquivo_;
};

}  // namespace autoload
