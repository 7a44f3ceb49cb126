/*
 * Holds the player's account session: the access token in memory, the refresh token also in an
 * encrypted file, and the player's record. Replies to sign-in and refresh go through _apply_auth,
 * which stores what they bring. conectar_ao_jogo turns the session into a game ticket through
 * pedir_ticket, which refreshes first when there is no access token, then passes the ticket to Net
 * and leaves the reason of a failure in erro_tipo and erro_msg. With dev_ativo(), sign-in and
 * tickets are made up locally without a request. File names depend on the mode, so they are worked
 * out before a file is read.
 */
#include "autoload/session.hpp"

#include <cctype>
#include <charconv>

#include "autoload/api.hpp"
#include "autoload/autoridade_url.hpp"
#include "autoload/busca_servico.hpp"
#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/net.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/os_services.hpp"

#ifndef CLIENTE_FRASE_LOGIN
#define CLIENTE_FRASE_LOGIN "q7Vx2mLr9TzK4pWc1N"
#endif

namespace autoload {

using engine::Dictionary;
using engine::Variant;

const char* const Session::FRASE_PADRAO = CLIENTE_FRASE_LOGIN;

namespace {

constexpr const char* SECAO_SESSAO = "session";
constexpr const char* SECAO_LOGIN = "login";

// Letter case counts, so the caller lowers the text first.
bool contem(const std::string& s, std::initializer_list<const char*> partes) {
    for (const char* p : partes) {
        if (s.find(p) != std::string::npos) return true;
    }
    return false;
}

// `tipo` ends up in erro_tipo, where the router reads it: "auth" leads back to sign-in, anything
// else to the server-unavailable screen.
TicketJogo falha_ticket(const char* tipo, const char* erro) {
    TicketJogo t;
    t.tipo = tipo;
    t.erro = erro;
    return t;
}

// Aggregates of text literals are built outside the coroutines (GCC 12 cannot
// build them in a coroutine body).
ApiResult ok_dev() {
    return ApiResult{true, 200, engine::Dictionary{}, ""};
}
TicketJogo ticket_ok(std::string ticket, std::string host, int64_t port) {
    return TicketJogo{true, std::move(ticket), std::move(host), port, "", ""};
}

// Net asks this before every reconnection attempt; it must not outlive the session.
engine::Task<std::string> ticket_fresco(engine::NodeRef sessao) {
    auto* s = sessao.get_as<Session>();
    // An empty text tells Net there is no ticket, whether the session is gone or the request
    // failed.
    if (!s) co_return std::string();
    TicketJogo t = co_await s->pedir_ticket();
    co_return t.ok ? t.ticket : std::string();
}

}  // namespace

Session::Ambiente Session::Ambiente::do_programa() {
    Ambiente a;
    const auto& os = engine::OsServices::get();
    a.release = os.flags().release;
    a.args = os.all_args();
    return a;
}

// The order matters: config_ comes before calcular_nomes, which reads the mode from it, and the
// file names and the device id must be ready before ler_sessao opens the file.
Session::Session(Ambiente ambiente, Config* config)
    : engine::Node("Session"), amb_(std::move(ambiente)) {
    if (config) config_ = config->ref();
    if (!amb_.id_dispositivo) {
        amb_.id_dispositivo = [] { return engine::OsServices::get().unique_id(); };
    }
    calcular_nomes();
    // In release builds the dev options on the command line have no effect.
    if (!amb_.release) ler_argumentos(amb_.args);
    ler_sessao();
}

Session::Session(Config* config) : Session(Ambiente::do_programa(), config) {}

void Session::set_api(Api* a) {
    api_ = a ? a->ref() : engine::NodeRef();
}
void Session::set_net(Net* n) {
    net_ = n ? n->ref() : engine::NodeRef();
}
void Session::set_chars(Chars* c) {
    chars_ = c ? c->ref() : engine::NodeRef();
}
Api* Session::api() const {
    return busca_servico<Api>(*this, api_, "Api");
}
Net* Session::net() const {
    return busca_servico<Net>(*this, net_, "Net");
}
Chars* Session::chars() const {
    return busca_servico<Chars>(*this, chars_, "Chars");
}
Config* Session::config() const {
    return busca_servico<Config>(*this, config_, "Config");
}

// --- Files ---

void Session::calcular_nomes() {
    // Without a Config both names stay plain. A release build in LOCAL mode, with no suffix from
    // Config, gives "session_local.cfg" and "login_local.cfg"; a development build in the same
    // mode gives "session.cfg" and "login.cfg".
    Config* c = config();
    std::string sufixo;
    if (c && c->modo() == Config::LOCAL && amb_.release) sufixo = "_local";
    // An address forced by hand gets files of its own, so it never receives
    // the session of the official server.
    if (c) sufixo += c->sufixo_sessao();
    CFG_PATH = "session" + sufixo + ".cfg";
    LOGIN_PATH = "login" + sufixo + ".cfg";
}

// The device id is part of the passphrase, so a file copied to a device with another id does not
// decrypt there.
std::string Session::frase() const {
    return (amb_.id_dispositivo ? amb_.id_dispositivo() : std::string()) + amb_.frase_fixa;
}

void Session::ler_sessao() {
    // Emptied first: a file that is missing or does not open simply means that nobody is signed
    // in.
    refresh_token.clear();
    no_arquivo_.reset();
    auto path = engine::UserData::path_of(CFG_PATH);
    if (!path) return;
    engine::SettingsFile f;
    auto r = f.load_encrypted(*path, frase(), true);
    if (!r.ok) return;
    refresh_token = f.get_value(SECAO_SESSAO, "refresh_token", "").as_string();
    // A file from before encryption does not stay in the clear.
    if (r.plain && !refresh_token.empty()) {
        // no_arquivo_ is still unset here, so gravar_sessao does not take its early return and
        // rewrites the file encrypted.
        gravar_sessao();
    } else {
        no_arquivo_ = refresh_token;
    }
}

void Session::gravar_sessao() {
    // A refresh that hands back the same token leaves the file as it is.
    if (no_arquivo_ == refresh_token) return;
    auto path = engine::UserData::path_of(CFG_PATH);
    if (!path) return;
    engine::SettingsFile f;
    f.set_value(SECAO_SESSAO, "refresh_token", refresh_token);
    auto w = f.save_encrypted(*path, frase());
    if (!w.ok) {
        // The token stays usable in memory, and no_arquivo_ keeps its old value, so the next call
        // tries to write again.
        engine::log_warning("Session", "{} nao foi gravado: {}", CFG_PATH, w.error);
        return;
    }
    no_arquivo_ = refresh_token;
}

// Kept apart from the session file, so clear_local, and with it logout, leaves the saved name and
// password alone; clear_credentials removes them.
void Session::save_credentials(const std::string& username, const std::string& password) {
    auto path = engine::UserData::path_of(LOGIN_PATH);
    if (!path) return;
    engine::SettingsFile f;
    f.set_value(SECAO_LOGIN, "username", username);
    f.set_value(SECAO_LOGIN, "password", password);
    auto w = f.save_encrypted(*path, frase());
    if (!w.ok) engine::log_warning("Session", "{} nao foi gravado: {}", LOGIN_PATH, w.error);
}

Dictionary Session::load_credentials() const {
    auto path = engine::UserData::path_of(LOGIN_PATH);
    if (!path) return {};
    engine::SettingsFile f;
    // A file that is missing or cannot be decrypted gives an empty dictionary, while a readable
    // one gives both keys, with empty text for a missing value.
    if (!f.load_encrypted(*path, frase()).ok) return {};
    return Dictionary{{"username", f.get_value(SECAO_LOGIN, "username", "").as_string()},
                      {"password", f.get_value(SECAO_LOGIN, "password", "").as_string()}};
}

void Session::clear_credentials() {
    if (engine::UserData::exists(LOGIN_PATH)) engine::UserData::remove(LOGIN_PATH);
}

void Session::clear_local() {
    access_token.clear();
    refresh_token.clear();
    player = {};
    // Goes together with removing the file: if the old value stayed, the same token handed out
    // again would be taken as already saved and not written.
    no_arquivo_.reset();
    if (engine::UserData::exists(CFG_PATH)) engine::UserData::remove(CFG_PATH);
}

// Tokens belong to the server of the mode being left, so they are dropped from memory, but their
// file stays for a return to that mode. calcular_nomes must run before ler_sessao, which would
// otherwise read the old mode's file.
void Session::trocar_modo() {
    access_token.clear();
    refresh_token.clear();
    player = {};
    calcular_nomes();
    ler_sessao();
}

void Session::ler_argumentos(const std::vector<std::string>& args) {
    auto valor = [](const std::string& a, const std::string& chave) -> std::optional<std::string> {
        // The key includes its "=", so "--game-port" alone does not match, while
        // "--game-port=7000" gives "7000".
        if (a.compare(0, chave.size(), chave) != 0) return std::nullopt;
        return a.substr(chave.size());
    };
    for (const std::string& a : args) {
        if (auto v = valor(a, "--dev-online=")) {
            dev_nome = engine::strip_ascii_space(*v);
        } else if (auto v = valor(a, "--game-host=")) {
            dev_host = engine::strip_ascii_space(*v);
        } else if (auto v = valor(a, "--game-port=")) {
            std::string s = engine::strip_ascii_space(*v);
            int64_t p = 0;
            auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), p);
            // The whole text must be a number within range: "7000x" stops before the end and 70000
            // is too large, and both leave dev_porta as it was.
            if (ec == std::errc() && fim == s.data() + s.size() && p > 0 && p <= 65535) {
                dev_porta = p;
            }
        }
    }
}

