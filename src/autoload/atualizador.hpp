#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/http_client.hpp"
#include "engine/scene/task.hpp"
#include "ui/servico_atualizador.hpp"

namespace autoload {

// Keeps an installed release build up to date: loads a downloaded update pack
// over the game data at construction, checks the manifest of the official
// endpoint, downloads and verifies packs, and runs the full reinstall.
// Nothing downloaded is used before its size and SHA-256 match the manifest.
class Atualizador : public engine::Trackable, public ui::ServicoAtualizador {
  public:
    // Inside the user data folder.
    static constexpr const char* DIR = "update/";

    // What the service needs of the running program; tests replace it.
    struct Ambiente {
        std::string plataforma;  // "windows", "android", ...
        bool release = false;
        // The official web endpoint ("https://host", no trailing "/").
        std::string endpoint;
        // The game's web site, named when the install folder cannot be written;
        // the endpoint when empty.
        std::string site;
        // `modo_oficial` of Config; empty when there is no Config.
        std::function<bool()> modo_oficial;
        std::function<int64_t()> agora_unix;  // empty: the system clock
        // A download slower than this for this long is given up.
        int64_t lento_bytes_s = 1024;
        int lento_segundos = 30;

        // The running program's platform and build flags; `endpoint` and
        // `modo_oficial` come from Config.
        static Ambiente do_programa();
        // The web endpoint of an API base address: "https://h/api" -> "https://h".
        static std::string endpoint_de(const std::string& url_api);
    };

    // Loads a previously downloaded pack (release builds only).
    Atualizador(engine::HttpClient& http, Ambiente ambiente);
    ~Atualizador() override;
    Atualizador(const Atualizador&) = delete;
    Atualizador& operator=(const Atualizador&) = delete;

    // (texto, frac 0..1): status text and download fraction.
    engine::Signal<const std::string&, float> progresso;

    // Sets `estado` (and `mensagem`), possibly after installing a pack.
    engine::Task<void> checar() override;
    // A start that got this far: the pack's start counter goes back to 0.
    void boot_ok() override;
    // Starts this executable again with the program's own arguments and quits.
    void reiniciar() override;
    // The full reinstall for the platform; on failure `estado` "erro".
    engine::Task<void> instalar_completo() override;

    // "build" of data/versao.json as loaded (a pack's own copy counts).
    int64_t build_ativo() const;
    // "v%s b%d" of data/versao.json.
    std::string versao_texto() const;

    const engine::Dictionary& base() const { return base_; }
    const engine::Dictionary& manifesto() const { return manifesto_; }
    const std::string& estado() const override { return estado_; }
    const std::string& mensagem() const override { return mensagem_; }
    engine::Signal<const std::string&, float>& sinal_progresso() override { return progresso; }
    bool pack_carregado() const { return pack_carregado_; }

    // The text and fraction of `progresso` while a download runs (`total` -1
    // when unknown).
    struct Progresso {
        std::string texto;
        float frac = 0.0f;
    };
    static Progresso progresso_download(const std::string& rotulo, uint64_t recebidos,
                                        int64_t total);
    // The batch file that swaps in `<exe>.new`, CRLF lines; nullopt for a path
    // that cannot be written into it safely.
    static std::optional<std::string> script_troca(const std::string& exe);

    // A file to download: nothing downloaded is kept unless it matches.
    struct Alvo {
        std::string url;
        int64_t size = 0;
        std::string sha256;
    };
    // What the body of the update manifest leads to, for a program of base
    // contract `contrato` whose data is of build `build`.
    struct Leitura {
        // The manifest; nullopt when the body is not a JSON object.
        std::optional<engine::Dictionary> manifesto;
        // It names another contract: only a full reinstall can follow.
        bool reinstalar = false;
        // The pack of `plataforma` when the manifest's build is newer and its
        // entry is complete.
        std::optional<Alvo> pack;
    };
    static Leitura ler_manifesto(std::string_view corpo, const std::string& contrato, int64_t build,
                                 const std::string& plataforma);

  private:
    // INVALIDO: more than the manifest's size came, or the file does not match
    // its size and SHA-256; the file is gone.
    enum class Baixa { OK, FALHOU, INVALIDO };

    void carregar_pack();
    void apagar_arquivos();
    std::string contrato_base() const;
    bool plataforma_suportada() const;
    std::string site() const;
    void falhar(const std::string& mensagem);

    engine::Task<Baixa> baixar(Alvo alvo, std::filesystem::path destino, const char* rotulo);
    engine::Task<void> baixar_pack(Alvo alvo);
    engine::Task<void> instalar_windows();
    void instalar_android();

    engine::HttpClient& http_;
    Ambiente amb_;
    engine::Dictionary base_;
    engine::Dictionary manifesto_;
    std::string estado_;
    std::string mensagem_;
    bool pack_carregado_ = false;
    bool ocupado_ = false;
};

}  // namespace autoload
