#pragma once

#include <map>
#include <memory>
#include <tuple>

namespace engine {

class Texture;

// White silhouettes of sheets (RGB 255, the sheet's alpha), hard or with the
// alpha blurred inside each frame cell; made once per sheet and kept while
// the sheet lives. The base of the shadow and outline materials.
class SilhouetteCache {
  public:
    static SilhouetteCache& instance();
    // Null for a sheet without CPU pixels (a render target) or an empty one.
    // `cell_w`/`cell_h` 0 take the whole sheet as one cell.
    std::shared_ptr<Texture> get(const std::shared_ptr<Texture>& sheet, int blur_radius,
                                 int cell_w = 0, int cell_h = 0);
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> sheet;
        std::shared_ptr<Texture> silhouette;
    };
    std::map<std::tuple<const Texture*, int, int, int>, Entry> entries_;
};

}  // namespace engine
