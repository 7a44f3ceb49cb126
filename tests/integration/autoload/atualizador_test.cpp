/*
 * Runs the updater against an update endpoint on loopback and a sandbox folder, then checks the
 * state, the message, the files left on disk, the requests served and the processes started. A
 * check reads the manifest first and ends with nothing to do, with a pack downloaded for the next
 * start, or with a demand for a full reinstall, which instalar_completo then carries out.
 * Coroutines advance only while rodar or bombear pumps HTTP and the scheduler. Process starts go
 * to a recorder in the fixture, so nothing is really launched.
 */
#include "autoload/atualizador.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/digest.hpp"
#include "engine/core/json.hpp"
#include "engine/os/os_services.hpp"
#include "engine/scene/scheduler.hpp"
#include "engine/scene/task_scope.hpp"
#include "support/scene_harness.hpp"
#include "devserver/update_endpoint.hpp"
#include "support/update_sandbox.hpp"
#include "support/zip_writer.hpp"

using autoload::Atualizador;
using devserver::UpdateEndpoint;
using testing_support::UpdateSandbox;
namespace fs = std::filesystem;

namespace {

// Raises the flag after the wrapped task has run to its end. The flag is held by reference, so it
// must outlive the task; callers declare it before the TaskScope, which is therefore destroyed
// first.
engine::Task<void> ate_o_fim(engine::Task<void> t, bool& fim) {
    co_await std::move(t);
    fim = true;
}

// Both pck and contrato are pasted in as raw JSON, so a case can pass any shape it likes; contrato
// brings its own quotes. For example, manifesto("{}") gives {"contrato":"1","build":5,"pck":{}}.
std::string manifesto(const std::string& pck, int build = 5, const char* contrato = "\"1\"") {
    return std::string("{\"contrato\":") + contrato + ",\"build\":" + std::to_string(build) +
           ",\"pck\":" + pck + "}";
}

// One client process: the updater on a frame loop that polls HTTP, then
// resumes coroutines, with the update endpoint on loopback.
class AtualizadorRede : public ::testing::Test {
  protected:
    // Builds a real zip as the pack and takes the digest over the very bytes the endpoint serves,
    // so a manifest made from sha_ and pack_.size() describes a valid download. Tests spoil one of
    // these at a time.
    void SetUp() override {
        std::string pack_path = (sb_.dir() / "fonte.pck").string();
        ASSERT_TRUE(testing_support::write_zip(
            pack_path, {{"data/versao.json", R"({"versao": "0.5", "build": 5})"}}));
        pack_ = UpdateSandbox::ler(pack_path);
        sha_ = engine::Digest::sha256_hex(pack_);
        endpoint_.set_arquivo("/files/p.pck", {pack_});
        auto& os = engine::OsServices::get();
        // Stores the program and its arguments and reports success, which lets the updater go on
        // as if the process had started.
        os.set_process_starter([this](const std::string& p, const std::vector<std::string>& a) {
            iniciados_.push_back({p, a});
            return engine::OsServices::StartResult{true, 42, {}};
        });
    }

    // Settings under which a check does go to the network: a release build, a supported platform
    // and official mode. Tests change single fields from here. The clock is fixed, so the time
    // sent with the manifest request can be compared exactly.
    Atualizador::Ambiente ambiente(const std::string& plataforma = "windows") {
        Atualizador::Ambiente a;
        a.plataforma = plataforma;
        a.release = true;
        a.endpoint = endpoint_.url();
        a.site = "https://quelvar.example";
        a.modo_oficial = [] { return true; };
        a.agora_unix = [] { return int64_t{1700000000}; };
        return a;
    }
    // The digest and size come from the caller and need not be true of the file served. The path
    // is always /files/p.pck, which lets pedidos_de count pack downloads.
    std::string pck(const std::string& sha, int64_t size,
                    const std::string& plataforma = "windows") {
        return "{\"" + plataforma + "\":{\"url\":\"" + endpoint_.url() +
               "/files/p.pck\",\"size\":" + std::to_string(size) + ",\"sha256\":\"" + sha + "\"}}";
    }

