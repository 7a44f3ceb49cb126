/*
 * Checks the updater's text and path helpers, then what it does with a downloaded pack when the
 * program starts. Constructing an Atualizador counts as one start: it reads the record beside the
 * pack, loads or drops the pack, and raises the record's start counter, which boot_ok sets back to
 * 0. The tests therefore write the files first, construct, and look at the folder afterwards.
 * UpdateSandbox::novo_inicio goes between two starts within one test.
 */
#include "autoload/atualizador.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/json.hpp"
#include "support/update_sandbox.hpp"
#include "support/zip_writer.hpp"

using autoload::Atualizador;
using testing_support::UpdateSandbox;
namespace fs = std::filesystem;

namespace {

// The text rounds down while the fraction stays exact: 1048575 of 2097152 bytes is 49.99995 %,
// shown as 49%, and being one byte short of 1048576 it still reads 0 MB. The total is signed so
// that -1 can stand for an unknown size.
TEST(AtualizadorProgresso, FormatsTheDownloadLine) {
    struct Caso {
        uint64_t recebidos;
        int64_t total;
        const char* texto;
        float frac;
    };
    const Caso casos[] = {
        {5242880, 10485760, "Baixando atualizacao... 50%  (5 MB)", 0.5f},
        {0, 10485760, "Baixando atualizacao... 0%  (0 MB)", 0.0f},
        {10485760, 10485760, "Baixando atualizacao... 100%  (10 MB)", 1.0f},
        {1048575, 2097152, "Baixando atualizacao... 49%  (0 MB)", 1048575.0f / 2097152.0f},
        // No Content-Length: the fraction stays 0.
        {3145728, -1, "Baixando atualizacao... 0%  (3 MB)", 0.0f},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        auto p = Atualizador::progresso_download("Baixando atualizacao...", c.recebidos, c.total);
        EXPECT_EQ(p.texto, c.texto);
        EXPECT_FLOAT_EQ(p.frac, c.frac);
    }
}

// The script waits with ping, then tries to move the program aside, which Windows can refuse while
// it is in use. The counter n goes up before each try and the loop repeats only below 30, so there
// are at most 30 tries. The new file then takes the old name and is started, and the script
// deletes itself last.
TEST(AtualizadorScript, WritesTheSwapBatchFileByteForByte) {
    auto s = Atualizador::script_troca(R"(C:\Jogos\Quelvar\Quelvar.exe)");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s,
              "@echo off\r\n"
              "set n=0\r\n"
              "ping -n 4 127.0.0.1 >nul\r\n"
              ":t\r\n"
              "set /a n+=1\r\n"
              "move /y \"C:\\Jogos\\Quelvar\\Quelvar.exe\" \"C:\\Jogos\\Quelvar\\Quelvar.exe.old\" "
              ">nul 2>&1\r\n"
              "if errorlevel 1 (if %n% LSS 30 (ping -n 2 127.0.0.1 >nul & goto t))\r\n"
              "move /y \"C:\\Jogos\\Quelvar\\Quelvar.exe.new\" \"C:\\Jogos\\Quelvar\\Quelvar.exe\" "
              ">nul\r\n"
              "start \"\" \"C:\\Jogos\\Quelvar\\Quelvar.exe\"\r\n"
              "del \"C:\\Jogos\\Quelvar\\Quelvar.exe.old\" >nul 2>&1\r\n"
              "del \"%~f0\"\r\n");
}

// A batch file expands %NAME% even inside quotes, so each percent sign is doubled: "100%" becomes
// "100%%". A quote or a line break cannot be carried inside the quoted path, so such paths give no
// script at all, and neither does an empty one.
TEST(AtualizadorScript, EscapesPercentAndRefusesPathsThatWouldBreakOut) {
    auto s = Atualizador::script_troca(R"(C:\100%\%PATH%\j.exe)");
    ASSERT_TRUE(s);
    EXPECT_NE(s->find("start \"\" \"C:\\100%%\\%%PATH%%\\j.exe\"\r\n"), std::string::npos);
    EXPECT_EQ(s->find("%PATH%\\"), std::string::npos);
    for (std::string bad :
         {std::string(R"(C:\a" & calc & ".exe)"), std::string("C:\\a\r\nx.exe"), std::string()}) {
        EXPECT_FALSE(Atualizador::script_troca(bad)) << bad;
    }
}

