/*
 * Runs a small HTTP server on loopback that answers account, session and ticket requests from
 * tables in memory. Each route goes through one wrapper, which records the request, applies the
 * rules set for its path and only then calls the route's handler. A single mutex guards the
 * tables, the rules and the record: handlers and public methods take it, while the helpers for
 * users and sessions expect it to be held already. One counter numbers users, tokens and tickets
 * alike.
 */
#include "devserver/api_teste.hpp"

#include <fmt/format.h>

#include <chrono>
#include <random>

#include "devserver/servir_http.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/atomic_file.hpp"
#include "engine/core/digest.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/json.hpp"

namespace devserver {

namespace {

// A body that is not valid JSON, or is not an object, becomes an empty dictionary, so handlers
// treat it like a request without fields.
engine::Dictionary corpo_json(const httplib::Request& req) {
    auto r = engine::json_parse(req.body);
    return r.ok && r.value.is_dict() ? r.value.as_dict() : engine::Dictionary{};
}

constexpr const char* ARQUIVO_CONTAS = "contas.json";

}  // namespace

// The name is lowered before the search because the wrapper in rota stores header names in lower
// case.
std::string ApiTeste::Pedido::header(const std::string& nome) const {
    auto it = headers.find(engine::ascii_lower(nome));
    return it == headers.end() ? std::string() : it->second;
}

ApiTeste::ApiTeste(Opcoes opcoes) : opcoes_(std::move(opcoes)) {
    rota("POST", "/auth/register", [this](const httplib::Request& req, httplib::Response& res) {
        auto d = corpo_json(req);
        std::string nome = d.get_string("username");
        std::lock_guard<std::mutex> lock(mu_);
        if (nome.empty()) return erro(res, 400, "INVALID_INPUT");
        if (usuarios_.count(nome)) return erro(res, 409, "USERNAME_TAKEN");
        // The user goes into the table first because gravar_contas writes the whole table; if that
        // fails the entry is taken out again, so memory does not keep a player the client was told
        // was not stored.
        usuarios_[nome] = novo_usuario(d.get_string("password"));
        if (!gravar_contas()) {
            usuarios_.erase(nome);
            return erro(res, 500, "STORAGE");
        }
        res.set_content(sessao_json(nome), "application/json");
    });
    rota("POST", "/auth/login", [this](const httplib::Request& req, httplib::Response& res) {
        auto d = corpo_json(req);
        std::string nome = d.get_string("username");
        std::lock_guard<std::mutex> lock(mu_);
        auto it = usuarios_.find(nome);
        // An unknown name and a wrong password get the same answer.
        if (it == usuarios_.end() || !senha_confere(it->second, d.get_string("password"))) {
            return erro(res, 401, "INVALID_CREDENTIALS");
        }
        res.set_content(sessao_json(nome), "application/json");
    });
    rota("POST", "/auth/refresh", [this](const httplib::Request& req, httplib::Response& res) {
        std::string rt = corpo_json(req).get_string("refreshToken");
        std::lock_guard<std::mutex> lock(mu_);
        auto it = refreshes_.find(rt);
        if (it == refreshes_.end()) return erro(res, 401, "INVALID_REFRESH");
        // The name is copied out first, since erasing the entry invalidates the iterator.
        std::string nome = it->second;
        refreshes_.erase(it);  // spent: rotation
        res.set_content(sessao_json(nome), "application/json");
    });
    rota("GET", "/me", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mu_);
        auto nome = dono_do_acesso(req);
        if (!nome) return erro(res, 401, "UNAUTHORIZED");
        res.set_content("{\"player\":" + player_json(*nome) + "}", "application/json");
    });
    rota("POST", "/auth/logout", [this](const httplib::Request& req, httplib::Response& res) {
        std::string rt = corpo_json(req).get_string("refreshToken");
        std::lock_guard<std::mutex> lock(mu_);
        if (!dono_do_acesso(req)) return erro(res, 401, "UNAUTHORIZED");
        // Erasing a token that is not in the table does nothing, so the answer is still 204.
        refreshes_.erase(rt);
        res.status = 204;
    });
    rota("POST", "/game/ticket", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mu_);
        std::optional<std::string> dono = dono_do_acesso(req);
        if (!dono) return erro(res, 401, "UNAUTHORIZED");
        std::string t;
        // Queued tickets go first. The fallback number comes from the shared counter: after one
        // registration from a fresh start has used u1, acesso-2 and refresh-3, the next ticket is
        // "ticket-4".
        if (!proximos_tickets_.empty()) {
            t = proximos_tickets_.front();
            proximos_tickets_.pop_front();
        } else {
            t = "ticket-" + std::to_string(++contador_);
        }
        tickets_.push_back(t);
        // If the same ticket text is issued twice, the list keeps both entries but the owner is
        // the latest player.
        donos_ticket_[t] = *dono;
        engine::Dictionary d{{"ticket", t}};
        if (ticket_.host) d.set("host", *ticket_.host);
        if (ticket_.port) d.set("port", *ticket_.port);
        res.set_content(engine::json_stringify(d), "application/json");
    });
    // Any path under /eco/ answers 200 with an empty body unless told otherwise.
    for (const char* m : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        // The path is a pattern here, but rules are looked up by the exact path of the request, so
        // each path under /eco/ can have its own.
        rota(m, R"(/eco/.*)",
             [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    }
    // Accounts are loaded before the server listens, so no request can meet a half-filled table
    // and no lock is needed. An error ends the constructor here, with no port taken.
    erro_ = carregar_contas();
    if (!erro_.empty()) return;
    port_ = servir_em_loopback(server_, thread_, opcoes_.porta);
    if (port_ <= 0) erro_ = "nao foi possivel ouvir em 127.0.0.1:" + std::to_string(opcoes_.porta);
}

ApiTeste::~ApiTeste() {
    if (!thread_.joinable()) return;
    // Set before stopping, so that a handler waiting out a delay in aplicar_regras leaves its loop
    // early instead of holding up the join.
    parando_ = true;
    server_.stop();
    thread_.join();
}

ApiTeste::Usuario ApiTeste::novo_usuario(const std::string& senha) {
    std::random_device rd;
    std::string sal;
    // Zero padding gives every value at least eight digits, so four 32-bit values make a salt of
    // 32 characters.
    for (int i = 0; i < 4; ++i) sal += fmt::format("{:08x}", rd());
    return Usuario{sal, engine::Digest::sha256_hex(sal + senha), "u" + std::to_string(++contador_)};
}

bool ApiTeste::senha_confere(const Usuario& u, const std::string& senha) {
    return engine::Digest::sha256_hex(u.sal + senha) == u.senha_sha256;
}

// Returns an empty string on success and the error text otherwise. No folder, or no file in it
// yet, counts as success with no players.
std::string ApiTeste::carregar_contas() {
    if (opcoes_.pasta_contas.empty()) return {};
    std::filesystem::path arquivo = opcoes_.pasta_contas / ARQUIVO_CONTAS;
    std::error_code ec;
    if (!std::filesystem::exists(arquivo, ec)) return {};
    auto texto = engine::read_file(arquivo);
    if (!texto) return "nao foi possivel ler " + arquivo.string();
    engine::JsonResult r = engine::json_parse(*texto);
    if (!r.ok || !r.value.is_dict()) return arquivo.string() + " nao e um objeto JSON valido";
    engine::Dictionary d = r.value.as_dict();
    // Restoring the counter keeps new ids apart from the saved ones: with 7 in the file, the next
    // user is "u8".
    contador_ = d.get_int("contador", 0);
    for (const engine::Variant& v : d.get("usuarios").as_array()) {
        engine::Dictionary u = v.as_dict();
        std::string nome = u.get_string("nome");
        if (nome.empty() || u.get_string("id").empty() || u.get_string("senha_sha256").empty()) {
            return arquivo.string() + " tem um jogador sem nome, id ou senha";
        }
        usuarios_[nome] =
            Usuario{u.get_string("sal"), u.get_string("senha_sha256"), u.get_string("id")};
    }
    return {};
}

bool ApiTeste::gravar_contas() {
    // Without a folder there is nothing to write, and true lets registration go on in memory.
    if (opcoes_.pasta_contas.empty()) return true;
    engine::Array lista;
    for (const auto& [nome, u] : usuarios_) {
        lista.push_back(engine::Dictionary{
            {"nome", nome}, {"id", u.id}, {"sal", u.sal}, {"senha_sha256", u.senha_sha256}});
    }
    engine::Dictionary d{{"contador", contador_}, {"usuarios", lista}};
    return engine::write_file_atomic(opcoes_.pasta_contas / ARQUIVO_CONTAS,
                                     engine::json_stringify(d))
        .ok;
}

std::string ApiTeste::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ApiTeste::rota(const std::string& metodo, const std::string& path,
                    std::function<void(const httplib::Request&, httplib::Response&)> fn) {
    // The handler is captured by value because the server keeps this function long after rota has
    // returned.
    auto tratar = [this, fn](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock ends with this block because aplicar_regras and the handlers lock the same
            // mutex, which is not recursive; holding it here would deadlock. Recording comes
            // first, so delayed, forced and dropped requests are counted too.
            std::lock_guard<std::mutex> lock(mu_);
            Pedido p{req.method, req.path, {}, req.body};
            for (const auto& [k, v] : req.headers) p.headers.emplace(engine::ascii_lower(k), v);
            pedidos_.push_back(std::move(p));
        }
        if (aplicar_regras(req.path, res)) return;
        fn(req, res);
    };
    if (metodo == "GET") {
        server_.Get(path, tratar);
    } else if (metodo == "PUT") {
        server_.Put(path, tratar);
    } else if (metodo == "PATCH") {
        server_.Patch(path, tratar);
    } else if (metodo == "DELETE") {
        server_.Delete(path, tratar);
    } else {
        // Any method name not matched above is registered as POST.
        server_.Post(path, tratar);
    }
}

