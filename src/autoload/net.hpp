#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoload/rede_simulada.hpp"
#include "autoload/resultado_req.hpp"
#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task.hpp"
#include "engine/scene/task_scope.hpp"
#include "game/net/snapshot.hpp"
#include "game/net/transporte.hpp"
#include "game/sim/cmd.hpp"
#include "ui/servico_rede.hpp"

namespace autoload {

// The one connection to the game server for the whole run: connect and
// handshake, commands, ping, traffic rates and reconnection after a loss;
// requests, every server message turned into a signal, and zone transits.
// Its per-frame update polls the transport before coroutines resume, so a
// wait sees what arrived in its own frame.
class Net : public engine::Node, public ui::ServicoRede {
  public:
    enum Estado {
        DESCONECTADO = 0,
        CONECTANDO = 1,
        AUTENTICANDO = 2,
        ONLINE = 3,
        RECONECTANDO = 4
    };

    static constexpr double TIMEOUT_REQ_S = 5.0;
    static constexpr double TIMEOUT_CONECTAR_S = 8.0;
    static constexpr std::array<double, 4> BACKOFF_S{1.0, 2.0, 4.0, 8.0};
    static constexpr int MAX_TENTATIVAS = 8;
    static constexpr int TENTATIVAS_ZONA_PRONTO = 6;
    static constexpr uint64_t ESPERA_ZONA_PRONTO_MS = 12000;
    static constexpr double INTERVALO_PING_S = 1.0;

    using Fabrica = std::function<std::unique_ptr<net::Transporte>()>;

    // What the service needs of the running program; tests replace parts.
    struct Ambiente {
        bool web = false;
        bool release = false;
        // The arguments searched for the simulated network (user's first).
        std::vector<std::string> args;
        // `modo_oficial` of Config; unset: asks the "Config" service, if any.
        std::function<bool()> modo_oficial;
        std::string url_oficial;
        // Makes the transport of each attempt; unset: ENet, or WebSocket on the web.
        Fabrica fabrica;
        // The local content hash of a map slug ("" when it has none); unset:
        // the map source of the game data.
        std::function<std::string(const std::string& slug)> hash_mapa;

        static Ambiente do_programa();
    };

    explicit Net(Ambiente ambiente);
    Net();
    ~Net() override;

    // --- Connection ---
    engine::Task<bool> conectar(std::string host, int porta, std::string ticket,
                                engine::Vector2i vista = {1280, 720});
    void desconectar();
    void enviar_cmd(const sim::Cmd& cmd);
    int64_t atraso_cmd_ms() const;
    engine::Dictionary estatisticas() const;
    void simular_queda();
    // From the loss until the reconnection succeeds or gives up, its attempts included.
    bool reconectando() const { return reconectando_; }
    int64_t _seq() const { return seq_; }

    // The WebSocket address of an attempt.
    static std::string url_ws(bool oficial, const std::string& url_oficial, const std::string& host,
                              int porta);

    // --- Requests and messages ---
    engine::Task<ResultadoReq> req(std::string op, engine::Dictionary args = {}) override;
    engine::Task<ResultadoReq> zona_pronto(bool falhou = false) override;
    void chat(const std::string& canal, const std::string& texto) override;
    bool decodificar_completo = true;

    // --- State read by the other services and screens ---
    bool online = false;
    int estado = DESCONECTADO;
    int ping_ms = 0;
    int64_t pid = 0;
    std::string sala_id;
    engine::Dictionary sala_info;
    engine::Dictionary transito;
    bool pausar_cmds = false;
    engine::Dictionary social_estado;
    std::string mapa_aviso;
    // Awaited before each reconnection attempt: a fresh ticket, or "".
    std::function<engine::Task<std::string>()> ticket_provider;
    std::string ultimo_erro;
    int64_t tick_servidor = 0;
    int64_t ultimo_ack = 0;
    double rx_bps = 0;
    double tx_bps = 0;
    double snaps_por_s = 0;
    int64_t snaps_total = 0;

    // Slots the screens keep here so that they outlive a screen; Net never
    // touches them.
    engine::Variant chat_historico;
    engine::Dictionary andares_vistos;
    std::shared_ptr<engine::Trackable> espelho_pendente;

