/*
 * Turns a texture, offset, region and outline into what the item draws. The setters ask for a
 * redraw only when the value changes. source() picks the texture part, and on_draw() trims it to
 * its used pixels before drawing.
 */
#include "engine/scene/sprite.hpp"

#include <cmath>

#include "engine/render/outline_material.hpp"
#include "engine/render/texture.hpp"

namespace engine {

Sprite::Sprite(std::string name) : CanvasItem(std::move(name)) {}

void Sprite::set_texture(std::shared_ptr<Texture> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    queue_redraw();
}

void Sprite::set_offset(Vector2 o) {
    if (o == offset_) return;
    offset_ = o;
    queue_redraw();
}

void Sprite::set_region(Rect2 r) {
    if (r == region_) return;
    region_ = r;
    queue_redraw();
}

void Sprite::set_outline(std::shared_ptr<const OutlineMaterial> m) {
    if (m == outline_) return;
    outline_ = std::move(m);
    queue_redraw();
}

// The region counts only with positive width and height; otherwise the whole texture is used, or
// an empty rect without one.
Rect2 Sprite::source() const {
    if (region_.size.x > 0 && region_.size.y > 0) return region_;
    return texture_ ? Rect2{Vector2(), texture_->size()} : Rect2();
}

Rect2 Sprite::rect() const {
    return Rect2{offset_, source().size};
}

void Sprite::on_draw(DrawList& list) {
    if (!texture_) return;
    // Only the visible part of the region: frames of sheets are mostly empty.
    const Rect2 src = source();
    const Rect2i whole{{int(std::lround(src.position.x)), int(std::lround(src.position.y))},
                       {int(std::lround(src.size.x)), int(std::lround(src.size.y))}};
    const Rect2i used = texture_->used_rect(whole);
    if (used.size.x <= 0 || used.size.y <= 0) return;
    const Vector2 at(float(used.position.x), float(used.position.y));
    const Vector2 size(float(used.size.x), float(used.size.y));
    // Adds back the trimmed margin so the picture stays in place: with offset x 10, a region at x
    // 64 whose used part starts at x 70 is drawn at x 16.
    const Rect2 dst{offset_ + at - src.position, size};
    if (outline_)
        outline_->draw(list, texture_, dst, Rect2{at, size});
    else
        list.draw_texture_rect_region(texture_, dst, Rect2{at, size});
}

}  // namespace engine
