// The test game server on loopback, for trying the client by hand:
//   servidor_jogo_teste [--porta=N] [--ws] [--recusar=ERRO] [--silencio]
// It prints the ports it listens on and sends a snapshot every tick.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "game/net/protocolo.hpp"
#include "support/servidor_jogo_teste.hpp"

namespace {

// `volatile std::sig_atomic_t` is a type a signal handler may write, and it makes the loop in
// `main` read the flag afresh on each pass.
volatile std::sig_atomic_t parar = 0;

void ao_sinal(int) {
    parar = 1;
}

// Matches only at the start of `arg`, since `rfind` from position 0 can look nowhere else, and
// writes `out` only on a match. "--porta=7000" gives "7000"; a bare "--porta=" gives an empty
// text, which `std::stoi` rejects by throwing, so the program ends with 2.
bool valor(const std::string& arg, const std::string& chave, std::string& out) {
    if (arg.rfind(chave, 0) != 0) return false;
    out = arg.substr(chave.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    support::ServidorJogoTeste::Opcoes op;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (valor(a, "--porta=", v)) {
            try {
                op.porta = std::stoi(v);
            } catch (...) {
                std::fprintf(stderr, "porta invalida: %s\n", v.c_str());
                return 2;
            }
        } else if (a == "--ws") {
            op.websocket = true;
        } else if (valor(a, "--recusar=", v)) {
            // `--recusar=` and `--silencio` write the same field, so the later one on the command
            // line decides the handshake.
            op.handshake = support::ServidorJogoTeste::Handshake::RECUSAR;
            op.erro_recusa = v;
        } else if (a == "--silencio") {
            op.handshake = support::ServidorJogoTeste::Handshake::SILENCIO;
        } else {
            std::fprintf(stderr, "argumento desconhecido: %s\n", a.c_str());
            return 2;
        }
    }
    support::ServidorJogoTeste servidor(op);
    if (!servidor.iniciar()) {
        std::fprintf(stderr, "nao foi possivel ouvir na porta %d ou montar o mundo\n", op.porta);
        return 1;
    }
    std::printf("enet 127.0.0.1:%d\n", servidor.porta());
    if (op.websocket) std::printf("ws://127.0.0.1:%d/\n", servidor.porta_ws());
    // Output to a pipe or file is held in a buffer, so without the flush the ports might not show
    // while the loop runs.
    std::fflush(stdout);
    std::signal(SIGINT, ao_sinal);
    std::signal(SIGTERM, ao_sinal);
    auto proximo = std::chrono::steady_clock::now();
    // Whole milliseconds by integer division: a rate of 30 would give 33 ms.
    const auto tick = std::chrono::milliseconds(1000 / net::Protocolo::TICK_HZ);
    while (!parar) {
        servidor.poll();
        if (std::chrono::steady_clock::now() >= proximo) {
            servidor.enviar_snapshots();
            // Steps from the time that was due, not from now, so small delays do not add up. After
            // a stall, each pass sends one snapshot until the schedule has caught up.
            proximo += tick;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    servidor.parar();
    return 0;
}
