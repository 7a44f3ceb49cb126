#pragma once

#include <array>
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

    // One baked sheet per template and colour key (e.g. "12,40,3,0"); the mask
    // must match the template's size, else the template is returned unchanged.
    std::shared_ptr<Texture> get(const std::shared_ptr<Texture>& tmpl,
                                 const std::shared_ptr<Texture>& mask, const std::string& key,
                                 const std::array<Color, 4>& colors);
    size_t size() const { return baked_.size(); }
    void clear() { baked_.clear(); }

  private:
    std::map<std::pair<const Texture*, std::string>,
             std::pair<std::weak_ptr<Texture>, std::shared_ptr<Texture>>>
        baked_;
};

}  // namespace engine
