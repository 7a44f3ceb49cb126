#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// The game's web API as the client sees it, on loopback: register, login,
// refresh (each refresh token works once: a new one comes with every
// refresh), me, logout and game tickets. It runs on its own thread, records
// every request, and can be told to answer a path with another status or
// body, to answer late, or to drop the connection. Every path under /eco/
// answers 200 with an empty body, for any method. Given a folder, it keeps
// its players there ("contas.json", salted password digests), written whole
// and atomically before each registration is answered.
class ApiTeste {
  public:
    struct Opcoes {
        int porta = 0;                       // 0: any free port
        std::filesystem::path pasta_contas;  // empty: players live in memory only
    };
    struct Pedido {
        std::string metodo;
        std::string path;
        std::multimap<std::string, std::string> headers;  // names in lower case
        std::string corpo;
        bool tem(const std::string& header) const { return headers.count(header) > 0; }
        std::string header(const std::string& nome) const;
    };
    struct Forcado {
        int status = 200;
        std::string corpo;  // sent as it is ("" sends an empty body)
        int vezes = -1;     // answers left; -1: every one
    };
    // What the game-ticket answer holds besides the ticket; nullopt leaves
    // the key out.
    struct OpcoesTicket {
        std::optional<std::string> host = std::string("127.0.0.1");
        std::optional<int64_t> port = 7777;
    };

    ApiTeste() : ApiTeste(Opcoes{}) {}
    explicit ApiTeste(Opcoes opcoes);
    ~ApiTeste();
    ApiTeste(const ApiTeste&) = delete;
    ApiTeste& operator=(const ApiTeste&) = delete;

    // False when the port could not be taken or the players' file could not
    // be read (`erro()` says why); nothing is served then.
    bool ativo() const { return erro_.empty(); }
    const std::string& erro() const { return erro_; }
    // "http://127.0.0.1:<port>"
    std::string url() const;
    int porta() const { return port_; }

    // A player that can log in, with a refresh token already issued to it
    // (returned).
    std::string criar_usuario(const std::string& nome, const std::string& senha);

    void forcar(const std::string& path, Forcado f);
    void atrasar(const std::string& path, int ms);
    // The answer's headers go out, then the connection is closed.
    void fechar_conexao(const std::string& path);
    void limpar_regras();

    // Every access token issued so far stops working (as if it expired).
    void expirar_acessos();
    void set_ticket(OpcoesTicket o);
    // The tickets handed out next, in order; afterwards "ticket-<n>".
    void emitir_tickets(std::vector<std::string> tickets);
    std::vector<std::string> tickets_emitidos() const;
    // The player a ticket was handed to, "" for a ticket never handed out.
    std::string dono_do_ticket(const std::string& ticket) const;

    std::vector<Pedido> pedidos() const;
    int pedidos_de(const std::string& path) const;
    void limpar_pedidos();

  private:
    struct Usuario {
        std::string sal;
        std::string senha_sha256;  // of the salt followed by the password
        std::string id;
    };
    Usuario novo_usuario(const std::string& senha);
    static bool senha_confere(const Usuario& u, const std::string& senha);
    std::string carregar_contas();
    // The whole table to the file; false (and the old file kept) on failure.
    bool gravar_contas();
    void rota(const std::string& metodo, const std::string& path,
              std::function<void(const httplib::Request&, httplib::Response&)> fn);
    bool aplicar_regras(const std::string& path, httplib::Response& res);
    std::string sessao_json(const std::string& nome);
    std::string player_json(const std::string& nome) const;
    std::optional<std::string> dono_do_acesso(const httplib::Request& req) const;
    static void erro(httplib::Response& res, int status, const std::string& code);

    Opcoes opcoes_;
    std::string erro_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> parando_{false};
    mutable std::mutex mu_;
    int64_t contador_ = 0;
    std::map<std::string, Usuario> usuarios_;
    std::map<std::string, std::string> acessos_;  // access token -> user
    std::map<std::string, std::string> refreshes_;
    std::map<std::string, Forcado> forcados_;
    std::map<std::string, int> atrasos_;
    std::map<std::string, bool> fechar_;
    OpcoesTicket ticket_;
    std::deque<std::string> proximos_tickets_;
    std::vector<std::string> tickets_;
    std::map<std::string, std::string> donos_ticket_;
    std::vector<Pedido> pedidos_;
};

}  // namespace devserver
