/*
 * Answers look and sound queries by creature name from one table kept for the whole process. Each
 * query goes through find, which loads the table when needed and gives a pointer into it. The
 * public calls copy what they need out of that entry, so no caller holds a pointer that reset
 * would leave dangling. An unknown name is not an error: each call has its own fallback.
 */
#include "game/view/monstros_visual.hpp"

#include <optional>

#include "engine/core/ascii_text.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/world/ler_objeto_json.hpp"

namespace view {

namespace {

using Table = std::map<std::string, MonstroVisualDef, std::less<>>;

std::optional<Table>& lida() {
    static std::optional<Table> t;
    return t;
}

const Table& table() {
    auto& t = lida();
    if (!t) {
        // Emplaced before the read, so the optional is engaged even when no entry comes out of the
        // file. An empty table thus differs from an unread one, and later queries do not open the
        // file again.
        t.emplace();
        for (const auto& [k, v] : world::ler_objeto_json(MonstrosVisual::PATH))
            if (v.is_dict()) t->emplace(k.as_string(), MonstrosVisual::from(v.as_dict()));
    }
    return *t;
}

const MonstroVisualDef* find(std::string_view type) {
    const Table& t = table();
    auto it = t.find(type);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace

MonstroVisualDef MonstrosVisual::from(const engine::Dictionary& d) {
    MonstroVisualDef m;
    for (const auto& [moment, name] : d.get_dict("som"))
        if (name.is_string()) m.som.emplace(moment.as_string(), name.as_string());
    m.img = d.get_string("img");
    m.sangue = d.get_string("sangue", m.sangue);
    return m;
}

MonstroVisualDef MonstrosVisual::info(std::string_view type) {
    const MonstroVisualDef* m = find(type);
    return m ? *m : MonstroVisualDef();
}

std::string MonstrosVisual::som(std::string_view type, std::string_view moment) {
    const MonstroVisualDef* m = find(type);
    if (!m) return {};
    auto it = m->som.find(moment);
    return it == m->som.end() ? std::string() : it->second;
}

bool MonstrosVisual::img_valida(std::string_view img) {
    return engine::is_png_base_path(img);
}

std::shared_ptr<engine::Texture> MonstrosVisual::cadaver(std::string_view type) {
    const MonstroVisualDef* m = find(type);
    if (!m || !img_valida(m->img)) return nullptr;
    return engine::TextureCache::instance().get(std::string(ASSETS) + m->img);
}

engine::Color MonstrosVisual::cor_sangue(std::string_view type) {
    const MonstroVisualDef* m = find(type);
    // Two fallbacks meet here: an unknown creature asks for "blood" outright, while a known one
    // whose kind is not listed misses the lookup and takes the same colour below.
    auto it = SANGUE.find(m ? std::string_view(m->sangue) : std::string_view("blood"));
    return it == SANGUE.end() ? SANGUE.at("blood") : it->second;
}

void MonstrosVisual::reset() {
    lida().reset();
}

}  // namespace view
