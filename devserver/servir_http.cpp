#include "devserver/servir_http.hpp"

#include <chrono>

namespace devserver {

int servir_em_loopback(httplib::Server& server, std::thread& thread, int porta) {
    // A stop waits for idle kept-alive connections: keep that wait short.
    server.set_keep_alive_timeout(1);
    int porta_ligada = -1;
    if (porta == 0) {
        porta_ligada = server.bind_to_any_port("127.0.0.1");
    } else if (server.bind_to_port("127.0.0.1", porta)) {
        porta_ligada = porta;
    }
    if (porta_ligada <= 0) return -1;
    thread = std::thread([&server] { server.listen_after_bind(); });
    // `stop` is lost on a server that has not started its loop yet.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return porta_ligada;
}

}  // namespace devserver
