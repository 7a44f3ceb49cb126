#pragma once

// The built game data's images, as the tests of the generated art read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/render/image.hpp"
#include "support/shipped_data.hpp"
#include "support/shots.hpp"

namespace art_test {

// A PNG (or SVG, rasterised at `svg_px`) of the built data folder; nullopt when the
// file is missing or unreadable.
inline std::optional<engine::Image> image(const std::string& rel, int svg_px = 0) {
    support::use_built_data();
    auto bytes = engine::GameData::instance().read(rel);
    if (!bytes) return std::nullopt;
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".svg") == 0)
        return engine::Image::from_svg(*bytes, svg_px, svg_px);
    return engine::Image::from_encoded(*bytes);
}

// A JSON file of the built data folder as a dictionary (empty when missing).
inline engine::Dictionary built_dict(const std::string& rel) {
    support::use_built_data();
    auto bytes = engine::GameData::instance().read(rel);
    if (!bytes) return {};
    engine::JsonResult r = engine::json_parse(*bytes);
    return r.ok ? r.value.as_dict() : engine::Dictionary();
}

// Opaque pixels (alpha above 0) inside a rectangle of an image.
inline int opaque_in(const engine::Image& img, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += (img.get_rgba(x, y) & 0xFF) != 0;
    return n;
}

using support::shots_dir;

}  // namespace art_test
