/*
 * Reads the text through MapaFonte's data source and hands on the parsed root only when it is an
 * object; a failed read returns early, before any warning is logged.
 */
#include "game/world/ler_objeto_json.hpp"

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "game/world/mapa_fonte.hpp"

namespace world {

engine::Dictionary ler_objeto_json(const std::string& rel) {
    auto txt = MapaFonte::dados().read(rel);
    if (!txt) return {};
    engine::JsonResult j = engine::json_parse(*txt);
    if (!j.ok || !j.value.is_dict()) {
        engine::log_warning("Dados", "{} ilegivel: {}", rel,
                            j.ok ? std::string("nao e um objeto") : j.error);
        return {};
    }
    return j.value.as_dict();
}

}  // namespace world
