// avatar_atlas <trait tables> <game data folder>
// Paints assets/avatares/atlas.png.
#include <cstdio>
#include <string>

#include "avatars/avatar_atlas.hpp"
#include "io/file_io.hpp"
#include "tileset/png_file.hpp"

int main(int argc, char** argv) {
    using namespace tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: avatar_atlas <trait tables> <game data folder>\n");
        return 2;
    }
    std::string text;
    io::FileIo::Result r = io::FileIo::read(argv[1], text);
    if (!r.ok) {
        std::fprintf(stderr, "avatar_atlas: %s\n", r.error.c_str());
        return 1;
    }
    avatars::AvatarAtlas::Output out = avatars::AvatarAtlas::build(text);
    if (!out.ok) {
        std::fprintf(stderr, "avatar_atlas: %s: %s\n", argv[1], out.error.c_str());
        return 1;
    }
    std::string png = tileset::PngFile::encode(out.atlas);
    if (png.empty()) {
        std::fprintf(stderr, "avatar_atlas: the atlas could not be encoded\n");
        return 1;
    }
    r = io::FileIo::write_all(argv[2], {{"assets/avatares/atlas.png", png}});
    if (!r.ok) {
        std::fprintf(stderr, "avatar_atlas: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
