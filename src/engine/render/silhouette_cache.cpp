/*
 * Makes a silhouette per sheet, blur radius and cell grid, and hands back the same texture while
 * the sheet lives, which lets ShadowBakeCache key on its address.
 */
#include "engine/render/silhouette_cache.hpp"

#include "engine/render/texture.hpp"

namespace engine {

SilhouetteCache& SilhouetteCache::instance() {
    static SilhouetteCache c;
    return c;
}

std::shared_ptr<Texture> SilhouetteCache::get(const std::shared_ptr<Texture>& sheet,
                                              int blur_radius, int cell_w, int cell_h) {
    if (!sheet || !sheet->image() || sheet->image()->empty()) return nullptr;
    auto key = std::make_tuple(sheet.get(), blur_radius, cell_w, cell_h);
    auto it = entries_.find(key);
    // A freed sheet's address can be reused by a new one: check the owner.
    if (it != entries_.end() && it->second.sheet.lock() == sheet) return it->second.silhouette;
    Image img = sheet->image()->silhouette();
    if (blur_radius > 0) img.blur_alpha_cells(blur_radius, cell_w, cell_h);
    auto tex = Texture::from_image(std::move(img));
    // Assignment also replaces an entry left by a freed sheet; the weak reference doesn't keep the
    // sheet alive.
    entries_[key] = Entry{sheet, tex};
    return tex;
}

}  // namespace engine
