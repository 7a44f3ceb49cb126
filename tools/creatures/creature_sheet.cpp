#include "creatures/creature_sheet.hpp"

#include <set>
#include <sstream>

#include "tileset/png_file.hpp"

namespace tools::creatures {

namespace {

uint32_t shade(uint32_t rgb, int pct) {
    auto ch = [&](int s) {
        int v = int((rgb >> s) & 0xFF) * pct / 100;
        return uint32_t(v > 255 ? 255 : v) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

bool parse_rgb(const std::string& s, uint32_t& out) {
    if (s.size() != 6) return false;
    out = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out * 16 + uint32_t(d);
    }
    return true;
}

// a-z, 0-9 and single "-" between them: the names the map reader looks sheets up by.
bool is_slug(const std::string& s) {
    if (s.empty() || s.front() == '-' || s.back() == '-') return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '-' && s[i - 1] != '-');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

tileset::Image CreatureSheet::paint(uint32_t rgb) {
    tileset::Image img(FRAME, FRAME * ROWS);
    const uint32_t dark = shade(rgb, 55), light = shade(rgb, 140);
    for (int row = 0; row < ROWS; ++row) {
        const int top = row * FRAME, dir = row % 4;
        const int lift = row >= 4 ? 2 : 0;  // walking frames bob up
        // Body: an ellipse standing on the frame's bottom centre, with an outline.
        const int cx = FRAME / 2, cy = top + FRAME - 22 - lift, rx = 13, ry = 18;
        for (int y = -ry - 1; y <= ry + 1; ++y) {
            for (int x = -rx - 1; x <= rx + 1; ++x) {
                int in = x * x * ry * ry + y * y * rx * rx;
                int lim = rx * rx * ry * ry;
                if (in <= lim) {
                    img.set(cx + x, cy + y, y < -ry / 3 ? light : rgb);
                } else if (in <= lim + 2 * rx * ry * (rx + ry)) {
                    img.set(cx + x, cy + y, dark);
                }
            }
        }
        // Eyes show the facing: both for south, none for north, one for a side.
        const int ey = cy - ry / 2;
        auto eye = [&](int ex) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) img.set(ex + x, ey + y, 0x101010);
        };
        if (dir == 0) {
            eye(cx - 7);
            eye(cx + 4);
        } else if (dir == 2) {
            eye(cx + 6);
        } else if (dir == 3) {
            eye(cx - 9);
        }
        // Shadow under the feet.
        for (int x = -10; x <= 10; ++x) img.set(cx + x, top + FRAME - 3, 0x000000, 90);
    }
    return img;
}

CreatureSheet::Output CreatureSheet::build(std::string_view table) {
    Output out;
    std::istringstream in{std::string(table)};
    std::string line;
    std::set<std::string> seen;
    for (int n = 1; std::getline(in, line); ++n) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string type, colour, extra;
        if (!(words >> type)) continue;
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(n) + ": " + why;
            out.files.clear();
            return out;
        };
        uint32_t rgb = 0;
        if (!(words >> colour) || (words >> extra) || !parse_rgb(colour, rgb))
            return fail("expected <type> <rrggbb>");
        // The type names a file: only a slug may do that.
        if (!is_slug(type)) return fail("'" + type + "' is not a creature slug");
        if (!seen.insert(type).second) return fail("'" + type + "' repeats");
        std::string png = tileset::PngFile::encode(paint(rgb));
        if (png.empty()) return fail("'" + type + "': the image could not be encoded");
        out.files.push_back({"assets/creatures/" + type + ".png", std::move(png)});
    }
    out.ok = true;
    return out;
}

}  // namespace tools::creatures
