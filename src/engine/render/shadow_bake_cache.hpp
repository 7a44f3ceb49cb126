#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/core/math_types.hpp"
#include "engine/render/image.hpp"

namespace engine {

class Texture;

// Sheared silhouettes baked into upright pictures. A shadow's shear is fixed,
// so its shape depends only on the frame cell, the whole-pixel size it is
// drawn at and the mirroring: baked once, it is drawn as a plain copy, which
// costs a fraction of the sheared quad it replaces. The least recently used
// bakes go when the pictures pass a byte bound.
class ShadowBakeCache {
  public:
    // A baked picture and where its top-left pixel lies from the sheared
    // top-left corner of the drawn rectangle. Null texture: nothing visible.
    struct Baked {
        std::shared_ptr<Texture> texture;
        Vector2i offset;
    };

    static ShadowBakeCache& instance();

    // The cell `cell` of `silhouette` drawn at `size`, mirrored or not, under
    // x' = x + kx * y, y' = ky * y about the rectangle's top-left corner; a
    // pixel is covered when its centre maps back inside the rectangle, and
    // takes the nearest texel. Nullopt when the picture would not fit the
    // byte bound (or the size is empty or absurd), so the caller draws it
    // otherwise.
    std::optional<Baked> get(const std::shared_ptr<Texture>& silhouette, Rect2i cell, Vector2i size,
                             bool flip_h, float kx, float ky);

    // The bake itself, uncropped, with its top-left pixel at
    // (floor(min(0, kx * h)), floor(min(0, ky * h))) from the corner.
    static Image bake(const Image& silhouette, Rect2i cell, Vector2i size, bool flip_h, float kx,
                      float ky);

    // Bytes of CPU pixels kept (the GPU copies, once drawn, take as much again).
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }
    void set_byte_limit(size_t limit);
    size_t byte_limit() const { return limit_; }
    void clear();

  private:
    using Key = std::tuple<const Texture*, int, int, int, int, int, int, bool, float, float>;
    struct Entry {
        std::weak_ptr<Texture> silhouette;
        Baked baked;
        size_t bytes = 0;
        std::list<Key>::iterator use;
    };
    void erase(std::map<Key, Entry>::iterator it);
    void trim();

    std::map<Key, Entry> entries_;
    std::list<Key> uses_;  // most recent first
    size_t bytes_ = 0;
    size_t limit_ = size_t(16) << 20;
};

}  // namespace engine
