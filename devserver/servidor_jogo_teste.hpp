#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/net/transporte_enet.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/world_sim.hpp"

namespace devserver {

// The game server as the client sees it, on loopback: ENet on `porta()` and,
// when asked, WebSocket on `porta_ws()`. It is polled in the test's own loop
// (no thread), speaks through the same codec and transports as the client and
// records what it receives. Each room runs one real world; a client online is
// a player of its room's world (of the first room, "sala_1", from WELCOME on,
// unless the options ask for rooms entered later). Its commands wait for the
// next server tick (`enviar_snapshots`), which steps every room that has
// players with them and sends each client a snapshot of its room's entities
// whose `ack` is the highest command number applied for it. The client learns
// of entities that appear or go in its room (ENTER/LEAVE), of its own private
// state (PRIV) and of each tick's events in its room (a batch on channel 4).
class ServidorJogoTeste {
  public:
    enum class Handshake { ACEITAR, RECUSAR, SILENCIO, FECHAR_ANTES };

    struct Opcoes {
        // 0: any free port. WebSocket listens on the next port, or on any free
        // one when this is 0.
        int porta = 0;
        bool websocket = false;
        Handshake handshake = Handshake::ACEITAR;
        // The WELCOME of RECUSAR: {ok:false, erro} ("" sends no erro at all).
        std::string erro_recusa;
        // Tickets accepted besides "dev:<nome>"; empty accepts any non-empty ticket.
        std::set<std::string> tickets;
        bool aceitar_dev = true;
        bool tickets_uso_unico = false;
        // WELCOME goes out this many polls after the HELLO.
        int atraso_welcome_polls = 0;
        // The world's map (empty: the synthetic walled 32x32) and where players
        // start (negative: the map's own start).
        engine::Dictionary mapa_mundo;
        engine::Vector2 inicio{10.0f, 10.0f};
        std::string mapa = "cidade";
        std::string mapa_hash;
        engine::Dictionary conta;
        // WELCOME puts the player in no room: it enters one later (`entrar`).
        bool salas = false;
    };

    // One running world and the clients in it.
    struct Sala {
        std::string id;
        // The zone or stage the room plays ("" for the first room).
        std::string zona;
        // What SALA tells a client entering: id, pid, mapa, mapa_hash.
        engine::Dictionary info;
        std::unique_ptr<sim::WorldSim> mundo;
        // Entities the room's clients have been told of.
        std::set<int64_t> vistos;
        // Events raised between ticks, sent with the next tick's.
        sim::EventList eventos;
    };

    struct Hello {
        engine::Dictionary payload;
        uint64_t ms = 0;
    };
    struct Controle {
        net::Peer peer;
        int op = 0;
        engine::Variant payload;
    };
    struct PacoteCmd {
        net::Peer peer;
        std::vector<sim::Cmd> cmds;
    };
    struct Cliente {
        int64_t pid = 0;  // the player's entity id in the world
        bool online = false;
        int64_t ack = 0;             // highest command number applied by the world
        int64_t recebido = 0;        // highest command number taken in
        std::vector<sim::Cmd> fila;  // taken in, waiting for the next tick
        int polls_welcome = -1;      // counting down to a delayed WELCOME
        engine::Variant priv;        // the last PRIV sent
        std::string sala;            // "" while in no room
        std::string conta;           // the account the ticket stands for
    };

    ServidorJogoTeste() = default;
    explicit ServidorJogoTeste(Opcoes opcoes) : opcoes_(std::move(opcoes)) {}

    // Listens on 127.0.0.1; false when it could not, or when the world could
    // not be built (the game data's tuning table is missing or incomplete).
    bool iniciar();
    void parar();
    bool ativo() const { return transporte_.ativo(); }
    int porta() const { return transporte_.porta(); }
    int porta_ws() const { return transporte_.porta_ws(); }
    Opcoes& opcoes() { return opcoes_; }

    // Serves every waiting event; call once per frame of the test loop.
    void poll();

    // Loss and refusals.
    void derrubar(const net::Peer& peer);
    void derrubar_todos();
    void recusar_proximas(int k) { recusar_ = k; }

    // One server tick: the world steps with the commands waiting, then every
    // client online gets the tick's events, its PRIV when that changed, and a
    // snapshot.
    void enviar_snapshots();
    void enviar_ping(const engine::Variant& payload);
    void enviar_controle(const net::Peer& peer, int op, const engine::Variant& payload,
                         int canal = 0);