    void rodar(engine::Task<void> t) {
        bool fim = false;
        engine::TaskScope scope;
        scope.start(ate_o_fim(std::move(t), fim));
        bombear(fim);
    }
    // Frames until `fim` (a safety bound, not a timing check).
    void bombear(const bool& fim) {
        // Real time, unlike the fixed clock handed to the updater: the sockets and the stall guard
        // need actual seconds to pass.
        auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fim && std::chrono::steady_clock::now() < limite) {
            // Polling comes before the resume, so a coroutine whose response arrived in this turn
            // can go on in the same turn. The sleep keeps the loop from spinning while the sockets
            // are quiet.
            http_.poll();
            engine::Scheduler::main().begin_frame();
            engine::Scheduler::main().resume_ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(fim) << "the task never ended";
    }

    // A record that does not parse, or is not an object, reads as an empty dictionary instead of
    // failing here.
    engine::Dictionary registro() {
        auto r = engine::json_parse(UpdateSandbox::ler(sb_.update() / "atual.json"));
        return r.ok && r.value.is_dict() ? r.value.as_dict() : engine::Dictionary{};
    }
    bool existe(const char* f) const { return fs::exists(sb_.update() / f); }
    int pedidos_de(const std::string& path) const {
        int n = 0;
        for (const auto& p : endpoint_.pedidos()) n += p == path;
        return n;
    }

    UpdateSandbox sb_{"atualizador_rede"};
    UpdateEndpoint endpoint_;
    engine::HttpClient http_;
    std::string pack_;
    std::string sha_;
    std::vector<std::pair<std::string, std::vector<std::string>>> iniciados_;
};

TEST_F(AtualizadorRede, ChecksOnlyInOfficialReleaseBuildsOnWindowsAndAndroid) {
    // Contract "2" would turn the state into "reinstalar" if the manifest were read. An "ok" with
    // no request at all therefore shows that the check stopped before the network.
    endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size()), 9, "\"2\""));
    struct Caso {
        const char* nome;
        bool release;
        const char* plataforma;
        bool oficial;
    };
    const Caso casos[] = {
        {"nao release", false, "windows", true},
        {"linux", true, "linux", true},
        {"web", true, "web", true},
        {"modo local ou endereco forcado", true, "android", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto amb = ambiente(c.plataforma);
        amb.release = c.release;
        bool oficial = c.oficial;
        amb.modo_oficial = [oficial] { return oficial; };
        Atualizador a(http_, amb);
        testing_support::SignalSpy<const std::string&, float> spy(a.progresso);
        rodar(a.checar());
        EXPECT_EQ(a.estado(), "ok");
        EXPECT_EQ(spy.count(), 0u);
    }
    EXPECT_TRUE(endpoint_.pedidos().empty());
}