// --- Tokens and player ---

void Session::_apply_auth(const Variant& data) {
    // Fields that are absent or of another type leave the current value in place, so a refresh
    // that brings only tokens keeps the player.
    Dictionary d = data.as_dict();
    if (const Variant* a = d.find("accessToken"); a && a->is_string())
        access_token = a->as_string();
    // An empty refresh token is passed over, so it cannot wipe the one in use. A good one is
    // written at once and survives a sudden exit.
    if (const Variant* r = d.find("refreshToken"); r && r->is_string() && !r->as_string().empty()) {
        refresh_token = r->as_string();
        gravar_sessao();
    }
    if (const Variant* p = d.find("player"); p && p->is_dict()) set_player(p->as_dict());
}

void Session::set_player(const Dictionary& p) {
    // Stored before the signal, so a listener that reads the session sees the new record.
    player = player_record_de(p);
    player_changed.emit(player);
}

// Called after the player is set, on sign-in and restore but not on a plain refresh, which
// continues the same session.
void Session::nova_sessao() {
    if (Chars* c = chars()) c->nova_sessao();
}

void Session::entrar_dev() {
    set_player(player_record_dev(dev_nome));
    nova_sessao();
}

// --- Calls ---

engine::Task<ApiResult> Session::register_(std::string username, std::string password) {
    return autenticar("/auth/register", std::move(username), std::move(password));
}

