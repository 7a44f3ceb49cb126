#pragma once

#include <memory>

#include "engine/ui/control.hpp"

namespace engine {

class Texture;

// A picture in the rectangle: stretched, at its size, kept in proportion
// (centred), or covering the rectangle (cut to it). Its filter is the canvas
// item's texture filter.
class TextureRect : public Control {
  public:
    enum class StretchMode : uint8_t {
        Scale,
        Keep,
        KeepCentered,
        KeepAspect,
        KeepAspectCentered,
        KeepAspectCovered
    };
    // KeepSize: the picture's size is the minimum size; IgnoreSize: none.
    enum class ExpandMode : uint8_t { KeepSize, IgnoreSize };

    explicit TextureRect(std::string name = {});

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t);
    StretchMode stretch_mode() const { return stretch_; }
    void set_stretch_mode(StretchMode m);
    void set_expand_mode(ExpandMode m);
    void set_flip_h(bool on);
    void set_flip_v(bool on);
    // Where the picture lands (target) and which part of it (source), for the current size.
    void placement(Rect2& target, Rect2& source) const;
    // Draws a copy of the picture resampled smoothly to its size on screen (in
    // this control's coordinates), made again when the size, the picture or
    // the placement change: smooth scaling of a large, still picture for the
    // price of a plain pixel copy per frame on the software renderer. Pictures
    // without CPU pixels, and vertical flips, draw as usual.
    void set_smooth_bake(bool on);
    // The resampled copy in use (null when none is).
    const std::shared_ptr<Texture>& baked() const { return baked_; }

  protected:
    Vector2 get_minimum_size() const override;
    void on_draw(DrawList& list) override;

  private:
    std::shared_ptr<Texture> texture_;
    StretchMode stretch_ = StretchMode::Scale;
    ExpandMode expand_ = ExpandMode::KeepSize;
    bool flip_h_ = false;
    bool flip_v_ = false;
    bool bake_ = false;
    std::shared_ptr<Texture> baked_;
    const Texture* baked_from_ = nullptr;
    Rect2 baked_source_;
    Vector2i baked_size_;
};

}  // namespace engine
