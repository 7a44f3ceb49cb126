/*
 * Turns a creature table into one sheet per line, a fallen body where asked, and a JSON catalogue.
 * Each line is parsed into a body, either a Figure or a Beast, which is painted frame by frame
 * through a Painter. The anchor and the common box are then measured on the finished pixels, so
 * measuring has to follow painting and outlining, and corpse_of reads the same finished sheet. The
 * first bad line ends the build and discards what earlier lines had produced.
 */
#include "creatures/creature_sheet.hpp"

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "sprites/beast.hpp"
#include "sprites/figure.hpp"
#include "tileset/png_file.hpp"

namespace tools::creatures {

namespace {

constexpr uint32_t OUTLINE = 0x120D08;
// The breath of a standing creature over its four standing frames.
constexpr int IDLE_BOB[4] = {0, 0, 1, 1};
// What death does to the colours: a share of a dull brown.
constexpr uint32_t DULL = 0x3A2A20;
constexpr int DULL_PCT = 22;

}  // namespace

// For a humanoid the output swaps width and height, and pixel (i, j) goes to (j, b.w - 1 - i). In
// a drawing 20 wide and 40 high the top left pixel lands at (0, 19) and the top right one at (0,
// 0), so the front of an east-facing body ends up on top.
tileset::Image CreatureSheet::corpse_of(const tileset::Image& sheet, int x, int y, int w, int h,
                                        bool beast) {
    const sprites::Box b = sprites::used_box(sheet, x, y, w, h);
    tileset::Image out = beast ? tileset::Image(b.w, b.h) : tileset::Image(b.h, b.w);
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i) {
            // The box is relative to the cell, so the cell's corner is added back before indexing
            // the RGBA bytes.
            const size_t at = (size_t(y + b.y + j) * size_t(sheet.width) + size_t(x + b.x + i)) * 4;
            const uint8_t a = sheet.rgba[at + 3];
            if (a == 0) continue;
            const uint32_t rgb = (uint32_t(sheet.rgba[at]) << 16) |
                                 (uint32_t(sheet.rgba[at + 1]) << 8) | sheet.rgba[at + 2];
            // A beast is turned over (feet up); a humanoid turned a quarter
            // to the left, so the head lies on the left.
            const int ox = beast ? i : j;
            const int oy = beast ? b.h - 1 - j : b.w - 1 - i;
            out.set(ox, oy, sprites::mix(rgb, DULL, DULL_PCT), a);
        }
    return out;
}