TEST_F(AtualizadorRede, ManifestOutcomes) {
    struct Caso {
        const char* nome;
        std::string corpo;
        int status;
        const char* estado;
    };
    // The running build is 3, so manifests with build 2 or 3 offer nothing new, while 5 and 9 do.
    // A contract other than "1" asks for a reinstall, but a missing one does not. A pack entry
    // lacking its platform, address, size or digest counts as nothing to do, not as an error.
    const std::vector<Caso> casos = {
        {"404", manifesto(pck(sha_, pack_.size())), 404, "ok"},
        {"nao e objeto", "[1, 2]", 200, "ok"},
        {"nao e json", "<html>", 200, "ok"},
        {"sem contrato", R"({"build": 9, "pck": )" + pck(sha_, pack_.size()) + "}", 200, "ok"},
        {"outro contrato", manifesto(pck(sha_, pack_.size()), 9, "\"2\""), 200, "reinstalar"},
        {"build igual", manifesto(pck(sha_, pack_.size()), 3), 200, "ok"},
        {"build menor", manifesto(pck(sha_, pack_.size()), 2), 200, "ok"},
        {"sem pck", R"({"contrato":"1","build":9})", 200, "ok"},
        {"pck de outra plataforma", manifesto(pck(sha_, pack_.size(), "android")), 200, "ok"},
        {"size 0", manifesto(pck(sha_, 0)), 200, "ok"},
        {"sem sha", manifesto(pck("", pack_.size())), 200, "ok"},
        {"sem url", manifesto(R"({"windows":{"size":10,"sha256":"ab"}})"), 200, "ok"},
        {"entrada nao e objeto", manifesto(R"({"windows":"http://x/p.pck"})"), 200, "ok"},
        // Past the cap on a manifest, however valid.
        {"gigante", manifesto(pck(sha_, pack_.size())) + std::string(1024 * 1024, ' '), 200, "ok"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        endpoint_.set_manifesto(c.corpo, c.status);
        Atualizador a(http_, ambiente());
        testing_support::SignalSpy<const std::string&, float> spy(a.progresso);
        rodar(a.checar());
        EXPECT_EQ(a.estado(), c.estado);
        // One signal means the search was announced and no download progress followed, even when
        // the manifest was unusable.
        ASSERT_EQ(spy.count(), 1u);
        EXPECT_EQ(std::get<0>(spy.calls[0]), "Procurando atualizacoes...");
        EXPECT_EQ(std::get<1>(spy.calls[0]), 0.0f);
    }
    EXPECT_EQ(pedidos_de("/files/p.pck"), 0);
    EXPECT_FALSE(existe("atual.pck"));
    ASSERT_FALSE(endpoint_.consultas_t().empty());
    // The fixed clock of the fixture travels with the manifest request.
    EXPECT_EQ(endpoint_.consultas_t()[0], "1700000000");
}

TEST_F(AtualizadorRede, OneCheckAtATimeAndAMissingConfigCountsAsOfficial) {
    endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size())));
    auto amb = ambiente();
    // An empty std::function throws when called, so the updater has to test it first; having none
    // leaves the check enabled.
    amb.modo_oficial = {};
    Atualizador a(http_, amb);
    testing_support::SignalSpy<const std::string&, float> spy(a.progresso);
    bool primeiro = false;
    engine::TaskScope scope;
    // The first check must be suspended on its manifest request before the second begins, or the
    // two would not overlap.
    scope.start(ate_o_fim(a.checar(), primeiro));
    // The second returns at once while the first waits for the manifest.
    rodar(a.checar());
    EXPECT_FALSE(primeiro);
    // The one signal belongs to the first check: the second left without announcing a search.
    EXPECT_EQ(spy.count(), 1u);
    bombear(primeiro);
    EXPECT_EQ(a.estado(), "reiniciar");
    // One manifest request and one pack request for two calls: the second neither repeated the
    // work nor queued it for later.
    EXPECT_EQ(endpoint_.consultas_t().size(), 1u);
    EXPECT_EQ(pedidos_de("/files/p.pck"), 1);
}

TEST_F(AtualizadorRede, AnUnreachableEndpointIsNothingToDo) {
    auto amb = ambiente();
    // A loopback port where no server is expected. Failing to get the manifest ends in "ok",
    // whereas failing to get a pack that the manifest promised ends in "erro".
    amb.endpoint = "http://127.0.0.1:1";
    Atualizador a(http_, amb);
    rodar(a.checar());
    EXPECT_EQ(a.estado(), "ok");
}

