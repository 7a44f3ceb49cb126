#pragma once

#include <httplib.h>

#include <thread>

namespace devserver {

// Binds `server` on 127.0.0.1 (`porta` 0: any free port) and serves it on
// `thread`, returning once it accepts connections; the port, or -1 when it
// could not be taken (the thread is then not started).
int servir_em_loopback(httplib::Server& server, std::thread& thread, int porta);

}  // namespace devserver
