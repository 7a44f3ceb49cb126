/*
 * Turns a table of effects and missiles into PNG sheets and one JSON catalogue. The build runs in
 * two passes: the whole table is checked and stored by id, and only then does FxPainter draw each
 * entry into an image that is encoded. Output files are handed over at the very end, so a failure
 * in either pass leaves just the error text.
 */
#include "fx/fx_sheets.hpp"

#include <cmath>
#include <map>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "fx/fx_painter.hpp"
#include "io/text_table.hpp"
#include "tileset/png_file.hpp"

namespace tools::fx {

using engine::Array;
using engine::Dictionary;
using io::TextTable;

// Treats the cells as a 3 x 3 grid around the missile and returns the unit vector from the centre
// to the cell. Cell 2 is column 2, row 0, so (1, -1) becomes about (0.71, -0.71), up and to the
// right. The centre has no direction and would divide by zero; it returns false and leaves dx and
// dy untouched.
bool FxSheets::cell_direction(int cell, double& dx, double& dy) {
    if (cell < 0 || cell > 8 || cell == 4) return false;
    int col = cell % 3, row = cell / 3;
    dx = col - 1.0;
    dy = row - 1.0;
    double len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    return true;
}

FxSheets::Output FxSheets::build(std::string_view table) {
    Output out;
    // Two maps let an effect and a missile share an id, and their sorting makes the order of the
    // output independent of the order of the lines.
    std::map<int, Entry> effects, missiles;
    for (const TextTable::Line& l : TextTable::lines(table)) {
        const auto& w = l.words;
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(l.no) + ": " + why;
            return out;
        };
        Entry e;
        e.missile = w[0] == "m";
        if (w[0] != "e" && w[0] != "m") return fail("expected 'e' or 'm' first");
        if (w.size() != (e.missile ? 4u : 6u))
            return fail(e.missile ? "expected m <id> <drawing> <w>x<h>"
                                  : "expected e <id> <drawing> <w>x<h> <frames> <ms>");
        if (!TextTable::number(w[1], e.id) || e.id < 1)
            return fail("bad id '" + std::string(w[1]) + "'");
        e.desenho = std::string(w[2]);
        if (e.missile ? !FxPainter::is_missile(e.desenho) : !FxPainter::is_effect(e.desenho))
            return fail("unknown drawing '" + e.desenho + "'");
        if (!TextTable::size(w[3], 256, e.w, e.h))
            return fail("bad size '" + std::string(w[3]) + "'");
        if (!e.missile) {
            // At least one frame is needed for the sheet to have any width.
            if (!TextTable::number(w[4], e.frames) || e.frames < 1 || e.frames > 32)
                return fail("bad frame count '" + std::string(w[4]) + "'");
            if (!TextTable::number(w[5], e.ms) || e.ms < 1)
                return fail("bad duration '" + std::string(w[5]) + "'");
        }
        auto& section = e.missile ? missiles : effects;
        if (section.count(e.id)) return fail("id " + std::to_string(e.id) + " repeats");
        section[e.id] = e;
    }
    if (effects.empty() && missiles.empty()) {
        out.error = "the table lists no effect";
        return out;
    }

    Dictionary e_json, m_json;
    // The sheets wait here so that data/fx.json can come first in the list, and so that a failed
    // encode leaves out.files empty.
    std::vector<std::pair<std::string, std::string>> sheets;
    auto encode = [&](const tileset::Image& img, const std::string& path) {
        std::string png = tileset::PngFile::encode(img);
        if (png.empty()) return false;
        sheets.push_back({path, png});
        return true;
    };
    for (const auto& [id, e] : effects) {
        tileset::Image img(e.w * e.frames, e.h);
        for (int f = 0; f < e.frames; ++f) {
            paint::Canvas c(img, f * e.w, 0, e.w, e.h);
            // Four frames are painted at t = 0, 1/3, 2/3 and 1. A single frame uses 0, which
            // avoids dividing by zero.
            FxPainter::effect(e.desenho, e.frames > 1 ? double(f) / (e.frames - 1) : 0.0, c);
        }
        Array dur;
        // The catalogue holds one duration for each frame, here all equal to the table's value.
        for (int f = 0; f < e.frames; ++f) dur.push_back(e.ms);
        e_json.set(std::to_string(id),
                   Dictionary{{"dur", dur}, {"w", e.w}, {"h", e.h}, {"fr", e.frames}});
        if (!encode(img, "assets/fx/effects/" + std::to_string(id) + ".png")) {
            out.error = "effect " + std::to_string(id) + " could not be encoded";
            return out;
        }
    }
    for (const auto& [id, e] : missiles) {
        tileset::Image img(e.w * 3, e.h * 3);
        for (int cell = 0; cell < 9; ++cell) {
            double dx = 0, dy = 0;
            // Skips the centre cell, which stays blank in the sheet.
            if (!cell_direction(cell, dx, dy)) continue;
            paint::Canvas c(img, (cell % 3) * e.w, (cell / 3) * e.h, e.w, e.h);
            FxPainter::missile(e.desenho, dx, dy, c);
        }
        m_json.set(std::to_string(id), Dictionary{{"dur", Array{100}}, {"w", e.w}, {"h", e.h}});
        if (!encode(img, "assets/fx/missiles/" + std::to_string(id) + ".png")) {
            out.error = "missile " + std::to_string(id) + " could not be encoded";
            return out;
        }
    }
    out.files.push_back(
        {"data/fx.json",
         engine::json_stringify(Dictionary{{"e", e_json}, {"m", m_json}}, "  ") + "\n"});
    out.files.insert(out.files.end(), sheets.begin(), sheets.end());
    out.ok = true;
    return out;
}

}  // namespace tools::fx