CreatureSheet::Output CreatureSheet::build(std::string_view table) {
    Output out;
    std::istringstream in{std::string(table)};
    std::string line;
    std::set<std::string> seen;
    engine::Dictionary records;
    for (int n = 1; std::getline(in, line); ++n) {
        sprites::SpecLine spec = sprites::SpecLine::parse(line, 2);
        if (spec.words.empty() && spec.keys.empty()) continue;
        // Dropping the sheets and files keeps a failed build from handing over half a catalogue;
        // ok is still false at this point.
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(n) + ": " + why;
            out.sheets.clear();
            out.files.clear();
            return out;
        };
        if (spec.words.size() != 2) return fail("expected <type> humanoid|beast key=value...");
        Sheet s;
        s.type = spec.words[0];
        const std::string& plan = spec.words[1];
        // The type names a file: only a slug may do that.
        if (!sprites::is_slug(s.type)) return fail("'" + s.type + "' is not a creature slug");
        if (!seen.insert(s.type).second) return fail("'" + s.type + "' repeats");
        if (plan != "humanoid" && plan != "beast") return fail("unknown body plan '" + plan + "'");
        sprites::Figure fig;
        sprites::Beast beast;
        s.name = s.type;
        bool corpse = false;
        // Keys of the sheet are taken first; whatever is left goes to the body chosen by the plan,
        // which can refuse it through err. The other body keeps its defaults and is not painted.
        for (const auto& [key, value] : spec.keys) {
            std::string err;
            if (key == "corpse") {
                if (value != "1") return fail("corpse is a flag");
                corpse = true;
            } else if (key == "name") {
                s.name = value;
                std::replace(s.name.begin(), s.name.end(), '_', ' ');
            } else if (key == "frame") {
                if (!sprites::parse_frame(value, s.fw, s.fh))
                    return fail("bad frame '" + value + "'");
            } else if (key == "idle" || key == "walk") {
                // The lower bound of 1 also keeps the division by s.idle further down valid.
                if (!sprites::parse_int(value, 1, 4, key == "idle" ? s.idle : s.walk))
                    return fail("bad " + key + " '" + value + "' (1 to 4 frames)");
            } else if (plan == "humanoid" ? !fig.set(key, value, err)
                                          : !beast.set(key, value, err)) {
                return fail(s.type + ": " + err);
            }
        }

        // The longer cycle sets the width; cells past the end of the shorter one stay unpainted.
        const int cols = std::max(s.idle, s.walk);
        s.image = tileset::Image(s.fw * cols, s.fh * ROWS);
        sprites::Painter p(s.image, nullptr);
        for (int row = 0; row < ROWS; ++row) {
            const bool walking = row >= 4;
            const int frames = walking ? s.walk : s.idle;
            for (int c = 0; c < frames; ++c) {
                sprites::Pose pose;
                pose.facing = row % 4;
                if (walking && s.walk > 1) pose.walk = c;
                // Spreads the four-step breath over the frames there are: 2 frames use indexes 0
                // and 2, giving bobs 0 and 1; 3 frames use 0, 1 and 2, giving 0, 0 and 1.
                if (!walking) pose.bob = IDLE_BOB[(c * 4 / s.idle) % 4];
                p.cell(c * s.fw, row * s.fh, s.fw, s.fh, pose.facing == 3);
                // Feet on the bottom centre, leaving room for big feet and the outline.
                const double fx = s.fw / 2.0, fy = s.fh - 4.0;
                if (plan == "humanoid")
                    fig.paint(p, fx, fy, pose);
                else
                    beast.paint(p, fx, fy, pose);
                p.outline(OUTLINE);
                // Boxes are relative to their own cell, so their union is a single box in frame
                // coordinates.
                s.used = sprites::unite(
                    s.used, sprites::used_box(s.image, c * s.fw, row * s.fh, s.fw, s.fh));
            }
        }
        sprites::Box first = sprites::used_box(s.image, 0, 0, s.fw, s.fh);
        if (first.w == 0) return fail(s.type + ": nothing was drawn");
        // The soles: the lowest drawn row, and the middle of what the bottom rows hold
        // (the feet, not a weapon held out to one side).
        s.ay = first.y + first.h - 1;
        // With ay at 60 this looks at rows 57 to 60; feet starting at x 24 and 16 wide give ax 32.
        sprites::Box feet = sprites::used_box(s.image, 0, s.ay - 3, s.fw, 4);
        s.ax = feet.x + feet.w / 2;

        std::string png = tileset::PngFile::encode(s.image);
        if (png.empty()) return fail("'" + s.type + "': the image could not be encoded");
        out.files.push_back({"assets/creatures/" + s.type + ".png", std::move(png)});
        if (corpse) {
            // The first frame facing east: the side view lies down best.
            s.corpse = corpse_of(s.image, 0, 2 * s.fh, s.fw, s.fh, plan == "beast");
            std::string body = tileset::PngFile::encode(s.corpse);
            if (body.empty()) return fail("'" + s.type + "': the corpse could not be encoded");
            out.files.push_back({CORPSES + s.type + ".png", std::move(body)});
        }
        engine::Dictionary rec;
        rec.set("fw", s.fw);
        rec.set("fh", s.fh);
        rec.set("idle", s.idle);
        rec.set("walk", s.walk);
        rec.set("ax", s.ax);
        rec.set("ay", s.ay);
        rec.set("used", engine::Array{s.used.x, s.used.y, s.used.w, s.used.h});
        rec.set("name", s.name);
        records.set(s.type, rec);
        // s is moved from here, so the record and the file names that read it have to come first.
        out.sheets.push_back(std::move(s));
    }
    // A table without creatures still succeeds, with an empty catalogue.
    engine::Dictionary root;
    root.set("creatures", records);
    out.files.push_back({"data/creatures.json", engine::json_stringify(root, "  ") + "\n"});
    out.ok = true;
    return out;
}

}  // namespace tools::creatures
