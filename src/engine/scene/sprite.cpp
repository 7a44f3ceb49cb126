#include "engine/scene/sprite.hpp"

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

Rect2 Sprite::source() const {
    if (region_.size.x > 0 && region_.size.y > 0) return region_;
    return texture_ ? Rect2{Vector2(), texture_->size()} : Rect2();
}

Rect2 Sprite::rect() const {
    return Rect2{offset_, source().size};
}

void Sprite::on_draw(DrawList& list) {
    if (!texture_) return;
    list.draw_texture_rect_region(texture_, rect(), source());
}

}  // namespace engine
