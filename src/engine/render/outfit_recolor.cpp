#include "engine/render/outfit_recolor.hpp"

#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
// Which part a mask pixel marks, or -1. Only pure colours count, so the
// antialiased edge of a mask never tints a neighbouring part.
int part_of(uint32_t rgba) {
    if ((rgba & 0xFF) == 0) return -1;
    switch (rgba >> 8) {
        case 0xFFFF00:
            return OutfitRecolor::HEAD;
        case 0xFF0000:
            return OutfitRecolor::BODY;
        case 0x00FF00:
            return OutfitRecolor::LEGS;
        case 0x0000FF:
            return OutfitRecolor::FEET;
        default:
            return -1;
    }
}
}  // namespace

Image OutfitRecolor::recolor(const Image& tmpl, const Image& mask,
                             const std::array<Color, 4>& colors) {
    Image out = tmpl;
    if (mask.width() != tmpl.width() || mask.height() != tmpl.height()) {
        log_warning("Outfit", "máscara {}x{} não casa com o modelo {}x{}", mask.width(),
                    mask.height(), tmpl.width(), tmpl.height());
        return out;
    }
    for (int y = 0; y < tmpl.height(); ++y) {
        for (int x = 0; x < tmpl.width(); ++x) {
            int part = part_of(mask.get_rgba(x, y));
            if (part < 0) continue;
            Color c = tmpl.get_pixel(x, y);
            const Color& m = colors[part];
            out.set_pixel(x, y, Color(c.r * m.r, c.g * m.g, c.b * m.b, c.a));
        }
    }
    return out;
}

std::shared_ptr<Texture> OutfitRecolor::get(const std::shared_ptr<Texture>& tmpl,
                                            const std::shared_ptr<Texture>& mask,
                                            const std::string& key,
                                            const std::array<Color, 4>& colors) {
    if (!tmpl || !tmpl->image()) return nullptr;
    if (!mask || !mask->image()) return tmpl;
    auto k = std::make_pair(tmpl.get(), key);
    if (auto it = baked_.find(k); it != baked_.end() && it->second.first.lock() == tmpl)
        return it->second.second;
    auto tex = Texture::from_image(recolor(*tmpl->image(), *mask->image(), colors));
    baked_[k] = {tmpl, tex};
    return tex;
}

}  // namespace engine
