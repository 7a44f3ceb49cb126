/*
 * Cuts one frame out of an effect or missile sheet and keeps the texture by id until reset(). of()
 * tries a spell's ids in order through effect() and missile(), which look in their map first, and
 * only then read the table and cut. The table and both maps sit in one static Estado, so they are
 * dropped together.
 */
#include "ui/components/spell_icons.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/world/ler_objeto_json.hpp"

namespace ui {

using engine::Dictionary;

namespace {

using Icon = std::shared_ptr<engine::Texture>;

struct Estado {
    // Unset until fx() first reads the file.
    std::optional<Dictionary> fx;
    // Kept also when none, so a missing image is looked for once.
    std::map<int64_t, Icon> effects;
    std::map<int64_t, Icon> missiles;
};

Estado& estado() {
    static Estado e;
    return e;
}

const Dictionary& fx() {
    auto& t = estado().fx;
    if (!t) t = world::ler_objeto_json(SpellIcons::FX_PATH);
    return *t;
}

// Out-of-range sizes fall back to 32 instead of the nearest limit: 0 and 5000 both give 32.
int size_of(const Dictionary& d, const char* key) {
    const int64_t v = d.get_int(key, 32);
    return v >= 1 && v <= 4096 ? static_cast<int>(v) : 32;
}

// Cell `col`, `row` of a w x h grid on the sheet of `entry` (a record of
// data/fx.json) at `path`; none without the record or the image.
Icon cut(const engine::Variant& entry, const std::string& path, int col, int row) {
    if (!entry.is_dict()) return nullptr;
    const Dictionary d = entry.as_dict();
    auto sheet = engine::TextureCache::instance().get(path);
    if (!sheet || !sheet->image()) return nullptr;
    const int w = size_of(d, "w"), h = size_of(d, "h");
    // Cells are counted in frames, the region in pixels: column 2, row 1 of 32 x 32 frames starts
    // at (64, 32).
    return engine::Texture::from_image(sheet->image()->get_region({{col * w, row * h}, {w, h}}));
}

}  // namespace

Icon SpellIcons::effect(int64_t id) {
    // of() passes 0 for a missing key; such ids leave no entry in the map.
    if (id <= 0) return nullptr;
    auto& icons = estado().effects;
    if (auto it = icons.find(id); it != icons.end()) return it->second;
    const engine::Variant entry = fx().get_dict("e").get(std::to_string(id));
    // Five frames give column 2. The column is capped at 4096 below, so that column times width,
    // at most 4096 * 4096, fits an int.
    int64_t frames = entry.is_dict() ? entry.as_dict().get_int("fr", 1) : 1;
    if (frames < 1) frames = 1;
    // The middle frame; column 0 for a single one.
    Icon icon = cut(entry, "assets/fx/effects/" + std::to_string(id) + ".png",
                    static_cast<int>(std::min<int64_t>(frames / 2, 4096)), 0);
    return icons[id] = icon;
}

Icon SpellIcons::missile(int64_t id) {
    if (id <= 0) return nullptr;
    auto& icons = estado().missiles;
    if (auto it = icons.find(id); it != icons.end()) return it->second;
    const engine::Variant entry = fx().get_dict("m").get(std::to_string(id));
    Icon icon = cut(entry, "assets/fx/missiles/" + std::to_string(id) + ".png", 2, 1);
    return icons[id] = icon;
}

Icon SpellIcons::of(const Dictionary& spell) {
    const Dictionary f = spell.get_dict("fx");
    for (const char* key : {"hit", "area", "center"})
        if (Icon icon = effect(f.get_int(key, 0))) return icon;
    if (Icon icon = missile(f.get_int("missile", 0))) return icon;
    return effect(f.get_int("trail", 0));
}

void SpellIcons::reset() {
    // Icons already handed out live on through their holders' shared pointers.
    estado() = Estado();
}

}  // namespace ui
