// The development server of the local mode: the web API, the game server and
// the update endpoint on loopback, with the shipped game data.
//   servidor_local [--data=DIR] [--contas=DIR] [--porta-api=N] [--porta-jogo=N]
//                  [--porta-update=N] [--ws] [--recusar=ERRO] [--silencio]
// A port of 0 takes any free one.
// It prints its addresses once all three listen and stops on SIGINT/SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "devserver/api_teste.hpp"
#include "devserver/servidor_jogo_completo.hpp"
#include "devserver/update_endpoint.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/user_data.hpp"
#include "game/net/protocolo.hpp"

namespace {

// The handler does nothing but set this flag, because little else may be done safely inside a
// signal handler. The main loop reads it once per pass and does the real shutdown outside the
// handler.
volatile std::sig_atomic_t parar = 0;

void ao_sinal(int) {
    parar = 1;
}

// Matches by prefix, so the key includes its equals sign: "--porta-api=9000" with key
// "--porta-api=" yields "9000". "--data=" alone matches with an empty value, and on a mismatch out
// keeps its old content.
bool valor(const std::string& arg, const std::string& chave, std::string& out) {
    if (arg.rfind(chave, 0) != 0) return false;
    out = arg.substr(chave.size());
    return true;
}

// The whole text has to be a number from 0 to 65535. For "80x" stoi stops at 2 while the size is
// 3, so it is refused; stoi throws on empty or too large input, and the catch turns that into
// nullopt.
std::optional<int> porta_de(const std::string& v) {
    try {
        size_t fim = 0;
        int p = std::stoi(v, &fim);
        if (fim == v.size() && p >= 0 && p < 65536) return p;
    } catch (...) {
    }
    return std::nullopt;
}

// A missing file, broken JSON and a top value that is not an object all give an empty dictionary,
// so callers fall back to their own defaults.
engine::Dictionary dados_json(const std::string& rel) {
    auto texto = engine::GameData::instance().read(rel);
    if (!texto) return {};
    engine::JsonResult r = engine::json_parse(*texto);
    return r.ok && r.value.is_dict() ? r.value.as_dict() : engine::Dictionary{};
}

// The build shipped in the game data, so a client of this build is told it is
// up to date.
std::string manifesto_da_build() {
    engine::Dictionary m{{"build", dados_json("data/versao.json").get_int("build", 0)}};
    engine::Dictionary base = dados_json("data/base.json");
    // Copied when present, so the manifest has no null entry for data without it.
    if (base.has("contrato")) m.set("contrato", base.get("contrato"));
    return engine::json_stringify(m);
}

// Exit code 2 marks a bad command line, while failures to start return 1.
int uso(const std::string& arg) {
    std::fprintf(stderr, "argumento desconhecido ou invalido: %s\n", arg.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::ApiTeste::Opcoes api;
    api.porta = 8081;
    api.pasta_contas = engine::UserData::root().parent_path() / "servidor_local";
    devserver::ServidorJogoTeste::Opcoes jogo;
    jogo.porta = 7777;
    jogo.salas = true;
    int porta_update = 8082;
    engine::GameData& dados = engine::GameData::instance();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (valor(a, "--data=", v)) {
            dados.set_root(v);
        } else if (valor(a, "--contas=", v) && !v.empty()) {
            api.pasta_contas = v;
        } else if (valor(a, "--porta-api=", v)) {
            auto p = porta_de(v);
            if (!p) return uso(a);
            api.porta = *p;
        } else if (valor(a, "--porta-jogo=", v)) {
            auto p = porta_de(v);
            if (!p) return uso(a);
            jogo.porta = *p;
        } else if (valor(a, "--porta-update=", v)) {
            auto p = porta_de(v);
            if (!p) return uso(a);
            porta_update = *p;
        } else if (a == "--ws") {
            jogo.websocket = true;
        } else if (valor(a, "--recusar=", v)) {
            // This option and --silencio write the same field, so the last one on the command line
            // wins.
            jogo.handshake = devserver::ServidorJogoTeste::Handshake::RECUSAR;
            jogo.erro_recusa = v;
        } else if (a == "--silencio") {
            jogo.handshake = devserver::ServidorJogoTeste::Handshake::SILENCIO;
        } else {
            return uso(a);
        }
    }
    // The search from the program's own path runs when no argument has set a root.
    if (dados.root().empty() && !dados.find_root(argv[0])) {
        std::fprintf(stderr, "pasta de dados do jogo nao encontrada; escolha uma com --data=\n");
        return 1;
    }

    devserver::ServidorJogoCompleto servidor(jogo);
    servidor.jogar();
    if (!servidor.iniciar()) {
        std::fprintf(stderr,
                     "servidor de jogo: nao foi possivel ouvir em 127.0.0.1:%d ou montar o "
                     "mundo com os dados de %s\n",
                     jogo.porta, dados.root().string().c_str());
        return 1;
    }
    devserver::ApiTeste web(api);
    if (!web.ativo()) {
        std::fprintf(stderr, "api: %s\n", web.erro().c_str());
        return 1;
    }
    // The port is asked of the running server, because jogo.porta may be 0 when any free port was
    // wanted.
    web.set_ticket({std::string("127.0.0.1"), servidor.porta()});
    // The lambda holds web by reference, so web has to live as long as the game server is polled.
    servidor.base().dono_ticket = [&web](const std::string& t) { return web.dono_do_ticket(t); };
    devserver::UpdateEndpoint update(porta_update);
    if (!update.ativo()) {
        std::fprintf(stderr, "atualizacao: nao foi possivel ouvir em 127.0.0.1:%d\n", porta_update);
        return 1;
    }
    update.set_manifesto(manifesto_da_build());

    std::printf("api %s\n", web.url().c_str());
    std::printf("jogo enet 127.0.0.1:%d\n", servidor.porta());
    if (jogo.websocket) std::printf("jogo ws://127.0.0.1:%d/\n", servidor.base().porta_ws());
    std::printf("atualizacao %s\n", update.url().c_str());
    std::printf("contas %s\n", api.pasta_contas.string().c_str());
    // Output to a pipe is buffered in blocks; without the flush a program waiting for these
    // addresses might not see them while the server runs.
    std::fflush(stdout);

    struct sigaction sa {};
    sa.sa_handler = ao_sinal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    auto proximo = std::chrono::steady_clock::now();
    // Integer division: a rate of 30 would give 33 ms.
    const auto tick = std::chrono::milliseconds(1000 / net::Protocolo::TICK_HZ);
    while (!parar) {
        servidor.poll();
        // At most one snapshot goes out per pass. The next time advances by one tick from the
        // planned time, not from now, so a late pass is made up on the following ones and the
        // average rate holds.
        if (std::chrono::steady_clock::now() >= proximo) {
            servidor.base().enviar_snapshots();
            proximo += tick;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    servidor.parar();
    std::printf("parado\n");
    return 0;
}
