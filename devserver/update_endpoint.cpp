/*
 * Answers two kinds of loopback request, one for the manifest and one for files under /files/,
 * from state that the owner can change while the server runs. The handlers run on the server's
 * threads and the setters and getters on the caller's, so they meet under mu_. The constructor
 * registers both routes before it starts to listen, and the destructor raises the stop flag before
 * it stops the server and joins the thread.
 */
#include "devserver/update_endpoint.hpp"

#include <chrono>

#include "devserver/servir_http.hpp"

namespace devserver {

UpdateEndpoint::UpdateEndpoint(int porta) {
    server_.Get("/downloads/versao.json",
                [this](const httplib::Request& req, httplib::Response& res) {
                    // registrar takes mu_ itself, so it is called before the lock below;
                    // std::mutex must not be locked twice by one thread.
                    registrar(req);
                    std::lock_guard<std::mutex> lock(mu_);
                    consultas_t_.push_back(req.get_param_value("t"));
                    res.status = status_manifesto_;
                    res.set_content(manifesto_, "application/json");
                });
    server_.Get(R"(/files/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        registrar(req);
        Arquivo a;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = arquivos_.find(req.path);
            if (it == arquivos_.end()) {
                res.status = 404;
                return;
            }
            // A copy leaves the lock, so a long or stalled transfer does not block the setters,
            // and a later set_arquivo does not alter an answer under way.
            a = it->second;
        }
        res.status = a.status;
        if (!a.sem_tamanho && a.trava_em == std::string::npos) {
            res.set_content(a.bytes, "application/octet-stream");
            return;
        }
        // The provider runs after this handler has returned, so the lambda shares ownership of the
        // file instead of pointing at the local.
        auto dados = std::make_shared<Arquivo>(std::move(a));
        auto provedor = [this, dados](size_t offset, httplib::DataSink& sink) {
            // With 100000 bytes and trava_em 40000 the pieces are 16384, 16384 and 7232 bytes,
            // then the stall. A trava_em at or past the size never stalls.
            size_t fim = std::min(dados->bytes.size(), dados->trava_em);
            if (offset >= fim) {
                if (fim == dados->bytes.size()) {
                    sink.done();
                    return true;
                }
                // Stalled: hold the connection until the client drops it.
                while (!parando_ && sink.is_writable())
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            }
            size_t n = std::min<size_t>(16384, fim - offset);
            return sink.write(dados->bytes.data() + offset, n);
        };
        if (dados->sem_tamanho) {
            res.set_chunked_content_provider("application/octet-stream", provedor);
        } else {
            // The full size is announced even when the stall comes earlier, so the client keeps
            // waiting for the rest.
            res.set_content_provider(dados->bytes.size(), "application/octet-stream",
                                     [provedor](size_t offset, size_t, httplib::DataSink& sink) {
                                         return provedor(offset, sink);
                                     });
        }
    });
    port_ = servir_em_loopback(server_, thread_, porta);
}

UpdateEndpoint::~UpdateEndpoint() {
    // Without a port the thread was never started, and there is nothing to stop.
    if (!thread_.joinable()) return;
    // Raised before the join: a stalled provider leaves its loop on this flag even while its
    // client stays connected.
    parando_ = true;
    server_.stop();
    thread_.join();
}

std::string UpdateEndpoint::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void UpdateEndpoint::set_manifesto(std::string body, int status) {
    std::lock_guard<std::mutex> lock(mu_);
    manifesto_ = std::move(body);
    status_manifesto_ = status;
}

void UpdateEndpoint::set_arquivo(const std::string& path, Arquivo arquivo) {
    std::lock_guard<std::mutex> lock(mu_);
    arquivos_[path] = std::move(arquivo);
}

std::vector<std::string> UpdateEndpoint::pedidos() const {
    std::lock_guard<std::mutex> lock(mu_);
    return pedidos_;
}

std::vector<std::string> UpdateEndpoint::consultas_t() const {
    std::lock_guard<std::mutex> lock(mu_);
    return consultas_t_;
}

void UpdateEndpoint::registrar(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mu_);
    pedidos_.push_back(req.path);
}

}  // namespace devserver
