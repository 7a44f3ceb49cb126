/*
 * Chooses skill pictures from icon files and paints potion flasks pixel by pixel. A skill lookup
 * tries its sources in order and may end in the flask code, whose textures are made on first use
 * and then shared by all callers.
 */
#include "game/hud/hud_icons.hpp"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using ui::UIKit;

namespace {

// A class id becomes part of a file name: only plain ids are looked up.
bool plain_id(std::string_view s) {
    // An empty id, a capital, a dot or a slash all fail, and skill() then goes on to its other
    // pictures.
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

engine::Image draw_flask(int kind) {
    // The shape uses fixed coordinates meant for 32 pixels and doesn't scale: its rim reaches row
    // 31.
    const int n = HudIcons::FLASK_SIDE;
    engine::Image img(n, n);
    const Color outline = UIKit::CONTORNO;
    const Color liquid = UIKit::cor(kind == 1 ? "hp" : "mana");
    Color glass = UIKit::TEXTO;
    glass.a = 0.55f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measures from the pixel's centre to the body's centre at (15.5, 21). In column 15,
            // row 12 is 8.5 away and becomes glass, while row 11 is 9.5 away and becomes rim.
            const float dx = float(x) + 0.5f - 15.5f, dy = float(y) + 0.5f - 21.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= 9.0f)
                img.set_pixel(x, y, y >= 17 ? liquid : glass);
            else if (d <= 10.5f)
                img.set_pixel(x, y, outline);
        }
    // Painted after the body so that the neck's glass replaces the rim at rows 10 and 11 and the
    // two join.
    for (int y = 8; y <= 13; ++y)
        for (int x = 12; x <= 19; ++x) img.set_pixel(x, y, (x == 12 || x == 19) ? outline : glass);
    for (int y = 4; y <= 7; ++y)
        for (int x = 11; x <= 20; ++x)
            img.set_pixel(x, y, (y == 4 || x == 11 || x == 20) ? outline : UIKit::cor("madeira"));
    for (int i = 0; i < 5; ++i) img.set_pixel(10 + i / 2, 18 + i, Color(1, 1, 1, 0.7f));
    return img;
}

}  // namespace

std::shared_ptr<engine::Texture> HudIcons::skill(int slot, std::string_view cls,
                                                 std::string_view kind) {
    auto& cache = engine::TextureCache::instance();
    if (plain_id(cls)) {
        if (auto t = cache.get(fmt::format("assets/icons/{}_{}.png", cls, slot))) return t;
    }
    if (kind == "heal") return flask(1);
    return cache.get(fmt::format("assets/icons/skill_{}.png", slot));
}

std::shared_ptr<engine::Texture> HudIcons::flask(int kind) {
    static std::map<int, std::shared_ptr<engine::Texture>> made;
    // Kinds other than 1 share key 2, so the map never holds more than two flasks.
    const int key = kind == 1 ? 1 : 2;
    auto& t = made[key];
    if (!t) t = engine::Texture::from_image(draw_flask(key));
    return t;
}

}  // namespace hud
