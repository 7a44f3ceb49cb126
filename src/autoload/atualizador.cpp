/*
 * Keeps an installed game current in two ways: a data pack mounted over the shipped files, or a
 * whole new executable. The constructor mounts a pack saved earlier, checar() reads the manifest
 * and may fetch a newer pack, and instalar_completo() replaces the program when the contract has
 * changed. Downloads go through baixar(), which checks size and hash before anything is used. The
 * outcome is left in estado_ and mensagem_, and one flag keeps checks and installations from
 * overlapping. A start counter in the saved record drops a pack that keeps failing to boot.
 */
#include "autoload/atualizador.hpp"

#include <fmt/printf.h>

#include <cctype>
#include <ctime>
#include <system_error>

#include "autoload/como_texto.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/digest.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/user_data.hpp"
#include "engine/core/zip_archive.hpp"
#include "engine/core/zip_source.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/wait.hpp"

namespace autoload {

namespace fs = std::filesystem;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr const char* LOG = "Atualizador";
// The pack and its record belong together: carregar_pack() mounts the one only if the other exists
// and agrees.
const std::string ATUAL_PCK = std::string(Atualizador::DIR) + "atual.pck";
const std::string ATUAL_JSON = std::string(Atualizador::DIR) + "atual.json";
// Downloads land here and take the final name only after every check, so a broken transfer never
// replaces the current pack.
const std::string NOVO_PART = std::string(Atualizador::DIR) + "novo.pck.part";
const std::string INST_ZIP = std::string(Atualizador::DIR) + "inst.zip";
const std::string BAT = std::string(Atualizador::DIR) + "atualizar.bat";
constexpr int TIMEOUT_MANIFESTO_MS = 6000;
constexpr int64_t MAX_MANIFESTO_BYTES = 1024 * 1024;
// A start that has not reached `boot_ok` this many times drops the pack.
constexpr int64_t MAX_TENTATIVAS = 2;

const char* const MSG_BAIXAR_PACK = "Nao foi possivel baixar a atualizacao.";
const char* const MSG_CORROMPIDA = "Atualizacao corrompida. Tente de novo.";
const char* const MSG_BAIXAR_INST = "Nao foi possivel baixar a nova versao.";
const char* const MSG_INVALIDO = "Arquivo da nova versao invalido.";
const char* const MSG_INICIAR = "Nao foi possivel iniciar a instalacao.";

// The result of path_of is used without a test, so `rel` must be a valid user-data path; the
// callers pass only the constants above.
fs::path caminho(const std::string& rel) {
    return *engine::UserData::path_of(rel);
}

// A missing file, bad JSON or a value that is not an object all give an empty dictionary, so
// callers rely on the defaults of its fields.
Dictionary ler_json_dados(const std::string& rel) {
    auto text = engine::GameData::instance().read(rel);
    if (!text) return {};
    engine::JsonResult r = engine::json_parse(*text);
    return r.ok && r.value.is_dict() ? r.value.as_dict() : Dictionary{};
}

// The address of an installer entry: a plain address or {"url": ...}.
std::string url_de(const Variant& entrada) {
    if (entrada.is_string()) return entrada.as_string();
    if (entrada.is_dict()) return entrada.as_dict().get_string("url");
    return {};
}

// JSON numbers may arrive as floats: 42.0 is read as 42, while 42.5, a text or a missing key gives
// 0.
int64_t inteiro(const Dictionary& d, const char* key) {
    const Variant& v = d.get(key);
    if (v.is_int()) return v.as_int();
    if (v.is_float() && v.as_float() == static_cast<double>(v.as_int())) return v.as_int();
    return 0;
}

// The size is compared first, which spares hashing a file that is already wrong. A size of 0 or an
// empty hash never matches, and the hash must be equal letter for letter.
bool confere(const fs::path& arquivo, int64_t size, const std::string& sha256) {
    std::error_code ec;
    auto tamanho = fs::file_size(arquivo, ec);
    if (ec || size <= 0 || tamanho != static_cast<uintmax_t>(size) || sha256.empty()) return false;
    auto hex = engine::Digest::file_hex(arquivo, engine::Digest::Algorithm::SHA256);
    return hex && *hex == sha256;
}

bool termina_em_exe(const std::string& name) {
    if (name.size() < 4) return false;
    return engine::ascii_lower(name.substr(name.size() - 4)) == ".exe";
}

// A transfer ends with the coroutine that waits for it, should the
// coroutine's owner go first.
struct CancelaAoSair {
    engine::HttpClient& http;
    std::shared_ptr<engine::HttpRequest> req;
    // A finished request is left alone; only one cut short by the end of its coroutine is
    // cancelled.
    ~CancelaAoSair() {
        if (!req->done()) http.cancel(req);
    }
};

// At most one download at a time: the mark goes with the coroutine.
struct Ocupado {
    // The flag is set without a look at its old value, so the caller must test it first. It is a
    // reference, and its owner has to outlive the coroutine.
    bool& marca;
    explicit Ocupado(bool& m) : marca(m) { marca = true; }
    ~Ocupado() { marca = false; }
};

}  // namespace

