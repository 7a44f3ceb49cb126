#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/render/image.hpp"

namespace engine {

class Texture;

// Recolouring of an outfit template by a mask sheet of the same size whose
// pure colours mark the parts: yellow the head, red the body, green the legs,
// blue the feet. A marked template pixel is multiplied by its part's colour;
// unmarked pixels stay as they are.
class OutfitRecolor {
  public:
    enum Part { HEAD, BODY, LEGS, FEET };

    static Image recolor(const Image& tmpl, const Image& mask, const std::array<Color, 4>& colors);

    // At most this many sheets and bytes of pixels are kept; the least recently
    // asked for go first (a view that still shows one keeps it alive).
    static constexpr size_t MAX_COUNT = 128;
    static constexpr size_t MAX_BYTES = size_t{64} << 20;

    explicit OutfitRecolor(size_t max_count = MAX_COUNT, size_t max_bytes = MAX_BYTES);

    // One baked sheet per template and colour key (e.g. "12,40,3,0"); the mask
    // must match the template's size, else the template is returned unchanged.
    // The baked sheets keep their pixels, so a device reset only uploads them again.
    std::shared_ptr<Texture> get(const std::shared_ptr<Texture>& tmpl,
                                 const std::shared_ptr<Texture>& mask, const std::string& key,
                                 const std::array<Color, 4>& colors);
    size_t size() const { return baked_.size(); }
    size_t bytes() const { return bytes_; }
    void clear();

  private:
    using Key = std::pair<const Texture*, std::string>;
    struct Entry {
        std::weak_ptr<Texture> tmpl;
        std::shared_ptr<Texture> baked;
        size_t bytes = 0;
        std::list<Key>::iterator use;
    };
    void drop(std::map<Key, Entry>::iterator it);

    size_t max_count_;
    size_t max_bytes_;
    size_t bytes_ = 0;
    std::map<Key, Entry> baked_;
    std::list<Key> uses_;  // most recently asked for first
};

}  // namespace engine
