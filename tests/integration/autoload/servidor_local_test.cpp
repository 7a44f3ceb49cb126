#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/json.hpp"
#include "servicos_online.hpp"
#include "support/processo_filho.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessoFilho;

// The program beside the build's game data.
std::string programa() {
    return (fs::path(std::getenv("CLIENTE_DATA")).parent_path() / "servidor_local").string();
}

// servidor_local on free ports, its accounts in `contas`; the addresses it
// printed.
struct Local {
    explicit Local(const fs::path& contas)
        : proc(programa(), {"--contas=" + contas.string(), "--porta-api=0", "--porta-jogo=0",
                            "--porta-update=0"}) {
        while (auto l = proc.linha()) {
            if (l->rfind("api ", 0) == 0) api = l->substr(4);
            if (l->rfind("contas ", 0) == 0) return;
        }
    }
    int porta_api() const { return std::stoi(api.substr(api.rfind(':') + 1)); }

    ProcessoFilho proc;
    std::string api;
};

std::string corpo(const std::string& nome, const std::string& senha) {
    return engine::json_stringify(engine::Dictionary{{"username", nome}, {"password", senha}});
}

class ServidorLocal : public online_teste::ServicosOnline {
  protected:
    fs::path contas() const { return pasta_.dir() / "contas_servidor"; }
    // The client's services pointed at the running program.
    void apontar(const Local& l) {
        ASSERT_TRUE(engine::UserData::write(autoload::Config::CONFIG_PATH,
                                            "{\"server_local\": \"" + l.api + "\"}")
                        .ok);
    }
};

// A real client registers, signs in again, gets a ticket and enters the game
// server with it as its own player, then the hub; SIGTERM then ends the
// program cleanly.
TEST_F(ServidorLocal, ServesSignInTicketAndGameToTheClient) {
    Local l(contas());
    ASSERT_FALSE(l.api.empty()) << "no addresses printed";
    apontar(l);
    criar(online_teste::ambiente_sessao(), true);

    auto r = rodar(session_->register_("ana", "senha-da-ana"));
    ASSERT_TRUE(r && r->ok) << (r ? r->error_code : "no answer");
    auto errado = rodar(session_->login("ana", "outra"));
    ASSERT_TRUE(errado);
    EXPECT_FALSE(errado->ok);
    EXPECT_EQ(errado->status, 401);
    auto certo = rodar(session_->login("ana", "senha-da-ana"));
    ASSERT_TRUE(certo && certo->ok);

    auto ok = rodar(session_->conectar_ao_jogo({1280, 720}));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(*ok) << session_->erro_tipo << ": " << session_->erro_msg;
    EXPECT_TRUE(net_->online);
    auto hub = rodar(net_->req("sala.entrar", engine::Dictionary{{"sala", "cidade"}}));
    ASSERT_TRUE(hub);
    ASSERT_TRUE(hub->ok) << hub->erro;
    EXPECT_GT(hub->dados.as_dict().get_int("pid"), 0);
    EXPECT_EQ(net_->sala_id, "cidade");
    std::optional<std::string> nome;
    net_->entrou.connect(*net_, [&](const engine::Array& regs) {
        for (const engine::Variant& r : regs) {
            if (r.as_dict().get_int("id") == net_->pid) nome = r.as_dict().get_string("nome");
        }
    });
    auto de_novo = rodar(net_->req("sala.entrar", engine::Dictionary{{"sala", "cidade"}}));
    ASSERT_TRUE(de_novo && de_novo->ok);
    ASSERT_TRUE(ate([&] { return nome.has_value(); }));
    EXPECT_EQ(*nome, "ana");
    net_->desconectar();

    // The password is kept only as a salted digest.
    auto texto = engine::read_file(contas() / "contas.json");
    ASSERT_TRUE(texto);
    EXPECT_EQ(texto->find("senha-da-ana"), std::string::npos);

    l.proc.sinal(SIGTERM);
    int st = l.proc.esperar_fim();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

// Killed while registrations keep coming, the program restarts with every
// player it had confirmed.
TEST_F(ServidorLocal, KilledMidWriteRestartsWithItsAccounts) {
    std::vector<std::string> confirmados;
    {
        Local l(contas());
        ASSERT_FALSE(l.api.empty());
        std::mutex mu;
        std::atomic<bool> parar{false}, matando{false};
        std::atomic<int> n{0};
        auto registrar = [&](int fio) {
            httplib::Client c("127.0.0.1", l.porta_api());
            for (int i = 0; !parar; ++i) {
                std::string nome = "p" + std::to_string(fio) + "_" + std::to_string(i);
                auto res = c.Post("/auth/register", corpo(nome, "s-" + nome), "application/json");
                // An answer that comes once the kill is under way may be lost with
                // the process, or come from another program that took the freed port.
                if (!res || matando) break;
                if (res->status == 200) {
                    std::lock_guard<std::mutex> lock(mu);
                    confirmados.push_back(nome);
                    ++n;
                }
            }
        };
        std::thread a(registrar, 0), b(registrar, 1);
        while (n < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        matando = true;
        l.proc.sinal(SIGKILL);
        l.proc.esperar_fim();
        parar = true;
        a.join();
        b.join();
    }
    ASSERT_GE(confirmados.size(), 40u);

    Local l(contas());
    ASSERT_FALSE(l.api.empty()) << "the restart refused its own accounts file";
    httplib::Client c("127.0.0.1", l.porta_api());
    for (const std::string& nome : confirmados) {
        auto res = c.Post("/auth/login", corpo(nome, "s-" + nome), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << nome;
    }
    auto dup = c.Post("/auth/register", corpo(confirmados.front(), "x"), "application/json");
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->status, 409);
}

// An accounts file it cannot read stops the start with a message and stays
// as it was.
TEST_F(ServidorLocal, RefusesAnUnreadableAccountsFileAndKeepsIt) {
    fs::create_directories(contas());
    ASSERT_TRUE(engine::write_file_atomic(contas() / "contas.json", "{\"usuarios\": [").ok);
    ProcessoFilho p(programa(), {"--contas=" + contas().string(), "--porta-api=0", "--porta-jogo=0",
                                 "--porta-update=0"});
    int st = p.esperar_fim();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_EQ(engine::read_file(contas() / "contas.json").value_or(""), "{\"usuarios\": [");
}

}  // namespace
