/*
 * Turns a text table into PNG files held in memory, one for each line. A line's path is checked
 * before its picture is painted, then the image is encoded and added to the result. The first
 * failure drops the files gathered so far and returns its line number and reason, and ok is set
 * only after the last line.
 */
#include "paint/picture_table.hpp"

#include <set>

#include "io/text_table.hpp"
#include "tileset/png_file.hpp"

namespace tools::paint {

io::ToolOutput PictureTable::build(std::string_view table, const char* empty,
                                   const PaintLine& paint_line) {
    io::ToolOutput out;
    std::set<std::string> paths;
    for (const io::TextTable::Line& l : io::TextTable::lines(table)) {
        auto fail = [&](const std::string& why) {
            out.files.clear();
            out.error = "line " + std::to_string(l.no) + ": " + why;
            return out;
        };
        if (l.words.size() < 3) return fail("expected <kind> <file> ...");
        std::string path(l.words[1]);
        // The length test comes first: it refuses a bare ".png" and keeps size() - 4 from wrapping
        // on short names.
        bool safe = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 &&
                    path.find("..") == std::string::npos && path.front() != '/' &&
                    path.find('\\') == std::string::npos;
        if (!safe) return fail("bad file '" + path + "'");
        if (!paths.insert(path).second) return fail("file '" + path + "' repeats");
        tileset::Image img;
        std::string why;
        if (!paint_line(l.words, img, why)) return fail(why);
        std::string png = tileset::PngFile::encode(img);
        if (png.empty()) return fail("'" + path + "' could not be encoded");
        out.files.push_back({"assets/" + path, png});
    }
    if (out.files.empty()) {
        out.error = empty;
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace tools::paint
