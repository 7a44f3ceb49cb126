/*
 * Makes every output file in memory from a parsed item table. build first checks all items, then
 * walks them in id order, filling the two byte tables, painting the frames into pages and noting
 * each sprite's cell in the JSON. Pages are encoded only after the last item is painted, and a
 * failure returns an error with no files.
 */
#include "tileset/tileset_builder.hpp"

#include <algorithm>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "tileset/atlas_painter.hpp"
#include "tileset/image.hpp"
#include "tileset/png_file.hpp"

namespace tools::tileset {

using engine::Array;
using engine::Dictionary;

// Bits 2 and 3 hold the stack order. A blocking wall of order 1 gives 4 | 1 = 5; a plain ground of
// order 0 gives 2.
uint8_t TilesetBuilder::flag_byte(const ItemTable::Item& it) {
    uint8_t b = uint8_t(it.ordem << 2);
    if (it.bloqueia) b |= F_UNPASS;
    if (it.kind == ItemTable::Kind::Chao) b |= F_BANK;
    return b;
}

TilesetBuilder::Output TilesetBuilder::build(const ItemTable& table) {
    Output out;
    if (table.items().empty()) {
        out.error = "the item table is empty";
        return out;
    }
    for (const auto& [id, it] : table.items()) {
        if (!AtlasPainter::known(it.arte)) {
            out.error =
                "item " + std::to_string(id) + " (" + it.nome + "): unknown art '" + it.arte + "'";
            return out;
        }
        // Frames lie side by side on one shelf, so the whole strip must fit: 2 cells by 8 frames
        // is 16, just allowed.
        if (it.w * it.quadros > PAGE_CELLS) {
            out.error = "item " + std::to_string(id) + " (" + it.nome + ") is wider than a page";
            return out;
        }
    }

    // Indexed by id, so unused ids below the highest keep a zero byte.
    const size_t n = size_t(table.max_id()) + 1;
    std::string flags(n, '\0'), andar(n, '\0');
    std::vector<Image> pages;
    Dictionary ids;
    Array paredes;
    // Shelf packing, in id order: left to right, a new shelf when the row is full and
    // a new page when the shelves are.
    int cx = 0, cy = 0, shelf = 0;
    const int page_px = PAGE_CELLS * AtlasPainter::CELL;
    for (const auto& [id, it] : table.items()) {
        flags[size_t(id)] = char(flag_byte(it));
        andar[size_t(id)] = char(it.andar);
        // Goes by the flag, not the kind, so a decoration with the parede option is listed too.
        if (it.parede) paredes.push_back(id);

        int fw = it.w * it.quadros, fh = it.h;
        // The row test comes first because it moves cy, which the page test below reads. With cx
        // at 14, a strip of 3 would end at 17, so it starts a new shelf below the tallest sprite
        // of this one.
        if (cx + fw > PAGE_CELLS) {
            cx = 0;
            cy += shelf;
            shelf = 0;
        }
        if (pages.empty() || cy + fh > PAGE_CELLS) {
            pages.emplace_back(page_px, page_px);
            cx = cy = shelf = 0;
        }
        int page = int(pages.size()) - 1;
        for (int f = 0; f < it.quadros; ++f) {
            AtlasPainter::paint(it.arte, it.w, it.h, f, it.quadros, pages.back(),
                                (cx + f * it.w) * AtlasPainter::CELL, cy * AtlasPainter::CELL);
        }
        Dictionary e;
        e.set("a", Array{cx, cy});
        e.set("s", Array{it.w, it.h});
        // Left out for page 0, so a reader must take a missing "p" as 0.
        if (page) e.set("p", page);
        if (it.has_cob) e.set("cob", it.cob);
        if (it.parede) e.set("parede", true);
        if (it.alto) e.set("alto", true);
        if (it.quadros > 1) {
            Array d;
            for (int f = 0; f < it.quadros; ++f) d.push_back(it.dur);
            e.set("an", Dictionary{{"c", it.quadros}, {"d", d}});
        }
        ids.set(std::to_string(id), e);
        cx += fw;
        shelf = std::max(shelf, fh);
    }

    Dictionary tileset{{"paginas", int64_t(pages.size())}, {"ids", ids}};
    out.files.push_back({"maps/_tileset/flags.bin", flags});
    out.files.push_back({"maps/_tileset/andar.bin", andar});
    out.files.push_back(
        {"maps/_tileset/tileset.json", engine::json_stringify(tileset, "  ") + "\n"});
    for (size_t p = 0; p < pages.size(); ++p) {
        std::string png = PngFile::encode(pages[p]);
        if (png.empty()) {
            // Drops the tables already queued, so a failed build never hands over a partial set.
            out.files.clear();
            out.error = "atlas page " + std::to_string(p) + " could not be encoded";
            return out;
        }
        out.files.push_back({"maps/_tileset/atlas_" + std::to_string(p) + ".png", png});
    }
    out.files.push_back({"data/paredes_ids.json", engine::json_stringify(paredes) + "\n"});
    out.ok = true;
    return out;
}

}  // namespace tools::tileset
