#pragma once

#include <cstdint>
#include <string>

namespace net {

// The game-server protocol: version, rates, channels, operation codes, limits.
// The test game server is built from the same table.
struct Protocolo {
    static constexpr int VERSAO = 2;
    static constexpr int TICK_HZ = 20;
    static constexpr double TICK_S = 1.0 / TICK_HZ;
    static constexpr int NUM_CANAIS = 5;
    static constexpr int OP_MAX = 31;
    static constexpr size_t MAX_CMD = 64;
    static constexpr size_t MAX_CONTROLE = 65536;
    static constexpr size_t MAX_CARGA = 1048576;
    static constexpr size_t MAX_PACOTE = 1048576;
    static constexpr size_t MAX_ENTIDADES_SNAP = 4096;
    static constexpr size_t MAX_EVENTOS = 2048;
    static constexpr int MAX_PROFUNDIDADE = 8;
    static constexpr size_t MAX_ELEMENTOS_VAR = 4096;
    // Values visited when checking one payload, keys included.
    static constexpr size_t MAX_VALORES_VAR = 100000;
    static constexpr size_t CMDS_POR_PACOTE = 3;
    static constexpr double POS_ESCALA = 64.0;
    static constexpr int POS_MAX = 65535;
    static constexpr int SKILL_MAX = 6;
    static constexpr int POTION_MAX = 2;

    // Limits that only the game server applies.
    static constexpr size_t MAX_REQ = 8192;
    static constexpr size_t MAX_REQ_ARVORE = 16384;
    static constexpr size_t MAX_SNAPSHOT = 65535;
    static constexpr int MAX_CMD_POR_S = 60;
    static constexpr int MAX_REQ_POR_S = 20;
    static constexpr double CHAT_INTERVALO_S = 0.7;
    static constexpr int CHAT_RAJADA = 4;
    static constexpr int BANDA_MAX_BPS = 48 * 1024;
    static constexpr int CELULA_TILES = 8;
    static constexpr int MARGEM_CRIAR_TILES = 10;
    static constexpr int MARGEM_APAGAR_TILES = 16;
    static constexpr int VISTA_MAX_W = 2560;
    static constexpr int VISTA_MAX_H = 1440;
    static constexpr int REFRESH_PARADAS = 20;

    // Channels.
    static constexpr int CANAL_CONTROLE = 0;
    static constexpr int CANAL_SNAPSHOT = 1;
    static constexpr int CANAL_CMD = 2;
    static constexpr int CANAL_CARGA = 3;
    static constexpr int CANAL_EVENTOS = 4;

    // Operation codes of control messages; 20 to 31 are unassigned but valid.
    static constexpr int HELLO = 1;
    static constexpr int WELCOME = 2;
    static constexpr int REQ = 3;
    static constexpr int RESP = 4;
    static constexpr int SALA = 5;
    static constexpr int ENTER = 6;
    static constexpr int LEAVE = 7;
    static constexpr int SLOW = 8;
    static constexpr int PRIV = 9;
    static constexpr int EVENTO = 10;
    static constexpr int CHAT = 11;
    static constexpr int CONTA = 12;
    static constexpr int FASE_PROG = 13;
    static constexpr int KICK = 14;
    static constexpr int PING = 15;
    static constexpr int PONG = 16;
    static constexpr int EVENTOS_VIS = 17;
    static constexpr int SOCIAL = 18;
    static constexpr int ZONA = 19;

    // Flag bits of a snapshot's entity record.
    static constexpr int F_VIVO = 1;
    static constexpr int F_ANDANDO = 2;
    static constexpr int F_LENTO = 4;
    static constexpr int F_PRESO = 8;
    static constexpr int F_DORMINDO = 16;
    static constexpr int F_DASH = 32;
    static constexpr int F_MARCADO = 64;

    // Flag bits of the private block.
    static constexpr int P_ATACANDO = 1;
    static constexpr int P_MORTO = 2;
    static constexpr int P_ESCUDO = 4;

    // "HELLO" ... "ZONA"; any other code gives "OP_<code>".
    static std::string nome_op(int64_t op);
};

}  // namespace net