    // --- Signals ---
    engine::Signal<const net::Snapshot&> snapshot;
    engine::Signal<const engine::Array&> entrou;
    engine::Signal<const engine::Array&> saiu;
    engine::Signal<const engine::Array&> slow;
    engine::Signal<const engine::Dictionary&> priv;
    engine::Signal<const engine::Dictionary&> evento;
    engine::Signal<const engine::Array&> eventos_visuais;
    engine::Signal<const engine::Dictionary&> conta;
    engine::Signal<const engine::Dictionary&> sala;
    engine::Signal<const engine::Dictionary&> zona;
    engine::Signal<const engine::Dictionary&> fase_prog;
    engine::Signal<const std::string&, const std::string&, int64_t, const std::string&>
        chat_recebido;
    engine::Signal<const engine::Dictionary&> social;
    engine::Signal<const std::string&> kick;
    engine::Signal<const std::string&> caiu;
    engine::Signal<> voltou;

    // --- The face the HUD and windows see ---
    bool conectado() const override { return online; }
    int estado_conexao() const override { return estado; }
    int64_t atraso_cmd() const override { return atraso_cmd_ms(); }
    engine::Dictionary& andares() override { return andares_vistos; }
    std::shared_ptr<net::ServicoEspelho> servico_espelho() override;
    int64_t meu_pid() const override { return pid; }
    int ping() const override { return ping_ms; }
    const engine::Dictionary& estado_social() const override { return social_estado; }
    const std::string& aviso_mapa() const override { return mapa_aviso; }
    engine::Variant& historico_chat() override { return chat_historico; }
    engine::Signal<const engine::Dictionary&>& sinal_social() override { return social; }
    engine::Signal<const std::string&, const std::string&, int64_t, const std::string&>&
    sinal_chat() override {
        return chat_recebido;
    }

    const RedeSimulada& rede_simulada() const { return rede_; }
    const net::Transporte* transporte() const { return transporte_.get(); }
    // Requests sent and not yet answered or given up.
    size_t pedidos_pendentes() const { return pendentes_.size(); }

  protected:
    void on_process(double dt) override;

  private:
    struct Pendente {
        bool terminado = false;
        ResultadoReq resultado;
    };

    engine::Task<bool> tentativa();
    bool falhar(const std::string& motivo);
    void perdeu(const std::string& motivo);
    engine::Task<void> reconectar();
    void parar_reconexao();
    std::unique_ptr<net::Transporte> novo_transporte();
    void fechar_transporte();
    void enviar(int canal, std::vector<uint8_t> bytes, bool confiavel);
    void enviar_controle(int op, const engine::Variant& payload, bool confiavel = true);
    void ao_evento(const net::EventoTransporte& ev);
    void ao_dados(int canal, const std::vector<uint8_t>& dados);
    void ao_controle(int op, const engine::Variant& payload);
    void ao_welcome(const engine::Dictionary& w);
    void ao_resp(const engine::Dictionary& r);
    void ao_kick(const engine::Variant& payload);
    void ao_pong(const engine::Variant& payload);
    void iniciar_transito(const engine::Dictionary& t);
    void guardar_sala(const engine::Dictionary& s);
    void checar_mapa(const engine::Dictionary& s);
    void terminar_pendentes(const std::string& erro);
    void atualizar_online(double dt);
    // In a room, out of any transit, with a mirror listening.
    bool esperando_snapshots() const;

    Ambiente amb_;
    std::unique_ptr<net::Transporte> transporte_;
    // Changes with every transport, so an attempt whose transport was
    // replaced knows it is no longer the running one.
    uint64_t geracao_ = 0;
    std::string host_;
    int porta_ = 0;
    std::string ticket_;
    engine::Vector2i vista_{1280, 720};
    bool conectou_ = false;
    bool welcome_ = false;
    std::string falha_;
    bool desconexao_pedida_ = false;
    bool reconectando_ = false;
    engine::TaskScope reconexao_;

    int64_t contador_req_ = 0;
    // Held by the waiting request only: an abandoned wait frees its entry.
    std::map<int64_t, std::weak_ptr<Pendente>> pendentes_;

    int64_t seq_ = 0;
    std::vector<sim::Cmd> cmds_;

    double ping_contagem_ = 0;
    int pong_suave_ = 0;  // 0: no sample yet

    double taxa_tempo_ = 0;
    uint64_t base_rx_ = 0;
    uint64_t base_tx_ = 0;
    int64_t base_snaps_ = 0;
    // When the last snapshot came, or the wait for one began; none while no
    // snapshot is expected.
    std::optional<uint64_t> ultimo_snap_us_;

    RedeSimulada rede_;
};

}  // namespace autoload
