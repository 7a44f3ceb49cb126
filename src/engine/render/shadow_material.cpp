/*
 * Draws a sprite's shadow by fetching its silhouette, then the sheared bake of that silhouette,
 * and copying the bake tinted. When no bake is given, it shears the four corners itself and draws
 * two textured triangles. Both paths use cisalhar and the same factors, so they place the shadow
 * alike up to pixel rounding.
 */
#include "engine/render/shadow_material.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/render/shadow_bake_cache.hpp"
#include "engine/render/silhouette_cache.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
constexpr float KX = 0.5f;
constexpr float KY = 0.48f;
constexpr int SOFT_RADIUS = 1;
}  // namespace

// Points on the foot line stay put. With foot_y 48, the point (10, 0) goes to (10 - 24, 48 -
// 23.04) = (-14, 24.96).
Vector2 ShadowMaterial::cisalhar(Vector2 p, float foot_y) {
    return {p.x + KX * (p.y - foot_y), foot_y + KY * (p.y - foot_y)};
}

void ShadowMaterial::draw(DrawList& list, const std::shared_ptr<Texture>& sheet, Rect2 rect,
                          Rect2 source, float foot_y, bool flip_h, int cell_w, int cell_h) const {
    auto sil =
        SilhouetteCache::instance().get(sheet, suave > 0.0f ? SOFT_RADIUS : 0, cell_w, cell_h);
    if (!sil) return;
    Color c = cor.with_alpha(std::clamp(cor.a * forca, 0.0f, 1.0f));
    auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    const Rect2i cell{{whole(source.position.x), whole(source.position.y)},
                      {whole(source.size.x), whole(source.size.y)}};
    const Vector2i size{whole(rect.size.x), whole(rect.size.y)};
    // The shape is baked once and copied upright, on whole pixels.
    if (auto baked = ShadowBakeCache::instance().get(sil, cell, size, flip_h, KX, KY)) {
        // A null texture means nothing is visible, unlike an empty optional, which falls through
        // to the quad.
        if (!baked->texture) return;
        // The shear is linear, so foot_y only shifts this corner; the baked shape doesn't depend
        // on it and serves every foot line.
        const Vector2 corner = cisalhar(rect.position, foot_y);
        const Vector2 at{std::round(corner.x) + static_cast<float>(baked->offset.x),
                         std::round(corner.y) + static_cast<float>(baked->offset.y)};
        const Vector2 ts = baked->texture->size();
        list.draw_texture_rect_region(baked->texture, Rect2{at, ts}, Rect2{{0, 0}, ts}, c);
        return;
    }
    // Too large to bake: the sheared quad itself.
    Vector2 ts = sil->size();
    // A rectangle whose width or height rounds to zero also ends up here.
    float u0 = source.position.x / ts.x, u1 = source.end().x / ts.x;
    float v0 = source.position.y / ts.y, v1 = source.end().y / ts.y;
    // Swapping only the u coordinates mirrors the texture while the shear keeps its direction.
    if (flip_h) std::swap(u0, u1);
    Vector2 a = rect.position, e = rect.end();
    Vertex va{cisalhar(a, foot_y), c, {u0, v0}}, vb{cisalhar({e.x, a.y}, foot_y), c, {u1, v0}};
    Vertex vc{cisalhar(e, foot_y), c, {u1, v1}}, vd{cisalhar({a.x, e.y}, foot_y), c, {u0, v1}};
    list.draw_triangles({va, vb, vc, va, vc, vd}, sil);
}

}  // namespace engine
