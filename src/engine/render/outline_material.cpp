/*
 * Each call records either one quad or nine, the outline copies ahead of the sprite, since later
 * quads cover earlier ones.
 */
#include "engine/render/outline_material.hpp"

#include "engine/render/draw_list.hpp"
#include "engine/render/silhouette_cache.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void OutlineMaterial::draw(DrawList& list, const std::shared_ptr<Texture>& sheet, Rect2 rect,
                           Rect2 source, Color modulate, bool flip_h) const {
    // With no silhouette, the sprite is still drawn, just without an outline.
    if (auto sil = SilhouetteCache::instance().get(sheet, 0)) {
        static constexpr int OFFSETS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                              {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        // The outline fades with the sprite but keeps its own hue: alpha 1.0 under a modulate
        // alpha of 0.5 gives 0.5.
        Color c = color.with_alpha(color.a * modulate.a);
        for (const auto& o : OFFSETS) {
            Rect2 moved{
                rect.position + Vector2(static_cast<float>(o[0]), static_cast<float>(o[1])) * scale,
                rect.size};
            list.draw_texture_rect_region(sil, moved, source, c, flip_h);
        }
    }
    list.draw_texture_rect_region(sheet, rect, source, modulate, flip_h);
}

}  // namespace engine