TEST(AtualizadorEndpoint, TakesTheOriginOfTheApiAddress) {
    EXPECT_EQ(Atualizador::Ambiente::endpoint_de("https://jogo.example/api"),
              "https://jogo.example");
    EXPECT_EQ(Atualizador::Ambiente::endpoint_de("https://jogo.example"), "https://jogo.example");
}

// Starts of the program with a pack already downloaded.
class AtualizadorInicio : public ::testing::Test {
  protected:
    // The release flag decides whether a start looks at packs at all; with false the files are
    // left as they are.
    Atualizador::Ambiente ambiente(bool release = true) {
        Atualizador::Ambiente a;
        a.plataforma = "windows";
        a.release = release;
        a.endpoint = "http://127.0.0.1:9";
        return a;
    }
    // The build argument goes only into the version file inside the pack; the record is written as
    // given, so a test must keep the two in step. A failed ASSERT leaves this helper, not the
    // calling test.
    void instalar_pack(const std::string& registro, int build = 8) {
        ASSERT_TRUE(testing_support::write_zip(
            sb_.update() / "atual.pck", {{"data/versao.json", R"({"versao": "0.2", "build": )" +
                                                                  std::to_string(build) + "}"}}));
        UpdateSandbox::escrever(sb_.update() / "atual.json", registro);
    }
    // A record that is missing or does not parse comes back as an empty dictionary, so the
    // comparisons fail instead of the helper.
    engine::Dictionary registro() {
        auto r = engine::json_parse(UpdateSandbox::ler(sb_.update() / "atual.json"));
        return r.ok ? r.value.as_dict() : engine::Dictionary{};
    }
    // Covers the pack and its record as well as a partial download and an installer archive, since
    // dropping an update has to clear all four.
    bool restou_algum() const {
        for (auto f : {"atual.pck", "atual.json", "novo.pck.part", "inst.zip"}) {
            if (fs::exists(sb_.update() / f)) return true;
        }
        return false;
    }

    UpdateSandbox sb_{"atualizador_inicio"};
    engine::HttpClient http_;
};

TEST_F(AtualizadorInicio, LoadsThePackAndCountsStartsUntilBootOk) {
    instalar_pack(R"({"contrato":"1","build":8,"tentativas":0})");
    {
        Atualizador a(http_, ambiente());
        EXPECT_TRUE(a.pack_carregado());
        EXPECT_EQ(a.build_ativo(), 8);
        EXPECT_EQ(a.versao_texto(), "v0.2 b8");
        // The counter is raised during construction, before the start is known to work, so a run
        // that ends early still counts. Here it goes 0 to 1, back to 0 on boot_ok with build and
        // contract kept, and to 1 again on the next start.
        EXPECT_EQ(registro().get_int("tentativas"), 1);
        a.boot_ok();
        EXPECT_EQ(registro().get_int("tentativas"), 0);
        EXPECT_EQ(registro().get_int("build"), 8);
        EXPECT_EQ(registro().get_string("contrato"), "1");
    }
    sb_.novo_inicio();
    Atualizador b(http_, ambiente());
    EXPECT_TRUE(b.pack_carregado());
    EXPECT_EQ(registro().get_int("tentativas"), 1);
}

TEST_F(AtualizadorInicio, TwoStartsWithoutBootOkDropEveryUpdateFile) {
    instalar_pack(R"({"contrato":"1","build":8,"tentativas":0})");
    UpdateSandbox::escrever(sb_.update() / "novo.pck.part", "meio");
    UpdateSandbox::escrever(sb_.update() / "inst.zip", "zip");
    // No boot_ok is called, so the counter goes from 0 to 1 and from 1 to 2, and the pack still
    // loads both times. The third start finds 2, drops every update file and falls back to the
    // base build, 3.
    for (int inicio = 1; inicio <= 2; ++inicio) {
        sb_.novo_inicio();
        Atualizador a(http_, ambiente());
        EXPECT_TRUE(a.pack_carregado());
        EXPECT_EQ(registro().get_int("tentativas"), inicio);
    }
    sb_.novo_inicio();
    Atualizador c(http_, ambiente());
    EXPECT_FALSE(c.pack_carregado());
    EXPECT_FALSE(restou_algum());
    EXPECT_EQ(c.build_ativo(), 3);
    EXPECT_EQ(c.versao_texto(), "v0.1 b3");
}