// Fills in only what the system knows; the endpoint and the callbacks are for the caller to set.
Atualizador::Ambiente Atualizador::Ambiente::do_programa() {
    const auto& os = engine::OsServices::get();
    Ambiente a;
    a.plataforma = os.platform_name();
    a.release = os.flags().release;
    return a;
}

std::string Atualizador::Ambiente::endpoint_de(const std::string& url_api) {
    size_t host = url_api.find("://");
    if (host == std::string::npos) return url_api;
    size_t path = url_api.find('/', host + 3);
    return path == std::string::npos ? url_api : url_api.substr(0, path);
}

Atualizador::Atualizador(engine::HttpClient& http, Ambiente ambiente)
    : http_(http), amb_(std::move(ambiente)) {
    // Read before any pack is mounted, so the contract is the one shipped with this executable and
    // not one a pack brings.
    base_ = ler_json_dados("data/base.json");
    // Builds that are not releases keep to their own files and ignore a saved pack.
    if (amb_.release) carregar_pack();
}

Atualizador::~Atualizador() = default;

std::string Atualizador::contrato_base() const {
    // One default for a base.json without a contract, both when a pack is
    // recorded and when it is checked: two different ones would drop every
    // pack at start and download it again, for ever.
    return como_texto(base_.get("contrato"));
}

// A pack is recorded with 0 attempts. The first start writes 1 and the second writes 2; if neither
// reached boot_ok(), the third finds 2, which meets the limit, and deletes the pack.
void Atualizador::carregar_pack() {
    auto texto = engine::UserData::read(ATUAL_JSON);
    if (!texto) return;
    engine::JsonResult r = engine::json_parse(*texto);
    if (!r.ok || !r.value.is_dict()) {
        engine::log_warning(LOG, "registro do pacote ilegivel; pacote descartado");
        apagar_arquivos();
        return;
    }
    Dictionary registro = r.value.as_dict();
    int64_t tentativas = inteiro(registro, "tentativas");
    // The contract differs when the executable was replaced after the pack was saved, and that
    // pack no longer fits it.
    if (como_texto(registro.get("contrato")) != contrato_base() ||
        !engine::UserData::exists(ATUAL_PCK) || tentativas >= MAX_TENTATIVAS) {
        engine::log_info(LOG, "pacote descartado (contrato, arquivo ou inicios sem confirmacao)");
        apagar_arquivos();
        return;
    }
    // The start is counted before the pack is opened or mounted, so a crash caused by the pack has
    // already been recorded.
    registro.set("tentativas", tentativas + 1);
    engine::WriteResult w =
        engine::UserData::write(ATUAL_JSON, engine::json_stringify(Variant(registro)));
    if (!w.ok) {
        // An uncounted start could repeat a failing pack for ever.
        engine::log_warning(LOG, "pacote nao carregado: contador nao gravado: {}", w.error);
        return;
    }
    engine::ZipSource::OpenResult pack = engine::ZipSource::open(caminho(ATUAL_PCK));
    if (!pack.ok) {
        engine::log_warning(LOG, "pacote nao carregado: {}", pack.error);
        apagar_arquivos();
        return;
    }
    engine::GameData::instance().mount(pack.source);
    pack_carregado_ = true;
    engine::log_info(LOG, "pacote carregado (build {})", build_ativo());
}