// Returns true when a rule has settled the answer and the handler must not run. A delay alone
// returns false, so the normal answer follows late.
bool ApiTeste::aplicar_regras(const std::string& path, httplib::Response& res) {
    int atraso = 0;
    bool fechar = false;
    std::optional<Forcado> forcado;
    {
        // The rules are copied out under the lock and acted on after it is released, so a delayed
        // path does not block other requests.
        std::lock_guard<std::mutex> lock(mu_);
        if (auto it = atrasos_.find(path); it != atrasos_.end()) atraso = it->second;
        fechar = fechar_.count(path) > 0;
        if (auto it = forcados_.find(path); it != forcados_.end()) {
            forcado = it->second;
            // With vezes = 2 the first request leaves 1 and the second reaches 0 and removes the
            // rule, so the third gets the normal handler; -1 is never counted down. The copy above
            // must come before the erase. A use is spent even if the connection is then dropped.
            if (it->second.vezes > 0 && --it->second.vezes == 0) forcados_.erase(it);
        }
    }
    auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(atraso);
    // Sleeps in short steps so that a shutdown is noticed within about 5 ms, however long the
    // delay.
    while (!parando_ && std::chrono::steady_clock::now() < fim) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Dropping wins over a forced answer when a path has both.
    if (fechar) {
        // Promises a body, then gives up before its first byte.
        res.set_content_provider(64, "application/json",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    }
    if (!forcado) return false;
    res.status = forcado->status;
    if (!forcado->corpo.empty()) res.set_content(forcado->corpo, "application/json");
    return true;
}

// The code is placed in the JSON without escaping, so it must not contain quotes or backslashes.
void ApiTeste::erro(httplib::Response& res, int status, const std::string& code) {
    res.status = status;
    res.set_content("{\"error\":{\"code\":\"" + code + "\"}}", "application/json");
}

std::string ApiTeste::player_json(const std::string& nome) const {
    // Throws if the name has no account, so callers must pass a name already in the table.
    const Usuario& u = usuarios_.at(nome);
    return engine::json_stringify(engine::Dictionary{{"id", u.id},
                                                     {"username", nome},
                                                     {"level", 3},
                                                     {"xp", 250.0},
                                                     {"xpToNext", 400},
                                                     {"gold", 12.9},
                                                     {"gems", 1},
                                                     {"titulo", "novato"}});
}

// Adds a new pair of tokens without removing older ones, so a player can hold several sessions at
// once.
std::string ApiTeste::sessao_json(const std::string& nome) {
    std::string acesso = "acesso-" + std::to_string(++contador_);
    std::string refresh = "refresh-" + std::to_string(++contador_);
    acessos_[acesso] = nome;
    refreshes_[refresh] = nome;
    return "{\"accessToken\":\"" + acesso + "\",\"refreshToken\":\"" + refresh +
           "\",\"player\":" + player_json(nome) + "}";
}

std::optional<std::string> ApiTeste::dono_do_acesso(const httplib::Request& req) const {
    std::string h = req.get_header_value("Authorization");
    const std::string prefixo = "Bearer ";
    // A missing or short header simply fails this comparison, and past it the header has at least
    // the prefix's length, so the substr below is in range.
    if (h.compare(0, prefixo.size(), prefixo) != 0) return std::nullopt;
    auto it = acessos_.find(h.substr(prefixo.size()));
    if (it == acessos_.end()) return std::nullopt;
    return it->second;
}

std::string ApiTeste::criar_usuario(const std::string& nome, const std::string& senha) {
    std::lock_guard<std::mutex> lock(mu_);
    // An existing player of this name is replaced, with a new salt, digest and id.
    usuarios_[nome] = novo_usuario(senha);
    gravar_contas();
    std::string refresh = "refresh-" + std::to_string(++contador_);
    refreshes_[refresh] = nome;
    return refresh;
}

void ApiTeste::forcar(const std::string& path, Forcado f) {
    std::lock_guard<std::mutex> lock(mu_);
    // Replaces an earlier rule for the path, including what was left of its count.
    forcados_[path] = std::move(f);
}

void ApiTeste::atrasar(const std::string& path, int ms) {
    std::lock_guard<std::mutex> lock(mu_);
    atrasos_[path] = ms;
}

void ApiTeste::fechar_conexao(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    fechar_[path] = true;
}

// Tokens, tickets and recorded requests stay. A request already waiting keeps the rules it copied.
void ApiTeste::limpar_regras() {
    std::lock_guard<std::mutex> lock(mu_);
    forcados_.clear();
    atrasos_.clear();
    fechar_.clear();
}

void ApiTeste::expirar_acessos() {
    std::lock_guard<std::mutex> lock(mu_);
    // Refresh tokens are kept, so a client can still get a new session through /auth/refresh.
    acessos_.clear();
}

void ApiTeste::set_ticket(OpcoesTicket o) {
    std::lock_guard<std::mutex> lock(mu_);
    ticket_ = std::move(o);
}

void ApiTeste::emitir_tickets(std::vector<std::string> tickets) {
    std::lock_guard<std::mutex> lock(mu_);
    // Appends to the queue, so tickets from an earlier call that are still waiting go out first.
    for (auto& t : tickets) proximos_tickets_.push_back(std::move(t));
}

std::string ApiTeste::dono_do_ticket(const std::string& ticket) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = donos_ticket_.find(ticket);
    return it == donos_ticket_.end() ? std::string() : it->second;
}

std::vector<std::string> ApiTeste::tickets_emitidos() const {
    std::lock_guard<std::mutex> lock(mu_);
    return tickets_;
}

std::vector<ApiTeste::Pedido> ApiTeste::pedidos() const {
    std::lock_guard<std::mutex> lock(mu_);
    // Returns a copy made under the lock, since the server may add requests while the caller
    // reads.
    return pedidos_;
}

int ApiTeste::pedidos_de(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    int n = 0;
    for (const auto& p : pedidos_) n += p.path == path;
    return n;
}

void ApiTeste::limpar_pedidos() {
    std::lock_guard<std::mutex> lock(mu_);
    pedidos_.clear();
}

}  // namespace devserver