    // --- Rooms ---
    // A new room running `mapa` (empty: the synthetic map), replacing any of
    // that id (whose players are left in no room); null when the world could
    // not be built. Each room draws entity ids from a range of its own.
    Sala* criar_sala(const std::string& id, const std::string& zona, const engine::Dictionary& mapa,
                     const std::string& slug, const std::string& mapa_hash);
    Sala* sala(const std::string& id);
    void fechar_sala(const std::string& id);
    // Puts the client's player into the room at `pos` (negative: the map's
    // start) as class `cls`, with entity id `id` when it is above 0 and free
    // there: out of its old room (whose players see it go), then `preparar`
    // sets it up, then, with `avisar`, it sees the room (SALA, ENTER of
    // everything, PRIV) and the room sees it. Its id, or 0 when the client or
    // room is unknown.
    int64_t entrar(const net::Peer& peer, const std::string& sala_id, engine::Vector2 pos,
                   const std::string& cls, const std::function<void(sim::Entity&)>& preparar = {},
                   bool avisar = true, int64_t id = 0);
    // The client's player leaves its room for none.
    void sair(const net::Peer& peer);
    // After a room's tick: the room and the events sent for it.
    std::function<void(Sala&, const sim::EventList&)> apos_tick;
    // Called when a WELCOME is about to go out; may change it, and may put the
    // player into a room without telling it (the WELCOME then does).
    std::function<void(const net::Peer&, Cliente&, engine::Dictionary& welcome)> ao_welcome;
    // Called when a client's connection is gone, before its player leaves.
    std::function<void(const net::Peer&, Cliente&)> ao_desconectar;

    std::vector<net::Peer> online() const;
    std::vector<net::Peer> online_na_sala(const std::string& sala) const;
    const Cliente* cliente(const net::Peer& peer) const;
    net::TransporteEnet& transporte() { return transporte_; }
    // The first room's world (null before `iniciar`).
    sim::WorldSim* mundo() { return mundo_; }
    // The client's player in its room's world, or null.
    sim::Entity* jogador(const net::Peer& peer);
    const sim::Entity* jogador(const net::Peer& peer) const;
    // The account name of a ticket: "dev:<nome>" gives the name, another
    // ticket its owner as `dono_ticket` says, else the ticket itself.
    std::function<std::string(const std::string& ticket)> dono_ticket;

    // What was received and when.
    const std::vector<Hello>& hellos() const { return hellos_; }
    const std::vector<Controle>& controles() const { return controles_; }
    const std::vector<PacoteCmd>& comandos() const { return comandos_; }
    const std::vector<uint64_t>& conexoes_ms() const { return conexoes_ms_; }
    const std::vector<uint64_t>& desconexoes_ms() const { return desconexoes_ms_; }
    int64_t tick() const { return mundo_ ? mundo_->tick : 0; }
    static constexpr const char* SALA_INICIAL = "sala_1";

  private:
    void ao_controle(const net::Peer& peer, Cliente& c, const std::vector<uint8_t>& dados);
    void ao_hello(const net::Peer& peer, Cliente& c, const engine::Dictionary& hello);
    void ao_comandos(const net::Peer& peer, Cliente& c, const std::vector<uint8_t>& dados);
    void enviar_welcome(const net::Peer& peer, Cliente& c);
    std::string motivo_recusa(const engine::Dictionary& hello);
    // Takes the client's player out of the world and tells the others.
    void tirar_jogador(const net::Peer& peer, Cliente& c);
    void enviar_priv(const net::Peer& peer, Cliente& c);
    // To every other client online in the same room.
    void enviar_a_outros(const net::Peer& peer, int op, const engine::Variant& payload);
    void enviar_lote_eventos(const std::string& sala, const sim::EventList& eventos);
    void passo_sala(Sala& s);
    sim::WorldSim* mundo_de(const Cliente& c) const;
    static engine::Dictionary registro_entrada(const sim::Entity& e);
    static engine::Dictionary registro_snap(const sim::Entity& e, bool andando);

    Opcoes opcoes_;
    net::TransporteEnet transporte_;
    std::map<net::Peer, Cliente> clientes_;
    std::set<std::string> tickets_usados_;
    int recusar_ = 0;
    // Each room's entity ids start at a multiple of this.
    static constexpr int64_t ID_POR_SALA = 1000000;
    static constexpr int64_t FAIXAS_DE_ID = 4000;
    std::map<std::string, Sala> salas_;
    sim::WorldSim* mundo_ = nullptr;
    int64_t salas_criadas_ = 0;
    std::vector<Hello> hellos_;
    std::vector<Controle> controles_;
    std::vector<PacoteCmd> comandos_;
    std::vector<uint64_t> conexoes_ms_;
    std::vector<uint64_t> desconexoes_ms_;
};

}  // namespace devserver