engine::Task<ApiResult> Session::login(std::string username, std::string password) {
    return autenticar("/auth/login", std::move(username), std::move(password));
}

engine::Task<ApiResult> Session::autenticar(std::string path, std::string username,
                                            std::string password) {
    if (dev_ativo()) {
        entrar_dev();
        co_return ok_dev();
    }
    Api* a = api();
    if (!a) co_return ApiResult::sem_rede();
    // Braced lists stay out of co_await expressions (GCC 12 rejects them there).
    Dictionary corpo{{"username", username}, {"password", password}};
    ApiResult r = co_await a->request("POST", path, corpo, false);
    // A refused sign-in changes nothing, so tokens already held stay as they were.
    if (r.ok) {
        _apply_auth(r.data);
        nova_sessao();
    }
    co_return r;
}

engine::Task<bool> Session::refresh() {
    if (refresh_token.empty()) co_return false;
    if (refrescando_) {
        // Copied, because rodar_refresh empties the optional while this caller still waits. Two
        // callers at the same moment thus cause one request and get the same answer.
        engine::Later<bool> fim = *refrescando_;
        co_return co_await fim;
    }
    // The refresh runs in the session's own scope, so a caller that goes away
    // does not leave the others waiting for ever.
    engine::Later<bool> fim;
    // Set before the start, so the reset at the end of rodar_refresh comes after it even if the
    // coroutine never waits.
    refrescando_ = fim;
    start(rodar_refresh(fim));
    co_return co_await fim;
}