TEST_F(AtualizadorRede, APackThatDoesNotMatchTheManifestIsDeleted) {
    // The same digest in upper case, which must be refused: the comparison with the manifest is
    // exact, letter case included.
    std::string upper = sha_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string outro = engine::Digest::sha256_hex("outra coisa");
    // This pack has a true size and digest, so only the check of its member names can refuse it:
    // ../../fora.json climbs out of the folder.
    std::string inseguro_path = (sb_.dir() / "inseguro.pck").string();
    ASSERT_TRUE(testing_support::write_zip(
        inseguro_path, {{"data/versao.json", R"({"build": 5})"}, {"../../fora.json", "x"}}));
    std::string inseguro = UpdateSandbox::ler(inseguro_path);
    struct Caso {
        const char* nome;
        std::string sha;
        int64_t size;
        std::string servido;
    };
    // Each row breaks one thing. The first promises one byte more than is served, and the fourth
    // serves the pack twice over, so more arrives than the size allows. The last has the right
    // length, 4, and the right digest for "lixo", and so fails only because it is not a zip.
    const std::vector<Caso> casos = {
        {"tamanho errado", sha_, static_cast<int64_t>(pack_.size()) + 1, pack_},
        {"digest errado", outro, static_cast<int64_t>(pack_.size()), pack_},
        {"digest em maiusculas", upper, static_cast<int64_t>(pack_.size()), pack_},
        {"mais bytes que o size", sha_, static_cast<int64_t>(pack_.size()), pack_ + pack_},
        {"membro inseguro", engine::Digest::sha256_hex(inseguro),
         static_cast<int64_t>(inseguro.size()), inseguro},
        {"nao e um pack", engine::Digest::sha256_hex("lixo"), 4, "lixo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        endpoint_.set_arquivo("/files/p.pck", {c.servido});
        endpoint_.set_manifesto(manifesto(pck(c.sha, c.size)));
        Atualizador a(http_, ambiente());
        rodar(a.checar());
        EXPECT_EQ(a.estado(), "erro");
        EXPECT_EQ(a.mensagem(), "Atualizacao corrompida. Tente de novo.");
        // The cases share one sandbox, so a partial file left by one would be seen here or carried
        // into the next.
        EXPECT_FALSE(existe("novo.pck.part"));
        EXPECT_FALSE(existe("atual.pck"));
        EXPECT_FALSE(existe("atual.json"));
    }
}

TEST_F(AtualizadorRede, AFailedOrStalledDownloadIsAnError) {
    endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size())));
    // The manifest is sound and the file itself answers 404, so the failure comes after the
    // search. The message differs from the one for a corrupt pack.
    endpoint_.set_arquivo("/files/p.pck", {pack_, 404});
    {
        Atualizador a(http_, ambiente());
        rodar(a.checar());
        EXPECT_EQ(a.estado(), "erro");
        EXPECT_EQ(a.mensagem(), "Nao foi possivel baixar a atualizacao.");
        EXPECT_FALSE(existe("novo.pck.part"));
    }
    // Half the pack, then silence: the stall guard (here 1 s) gives up.
    std::string grande(200000, 'x');
    UpdateEndpoint::Arquivo travado{grande};
    travado.trava_em = 2000;
    endpoint_.set_arquivo("/files/p.pck", travado);
    // Size and digest are right for all 200000 bytes, which leaves the stall as the one reason for
    // this download to fail.
    endpoint_.set_manifesto(manifesto(pck(engine::Digest::sha256_hex(grande), grande.size())));
    auto amb = ambiente();
    // Has to stay well under the 30 s bound in bombear, or the pump would give up before the
    // updater does.
    amb.lento_segundos = 1;
    Atualizador a(http_, amb);
    rodar(a.checar());
    EXPECT_EQ(a.estado(), "erro");
    EXPECT_EQ(a.mensagem(), "Nao foi possivel baixar a atualizacao.");
    EXPECT_FALSE(existe("novo.pck.part"));
    EXPECT_FALSE(existe("atual.json"));
}

