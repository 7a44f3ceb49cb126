/*
 * Parses the table line by line, paints each line's sheets in memory and adds one JSON index at
 * the very end. A mount line is painted at once and kept by id, since a later outfit line needs
 * its frame size, foot line and saddle height. An outfit line paints each frame layer by layer
 * into small images, strips add-on layers down to what differs from the body, then copies them to
 * the same place in the sheet and its mask. Any error ends the run with a message and an empty
 * file list, so a caller gets either the whole set or nothing.
 */
#include "outfits/outfit_sheets.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "sprites/beast.hpp"
#include "sprites/figure.hpp"
#include "sprites/spec_line.hpp"
#include "tileset/png_file.hpp"

namespace tools::outfits {

namespace {

using sprites::Box;
using tileset::Image;

// Equal to paleta::CONTORNO in paint/canvas.hpp; the two must change together to go on matching.
constexpr uint32_t OUTLINE = 0x120D08;

// Empty parts are dropped: "a,,b," gives a and b, and an empty value gives an empty list.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

// What is kept of a mount line once its sheet is painted, for the outfits that ride it.
struct Mount {
    std::string id;
    int w = 64, h = 64, wf = 4;
    sprites::Beast beast;
    // Known only after painting, because ay is measured from the drawn pixels.
    int ax = 0, ay = 0, rdy = 0;
    // The y of the foot line inside a frame, where the beast is painted and from which the rider's
    // height is worked out.
    double fy = 0;
};

// Lowest drawn row of a region, or -1.
int bottom_row(const Image& img, int x, int y, int w, int h) {
    // A zero width means that nothing was drawn. Otherwise a box starting at row 10 and 50 high
    // ends at row 59.
    Box b = sprites::used_box(img, x, y, w, h);
    return b.w ? b.y + b.h - 1 : -1;
}

// `with` drawn where it differs from `base`: an add-on layer over the body.
void keep_difference(Image& with, Image& with_mask, const Image& base) {
    // One index walks all three images, so they must have the same size. Only the colour image
    // decides: where all four bytes match, the mask pixel is cleared too. A layer can cover body
    // pixels but not erase them, since a pixel that the add-on leaves transparent stays
    // transparent here.
    for (size_t i = 0; i < with.rgba.size(); i += 4) {
        if (std::equal(&with.rgba[i], &with.rgba[i] + 4, &base.rgba[i])) {
            std::fill(&with.rgba[i], &with.rgba[i] + 4, 0);
            std::fill(&with_mask.rgba[i], &with_mask.rgba[i] + 4, 0);
        }
    }
}

// Copies whole rows, alpha included, with no blending and no clipping: the caller must make sure
// that src fits inside dst at (x, y).
void blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        std::copy_n(&src.rgba[size_t(j) * size_t(src.width) * 4], size_t(src.width) * 4,
                    &dst.rgba[(size_t(y + j) * size_t(dst.width) + size_t(x)) * 4]);
}

}  // namespace

