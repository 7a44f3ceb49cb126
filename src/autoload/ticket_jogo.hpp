#pragma once

#include <cstdint>
#include <string>

namespace autoload {

// A game-server ticket and where to use it. A failed one carries only `ok`,
// `tipo` ("auth": sign in again, "servidor": unreachable or refused) and the
// player text `erro`.
struct TicketJogo {
    bool ok = false;
    std::string ticket;
    std::string host;
    int64_t port = 0;
    std::string tipo;
    std::string erro;
};

}  // namespace autoload