TEST_F(AtualizadorRede, APackIsInstalledLoadedAtTheNextStartAndConfirmed) {
    endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size())));
    // Each platform goes through two program starts: the first downloads the pack, the second
    // loads it, finds nothing newer and confirms the boot.
    for (std::string plataforma : {"android", "windows"}) {
        SCOPED_TRACE(plataforma);
        // Without this the second platform would start with build 5 already installed, and a
        // manifest offering build 5 would lead to no download.
        fs::remove_all(sb_.update());
        endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size(), plataforma)));
        UpdateEndpoint::Arquivo sem_tamanho{pack_};
        // Set for one platform and not the other, so both forms of the endpoint's answer are
        // covered.
        sem_tamanho.sem_tamanho = plataforma == "android";
        endpoint_.set_arquivo("/files/p.pck", sem_tamanho);
        sb_.novo_inicio();
        {
            Atualizador a(http_, ambiente(plataforma));
            testing_support::SignalSpy<const std::string&, float> spy(a.progresso);
            rodar(a.checar());
            // The two platforms end differently: Windows reports that a restart is due, Android
            // that the player must reopen the game.
            EXPECT_EQ(a.estado(), plataforma == "windows" ? "reiniciar" : "reabrir");
            EXPECT_EQ(a.build_ativo(), 3) << "the pack waits for the next start";
            // The search message comes first, then at least one download message. Its tail varies
            // with progress, so rfind with position 0 tests the prefix alone.
            ASSERT_GE(spy.count(), 2u);
            EXPECT_EQ(std::get<0>(spy.calls[1]).rfind("Baixando atualizacao... ", 0), 0u);
            EXPECT_EQ(UpdateSandbox::ler(sb_.update() / "atual.pck"), pack_);
            EXPECT_FALSE(existe("novo.pck.part"));
            // Compared as text, so key order and spacing count too. The attempts stand at 0
            // because no start has loaded this pack yet.
            EXPECT_EQ(UpdateSandbox::ler(sb_.update() / "atual.json"),
                      R"({"contrato":"1","build":5,"tentativas":0})");
        }
        sb_.novo_inicio();
        {
            Atualizador a(http_, ambiente(plataforma));
            EXPECT_TRUE(a.pack_carregado());
            EXPECT_EQ(a.build_ativo(), 5);
            // Both parts come from data/versao.json inside the pack: versao "0.5" and build 5.
            EXPECT_EQ(a.versao_texto(), "v0.5 b5");
            // Loading the pack raises the count from 0 to 1 during construction, and boot_ok puts
            // it back to 0. A start that never gets as far as boot_ok therefore leaves the raised
            // count on disk.
            EXPECT_EQ(registro().get_int("tentativas"), 1);
            // Now up to date: nothing more is downloaded.
            int antes = pedidos_de("/files/p.pck");
            rodar(a.checar());
            EXPECT_EQ(a.estado(), "ok");
            EXPECT_EQ(pedidos_de("/files/p.pck"), antes);
            a.boot_ok();
            EXPECT_EQ(registro().get_int("tentativas"), 0);
        }
    }
}

TEST_F(AtualizadorRede, APackThatCannotBePutInPlaceWritesNoRecord) {
    endpoint_.set_manifesto(manifesto(pck(sha_, pack_.size())));
    // A folder where the pack goes: the rename fails.
    UpdateSandbox::escrever(sb_.update() / "atual.pck" / "ocupado", "x");
    Atualizador a(http_, ambiente());
    rodar(a.checar());
    EXPECT_EQ(a.estado(), "erro");
    EXPECT_EQ(a.mensagem(), "Nao foi possivel baixar a atualizacao.");
    // The download itself was valid. No record may exist when the pack could not be moved into
    // place, since the next start would otherwise find a record of a pack that was never
    // installed.
    EXPECT_FALSE(existe("atual.json"));
    EXPECT_FALSE(existe("novo.pck.part"));
}

