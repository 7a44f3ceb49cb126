/*
 * Shows one texture inside a control, deciding where the picture lands and which part of it is
 * used. The setters store state and ask for a redraw or a new minimum size; on_draw then calls
 * placement for both rectangles. With smooth baking on, on_draw keeps a resampled copy and
 * rebuilds it when its inputs change, otherwise it draws the texture region directly.
 */
#include "engine/ui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"

namespace engine {

TextureRect::TextureRect(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

void TextureRect::set_texture(std::shared_ptr<Texture> t) {
    // A new texture may reuse the old one's address: the bake goes with it.
    if (t != texture_) {
        baked_.reset();
        baked_from_ = nullptr;
    }
    texture_ = std::move(t);
    queue_redraw();
    update_minimum_size();
}

void TextureRect::set_stretch_mode(StretchMode m) {
    stretch_ = m;
    queue_redraw();
}
void TextureRect::set_expand_mode(ExpandMode m) {
    expand_ = m;
    update_minimum_size();
}
void TextureRect::set_flip_h(bool on) {
    flip_h_ = on;
    queue_redraw();
}
void TextureRect::set_smooth_bake(bool on) {
    bake_ = on;
    // The other baked_ fields may keep old values, because on_draw tests baked_ before it compares
    // them.
    if (!on) baked_.reset();
    queue_redraw();
}
void TextureRect::set_flip_v(bool on) {
    flip_v_ = on;
    queue_redraw();
}

Vector2 TextureRect::get_minimum_size() const {
    if (!texture_ || expand_ == ExpandMode::IgnoreSize) return {};
    return texture_->size();
}

void TextureRect::placement(Rect2& target, Rect2& source) const {
    Vector2 tex = texture_ ? texture_->size() : Vector2{};
    Vector2 box = size();
    source = Rect2{{}, tex};
    target = Rect2{{}, box};
    // Leaves an empty source and keeps the divisions by the texture size below away from zero.
    if (tex.x <= 0 || tex.y <= 0) return;
    switch (stretch_) {
        case StretchMode::Scale:
            break;
        case StretchMode::Keep:
            target = Rect2{{}, tex};
            break;
        case StretchMode::KeepCentered:
            target = Rect2{{std::floor((box.x - tex.x) / 2), std::floor((box.y - tex.y) / 2)}, tex};
            break;
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio fits both sides: a 200x200 picture in a 100x50 box gets 0.25, so
            // 50x50, centred at (25, 0).
            float s = std::min(box.x / tex.x, box.y / tex.y);
            Vector2 sz = tex * s;
            Vector2 at =
                stretch_ == StretchMode::KeepAspectCentered
                    ? Vector2{std::floor((box.x - sz.x) / 2), std::floor((box.y - sz.y) / 2)}
                    : Vector2{};
            target = Rect2{at, sz};
            break;
        }
        case StretchMode::KeepAspectCovered: {
            // The whole box is covered; the part of the picture outside it is cut.
            float s = std::max(box.x / tex.x, box.y / tex.y);
            // Box size in texture pixels: 200x200 in a 100x50 box gives scale 0.5, part 200x100,
            // source starting at (0, 50).
            Vector2 part = box / s;
            source = Rect2{{(tex.x - part.x) / 2, (tex.y - part.y) / 2}, part};
            break;
        }
    }
}

void TextureRect::on_draw(DrawList& list) {
    if (!texture_) return;
    Rect2 target, source;
    placement(target, source);
    const Vector2i px{static_cast<int>(std::lround(target.size.x)),
                      static_cast<int>(std::lround(target.size.y))};
    // A picture already at its pixel size needs no resampling.
    if (bake_ && !flip_v_ && texture_->image() && px.x > 0 && px.y > 0 &&
        (px.x != std::lround(source.size.x) || px.y != std::lround(source.size.y))) {
        // baked_from_ is compared as an address and never dereferenced.
        if (!baked_ || baked_from_ != texture_.get() || baked_size_ != px ||
            baked_source_ != source) {
            baked_ = Texture::from_image(texture_->image()->resampled(source, px.x, px.y));
            baked_from_ = texture_.get();
            baked_size_ = px;
            baked_source_ = source;
        }
        // Whole-pixel position and size keep the copy at one texel per pixel.
        const Vector2 at{std::floor(target.position.x), std::floor(target.position.y)};
        list.draw_texture_rect(baked_, Rect2{at, Vector2(float(px.x), float(px.y))},
                               Color(1, 1, 1, 1), flip_h_);
        return;
    }
    baked_.reset();
    baked_from_ = nullptr;
    if (flip_v_) {
        // A negative height reads upwards from the bottom edge: y 0, height 32 becomes y 32,
        // height -32.
        source.position.y += source.size.y;
        source.size.y = -source.size.y;
    }
    list.draw_texture_rect_region(texture_, target, source, Color(1, 1, 1, 1), flip_h_);
}

}  // namespace engine
