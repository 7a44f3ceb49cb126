/*
 * Turns an operation code into its name through a table indexed by code, whose slot 0 is skipped;
 * codes past its end, such as 25, give "OP_25".
 */
#include "game/net/protocolo.hpp"

#include <fmt/format.h>

namespace net {

std::string Protocolo::nome_op(int64_t op) {
    static const char* const nomes[] = {
        nullptr, "HELLO", "WELCOME", "REQ",         "RESP",   "SALA",  "ENTER",
        "LEAVE", "SLOW",  "PRIV",    "EVENTO",      "CHAT",   "CONTA", "FASE_PROG",
        "KICK",  "PING",  "PONG",    "EVENTOS_VIS", "SOCIAL", "ZONA",
    };
    if (op >= 1 && op < int64_t(std::size(nomes))) return nomes[op];
    return fmt::format("OP_{}", op);
}

}  // namespace net