TEST_F(AtualizadorRede, RestartsWithTheProgramsOwnArguments) {
    auto& os = engine::OsServices::get();
    const char* argv[] = {"jogo", "--fullscreen", "--", "--server=http://x"};
    os.set_command_line(4, argv);
    os.set_executable_path_source([] { return std::string("/opt/jogo/jogo"); });
    Atualizador a(http_, ambiente());
    a.reiniciar();
    ASSERT_EQ(iniciados_.size(), 1u);
    EXPECT_EQ(iniciados_[0].first, "/opt/jogo/jogo");
    // Out of the four arguments only --fullscreen is passed on: the program name is dropped, and
    // so is everything from the bare -- onwards.
    EXPECT_EQ(iniciados_[0].second, (std::vector<std::string>{"--fullscreen"}));
    EXPECT_TRUE(os.quit_requested());
}

// Adds what a full Windows reinstall needs: a game folder with an old executable, and an installer
// zip offered by the endpoint.
class AtualizadorInstalador : public AtualizadorRede {
  protected:
    void SetUp() override {
        AtualizadorRede::SetUp();
        fs::create_directories(sb_.dir() / "jogo");
        exe_ = (sb_.dir() / "jogo" / "Quelvar.exe").string();
        UpdateSandbox::escrever(exe_, "velho");
        // The source captures its own copy of the path, so it does not depend on the fixture's
        // member.
        std::string e = exe_;
        engine::OsServices::get().set_executable_path_source([e] { return e; });
        std::string zip = (sb_.dir() / "inst_fonte.zip").string();
        // Two members end in .exe, one of them in a subfolder and in capitals, and a text file
        // comes last. That separates "the last executable" from "the first executable" and from
        // "the last member".
        ASSERT_TRUE(testing_support::write_zip(zip, {{"a.exe", "primeiro"},
                                                     {"leia.txt", "texto"},
                                                     {"bin/B.EXE", "segundo"},
                                                     {"z.txt", "fim"}}));
        inst_ = UpdateSandbox::ler(zip);
        endpoint_.set_arquivo("/files/inst.zip", {inst_});
    }
    // The manifest that `checar` reads, with the Windows installer entry.
    void ler_manifesto(Atualizador& a, const std::string& instalador) {
        // Contract "2" is what leads to "reinstalar". The installer entry is raw JSON, so a test
        // can give an object, a plain string or an empty object.
        endpoint_.set_manifesto(R"({"contrato":"2","build":9,"instalador":)" + instalador + "}");
        rodar(a.checar());
        ASSERT_EQ(a.estado(), "reinstalar");
    }
    // Describes inst.zip with the digest and size the caller claims, true or not.
    std::string entrada(const std::string& sha, size_t size) {
        return R"({"windows":{"url":")" + endpoint_.url() + R"(/files/inst.zip","size":)" +
               std::to_string(size) + R"(,"sha256":")" + sha + R"("}})";
    }

    std::string exe_;
    std::string inst_;
};

TEST_F(AtualizadorInstalador, WindowsExtractsTheLastExeAndRunsTheSwapScript) {
    Atualizador a(http_, ambiente());
    ler_manifesto(a, entrada(engine::Digest::sha256_hex(inst_), inst_.size()));
    testing_support::SignalSpy<const std::string&, float> spy(a.progresso);
    // Uses the installer entry that the preceding check read from the manifest, so ler_manifesto
    // has to run first.
    rodar(a.instalar_completo());
    EXPECT_EQ(a.estado(), "reinstalar");
    // The new program is written beside the old one, which still holds "velho": the replacement
    // itself is left to the batch file.
    EXPECT_EQ(UpdateSandbox::ler(exe_ + ".new"), "segundo");
    EXPECT_EQ(UpdateSandbox::ler(exe_), "velho");
    EXPECT_EQ(UpdateSandbox::ler(sb_.update() / "atualizar.bat"), *Atualizador::script_troca(exe_));
    // The downloaded zip is deleted once the executable has been taken out of it.
    EXPECT_FALSE(existe("inst.zip"));
    ASSERT_EQ(iniciados_.size(), 1u);
    EXPECT_EQ(iniciados_[0].first, "cmd.exe");
    EXPECT_EQ(iniciados_[0].second,
              (std::vector<std::string>{"/c", (sb_.update() / "atualizar.bat").string()}));
    // The program asks to quit after starting the script, so that its own file can be replaced.
    EXPECT_TRUE(engine::OsServices::get().quit_requested());
    ASSERT_GE(spy.count(), 1u);
    EXPECT_EQ(std::get<0>(spy.calls[0]).rfind("Baixando nova versao... ", 0), 0u);
}