OutfitSheets::Output OutfitSheets::build(std::string_view table) {
    Output out;
    std::map<std::string, Mount> mounts;
    engine::Dictionary outfits_json, mounts_json;
    // Holds id_sex, which is also the stem of the file names, so two outfit lines cannot produce
    // the same PNG.
    std::set<std::string> seen;
    std::istringstream in{std::string(table)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        sprites::SpecLine spec = sprites::SpecLine::parse(line, 3);
        // A line with no words and no keys is skipped but still counted, so the number in an error
        // matches the line in the table.
        if (spec.words.empty() && spec.keys.empty()) continue;
        // Drops the sheets already painted by earlier lines, so that a failed run hands back no
        // partial set; ok is still false at this point.
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(n) + ": " + why;
            out.files.clear();
            return out;
        };
        // A line with keys but no words gets an empty kind and ends in the "expected outfit" error
        // below.
        const std::string kind = spec.words.empty() ? "" : spec.words[0];
        if (kind == "mount") {
            if (spec.words.size() != 2) return fail("expected mount <id> key=value...");
            Mount m;
            m.id = spec.words[1];
            if (!sprites::is_slug(m.id)) return fail("'" + m.id + "' is not a mount slug");
            if (mounts.count(m.id)) return fail("mount '" + m.id + "' repeats");
            // Keys other than frame and walk go to the beast, which also supplies the error text
            // for those it refuses.
            for (const auto& [key, value] : spec.keys) {
                std::string err;
                if (key == "frame") {
                    if (!sprites::parse_frame(value, m.w, m.h))
                        return fail("bad frame '" + value + "'");
                } else if (key == "walk") {
                    if (!sprites::parse_int(value, 1, 4, m.wf))
                        return fail("bad walk '" + value + "'");
                } else if (!m.beast.set(key, value, err)) {
                    return fail(m.id + ": " + err);
                }
            }
            // One column more than the walk frames, for the standing pose: the default 64x64 frame
            // with 4 walk frames makes a 320x256 sheet.
            Image sheet(m.w * (m.wf + 1), m.h * 4);
            sprites::Painter p(sheet, nullptr);
            m.fy = m.h - 2.0;
            for (int face = 0; face < 4; ++face) {
                for (int c = 0; c <= m.wf; ++c) {
                    sprites::Pose pose;
                    pose.facing = face;
                    // Column 0 becomes walk -1, the standing pose, and columns 1..wf become phases
                    // 0..wf-1.
                    pose.walk = c - 1;
                    p.cell(c * m.w, face * m.h, m.w, m.h, face == 3);
                    m.beast.paint(p, m.w / 2.0, m.fy, pose);
                    p.outline(OUTLINE);
                }
            }
            m.ax = m.w / 2;
            // Measured on the standing frame that faces south and used for every frame. If the
            // hooves end at row 61, ay is 45, and the view's extra 16 pixels bring row 61 onto the
            // actor's position.
            m.ay = bottom_row(sheet, 0, 0, m.w, m.h) - HALF_TILE;
            // A rider without a mounted pose is lifted until the hips meet the saddle.
            m.rdy = int(m.beast.saddle_height()) - 12;
            out.files.push_back(
                {"assets/mounts/" + m.id + ".png", tileset::PngFile::encode(sheet)});
            mounts_json.set(m.id, engine::Dictionary{{"w", m.w},
                                                     {"h", m.h},
                                                     {"wf", m.wf},
                                                     {"ax", m.ax},
                                                     {"ay", m.ay},
                                                     {"rdy", m.rdy}});
            // The move must stay after the PNG and JSON entries, which still read m.
            mounts.emplace(m.id, std::move(m));
            continue;
        }
        if (kind != "outfit" || spec.words.size() != 3)
            return fail("expected outfit <id> <m|f> or mount <id>");
        const std::string id = spec.words[1], sex = spec.words[2];
        if (!sprites::is_slug(id)) return fail("'" + id + "' is not an outfit slug");
        if (sex != "m" && sex != "f") return fail("sex must be m or f");
        if (!seen.insert(id + "_" + sex).second) return fail(id + " " + sex + " repeats");

        int w = 48, h = 64, wf = 4, layers = 1;
        const Mount* mount = nullptr;
        std::vector<std::string> addon[2];
        // Figure keys are only collected at first, because an add-on list may stand later on the
        // line than the keys it names.
        std::vector<std::pair<std::string, std::string>> body;
        for (const auto& [key, value] : spec.keys) {
            if (key == "frame") {
                if (!sprites::parse_frame(value, w, h)) return fail("bad frame '" + value + "'");
            } else if (key == "walk") {
                if (!sprites::parse_int(value, 1, 4, wf)) return fail("bad walk '" + value + "'");
            } else if (key == "layers") {
                if (value != "1" && value != "3") return fail("layers is 1 or 3");
                layers = value[0] - '0';
            } else if (key == "addon1" || key == "addon2") {
                // The character at index 5 is the digit, so addon1 fills list 0 and addon2 list 1.
                addon[key[5] - '1'] = split(value);
            } else if (key == "mounted") {
                auto it = mounts.find(value);
                if (it == mounts.end()) return fail("mount '" + value + "' is not defined above");
                mount = &it->second;
            } else {
                body.emplace_back(key, value);
            }
        }
        if (layers == 1 && (!addon[0].empty() || !addon[1].empty()))
            return fail("add-ons need layers=3");
        // The figure of each layer: the body alone, or the body with one add-on.
        sprites::Figure figs[3];
        // A key in no add-on list is set on all three figures. One listed under addon1 alone is
        // skipped for l = 0 and l = 2 and set only for l = 1, so layer 1 is the body plus that
        // add-on.
        for (int l = 0; l < 3; ++l) {
            for (const auto& [key, value] : body) {
                bool in_addon = false;
                for (int a = 0; a < 2; ++a)
                    if (std::find(addon[a].begin(), addon[a].end(), key) != addon[a].end())
                        in_addon = in_addon || l != a + 1;
                if (in_addon) continue;
                std::string err;
                if (!figs[l].set(key, value, err)) return fail(id + ": " + err);
            }
        }
        // Without this check a misspelt add-on key would pass unnoticed and leave its layer empty.
        for (int a = 0; a < 2; ++a)
            for (const std::string& k : addon[a])
                if (std::none_of(body.begin(), body.end(), [&](auto& kv) { return kv.first == k; }))
                    return fail("add-on key '" + k + "' is not set on the line");

        // Without a mount these are all 0, so the mounted block adds neither width nor height to
        // the sheet.
        const int mw = mount ? mount->w : 0, mh = mount ? mount->h : 0, mwf = mount ? mount->wf : 0;
        // Wide enough for the longer of the two walk cycles. A 48x64 outfit with 3 layers on a
        // 64x64 mount, both with 4 walk frames, needs max(240, 320) by 4 * 3 * 128, so 320x1536.
        Image sheet(std::max(w * (wf + 1), mw * (mwf + 1)), 4 * layers * (h + mh));
        Image mask(sheet.width, sheet.height);
        // One frame of every layer, painted apart so that add-on layers keep only
        // what their add-on changes.
        auto frame = [&](int fw, int fh, double fx, double fy, const sprites::Pose& pose, int col,
                         int y0, const Image* hide) {
            // Kept across the layer loop: layer 0 has to be painted first, as layers 1 and 2 are
            // compared with it.
            Image base_img, base_mask;
            for (int l = 0; l < layers; ++l) {
                Image img(fw, fh), msk(fw, fh);
                sprites::Painter p(img, &msk);
                p.cell(0, 0, fw, fh, pose.facing == 3);
                p.hide_under(hide);
                figs[l].paint(p, fx, fy, pose);
                // The hiding image applies while the figure is painted and is taken off before the
                // outline pass.
                p.hide_under(nullptr);
                // Outlined before the comparison, so outline pixels that an add-on shifts outward
                // stay in its layer.
                p.outline(OUTLINE);
                if (l == 0) {
                    base_img = img;
                    base_mask = msk;
                } else {
                    keep_difference(img, msk, base_img);
                }
                // Rows run by layer, then facing: layer 2 facing north (1) with 64-pixel frames
                // starts at (8 + 1) * 64 = 576, plus y0.
                const int y = y0 + (l * 4 + pose.facing) * fh;
                blit(sheet, l == 0 ? base_img : img, col * fw, y);
                blit(mask, l == 0 ? base_mask : msk, col * fw, y);
            }
        };
        for (int face = 0; face < 4; ++face) {
            for (int c = 0; c <= wf; ++c) {
                sprites::Pose pose;
                pose.facing = face;
                pose.walk = c - 1;
                frame(w, h, w / 2.0, h - 2.0, pose, c, 0, nullptr);
            }
        }
        // ay is read back from the sheet, so this must follow the painting of the frames on foot.
        engine::Dictionary def{{"L", layers}, {"w", w},
                               {"h", h},      {"wf", wf},
                               {"ax", w / 2}, {"ay", bottom_row(sheet, 0, 0, w, h) - HALF_TILE}};
        if (mount) {
            // The rider's hips on the saddle; facing the viewer, the horse's head
            // is in front of the rider.
            const double k = figs[0].height / 40.0;
            // Smaller y is higher. With the mount's foot line at 62, a saddle height of 30 and a
            // rider of height 40 (k = 1), the rider's foot line is 62 - 30 + 12 = 44; a rider of
            // height 50 gets 47.
            const double rider_fy = mount->fy - mount->beast.saddle_height() + 12 * k;
            for (int face = 0; face < 4; ++face) {
                // Counts the mount's walk frames, not the outfit's, so that rider and mount
                // columns pair up.
                for (int c = 0; c <= mwf; ++c) {
                    sprites::Pose pose;
                    pose.facing = face;
                    pose.walk = c - 1;
                    pose.seated = true;
                    Image head;
                    if (face == 0) {
                        head = Image(mw, mh);
                        sprites::Painter hp(head, nullptr);
                        hp.cell(0, 0, mw, mh);
                        // Painted in the rider's own pose, so the head matches the walk phase of
                        // this column. The image only serves to hide parts of the rider and is
                        // never copied to the sheet.
                        mount->beast.paint(hp, mw / 2.0, mount->fy, pose);
                        const double sk = mount->beast.size / 40.0;
                        const double top = mount->fy - mount->beast.saddle_height() + 2 * sk;
                        // Keeps a narrow strip above the saddle and clears the rest. For a beast
                        // of size 40 in a 64-wide frame, columns 27 to 36 remain.
                        for (int y = 0; y < mh; ++y)
                            for (int x = 0; x < mw; ++x)
                                if (y >= top || std::abs(x + 0.5 - mw / 2.0) > 4.5 * sk)
                                    head.set(x, y, 0, 0);
                    }
                    // The mounted block starts below every row on foot: 4 * 3 * 64 = 768 for three
                    // layers of 64-pixel frames.
                    frame(mw, mh, mw / 2.0, rider_fy, pose, c, 4 * layers * h,
                          face == 0 ? &head : nullptr);
                }
            }
            // Present only for outfits with a mount. The anchor is the mount's own, because these
            // frames have its size.
            def.set("mw", mw);
            def.set("mh", mh);
            def.set("mwf", mwf);
            def.set("max", mount->ax);
            def.set("may", mount->ay);
        }
        const std::string stem = "assets/outfits/" + id + "_" + sex;
        out.files.push_back({stem + ".png", tileset::PngFile::encode(sheet)});
        out.files.push_back({stem + "_mask.png", tileset::PngFile::encode(mask)});
        // Read, extended and stored back, so the m and f lines of one id share an entry instead of
        // the later replacing the earlier.
        engine::Dictionary o = outfits_json.get(id).as_dict();
        o.set(sex, def);
        outfits_json.set(id, o);
    }
    // Encoding results are checked here in one place; empty bytes count as a failure.
    for (const auto& f : out.files)
        if (f.second.empty()) return {false, f.first + ": the image could not be encoded", {}};
    // Tested after the loop because that outfit may stand on any line of the table.
    if (!outfits_json.get("warrior").as_dict().has("m"))
        return {false, "the table must hold outfit warrior m, the fallback of every look", {}};
    engine::Dictionary root;
    root.set("outfits", outfits_json);
    root.set("mounts", mounts_json);
    out.files.push_back({"data/outfits.json", engine::json_stringify(root, "  ") + "\n"});
    out.ok = true;
    return out;
}

}  // namespace tools::outfits
