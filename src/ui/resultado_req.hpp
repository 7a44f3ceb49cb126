#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace ui {

// The answer to a game-server request: the server's own, or a local failure
// ("offline", "timeout", "desconectado", "kick") with empty `dados`.
struct ResultadoReq {
    bool ok = false;
    std::string erro;
    engine::Variant dados = engine::Dictionary{};
};

}  // namespace ui