TEST_F(AtualizadorInstalador, WindowsFailures) {
    std::string sha = engine::Digest::sha256_hex(inst_);
    std::string sem_exe_zip = (sb_.dir() / "sem_exe.zip").string();
    // The entry "exe/" is a folder, not a program, so this archive has nothing to install even
    // though that name is in it.
    ASSERT_TRUE(testing_support::write_zip(sem_exe_zip, {{"leia.txt", "texto"}, {"exe/", ""}}));
    std::string sem_exe = UpdateSandbox::ler(sem_exe_zip);
    endpoint_.set_arquivo("/files/sem_exe.zip", {sem_exe});
    endpoint_.set_arquivo("/files/lixo.zip", {"nao e zip"});
    // Gives the true size and digest of the content, so cases built with it get past those checks
    // and fail on what the file is, or on its absence.
    auto entrada_de = [&](const std::string& arquivo, const std::string& conteudo) {
        return R"({"windows":{"url":")" + endpoint_.url() + "/files/" + arquivo + R"(","size":)" +
               std::to_string(conteudo.size()) + R"(,"sha256":")" +
               engine::Digest::sha256_hex(conteudo) + R"("}})";
    };
    struct Caso {
        const char* nome;
        std::string instalador;
        const char* mensagem;
    };
    // A bare address, which Android accepts, is refused here because it brings no digest to check.
    // Wrong digest, wrong size, not a zip and no executable all share one message. The last row
    // asks for a file never registered with the endpoint, so it is the download that fails, with a
    // message of its own.
    const std::vector<Caso> casos = {
        {"endereco simples, sem digest",
         R"({"windows":")" + endpoint_.url() + R"(/files/inst.zip"})",
         "Arquivo da nova versao invalido."},
        {"digest errado", entrada(engine::Digest::sha256_hex("x"), inst_.size()),
         "Arquivo da nova versao invalido."},
        {"tamanho errado", entrada(sha, inst_.size() - 1), "Arquivo da nova versao invalido."},
        {"nao e zip", entrada_de("lixo.zip", "nao e zip"), "Arquivo da nova versao invalido."},
        {"sem .exe", entrada_de("sem_exe.zip", sem_exe), "Arquivo da nova versao invalido."},
        {"404", entrada_de("nada.zip", "x"), "Nao foi possivel baixar a nova versao."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Atualizador a(http_, ambiente());
        ler_manifesto(a, c.instalador);
        rodar(a.instalar_completo());
        EXPECT_EQ(a.estado(), "erro");
        EXPECT_EQ(a.mensagem(), c.mensagem);
        EXPECT_FALSE(existe("inst.zip"));
        EXPECT_FALSE(fs::exists(exe_ + ".new"));
    }
    // Checked after all the cases: a failed install must neither run a script nor close the game.
    EXPECT_TRUE(iniciados_.empty());
    EXPECT_FALSE(engine::OsServices::get().quit_requested());
}

