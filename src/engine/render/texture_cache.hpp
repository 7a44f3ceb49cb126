#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/math_types.hpp"

namespace engine {

class Texture;

// A part of a texture (an atlas cell, a frame of a sheet).
struct TextureRegion {
    std::shared_ptr<Texture> texture;
    Rect2 region;  // in texture pixels
    bool valid() const { return texture != nullptr; }
};

// Textures by game-data path, loaded once. A missing or unreadable file is
// remembered too, so a frame that asks again does not touch the disk again.
class TextureCache {
  public:
    static TextureCache& instance();
    // PNG (anything SDL_image reads); null when missing or bad.
    std::shared_ptr<Texture> get(const std::string& rel_path);
    // SVG rasterised at the given size (0 keeps the document's).
    std::shared_ptr<Texture> get_svg(const std::string& rel_path, int width, int height);
    // True when the file can be loaded (the answer is cached like the texture).
    bool exists(const std::string& rel_path) { return get(rel_path) != nullptr; }
    void clear();

  private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<Texture>> svgs_;
};

}  // namespace engine