void Atualizador::apagar_arquivos() {
    // The swap script is not in this list: instalar_windows() writes it after this cleanup, and
    // the script deletes itself.
    for (const std::string* f : {&ATUAL_PCK, &ATUAL_JSON, &NOVO_PART, &INST_ZIP})
        engine::UserData::remove(*f);
}

bool Atualizador::plataforma_suportada() const {
    return amb_.plataforma == "windows" || amb_.plataforma == "android";
}

std::string Atualizador::site() const {
    return amb_.site.empty() ? amb_.endpoint : amb_.site;
}

void Atualizador::falhar(const std::string& mensagem) {
    estado_ = "erro";
    mensagem_ = mensagem;
    engine::log_warning(LOG, "{}", mensagem);
}

// Read from the game data at each call instead of being stored, so the build of a mounted pack is
// what checar() compares with the manifest.
int64_t Atualizador::build_ativo() const {
    return inteiro(ler_json_dados("data/versao.json"), "build");
}

// Version "1.2" with build 42 gives "v1.2 b42"; without a readable file the text is "v0 b0".
std::string Atualizador::versao_texto() const {
    Dictionary v = ler_json_dados("data/versao.json");
    std::string versao = v.has("versao") ? como_texto(v.get("versao")) : "0";
    return fmt::sprintf("v%s b%d", versao, inteiro(v, "build"));
}

// Confirms that a start succeeded by setting the counter back to 0. If it is not called, a working
// pack is dropped after two starts. With no readable record there is nothing to confirm.
void Atualizador::boot_ok() {
    auto texto = engine::UserData::read(ATUAL_JSON);
    if (!texto) return;
    engine::JsonResult r = engine::json_parse(*texto);
    if (!r.ok || !r.value.is_dict()) return;
    Dictionary registro = r.value.as_dict();
    registro.set("tentativas", int64_t{0});
    engine::UserData::write(ATUAL_JSON, engine::json_stringify(Variant(registro)));
}

void Atualizador::reiniciar() {
    auto& os = engine::OsServices::get();
    // The program's own arguments only: the user's are not passed on.
    auto r = os.start_process(os.executable_path(), os.cmdline_args());
    // The new process comes first and quitting second, so a failed launch leaves the player in the
    // running game.
    if (!r.ok) {
        engine::log_error(LOG, "nao foi possivel reiniciar: {}", r.error);
        return;
    }
    os.quit();
}

// 5242880 of 20971520 bytes give 0.25 and the text "25%  (5 MB)" after the label. When the total
// is unknown the bar and the percentage stay at 0, and only the megabytes move.
Atualizador::Progresso Atualizador::progresso_download(const std::string& rotulo,
                                                       uint64_t recebidos, int64_t total) {
    Progresso p;
    int pct = 0;
    if (total > 0) {
        p.frac = static_cast<float>(static_cast<double>(recebidos) / static_cast<double>(total));
        if (p.frac > 1.0f) p.frac = 1.0f;
        pct = static_cast<int>(recebidos * 100 / static_cast<uint64_t>(total));
    }
    p.texto =
        fmt::sprintf("%s %d%%  (%d MB)", rotulo, pct, static_cast<long long>(recebidos / 1048576));
    return p;
}

