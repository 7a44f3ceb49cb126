#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/variant.hpp"

namespace sim {
struct Entity;
}

namespace scenes {

// The party panel's rows from the server's social state: every member but
// the local player, in the server's order. A member in the same room whom the
// mirror holds alive is placed and measured from the mirror; any other shows
// the server's health and no position.
class LinhasGrupo {
  public:
    // The live entity with that id in the mirror, or null.
    using Achar = std::function<const sim::Entity*(int64_t pid)>;

    static engine::Array montar(const engine::Dictionary& social, int64_t meu_pid,
                                const std::string& sala_id, const Achar& achar);
    // What the rows show, compared to skip rebuilding the panel: per row the
    // name, whole health and maximum, portrait, and whole tile or -1.
    static std::string assinatura(const engine::Array& linhas);
};

}  // namespace scenes
