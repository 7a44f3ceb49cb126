#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// The official web endpoint as the updater sees it, on loopback: the manifest
// at /downloads/versao.json and the files it names. It runs on its own thread
// and records every request.
class UpdateEndpoint {
  public:
    struct Arquivo {
        std::string bytes;
        int status = 200;
        bool sem_tamanho = false;  // chunked, no Content-Length
        // Sends this many bytes, then nothing more until the client gives up.
        size_t trava_em = std::string::npos;
    };

    // On `porta` of 127.0.0.1 (0: any free port).
    explicit UpdateEndpoint(int porta = 0);
    ~UpdateEndpoint();
    UpdateEndpoint(const UpdateEndpoint&) = delete;
    UpdateEndpoint& operator=(const UpdateEndpoint&) = delete;

    // False when the port could not be taken.
    bool ativo() const { return port_ > 0; }
    // "http://127.0.0.1:<port>"
    std::string url() const;
    void set_manifesto(std::string body, int status = 200);
    void set_arquivo(const std::string& path, Arquivo arquivo);

    // Paths of every request, in arrival order.
    std::vector<std::string> pedidos() const;
    // The "t" query of every manifest request.
    std::vector<std::string> consultas_t() const;

  private:
    void registrar(const httplib::Request& req);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> parando_{false};
    mutable std::mutex mu_;
    std::string manifesto_ = "{}";
    int status_manifesto_ = 200;
    std::map<std::string, Arquivo> arquivos_;
    std::vector<std::string> pedidos_;
    std::vector<std::string> consultas_t_;
};

}  // namespace devserver