// Builds the batch file that swaps the executable once this program has quit. It needs the new
// file to be ready beside the old one, with ".new" added to the name. A path that cannot be quoted
// safely for cmd gives nullopt.
std::optional<std::string> Atualizador::script_troca(const std::string& exe) {
    // A quote would end the quoted path and a line break would start a new
    // command; "%" is doubled so that cmd does not expand it.
    if (exe.empty()) return std::nullopt;
    std::string p;
    for (char c : exe) {
        // Compared as unsigned, since a byte of an accented letter would be negative in a signed
        // char and be taken for a control character.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7F) return std::nullopt;
        // A folder named "50%off" is written as "50%%off", which cmd reads back as a single sign.
        if (c == '%') p += '%';
        p += c;
    }
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    // The pings serve as pauses. The old file is moved aside in a loop of up to 30 tries, as it
    // may still be in use while the program closes; goto makes cmd read the line again, so %n%
    // holds the new count. Then the new file takes the name, the game starts, and the old copy and
    // the script itself are deleted.
    const std::string lines[] = {
        "@echo off",
        "set n=0",
        "ping -n 4 127.0.0.1 >nul",
        ":t",
        "set /a n+=1",
        "move /y " + q(p) + " " + q(p + ".old") + " >nul 2>&1",
        "if errorlevel 1 (if %n% LSS 30 (ping -n 2 127.0.0.1 >nul & goto t))",
        "move /y " + q(p + ".new") + " " + q(p) + " >nul",
        "start \"\" " + q(p),
        "del " + q(p + ".old") + " >nul 2>&1",
        "del \"%~f0\"",
    };
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Gives OK only for a file that matches the manifest. FALHOU stands for a transfer that went wrong
// and INVALIDO for content that is not what was promised, and callers show different messages for
// the two. The target and path are taken by value because the coroutine outlives the call
// expression.
engine::Task<Atualizador::Baixa> Atualizador::baixar(Alvo alvo, fs::path destino,
                                                     const char* rotulo) {
    std::error_code ec;
    fs::create_directories(destino.parent_path(), ec);
    engine::HttpOptions opt;
    opt.low_speed_bytes = amb_.lento_bytes_s;
    opt.low_speed_seconds = amb_.lento_segundos;
    // Nothing past the manifest's size is taken.
    opt.max_body_bytes = alvo.size;
    std::shared_ptr<engine::HttpRequest> req = http_.download(alvo.url, destino, opt);
    // Declared right after the request, so that every way out of the coroutine, including its
    // destruction while suspended, ends the transfer.
    CancelaAoSair cancela{http_, req};
    for (;;) {
        if (req->done()) break;
        Progresso p = progresso_download(rotulo, req->bytes_received(), req->bytes_total());
        // Progress is reported once per frame, and the loop yields after each report so that the
        // game keeps drawing.
        progresso.emit(p.texto, p.frac);
        co_await engine::next_frame();
    }
    const engine::HttpResponse& resp = req->response();
    // More bytes than the manifest states means different content, not a bad connection.
    if (resp.error == engine::HttpError::TOO_LARGE) co_return Baixa::INVALIDO;
    if (!resp.ok || !resp.saved || resp.status != 200) {
        // An answer such as a 404 page is saved like any other body and must not stay under the
        // destination name.
        if (resp.ok && resp.saved) fs::remove(destino, ec);
        co_return Baixa::FALHOU;
    }
    if (!confere(destino, alvo.size, alvo.sha256)) {
        fs::remove(destino, ec);
        co_return Baixa::INVALIDO;
    }
    co_return Baixa::OK;
}

// Decides from its arguments alone, with no state or network. With contract "3" and build 41 here,
// a manifest of contract "4" asks for a reinstall; contract "3" with build 41 gives nothing, and
// with build 42 it offers the pack of this platform.
Atualizador::Leitura Atualizador::ler_manifesto(std::string_view corpo, const std::string& contrato,
                                                int64_t build, const std::string& plataforma) {
    Leitura l;
    engine::JsonResult m = engine::json_parse(corpo);
    if (!m.ok || !m.value.is_dict()) return l;
    l.manifesto = m.value.as_dict();
    const Dictionary& d = *l.manifesto;

    // A manifest that names no contract says nothing about this executable.
    if (!d.has("contrato")) return l;
    if (como_texto(d.get("contrato")) != contrato) {
        // Returning here means that a reinstall and a pack are never asked for together: a pack
        // for another contract would not fit this executable.
        l.reinstalar = true;
        return l;
    }
    // An equal build is already installed, and a lower one would be a step back.
    if (inteiro(d, "build") <= build) return l;
    const Variant entrada = d.get_dict("pck").get(plataforma);
    if (!entrada.is_dict()) return l;
    Dictionary e = entrada.as_dict();
    Alvo alvo{e.get_string("url"), inteiro(e, "size"), e.get_string("sha256")};
    // An entry that lacks its address, size or hash could not be checked after the download, so it
    // counts as no pack.
    if (alvo.url.empty() || alvo.size <= 0 || alvo.sha256.empty()) return l;
    l.pack = std::move(alvo);
    return l;
}

engine::Task<void> Atualizador::checar() {
    // A call made during another check or installation does nothing and leaves the state to the
    // one under way.
    if (ocupado_) co_return;
    Ocupado ocupado{ocupado_};

    // Reset before the early exits, so an error from an earlier check does not linger.
    estado_ = "ok";
    mensagem_.clear();
    if (!amb_.release || !plataforma_suportada()) co_return;
    // With no callback set, the check goes ahead.
    if (amb_.modo_oficial && !amb_.modo_oficial()) co_return;
    progresso.emit("Procurando atualizacoes...", 0.0f);

    // The time goes into the query, so that each check has its own address and a cache on the way
    // does not answer with an old manifest.
    int64_t agora = amb_.agora_unix ? amb_.agora_unix() : static_cast<int64_t>(std::time(nullptr));
    engine::HttpOptions opt;
    opt.timeout_ms = TIMEOUT_MANIFESTO_MS;
    opt.max_body_bytes = MAX_MANIFESTO_BYTES;
    auto req =
        http_.request(engine::HttpMethod::GET,
                      amb_.endpoint + "/downloads/versao.json?t=" + std::to_string(agora), opt);
    CancelaAoSair cancela{http_, req};
    // Named, not a temporary of the co_await expression: GCC 12 destroys such
    // temporaries twice.
    engine::PollWait resposta = engine::wait_until([req] { return req->done(); });
    co_await resposta;
    const engine::HttpResponse& resp = req->response();
    // A server that does not answer is no error: the state stays "ok" and the game goes on with
    // what it has.
    if (!resp.ok || resp.status != 200) co_return;
    Leitura l = ler_manifesto(resp.body, contrato_base(), build_ativo(), amb_.plataforma);
    // Stored before anything else is awaited: baixar_pack() takes the build number from it, and
    // instalar_completo() the installer entry.
    if (l.manifesto) manifesto_ = std::move(*l.manifesto);
    if (l.reinstalar) estado_ = "reinstalar";
    if (!l.pack) co_return;
    Alvo alvo = std::move(*l.pack);
    co_await baixar_pack(std::move(alvo));
}

// Puts a new pack in place in a fixed order: download, check, rename, record. The pack is not
// mounted here; the next start does that through carregar_pack().
engine::Task<void> Atualizador::baixar_pack(Alvo alvo) {
    fs::path part = caminho(NOVO_PART);
    Baixa b = co_await baixar(alvo, part, "Baixando atualizacao...");
    if (b == Baixa::FALHOU) {
        falhar(MSG_BAIXAR_PACK);
        co_return;
    }
    std::error_code ec;
    // A pack that the next start would refuse (not an archive, unsafe member
    // names) is refused now: installing it would restart into a download of
    // the same pack, for ever.
    if (b == Baixa::INVALIDO || !engine::ZipSource::open(part).ok) {
        fs::remove(part, ec);
        falhar(MSG_CORROMPIDA);
        co_return;
    }
    // Both names share one folder, so this is a plain rename and no copy that could be left half
    // done.
    fs::rename(part, caminho(ATUAL_PCK), ec);
    if (ec) {
        // Without the new pack in place a record would only restart into the
        // same failure.
        engine::log_warning(LOG, "pacote baixado nao pode ser posto no lugar: {}", ec.message());
        fs::remove(part, ec);
        falhar(MSG_BAIXAR_PACK);
        co_return;
    }
    Dictionary registro;
    registro.set("contrato", contrato_base());
    // The manifest that checar() has just stored describes this pack, so its build number is the
    // right one to record.
    registro.set("build", inteiro(manifesto_, "build"));
    registro.set("tentativas", int64_t{0});
    engine::WriteResult w =
        engine::UserData::write(ATUAL_JSON, engine::json_stringify(Variant(registro)));
    if (!w.ok) {
        engine::log_warning(LOG, "registro do pacote nao gravado: {}", w.error);
        // Without a record the pack would never be mounted, so the files are removed and the
        // failure is shown.
        apagar_arquivos();
        falhar(MSG_BAIXAR_PACK);
        co_return;
    }
    // On Windows the game can start itself again through reiniciar(); on Android, the other
    // supported platform, the player is asked to reopen it.
    estado_ = amb_.plataforma == "windows" ? "reiniciar" : "reabrir";
}

engine::Task<void> Atualizador::instalar_completo() {
    if (ocupado_) co_return;
    // The same flag as in checar(), so a pack and an installer are never fetched at once.
    Ocupado ocupado{ocupado_};
    if (amb_.plataforma == "android") {
        instalar_android();
    } else if (amb_.plataforma == "windows") {
        co_await instalar_windows();
    }
}

void Atualizador::instalar_android() {
    // The package is not downloaded here: its address is handed to the system, and the manifest's
    // entry comes before the default one.
    std::string url = url_de(manifesto_.get_dict("instalador").get("android"));
    if (url.empty()) url = amb_.endpoint + "/downloads/Quelvar.apk";
    // The manifest names what the system opens: nothing but https.
    if (url.rfind("https://", 0) != 0 || !engine::OsServices::get().open_address(url).ok) {
        falhar(MSG_BAIXAR_INST);
    }
}

// Downloads the archive, extracts the executable next to the running one, and leaves the swap to a
// script that works after the program has quit. Each failure before that point leaves the running
// executable untouched.
engine::Task<void> Atualizador::instalar_windows() {
    auto& os = engine::OsServices::get();
    const std::string exe = os.executable_path();
    const std::string pasta = fs::path(exe).parent_path().string();
    const std::string sem_permissao =
        fmt::sprintf("Sem permissao para gravar em %s. Baixe o jogo de novo em %s.", pasta, site());
    // Built before the download, so a path the script cannot handle is reported without fetching
    // anything.
    std::optional<std::string> script = script_troca(exe);
    if (!script) {
        falhar(sem_permissao);
        co_return;
    }

    const Variant entrada = manifesto_.get_dict("instalador").get("windows");
    std::string url = url_de(entrada);
    if (url.empty()) url = amb_.endpoint + "/downloads/Quelvar-Windows.zip";
    Dictionary e = entrada.as_dict();
    Alvo alvo{url, inteiro(e, "size"), e.get_string("sha256")};

    fs::path zip_path = caminho(INST_ZIP);
    Baixa b = co_await baixar(alvo, zip_path, "Baixando nova versao...");
    if (b != Baixa::OK) {
        falhar(b == Baixa::FALHOU ? MSG_BAIXAR_INST : MSG_INVALIDO);
        co_return;
    }
    std::error_code ec;
    {
        // The block closes the archive before apagar_arquivos() deletes it, as Windows refuses to
        // delete a file that is open without sharing for deletion.
        engine::ZipArchive zip;
        if (!zip.open(zip_path).ok) {
            fs::remove(zip_path, ec);
            falhar(MSG_INVALIDO);
            co_return;
        }
        int64_t escolhido = -1;
        for (size_t i = 0; i < zip.entries().size(); ++i) {
            const auto& m = zip.entries()[i];
            // The loop goes on after a match, so the last .exe counts: with matches at 1 and 3,
            // entry 3 is extracted.
            if (!m.is_directory && termina_em_exe(m.name)) escolhido = static_cast<int64_t>(i);
        }
        if (escolhido < 0) {
            zip.close();
            fs::remove(zip_path, ec);
            falhar(MSG_INVALIDO);
            co_return;
        }
        // Written under the name the script expects. This is also the first write into the
        // program's folder, so a failure here is reported as missing permission.
        engine::WriteResult w = zip.extract(static_cast<size_t>(escolhido), exe + ".new");
        if (!w.ok) {
            engine::log_warning(LOG, "novo executavel nao gravado: {}", w.error);
            zip.close();
            fs::remove(zip_path, ec);
            falhar(sem_permissao);
            co_return;
        }
    }
    // The saved pack belonged to the old executable and goes with the archive. This runs before
    // the script is written, and only once the new executable is on disk.
    apagar_arquivos();
    engine::WriteResult w = engine::UserData::write(BAT, *script);
    if (!w.ok) {
        falhar(sem_permissao);
        co_return;
    }
    auto r = os.start_process("cmd.exe", {"/c", caminho(BAT).string()});
    // If the script does not start, the program stays open, since nothing would bring it back.
    if (!r.ok) {
        falhar(MSG_INICIAR);
        co_return;
    }
    // The script can move the executable only when it is no longer in use, so quitting is the last
    // step of the installation.
    os.quit();
}

}  // namespace autoload