TEST_F(AtualizadorInicio, DropsPacksThatCannotServeThisStart) {
    struct Caso {
        const char* nome;
        std::string registro;
        bool com_pack;
        // Left empty, this means the usual valid pack; otherwise these members make up the
        // archive.
        std::vector<std::pair<std::string, std::string>> membros;
    };
    const std::vector<Caso> casos = {
        {"outro contrato", R"({"contrato":"2","build":8,"tentativas":0})", true, {}},
        {"contrato ausente", R"({"build":8,"tentativas":0})", true, {}},
        {"sem o pack", R"({"contrato":"1","build":8,"tentativas":0})", false, {}},
        {"registro ilegivel", "{nao e json", true, {}},
        {"membro inseguro",
         R"({"contrato":"1","build":8,"tentativas":0})",
         true,
         {{"data/versao.json", "{}"}, {"../../fora.json", "x"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sb_.novo_inicio();
        // Cleared for each case, so that a file left by the one before cannot change the result.
        fs::remove_all(sb_.update());
        if (c.membros.empty()) {
            instalar_pack(c.registro);
        } else {
            ASSERT_TRUE(testing_support::write_zip(sb_.update() / "atual.pck", c.membros));
            UpdateSandbox::escrever(sb_.update() / "atual.json", c.registro);
        }
        if (!c.com_pack) fs::remove(sb_.update() / "atual.pck");
        Atualizador a(http_, ambiente());
        EXPECT_FALSE(a.pack_carregado());
        EXPECT_FALSE(restou_algum());
        EXPECT_EQ(a.build_ativo(), 3);
    }
}

// The record is valid here and only the archive is bad, yet both are removed, so no record stays
// behind that points at a missing pack.
TEST_F(AtualizadorInicio, APackThatIsNotAnArchiveIsDeleted) {
    UpdateSandbox::escrever(sb_.update() / "atual.pck", "lixo");
    UpdateSandbox::escrever(sb_.update() / "atual.json",
                            R"({"contrato":"1","build":8,"tentativas":0})");
    Atualizador a(http_, ambiente());
    EXPECT_FALSE(a.pack_carregado());
    EXPECT_FALSE(restou_algum());
}

TEST_F(AtualizadorInicio, OutsideReleaseBuildsNothingIsLoadedOrTouched) {
    // The counter starts at 1, not 0, so the check below shows that this start neither counted nor
    // reset it.
    instalar_pack(R"({"contrato":"1","build":8,"tentativas":1})");
    Atualizador a(http_, ambiente(false));
    EXPECT_FALSE(a.pack_carregado());
    EXPECT_EQ(a.build_ativo(), 3);
    EXPECT_EQ(registro().get_int("tentativas"), 1);
}

// The base holds no contract, which compares equal to the empty one in the record, so the pack
// loads. The contract must match, not merely be present: a record without one is dropped when the
// base has "1".
TEST(AtualizadorBase, ABaseWithoutContractKeepsThePackItRecorded) {
    // The record of such a pack holds "" as its contract.
    UpdateSandbox sb("atualizador_sem_contrato", "{}");
    ASSERT_TRUE(testing_support::write_zip(
        sb.update() / "atual.pck", {{"data/versao.json", R"({"versao":"0.2","build":8})"}}));
    UpdateSandbox::escrever(sb.update() / "atual.json",
                            R"({"contrato":"","build":8,"tentativas":0})");
    engine::HttpClient http;
    Atualizador::Ambiente amb;
    amb.plataforma = "windows";
    amb.release = true;
    Atualizador a(http, amb);
    EXPECT_TRUE(a.pack_carregado());
    EXPECT_EQ(a.build_ativo(), 8);
}

// Without version data the build falls back to 0 and the text to "v0 b0", while the contract is
// still read, since it comes from the separate base data.
TEST(AtualizadorVersao, DefaultsWhenTheVersionFileIsMissing) {
    UpdateSandbox sb("atualizador_versao", R"({"contrato":"1"})", "");
    engine::HttpClient http;
    Atualizador a(http, {});
    EXPECT_EQ(a.build_ativo(), 0);
    EXPECT_EQ(a.versao_texto(), "v0 b0");
    EXPECT_EQ(a.base().get_string("contrato"), "1");
}

}  // namespace