engine::Task<void> Session::rodar_refresh(engine::Later<bool> fim) {
    bool ok = false;
    if (Api* a = api()) {
        Dictionary corpo{{"refreshToken", refresh_token}};
        ApiResult r = co_await a->request("POST", "/auth/refresh", corpo, false);
        if (r.ok && r.data.is_dict()) {
            _apply_auth(r.data);
            ok = true;
        } else if (r.status == 400 || r.status == 401 || r.status == 403) {
            // Only these three statuses count as a refusal and erase the session. A network
            // failure or a 500 keeps the token, so a later attempt can still succeed.
            engine::log_info("Session", "sessao recusada pelo servidor ({})", r.status);
            clear_local();
        }
    }
    // Emptied before the result is given, so a waiter that calls refresh again starts a new
    // request instead of joining the finished one.
    refrescando_.reset();
    fim.set(ok);
}

engine::Task<bool> Session::restore() {
    if (dev_ativo()) {
        entrar_dev();
        co_return true;
    }
    if (refresh_token.empty()) co_return false;
    // The saved token is first traded for an access token, which the /me request then relies on.
    // If /me fails, the result is false but the tokens are kept.
    if (!co_await refresh()) co_return false;
    Api* a = api();
    if (!a) co_return false;
    ApiResult r = co_await a->request("GET", "/me", {}, true);
    if (!r.ok || !r.data.is_dict()) co_return false;
    Dictionary d = r.data.as_dict();
    // Both shapes are accepted: the record under "player", or the reply itself as the record.
    Variant p = d.has("player") ? d.get("player") : Variant(d);
    if (!p.is_dict()) co_return false;
    set_player(p.as_dict());
    nova_sessao();
    co_return true;
}

engine::Task<void> Session::logout() {
    // The game connection closes first, then the server is told while the tokens still exist. The
    // reply is not looked at: the local session is cleared even when the request fails.
    if (Net* n = net()) n->desconectar();
    if (!dev_ativo() && !access_token.empty()) {
        if (Api* a = api()) {
            Dictionary corpo{{"refreshToken", refresh_token}};
            co_await a->request("POST", "/auth/logout", corpo, true);
        }
    }
    clear_local();
}

// --- Game server ---

std::string Session::host_da_api(const std::string& server_url) {
    std::string s = autoridade_url(server_url);
    if (!s.empty() && s.front() == '[') {
        // An IPv6 literal keeps its colons.
        size_t fim = s.find(']');
        // With "]" at index 4, the 3 characters from index 1 are taken. Without a closing bracket
        // the text becomes empty and falls to the local default below.
        s = fim == std::string::npos ? std::string() : s.substr(1, fim - 1);
    } else if (size_t p = s.rfind(':'); p != std::string::npos) {
        // Cuts the port: "servidor:8080" gives "servidor".
        s = s.substr(0, p);
    }
    return s.empty() ? std::string("127.0.0.1") : s;
}

std::string Session::api_host() const {
    Config* c = config();
    return host_da_api(c ? c->server_url() : std::string());
}

