#include "game/intro/intro_cena.hpp"

#include <algorithm>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"

namespace intro {

IntroCena::IntroCena() : engine::Control("IntroCena") {
    set_anchors_preset(engine::LayoutPreset::FullRect);
}

IntroCena::~IntroCena() = default;

const std::vector<IntroCena::Cena>& IntroCena::CENAS() {
    static const std::vector<Cena> cenas = [] {
        std::vector<Cena> out;
        for (const Sons& s : SONS) out.push_back({s.id, "", ""});
        std::optional<std::string> bytes = engine::GameData::instance().read(STORY);
        engine::JsonResult r = bytes ? engine::json_parse(*bytes) : engine::JsonResult{};
        if (!r.ok || !r.value.is_dict()) return out;
        engine::Array lista = r.value.as_dict().get_array("cenas");
        for (const engine::Variant& v : lista) {
            if (!v.is_dict()) continue;
            const engine::Dictionary& d = v.as_dict();
            std::string id = d.get_string("id");
            for (Cena& c : out) {
                if (c.id != id) continue;
                c.titulo = d.get_string("titulo");
                c.fala = d.get_string("fala");
            }
        }
        return out;
    }();
    return cenas;
}

void IntroCena::mostrar(int i, bool /*cancelar*/) {
    (void)std::clamp(i, 0, N_CENAS - 1);
}

std::string IntroCena::achar_sfx(std::string_view nome) {
    engine::GameData& dados = engine::GameData::instance();
    std::vector<std::string> nomes = {std::string(nome)};
    for (const auto& [de, para] : RESERVA)
        if (nome == de) nomes.emplace_back(para);
    for (const std::string& n : nomes)
        for (const char* ext : {".ogg", ".mp3", ".wav"}) {
            std::string rel = std::string(ART_DIR) + n + ext;
            if (dados.exists(rel)) return rel;
        }
    return "";
}

}  // namespace intro