TEST_F(AtualizadorInstalador, WindowsNamesTheSiteWhenTheGameFolderCannotBeWritten) {
    // The executable's "folder" is a file: nothing can be created in it.
    fs::path bloqueio = sb_.dir() / "bloqueio";
    UpdateSandbox::escrever(bloqueio, "arquivo");
    std::string exe = (bloqueio / "Quelvar.exe").string();
    engine::OsServices::get().set_executable_path_source([exe] { return exe; });
    Atualizador a(http_, ambiente());
    ler_manifesto(a, entrada(engine::Digest::sha256_hex(inst_), inst_.size()));
    rodar(a.instalar_completo());
    EXPECT_EQ(a.estado(), "erro");
    // The message is built from the folder that refused the write and from the site address in the
    // settings, so the player knows where to go.
    EXPECT_EQ(a.mensagem(), "Sem permissao para gravar em " + bloqueio.string() +
                                ". Baixe o jogo de novo em https://quelvar.example.");
    EXPECT_TRUE(iniciados_.empty());
    EXPECT_FALSE(existe("inst.zip"));

    // A path that cannot go into the batch file is refused before any download.
    std::string aspas = (sb_.dir() / "jogo\"x" / "Quelvar.exe").string();
    engine::OsServices::get().set_executable_path_source([aspas] { return aspas; });
    // Counted beforehand because the first half of the test may already have fetched the file;
    // equality then speaks for this updater alone. The path contains a double quote, which would
    // end a quoted path inside a batch file.
    int antes = pedidos_de("/files/inst.zip");
    Atualizador b(http_, ambiente());
    ler_manifesto(b, entrada(engine::Digest::sha256_hex(inst_), inst_.size()));
    rodar(b.instalar_completo());
    EXPECT_EQ(b.estado(), "erro");
    EXPECT_EQ(pedidos_de("/files/inst.zip"), antes);
    EXPECT_TRUE(iniciados_.empty());
}

TEST_F(AtualizadorRede, AndroidOpensOnlyAnHttpsInstallerAddress) {
    struct Caso {
        const char* nome;
        std::string instalador;
        const char* aberto;  // nullptr: nothing opened
    };
    // The address must begin with https. With an empty installer entry the updater falls back to
    // the endpoint's own address, which is refused here for being plain http.
    const std::vector<Caso> casos = {
        {"do manifesto", R"({"android":"https://loja.example/q.apk"})",
         "https://loja.example/q.apk"},
        {"padrao", "{}", nullptr},  // the endpoint here is plain http
        {"http", R"({"android":"http://loja.example/q.apk"})", nullptr},
        {"outro esquema", R"({"android":"file:///sdcard/q.apk"})", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts pile up in the fixture, and each case asserts on its own.
        iniciados_.clear();
        endpoint_.set_manifesto(R"({"contrato":"2","build":9,"instalador":)" + c.instalador + "}");
        Atualizador a(http_, ambiente("android"));
        rodar(a.checar());
        rodar(a.instalar_completo());
        if (c.aberto) {
            EXPECT_EQ(a.estado(), "reinstalar");
            ASSERT_EQ(iniciados_.size(), 1u);
            // On Android nothing is downloaded by the game: the address is handed over as the
            // single argument of the start.
            EXPECT_EQ(iniciados_[0].second, (std::vector<std::string>{c.aberto}));
        } else {
            EXPECT_EQ(a.estado(), "erro");
            EXPECT_EQ(a.mensagem(), "Nao foi possivel baixar a nova versao.");
            EXPECT_TRUE(iniciados_.empty());
        }
    }
}

TEST_F(AtualizadorRede, AndroidFallsBackToTheEndpointsApk) {
    auto amb = ambiente("android");
    // No check runs in this test, so there is no manifest entry and the address is built from the
    // endpoint. The start is only recorded, so the host is never contacted.
    amb.endpoint = "https://quelvar.example";
    Atualizador a(http_, amb);
    rodar(a.instalar_completo());
    ASSERT_EQ(iniciados_.size(), 1u);
    EXPECT_EQ(iniciados_[0].second,
              (std::vector<std::string>{"https://quelvar.example/downloads/Quelvar.apk"}));
}

}  // namespace