engine::Task<TicketJogo> Session::pedir_ticket() {
    if (dev_ativo()) {
        co_return ticket_ok("dev:" + dev_nome, dev_host, dev_porta);
    }
    // An access token already held is used as it is; refresh runs only when there is none, as
    // after a start with just the saved file.
    if (access_token.empty() && !co_await refresh()) {
        co_return falha_ticket("auth", MSG_SESSAO_EXPIROU);
    }
    Api* a = api();
    if (!a)
        co_return falha_ticket("servidor",
                               "Não foi possível falar com o servidor. Verifique a conexão.");
    ApiResult r = co_await a->request("POST", "/game/ticket", Dictionary{}, true);
    if (!r.ok) {
        // These two mean the account must sign in again; the other failures are reported as the
        // server's.
        if (r.status == 401 || r.status == 403) co_return falha_ticket("auth", MSG_SESSAO_EXPIROU);
        if (r.status == 503) {
            co_return falha_ticket("servidor", "O servidor de jogo ainda não está configurado.");
        }
        co_return falha_ticket("servidor",
                               "Não foi possível falar com o servidor. Verifique a conexão.");
    }
    Dictionary d = r.data.as_dict();
    std::string host = engine::strip_ascii_space(d.get_string("host"));
    // A server listening on all its interfaces may report a wildcard, which is no place to connect
    // to, so the API's host is used instead.
    if (host.empty() || host == "0.0.0.0" || host == "*") host = api_host();
    const Variant* porta = d.find("port");
    // A missing or non-numeric port becomes 7777, but a number out of range is refused below:
    // 70000 cut to 16 bits would be 4464.
    int64_t port = porta && porta->is_number() ? porta->as_int() : 7777;
    std::string ticket = d.get_string("ticket");
    // A port that does not exist would reach some other one once cut to 16 bits.
    if (ticket.empty() || port < 1 || port > 65535) {
        co_return falha_ticket("servidor", "Resposta inválida do servidor.");
    }
    co_return ticket_ok(ticket, host, port);
}

std::string Session::texto_conexao(const std::string& motivo) {
    // The first match wins, so the order counts: "Versao invalida" also contains "invalid" but
    // gets the text about updating. The fragments have no accents and match reasons written that
    // way.
    std::string r = engine::ascii_lower(motivo);
    if (contem(r, {"versao", "atualize"})) {
        return "Seu jogo está desatualizado. Atualize o jogo para entrar.";
    }
    if (contem(r, {"ticket", "invalid", "expir"})) {
        return "O servidor recusou o seu acesso. Tente de novo.";
    }
    if (contem(r, {"lotado", "cheio"})) return "O servidor está lotado. Tente mais tarde.";
    if (contem(r, {"tempo", "recusou a conexao", "iniciar"})) {
        return "Não foi possível conectar ao servidor de jogo. Ele pode estar desligado ou sem "
               "rede.";
    }
    if (r.empty()) return "Não foi possível entrar no servidor de jogo.";
    // An unrecognised reason is shown with its own letter case, not the lowered copy.
    return "Servidor de jogo: " + motivo;
}

engine::Task<bool> Session::conectar_ao_jogo(engine::Vector2i vista) {
    // Cleared first, so the error of an earlier attempt is not shown for this one.
    erro_tipo.clear();
    erro_msg.clear();
    Net* n = net();
    if (!n) {
        erro_tipo = "servidor";
        erro_msg = "Rede indisponível.";
        co_return false;
    }
    // Already connected: no new ticket is asked for.
    if (n->online) co_return true;
    TicketJogo t = co_await pedir_ticket();
    if (!t.ok) {
        erro_tipo = t.tipo;
        erro_msg = t.erro;
        co_return false;
    }
    // Looked up again because the node may have gone while the ticket was on its way.
    n = net();
    if (!n) {
        erro_tipo = "servidor";
        erro_msg = "Rede indisponível.";
        co_return false;
    }
    engine::NodeRef eu = ref();
    // Set before connecting, so it is in place for the first reconnection. It holds a node
    // reference, not a pointer, as Net may call it after the session is gone.
    n->ticket_provider = [eu] { return ticket_fresco(eu); };
    bool ok = co_await n->conectar(t.host, static_cast<int>(t.port), t.ticket, vista);
    if (!ok) {
        n = net();
        // A failure here is reported as "servidor" even when the ticket was refused, so the player
        // can try again without signing in.
        erro_tipo = "servidor";
        erro_msg = texto_conexao(n ? n->ultimo_erro : std::string());
    }
    co_return ok;
}

}  // namespace autoload
