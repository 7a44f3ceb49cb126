#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devserver/servidor_jogo_teste.hpp"
#include "engine/core/variant.hpp"
#include "game/world/conta.hpp"

namespace devserver {

// The rules of the game server over the rooms of ServidorJogoTeste: one
// account per player name (kept while the server runs), rooms for the hub,
// each listed zone and floor, and a private instance per stage and player;
// zone transfers when a player steps on a portal, walks through a border exit
// or takes stairs; the requests the client sends (rooms, shops, equipment,
// tree, account, social) applied to the account and the player; parties that
// share experience; stage progress; chat; and a second login of an account,
// which kicks the first.
class RegrasJogo {
  public:
    struct Resposta {
        bool ok = true;
        std::string erro;
        engine::Variant dados = engine::Dictionary{};
    };
    static constexpr const char* SALA_CIDADE = "cidade";
    static constexpr size_t GRUPO_MAX = 5;
    static constexpr size_t OFERTA_MAX = 8;
    static constexpr int64_t TICKS_SOCIAL = 20;
    static constexpr const char* MOTIVO_OUTRA_SESSAO = "Sua conta entrou em outro lugar.";

    // Installs itself in the server's hooks; `expulsar` kicks a client.
    RegrasJogo(ServidorJogoTeste& base,
               std::function<void(const net::Peer&, const std::string& motivo)> expulsar);

    // The answer to a request ("op" refuses an operation these rules do not know).
    Resposta pedido(const net::Peer& peer, const std::string& op, const engine::Dictionary& args);
    void ao_chat(const net::Peer& peer, const engine::Variant& payload);

    // The account of a player name, made on first use.
    world::Conta& conta(const std::string& nome);
    // The room a zone or stage is played in for this client ("" when none).
    std::string sala_de(const net::Peer& peer, const std::string& zona) const;
    // Sends the client's player to a zone: it leaves its room, the client gets
    // ZONA, and it arrives at `chegada` once it answers "zona.pronto".
    engine::Dictionary transferir(const net::Peer& peer, const std::string& zona,
                                  engine::Vector2 chegada, const std::string& motivo);

  private:
    struct Jogador {
        std::string conta;
        int64_t epoca = 0;
        bool em_transito = false;
        engine::Dictionary transito;
        engine::Vector2 chegada{-1.0f, -1.0f};
        // Chat messages allowed now (refilled over time).
        double fichas_chat = 0.0;
        uint64_t chat_ms = 0;
    };
    // A stage being played in a room.
    struct Fase {
        engine::Dictionary def;
        int64_t kills = 0;
        int64_t mortes = 0;
        bool chefe = false;
        bool concluida = false;
        int64_t tick0 = 0;
        int64_t ouro0 = 0;
    };
    struct Grupo {
        int64_t id = 0;  // the players' `grupo` in the worlds, for shared experience
        std::string lider;
        std::vector<std::string> membros;  // account names, leader first
    };
    // A trade between two players of the hub: each side's gold and bag slots.
    struct Troca {
        std::array<std::string, 2> lados;
        std::array<int64_t, 2> ouro{0, 0};
        std::array<std::vector<int64_t>, 2> itens;
        std::array<bool, 2> travou{false, false};
    };

    void ao_welcome(const net::Peer& peer, ServidorJogoTeste::Cliente& c,
                    engine::Dictionary& welcome);
    void ao_desconectar(const net::Peer& peer, ServidorJogoTeste::Cliente& c);
    void apos_tick(ServidorJogoTeste::Sala& sala, const sim::EventList& eventos);

    Resposta entrar_sala(const net::Peer& peer, const std::string& id);
    Resposta zona_pronto(const net::Peer& peer, const engine::Dictionary& args);
    Resposta loja(const net::Peer& peer, const std::string& op, const engine::Dictionary& args);
    Resposta equipamento(const net::Peer& peer, const std::string& op,
                         const engine::Dictionary& args);
    Resposta salvar_arvore(const net::Peer& peer, const engine::Dictionary& args);
    Resposta conta_pedido(const net::Peer& peer, const std::string& op,
                          const engine::Dictionary& args);
    std::optional<Resposta> social_pedido(const net::Peer& peer, const std::string& op,
                                          const engine::Dictionary& args);

    // Builds the room when missing (a stage instance anew every time).
    ServidorJogoTeste::Sala* abrir_sala(const net::Peer& peer, const std::string& zona);
    // Puts the player into a room, set up from the account.
    int64_t colocar(const net::Peer& peer, const std::string& zona, engine::Vector2 pos);
    // The player's state goes back into the account.
    void guardar(const net::Peer& peer);
    // Leaves the current room; a private instance left empty closes, unless
    // the player may come back to it.
    void sair_da_sala(const net::Peer& peer, bool fechar_instancia = true);
    void checar_saidas(ServidorJogoTeste::Sala& sala);
    bool requisito_ok(const net::Peer& peer, const ServidorJogoTeste::Sala& sala,
                      const engine::Dictionary& requisito);
    void progresso_fase(ServidorJogoTeste::Sala& sala, const sim::EventList& eventos);
    void enviar_conta(const net::Peer& peer);

    // Where a player was when its connection went, so the next session of its
    // account goes on from there: the room, position and entity id, or the
    // zone transfer it was in.
    struct Retorno {
        std::string sala;
        engine::Vector2 pos;
        int64_t pid = 0;
        bool em_transito = false;
        engine::Dictionary transito;
        engine::Vector2 chegada;
        int64_t epoca = 0;
    };
    void lembrar(const net::Peer& peer);
    std::function<void(sim::Entity&)> preparar(const std::string& nome);

    // Social state.
    std::optional<net::Peer> peer_de(const std::string& nome) const;
    const std::string& nome_de(const net::Peer& peer) const;
    Grupo* grupo_de(const std::string& nome);
    void convidar(const std::string& de, const std::string& para, const std::string& tipo);
    bool tirar_convite(const std::string& de, const std::string& para, const std::string& tipo);
    void sair_do_grupo(const std::string& nome);
    engine::Dictionary estado_social(const std::string& nome);
    void enviar_social(const std::string& nome);
    void enviar_social_grupo(const Grupo& g);
    // The player's entity takes its party's number (0: none).
    void marcar_grupo(const std::string& nome);
    // The trade of a player and its side in it, or null.
    Troca* troca_de(const std::string& nome, int* lado = nullptr);
    void fechar_troca(const std::string& nome);
    // "" when both may trade now, else the refusal code.
    std::string pode_trocar(const std::string& a, const std::string& b);
    std::optional<Resposta> troca_pedido(const std::string& eu, const std::string& op,
                                         const engine::Dictionary& args);
    // Both sides locked: the goods change hands, or the code of what stops it.
    std::string trocar(Troca& t);

    ServidorJogoTeste& base_;
    std::function<void(const net::Peer&, const std::string&)> expulsar_;
    std::map<std::string, world::Conta> contas_;
    std::map<net::Peer, Jogador> jogadores_;
    std::map<std::string, Fase> fases_;  // by room id
    // Invitations by the invited account: {tipo, de}.
    std::map<std::string, engine::Array> convites_;
    std::vector<Grupo> grupos_;
    int64_t grupos_criados_ = 0;
    int64_t epocas_ = 0;
    std::vector<Troca> trocas_;
    std::map<std::string, Retorno> retornos_;  // by account
};

}  // namespace devserver
